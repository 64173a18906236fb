#include "exchange/cadastros/TrocaCadastros.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "platform/DataPacket.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::troca;

namespace {

QString Linhas(const QString& sql, QSqlDatabase db = zcnOrvalis()) {
    QSqlQuery q = ExecutaSQL(sql, {}, db);
    QStringList l;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
        l << c.join('|');
    }
    return l.join(' ');
}

}  // namespace

// Two installations: "origem" exports, the shared connection imports. Their codes differ.
class TrocaCadastrosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        TParametrosConexao p = banco->Parametros();
        p.PathBD = QDir(banco->Pasta()).filePath("origem.fdb");
        ASSERT_TRUE(QFile::copy(banco->Arquivo(), p.PathBD));
        QFile::setPermissions(p.PathBD, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                            QFile::WriteOther);
        origem = AbreConexao(p, "origem");
        pasta = QDir(banco->Pasta()).filePath("troca");
        QDir().mkpath(pasta);
        UsuarioAtual = "ANA";

        for (const char* sql : {
                 "Insert into AtivCli (CodAtivCli, DesAtivCli) values (1, 'OFICINA')",
                 "Insert into AtivCli (CodAtivCli, DesAtivCli) values (2, 'FROTA')",
                 "Insert into Clientes (CodCli, NomeCli, CNPJCli, CodAtivCli) values (10, 'AUTO PECAS ALFA', '12345678000190', 2)",
                 "Insert into Clientes (CodCli, NomeCli, CPFCli, CodAtivCli, DataNasc) values (11, 'JOSE DA SILVA', '12345678909', 1, Null)",
                 "Insert into Clientes (CodCli, NomeCli) values (12, 'SEM DOCUMENTO')",
                 "Insert into Fornecedores (CodFor, NomeFor, CNPJFor) values (5, 'DISTRIBUIDORA SUL', '11111111000111')",
                 "Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')",
                 "Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')",
                 "Insert into GrupoProd (CodGru, DescGru) values (1, 'FREIOS')",
                 "Insert into DescProd (CodDescPro, DescDescPro, CodGru) values (1, 'PASTILHA', 1)",
                 "Insert into DescProd (CodDescPro, DescDescPro, CodGru) values (2, 'VELA', 1)",
                 "Insert into Produtos (CodPro, CodFabr, CodDescPro, ReferenciaInterna, CodProFabr, PreVenda, PreCus, MargLuc, Local) "
                 "values (100, 1, 1, 'REF-100', 'BN-100', 1234.56, 1000, 23.456, 'A1')",
                 "Insert into Produtos (CodPro, CodFabr, CodDescPro, ReferenciaInterna, CodProFabr, PreVenda, PreCus, Local) "
                 "values (101, 2, 2, 'REF-101', 'NGK-7', 2500, 2000, 'B2')",
                 "Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')",
                 "Insert into Montadoras (CodMon, DesMon) values (2, 'VW')",
                 "Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 2)",
                 "Insert into Modelos (CodMod, DesMod, CodMon) values (2, 'UNO', 1)",
                 "Insert into Modelos (CodMod, DesMod, CodMon) values (3, 'PALIO', 1)",
                 "Insert into Similares (CodPro, CodSim, CodFabr) values (100, 'SIM-1', 2)",
                 "Insert into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) values (7, 100, 2, 2010, 2015)",
             })
            ExecutaSQL(sql, {}, origem);

        // The destination knows some of the same rows under other codes.
        for (const char* sql : {
                 "Insert into AtivCli (CodAtivCli, DesAtivCli) values (7, 'FROTA')",
                 "Insert into Clientes (CodCli, NomeCli, CPFCli, DataNasc) values (70, 'ANTIGO NOME', '12345678909', '1980-01-01')",
                 "Insert into Fabricantes (CodFabr, DesFabr) values (50, 'NGK')",
                 "Insert into DescProd (CodDescPro, DescDescPro) values (60, 'VELA')",
                 "Insert into DescProd (CodDescPro, DescDescPro) values (61, 'SEM USO')",
                 "Insert into Produtos (CodPro, CodFabr, CodDescPro, ReferenciaInterna, CodProFabr, PreVenda, PreCus, Local) "
                 "values (500, 50, 60, 'REF-101', 'VELHO', 1111, 999, 'LOCAL-DESTINO')",
                 "Insert into Montadoras (CodMon, DesMon) values (9, 'VW')",
                 "Insert into Modelos (CodMod, DesMod, CodMon) values (40, 'GOL', 9)",
                 "Insert into Modelos (CodMod, DesMod, CodMon) values (41, 'PALIO', 9)",
                 "Insert into Similares (CodPro, CodSim, CodFabr) values (500, 'LOCAL-SIM', 50)",
             })
            ExecutaSQL(sql);
    }
    void TearDown() override {
        origem = QSqlDatabase();
        FechaConexao("origem");
        QSqlDatabase::removeDatabase("origem");
        BancoTesteDb::TearDown();
    }
    void Exporta() { ExportaCadastros(pasta, QDate::currentDate().addDays(-1), {}, origem); }

    QSqlDatabase origem;
    QString pasta;
};

// Customers and suppliers whose CNPJ has letters travel with them and are matched by the CNPJ
// exactly: a firm whose CNPJ has the same digits and other letters is another firm.
TEST_F(TrocaCadastrosDb, CNPJComLetrasPorChaveInteira) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CNPJCli) values (13, 'LETRAS ABC', '12ABC34501DE35')", {}, origem);
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CNPJCli) values (14, 'LETRAS ABN', '12ABN34501DE35')", {}, origem);
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CNPJFor) values (6, 'FORNECEDOR ABC', '12ABC345000188')", {}, origem);
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CNPJCli) values (80, 'NOME ANTIGO', '12ABC34501DE35')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CNPJFor) values (60, 'FORNECEDOR ABN', '12ABN345000188')");
    Exporta();
    const TDataPacket cli = TDataPacket::Le(pasta + "/Clientes.xml");
    QStringList enviados;
    for (int i = 0; i < cli.Linhas.size(); ++i) enviados << cli.Valor(i, "CNPJCLI").toString();
    EXPECT_TRUE(enviados.contains("12ABC34501DE35"));
    EXPECT_TRUE(enviados.contains("12ABN34501DE35"));
    ImportaCadastros(pasta, TOpcoesImportacao{});
    EXPECT_EQ(Linhas("Select CodCli, NomeCli From Clientes Where CNPJCli = '12ABC34501DE35'"), "80|LETRAS ABC");
    EXPECT_EQ(Linhas("Select NomeCli From Clientes Where CNPJCli = '12ABN34501DE35'"), "LETRAS ABN");
    EXPECT_EQ(Linhas("Select NomeFor From Fornecedores Where CNPJFor = '12ABC345000188'"), "FORNECEDOR ABC");
    EXPECT_EQ(Linhas("Select CodFor, NomeFor From Fornecedores Where CNPJFor = '12ABN345000188'"), "60|FORNECEDOR ABN");
}

TEST_F(TrocaCadastrosDb, ExportaEImportaPorChaveNatural) {
    Exporta();
    QStringList arquivos = QDir(pasta).entryList(QDir::Files, QDir::Name);
    QStringList esperados = ArquivosTroca();
    esperados.sort();
    EXPECT_EQ(arquivos, esperados);
    const TDataPacket cli = TDataPacket::Le(pasta + "/Clientes.xml");
    EXPECT_EQ(cli.Linhas.size(), 2);  // the customer without CPF or CNPJ stays home
    EXPECT_GE(cli.IndiceCampo("DESATIVCLI"), 0);
    // Dates and times as stored, to the millisecond.
    for (int i = 0; i < cli.Linhas.size(); ++i)
        EXPECT_EQ(cli.Valor(i, "DATAALT").toDateTime(),
                  ValorSQL("Select DataAlt From Clientes Where CodCli = ?", {cli.Valor(i, "CODCLI")}, origem).toDateTime());

    TOpcoesImportacao o;
    o.Similares = o.Aplicacoes = true;
    const TResultadoImportacao r = ImportaCadastros(pasta, o);
    EXPECT_EQ(r.SimilaresRepetidos, 0);

    // Customers by CPF or CNPJ, their activity translated through its text.
    EXPECT_EQ(Linhas("Select c.CodCli, c.NomeCli, a.DesAtivCli From Clientes c Left Join AtivCli a on a.CodAtivCli = c.CodAtivCli "
                     "Where c.CodCli >= 70 Order by c.CodCli"),
              "70|JOSE DA SILVA|OFICINA 71|AUTO PECAS ALFA|FROTA");
    EXPECT_EQ(Linhas("Select CodAtivCli, DesAtivCli From AtivCli Order by CodAtivCli"), "7|FROTA 8|OFICINA");
    // The file's empty birth date is written as NULL over the local one.
    EXPECT_TRUE(ValorSQL("Select DataNasc From Clientes Where CodCli = 70").isNull());
    // Products by internal reference; manufacturer and description translated; the old location of
    // an existing product kept, prices and cost untouched without their options.
    EXPECT_EQ(Linhas("Select p.CodPro, p.CodProFabr, f.DesFabr, d.DescDescPro, p.Local, p.PreVenda, p.PreCus From Produtos p "
                     "Join Fabricantes f on f.CodFabr = p.CodFabr Join DescProd d on d.CodDescPro = p.CodDescPro "
                     "Where p.CodPro > 0 Order by p.CodPro"),
              "500|NGK-7|NGK|VELA|LOCAL-DESTINO|1111|999 501|BN-100|BOSCH|PASTILHA|A1|0|0");
    // Models within their maker: GOL of VW updated in place, PALIO of FIAT is another model than VW's.
    EXPECT_EQ(Linhas("Select m.CodMod, m.DesMod, n.DesMon From Modelos m Join Montadoras n on n.CodMon = m.CodMon Order by m.CodMod"),
              "40|GOL|VW 41|PALIO|VW 42|UNO|FIAT 43|PALIO|FIAT");
    EXPECT_EQ(Linhas("Select CodPro, CodSim, CodFabr From Similares"), "501|SIM-1|50");
    EXPECT_EQ(Linhas("Select CodAplic, CodPro, CodMod, AnoIni, AnoFin From Aplicacoes"), "1|501|42|2010|2015");
    // The unused description went; the audit entry is there.
    EXPECT_FALSE(ValorSQL("Select 1 From DescProd Where CodDescPro = 61").isValid());
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'IMPORTACAO DE DADOS'").toInt(), 1);

    // Again, with the price and cost options: nothing new, prices taken, replacements replaced again.
    o.Custo = o.PrecoVenda = o.Local = true;
    const TResultadoImportacao r2 = ImportaCadastros(pasta, o);
    EXPECT_EQ(r2.Inseridos, 0);
    EXPECT_EQ(Linhas("Select CodPro, Local, PreVenda, PreCus From Produtos Where CodPro > 0 Order by CodPro"),
              "500|B2|2500|2000 501|A1|1234.56|1000");
    EXPECT_EQ(Linhas("Select CodPro, CodSim, CodFabr From Similares"), "501|SIM-1|50");
}

// A similar product the file carries twice is passed over and counted; the run goes on.
TEST_F(TrocaCadastrosDb, SimilarRepetidoContadoNaMensagem) {
    Exporta();
    QFile f(pasta + "/Similares.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    const qsizetype ini = xml.indexOf("<ROW "), fim = xml.indexOf("/>", ini) + 3;
    ASSERT_GT(ini, 0);
    xml.insert(fim, xml.mid(ini - 4, fim - ini + 4));  // the row and its indentation again
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
    f.close();
    TOpcoesImportacao o;
    o.Similares = true;
    const TResultadoImportacao r = ImportaCadastros(pasta, o);
    EXPECT_EQ(r.SimilaresRepetidos, 1);
    EXPECT_EQ(Linhas("Select CodPro, CodSim, CodFabr From Similares"), "501|SIM-1|50");
    EXPECT_EQ(MensagemFimImportacao(r), "Importação realizada!\n1 similar(es) repetido(s) não importado(s).");
}

// The next codes are counted up in memory from one read: a product another workstation inserts
// under the next code meanwhile stops the run with a clear message, nothing of it kept.
TEST_F(TrocaCadastrosDb, CodigoTomadoPorOutraEstacaoDuranteAImportacao) {
    Exporta();
    // Its product points to registries the import leaves alone: the other workstation waits for nothing.
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (90, 'OUTRO')");
    QSqlDatabase outra = banco->AbreOutra("outra");
    bool feito = false;
    const QString antes = Linhas("Select CodCli, NomeCli From Clientes Order by CodCli") + Linhas("Select CodPro, CodProFabr From Produtos");
    try {
        ImportaCadastros(pasta, {}, [&](const QString& texto) {
            if (feito || !texto.startsWith("Atualizando Produtos  REF-")) return;
            feito = true;
            ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodDescPro, ReferenciaInterna, CodProFabr) values (501, 90, 61, 'OUTRA', 'OUTRA')",
                       {}, outra);
        });
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("Código já utilizado por outro usuário durante a importação. Execute a importação novamente."))
            << e.Mensagem().toStdString();
    }
    EXPECT_TRUE(feito);
    ExecutaSQL("Delete From Produtos Where CodPro = 501", {}, outra);
    EXPECT_EQ(Linhas("Select CodCli, NomeCli From Clientes Order by CodCli") + Linhas("Select CodPro, CodProFabr From Produtos"), antes);
}

// Products found locally are updated by blocks of several rows: every row still written with its
// own values, and a row the engine refuses deep in a later block (a unit this installation does not
// have) names that row and leaves nothing of the run.
TEST_F(TrocaCadastrosDb, ProdutosAtualizadosPorBlocos) {
    for (QSqlDatabase db : {origem, zcnOrvalis()}) {
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')", {}, db);
        const bool daOrigem = db.connectionName() == "origem";
        ExecutaSQL("EXECUTE BLOCK (B INTEGER = ?, F INTEGER = ?, D INTEGER = ?) AS DECLARE I INTEGER = 1; BEGIN\n"
                   "WHILE (I <= 20) DO BEGIN\n"
                   "  INSERT INTO Produtos (CodPro, CodFabr, CodDescPro, ReferenciaInterna, CodProFabr, CodUn, PreVenda, Local) "
                   "VALUES (: B + : I, : F, : D, 'LOTE-' || : I, 'FAB-' || (: B + : I), 'PC', 1000, 'L' || : I);\n"
                   "  I = I + 1;\n"
                   "END\n"
                   "END",
                   {daOrigem ? 200 : 800, daOrigem ? 2 : 50, daOrigem ? 2 : 60}, db);  // NGK, VELA in each
    }
    ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('CX', 'CAIXA')", {}, origem);
    ExecutaSQL("Update Produtos Set CodUn = 'CX' Where ReferenciaInterna = 'LOTE-15'", {}, origem);
    Exporta();
    const QString antes = Linhas("Select CodPro, CodProFabr, CodUn, Local From Produtos Order by CodPro");
    try {
        ImportaCadastros(pasta, {});
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("Atualizando Produtos  LOTE-15\n")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Linhas("Select CodPro, CodProFabr, CodUn, Local From Produtos Order by CodPro"), antes);

    ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('CX', 'CAIXA')");
    const TResultadoImportacao r = ImportaCadastros(pasta, {});
    EXPECT_EQ(r.Atualizados, 20 + 7);  // and REF-101 and the six rows of other registries found here
    QStringList esperado;
    for (int i = 1; i <= 20; ++i)
        esperado << QStringLiteral("%1|FAB-%2|%3|L%4").arg(800 + i).arg(200 + i).arg(i == 15 ? "CX" : "PC").arg(i);
    EXPECT_EQ(Linhas("Select CodPro, CodProFabr, CodUn, Local From Produtos Where CodPro between 801 and 820 Order by CodPro"), esperado.join(' '));
}

TEST_F(TrocaCadastrosDb, ExportacaoQueFalhaMantemOsArquivosAnteriores) {
    Exporta();
    const QByteArray antes = [&] {
        QFile f(pasta + "/Produtos.xml");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ExecutaSQL("Update Produtos Set CodProFabr = 'MUDOU' Where CodPro = 100", {}, origem);
    // Produtos.xml, the last file, cannot be replaced: a folder stands in its temporary name's place.
    QDir().mkpath(pasta + "/Produtos.xml.novo/x");
    EXPECT_THROW(Exporta(), EOrvalis);
    QFile f(pasta + "/Produtos.xml");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_FALSE(QFile::exists(pasta + "/Fabricantes.xml.novo"));
    // A reference date that is not a date, a folder that does not exist.
    EXPECT_THROW(ExportaCadastros(pasta, QDate(), {}, origem), EOrvalis);
    EXPECT_THROW(ExportaCadastros(pasta + "/nao/existe", QDate::currentDate(), {}, origem), EOrvalis);
}

// The new set takes the old one's place only whole: a rename that fails on the way, while the old
// files are set aside or while the new ones take their names, leaves the old set as it was, every
// file of it, and nothing of the new one.
TEST_F(TrocaCadastrosDb, TrocaDoConjuntoComFalhaNoMeioMantemOConjuntoAntigo) {
    Exporta();
    const auto conjunto = [&] {
        QStringList r;
        for (const QString& n : ArquivosTroca()) {
            QFile f(pasta + "/" + n);
            r << (f.open(QIODevice::ReadOnly) ? QString::number(qHash(f.readAll())) : QStringLiteral("ausente"));
        }
        return r;
    };
    const QStringList antigo = conjunto();
    ExecutaSQL("Update Produtos Set CodProFabr = 'MUDOU' Where CodPro = 100", {}, origem);
    ExecutaSQL("Update Fabricantes Set DesFabr = 'BOSCH BRASIL' Where CodFabr = 1", {}, origem);
    const struct {
        const char* caso;
        bool deLado;   // the failing rename is one that sets an old file aside
        int vez;       // which of those renames fails
    } casos[] = {{"pondo de lado o quinto antigo", true, 5}, {"pondo no lugar o quinto novo", false, 5},
                 {"pondo no lugar o ultimo novo", false, 11}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        int vez = 0;
        const TRenomeiaArquivo falha = [&](const QString& de, const QString& para) {
            if (para.endsWith(".anterior") == c.deLado && ++vez == c.vez) return false;
            return QFile::rename(de, para);
        };
        EXPECT_THROW(ExportaCadastros(pasta, QDate::currentDate().addDays(-1), {}, origem, falha), EOrvalis);
        EXPECT_EQ(conjunto(), antigo);
        const QStringList sobras = QDir(pasta).entryList({"*.novo", "*.anterior"}, QDir::Files);
        EXPECT_TRUE(sobras.isEmpty()) << sobras.join(' ').toStdString();
    }
    // Without a failure the new set is there, whole.
    Exporta();
    const QStringList novo = conjunto();
    EXPECT_NE(novo.value(0), antigo.value(0));    // Fabricantes.xml
    EXPECT_NE(novo.value(10), antigo.value(10));  // Produtos.xml
    EXPECT_FALSE(novo.contains("ausente"));
}

TEST_F(TrocaCadastrosDb, EntradasRuinsNaoGravamNada) {
    Exporta();
    const QString linhasAntes = Linhas("Select CodCli, NomeCli From Clientes Order by CodCli") + Linhas("Select CodPro, CodProFabr From Produtos");
    auto grava = [&](const QString& nome, const QByteArray& xml) {
        QFile f(pasta + "/" + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
    };
    QFile prod(pasta + "/Produtos.xml");
    ASSERT_TRUE(prod.open(QIODevice::ReadOnly));
    const QByteArray produtos = prod.readAll();
    prod.close();
    QFile cli(pasta + "/Clientes.xml");
    ASSERT_TRUE(cli.open(QIODevice::ReadOnly));
    const QByteArray clientes = cli.readAll();
    cli.close();

    struct {
        const char* nome;
        const char* arquivo;
        QByteArray xml;
        const char* mensagem;
    } casos[] = {
        {"pacote truncado", "Produtos.xml", produtos.left(produtos.size() / 2), ""},
        {"raiz errada", "Produtos.xml", QByteArray(produtos).replace("DATAPACKET", "OUTRACOISA"), ""},
        {"entidade", "Clientes.xml",
         "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"CPFCLI\" fieldtype=\"string\" WIDTH=\"11\"/>"
         "<FIELD attrname=\"CNPJCLI\" fieldtype=\"string\" WIDTH=\"14\"/><FIELD attrname=\"NOMECLI\" fieldtype=\"string\" WIDTH=\"60\"/>"
         "</FIELDS></METADATA><ROWDATA><ROW CPFCLI=\"12345678909\" NOMECLI=\"&x;\"/></ROWDATA></DATAPACKET>",
         ""},
        {"campo com nome de SQL", "Clientes.xml",
         "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
         "<FIELD attrname=\"CPFCLI\" fieldtype=\"string\" WIDTH=\"11\"/><FIELD attrname=\"CNPJCLI\" fieldtype=\"string\" WIDTH=\"14\"/>"
         "<FIELD attrname=\"NOMECLI=NULL,CODCLI\" fieldtype=\"string\" WIDTH=\"20\"/>"
         "<FIELD attrname=\"DATANASC\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW CPFCLI=\"12345678909\" DATANASC=\"nao e data\"/></ROWDATA></DATAPACKET>",
         "Data inválida"},
        {"falta a chave", "Clientes.xml",
         "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"NOMECLI\" fieldtype=\"string\" WIDTH=\"60\"/>"
         "</FIELDS></METADATA><ROWDATA><ROW NOMECLI=\"X\"/></ROWDATA></DATAPACKET>",
         "O arquivo clientes.xml não tem o campo CNPJCLI"},
        {"fabricante que não existe", "Produtos.xml", QByteArray(produtos).replace("\"BOSCH\"", "\"NAO EXISTE\""),
         "Fabricante \"NAO EXISTE\" não cadastrado"},
    };
    for (const auto& k : casos) {
        grava(k.arquivo, k.xml);
        try {
            ImportaCadastros(pasta, {});
            ADD_FAILURE() << k.nome;
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível realizar a importação.")) << k.nome << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(k.mensagem))) << k.nome << ": " << e.Mensagem().toStdString();
            EXPECT_FALSE(e.Mensagem().contains("SQL")) << k.nome;
        }
        EXPECT_EQ(Linhas("Select CodCli, NomeCli From Clientes Order by CodCli") + Linhas("Select CodPro, CodProFabr From Produtos"), linhasAntes)
            << k.nome;
        EXPECT_EQ(ValorSQL("Select Count(*) From AtivCli").toInt(), 1) << k.nome;
        grava("Produtos.xml", produtos);
        grava("Clientes.xml", clientes);
    }
    // Every failed run left its audit entry, as the run's first step.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'IMPORTACAO DE DADOS'").toInt(), int(std::size(casos)));
}

TEST(TrocaCadastros, TextoDaAuditoria) {
    TOpcoesImportacao o;
    EXPECT_EQ(TextoAuditoria(o), "Importado com parametros : - ");
    o.Local = o.PrecoVenda = o.Estoque = true;
    EXPECT_EQ(TextoAuditoria(o), "Importado com parametros : -  Local -  Pr. Venda -  Estoque ");
}
