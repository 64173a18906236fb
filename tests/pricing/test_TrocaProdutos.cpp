/*
 * Checks the exchange of product data between two databases: an export from the central one writes
 * XML files to a temporary folder, and an import merges that folder into the local test database.
 * The fixture makes the central side from a fresh copy of the template; rows reach it through `C`
 * and `ProdutoCentral`, while ExecutaSQL and ValorSQL called without a connection act on the local
 * side. The same code can mean different things on the two sides, so clashing rows are laid out
 * before the export and the checks look at what was matched, renumbered or left alone. Damaged
 * files and a failure halfway must leave no rows behind. The last test covers only connecting and
 * the stored server settings.
 */
#include "PrecosTeste.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "pricing/TrocaProdutos.h"
#include "platform/DataPacket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;
using namespace orvteste;

namespace orvteste {
// Declared by hand instead of through a header, so a change to its name or parameters there shows
// up only when linking.
QString ModeloDoModo();  // support/BancoTeste.cpp
}

namespace {

// The central database: a second copy of the template, reached as the window reaches it (through
// the private server in the server run, as a file otherwise).
class TrocaProdutosDb : public PrecosDb {
protected:
    // The base fixture goes first because it supplies `banco` and decides whether the test is
    // skipped. A skip inside it returns only from the base method, hence the second check before
    // anything is copied.
    void SetUp() override {
        PrecosDb::SetUp();
        if (IsSkipped()) return;
        m_arquivoCentral = QDir(m_pasta.path()).filePath("central.fdb");
        ASSERT_TRUE(QFile::copy(ModeloDoModo(), m_arquivoCentral));
        // QFile::copy carries the template's permissions over. Opening the copy to everyone lets a
        // database server that runs under another account write to it.
        QFile::setPermissions(m_arquivoCentral, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                                    QFile::ReadOther | QFile::WriteOther);
        const auto p = banco->Parametros();
        // With a server the address takes the form host:path, and without one it is the bare file
        // path. User and password are those of the local test connection.
        servidor = {p.Servidor.isEmpty() ? m_arquivoCentral : p.Servidor + ":" + m_arquivoCentral, p.UsuarioBD, p.SenhaBD};
        central = ConectaCentral(servidor);
        // The exchange files go to the same temporary folder that holds central.fdb.
        pasta = m_pasta.path();
        // Maker 1, group 1 and description 1 are the rows the simpler tests give to their central
        // products.
        C("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        C("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        C("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
    }
    // Runs even when SetUp skipped or stopped at an ASSERT, so `central` may still be an empty
    // handle here. It is cleared before disconnecting because Qt regards a connection as in use
    // while a QSqlDatabase copy of it exists.
    void TearDown() override {
        central = QSqlDatabase();
        DesconectaCentral();
        PrecosDb::TearDown();
    }
    void C(const QString& sql, const QVariantList& v = {}) { ExecutaSQL(sql, v, central); }
    // Counts on the local database, unlike `C`, which writes to the central one.
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }
    // A product of the central database registered on `cadastro`.
    void ProdutoCentral(int cod, const QString& ref, int fabr, int desc, double estoque, const QDate& cadastro) {
        // Inserted with stock 0 and consistent prices: cost 1000 at margin 50 gives 1500.
        C("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Inativo, Estoque, PreCus, MargLuc, PreVenda, DataCadastro) "
          "values (?, ?, ?, ?, 'N', 0, 1000, 50, 1500, ?)",
          {cod, ref, fabr, desc, QDateTime(cadastro, QTime(8, 0))});
        // The opening stock goes through AlteraEstoque so that a movement explains it. A product
        // created with stock 0 gets no movement from this helper, which the tests use to tell
        // products that moved from products that did not.
        if (estoque != 0) {
            TTransacao t(central);
            AlteraEstoque(cod, "INCLUSAO DE PRODUTO", estoque, central);
            t.Confirma();
        }
    }
    // Deleted with the fixture object, which happens after TearDown has let go of the database
    // file inside it.
    QTemporaryDir m_pasta;
    QString m_arquivoCentral;
    TServidorCentral servidor;
    QSqlDatabase central;
    QString pasta;
};

}  // namespace

TEST_F(TrocaProdutosDb, IdaEVoltaEntreDoisBancos) {
    // `ref` is yesterday: rows dated today fall after it, and those dated `antes`, 40 days back,
    // fall before it.
    const QDate hoje = QDate::currentDate(), antes = hoje.addDays(-40), ref = hoje.addDays(-1);
    // Local: makers 1 BOSCH and 2 NGK, description 1; 20 is the central's 20; 21 is another product.
    Produto(20, "BP6ES", {{"PRECUS", 900.0}, {"MARGLUC", 30.0}, {"PREVENDA", 1170.0}}, 5);
    Produto(21, "Y1", {{"PRECUS", 10.0}}, 1);
    Produto(10, "LOCAL10", {}, 0);

    C("Delete from Fabricantes");
    C("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
    C("Insert into Fabricantes (CodFabr, DesFabr, MargLucIni, MargLucFin) values (5, 'MAGNETI', 20, 40)");  // new, code free here
    C("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'DELPHI')");   // new, code 2 is NGK here
    C("Insert into Fabricantes (CodFabr, DesFabr) values (7, 'NGK')");      // known here as 2
    C("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (12, 'FILTRO DE OLEO', 1, 1, 0)");
    C("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (112, 'FILTRO DE AR', 1, 1, 0)");
    C("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (3, 'VELA DE IGNICAO', 1, 1, 0)");
    // Takes code 12 locally for a different description, so the central's 12 cannot keep its code.
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (12, 'PASTILHA', 1, 1, 0)");
    ProdutoCentral(500, "W712", 5, 12, 1500, hoje);
    ProdutoCentral(501, "D1", 2, 112, 0, hoje);
    ProdutoCentral(502, "BKR6", 7, 3, 2, hoje);
    ProdutoCentral(10, "CENTRAL10", 1, 3, 0, hoje);   // code taken here by another product
    ProdutoCentral(20, "BP6ES", 1, 3, 0, antes);
    ProdutoCentral(21, "X1", 1, 3, 0, antes);
    ProdutoCentral(22, "SEMMOV", 1, 3, 0, antes);
    // Both were registered before `ref`, so only this stock movement makes them recent. Product 22
    // gets none.
    for (int c : {20, 21}) {
        TTransacao t(central);
        AlteraEstoque(c, "ENTR. QUANTITATIVA ATUALIZAR", 1234.5, central);
        t.Confirma();
    }
    C("Update ProdutosMov set Data = ? Where CodPro in (20, 21, 22) and Historico = 'INCLUSAO DE PRODUTO'", {antes});
    C("Update Produtos set PreCus = 1000, MargLuc = 50, PreVenda = 1500 Where CodPro in (20, 21)");

    const auto e = ExportaProdutos(central, ref, pasta);
    // 500, 501, 502 and 10 are the ones registered today.
    EXPECT_EQ(e.ProdutosNovos, 4);
    // Makers 5, 2, 7 and 1, all of them used by the new products.
    EXPECT_EQ(e.Fabricantes, 4);
    // Description 1 from SetUp is not among them: no central product here uses it.
    EXPECT_EQ(e.Descricoes, 3);   // 12, 112 and 3
    EXPECT_EQ(TDataPacket::Le(QDir(pasta).filePath(kArqDescricoes)).Linhas.size(), 3);

    // Concerns ImportacaoLocalPermitida; the tests further down call ImportaProdutos without
    // touching this setting.
    ExecutaSQL("Update Config set ImpVendaExt = 'S'");
    EXPECT_TRUE(ImportacaoLocalPermitida());
    const auto r = ImportaProdutos(pasta);
    // MAGNETI and DELPHI. BOSCH and NGK already exist here by name, and NGK is matched although
    // its code is 7 there and 2 here.
    EXPECT_EQ(r.FabricantesNovos, 2);
    EXPECT_EQ(r.DescricoesNovas, 2);
    // One fewer than exported, because code 10 belongs to LOCAL10 here.
    EXPECT_EQ(r.ProdutosNovos, 3);
    // A collision is an equal code with a different reference: 10 is CENTRAL10 against LOCAL10, 21
    // is X1 against Y1. Product 20 is BP6ES on both sides and so is updated.
    EXPECT_EQ(r.Colisoes, (QStringList{"10", "21"}));

    // Makers: MAGNETI under its own code; DELPHI under a new code; NGK's product on local 2.
    EXPECT_EQ(ValorSQL("Select DesFabr from Fabricantes Where CodFabr = 5").toString(), "MAGNETI");
    const int delphi = ValorSQL("Select CodFabr from Fabricantes Where DesFabr = 'DELPHI'").toInt();
    EXPECT_NE(delphi, 2);
    EXPECT_EQ(Coluna(501, "CODFABR").toInt(), delphi);
    EXPECT_EQ(Coluna(502, "CODFABR").toInt(), 2);
    EXPECT_EQ(Coluna(500, "CODFABR").toInt(), 5);
    // Descriptions: 12 is PASTILHA here, so the central's 12 came under a new code; 3 is 1 here.
    const int oleo = ValorSQL("Select CodDescPro from DescProd Where DescDescPro = 'FILTRO DE OLEO'").toInt();
    EXPECT_NE(oleo, 12);
    EXPECT_EQ(Coluna(500, "CODDESCPRO").toInt(), oleo);
    EXPECT_EQ(Coluna(502, "CODDESCPRO").toInt(), 1);
    // Stock of a new product logged; prices by column name.
    EXPECT_EQ(Coluna(500, "ESTOQUE").toDouble(), 1500.0);
    EXPECT_EQ(Movimentos(500, kHistEntradaArquivo), 1);
    EXPECT_EQ(Coluna(500, "PREVENDA").toDouble(), 1500.0);
    // Compared with "S" instead of "N" so that a null lock column also counts as unlocked.
    EXPECT_EQ(Coluna(500, "TRAVAPROD").toString() == "S", false);
    // The moved product: prices and stock with its movement; the colliding ones untouched.
    EXPECT_EQ(Coluna(20, "PRECUS").toDouble(), 1000.0);
    EXPECT_EQ(Coluna(20, "ESTOQUE").toDouble(), 1234.5);
    // The movement holds the difference and not the new stock: 1234.5 from the file less the 5 in
    // stock here.
    EXPECT_EQ(ValorSQL("Select QtdMov from ProdutosMov Where CodPro = 20 and Historico = ?", {kHistEntradaArquivo}).toDouble(), 1229.5);
    EXPECT_EQ(Coluna(21, "PRECUS").toDouble(), 10.0);
    EXPECT_EQ(Coluna(21, "ESTOQUE").toDouble(), 1.0);
    EXPECT_EQ(Coluna(10, "CODPROFABR").toString(), "LOCAL10");

    // Run again: nothing new, nothing moved twice.
    const auto r2 = ImportaProdutos(pasta);
    // Product 20 already has the file's stock, so importing the same folder twice must not log
    // another entry.
    EXPECT_EQ(r2.ProdutosNovos, 0);
    EXPECT_EQ(Movimentos(20, kHistEntradaArquivo), 1);
}

TEST_F(TrocaProdutosDb, MuitasLinhasEmVariosBlocos) {
    // 23 new products and 110 moved ones: several statements each, and a remainder. Central 1050 is
    // another product here (a collision), 1060 is missing here; the rest get the central's prices
    // and stock, each through its movement from the stock it had.
    const QDate hoje = QDate::currentDate();
    // Every third product has no stock; the others get i + 0.5. Halves, like the quarters below,
    // are exact in binary, so stocks can be compared with EXPECT_EQ.
    for (int i = 0; i < 23; ++i) ProdutoCentral(600 + i, QString("N%1").arg(i), 1, 1, i % 3 == 0 ? 0 : i + 0.5, hoje);
    // Plain SQL bypasses AlteraEstoque, so the block writes the matching movement itself. The 2020
    // registration date keeps these out of the new products, and today's movement brings them in
    // as moved.
    C("execute block as declare i integer = 0; begin while (i < 110) do begin "
      "insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Inativo, Estoque, PreCus, MargLuc, PreVenda, DataCadastro) "
      "values (1000 + :i, 'V' || :i, 1, 1, 'N', :i * 2 + 0.25, 100 + :i, 30, 130 + :i, '2020-01-01'); "
      "insert into ProdutosMov (CodPro, CodMov, Data, Historico, QtdMov, QtdAnterior, QtdAtual) "
      "values (1000 + :i, gen_id(gen_produtosmov, 1), current_date, 'X', :i * 2 + 0.25, 0, :i * 2 + 0.25); i = i + 1; end end");
    // Local stock is i against i * 2 + 0.25 in the central, a difference of i + 0.25 that is never
    // zero, so every matched product needs a movement. Number 7 has a null stock.
    ExecutaSQL("execute block as declare i integer = 0; begin while (i < 110) do begin "
               "if (:i <> 60) then insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Inativo, Estoque, PreCus) "
               "values (1000 + :i, iif(:i = 50, 'OUTRO', 'V' || :i), 1, 1, 'N', case when :i = 7 then null else :i end, 1); "
               "i = i + 1; end end");
    ExportaProdutos(central, hoje.addDays(-1), pasta);
    const auto r = ImportaProdutos(pasta);
    EXPECT_EQ(r.ProdutosNovos, 23);
    // 110 less the collision and the missing product gives 108. Of the 23 new ones, the eight with
    // i from 0 to 21 in steps of 3 have no stock, which leaves 15.
    EXPECT_EQ(r.ProdutosAtualizados, 108 + 15);   // the new ones with stock were moved too
    EXPECT_EQ(r.Colisoes, QStringList{"1050"});
    // Mirrors the stock rule used when the products were created: no stock, no movement.
    for (int i = 0; i < 23; ++i) {
        const double e = i % 3 == 0 ? 0 : i + 0.5;
        EXPECT_EQ(Coluna(600 + i, "ESTOQUE").toDouble(), e) << i;
        EXPECT_EQ(Movimentos(600 + i, kHistEntradaArquivo), e != 0 ? 1 : 0) << i;
    }
    // Counts entries that break the rule, so zero is the pass. A new product starts from 0, which
    // makes the quantity moved equal to the resulting stock.
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov Where CodPro between 600 and 622 and Historico = ? "
                    "and (QtdAnterior <> 0 or QtdMov <> QtdAtual or Terminal <> '-' or Data <> current_date)",
                    {kHistEntradaArquivo}),
              0);
    // Samples the first and last rows, the null stock, and the neighbours of the collision and of
    // the missing product, where a shifted row would show. For i = 100 the movement runs from 100
    // by 100.25 to 200.25; for i = 7 the null counts as 0, so it moves 14.25.
    for (int i : {0, 7, 49, 51, 59, 61, 99, 100, 109}) {
        const double e = i * 2 + 0.25;
        EXPECT_EQ(Coluna(1000 + i, "PRECUS").toDouble(), 100.0 + i) << i;
        EXPECT_EQ(Coluna(1000 + i, "PREVENDA").toDouble(), 130.0 + i) << i;
        EXPECT_EQ(Coluna(1000 + i, "ESTOQUE").toDouble(), e) << i;
        QSqlQuery q = ExecutaSQL("Select QtdAnterior, QtdMov, QtdAtual From ProdutosMov Where CodPro = ? and Historico = ?",
                                 {1000 + i, kHistEntradaArquivo});
        ASSERT_TRUE(q.next()) << i;
        EXPECT_EQ(q.value(0).toDouble(), i == 7 ? 0.0 : double(i)) << i;
        EXPECT_EQ(q.value(1).toDouble(), e - (i == 7 ? 0 : i)) << i;
        EXPECT_EQ(q.value(2).toDouble(), e) << i;
    }
    EXPECT_EQ(Coluna(1050, "PRECUS").toDouble(), 1.0);
    EXPECT_EQ(Movimentos(1050, kHistEntradaArquivo), 0);
    // A moved product that is unknown here is passed over, not created.
    EXPECT_EQ(Conta("Select Count(*) From Produtos Where CodPro = 1060"), 0);
    // Numbered in the files' order: the new products first, then the moved ones by code.
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov a join ProdutosMov b on b.CodPro < a.CodPro "
                    "Where a.Historico = ? and b.Historico = ? and b.CodMov > a.CodMov",
                    {kHistEntradaArquivo, kHistEntradaArquivo}),
              0);
}

TEST_F(TrocaProdutosDb, ArquivosRuinsNaoGravamNada) {
    ProdutoCentral(500, "W712", 1, 1, 3, QDate::currentDate());
    ExportaProdutos(central, QDate::currentDate().addDays(-1), pasta);
    const QString produtos = QDir(pasta).filePath(kArqProdutos);
    const QString novos = QDir(pasta).filePath(kArqProdutosNovos);
    QFile f(novos);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Kept whole so that the bad variants derive from a file the export really wrote.
    const QByteArray inteiro = f.readAll();
    f.close();
    struct Caso {
        const char* nome;
        QByteArray conteudo;
    };
    // The first is cut at two thirds and is no longer well-formed XML. The second puts a DOCTYPE
    // before an otherwise intact packet, so the DOCTYPE alone must cause the refusal. The third is
    // a well-formed packet whose only field is not one of a product's columns.
    const Caso casos[] = {
        {"cortado", inteiro.left(inteiro.size() * 2 / 3)},
        {"doctype", QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]>") + inteiro.mid(inteiro.indexOf("<DATAPACKET"))},
        {"outro formato", QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"NOME\" fieldtype=\"string\"/>"
                                     "</FIELDS></METADATA><ROWDATA><ROW NOME=\"A\"/></ROWDATA></DATAPACKET>")},
    };
    for (const Caso& c : casos) {
        QFile w(novos);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(c.conteudo);
        // Closed before the import so that the buffered bytes are on disk when it reads the file.
        w.close();
        try {
            ImportaProdutos(pasta);
            ADD_FAILURE() << c.nome << ": devia recusar";
        } catch (const EOrvalis& e) {
            // The message has to name the file at fault, since the folder holds several.
            EXPECT_TRUE(e.Mensagem().contains("ProdutosNovos.xml")) << c.nome << ": " << e.Mensagem().toStdString();
        }
        EXPECT_FALSE(ValorSQL("Select count(*) from Produtos Where CodPro = 500").toInt()) << c.nome;
    }
    // The prices file is required.
    QFile::remove(novos);
    QFile::remove(produtos);
    EXPECT_THROW(ImportaProdutos(pasta), EOrvalis);
}

TEST_F(TrocaProdutosDb, FalhaNoMeioDesfazTudo) {
    // The second new product names a unit this installation lacks: the first one and the maker go too.
    C("Insert into Fabricantes (CodFabr, DesFabr) values (9, 'NOVO')");
    // The unit exists only in the central database, which is what makes the import of 501 fail.
    C("Insert into Unidades (CodUn, DesUn) values ('CX', 'CAIXA')");
    // Has stock, so a movement would be written for it and the last check below has something to
    // prove undone.
    ProdutoCentral(500, "W712", 9, 1, 3, QDate::currentDate());
    ProdutoCentral(501, "W713", 9, 1, 0, QDate::currentDate());
    C("Update Produtos set CodUn = 'CX' Where CodPro = 501");
    ExportaProdutos(central, QDate::currentDate().addDays(-1), pasta);
    try {
        ImportaProdutos(pasta);
        ADD_FAILURE() << "devia recusar";
    } catch (const EOrvalis& e) {
        // The database's own constraint text must not reach the user.
        EXPECT_FALSE(e.Mensagem().contains("FOREIGN", Qt::CaseInsensitive)) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(ValorSQL("Select count(*) from Produtos Where CodPro in (500, 501)").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select count(*) from Fabricantes Where DesFabr = 'NOVO'").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select count(*) from ProdutosMov Where CodPro = 500").toInt(), 0);
}

TEST_F(TrocaProdutosDb, ServidorQueNaoRespondeDesisteNoPrazo) {
    QElapsedTimer t;
    t.start();
    // A closed port on this machine: refused or timed out, within the limit either way.
    EXPECT_THROW(ConectaCentral({"127.0.0.1/1:/dados/central.fdb", "KORDA", "x"}, 1500), EOrvalis);
    // Far above the 1500 passed to the call, so a slow machine still passes while a connection
    // that hangs does not.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_THROW(ConectaCentral({QDir(pasta).filePath("naoexiste.fdb"), "SYSDBA", "x"}), EOrvalis);
    EXPECT_THROW(ConectaCentral({}), EOrvalis);
    // Only a server checks the password; Firebird's embedded engine, used when the file is opened
    // directly, does not.
    if (ModoServidor()) {
        try {
            // Server and user are the working ones, so the password is the only reason left for a
            // refusal.
            ConectaCentral({servidor.Servidor, servidor.Usuario, "errada"});
            ADD_FAILURE() << "devia recusar a senha";
        } catch (const EOrvalis& e) {
            EXPECT_FALSE(e.Mensagem().contains("password", Qt::CaseInsensitive)) << e.Mensagem().toStdString();
        }
    }
    // The remembered server, the password encrypted in the file.
    GravaServidorRemoto({"central/3050:/dados/a.fdb", "KORDA", "segredo"});
    // Reads the settings back through the program's own code, which must return the password as it
    // was given.
    const auto s = LeServidorRemoto();
    EXPECT_EQ(s.Servidor, "central/3050:/dados/a.fdb");
    EXPECT_EQ(s.Senha, "segredo");
    // Looks at the raw bytes on disk, where the password must not appear as plain text.
    QFile ini(QDir(PastaPrograma()).filePath("ServidorRemoto.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("segredo"));
}
