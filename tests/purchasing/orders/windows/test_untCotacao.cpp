// The manual quotation of a purchase order as the buyer types it (Ctrl+O from "Pedidos de Compra"),
// then the comparison of two suppliers with its lowest prices in red and a quantity saved back,
// while another workstation changed the other quantity.
#include "purchasing/orders/windows/untComparaCotacao.h"
#include "purchasing/orders/windows/untCotacao.h"
#include "purchasing/orders/windows/untPedCompra.h"
#include "purchasing/ApoioBotoes.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include "platform/ImpressoraTexto.h"
#include "shell/windows/FormDinamico.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

// Types a manual quotation through the real windows and checks the result in the fields, in the
// tables and in the printed text. The fixture seeds two products, two suppliers, one payment
// condition and order 7, and both tests load that order first. What must happen inside a window is
// queued on the inherited roteiro before the key that opens it, and Concluido() is checked right
// after that key. Answers to questions are likewise put in dialogos.Respostas before the button
// that asks. Helpers activate a window before typing, since keys go where the focus is.
class CotacaoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip raised in the base SetUp leaves only that function, so this one has to stop by
        // itself before its inserts.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'VELA DE IGNICAO')");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (40, 'BP6ES', 'V40', 1, 1, 'N', 0, 1000)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (41, 'BPR7', 'V41', 1, 1, 'N', 0, 10)");
        // The trade name starts with words the name does not start with, so "SUL P" can find
        // supplier 3 only by trade name. Supplier 4 has no trade name at all.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (3, 'DISTRIBUIDORA SUL', 'SUL PECAS')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (4, 'AUTO NORTE')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                   "values (1, 'A VISTA', 0, 0, 'S', 'N')");
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (7, Current_Date)");
        // Order 7 starts as 2 x 1.000,00 + 3 x 10,00. The grand total checked at the end of the
        // first test depends on these costs.
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (7, 40, 2, 1000)");
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (7, 41, 3, 10)");
    }
    // "Pedidos de Compra" from its menu entry with order 7 loaded for change.
    TfrmPedCompra* AbrePedido7() {
        // EXPECT and not ASSERT: ASSERT needs a function that returns void. The callers test the
        // returned pointer before they use it.
        EXPECT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
        auto* j = EsperaJanela<TfrmPedCompra>();
        if (!j) return nullptr;
        Tecla(Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(EsperaFoco("edtCodPedido"));
        Digita("7");
        Tecla(Qt::Key_Return);
        return j;
    }
    static void Ativa(QWidget* j) {
        j->activateWindow();
        // The window system activates a window some time after the request, and keys sent before
        // that would reach another window.
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    // A cell of a grid typed over, as the buyer does: the cell made current, the text, Enter.
    static void DigitaCelula(QTableWidget* g, int l, int c, const QString& texto) {
        // A failed ASSERT leaves only this helper and the calling test runs on, so a wrong cell
        // value further down may begin here.
        ASSERT_TRUE(orvteste::ClicaNaGrade(g));
        // Set after the click, because the click gives the grid the focus but can also move the
        // current cell.
        g->setCurrentCell(l, c);
        Digita(texto);
        Tecla(Qt::Key_Return);
        // The editor's text reaches the cell when the editor closes.
        EXPECT_TRUE(Espera([&] { return QApplication::focusWidget() == g; }));
    }
};

}  // namespace

TEST_F(CotacaoJanelaDb, CotacaoDigitadaEComparadaComOutroFornecedor) {
    auto* j = AbrePedido7();
    ASSERT_TRUE(j && j->CodigoAtual() == 7);
    ASSERT_EQ(j->Itens().size(), 2u);

    roteiro.Quando<TfrmCotacao>([&](TfrmCotacao* c) {
        Tecla(Qt::Key_I, Qt::ControlModifier);
        EXPECT_TRUE(EsperaFoco("edtCodFor"));
        // The supplier by the beginning of his trade name, the condition by its description.
        EXPECT_TRUE(TabAte("edtNomeFor"));
        // Only one supplier matches, so no list opens and the focus goes straight on to the
        // payment condition.
        Digita("SUL P");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(EsperaFoco("edtCodCondPag"));
        EXPECT_EQ(c->findChild<QLineEdit*>("edtCodFor")->text(), "3");
        // The typed beginning is replaced by the supplier's name, not by the trade name that was
        // searched.
        EXPECT_EQ(c->findChild<QLineEdit*>("edtNomeFor")->text(), "DISTRIBUIDORA SUL");
        EXPECT_TRUE(TabAte("edtDesCondPag"));
        Digita("A VI");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(EsperaFoco("edtValorParcial"));
        EXPECT_EQ(c->findChild<QLineEdit*>("edtCodCondPag")->text(), "1");
        EXPECT_EQ(c->findChild<QLineEdit*>("edtDesCondPag")->text(), "A VISTA");
        // The code typed again finds the same supplier.
        EXPECT_TRUE(DigitaNoCampo(c->findChild<QLineEdit*>("edtCodFor"), "3"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(c->findChild<QLineEdit*>("edtNomeFor")->text(), "DISTRIBUIDORA SUL");
        EXPECT_EQ(NomeFoco(), "edtCodCondPag");
        Digita("1");
        Tecla(Qt::Key_Return);
        auto* g = c->findChild<QTableWidget*>("grdCotacao");
        ASSERT_EQ(g->rowCount(), 2);
        // BP6ES: 2 at 1.234,50 less 10 %; BPR7: 3 at 12.5 (a typed "." is a decimal comma).
        DigitaCelula(g, 0, 3, "1234,50");
        // Column 5 is a percentage: 2 x 1.234,50 = 2.469,00, less 10 % = 2.222,10, which column 7
        // shows.
        DigitaCelula(g, 0, 5, "10");
        DigitaCelula(g, 1, 3, "12.5");
        EXPECT_EQ(g->item(0, 7)->text(), "2222,10");
        // 2.222,10 + 3 x 12,50 = 2.259,60. The total is waited for, not read at once, because it
        // may be refreshed after the cell's editor has closed.
        EXPECT_TRUE(Espera([&] { return c->findChild<QLineEdit*>("edtValorParcial")->text() == "2259,60"; }))
            << c->findChild<QLineEdit*>("edtValorParcial")->text().toStdString();
        // With a comma present the point separates thousands: this is 1000, while "12.5" in the
        // grid was 12,5. The total becomes 2.259,60 + 1.000,00 = 3.259,60.
        EXPECT_TRUE(DigitaNoCampo(c->findChild<QLineEdit*>("edtFrete"), "1.000,00"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(c->findChild<QLineEdit*>("edtTotal")->text(), "3259,60");
        EXPECT_TRUE(SalvaTela(c, "cotacao/inclusao.png"));
        EXPECT_TRUE(AltDoBotao(c, "btnConfirmar"));
        // Counted while the window is still open: confirming alone must have written both items,
        // before Esc closes it.
        EXPECT_EQ(ValorSQL("Select Count(*) From CotacoesItens").toInt(), 2) << dialogos.Textos().join('|').toStdString();
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    Ativa(j);
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrTotal From Cotacoes Where CodFor = 3").toDouble(), 3259.6);
    // The discount is stored as the percentage typed, not as the 246,90 it takes off.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From CotacoesItens Where CodPro = 40").toDouble(), 10);

    // A second supplier, cheaper on BPR7.
    ExecutaSQL("Insert into Cotacoes (CodCotacao, CodPedCompra, CodFor, VlrParcial, VlrTotal) values (9, 7, 4, 3000, 3000)");
    // Written straight to the tables without freight or discount, so these prices enter the
    // comparison as they stand.
    ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (9, 40, 1500)");
    ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (9, 41, 10)");
    // The manual comparison opens from the quotation window's own button.
    roteiro.Quando<TfrmCotacao>([&](TfrmCotacao* q) {
        // The comparison opens while the outer handler is still running, so it gets a script of
        // its own, which is checked before the quotation window is closed.
        TRoteiro compara;
        compara.Quando<TfrmComparaCotacao>([&](TfrmComparaCotacao* c) {
            auto* g = c->findChild<QTableWidget*>("grdComparativo");
            // Six fixed columns and then one for each supplier that quoted, here 6 and 7. The
            // headings carry only the first word of the name.
            ASSERT_EQ(g->columnCount(), 8);
            EXPECT_EQ(g->horizontalHeaderItem(6)->text(), "DISTRIBUIDORA");
            EXPECT_EQ(g->horizontalHeaderItem(7)->text(), "AUTO");
            // With the freight H = 1000 / 2259,60: BP6ES 1111,05 x 1,4426 = 1602,80 against 1500.
            EXPECT_EQ(g->item(0, 7)->foreground().color(), QColor(Qt::red));
            // BPR7 with the freight share is 12,50 x 1,4426 = 18,03 against 10,00, so the second
            // supplier is the lowest here too.
            EXPECT_EQ(g->item(1, 7)->foreground().color(), QColor(Qt::red));
            EXPECT_NE(g->item(0, 6)->foreground().color(), QColor(Qt::red));
            EXPECT_TRUE(SalvaTela(c, "cotacao/comparativo.png"));
            // Another workstation changes BP6ES's quantity meanwhile; BPR7's is changed here too.
            ExecutaSQL("Update PedidoDeCompraItens Set Qtde = 5 Where CodPedCompra = 7 and CodPro = 40", {},
                       banco->AbreOutra("estacao2"));
            // The window loaded quantity 2 and the other workstation has since stored 5. Saving
            // this 4 would overwrite a change the buyer never saw.
            DigitaCelula(g, 0, 4, "4");
            DigitaCelula(g, 1, 4, "1000");
            // Answers the question about saving. It has to be in place before the button is
            // pressed.
            dialogos.Respostas = {true};
            EXPECT_TRUE(AltDoBotao(c, "btnConfirmar"));
        });
        EXPECT_TRUE(ClicaBotao(q, "btnComparar"));
        EXPECT_TRUE(compara.Concluido()) << compara.Pendentes().toStdString();
        Ativa(q);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja salvar as alterações?"));
    // The refusal names the item by product code. It concerns that item alone: the other quantity
    // of the same save is stored, as the next checks show.
    EXPECT_TRUE(dialogos.Textos().join('|').contains("não foi gravada: 40")) << dialogos.Textos().join('|').toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 40").toDouble(), 5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 41").toDouble(), 1000);
    Ativa(j);
    // 5 x 1.000,00 + 1.000 x 10,00 = 15.000,00: the order window shows the other workstation's
    // quantity together with the one saved here.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalGeral")->text(), "15.000,00");
}

TEST_F(CotacaoJanelaDb, FormularioERelatoriosDaCotacaoPorTeclas) {
    ExecutaSQL("Update PedidoDeCompra Set Observacao = 'ENTREGA EM 10 DIAS' Where CodPedCompra = 7");
    ExecutaSQL("Insert into Cotacoes (CodCotacao, CodPedCompra, CodFor, CodCondPag, VlrParcial, VlrTotal) "
               "values (8, 7, 3, 1, 2500, 2500)");
    ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (8, 40, 1234.5)");
    ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (8, 41, 10.34)");
    // Supplier 4 quotes BP6ES only: 2 x 1.200,00 = 2.400,00, below the 2.500,00 of supplier 3.
    // That makes his the cheapest quotation although it lacks an item.
    ExecutaSQL("Insert into Cotacoes (CodCotacao, CodPedCompra, CodFor, VlrParcial, VlrTotal) values (9, 7, 4, 2400, 2400)");
    ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (9, 40, 1200)");
    auto* j = AbrePedido7();
    ASSERT_TRUE(j && j->CodigoAtual() == 7);

    std::vector<std::shared_ptr<TDocumentoTexto>> vistos;
    // Printed documents are collected here instead of being shown. The shared pointers keep them
    // readable after the windows that made them have closed.
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { vistos.push_back(d); });
    roteiro.Quando<TfrmCotacao>([&](TfrmCotacao* c) {
        Tecla(Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(EsperaFoco("edtCodFor"));
        Digita("3");
        // The supplier's code loads his stored quotation, so the grid fills without any price
        // being typed.
        Tecla(Qt::Key_Return);
        EXPECT_EQ(c->findChild<QTableWidget*>("grdCotacao")->rowCount(), 2);
        // The form with the quoted prices.
        TRoteiro forma;
        forma.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Impressão de cotação");
            // The box is ticked so that the form carries the quoted prices. The 2469,00 looked for
            // in the printed text depends on it.
            EXPECT_TRUE(ClicaBotao(d, "chkCusto"));
            EXPECT_TRUE(d->findChild<QCheckBox*>("chkCusto")->isChecked());
            Tecla(Qt::Key_C, Qt::AltModifier);
        });
        EXPECT_TRUE(ClicaBotao(c, "btnImprimir"));
        EXPECT_TRUE(forma.Concluido()) << forma.Pendentes().toStdString();
        EXPECT_TRUE(Espera([&] { return vistos.size() == 1; }));
        // The cheapest quotation (AUTO NORTE's) loaded and printed, from the menu by keys.
        Ativa(c);
        Tecla(Qt::Key_R, Qt::AltModifier);
        QMenu* m = MenuAberto("Relatórios");
        ASSERT_TRUE(m && AtivaNoMenu(m, "Menor orçamento"));
        QTest::keyClick(m, Qt::Key_Return);
        EXPECT_TRUE(Espera([&] { return vistos.size() == 2; })) << dialogos.Textos().join('|').toStdString();
        // The report also changes what the window shows: it was on supplier 3 and now stands on
        // the cheapest one.
        EXPECT_EQ(c->findChild<QLineEdit*>("edtNomeFor")->text(), "AUTO NORTE");
        // Cheapest items of one supplier.
        Ativa(c);
        TRoteiro baratos;
        baratos.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
            auto* cmb = d->findChild<QComboBox*>("cmbFornecedor");
            // Only two suppliers quoted, so the list holds one entry more. The supplier is
            // therefore chosen by text and not by position.
            EXPECT_EQ(cmb->count(), 3);
            cmb->setCurrentIndex(cmb->findText("DISTRIBUIDORA SUL"));
            Tecla(Qt::Key_C, Qt::AltModifier);
        });
        Tecla(Qt::Key_R, Qt::AltModifier);
        m = MenuAberto("Relatórios");
        ASSERT_TRUE(m && AtivaNoMenu(m, "Itens mais baratos por fornecedor"));
        QTest::keyClick(m, Qt::Key_Return);
        EXPECT_TRUE(baratos.Concluido()) << baratos.Pendentes().toStdString();
        EXPECT_TRUE(Espera([&] { return vistos.size() == 3; }));
        Ativa(c);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // The collector holds a reference to the local vistos, so it is taken away once the printing
    // is over.
    DefineVisualizador(nullptr);
    // An ASSERT, because the three documents are read by index below, in the order in which they
    // were printed.
    ASSERT_EQ(vistos.size(), 3u) << dialogos.Textos().join('|').toStdString();
    const QString forma = vistos[0]->TextoPagina(0);
    EXPECT_TRUE(forma.contains("COTAÇÃO : 7")) << forma.toStdString();
    EXPECT_TRUE(forma.contains("OBSERVAÇÕES : ENTREGA EM 10 DIAS")) << forma.toStdString();
    EXPECT_TRUE(forma.contains("2469,00")) << forma.toStdString();   // 2 x 1.234,50
    const QString menor = vistos[1]->TextoPagina(0);
    EXPECT_TRUE(menor.contains("AUTO NORTE")) << menor.toStdString();
    EXPECT_TRUE(menor.contains("Total ----> 2400,00")) << menor.toStdString();
    const QString baratos = vistos[2]->TextoPagina(0);
    EXPECT_TRUE(baratos.contains("DISTRIBUIDORA SUL")) << baratos.toStdString();
    // BP6ES is cheaper at AUTO NORTE (1.200,00 against 1.234,50), so the report for DISTRIBUIDORA
    // SUL must not bring that supplier in. BPR7, which only SUL quoted, remains.
    EXPECT_FALSE(baratos.contains("AUTO NORTE")) << baratos.toStdString();
    EXPECT_TRUE(baratos.contains("31,02")) << baratos.toStdString();   // BPR7: 3 x 10,34
}
