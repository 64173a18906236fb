/*
 * Exercises the stock count from reading a data collector's lines to writing the counted stock and
 * printing the differences. A count gets its rows from a product filter or from collector codes,
 * and each row is then written to the product's stock together with a movement. The database tests
 * read stock and movements back from the tables, so a refused write must leave both untouched. Two
 * of them hold a product, by its lock columns or by an open sale on another connection, and expect
 * only that row to stay for another try.
 */
#include "catalog/pesquisa/EntradaQuantitativa.h"
#include "catalog/Estoque.h"
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"
#include "support/BancoTeste.h"

#include <QSqlError>
#include <QtCore/qtestsupport_core.h>
#include <QThread>
#include <atomic>

using namespace orv;

TEST(ArquivoColetor, UmaUnidadePorLinhaETudoDepoisDoDecimoTerceiroIgnorado) {
    const QStringList linhas = {
        "7891234567895",
        "7891234567895 12",       // a quantity after the code is not read
        "  7891234567895",        // blanks at the start count in the 13 characters: left with 11
        "789123456789",           // 12 digits
        "ABCDEFGHIJKLM",          // letters
        "",
        "7890000000001;5",
    };
    const TLeituraColetor r = LeArquivoColetor(linhas);
    // A repeated code stays repeated and in reading order, because each occurrence stands for one
    // unit; adding them up is left to AplicaColetor.
    EXPECT_EQ(r.Codigos, QStringList({"7891234567895", "7891234567895", "7890000000001"}));
    EXPECT_EQ(r.Ignoradas.size(), 3);
    EXPECT_TRUE(r.Ignoradas[0].startsWith("Linha 3:"));
    EXPECT_TRUE(r.Ignoradas[2].startsWith("Linha 5:"));
}

class EntradaQuantitativaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        orvteste::CriaCatalogoPesquisa();
        // The catalogue gives product 2 no bar code, and the collector tests need a second product
        // with a 13-digit one.
        ExecutaSQL("Update Produtos Set CodBarras = '7890000000002' Where CodPro = 2");
    }
    double Estoque(int codPro) { return ValorSQL("Select Estoque From Produtos Where CodPro = ?", {codPro}).toDouble(); }
    int Movimentos(int codPro) { return ValorSQL("Select Count(1) From ProdutosMov Where CodPro = ?", {codPro}).toInt(); }
    // Returns the message of the EOrvalis thrown by f, or an empty string when nothing is thrown,
    // so comparing with an expected text also fails if the call was accepted. Other exception
    // types pass through.
    QString Mensagem(const std::function<void()>& f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
        return {};
    }
};

TEST_F(EntradaQuantitativaDb, AtualizarEAcrescentarGravamMovimentoELeemOEstoqueDeVolta) {
    TContagem c;
    TFiltroProdutos f;
    f.CodFabr = "1";
    f.Ordem = {"Cód. Interno"};
    c.CarregaFiltro(MontaFiltroProdutos(f));
    // Product 4 is inactive and still gets a row: the filter by manufacturer does not leave
    // inactive products out.
    ASSERT_EQ(c.Linhas.size(), 4u);   // 1, 4, 8, 11
    ASSERT_EQ(c.Linhas[0].CodPro, 1);
    c.Atualiza(0, "0");
    EXPECT_EQ(Estoque(1), 0);
    EXPECT_EQ(c.Linhas[0].Estoque, 0);
    EXPECT_EQ(c.Linhas[0].EstoqueAnterior, 5);   // never refreshed
    // The movement holds the difference and not the new stock: 0 - 5 = -5. The query names only
    // the product, so it must run while this is still its only movement.
    EXPECT_EQ(ValorSQL("Select QtdMov From ProdutosMov Where CodPro = 1").toDouble(), -5);
    c.Acrescenta(0, "2.5");   // the typed point is a comma
    EXPECT_EQ(Estoque(1), 2.5);
    // 2.5 - 1.5 = 1. Together with the update to 0 and the first addition this makes the three
    // movements expected below.
    c.Acrescenta(0, "-1,5");  // a negative quantity subtracts
    EXPECT_EQ(Estoque(1), 1);
    EXPECT_EQ(Movimentos(1), 3);

    EXPECT_EQ(Mensagem([&] { c.Atualiza(0, ""); }), "Quantidade a atualizar não é um valor válido!");
    EXPECT_EQ(Mensagem([&] { c.Acrescenta(0, "1a"); }), "Quantidade a acrescentar não é um valor válido!");
    // A product counts as held when TravaProd is 'S', and UsuarioAtivo supplies the name shown in
    // the refusal.
    ExecutaSQL("Update Produtos Set TravaProd = 'S', UsuarioAtivo = 'MARIA' Where CodPro = 1");   // another window holds it
    EXPECT_EQ(c.TitularTrava(1), "MARIA");
    EXPECT_EQ(Mensagem([&] { c.Atualiza(0, "9"); }),
              "Não é possível alterar valores para esse produto!\r\nProduto sendo alterado pelo usuário MARIA!");
    EXPECT_EQ(Estoque(1), 1);
    // Still three movements: neither the two invalid quantities nor the locked update wrote one.
    EXPECT_EQ(Movimentos(1), 3);
}

TEST_F(EntradaQuantitativaDb, ColetorSomaPorProdutoEExecutarGravaCadaLinha) {
    TContagem c;
    c.Linhas.push_back({});   // rows left by a filter are not counts
    // Three readings of product 1, one of product 2, a 13-digit code that no product has, and a
    // line that is too short.
    const TLeituraColetor r = c.AplicaColetor({"7891234567895", "7890000000002 5", "7891234567895", "7891234567895",
                                               "7899999999999", "12345"});
    ASSERT_EQ(c.Linhas.size(), 2u);
    EXPECT_TRUE(c.ModoColetor);
    EXPECT_EQ(c.Linhas[0].CodPro, 1);
    // Estoque holds the counted units, three readings giving 3, while EstoqueAnterior keeps the 5
    // found in the database. The count is not added to the old stock.
    EXPECT_EQ(c.Linhas[0].Estoque, 3);
    EXPECT_EQ(c.Linhas[0].EstoqueAnterior, 5);
    EXPECT_EQ(c.Linhas[1].CodPro, 2);
    // The " 5" after the code is not a quantity, so this line counts one unit.
    EXPECT_EQ(c.Linhas[1].Estoque, 1);
    EXPECT_EQ(r.Ignoradas.size(), 2);   // the short line and the code of no product
    // The flag picks the column searched: false looks in the manufacturer's code, true in the
    // internal reference. The result is a row index, or -1 when nothing matches.
    EXPECT_EQ(c.Localiza("AB1", false), 0);
    EXPECT_EQ(c.Localiza("REF-2", true), 1);
    EXPECT_EQ(c.Localiza("XX", true), -1);

    // Executa returns the rows it could not write, so an empty result means that the whole count
    // is in the database.
    EXPECT_TRUE(c.Executa().empty());
    EXPECT_EQ(Estoque(1), 3);
    EXPECT_EQ(Estoque(2), 1);
    EXPECT_EQ(ValorSQL("Select Historico From ProdutosMov Where CodPro = 2").toString(), kHistArquivo);
    // Once every row is written the list is emptied and collector mode ends.
    EXPECT_TRUE(c.Linhas.empty());
    EXPECT_FALSE(c.ModoColetor);
}

TEST_F(EntradaQuantitativaDb, ExecutarRespeitaATravaEDeixaSoAsLinhasQueFalharam) {
    TContagem c;
    c.AplicaColetor({"7891234567895", "7890000000002"});
    // The lock is set after the count was loaded, so it is Executa that has to notice it.
    ExecutaSQL("Update Produtos Set TravaProd = 'S', UsuarioAtivo = 'JOAO' Where CodPro = 2");
    const auto falhas = c.Executa();
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0].CodPro, 2);
    // The reason is only the second line of the message that Atualiza gives for a locked product.
    EXPECT_EQ(falhas[0].Motivo, "Produto sendo alterado pelo usuário JOAO!");
    EXPECT_EQ(Estoque(1), 1);
    EXPECT_EQ(Estoque(2), 0);
    EXPECT_EQ(Movimentos(2), 0);
    ASSERT_EQ(c.Linhas.size(), 1u);   // only the failed row stays, to try again
    EXPECT_TRUE(c.ModoColetor);
    ExecutaSQL("Update Produtos Set TravaProd = 'N', UsuarioAtivo = null Where CodPro = 2");
    // Only product 2 is left in the list, so this second run writes that row alone and takes its
    // stock from 0 to 1.
    EXPECT_TRUE(c.Executa().empty());
    EXPECT_EQ(Estoque(2), 1);
}

// Another workstation sells product 1 while the count is written: the count of that product waits
// for the sale, is refused when the sale commits, and leaves nothing half-written; the other rows
// are written; a second "Executar" applies the count over the sale.
TEST_F(EntradaQuantitativaDb, ContagemAplicadaEnquantoOutraConexaoVendeOMesmoProduto) {
    // The seller's thread opens connections of its own from these parameters, because a Qt
    // database connection may only be used in the thread that created it.
    const orv::TParametrosConexao p = banco->Parametros();
    std::atomic<bool> vendeu{false};
    std::atomic<bool> erro{false};
    std::atomic<bool> viuEspera{false};
    QThread* vendedor = QThread::create([&] {
        {
            QSqlDatabase outra = AbreConexao(p, "vendedor");
            // A separate connection does the watching, since the seller's one must keep its
            // transaction open, and with it the changed row, during the wait.
            QSqlDatabase observa = AbreConexao(p, "observa");
            try {
                TTransacao t(outra);
                MovimentaEstoque(1, "VENDA PV 1", -1, outra);
                ExecutaSQL("Update Produtos Set Estoque = Estoque - 1 Where CodPro = 1", {}, outra);
                // Set only after the update, so the main thread starts writing the count when
                // product 1 is already held by the uncommitted sale.
                vendeu = true;
                // The sale commits only once the count's locking read of product 1 is waiting for it.
                viuEspera = QTest::qWaitFor(
                    [&] {
                        // Firebird keeps the monitoring tables as a snapshot for the whole
                        // transaction, so each poll needs a new one to see statements that started
                        // since.
                        IniciaTransacao(observa);
                        // State 1 is a statement being executed. The observer's own connection is
                        // left out because the text of this query contains 'With Lock' too and
                        // would match itself.
                        const int n = ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 And Mon$Attachment_Id <> "
                                               "Current_Connection And Mon$Sql_Text Containing 'With Lock'",
                                               {}, observa)
                                          .toInt();
                        ConfirmaTransacao(observa);
                        return n > 0;
                    },
                    60000);
                t.Confirma();
            } catch (...) {
                // Setting vendeu as well releases the main thread at once instead of after its 60
                // seconds; erro then makes the test fail.
                erro = true;
                vendeu = true;
            }
        }
        // The connections are removed only here, after the inner block has destroyed the
        // QSqlDatabase objects, because Qt requires that no copy is in use at that point.
        FechaConexao("observa");
        QSqlDatabase::removeDatabase("observa");
        FechaConexao("vendedor");
        QSqlDatabase::removeDatabase("vendedor");
    });
    TContagem c;
    c.AplicaColetor({"7891234567895", "7891234567895", "7890000000002"});
    vendedor->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vendeu.load(); }, 60000)) << "a venda da outra estação não começou";
    const auto falhas = c.Executa();
    // The thread must have ended before its flags and the final stock are checked.
    vendedor->wait();
    delete vendedor;
    ASSERT_FALSE(erro);
    EXPECT_TRUE(viuEspera) << "a contagem não esperou pela venda";
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0].CodPro, 1);
    // 5 - 1 = 4; the counted 2 was not written, and the single movement below is the sale's.
    EXPECT_EQ(Estoque(1), 4);                 // the sale, and nothing of the count
    EXPECT_EQ(Movimentos(1), 1);
    EXPECT_EQ(Estoque(2), 1);
    EXPECT_TRUE(c.Executa().empty());         // tried again: the count wins over the sale
    EXPECT_EQ(Estoque(1), 2);
    // The second run goes from 4 to the counted 2, a movement of -2. The history text is needed in
    // the query because the sale's movement belongs to the same product.
    EXPECT_EQ(ValorSQL("Select QtdMov From ProdutosMov Where CodPro = 1 And Historico = ?", {kHistArquivo}).toDouble(), -2);
}

TEST_F(EntradaQuantitativaDb, ListaDeDivergenciasSoComDiferencaAcimaDaTolerancia) {
    EXPECT_THROW(LeTolerancia(""), EOrvalis);
    EXPECT_THROW(LeTolerancia("x"), EOrvalis);
    try {
        LeTolerancia("-1");
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Tolerancia deve ser um valor positivo!");
    }
    EXPECT_EQ(LeTolerancia("0,5"), 0.5);

    std::vector<TLinhaContagem> linhas;
    for (int i = 1; i <= 140; ++i) {
        TLinhaContagem l;
        l.CodPro = i;
        l.CodProFabr = QString("REFERENCIA-LONGA-%1").arg(i);
        l.ReferenciaInterna = "RI";
        l.EstoqueAnterior = 10;
        // Odd rows have no difference (10 against 10), row 2 differs by 1, and the other even rows
        // by 2. With a tolerance of 1 only the last group may be printed.
        l.Estoque = i == 2 ? 11 : (i % 2 ? 10 : 12);   // row 2 differs by exactly the tolerance
        l.DesFabr = "FABRICANTE GRANDE";
        l.DescDescPro = "DESCRICAO MUITO GRANDE DO PRODUTO";
        l.Local = "A1";
        linhas.push_back(l);
    }
    DefineAgoraRelatorio(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    TImpressoraTexto rdp;
    rdp.Config.Preview = false;
    rdp.Config.Impressora = "nenhuma";
    // An empty function takes the place of graphic printing, so the test sends nothing to a device
    // and only looks at the document.
    DefineImpressaoGrafica([](const TDocumentoTexto&, const QString&) {});
    try {
        ImprimeDivergencias(rdp, linhas, 1);
    } catch (const EOrvalis&) {
        // no printer on this machine: the document is still kept
    }
    DefineAgoraRelatorio(QDateTime());
    ASSERT_TRUE(rdp.Documento());
    const QString texto = rdp.Documento()->TextoSimples();
    EXPECT_FALSE(texto.contains(QRegularExpression("\\n2 ")));   // equal to the tolerance: not listed
    // There are 70 even numbers up to 140, and leaving out row 2 gives 69, each with one blank to
    // fill in by hand.
    EXPECT_EQ(texto.count("[___________]"), 69);                 // even rows from 4 to 140
    EXPECT_GE(rdp.Documento()->QuantidadePaginas(), 2);
    const QStringList pagina1 = rdp.Documento()->LinhasPagina(0);
    // Row 4 is the first one listed, on the eighth line of the page; its count of 12 is printed
    // with two decimals and a comma.
    EXPECT_TRUE(pagina1[7].startsWith("4        REFERENCIA-LON"));
    EXPECT_TRUE(pagina1[7].contains("     12,00"));
}
