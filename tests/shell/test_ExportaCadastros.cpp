#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "platform/DataPacket.h"
#include "shell/ExportaCadastros.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>

using namespace orv;

namespace {

// The point-of-sale program's tables as far as the export writes them. The barcode is narrower
// than the main database's, and a stray PESSOASTIPO row takes the first new person's code: both
// make single rows fail the way a real target refuses them.
const char* const kTabelasPDV[] = {
    "CREATE TABLE UNIDADES (CODUNIDADE INTEGER NOT NULL, ABREV VARCHAR(3) NOT NULL, DESCUNIDADE VARCHAR(30), "
    "FRACIONADA VARCHAR(1), CONSTRAINT PK_UNIDADES PRIMARY KEY (CODUNIDADE), CONSTRAINT UK_UNIDADES_ABREV UNIQUE (ABREV))",
    "CREATE TABLE MARCAS (CODMARCA INTEGER NOT NULL, DESCMARCA VARCHAR(30), CONSTRAINT PK_MARCAS PRIMARY KEY (CODMARCA))",
    "CREATE TABLE DESCRICOES (CODDESCRICAO INTEGER NOT NULL, NOMEDESCRICAO VARCHAR(40), "
    "CONSTRAINT PK_DESCRICOES PRIMARY KEY (CODDESCRICAO))",
    "CREATE TABLE PRODUTOS (CODPRO INTEGER NOT NULL, CODBARRAS VARCHAR(14), CODPROFABR VARCHAR(30), CODDESCRICAO INTEGER, "
    "CODMARCA INTEGER, CODUNIDADE INTEGER, PRECUS DOUBLE PRECISION, MARGLUC DOUBLE PRECISION, PREVENDA DOUBLE PRECISION, "
    "DESCONTOMAXIMO DOUBLE PRECISION, LOCAL VARCHAR(20), CODSITTRIB VARCHAR(3), CLASSFISCAL INTEGER, PERCIPI DOUBLE PRECISION, "
    "PERCICMS DOUBLE PRECISION, MVA DOUBLE PRECISION, BASEICMSRED DOUBLE PRECISION, INFCOMPL VARCHAR(2000), OBSFISCAL VARCHAR(50), "
    "PERCPIS DOUBLE PRECISION, PERCCOFINS DOUBLE PRECISION, PERCIR DOUBLE PRECISION, PERCCSLL DOUBLE PRECISION, "
    "PERCIMPFAT DOUBLE PRECISION, PRODPROPRIA INTEGER, IAT INTEGER, COMPRASUBTRIB VARCHAR(1), PERMITENEG VARCHAR(1), "
    "TOTPARCREDZ VARCHAR(5), CONSTRAINT PK_PRODUTOS PRIMARY KEY (CODPRO))",
    "CREATE TABLE PESSOAS (CODPE INTEGER NOT NULL, CODPERET INTEGER, NOMEPE VARCHAR(50), NOMEFANTASIA VARCHAR(50), CPF VARCHAR(11), "
    "CI VARCHAR(15), CNPJ VARCHAR(14), ENDERECO VARCHAR(50), NUMEND VARCHAR(5), BAIRRO VARCHAR(30), CODCIDADE INTEGER, CEP VARCHAR(8), "
    "CONTATO1 VARCHAR(30), CONTATO2 VARCHAR(30), TELRESID VARCHAR(16), TELCOMERC VARCHAR(16), FAX VARCHAR(16), LIMITECREDITO INTEGER, "
    "INFCOMPL VARCHAR(200), CODCONDPAG INTEGER, LIMITEDESCONTO INTEGER, DIASBLOQCRED INTEGER, TIPOPE INTEGER, "
    "CONSTRAINT PK_PESSOAS PRIMARY KEY (CODPE))",
    "CREATE TABLE PESSOASTIPO (CODPE INTEGER NOT NULL, CODCAMPO INTEGER NOT NULL, CONSTRAINT PK_PESSOASTIPO PRIMARY KEY (CODPE, CODCAMPO))",
    "CREATE TABLE CONDPAGTO (CODCONDPAG INTEGER NOT NULL, DESCCONDPAG VARCHAR(30), CONSTRAINT PK_CONDPAGTO PRIMARY KEY (CODCONDPAG))",
    "CREATE TABLE CONDPAGTOPARC (CODCONDPAG INTEGER NOT NULL, CODPARC INTEGER NOT NULL, NUMDIAS INTEGER, "
    "CONSTRAINT PK_CONDPAGTOPARC PRIMARY KEY (CODCONDPAG, CODPARC))",
    "CREATE TABLE USUARIOS (CODUSUARIO INTEGER NOT NULL, USUARIO VARCHAR(10), NOME VARCHAR(40), SENHA VARCHAR(10), "
    "CONSTRAINT PK_USUARIOS PRIMARY KEY (CODUSUARIO))",
};

class ExportaCadastrosDb : public orvteste::BancoTesteDb {
protected:
    QSqlDatabase pdv;
    QDateTime inicio;

    void SetUp() override {
        orvteste::BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        TParametrosConexao p = banco->Parametros();
        p.PathBD = QDir(banco->Pasta()).filePath("pdv.fdb");
        p.UsuarioBD = "SYSDBA";   // on the server only the administrator creates databases
        p.SenhaBD = Instalacao::SenhaAdministrador1();
        CriaBancoDados(p);
        pdv = AbreConexao(p, kConexaoPDV);
        for (const char* sql : kTabelasPDV) ExecutaSQL(QString::fromLatin1(sql), {}, pdv);
        // The template's first user may be younger than a minute when the tests start right after it.
        ExecutaSQL("Update Usuarios Set DataCadastro = '2020-01-01 00:00'");
        inicio = ValorSQL("Select Current_Timestamp From Rdb$Database").toDateTime().addSecs(-60);
        CadastroPrincipal();
        // The rows are stamped with the server's clock to the millisecond, and an export takes what
        // changed from its start on: the first export must start after them, or a second run from
        // its moment takes them again. Commits are quick enough to share a millisecond with it.
        const QDateTime cadastrado = ValorSQL("Select Current_Timestamp From Rdb$Database").toDateTime();
        int leituras = 0;
        while (ValorSQL("Select Current_Timestamp From Rdb$Database").toDateTime() <= cadastrado && ++leituras < 100000) {}
        ASSERT_LT(leituras, 100000) << "o relógio do servidor não andou";
    }
    void TearDown() override {
        pdv = QSqlDatabase();
        FechaConexao(kConexaoPDV);
        orvteste::BancoTesteDb::TearDown();
    }

    static void CadastroPrincipal() {
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('CAIXA', 'CAIXA GRANDE')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('CAIXO', 'CAIXOTE')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('MT', 'METRO')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'FABRICANTE DE NOME MUITO COMPRIDO LTDA')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (1, 'VELA DE IGNICAO', 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (2, 'TROCA DE OLEO', 1)");
        ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F1', 'SUBSTITUICAO')");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '85111000')");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (2, '8511.10.00')");   // an older code with dots
        auto produto = [](int cod, const char* un, const QVariant& barras, const QVariant& fiscal, const char* inativo) {
            ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, CodBarras, PreCus, MargLuc, PreVenda, "
                       "Origem, Tributacao, CodFiscal, SitTribut, Inativo, ProdPropria, Ipi) "
                       "values (?, 1, ?, 1, ?, ?, 10, 50, 15, 0, 60, ?, 'F1', ?, 1, 5)",
                       {cod, QString("REF%1").arg(cod), un, barras, fiscal, inativo});
        };
        produto(10, "CAIXA", "7891234567890", "85111000", "N");
        produto(11, "MT", QVariant(), "8511.10.00", "N");
        produto(12, "PC", "789123456789012345", QVariant(), "N");   // barcode wider than the point of sale's
        produto(13, "PC", QVariant(), QVariant(), "S");               // inactive: never exported
        ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor) values (500, 2, 80)");
        ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor) values (10, 2, 99)");  // a product's code
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag) values (3, '30/60')");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, 1, 30)");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, 2, 60)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CPFCli, LimiteCredito, LimiteDesconto) values (1, 'PRIMEIRO', '12345678901', 100, 1)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, NumEndCli, LimiteCredito, LimiteDesconto, CodCondPag, "
                   "HistoricoCli) values (2, 'SEGUNDO', 'LOJA DO SEGUNDO', '12345', 2.5, 3.5, 3, ?)",
                   {QString(250, 'H')});
        ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, CodUsuario) values ('JOAO', 'JOAO DA SILVA', 77)");
        ExecutaSQL("Insert into Transportadoras (CodTrans, NomeTrans, CnpjTrans) values (2, 'RAPIDO', '11222333000144')");
    }
    QVariant Pdv(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v, pdv); }
};

}  // namespace

TEST(ExportaCadastrosInicio, TextoDoPromptEMomento) {
    EXPECT_EQ(TextoInicioExportacao(QVariant(QMetaType(QMetaType::QDateTime))), "30/12/1899 00:00:00");
    // Midnight keeps its time: the prompt's mask needs it to be a valid start.
    EXPECT_EQ(TextoInicioExportacao(QDateTime(QDate(2026, 12, 17), QTime(0, 0))), "17/12/2026 00:00:00");
    EXPECT_EQ(InicioExportacao("17/12/2026 09:05:07"), QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7)));
    for (const char* ruim : {"17/12/2026   :  :  ", "", "  /  /       :  :  ", "31/02/2026 10:00:00", "17/12/2026 25:00:00"}) {
        try {
            InicioExportacao(ruim);
            ADD_FAILURE() << "aceitou " << ruim;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), "Data da última exportação inválida!") << ruim;
        }
    }
}

TEST_F(ExportaCadastrosDb, BancoDoPDVComLinhasQueFalham) {
    // A person already holds the code the first new customer would take.
    ExecutaSQL("Insert into PessoasTipo (CodPe, CodCampo) values (1, 1)", {}, pdv);
    ExecutaSQL("Insert into CondPagtoParc (CodCondPag, CodParc, NumDias) values (3, 9, 99)", {}, pdv);
    // The unit MT was last changed before the start, so the point of sale does not know it.
    ExecutaSQL("Alter Trigger Unidades_DataAlt Inactive");
    ExecutaSQL("Update Unidades Set DataAlt = '2000-01-01' Where CodUn = 'MT'");
    ExecutaSQL("Alter Trigger Unidades_DataAlt Active");
    QStringList avisos;
    const TResultadoExportacao r = ExportaCadastrosECF(inicio, pdv, [&](const QString& t) { avisos << t; });

    ASSERT_EQ(r.Erros.size(), 3) << r.Erros.join("|").toStdString();
    EXPECT_TRUE(r.Erros[0].startsWith("Produto 12\r"));
    EXPECT_TRUE(r.Erros[1].startsWith("Serviço 10\r"));
    EXPECT_TRUE(r.Erros[2].startsWith("Pessoa 1\r"));
    EXPECT_EQ(MensagemFimExportacao(r, false), "Ocorreram erros na exportação!\r3 registro(s) não exportado(s).\rVeja arquivo Erros.txt");
    EXPECT_TRUE(avisos.contains("Exportando produtos! Aguarde..."));
    EXPECT_TRUE(avisos.contains("Exportando produtos! 3 de 5"));

    // Units by their first three characters: CAIXA and CAIXO end as one, with the later description.
    EXPECT_EQ(Pdv("Select Count(*) From Unidades").toInt(), 2);   // PC and CAI
    EXPECT_EQ(Pdv("Select DescUnidade From Unidades Where Abrev = 'CAI'").toString(), "CAIXOTE");
    EXPECT_EQ(Pdv("Select DescMarca From Marcas Where CodMarca = 2").toString(), "FABRICANTE DE NOME MUITO COMPR");
    EXPECT_EQ(Pdv("Select Count(*) From Descricoes").toInt(), 2);

    struct {
        const char* sql;
        QVariant esperado;
    } casos[] = {
        {"Select CodUnidade From Produtos Where CodPro = 10", Pdv("Select CodUnidade From Unidades Where Abrev = 'CAI'")},
        // Unknown unit MT at the point of sale: the unit PC.
        {"Select CodUnidade From Produtos Where CodPro = 11", Pdv("Select CodUnidade From Unidades Where Abrev = 'PC'")},
        {"Select CodSitTrib From Produtos Where CodPro = 10", "060"},
        {"Select ClassFiscal From Produtos Where CodPro = 10", 85111000},
        {"Select Coalesce(ClassFiscal, -1) From Produtos Where CodPro = 11", -1},
        {"Select Coalesce(CodBarras, 'nulo') From Produtos Where CodPro = 11", "nulo"},
        {"Select PermiteNeg || TotParcRedZ From Produtos Where CodPro = 10", "SF1"},
        {"Select Count(*) From Produtos Where CodPro in (12, 13)", 0},
        // The service numbered like product 10 left the product alone; service 500 went in.
        {"Select PreVenda From Produtos Where CodPro = 10", 15.0},
        {"Select CodProFabr || '|' || TotParcRedZ || '|' || CodMarca From Produtos Where CodPro = 500", "-|03,00|-1"},
        {"Select PreVenda From Produtos Where CodPro = 500", 80.0},
        // The refused customer left nothing; the next took the code after the one it was given.
        {"Select Count(*) From Pessoas Where CodPeRet = 1", 0},
        {"Select CodPe From Pessoas Where CodPeRet = 2", 2},
        {"Select LimiteCredito || '|' || LimiteDesconto || '|' || CodCondPag From Pessoas Where CodPeRet = 2", "2|4|3"},
        {"Select Char_Length(InfCompl) From Pessoas Where CodPeRet = 2", 200},
        {"Select Count(*) From PessoasTipo Where CodPe = 2 And CodCampo = 1", 1},
        // Instalments replaced whole.
        {"Select List(CodParc || ':' || NumDias, ',') From (Select * From CondPagtoParc Where CodCondPag = 3 Order By CodParc)", "1:30,2:60"},
        // Users get no password of ours.
        {"Select Usuario || '|' || Nome || '|' || Coalesce(Senha, 'sem senha') From Usuarios Where CodUsuario = 77",
         "JOAO|JOAO DA SILVA|sem senha"},
    };
    for (const auto& c : casos) EXPECT_EQ(Pdv(c.sql).toString(), c.esperado.toString()) << c.sql;

    EXPECT_EQ(ValorSQL("Select DataExpECF From Config").toDateTime(), r.Momento);
    EXPECT_GT(r.Momento, inicio);
}

// Run again from the stored moment: only what changed since goes (services always); a customer
// keeps its person code and gets no second PESSOASTIPO row; a customer's change updates it.
TEST_F(ExportaCadastrosDb, SegundaExecucaoLevaSoOQueMudou) {
    const TResultadoExportacao r1 = ExportaCadastrosECF(inicio, pdv);
    ASSERT_EQ(r1.Erros.size(), 2);  // product 12, service 10
    ExecutaSQL("Update Clientes Set NomeCli = 'PRIMEIRO NOVO' Where CodCli = 1");
    ExecutaSQL("Update Produtos Set PreVenda = 20 Where CodPro = 11");
    ExecutaSQL("Update Produtos Set PreVenda = 30 Where CodPro = 10");
    ExecutaSQL("Update Produtos Set PreVenda = 99 Where CodPro = 10", {}, pdv);  // changed at the point of sale only

    const TResultadoExportacao r2 = ExportaCadastrosECF(ValorSQL("Select DataExpECF From Config").toDateTime(), pdv);
    EXPECT_EQ(Pdv("Select CodPe || NomePe From Pessoas Where CodPeRet = 1").toString(), "1PRIMEIRO NOVO");
    EXPECT_EQ(Pdv("Select Count(*) From PessoasTipo").toInt(), 2);
    EXPECT_EQ(Pdv("Select PreVenda From Produtos Where CodPro = 11").toDouble(), 20.0);
    EXPECT_EQ(Pdv("Select PreVenda From Produtos Where CodPro = 10").toDouble(), 30.0);
    // Units, makers, descriptions, conditions and users did not change: only the two products,
    // service 500 and the customer.
    EXPECT_EQ(r2.Registros, 4);
}

// A failure outside a single row (here the target has lost a table) undoes every phase already
// written and leaves the start moment as it was.
TEST_F(ExportaCadastrosDb, FalhaDeFaseNaoDeixaNadaGravado) {
    ExecutaSQL("Drop Table Usuarios", {}, pdv);
    ExecutaSQL("Update Config Set DataExpECF = '2020-01-01 10:00:00'");
    EXPECT_THROW(ExportaCadastrosECF(inicio, pdv), EBancoDados);
    for (const char* t : {"Unidades", "Marcas", "Descricoes", "Produtos", "Pessoas", "PessoasTipo", "CondPagto", "CondPagtoParc"})
        EXPECT_EQ(Pdv(QString("Select Count(*) From %1").arg(t)).toInt(), 0) << t;
    EXPECT_EQ(ValorSQL("Select DataExpECF From Config").toDateTime(), QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
}

TEST_F(ExportaCadastrosDb, ArquivosDoPDV) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, LimiteCredito) values (3, 'SEM CONDICAO', 500)");
    const QString pasta = banco->Pasta();
    const TResultadoExportacao r = ExportaCadastrosArquivos(inicio, pasta);
    EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join("|").toStdString();
    EXPECT_EQ(r.Arquivos, 7);   // the instalments' file is not counted
    EXPECT_EQ(MensagemFimExportacao(r, true), "Exportação realizada com sucesso!");
    auto le = [&](const char* nome) { return TDataPacket::Le(QDir(pasta).filePath(nome)); };

    const TDataPacket un = le("Unidades.xml");
    ASSERT_EQ(un.Linhas.size(), 4);
    EXPECT_EQ(un.Valor(1, "ABREV").toString(), "CAI");
    EXPECT_EQ(un.Valor(1, "FRACIONADA").toString(), "N");
    const TDataPacket desc = le("Descricoes.xml");
    ASSERT_EQ(desc.Linhas.size(), 1);   // product descriptions only
    const TDataPacket pr = le("Produtos.xml");
    ASSERT_EQ(pr.Linhas.size(), 3);     // active products only, no services
    EXPECT_EQ(pr.Valor(0, "ABREV").toString(), "CA");
    EXPECT_EQ(pr.Valor(0, "CODSITTRIB").toString(), "060");
    EXPECT_EQ(pr.Valor(0, "PRODPROPRIA").toString(), "1");
    EXPECT_TRUE(pr.Valor(1, "CLASSFISCAL").isNull());
    EXPECT_EQ(pr.Valor(2, "CODBARRAS").toString(), "78912345678901");   // cut to the field's width

    const TDataPacket pe = le("Pessoas.xml");
    ASSERT_EQ(pe.Linhas.size(), 4);
    QStringList tipos;
    for (int i = 0; i < pe.Linhas.size(); ++i) tipos << pe.Valor(i, "CODPE").toString() + pe.Valor(i, "TIPOPE").toString();
    EXPECT_EQ(tipos, QStringList({"1CLIENTE", "2CLIENTE", "3CLIENTE", "2TRANSPORTADORA"}));
    EXPECT_DOUBLE_EQ(pe.Valor(2, "LIMITECREDITO").toDouble(), 500);
    EXPECT_TRUE(pe.Valor(2, "CODCONDPAG").isNull());
    EXPECT_TRUE(pe.Valor(0, "NOMEFANTASIA").isNull());   // blank becomes NULL
    EXPECT_EQ(pe.Valor(3, "CNPJ").toString(), "11222333000144");

    EXPECT_EQ(le("CondPagtoParc.xml").Linhas.size(), 2);
    const TDataPacket us = le("Usuarios.xml");
    EXPECT_EQ(us.IndiceCampo("SENHA"), -1);
    EXPECT_EQ(us.Valor(0, "NOME").toString(), "JOAO DA SILVA");
    EXPECT_EQ(ValorSQL("Select DataExpECF From Config").toDateTime(), r.Momento);
}

// Nothing changed since the start: no file, the warning, and the start moment still moves. A unit
// the point of sale cannot take ends the run before any file is written.
TEST_F(ExportaCadastrosDb, ArquivosSemNadaOuComUnidadeInvalida) {
    const QString pasta = banco->Pasta();
    const QDateTime depois = ValorSQL("Select Current_Timestamp From Rdb$Database").toDateTime().addSecs(60);
    const TResultadoExportacao r = ExportaCadastrosArquivos(depois, pasta);
    EXPECT_EQ(r.Arquivos, 0);
    EXPECT_EQ(MensagemFimExportacao(r, true), "Nenhum registro encontrado para exportação!");
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("Produtos.xml")));
    EXPECT_EQ(ValorSQL("Select DataExpECF From Config").toDateTime(), r.Momento);

    ExecutaSQL("Update Config Set DataExpECF = '2020-01-01 10:00:00'");
    ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('ZZ', '')");
    EXPECT_THROW(ExportaCadastrosArquivos(inicio, pasta), EOrvalis);
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("Unidades.xml")));
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("Marcas.xml")));
    EXPECT_EQ(ValorSQL("Select DataExpECF From Config").toDateTime(), QDateTime(QDate(2020, 1, 1), QTime(10, 0)));

    const QString erros = GravaErrosExportacao({"Produto 1\rfalhou", "Pessoa 2\rtambém"}, pasta);
    QFile f(erros);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "Produto 1\nfalhou\nPessoa 2\ntambém\n");
}

// A customer and a carrier whose CNPJs have letters reach the point of sale with them: in its
// database and in its files, where the CNPJ is a text field of 14.
TEST_F(ExportaCadastrosDb, CNPJComLetrasChegaAoPDV) {
    ExecutaSQL("Update Clientes Set CNPJCli = '12ABC34501DE35' Where CodCli = 2");
    ExecutaSQL("Update Transportadoras Set CnpjTrans = '12ABN34501DE35' Where CodTrans = 2");
    ExportaCadastrosECF(inicio, pdv);
    EXPECT_EQ(Pdv("Select CNPJ From Pessoas Where CodPeRet = 2").toString(), "12ABC34501DE35");
    const QString pasta = banco->Pasta();
    const TResultadoExportacao r = ExportaCadastrosArquivos(inicio, pasta);
    EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join("|").toStdString();
    const TDataPacket pe = TDataPacket::Le(QDir(pasta).filePath("Pessoas.xml"));
    QStringList cnpjs;
    for (int i = 0; i < pe.Linhas.size(); ++i)
        if (!pe.Valor(i, "CNPJ").isNull()) cnpjs << pe.Valor(i, "TIPOPE").toString() + ":" + pe.Valor(i, "CNPJ").toString();
    EXPECT_EQ(cnpjs, QStringList({"CLIENTE:12ABC34501DE35", "TRANSPORTADORA:12ABN34501DE35"}));
}
