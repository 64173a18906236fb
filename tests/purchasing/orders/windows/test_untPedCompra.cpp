/*
 * Drives the purchase order window end to end through key presses and clicks against a real
 * database, then checks both what the screen shows and what SQL finds stored. The fixture seeds
 * the products and one sale, opens the window from the menu and creates orders; the tests build on
 * these helpers. Two scripted objects carry the dialogs: dialogos holds the answers to questions
 * and records the texts shown, while roteiro holds the steps to run when a given window appears.
 * Both have to be prepared before the key that opens the dialog, because that key press does not
 * return until the modal window has closed. After each one the test asserts that roteiro has
 * finished, and where more keys for the order window follow it gives that window the activation
 * again.
 */
#include "foundation/windows/untDbzLookupEditForm.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/orders/windows/untFiltraNecessidade.h"
#include "purchasing/orders/windows/untPublicaCotacao.h"
#include "purchasing/orders/windows/untIncluiItemPedCompra.h"
#include "purchasing/orders/windows/untPedCompra.h"
#include "shell/windows/FormDinamico.h"
#include "purchasing/ApoioBotoes.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

// Starting point shared by every test here: two active products with no stock, of which only 41
// has a sale. Tests that need more rows add them by SQL in their own body, so the quantities and
// prices seeded here are the base of the totals expected below.
class PedCompraJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip raised in the base SetUp returns only from the base method, so this one has to
        // stop by itself; otherwise the inserts would run without a prepared database.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'VELA DE IGNICAO')");
        // Price 1234.5 has both a thousands group and a decimal part, so the screen texts expected
        // later exercise the "1.234,50" format.
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (40, 'BP6ES', 'V40', 1, 1, 'N', 0, 1234.5)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (41, 'BPR7', 'V41', 1, 1, 'N', 0, 10)");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (100, 'DINHEIRO', 'S')");
        // 45 sold in the last 90 days: a month's need of 15.
        ExecutaSQL("Insert into Pedidos (CodPed, Data, CodFinal, Cancelado) values (1, ?, 100, 'N')",
                   {QDate::currentDate().addDays(-10)});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1, 41, 45, 20)");
    }
    // The offscreen platform gives the activation back to nothing when a modal dialog closes.
    static void Ativa(QWidget* j) {
        // Activation arrives through the event loop, so it is awaited instead of read at once.
        // Keys sent before it would not reach this window.
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    // May return null: the checks here are EXPECT, since ASSERT cannot be used in a function that
    // returns a value. Callers therefore assert the pointer before using it.
    TfrmPedCompra* Abre() {
        EXPECT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
        auto* j = EsperaJanela<TfrmPedCompra>();
        EXPECT_NE(j, nullptr);
        return j;
    }
    // Ctrl+I answered "Sim": a new order, loaded and empty.
    int NovoPedido(TfrmPedCompra* j) {
        dialogos.Respostas = {true};
        j->activateWindow();
        Tecla(Qt::Key_I, Qt::ControlModifier);
        // Focus on the remarks field is the sign that the new order is ready; the code is read
        // only after that, and text typed next by the caller goes into the remarks.
        EXPECT_TRUE(EsperaFoco("edtObservacao"));
        return j->CodigoAtual();
    }
};

}  // namespace

// One order followed through its whole life, each stage relying on the one before: the item typed
// by hand gives the first total, the need filter adds the second item, and the printed page has to
// show the remarks and the sum of both.
TEST_F(PedCompraJanelaDb, NovoPedidoItemFiltroInclusaoEImpressao) {
    TfrmPedCompra* j = Abre();
    ASSERT_NE(j, nullptr);
    const int cod = NovoPedido(j);
    ASSERT_GT(cod, 0);
    // The whole list is compared, so an extra question would fail as well as a wrong one.
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja criar novo pedido de compra?"}));
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompra Where CodPedCompra = ?", {cod}).toInt(), 1);
    Digita("VELAS DE NATAL");

    // F4: an item by its code, 2 at 1.234,50.
    roteiro.Quando<TfrmIncluiItemPedCompra>([&](TfrmIncluiItemPedCompra*) {
        EXPECT_TRUE(EsperaFoco("edtCodPro"));
        Digita("40");
        Tecla(Qt::Key_Return);
        // Enter on a code that exists fills the product and moves on to the quantity; the digits
        // typed next depend on that move.
        EXPECT_EQ(NomeFoco(), "edtQuantidade");
        Digita("2");
        Tecla(Qt::Key_Return);
        Digita("1.234,50");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    // Runs the step registered above inside the dialog and returns after Alt+C has closed it,
    // which is why the script can be checked on the very next line.
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    Ativa(j);
    ASSERT_EQ(j->Itens().size(), 1u) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(j->Itens()[0].CodProFabr, "BP6ES");
    // 2 x 1.234,50 = 2.469,00.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalGeral")->text(), "2.469,00");
    EXPECT_EQ(Controle<QLabel>(j, "lblItens")->text(), "1 itens");

    // The need filter of every product (the question answered "Sim") and all of it into the order.
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmFiltraNecessidade>([&](TfrmFiltraNecessidade* f) {
        EXPECT_EQ(Controle<QLineEdit>(f, "edtQtdPeriodos")->text(), "1");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Tecla(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    Ativa(j);
    EXPECT_TRUE(dialogos.Perguntas.contains("Nenhum filtro informado! Deseja buscar todos produtos?"));
    // Only 41 is expected: 40 has no sale in the seeded data and is already in the order.
    ASSERT_EQ(j->Analise().Produtos.size(), 1u) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(j->Analise().Produtos[0].CodPro, 41);
    EXPECT_EQ(j->Analise().Produtos[0].Necessidade, 15);
    EXPECT_EQ(Controle<QTabWidget>(j, "pgcPedido")->currentWidget(), Controle<QWidget>(j, "tabAnalise"));
    // A new order had no period: the filter's one is stored.
    EXPECT_EQ(ValorSQL("Select QtdPeriodos From PedidoDeCompra Where CodPedCompra = ?", {cod}).toInt(), 1);
    EXPECT_EQ(ValorSQL("Select TipoPeriodo From PedidoDeCompra Where CodPedCompra = ?", {cod}).toInt(), 2);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtQtdPeriodos")->text(), "1");
    EXPECT_TRUE(SalvaTela(j, "pedcompra/analise.png"));

    dialogos.Respostas = {true};
    Tecla(Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(j->Itens().size(), 2u) << dialogos.Textos().join('|').toStdString();
    // The need of 15 at the price of 10,00 adds 150,00 to the 2.469,00 already there, giving
    // 2.619,00.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalGeral")->text(), "2.619,00");
    // With the only filtered product now in the order there is nothing left to include.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnIncluirFiltrados")->isEnabled());
    Tecla(Qt::Key_F2);
    EXPECT_EQ(NomeFoco(), "grdItens");
    EXPECT_TRUE(SalvaTela(j, "pedcompra/pedido.png"));

    // Print with the cost: the preview gets the order's page.
    std::shared_ptr<TDocumentoTexto> visto;
    // The viewer is replaced by one that just keeps the document. The shared pointer holds it
    // after printing ends, so its page can be read below.
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_TRUE(ClicaBotao(d, "chkCusto"));
        EXPECT_TRUE(d->findChild<QCheckBox*>("chkCusto")->isChecked());
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnImprimir"), Qt::LeftButton);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    DefineVisualizador(nullptr);
    ASSERT_TRUE(visto);
    const QString pagina = visto->TextoPagina(0);
    EXPECT_TRUE(pagina.contains("PEDIDO DE COMPRA : " + QString::number(cod))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("OBSERVAÇÕES : VELAS DE NATAL")) << pagina.toStdString();
    // The printed total has no thousands dot, unlike the 2.619,00 on the screen.
    EXPECT_TRUE(pagina.contains("2619,00")) << pagina.toStdString();
}

// Covers an order changed behind the window's back, first one item and then the whole order. The
// window still holds the old rows in memory, so each action has to cope with a database that no
// longer matches them.
TEST_F(PedCompraJanelaDb, ItemExcluidoPorOutraEstacaoEPedidoExcluido) {
    TfrmPedCompra* j = Abre();
    ASSERT_NE(j, nullptr);
    const int cod = NovoPedido(j);
    // Written directly to the table, so the window knows nothing of these rows until
    // CarregaItensPedido reads them.
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, 40, 2, 1000)", {cod});
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, 41, 1, 10)", {cod});
    j->CarregaItensPedido();
    ASSERT_EQ(j->Itens().size(), 2u);
    // Another workstation deletes the first item; Del on it here finds nothing and shows the stored rows.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Runs on the second connection, as another station would; the window's own list still has two
    // items at this point.
    ExecutaSQL("Delete From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = 40", {cod}, outra);
    ASSERT_TRUE(orvteste::ClicaNaGrade(Controle<QTableWidget>(j, "grdItens")));
    // The click is there to give the grid the focus, and may land on any row; the current cell is
    // set afterwards so that Del acts on the first item, the one already deleted.
    Controle<QTableWidget>(j, "grdItens")->setCurrentCell(0, 0);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Delete);
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja excluir o item selecionado?")) << dialogos.Perguntas.join('|').toStdString();
    ASSERT_EQ(j->Itens().size(), 1u);
    // What remains is product 41, 1 x 10,00. Had Del removed that row instead, the list would be
    // empty.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalGeral")->text(), "10,00");

    // The order deleted elsewhere: F4's write says so in words and writes nothing.
    ExecutaSQL("Delete From PedidoDeCompraItens Where CodPedCompra = ?", {cod}, outra);
    ExecutaSQL("Delete From PedidoDeCompra Where CodPedCompra = ?", {cod}, outra);
    roteiro.Quando<TfrmIncluiItemPedCompra>([&](TfrmIncluiItemPedCompra*) {
        EXPECT_TRUE(EsperaFoco("edtCodPro"));
        Digita("40");
        Tecla(Qt::Key_Return);
        Digita("3");
        Tecla(Qt::Key_Return);
        Digita("5");
        Tecla(Qt::Key_C, Qt::AltModifier);
        // The refusal leaves the item window open, so the message is awaited here and Escape
        // closes the window by hand. Without that Escape the F4 below would not return.
        EXPECT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        Tecla(Qt::Key_Escape);
    });
    // The focus was left in the grid by the deletion; the click brings it to a text field before
    // F4.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtObservacao")));
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("Pedido de compra não encontrado! Pode ter sido excluído por outro usuário."))
        << dialogos.Textos().join('|').toStdString() << " foco " << NomeFoco().toStdString();
    // Counted over the whole table: both seeded items were deleted above, so any row found would
    // come from the refused write.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 0);
}

// Covers the confirm button in its two roles: saving the remarks of a new order, and deleting in
// mode "E", where it asks first and refuses an order with published quotations.
TEST_F(PedCompraJanelaDb, ConfirmarGravaANotaEPerguntaAntesDeExcluir) {
    TfrmPedCompra* j = Abre();
    ASSERT_NE(j, nullptr);
    const int cod = NovoPedido(j);
    ASSERT_GT(cod, 0);
    Digita("entregar 1.500 velas");
    ASSERT_TRUE(AltDoBotao(j, "btnConfirmar"));
    // Typed in lower case and stored in upper case; the dot in 1.500 stays as text.
    EXPECT_EQ(ValorSQL("Select Observacao From PedidoDeCompra Where CodPedCompra = ?", {cod}).toString(), "ENTREGAR 1.500 VELAS");
    EXPECT_EQ(NomeFoco(), "edtCodPedido");

    // "Exclusão": the order by its number, then Alt+C asks; "Não" keeps it, "Sim" deletes it.
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, 40, 2, 1234.5)", {cod});
    Tecla(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodPedido"));
    EXPECT_EQ(j->Modo, "E");
    Digita(QString::number(cod));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(j->CodigoAtual(), cod);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalGeral")->text(), "2.469,00");
    // Cleared once, before the first attempt, so the exact comparison below sees only this
    // question. It is not cleared again, hence the count of 2 after the second attempt.
    dialogos.Perguntas.clear();
    dialogos.Respostas = {false};
    ASSERT_TRUE(AltDoBotao(j, "btnConfirmar"));
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja excluir o Pedido de Compras Corrente?"}));
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompra Where CodPedCompra = ?", {cod}).toInt(), 1);
    dialogos.Respostas = {true};
    ASSERT_TRUE(AltDoBotao(j, "btnConfirmar"));
    EXPECT_EQ(dialogos.Perguntas.size(), 2);
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompra Where CodPedCompra = ?", {cod}).toInt(), 0);
    // The items have to go together with their order; no filter is needed because this was the
    // only order with items.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 0);
    // The window stays in deletion mode with the focus on the number, which lets the test type
    // order 8 straight away.
    EXPECT_EQ(j->Modo, "E");
    EXPECT_EQ(NomeFoco(), "edtCodPedido");

    // An order published to a supplier is refused with where it was published; it stays whole.
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (8, Current_Date)");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (8, 40, 2, 1234.5)");
    ExecutaSQL("Insert into CotacaoFornecedor (CodCotacao, CodPedCompra, CodFor, Status) values (1, 8, 5, 0)");
    ExecutaSQL("Insert into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco) values (1, 40, 2, 1199.9)");
    Digita("8");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(j->CodigoAtual(), 8);
    // Answered "Sim" on purpose: the refusal must hold even when the user agrees to the deletion.
    dialogos.Respostas = {true};
    ASSERT_TRUE(AltDoBotao(j, "btnConfirmar"));
    EXPECT_TRUE(dialogos.Textos().contains("Pedido de compra possui cotações eletrônicas publicadas para fornecedores "
                                           "(\"Publicar cotação on-line\"). Exclusão não permitida!"))
        << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens Where CodPedCompra = 8").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From CotacaoFornecedorProd").toInt(), 1);
    EXPECT_EQ(j->CodigoAtual(), 8);
}

// Publishing needs a loaded order. The refusal must come before any window opens or any quotation
// row is written, and it leaves the focus where the number is to be typed.
TEST_F(PedCompraJanelaDb, PublicarSemPedidoCarregadoRecusa) {
    TfrmPedCompra* j = Abre();
    ASSERT_NE(j, nullptr);
    // "Alteração" chosen, no order typed yet: nothing is published for an order 0.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodPedido"));
    ASSERT_EQ(j->CodigoAtual(), 0);
    ASSERT_TRUE(ClicaBotao(j, "btnPublicar"));
    EXPECT_TRUE(dialogos.Textos().contains("Informe o pedido!")) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(NomeFoco(), "edtCodPedido");
    EXPECT_EQ(ValorSQL("Select Count(*) From CotacaoFornecedor").toInt(), 0);
}

// Runs one table of searches through every search field of the item window, by Enter and by F4. A
// single match is taken at once, several open the list, and none gives a message. Product 42 is
// added so that each field has both shared and distinct beginnings.
TEST_F(PedCompraJanelaDb, ItemPorParteDoTextoEscolhidoNaLista) {
    ExecutaSQL("Update Produtos Set CNA = '7001' Where CodPro = 40");
    ExecutaSQL("Update Produtos Set CNA = '7002' Where CodPro = 41");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (2, 'CABO DE VELA')");
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus, CNA) "
               "values (42, 'BPR6', 'V42', 1, 2, 'N', 0, 20, '8001')");
    TfrmPedCompra* j = Abre();
    ASSERT_NE(j, nullptr);
    // Matches are by the beginning of the text: "VELA" offers 40 and 41 but not 42, whose
    // description is "CABO DE VELA". Case is ignored, as "v4" finds V40, V41 and V42. "BPR" offers
    // 42 before 41 because BPR6 sorts before BPR7.
    const struct {
        const char* campo;
        const char* digitado;
        Qt::Key tecla;
        QStringList lista;   // the codes offered, empty when one row is taken at once
        int descidas;        // the row chosen in the list, by the arrows
        int codigo;          // the product the item gets; 0: not found
    } casos[] = {
        {"edtCodPro", "41", Qt::Key_Return, {}, 0, 41},
        {"edtRefInterna", "v4", Qt::Key_Return, {"40", "41", "42"}, 1, 41},
        {"edtCodFabr", "BPR", Qt::Key_F4, {"42", "41"}, 0, 42},
        {"edtCodFabr", "BP6", Qt::Key_Return, {}, 0, 40},
        {"edtDescricao", "VELA", Qt::Key_F4, {"40", "41"}, 1, 41},
        {"edtCNA", "700", Qt::Key_Return, {"40", "41"}, 0, 40},
        {"edtDescricao", "CABO", Qt::Key_Return, {}, 0, 42},
        {"edtRefInterna", "ZZ", Qt::Key_Return, {}, 0, 0},
        {"edtCodPro", "999", Qt::Key_F4, {}, 0, 0},
    };
    for (const auto& c : casos) {
        const QString nome = QString::fromLatin1(c.campo) + " " + c.digitado;
        Ativa(j);
        // A fresh order for each case, so the query at the end of the loop sees only what this
        // case stored.
        const int cod = NovoPedido(j);
        ASSERT_GT(cod, 0) << nome.toStdString();
        // Two cases in a row expect "Produto não encontrado!"; without this the second could pass
        // on the message of the first.
        dialogos.Mensagens.clear();
        QStringList oferecidos;
        roteiro.Quando<TfrmIncluiItemPedCompra>([&](TfrmIncluiItemPedCompra* d) {
            EXPECT_TRUE(EsperaFoco("edtCodPro"));
            if (!TabAte(c.campo)) return;
            Digita(c.digitado);
            Tecla(c.tecla);   // returns once the list, when there is one, has closed
            // A failed search keeps the focus on the field and leaves the quantity empty; Escape
            // then closes the window with nothing stored.
            if (c.codigo == 0) {
                EXPECT_TRUE(dialogos.Textos().contains("Produto não encontrado!")) << dialogos.Textos().join('|').toStdString();
                EXPECT_EQ(NomeFoco(), c.campo);
                EXPECT_TRUE(Controle<QLineEdit>(d, "edtQuantidade")->text().isEmpty());
                Tecla(Qt::Key_Escape);
                return;
            }
            // The list may have taken the activation when it closed, so the item window gets it
            // back before more is typed.
            EXPECT_TRUE(Reativa(d));
            EXPECT_TRUE(EsperaFoco("edtQuantidade")) << NomeFoco().toStdString();
            EXPECT_EQ(Controle<QLineEdit>(d, "edtCodPro")->text(), QString::number(c.codigo));
            // The dot is a thousands separator here: 1.500 is stored as 1500, not as one and a
            // half.
            Digita("1.500");
            Tecla(Qt::Key_Return);
            Digita("1.234,50");
            Tecla(Qt::Key_C, Qt::AltModifier);
        }, nome);
        // Registered only when a list is expected, since a step whose window never appears would
        // leave the script unfinished and fail the case.
        if (!c.lista.isEmpty())
            roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
                // The codes offered are read from the first column before any key is pressed, in
                // the order shown, because the order is compared too.
                for (int i = 0; i < l->dbgrList()->model()->rowCount(); ++i)
                    oferecidos << l->dbgrList()->model()->index(i, 0).data().toString();
                // The first Down takes the list from its search field to its first row.
                for (int i = 0; i <= c.descidas; ++i) Tecla(Qt::Key_Down);
                // Takes the highlighted row. With descidas 1 the loop above presses Down twice and
                // stops on the second row, so "v4" ends at product 41.
                Tecla(Qt::Key_Return);
            }, nome + " (lista)");
        Tecla(Qt::Key_F4);
        ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
        EXPECT_EQ(oferecidos, c.lista) << nome.toStdString();
        Ativa(j);
        // Joins all items of the order into one text, so a second item would fail the comparison
        // as much as a wrong value. For a code not found the text must be empty.
        const QString gravado =
            ValorSQL("Select List(CodPro || ':' || Qtde || ':' || Precus) From PedidoDeCompraItens Where CodPedCompra = ?", {cod})
                .toString();
        EXPECT_EQ(gravado, c.codigo ? QString("%1:1500.000000000000:1234.500000000000").arg(c.codigo) : QString())
            << nome.toStdString() << " " << dialogos.Textos().join('|').toStdString();
    }
}

// Opens the list from the item window, saves pictures of both, and checks that leaving the list
// with Escape chooses nothing: the focus and the typed "BP" are still in the field.
TEST_F(PedCompraJanelaDb, ListaDoItemCabeNaTela) {
    TfrmPedCompra* j = Abre();
    ASSERT_NE(j, nullptr);
    NovoPedido(j);
    roteiro.Quando<TfrmIncluiItemPedCompra>([&](TfrmIncluiItemPedCompra* d) {
        EXPECT_TRUE(SalvaTela(d, "pedcompra/item.png"));
        EXPECT_TRUE(TabAte("edtCodFabr"));
        // All three codes searched from here share this start or only the seeded two, BP6ES and
        // BPR7, so more than one match opens the list.
        Digita("BP");
        Tecla(Qt::Key_Return);
    });
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        EXPECT_TRUE(SalvaTela(l, "pedcompra/lista_item.png"));
        Tecla(Qt::Key_Escape);
    });
    // A second step for the same window type, meant for the moment the list has closed. Its Escape
    // closes the item window and lets the F4 below return.
    roteiro.Quando<TfrmIncluiItemPedCompra>([&](TfrmIncluiItemPedCompra* d) {
        EXPECT_EQ(NomeFoco(), "edtCodFabr");
        EXPECT_EQ(Controle<QLineEdit>(d, "edtCodFabr")->text(), "BP");
        Tecla(Qt::Key_Escape);
    }, "de volta ao item");
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
}
