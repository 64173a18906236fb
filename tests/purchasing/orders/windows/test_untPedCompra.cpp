#include "platform/ImpressoraTexto.h"
#include "purchasing/orders/windows/untFiltraNecessidade.h"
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
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

class PedCompraJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'VELA DE IGNICAO')");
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
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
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
        EXPECT_TRUE(EsperaFoco("edtObservacao"));
        return j->CodigoAtual();
    }
};

}  // namespace

TEST_F(PedCompraJanelaDb, NovoPedidoItemFiltroInclusaoEImpressao) {
    TfrmPedCompra* j = Abre();
    ASSERT_NE(j, nullptr);
    const int cod = NovoPedido(j);
    ASSERT_GT(cod, 0);
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja criar novo pedido de compra?"}));
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompra Where CodPedCompra = ?", {cod}).toInt(), 1);
    Digita("VELAS DE NATAL");

    // F4: an item by its code, 2 at 1.234,50.
    roteiro.Quando<TfrmIncluiItemPedCompra>([&](TfrmIncluiItemPedCompra*) {
        EXPECT_TRUE(EsperaFoco("edtCodPro"));
        Digita("40");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "edtQuantidade");
        Digita("2");
        Tecla(Qt::Key_Return);
        Digita("1.234,50");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    Ativa(j);
    ASSERT_EQ(j->Itens().size(), 1u) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(j->Itens()[0].CodProFabr, "BP6ES");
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
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalGeral")->text(), "2.619,00");
    EXPECT_FALSE(Controle<QPushButton>(j, "btnIncluirFiltrados")->isEnabled());
    Tecla(Qt::Key_F2);
    EXPECT_EQ(NomeFoco(), "grdItens");
    EXPECT_TRUE(SalvaTela(j, "pedcompra/pedido.png"));

    // Print with the cost: the preview gets the order's page.
    std::shared_ptr<TDocumentoTexto> visto;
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
    EXPECT_TRUE(pagina.contains("2619,00")) << pagina.toStdString();
}

TEST_F(PedCompraJanelaDb, ItemExcluidoPorOutraEstacaoEPedidoExcluido) {
    TfrmPedCompra* j = Abre();
    ASSERT_NE(j, nullptr);
    const int cod = NovoPedido(j);
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, 40, 2, 1000)", {cod});
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, 41, 1, 10)", {cod});
    j->CarregaItensPedido();
    ASSERT_EQ(j->Itens().size(), 2u);
    // Another workstation deletes the first item; Del on it here finds nothing and shows the stored rows.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Delete From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = 40", {cod}, outra);
    ASSERT_TRUE(orvteste::ClicaNaGrade(Controle<QTableWidget>(j, "grdItens")));
    Controle<QTableWidget>(j, "grdItens")->setCurrentCell(0, 0);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Delete);
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja excluir o item selecionado?")) << dialogos.Perguntas.join('|').toStdString();
    ASSERT_EQ(j->Itens().size(), 1u);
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
        EXPECT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtObservacao")));
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("Pedido de compra não encontrado! Pode ter sido excluído por outro usuário."))
        << dialogos.Textos().join('|').toStdString() << " foco " << NomeFoco().toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 0);
}
