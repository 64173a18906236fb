// The purchase invoice after its closing, as the buyer uses it: items taken from a purchase order
// by F2, the invoice's print by F7, a closed invoice changed to a new number ("Alterar NF Fechada"),
// the sales orders' cost brought up to date ("Atualizar PV") and the entry summary from the menu.
#include "platform/windows/untVisualizacao.h"
#include "purchasing/invoices/AlteraNfFechada.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/windows/untAlteraNfFechada.h"
#include "purchasing/invoices/windows/untImportaPedCompra.h"
#include "purchasing/invoices/windows/untNotaFiscal.h"
#include "purchasing/invoices/windows/untRelResEntrada.h"
#include "foundation/PaginaRD.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

class AposFechamentoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (1, 'VELA DE IGNICAO', 0)");
        for (int cod : {40, 41})
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, PreCus,"
                       " MargLuc, PreVenda) values (?, ?, ?, 1, 1, 'N', 0, 1000, 35, 1350)",
                       {cod, QString("VL-%1").arg(cod), QString("VL-%1").arg(cod)});
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA PAULISTA')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (3, '30/60', 'N', 'E')");
        for (int k = 1; k <= 2; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)", {k, 30 * k});
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA PARA COMERCIALIZACAO', 'S')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (4, 'CARLOS', 'S', 0)");
        InstalaVisualizacao();
    }
    void TearDown() override {
        DefineVisualizador(nullptr);
        DefineAcompanhamento(nullptr);
        DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    // An invoice of 1.500,00: 10 x 150,00 of product 40; closed ones have their payable of two instalments.
    static void NotaGravada(const QString& num, const QString& status) {
        ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, CodCondPag, TipoNF, Modelo, TotalItens, TotalNota,"
                   " CodNat, Status, Tipo) values (1, ?, '1', '2026-12-01', '2026-12-02', 3, 0, 0, 1500, 1500, 1, ?, 0)",
                   {num, status});
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerDesc, AltPreCusto, AltEstoque,"
                   " CodNat, TotalMerc, TotalItem) values (1, ?, 1, 40, 10, 1, 150, 0, 'D', 'S', 1, 1500, 1500)",
                   {num});
        if (status != "S") return;
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (1, ?, '2026-12-01', 1500)", {num});
        for (int k = 1; k <= 2; ++k)
            ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, DataVenc, ValPrest, ValPagto) values (1, ?, ?, ?, ?, 750, 0)",
                       {num, k, num + "/" + QChar('A' + k - 1), QDate(2026, 12, 1).addDays(30 * k)});
        ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (1, ?, 3, 40, 10, 150)", {num});
    }
    static void Ativa(QWidget* j) {
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    TfrmNotaFiscal* CarregaParaAlterar(const QString& num) {
        AbreMenu("mamEntradas");
        auto* j = EsperaJanela<TfrmNotaFiscal>();
        if (!j) return nullptr;
        Ativa(j);
        Controle<QPushButton>(j, "btnAlterar")->setFocus();
        Tecla(Qt::Key_A, Qt::ControlModifier);
        if (!EsperaFoco("mseCodFor")) return nullptr;
        Digita("1");
        Tecla(Qt::Key_Return);
        Digita(num);
        Tecla(Qt::Key_Return);
        return j;
    }
};

TEST_F(AposFechamentoJanelaDb, PedidoDeCompraPorF2) {
    NotaGravada("2002", "N");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, CodVen) values (31, Current_Timestamp, 4)");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (31, 41, 4, 1250.5)");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus, DescPro) values (31, -1, 1, 9, 'NOVO')");
    TfrmNotaFiscal* j = CarregaParaAlterar("2002");
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(j->Modo, "A");
    bool visto = false;
    roteiro.Quando<TfrmImportaPedCompra>([&](TfrmImportaPedCompra* d) {
        visto = true;
        EXPECT_EQ(d->windowTitle(), "Importação de Pedido de Compra");
        SalvaTela(d, "notas47/importa_pedido.png");
        Digita("31");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Ativa(j);
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(visto);
    EXPECT_EQ(dialogos.Textos(), QStringList({"Itens do pedido não importados:\r\n - NOVO (produto não cadastrado)"}));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtValorItens")->text(), "5002,00");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodPedCompra")->text(), "31");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseNomeVen")->text(), "CARLOS");
    // The invoice's grid (the closing view has one of the same name).
    QTableWidgetItem* importado = Controle<QTableWidget>(Controle<QWidget>(j, "pagGrade"), "stgItens")->item(1, 1);
    ASSERT_NE(importado, nullptr) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(importado->text(), "41");
    EXPECT_EQ(ValorSQL("Select CodPedCompra from NF Where NumNF = '2002'").toInt(), 31);

    // The same order again, and another workstation closing the invoice before the next one.
    dialogos.Mensagens.clear();
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (32, Current_Timestamp)");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (32, 40, 1, 1)");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Update NF set Status = 'S' Where NumNF = '2002'", {}, outra);
    TRoteiro r2;
    r2.Quando<TfrmImportaPedCompra>([&](TfrmImportaPedCompra*) {
        Digita("32");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    r2.Quando([&] { return dialogos.Mensagens.size() >= 1; }, [] {
        if (auto* d = TRoteiro::Modal<TfrmImportaPedCompra>()) d->reject();
    }, "recusa");
    Ativa(j);
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Espera([&] { return r2.Concluido() && QApplication::activeModalWidget() == nullptr; })) << r2.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList({kMsgNotaJaFechada}));
    EXPECT_EQ(ValorSQL("Select Count(*) from ItemNF Where NumNF = '2002'").toInt(), 2);
}

TEST_F(AposFechamentoJanelaDb, ImpressaoPorF7) {
    NotaGravada("4004", "S");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    QString pagina;
    roteiro.Quando<TfrmVisualizacao>([&](TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "notas47/impressao_nota.png");
        Tecla(Qt::Key_Escape);
    });
    Ativa(j);
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(pagina.contains("IMPRESSAO DA NOTA FISCAL"));
    EXPECT_TRUE(pagina.contains("DISTRIBUIDORA PAULISTA"));
    EXPECT_TRUE(pagina.contains("   1500,00")) << pagina.toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join('|').toStdString();
}

TEST_F(AposFechamentoJanelaDb, NotaFechadaComNovoNumero) {
    NotaGravada("4004", "S");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(Controle<QLabel>(j, "lblStatus")->text(), "FECHADA");
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmAlteraNfFechada>([&](TfrmAlteraNfFechada* d) {
        EXPECT_EQ(d->windowTitle(), "Alteração de Nota Fiscal");
        SalvaTela(d, "notas47/altera_nf_fechada.png");
        EXPECT_LE(d->frameGeometry().width(), 1366);
        EXPECT_EQ(NomeFoco(), "mseCodFor");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "mseNumNF");
        Controle<QLineEdit>(d, "mseNumNF")->selectAll();
        Digita("4010");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "mseSerie");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "mseDtEmissao");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(NomeFoco(), "mseDtEntrada");
        Controle<QLineEdit>(d, "mseDtEntrada")->selectAll();
        Digita("05122026");   // the entry date typed as digits
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Ativa(j);
    Tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja realmente alterar a Nota Fiscal?"})) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(ValorSQL("Select List(NumNF) from NF").toString(), "4010");
    EXPECT_EQ(ValorSQL("Select DtEntrada from NF").toDate(), QDate(2026, 12, 5));
    EXPECT_EQ(ValorSQL("Select List(Duplicata) from (Select * from CtItPag Order by NPrest)").toString(), "4010/A,4010/B");
    EXPECT_EQ(ValorSQL("Select List(NumNF || ':' || NumItem) from ResumoEntrada").toString(), "4010:1");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseNumNF")->text(), "4010");
    EXPECT_EQ(ValorSQL("Select Count(*) from Auditoria Where Modulo = 'ALTERACAO DE NF FECHADA'").toInt(), 1);
}

// A second workstation changes the invoice while the change window is open: nothing of this one is
// written, and the message says why.
TEST_F(AposFechamentoJanelaDb, OutraEstacaoAlteraComAJanelaAberta) {
    NotaGravada("4004", "S");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmAlteraNfFechada>([&](TfrmAlteraNfFechada* d) {
        ExecutaSQL("Update NF set DtEntrada = '2026-12-09'", {}, outra);
        Controle<QLineEdit>(d, "mseSerie")->setText("2");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    roteiro.Quando([&] { return !dialogos.Mensagens.empty(); }, [] {
        if (auto* d = TRoteiro::Modal<TfrmAlteraNfFechada>()) d->reject();
    }, "recusa");
    Ativa(j);
    Tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList({kMsgErroAlteracaoNF + kMsgNfFechadaAlteradaOutro}));
    EXPECT_EQ(ValorSQL("Select Serie from NF").toString(), "1");
}

TEST_F(AposFechamentoJanelaDb, AtualizarPVComADataDigitada) {
    NotaGravada("4004", "S");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (50, 7, '2026-12-03')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PreCus) values (50, 40, 1, 300, 100)");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    auto* b = Controle<QPushButton>(j, "btnAtualizarPV");
    ASSERT_TRUE(b->isVisible());
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* f) {
        EXPECT_EQ(f->windowTitle(), "Atualização preço custo PV");
        Digita("01122026");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    b->setFocus();
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList({"Itens de PV atualizados com sucesso\r\n1 itens de PV atualizados"}));
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreCus from PedidosItens").toDouble(), 150);
    EXPECT_FALSE(b->isEnabled());
}

TEST_F(AposFechamentoJanelaDb, ResumoDeEntradaPeloMenu) {
    NotaGravada("4004", "S");
    ASSERT_TRUE(AbrePorTeclas("mamRelResEntrada"));
    auto* f = EsperaJanela<TfrmRelResEntrada>();
    ASSERT_NE(f, nullptr);
    SalvaTela(f, "notas47/resumo_entrada.png");
    QString pagina;
    roteiro.Quando<TfrmVisualizacao>([&](TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "notas47/resumo_entrada_visualizacao.png");
        Tecla(Qt::Key_Escape);
    });
    dialogos.Respostas = {true};
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Nenhum parâmetro informado! Deseja buscar todos os registros?"}));
    EXPECT_TRUE(pagina.contains("RELATORIO RESUMO DE ENTRADA DE NF"));
    EXPECT_TRUE(pagina.contains("Fornecedor: 1 - DISTRIBUIDORA PAULISTA CNPJ:"));
}

}  // namespace
