/*
 * Drives the purchase invoice window by key presses and mouse clicks, then compares what the
 * widgets show with the rows left in the database. The fixture seeds a small catalogue, and its
 * helpers either type a new invoice or insert a stored one and load it. Order matters in the
 * tests: answers go into dialogos.Respostas before the action that asks, and roteiro.Quando gets
 * its handler before the key that opens the dialog. A second connection from banco->AbreOutra
 * plays another workstation, to change data while the window still holds what it read earlier. The
 * expected stock, prices and payables follow from the seeded figures, so changing a seed means
 * recalculating them.
 */
#include "catalog/Estoque.h"
#include "foundation/Configuracao.h"
#include "foundation/Sessao.h"
#include "purchasing/invoices/windows/untAlteraMargemNF.h"
#include "purchasing/invoices/windows/untFechamentoNF.h"
#include "purchasing/invoices/windows/untMostraErros.h"
#include "purchasing/invoices/windows/untNotaFiscal.h"
#include "purchasing/ApoioBotoes.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

// Both products start with 5 in stock, cost 1000, margin 35 and price 1350. Tests that close an
// invoice recognise its effect by the move away from these figures, and tests that must not close
// one look for the stock still at 5.
class NotaFiscalJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // inserts below would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (1, 'VELA DE IGNICAO', 0)");
        const char* produtos[][2] = {{"40", "VL-1"}, {"41", "VL-2"}};
        // The price agrees with cost and margin: 1000 x 1.35 = 1350. Stock is inserted as 0
        // because the movement below brings it to 5; a 5 here would end as 10.
        for (const auto& p : produtos)
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, PreCus,"
                       " MargLuc, PreVenda) values (?, ?, ?, 1, 1, 'N', 0, 1000, 35, 1350)",
                       {QString(p[0]).toInt(), p[1], p[1]});
        // Five of each in stock, with the movement behind them.
        for (int cod : {40, 41}) RepeteEmConflito(zcnOrvalis(), [&] { AlteraEstoque(cod, "SALDO INICIAL", 5); });
        // NotaGravada writes supplier 1, payment terms 3 and CodNat 1 as fixed values, so these
        // keys have to stay in step with it.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA PAULISTA')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (3, '30/60', 'N', 'E')");
        // Gives two instalments, at 30 and 60 days. This is why closing an invoice of 4.000,00 is
        // expected to leave two payables of 2000.
        for (int k = 1; k <= 2; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)", {k, 30 * k});
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA PARA COMERCIALIZACAO', 'S')");
    }
    // Activation is only a request to the window system, so the helper waits until it has taken
    // effect. Keys sent and focus names read before that could belong to another window.
    static void Ativa(QWidget* j) {
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    // A function that returns a value cannot use the ASSERT macros, so a failure here is recorded
    // and execution goes on. The result may be null, and the caller has to check it before use.
    TfrmNotaFiscal* Abre(const char* menuEntrada = "mamEntradas") {
        EXPECT_TRUE(AbrePorTeclas(menuEntrada)) << menuEntrada;
        auto* j = EsperaJanela<TfrmNotaFiscal>();
        EXPECT_NE(j, nullptr);
        return j;
    }
    // Enter until the named field has the focus (the typing order of the header).
    static bool EnterAte(const QString& nome) {
        QStringList caminho;
        // The focus is tested before each key, so nothing is pressed when the field already has
        // it. The limit of 40 ends the loop when the field is disabled or out of the Enter order,
        // and the names gathered in caminho then show where the focus went.
        for (int i = 0; i < 40 && NomeFoco() != nome; ++i) {
            Tecla(Qt::Key_Return);
            caminho << NomeFoco();
        }
        // The failure recorded here carries the path but does not stop the test. Callers wrap the
        // result in ASSERT_TRUE for that.
        if (NomeFoco() != nome) ADD_FAILURE() << "Enter até " << nome.toStdString() << ": " << caminho.join(' ').toStdString();
        return NomeFoco() == nome;
    }
    // An invoice of 1.500,00 already stored: 10 x 150,00 of product 40 moving stock at direct cost.
    static void NotaGravada(const QString& num, double total, const QString& status) {
        // TotalItens is fixed at 1500 while the invoice total comes from the caller. Passing 1500
        // gives an invoice that balances, and 1500.01 gives one that is a cent out.
        ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, CodCondPag, TipoNF, Modelo, TotalItens, TotalNota,"
                   " CodNat, Status, Tipo) values (1, ?, '1', '2026-12-01', '2026-12-02', 3, 0, 0, 1500, ?, 1, ?, 0)",
                   {num, total, status});
        // The single line has to add up to the TotalItens above: 10 x 150 with no discount is
        // 1500.
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerDesc, AltPreCusto, AltEstoque,"
                   " CodNat, TotalMerc, TotalItem) values (1, ?, 1, 40, 10, 1, 150, 0, 'D', 'S', 1, 1500, 1500)",
                   {num});
    }
    // Ctrl+A (or another mode's key), the supplier and the number typed: the stored invoice loaded.
    void CarregaParaAlterar(TfrmNotaFiscal* j, const QString& num, Qt::Key modo = Qt::Key_A) {
        // An ASSERT that fails in this helper returns from the helper only, and the test goes on.
        // The tests therefore check a loaded value, such as the first grid row or the status
        // label, right after calling it.
        Ativa(j);
        Tecla(modo, Qt::ControlModifier);
        ASSERT_TRUE(EsperaFoco("mseCodFor"));
        Digita("1");
        Tecla(Qt::Key_Return);
        // With a stored invoice the supplier leads straight to the number. In a new invoice it
        // leads to the issue date, as Cabecalho expects.
        ASSERT_EQ(NomeFoco(), "mseNumNF");
        Digita(num);
        Tecla(Qt::Key_Return);
    }
    // An item by the supplier's reference, quantity and unit value, as typed in the editor.
    void Item(TfrmNotaFiscal* j, const QString& ref, const QString& qtd, const QString& unit) {
        // Needs the header to be complete already, because confirming the first item of a new
        // invoice also saves the header. Like the other void helpers, it returns early on a failed
        // ASSERT without ending the test.
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(EsperaFoco("dbleCodProFabr")) << NomeFoco().toStdString() << dialogos.Textos().join('|').toStdString();
        Digita(ref);
        Tecla(Qt::Key_Return);
        // The product code is filled from the typed reference, so an empty field means that no
        // product was found. Stopping here keeps quantity and value from being typed into an item
        // without a product.
        ASSERT_EQ(Controle<QLineEdit>(j, "edtCodPro")->text().isEmpty(), false) << dialogos.Textos().join('|').toStdString();
        ASSERT_TRUE(EnterAte("edtQtd"));
        Digita(qtd);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EnterAte("edtValUnit"));
        Digita(unit);
        ASSERT_TRUE(EnterAte("edtVlrItem"));
        // The editor ends on "Con&firmar".
        ASSERT_TRUE(EnterAte("btnConfirmarItem"));
        Tecla(Qt::Key_Space);
        // An empty ModoItem is the sign that the item was accepted and the editor left. If it is
        // still set, the dialog texts, the focus and the button state in the message help to tell
        // why.
        ASSERT_TRUE(j->ModoItem().isEmpty()) << dialogos.Textos().join('|').toStdString() << " foco " << NomeFoco().toStdString()
                                             << " botão " << Controle<QPushButton>(j, "btnConfirmarItem")->isEnabled();
    }
    // Ctrl+I and the header of invoice 1001 by keys: 4.000,00 of goods, model "NF", CFOP 1102.
    void Cabecalho(TfrmNotaFiscal* j, const QString& itens = "4.000,00", const QString& total = "4.000,00") {
        // The default totals match the two items that EntradaDigitadaItensEFechamento types
        // afterwards: 10 x 150 + 2 x 1.250 = 4.000. With other items, pass other totals, or F8
        // will find a difference.
        Ativa(j);
        Tecla(Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(EsperaFoco("mseCodFor"));
        EXPECT_EQ(j->Modo, "I");
        Digita("1");
        Tecla(Qt::Key_Return);
        // The focus only moves on when the supplier is accepted, so this also covers the lookup.
        // The dialog texts show a refusal, if there was one.
        ASSERT_EQ(NomeFoco(), "mseDtEmissao") << dialogos.Textos().join('|').toStdString();
        EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeFor")->text(), "DISTRIBUIDORA PAULISTA");
        // Day, month and year as bare digits: 1 December 2026.
        Digita("01122026");
        ASSERT_TRUE(EnterAte("mseNumNF"));
        Digita("1001");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(NomeFoco(), "mseSerie") << dialogos.Textos().join('|').toStdString();
        Digita("1");
        ASSERT_TRUE(EnterAte("mseCodCondPag"));
        Digita("3");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(NomeFoco(), "edtValorItens");
        EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesCondPag")->text(), "30/60");
        Digita(itens);
        ASSERT_TRUE(EnterAte("edtTotalNota"));
        Digita(total);
        ASSERT_TRUE(EnterAte("cbbModelo"));
        Tecla(Qt::Key_Up);  // "NF": no access key needed
        EXPECT_EQ(Controle<QComboBox>(j, "cbbModelo")->currentText(), "NF");
        ASSERT_TRUE(EnterAte("mseCodFiscal"));
        Digita("1102");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesNat")->text(), "COMPRA PARA COMERCIALIZACAO");
    }
};

}  // namespace

// Follows one invoice from an empty header to the closed state, with a manual margin and a sale
// from another workstation in between. Each stage builds on the rows and the focus left by the one
// before, so the steps cannot be reordered.
TEST_F(NotaFiscalJanelaDb, EntradaDigitadaItensEFechamento) {
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    Cabecalho(j);
    // The first item saves the header and turns the window to "Alteração".
    Item(j, "VL-1", "10", "150");
    EXPECT_EQ(j->Modo, "A");
    EXPECT_EQ(ValorSQL("Select TotalNota from NF Where CodFor = 1 and NumNF = '1001'").toDouble(), 4000);
    Item(j, "VL-2", "2", "1.250,00");
    auto* grade = Controle<QTableWidget>(Controle<QWidget>(j, "pagGrade"), "stgItens");
    ASSERT_TRUE(grade->item(1, 3)) << ValorSQL("Select Count(*) from ItemNF").toInt() << " itens gravados; "
                                   << dialogos.Textos().join('|').toStdString();
    ASSERT_EQ(grade->item(1, 3)->text(), "VELA DE IGNICAO");
    // 2 x 1.250 = 2500. The grid writes the amount without a thousands separator, while the header
    // field checked next uses one.
    EXPECT_EQ(grade->item(1, 12)->text(), "2500,00");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalItens")->text(), "4.000,00");
    // List joins the rows in the order in which they reach it, so the subquery sorts them first to
    // keep the text predictable.
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro) from (Select * from ItemNF Order by NumItem)").toString(), "1:40,2:41");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Qtd * ValUnit) from ItemNF").toDouble(), 4000);
    // The window holds its products for this user.
    EXPECT_EQ(ValorSQL("Select List(UsuarioAtivo) from Produtos Where TravaProd = 'S'").toString(), "ANA,ANA");
    EXPECT_TRUE(SalvaTela(j, "notafiscal/nota.png"));

    // F8: no differences, the closing view in front with every line of the stored items.
    Tecla(Qt::Key_F8);
    // The closing view can be fetched even while it is hidden, so a pointer proves nothing. Its
    // visibility tells whether F8 went through.
    TfrmFechamentoNF* f = j->Fechamento();
    ASSERT_TRUE(f->isVisible()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(Controle<QStackedWidget>(j, "stkPrincipal")->currentWidget(), Controle<QWidget>(j, "pnlFechamento"));
    EXPECT_FALSE(Controle<QPushButton>(j, "btnIncluir")->isEnabled());
    auto* lista = Controle<QTableWidget>(f, "stgItens");
    ASSERT_EQ(lista->rowCount(), 2);
    // Columns 4, 5 and 7 hold the stock before the entry, the quantity entering and the unit cost.
    // The 5,00 is still the seeded stock, as nothing has been added yet.
    EXPECT_EQ(lista->item(0, 4)->text(), "5,00");
    EXPECT_EQ(lista->item(0, 5)->text(), "10,00");
    EXPECT_EQ(lista->item(0, 7)->text(), "150,00");
    EXPECT_EQ(lista->item(1, 7)->text(), "1.250,00");
    EXPECT_EQ(NomeFoco(), "stgItens");
    EXPECT_TRUE(SalvaTela(j, "notafiscal/fechamento.png"));

    // Enter on the first line: a margin of 40 % by hand.
    roteiro.Quando<TfrmEditaMargemNF>([&](TfrmEditaMargemNF* d) {
        EXPECT_EQ(Controle<QLineEdit>(d, "msePreCus")->text(), "150,00");
        // The margin is applied on the cost: 150 x 1.40 = 210. Enter is what makes the dialog
        // recalculate the price.
        Digita("40");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "msePreVenda")->text(), "210,00");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    // The current row decides which product the dialog edits, so it is set explicitly before
    // Enter.
    lista->setCurrentCell(0, 7);
    Tecla(Qt::Key_Return);
    // The checks inside the handler count only if it ran. Without this line a dialog that never
    // opened would pass unnoticed.
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // The asterisk marks a line whose margin was changed by hand. The closing lists such products
    // and asks for confirmation.
    EXPECT_EQ(lista->item(0, 0)->text(), "*");
    EXPECT_EQ(lista->item(0, 12)->text(), "210,00");

    // Another workstation sells one unit of the first product between the list and "&Fechar".
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The list still shows 5 in stock, but the database now holds 4. The closing has to add to the
    // current value, since working from the figure in the list would lose the sale and end at 15.
    RepeteEmConflito(outra, [&] { AlteraEstoque(40, "VENDA PV 1", -1, outra); });

    // The answers are used in the order of the questions compared below: close, accept the manual
    // margin, create the payables, and no to the printed summary.
    dialogos.Respostas = {true, true, true, false};
    Ativa(j);
    QTest::mouseClick(Controle<QPushButton>(f, "btnFechar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Perguntas,
              QStringList({"Tem certeza que deseja fechar a Nota Fiscal?",
                           "Os produtos abaixo tiveram alteração\rmanual na margem de lucro.\rConfirma alteração?\r\rVL-1",
                           "Deseja criar contas a pagar?", "A nota fiscal foi fechada com sucesso! Deseja imprimir resumo?"}))
        << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(ValorSQL("Select Status from NF Where NumNF = '1001'").toString(), "S");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque from Produtos Where CodPro = 40").toDouble(), 14);  // 5 - 1 + 10
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda from Produtos Where CodPro = 40").toDouble(), 210);
    // The second product had no sale in between: 5 + 2 = 7.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque from Produtos Where CodPro = 41").toDouble(), 7);
    EXPECT_EQ(ValorSQL("Select Count(*) from ResumoEntrada Where NumNF = '1001'").toInt(), 2);
    // The invoice number gets one letter for each instalment. The subquery again fixes the order
    // for List.
    EXPECT_EQ(ValorSQL("Select List(Duplicata) from (Select * from CtItPag Order by NPrest)").toString(), "1001/A,1001/B");
    // The list above showed two rows. A largest value of 2000 together with a sum of 4000 is
    // possible only if both are 2000.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Max(ValPrest) from CtItPag").toDouble(), 2000);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValPrest) from CtItPag").toDouble(), 4000);
    // The window is cleared for the next invoice, its products free again.
    EXPECT_EQ(Controle<QStackedWidget>(j, "stkPrincipal")->currentWidget(), Controle<QWidget>(j, "pagNota"));
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseNumNF")->text().isEmpty());
    // Saving the first item had turned the mode to "A", so "I" here shows that the window went
    // back to inserting.
    EXPECT_EQ(j->Modo, "I");
    EXPECT_EQ(ValorSQL("Select Count(*) from Produtos Where TravaProd = 'S'").toInt(), 0);
    // The sale from the other connection may make the closing collide with it. That must be
    // settled without a raw database message reaching the user.
    for (const auto& m : dialogos.Mensagens) EXPECT_FALSE(m.Texto.contains("conflict") || m.Texto.contains("SQL")) << m.Texto.toStdString();
}

// The margin dialog of the closing list, by keys: Esc leaves the line as it was; a typed sale price
// gives the margin; the closing stores both on the product.
TEST_F(NotaFiscalJanelaDb, MargemPeloPrecoDeVendaNoFechamento) {
    // The total equals the items, so F8 opens the closing list without reporting a difference.
    NotaGravada("5005", 1500, "N");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "5005");
    ASSERT_EQ(Controle<QTableWidget>(Controle<QWidget>(j, "pagGrade"), "stgItens")->item(0, 2)->text(), "VL-1")
        << dialogos.Textos().join('|').toStdString();
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtTotalNota")));
    Tecla(Qt::Key_F8);
    TfrmFechamentoNF* f = j->Fechamento();
    ASSERT_TRUE(f->isVisible()) << dialogos.Textos().join('|').toStdString();
    auto* lista = Controle<QTableWidget>(f, "stgItens");
    ASSERT_EQ(lista->rowCount(), 1);
    ASSERT_EQ(NomeFoco(), "stgItens");
    EXPECT_EQ(lista->item(0, 7)->text(), "150,00");
    // The starting margin and price are worked out by the window, so they are read from the line
    // and not written here as constants.
    const QString margemAntes = lista->item(0, 10)->text(), vendaAntes = lista->item(0, 12)->text();

    // Esc: the dialog showed the line's figures and nothing changes.
    roteiro.Quando<TfrmEditaMargemNF>([&](TfrmEditaMargemNF* d) {
        EXPECT_EQ(NomeFoco(), "mseMargem");
        EXPECT_EQ(Controle<QLineEdit>(d, "msePreCus")->text(), "150,00");
        EXPECT_EQ(Controle<QLineEdit>(d, "mseMargem")->text(), margemAntes);
        EXPECT_EQ(Controle<QLineEdit>(d, "msePreVenda")->text(), vendaAntes);
        // The 99 is typed without Enter, so Esc has to discard a value still being edited as well.
        Digita("99");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(lista->item(0, 0)->text(), "");
    EXPECT_EQ(lista->item(0, 10)->text(), margemAntes);
    EXPECT_EQ(lista->item(0, 12)->text(), vendaAntes);

    // Enter keeps the margin and moves to the sale price; 225 (keypad dot as the comma) gives 50 %.
    roteiro.Quando<TfrmEditaMargemNF>([&](TfrmEditaMargemNF* d) {
        Tecla(Qt::Key_Return);
        ASSERT_EQ(NomeFoco(), "msePreVenda");
        // The margin is worked back from the price: 225 / 150 = 1.5, which is 50 %. The field has
        // to show the typed dot as a comma before Enter.
        Digita("225.00");
        EXPECT_EQ(Controle<QLineEdit>(d, "msePreVenda")->text(), "225,00");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "mseMargem")->text(), "50,0000");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    // The closed dialog hands the activation back to the invoice window, where the list keeps the focus.
    Ativa(j);
    ASSERT_TRUE(EsperaFoco("stgItens")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(lista->item(0, 0)->text(), "*");
    EXPECT_EQ(lista->item(0, 10)->text(), "50,0000");
    EXPECT_EQ(lista->item(0, 12)->text(), "225,00");
    Ativa(j);
    EXPECT_TRUE(EsperaFoco("stgItens")) << NomeFoco().toStdString();

    // Closing with the manual margin confirmed, no payable, no print.
    dialogos.Respostas = {true, true, false, false};
    Ativa(j);
    QTest::mouseClick(Controle<QPushButton>(f, "btnFechar"), Qt::LeftButton);
    // Waits for the stored status, because the values read below exist only once the closing has
    // been written.
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Status from NF Where NumNF = '5005'").toString() == "S"; }))
        << dialogos.Textos().join('|').toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Os produtos abaixo tiveram alteração\rmanual na margem de lucro.\rConfirma alteração?\r\rVL-1"))
        << dialogos.Perguntas.join('|').toStdString();
    // The seeded price was 1350 and the margin 35, so 225 and 50 can only come from the line
    // edited in the list.
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda from Produtos Where CodPro = 40").toDouble(), 225);
    EXPECT_DOUBLE_EQ(ValorSQL("Select MargLuc from Produtos Where CodPro = 40").toDouble(), 50);
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVendaAtu from ResumoEntrada Where NumNF = '5005'").toDouble(), 225);
}

// The window has loaded the invoice as open when its status changes in the database. F8 must go by
// the stored status and not by the one on the screen.
TEST_F(NotaFiscalJanelaDb, NotaFechadaEmOutroComputadorEntreCargaEF8) {
    NotaGravada("2002", 1500, "N");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "2002");
    ASSERT_EQ(Controle<QTableWidget>(Controle<QWidget>(j, "pagGrade"), "stgItens")->item(0, 2)->text(), "VL-1") << dialogos.Textos().join('|').toStdString();
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtTotalNota")->isEnabled());
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalNota")->text(), "1.500,00");

    // Another workstation closes it meanwhile: F8 writes nothing and shows the stored invoice.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Only the status is changed, without the stock and payables of a real closing. Any stock
    // movement or payable found below would therefore have been made by this window.
    ExecutaSQL("Update NF set Status = 'S' Where NumNF = '2002'", {}, outra);
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtTotalNota")));
    Tecla(Qt::Key_F8);
    EXPECT_TRUE(dialogos.Textos().contains(kMsgNotaJaFechada)) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(Controle<QLabel>(j, "lblStatus")->text(), "FECHADA");
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtTotalNota")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnConfirmar")->isEnabled());
    EXPECT_FALSE(j->Fechamento()->isVisible());
    // A second closing would have added the 10 units and left 15.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque from Produtos Where CodPro = 40").toDouble(), 5);
    EXPECT_EQ(ValorSQL("Select Count(*) from CtPagar").toInt(), 0);
}

// The items add up to 1500,00 and the invoice says 1500,01. With FecharEntDif at 'N' that single
// cent is enough to hold the closing back.
TEST_F(NotaFiscalJanelaDb, DiferencaDeUmCentavoSemAutorizacaoNaoFecha) {
    ExecutaSQL("Update Config set FecharEntDif = 'N'");
    // The settings are kept in memory, so the change made by SQL counts only after they are loaded
    // again.
    cdsConfig().Recarrega();
    NotaGravada("3003", 1500.01, "N");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "3003");
    ASSERT_EQ(Controle<QLineEdit>(j, "edtTotalNota")->text(), "1.500,01") << dialogos.Textos().join('|').toStdString();
    // The button to authorise the difference is available but is not pressed, so the invoice
    // reaches F8 without authorisation.
    EXPECT_TRUE(Controle<QPushButton>(j, "btnFechamentoDif")->isEnabled());
    // Starts as true so that the EXPECT_FALSE after the dialog also fails if the handler never
    // read the button.
    bool fecharHabilitado = true;
    roteiro.Quando<TfrmMostraErros>([&](TfrmMostraErros* d) {
        auto* g = Controle<QTableWidget>(d, "stgErros");
        EXPECT_EQ(g->rowCount(), 1);
        // The row names the field, then gives the invoice's own total and the total that follows
        // from the items.
        EXPECT_EQ(g->item(0, 1)->text(), "Total Nota");
        EXPECT_EQ(g->item(0, 2)->text(), "1500,01");
        EXPECT_EQ(g->item(0, 3)->text(), "1500,00");
        fecharHabilitado = Controle<QPushButton>(d, "btnFechar")->isEnabled();
        EXPECT_TRUE(SalvaTela(d, "notafiscal/erros.png"));
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtTotalNota")));
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    EXPECT_FALSE(fecharHabilitado);
    EXPECT_FALSE(j->Fechamento()->isVisible());
    EXPECT_TRUE(Controle<QPushButton>(j, "btnFechaNota")->isEnabled());
    EXPECT_EQ(ValorSQL("Select Status from NF Where NumNF = '3003'").toString(), "N");
}

TEST_F(NotaFiscalJanelaDb, EntradaSimplificadaENumeroExistente) {
    // This row has no Serie while the window will use "S". The question about the taken number
    // therefore appears although the series differ.
    ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, TotalNota, Status, Tipo) values (1, '123', '2026-11-30', 1234.5, 'N', 0)");
    TfrmNotaFiscal* j = Abre("mamEntradaSimplificada");
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->EntradaSimplificada);
    Ativa(j);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodFor"));
    // The window fills both dates with the current day, so the expected text is worked out at run
    // time.
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseSerie")->text(), "S");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseDtEmissao")->text(), hoje);
    EXPECT_EQ(Controle<QLineEdit>(j, "mseDtEntrada")->text(), hoje);
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtBICMS")->isEnabled());
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseSerie")->isEnabled());
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtValorItens")->isEnabled());
    Digita("1");
    Tecla(Qt::Key_Return);
    // The dates are not typed here: the supplier goes on to the number.
    ASSERT_EQ(NomeFoco(), "mseNumNF");
    // "123" is taken: the question lists it and "Sim" takes the number with a zero in front.
    dialogos.Respostas = {true};
    Digita("123");
    Tecla(Qt::Key_Return);
    // The size is checked with ASSERT because the next line reads the first question, which would
    // be out of range on an empty list.
    ASSERT_EQ(dialogos.Perguntas.size(), 1) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Perguntas[0], "A nota referente ao XML informado já foi cadastrada!\r\rNF: 123 - Emissão: 30/11/2026 - "
                                     "Valor: 1234,50\r\rDeseja inserir nova nota com zero à esquerda?");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseNumNF")->text(), "0123");
}

TEST_F(NotaFiscalJanelaDb, DireitosDoModulo) {
    // One row has to change. With none, the user would keep the old rights and the test would
    // check nothing. The update comes before the window is opened, so that the window finds the
    // reduced rights.
    ASSERT_EQ(ExecutaSQL("Update Acesso set PE1 = 'N', PE3 = 'N', PE8 = 'N' Where Usuario = 'ANA' and CodModulo = 3").numRowsAffected(), 1);
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    Ativa(j);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodFor"));
    // The header is open for typing, but closing, the schedule and the authorisation stay off.
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtValorItens")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnFechaNota")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnPersonaliza")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnFechamentoDif")->isEnabled());
    // The keys have to respect the same rights as the disabled buttons. They do nothing at all,
    // not even show a message.
    Tecla(Qt::Key_F8);
    Tecla(Qt::Key_F3);
    EXPECT_FALSE(j->Fechamento()->isVisible());
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join('|').toStdString();
}

// The stored status goes from "S" to "R" on reopening and back to "S" on closing. The "R" is what
// sets this closing apart from a first one, which would move stock.
TEST_F(NotaFiscalJanelaDb, ReabreEFechaDeNovoSemMexerNoEstoque) {
    NotaGravada("4004", 1500, "S");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "4004");
    ASSERT_EQ(Controle<QLabel>(j, "lblStatus")->text(), "FECHADA") << dialogos.Textos().join('|').toStdString();
    EXPECT_FALSE(Controle<QPushButton>(j, "btnConfirmar")->isEnabled());
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtTotalNota")->isEnabled());
    QAction* reabrir = j->findChild<QAction*>("menReabrirNF");
    ASSERT_NE(reabrir, nullptr);
    ASSERT_TRUE(reabrir->isEnabled());
    dialogos.Respostas = {true};
    ASSERT_TRUE(PeloMenuDaJanela(j, "Operações", "Reabrir NF"));
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Confirma a Reabertura da Nota?"}));
    // A reopened invoice gets "R" and not "N", so it can still be told apart from one that was
    // never closed.
    EXPECT_EQ(ValorSQL("Select Status from NF Where NumNF = '4004'").toString(), "R");
    ASSERT_TRUE(j->Reaberta()) << dialogos.Textos().join('|').toStdString();
    EXPECT_TRUE(Controle<QLabel>(j, "lblReaberta")->isVisible());
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtTotalNota")->isEnabled());
    // Closing it again only marks it closed: no stock, no payable.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtTotalNota")));
    Tecla(Qt::Key_F8);
    EXPECT_TRUE(dialogos.Textos().contains("Nota fiscal fechada com sucesso!")) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(ValorSQL("Select Status from NF Where NumNF = '4004'").toString(), "S");
    // The invoice was inserted as already closed without any movement, so the stock is still the
    // seeded 5. A full closing would have made it 15.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque from Produtos Where CodPro = 40").toDouble(), 5);
    EXPECT_EQ(ValorSQL("Select Count(*) from CtPagar").toInt(), 0);
}

TEST_F(NotaFiscalJanelaDb, ExclusaoPeloTecladoEReabertaComResumoRecusada) {
    NotaGravada("5005", 1500, "N");
    NotaGravada("6006", 1500, "R");
    // This one summary row is what separates the invoice that is refused from the one that is
    // deleted.
    ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro) values (1, '6006', 1, 40)");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    // Ctrl+E: the open invoice loaded, "&Confirmar" asks and deletes it with its items.
    CarregaParaAlterar(j, "5005", Qt::Key_E);
    EXPECT_EQ(j->Modo, "E");
    ASSERT_EQ(Controle<QTableWidget>(Controle<QWidget>(j, "pagGrade"), "stgItens")->item(0, 2)->text(), "VL-1");
    // Loading the invoice locks its products for the user, and the lock has to be gone after the
    // deletion. A lock left behind would keep product 40 held by ANA.
    EXPECT_EQ(UsuarioTravaProduto(40), "ANA");
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QPushButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Confirma exclusão da nota?"})) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) from NF Where NumNF = '5005'").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) from ItemNF Where NumNF = '5005'").toInt(), 0);
    EXPECT_EQ(UsuarioTravaProduto(40), "");
    // A reopened invoice whose closing left its summary is kept, and the message says why.
    CarregaParaAlterar(j, "6006", Qt::Key_E);
    // The answer is yes again, so the invoice is kept because of the summary and not because the
    // user declined.
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QPushButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_TRUE(dialogos.Textos().contains("A nota reaberta ainda possui o resumo de entrada do seu fechamento. Exclua-os antes de "
                                           "excluir a nota."))
        << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) from NF Where NumNF = '6006'").toInt(), 1);
}

// Here the closing elsewhere comes even later, while an item is open in the editor. The stored
// status has to be checked again when the item is confirmed.
TEST_F(NotaFiscalJanelaDb, ItemAlteradoDepoisQueOutraEstacaoFechouANota) {
    NotaGravada("7007", 1500, "N");
    TfrmNotaFiscal* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaParaAlterar(j, "7007");
    auto* grade = Controle<QTableWidget>(Controle<QWidget>(j, "pagGrade"), "stgItens");
    ASSERT_EQ(grade->item(0, 2)->text(), "VL-1") << dialogos.Textos().join('|').toStdString();
    // Enter on the row opens it for change, on the quantity.
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    grade->setCurrentCell(0, 0);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtQtd")) << NomeFoco().toStdString();
    // ModoItem is the state of the item editor and is separate from Modo, the state of the whole
    // invoice. "A" means that an existing item is being changed.
    EXPECT_EQ(j->ModoItem(), "A");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtQtd")->text(), "10,0000");
    Digita("12");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Runs after the 12 has been typed, so neither loading the invoice nor opening the item could
    // have noticed the change.
    ExecutaSQL("Update NF set Status = 'S' Where NumNF = '7007'", {}, outra);
    ASSERT_TRUE(EnterAte("btnConfirmarItem"));
    Tecla(Qt::Key_Space);
    EXPECT_TRUE(dialogos.Textos().contains(kMsgNotaJaFechada)) << dialogos.Textos().join('|').toStdString();
    // The stored quantity stays at 10 and the typed 12 is dropped. The editor is left, and the
    // label shows the status now in the database.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtd from ItemNF Where NumNF = '7007'").toDouble(), 10);
    EXPECT_TRUE(j->ModoItem().isEmpty());
    EXPECT_EQ(Controle<QLabel>(j, "lblStatus")->text(), "FECHADA");
}
