/*
 * Exercises the price analysis windows, by filtered list, by plain list and by single product,
 * through menu, keys and mouse, and checks the result on screen and in the database. The fixture's
 * products have prices that agree with cost and margin, so expected values can be worked out by
 * hand. Modal dialogs are answered by reactions registered in roteiro before the action that opens
 * them, and the tests then check that these were used up. Several tests change a product through a
 * second connection to see that a price shown earlier is not written over a newer one.
 */
#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "pricing/windows/untAltPrecoProduto.h"
#include "pricing/windows/untAnalisePreco.h"
#include "pricing/windows/untAnalisePrecoLista.h"
#include "pricing/windows/untDialogosAnalise.h"
#include "pricing/windows/untEditaDescAcre.h"
#include "catalog/Estoque.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

// Loads one product of maker 1 and two of maker 2, and offers helpers to answer the filter dialog,
// type and press. Several tests depend on which maker was filtered, because the other maker's
// product must stay as it was.
class PrecosJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        // Only this maker gets an initial and a final margin; they are what the "MARGEM ADOTADA :
        // 30,00 a 45,00" label is expected to show.
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr, MargLucIni, MargLucFin) values (1, 'BOSCH', 30, 45)");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        // Price follows from cost and margin: 900 x 1.30 = 1170, 12 x 1.50 = 18 and 11 x 1.50 =
        // 16.5. The list price is twice the cost, so product 11 starts at 24.
        Produto(10, "BP6ES", 1, 900, 30, 1170, 5);
        Produto(11, "N11", 2, 12, 50, 18, 3);
        Produto(12, "N12", 2, 11, 50, 16.5, 0);
        // Both rows point to reference BP6ES of maker 1, which is product 10, so opening product
        // 10 is expected to bring 11 and 12 along as similars.
        ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (11, 'BP6ES', 1)");
        ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (12, 'BP6ES', 1)");
    }
    // The row is inserted with stock 0 and the quantity is then set through AlteraEstoque, under
    // its own history text and inside a confirmed transaction, rather than written straight into
    // the column.
    static void Produto(int cod, const char* ref, int fabr, double custo, double margem, double venda, double estoque) {
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, PreCus, "
                   "PreCusAnt, MargLuc, PreVenda, PreTab) values (?, ?, ?, ?, 1, 'N', ?, ?, 1, ?, ?, ?)",
                   {cod, ref, QStringLiteral("R%1").arg(cod), fabr, 0, custo, margem, venda, custo * 2});
        TTransacao t;
        AlteraEstoque(cod, QStringLiteral("INCLUSAO DE PRODUTO"), estoque);
        t.Confirma();
    }
    static QVariant Coluna(int cod, const char* coluna) {
        return ValorSQL(QStringLiteral("Select %1 From Produtos Where CodPro = ?").arg(coluna), {cod});
    }
    // Activation is handled by the window system and may come later than the call, so the helper
    // waits; keys sent earlier could go to another window.
    static void Ativa(QWidget* j) {
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    // The filter dialog answered with every product of a maker.
    void FiltraFabricante(const char* fabr) {
        // This merely registers the answer. It has to be called before the menu or button that
        // opens the dialog, and once for every opening.
        roteiro.Quando<TfrmFiltraProdutos>([fabr](TfrmFiltraProdutos* f) {
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(f, "mseCodFabr"), fabr));
            QTest::mouseClick(Controle<QAbstractButton>(f, "btnConfirmar"), Qt::LeftButton);
        }, "filtro");
    }
    // A button pressed from the keyboard: Alt and its letter.
    static void Aperta(QWidget* j, const char* botao) { ASSERT_TRUE(orvteste::AcionaPorTecla(Controle<QPushButton>(j, botao))); }
    // Replaces the text of a field as a person does: focus, select all, type.
    static void Preenche(QWidget* j, const char* campo, const QString& texto) {
        auto* e = Controle<QLineEdit>(j, campo);
        ASSERT_TRUE(orvteste::DigitaNoCampo(e, texto));
    }
};

}  // namespace

// Follows one window through a saved edit, an edit refused because the stored price changed, a
// cancelled edit and a percentage over the whole list. Later figures build on earlier ones, so a
// change to an early step alters the final expectations.
TEST_F(PrecosJanelaDb, AnalisePorMenuFiltroMargemGravada) {
    FiltraFabricante("2");
    AbreMenu("mamAnaPreco");
    auto* j = EsperaJanela<TfrmAnalisePreco>();
    ASSERT_NE(j, nullptr) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    auto* grade = Controle<QTableView>(j, "grdProdutos");
    ASSERT_EQ(grade->model()->rowCount(), 2);
    EXPECT_EQ(grade->model()->index(0, 0).data().toString(), "11");
    EXPECT_EQ(NomeFoco(), "grdProdutos");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrecoCusto")->text(), "12,00");
    // While browsing, the price fields are for reading; they are opened for typing by the Enter
    // that follows.
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtPrecoCusto")->isEnabled());

    // Enter: edit mode on the list price; a cost of a thousand and a margin, then Confirmar.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "edtPrecoTabela");
    Preenche(j, "edtPrecoCusto", "1.000,00");
    Preenche(j, "edtMargem", "35");
    // Leaving the margin field makes the window work out the price: 1000 x 1.35 = 1350.
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrecoVenda")->text(), "1.350,00");
    EXPECT_TRUE(SalvaTela(j, "analise/edicao.png"));
    Aperta(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos(), QStringList()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(Coluna(11, "PRECUS").toDouble(), 1000);
    EXPECT_EQ(Coluna(11, "MARGLUC").toDouble(), 35);
    EXPECT_EQ(Coluna(11, "PREVENDA").toDouble(), 1350);
    // The cost that was replaced, 12, moves here; the fixture had put 1 in this column, so the
    // value can't be a leftover.
    EXPECT_EQ(Coluna(11, "PRECUSANT").toDouble(), 12);
    EXPECT_EQ(Coluna(11, "DATAANA").toDate(), QDate::currentDate());
    // Browsing again, on the next product.
    EXPECT_EQ(grade->currentIndex().row(), 1);
    EXPECT_FALSE(j->EmEdicao());

    // Another workstation changes the product after it was shown: refused, its price kept.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Price 20 no longer fits cost 11 and margin 50, which would give 16.50. That makes the other
    // workstation's value easy to recognise in the checks below.
    ExecutaSQL("Update Produtos set PreVenda = 20 Where CodPro = 12", {}, outra);
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    Tecla(Qt::Key_Return);
    Preenche(j, "edtMargem", "60");
    Aperta(j, "btnConfirmar");
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].startsWith("Os preços do produto 12 foram alterados por outro usuário!"))
        << dialogos.Textos()[0].toStdString();
    // A refused save must leave both the other user's price and the stored margin of 50 alone, not
    // just one of them.
    EXPECT_EQ(Coluna(12, "PREVENDA").toDouble(), 20);
    EXPECT_EQ(Coluna(12, "MARGLUC").toDouble(), 50);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrecoVenda")->text(), "20,00");   // reloaded
    EXPECT_FALSE(j->EmEdicao());
    // Cancelled while the margin is still being typed: the stored price stays on the screen, not
    // the one the typed margin gives, and nothing is written.
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    Tecla(Qt::Key_Return);
    // With cost 11 the typed margin would give 17.60, so finding 20,00 after the cancel shows that
    // the typed value was thrown away.
    Preenche(j, "edtMargem", "60");
    ASSERT_TRUE(orvteste::AcionaPorTecla(Controle<QPushButton>(j, "btnCancelar")));
    EXPECT_FALSE(j->EmEdicao());
    EXPECT_EQ(Controle<QLineEdit>(j, "edtMargem")->text(), "50,00");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrecoVenda")->text(), "20,00");
    EXPECT_EQ(Coluna(12, "MARGLUC").toDouble(), 50);
    EXPECT_EQ(Coluna(12, "PREVENDA").toDouble(), 20);

    // "Preço custo" -10 % over the listed products from the tool bar.
    dialogos.Mensagens.clear();
    // Registered before the click, because the dialog is modal and has to be answered while it is
    // open.
    roteiro.Quando<TfrmAltPrecoCusto>([](TfrmAltPrecoCusto* d) {
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtPercentual"), "-10"));
        EXPECT_TRUE(SalvaTela(d, "analise/precocusto.png"));
        Aperta(d, "btnExecutar");
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnPrecoCusto"), Qt::LeftButton);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Preço de custo atualizada com sucesso!"});
    // Product 11 was saved above with cost 1000 and margin 35, so -10 % gives 900 and a price of
    // 900 x 1.35 = 1215. Product 12 goes from 11 to 9.9.
    EXPECT_NEAR(Coluna(11, "PRECUS").toDouble(), 900, 1e-9);
    EXPECT_NEAR(Coluna(11, "PREVENDA").toDouble(), 1215, 1e-9);
    EXPECT_NEAR(Coluna(12, "PRECUS").toDouble(), 9.9, 1e-9);
    // The same figure as product 11 now has, but here it is the cost product 10 started with.
    EXPECT_EQ(Coluna(10, "PRECUS").toDouble(), 900);   // not listed
    EXPECT_TRUE(SalvaTela(j, "analise/janela.png"));
}

TEST_F(PrecosJanelaDb, MargemAdotadaSoDepoisDoFiltroDaJanela) {
    // The list the window opens with: the maker's adopted margin is not shown by itself.
    FiltraFabricante("1");
    AbreMenu("mamAnaPreco");
    auto* j = EsperaJanela<TfrmAnalisePreco>();
    ASSERT_NE(j, nullptr) << roteiro.Pendentes().toStdString();
    auto* margem = Controle<QLabel>(j, "lblMargemAdotada");
    EXPECT_FALSE(margem->isVisible()) << margem->text().toStdString();
    // "&Filtro" from the window, listing products: shown from then on.
    FiltraFabricante("1");
    Aperta(j, "btnFiltro");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    Ativa(j);
    EXPECT_TRUE(margem->isVisible());
    EXPECT_EQ(margem->text(), "MARGEM ADOTADA : 30,00 a 45,00");
}

TEST_F(PrecosJanelaDb, FiltroCanceladoNaoAbreJanela) {
    roteiro.Quando<TfrmFiltraProdutos>([](TfrmFiltraProdutos*) { Tecla(Qt::Key_Escape); }, "filtro");
    AbreMenu("mamAnaPreco");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    // Waits until the dialog is really gone. Checked any earlier, the null pointer below could
    // just mean that the window had not been created yet.
    ASSERT_TRUE(Espera([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(frmAnalisePreco, nullptr);
}

// Guards the layout at opening size: no column may run past the visible area of the grid or, apart
// from the product name, cut its content.
TEST_F(PrecosJanelaDb, PrecoPorListaMostraTodasAsColunasNoTamanhoDeAbertura) {
    AbreMenu("menAnalisePrecoLista");
    auto* j = EsperaJanela<TfrmAnalisePrecoLista>();
    ASSERT_NE(j, nullptr);
    FiltraFabricante("1");
    QTest::mouseClick(Controle<QPushButton>(j, "spbFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    auto* g = Controle<QTableWidget>(j, "grdProdutos");
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_TRUE(SalvaTela(j, "lista/abertura.png"));
    // Stock and the two totals included, each whole inside the grid's view, none too narrow for its title.
    for (int c = 0; c < g->columnCount(); ++c) {
        const QString t = g->horizontalHeaderItem(c)->text();
        // The right edge of a column is its position plus its width: one starting at 700 and 80
        // wide needs a viewport of at least 780.
        EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width()) << t.toStdString();
        // The product's name is the one text that may be cut on a small screen.
        if (t != "Produto") {
            // The needed width is measured with the grid's own font on the text in row 0, which
            // exists because one row was asserted above.
            EXPECT_GE(g->columnWidth(c), g->fontMetrics().horizontalAdvance(g->item(0, c)->text())) << t.toStdString();
        }
    }
}

TEST_F(PrecosJanelaDb, PrecoPorListaGravaMargemEEstoque) {
    AbreMenu("menAnalisePrecoLista");
    auto* j = EsperaJanela<TfrmAnalisePrecoLista>();
    ASSERT_NE(j, nullptr);
    auto* grade = Controle<QTableWidget>(j, "grdProdutos");
    // Gravar before any product was loaded.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnGravar")->isEnabled());
    FiltraFabricante("1");
    QTest::mouseClick(Controle<QPushButton>(j, "spbFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    Ativa(j);
    ASSERT_EQ(grade->rowCount(), 1);
    EXPECT_EQ(Controle<QLabel>(j, "lblMargemAdotada")->text(), "MARGEM ADOTADA : 30,00 a 45,00");
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "edtMargemNova");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrecoCustoAtual")->text(), "900,00");
    // Goes into edtMargemNova, which received the focus from the Enter above.
    Digita("40");
    Preenche(j, "edtEstoqueNovo", "1.200,00");
    dialogos.Respostas = {true};
    Aperta(j, "btnGravar");
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Confirma as alterações informadas ?"});
    EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 40);
    // Cost 900 x 1.40 = 1260, though no sale price was typed.
    EXPECT_EQ(Coluna(10, "PREVENDA").toDouble(), 1260);
    EXPECT_EQ(Coluna(10, "ESTOQUE").toDouble(), 1200);
    // The movement records the difference and not the new stock: 1200 - 5 = 1195.
    EXPECT_EQ(ValorSQL("Select QtdMov From ProdutosMov Where CodPro = 10 and Historico = 'ANALISE DE PRECO POR LISTA'").toDouble(),
              1195);
    EXPECT_EQ(grade->item(0, 5)->text(), "1260,00");
    // Stock times price, 1200 x 1260 = 1512000. The grid cells show no thousands separator, unlike
    // the edit fields.
    EXPECT_EQ(grade->item(0, 9)->text(), "1512000,00");
    // Saving unloads the product, which is the state the next step needs: the window is still open
    // but no product is selected.
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtMargemAtual")->text().isEmpty());
    EXPECT_TRUE(SalvaTela(j, "lista/gravado.png"));

    // Gravar with nothing loaded says so and writes nothing.
    dialogos.Mensagens.clear();
    // A margin alone must not be enough to save. The message stops it, and product 10 keeps the 40
    // from the first save.
    Preenche(j, "edtMargemNova", "10");
    Aperta(j, "btnGravar");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Não foi selecionado nenhum produto para alteração!"});
    EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 40);
}

// Checks that one price can be applied to a product and its similars, and that all of them are
// held under the user's name while being edited. The second part repeats the search with one
// similar already held by somebody else.
TEST_F(PrecosJanelaDb, UmProdutoComSimilaresExecutarEmTodos) {
    AbreMenu("Analisedepreoporproduto1");
    auto* j = EsperaJanela<TfrmAltPrecoProduto>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodPro"), "10"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(j->EmEdicao()) << dialogos.Textos().join('|').toStdString();
    auto* grade = Controle<QTableWidget>(j, "grdSimilares");
    ASSERT_EQ(grade->rowCount(), 3);
    // The list shows what this window holds, and the USUARIOATIVO check after it shows that the
    // hold is also stored, where other workstations can see it.
    EXPECT_EQ(j->Travas(), (TListaTravas{10, 11, 12}));
    EXPECT_EQ(Coluna(11, "USUARIOATIVO").toString(), "ANA");
    EXPECT_EQ(NomeFoco(), "edtPrecoCusto");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDescricao")->text(), "VELA DE IGNICAO");

    Preenche(j, "edtPrecoCusto", "1.234,50");
    Tecla(Qt::Key_Tab);
    Preenche(j, "edtMargem", "20");
    Tecla(Qt::Key_Tab);
    // Cost 1234.50 x 1.20 = 1481.40.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrecoVenda")->text(), "1.481,40");
    EXPECT_TRUE(SalvaTela(j, "altpreco/produto.png"));
    Aperta(j, "btnExecutarTodos");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Alteração gravada com sucesso!"});
    for (int cod : {10, 11, 12}) {
        SCOPED_TRACE(cod);
        EXPECT_EQ(Coluna(cod, "PRECUS").toDouble(), 1234.5);
        EXPECT_EQ(Coluna(cod, "PREVENDA").toDouble(), 1481.4);
        // Stock is copied along with the prices: 11 had 3 and 12 had 0, and both end with the 5 of
        // product 10.
        EXPECT_EQ(Coluna(cod, "ESTOQUE").toDouble(), 5);
        EXPECT_EQ(Coluna(cod, "TRAVAPROD").toString(), "N");
    }
    // Two movements for three products, because the stock of product 10 was already 5 and did not
    // change.
    EXPECT_EQ(ValorSQL("Select Count(*) From ProdutosMov Where Historico = 'ANALISE POR PRODUTO'").toInt(), 2);
    EXPECT_TRUE(j->Travas().isEmpty());

    // Esc: back to the search; a similar locked by another user is left out with a warning.
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(j->EmEdicao());
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Marks the row the way a second user's window would, so the similar must be left out of both
    // the grid and the list of holds.
    ExecutaSQL("Update Produtos set TravaProd = 'S', UsuarioAtivo = 'BETO' Where CodPro = 12", {}, outra);
    dialogos.Mensagens.clear();
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodPro"), "10"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos(), QStringList{"O similar Cód.Interno 12 está sendo alterado pelo usuario BETO"});
    EXPECT_EQ(grade->rowCount(), 2);
    EXPECT_EQ(j->Travas(), (TListaTravas{10, 11}));
    // The main window's close gives the locks back, never BETO's.
    j->LiberaTravas();
    EXPECT_EQ(Coluna(10, "TRAVAPROD").toString(), "N");
    EXPECT_EQ(Coluna(12, "USUARIOATIVO").toString(), "BETO");
    // The first Esc leaves edit mode and the second closes the window, as frmAltPrecoProduto
    // turning null confirms.
    Tecla(Qt::Key_Escape);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmAltPrecoProduto == nullptr; }));
}

TEST_F(PrecosJanelaDb, PorProdutoNaoGravaSobreOPrecoDeOutraEstacao) {
    AbreMenu("Analisedepreoporproduto1");
    auto* j = EsperaJanela<TfrmAltPrecoProduto>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodPro"), "10"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(j->EmEdicao()) << dialogos.Textos().join('|').toStdString();
    // Another workstation's invoice closing prices the product after it was shown.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Changes both values behind the window's back. The window still shows 900 and 1170, so a save
    // from those figures would undo the other workstation's prices.
    ExecutaSQL("Update Produtos set PreCus = 950, PreVenda = 1235 Where CodPro = 10", {}, outra);
    Preenche(j, "edtMargem", "40");
    Tecla(Qt::Key_Tab);
    Aperta(j, "btnConfirmar");
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].startsWith("Os preços do produto Cód.Interno 10 foram alterados por outro usuário!"))
        << dialogos.Textos()[0].toStdString();
    EXPECT_EQ(Coluna(10, "PRECUS").toDouble(), 950);
    // The margin typed here, 40, must not get through on its own when the save is refused.
    EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 30);
    EXPECT_EQ(Coluna(10, "PREVENDA").toDouble(), 1235);
    // The stored prices are on the screen again, the product still held here for the next try.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrecoCusto")->text(), "950,00");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrecoVenda")->text(), "1.235,00");
    // The refusal keeps the hold on the product, so the user can try again without searching for
    // it.
    EXPECT_EQ(Coluna(10, "USUARIOATIVO").toString(), "ANA");
    dialogos.Mensagens.clear();
    // The second attempt starts from the reloaded cost and succeeds: 950 x 1.40 = 1330, where the
    // old cost would have given 1260.
    Preenche(j, "edtMargem", "40");
    Tecla(Qt::Key_Tab);
    Aperta(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Alteração gravada com sucesso!"});
    EXPECT_EQ(Coluna(10, "PRECUS").toDouble(), 950);
    EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 40);
    EXPECT_EQ(Coluna(10, "PREVENDA").toDouble(), 1330);
}

// Every list-wide dialog of the tool bar, pressed from the keyboard over the listed products, one
// after the other: each statement reads what the previous one left (maker 2: products 11 and 12).
TEST_F(PrecosJanelaDb, DialogosDaListaPelaBarraDeFerramentas) {
    FiltraFabricante("2");
    AbreMenu("mamAnaPreco");
    auto* j = EsperaJanela<TfrmAnalisePreco>();
    ASSERT_NE(j, nullptr) << roteiro.Pendentes().toStdString();
    // Twenty yes answers are queued once for all seven dialogs, so no case has to know how many
    // questions its dialog asks.
    dialogos.Respostas = std::vector<bool>(20, true);
    // The order of the rows matters, because the expected values build on each other. Margin 40
    // gives 12 x 1.40 = 16.80; 10 % more margin makes it 44, so the price is 17.28; 10 % on that
    // gives 19.008. The list price is separate: 24 x 1.10 = 26.40.
    const struct {
        const char* botao;
        const QMetaObject* dialogo;
        const char* campo;
        const char* valor;
        const char* sucesso;
        const char* coluna;
        QVariant esperado11;   // product 11: cost 12, margin 50, price 18, list price 24
    } casos[] = {
        {"btnMargem", &TfrmAlteraMargem2::staticMetaObject, "edtMargem", "40", "Margem atualizada com sucesso!", "PREVENDA", 16.8},
        {"btnMargPerc", &TfrmAltMargPercentual::staticMetaObject, "edtPercentual", "10", "Margem atualizada com sucesso!", "MARGLUC", 44.0},
        {"btnPrecoVenda", &TfrmAltPrecoVenda::staticMetaObject, "edtPercentual", "10", "Preço de venda atualizada com sucesso!",
         "PREVENDA", 19.008},
        {"btnPrecoTabela", &TfrmAltPrecoTabela::staticMetaObject, "edtPercentual", "10", "Preço de tabela alterado com sucesso!",
         "PRETAB", 26.4},
        {"btnDescontos", &TfrmAltDesconto::staticMetaObject, "edtDesc2", "10", "Descontos atualizados com sucesso!", "DESC2", 10.0},
        {"btnAcrescimos", &TfrmAltAcrescimos::staticMetaObject, "edtPerICMS", "18", "Impostos e acréscimos atualizados com sucesso!",
         "PERICMS", 18.0},
        {"btnPromocao", &TfrmAltPromocao::staticMetaObject, "edtPromocao", "queima", "Promocao configurada com sucesso!", "PROMOCAO",
         QString("QUEIMA")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        // Cleared for each case so that the last message belongs to the dialog just run and not to
        // an earlier one.
        dialogos.Mensagens.clear();
        roteiro.Quando(
            [&] {
                QWidget* m = QApplication::activeModalWidget();
                // Comparing the meta-object accepts exactly this dialog class. The window must
                // also be active, since the text and the button key are sent as keyboard input.
                return m && m->metaObject() == c.dialogo && m->isActiveWindow();
            },
            [&] {
                QWidget* d = QApplication::activeModalWidget();
                EXPECT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, c.campo), c.valor));
                // Looked up without an assertion because not every dialog has this box; where it
                // is missing, the step is skipped. The GERACOMPRA check after the loop depends on
                // this choice.
                if (auto* giro = d->findChild<QComboBox*>("cmbGiroCompra")) giro->setCurrentIndex(0);   // "SIM"
                EXPECT_TRUE(SalvaTela(d, QStringLiteral("analise/%1.png").arg(c.botao)));
                Aperta(d, "btnExecutar");
            },
            QString::fromLatin1(c.dialogo->className()));
        Ativa(j);
        Aperta(j, c.botao);
        // The reaction holds references to this turn's variables, so it has to finish before the
        // loop goes on.
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
        ASSERT_TRUE(Espera([&] { return !dialogos.Textos().isEmpty(); }));
        EXPECT_TRUE(dialogos.Textos().last().startsWith(c.sucesso)) << dialogos.Textos().join('|').toStdString();
        const QVariant v = Coluna(11, c.coluna);
        // The type of the expected value picks the comparison: numbers with a small tolerance,
        // texts trimmed so that padding in the column doesn't count. The promotion is typed in
        // small letters and expected in capitals.
        if (c.esperado11.typeId() == QMetaType::Double) EXPECT_NEAR(v.toDouble(), c.esperado11.toDouble(), 1e-6);
        else EXPECT_EQ(v.toString().trimmed(), c.esperado11.toString());
        EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 30);   // another maker's product, not listed
    }
    EXPECT_EQ(Coluna(12, "PROMOCAO").toString().trimmed(), "QUEIMA");
    EXPECT_EQ(Coluna(11, "GERACOMPRA").toString(), "S");
}

// The current product's own discounts open from its edit mode, listed under their titles.
TEST_F(PrecosJanelaDb, DescontosDoProdutoAbremNaEdicao) {
    FiltraFabricante("2");
    AbreMenu("mamAnaPreco");
    auto* j = EsperaJanela<TfrmAnalisePreco>();
    ASSERT_NE(j, nullptr) << roteiro.Pendentes().toStdString();
    // Done after the list was loaded, so the 5,50 found below can't come from what the window read
    // when it opened.
    ExecutaSQL("Update Produtos set Desc1 = 5.5, Desc2 = 5.5 Where CodFabr = 2");
    // These outlive the dialog: the reaction copies what it needs into them before Esc closes it,
    // and the checks run afterwards.
    QStringList rotulos;
    QString titulo, valor;
    roteiro.Quando<TfrmEditaDescAcre>([&](TfrmEditaDescAcre* d) {
        titulo = d->windowTitle();
        auto* g = Controle<QTableWidget>(d, "grdValores");
        for (int i = 0; i < g->rowCount(); ++i) rotulos << g->item(i, 0)->text();
        // Row 1 is the discount titled 1º, because row 0 holds "Dif. ICMS".
        valor = g->item(1, 1)->text();
        EXPECT_TRUE(SalvaTela(d, "analise/descontos_produto.png"));
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(orvteste::ClicaNaGrade(Controle<QTableView>(j, "grdProdutos")));
    ASSERT_TRUE(EsperaFoco("grdProdutos"));
    Tecla(Qt::Key_Return);
    // The discounts button is used in edit mode, so the test stops here if Enter did not start it.
    ASSERT_TRUE(j->EmEdicao());
    Aperta(j, "btnDescontosProd");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(titulo, "Descontos");
    // Asserted before first() is called, which needs a list that isn't empty.
    ASSERT_EQ(rotulos.size(), 12);
    EXPECT_EQ(rotulos.first(), "Dif. ICMS");
    EXPECT_EQ(rotulos.value(1), "1º");
    EXPECT_EQ(valor, "5,50");
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join('|').toStdString();
}
