// The manual quotation of a purchase order as the buyer types it (Ctrl+O from "Pedidos de Compra"),
// then the comparison of two suppliers with its lowest prices in red and a quantity saved back,
// while another workstation changed the other quantity.
#include "purchasing/orders/windows/untComparaCotacao.h"
#include "purchasing/orders/windows/untCotacao.h"
#include "purchasing/orders/windows/untPedCompra.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

class CotacaoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'VELA DE IGNICAO')");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (40, 'BP6ES', 'V40', 1, 1, 'N', 0, 1000)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (41, 'BPR7', 'V41', 1, 1, 'N', 0, 10)");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'DISTRIBUIDORA SUL')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (4, 'AUTO NORTE')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                   "values (1, 'A VISTA', 0, 0, 'S', 'N')");
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (7, Current_Date)");
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (7, 40, 2, 1000)");
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (7, 41, 3, 10)");
    }
    static void Ativa(QWidget* j) {
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    // A cell of a grid typed over, as the buyer does: the cell made current, the text, Enter.
    static void DigitaCelula(QTableWidget* g, int l, int c, const QString& texto) {
        g->setFocus();
        g->setCurrentCell(l, c);
        Digita(texto);
        Tecla(Qt::Key_Return);
        // The editor's text reaches the cell when the editor closes.
        EXPECT_TRUE(Espera([&] { return QApplication::focusWidget() == g; }));
    }
    static void Aperta(QWidget* j, const char* botao) {
        auto* b = j->findChild<QPushButton*>(botao);
        ASSERT_TRUE(b && b->isEnabled()) << botao;
        b->setFocus();
        Tecla(Qt::Key_Space);
    }
};

}  // namespace

TEST_F(CotacaoJanelaDb, CotacaoDigitadaEComparadaComOutroFornecedor) {
    AbreMenu("mamPedCompra");
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(j->CodigoAtual(), 7);
    ASSERT_EQ(j->Itens().size(), 2u);

    roteiro.Quando<TfrmCotacao>([&](TfrmCotacao* c) {
        Tecla(Qt::Key_I, Qt::ControlModifier);
        EXPECT_TRUE(EsperaFoco("edtCodFor"));
        Digita("3");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(c->findChild<QLineEdit*>("edtNomeFor")->text(), "DISTRIBUIDORA SUL");
        EXPECT_EQ(NomeFoco(), "edtCodCondPag");
        Digita("1");
        Tecla(Qt::Key_Return);
        auto* g = c->findChild<QTableWidget*>("grdCotacao");
        ASSERT_EQ(g->rowCount(), 2);
        // BP6ES: 2 at 1.234,50 less 10 %; BPR7: 3 at 12.5 (a typed "." is a decimal comma).
        DigitaCelula(g, 0, 3, "1234,50");
        DigitaCelula(g, 0, 5, "10");
        DigitaCelula(g, 1, 3, "12.5");
        EXPECT_EQ(g->item(0, 7)->text(), "2222,10");
        EXPECT_TRUE(Espera([&] { return c->findChild<QLineEdit*>("edtValorParcial")->text() == "2259,60"; }))
            << c->findChild<QLineEdit*>("edtValorParcial")->text().toStdString();
        c->findChild<QLineEdit*>("edtFrete")->setFocus();
        c->findChild<QLineEdit*>("edtFrete")->selectAll();
        Digita("1.000,00");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(c->findChild<QLineEdit*>("edtTotal")->text(), "3259,60");
        EXPECT_TRUE(SalvaTela(c, "cotacao/inclusao.png"));
        Aperta(c, "btnConfirmar");
        EXPECT_EQ(ValorSQL("Select Count(*) From CotacoesItens").toInt(), 2) << dialogos.Textos().join('|').toStdString();
        Tecla(Qt::Key_Escape);
    });
    Controle<QPushButton>(j, "btnCotacao")->setFocus();
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    Ativa(j);
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrTotal From Cotacoes Where CodFor = 3").toDouble(), 3259.6);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From CotacoesItens Where CodPro = 40").toDouble(), 10);

    // A second supplier, cheaper on BPR7.
    ExecutaSQL("Insert into Cotacoes (CodCotacao, CodPedCompra, CodFor, VlrParcial, VlrTotal) values (9, 7, 4, 3000, 3000)");
    ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (9, 40, 1500)");
    ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (9, 41, 10)");
    roteiro.Quando<TfrmComparaCotacao>([&](TfrmComparaCotacao* c) {
        auto* g = c->findChild<QTableWidget*>("grdComparativo");
        ASSERT_EQ(g->columnCount(), 8);
        EXPECT_EQ(g->horizontalHeaderItem(6)->text(), "DISTRIBUIDORA");
        EXPECT_EQ(g->horizontalHeaderItem(7)->text(), "AUTO");
        // With the freight H = 1000 / 2259,60: BP6ES 1111,05 x 1,4426 = 1602,80 against 1500.
        EXPECT_EQ(g->item(0, 7)->foreground().color(), QColor(Qt::red));
        EXPECT_EQ(g->item(1, 7)->foreground().color(), QColor(Qt::red));
        EXPECT_NE(g->item(0, 6)->foreground().color(), QColor(Qt::red));
        EXPECT_TRUE(SalvaTela(c, "cotacao/comparativo.png"));
        // Another workstation changes BP6ES's quantity meanwhile; BPR7's is changed here too.
        ExecutaSQL("Update PedidoDeCompraItens Set Qtde = 5 Where CodPedCompra = 7 and CodPro = 40", {},
                   banco->AbreOutra("estacao2"));
        DigitaCelula(g, 0, 4, "4");
        DigitaCelula(g, 1, 4, "1000");
        dialogos.Respostas = {true};
        Aperta(c, "btnConfirmar");
    });
    Controle<QPushButton>(j, "btnComparar")->setFocus();
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja salvar as alterações?"));
    EXPECT_TRUE(dialogos.Textos().join('|').contains("não foi gravada: 40")) << dialogos.Textos().join('|').toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 40").toDouble(), 5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 41").toDouble(), 1000);
    Ativa(j);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalGeral")->text(), "15.000,00");
}
