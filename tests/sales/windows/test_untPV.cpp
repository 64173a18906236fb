// The sales-order window as the counter uses it: opened from the menu, orders loaded by number,
// stepped through with PgDown/PgUp/End, searched with F2, reprinted with F3, claimed under warranty.
#include "foundation/Formatacao.h"
#include "exchange/NFeTeste.h"
#include "exchange/windows/untExportaNFe.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "sales/TerminalTeste.h"
#include "sales/TotaisVenda.h"
#include "sales/windows/untImprimePV.h"
#include "sales/windows/untLocalizaPV.h"
#include "sales/windows/untPV.h"
#include "foundation/windows/untLista.h"
#include "platform/ImpressoraTexto.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QDir>
#include <QInputDialog>
#include <QPrintDialog>
#include <QComboBox>
#include <QTabBar>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Fixture for the order window. SetUp stocks the database with orders 2 to 4, AbrePV opens the
// window from the main menu and CarregaPeloCampo brings an order onto it. A test that expects a
// modal window first registers its handler in roteiro, then presses the key that opens it, then
// waits on Livre. Answers to yes/no questions go into dialogos.Respostas beforehand, and the
// questions and messages shown are read back from dialogos.
class PVJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here. Otherwise the statements below would run without the database they need.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        // Written before Carrega, so that the configuration held in memory matches the table.
        // NViasPV = 2 is the number of copies the print window is later expected to start with.
        ExecutaSQL("Update Config Set ReimpressaoPV = 'S', NViasPV = 2, TipoPV = 'I'");
        orv::cdsConfig().Carrega();
        // Orders 2, 3 and 4 belong to customer 10 and have zero in their stored totals. The
        // amounts the tests expect on screen therefore come from the item lines.
        for (int n = 2; n <= 4; ++n) {
            ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
                       "ValDespAce, TotalPed, TotalItens, TotalServicos) values (?, 1, 10, 1, 1, '2026-06-20', '10:00:00', 'N', 0, 0, 0, 0, 0, 0)",
                       {n});
            // The order number doubles as the quantity: order 2 is worth 2 x 617,28 = 1.234,56,
            // order 3 is worth 1.851,84 and order 4 is worth 2.469,12. Changing the price or this
            // pairing breaks the expected figures in several tests.
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (?, 1, ?, 617.28, 0, 617.28)",
                       {n, n});
        }
    }
    // Returns null when the window does not appear, so callers assert on the result before using
    // it. The focus check is an EXPECT because GoogleTest's fatal assertions cannot be used in a
    // function that returns a value.
    TfrmPV* AbrePV() {
        AbreMenu(QStringLiteral("mamPedidos"));
        TfrmPV* f = EsperaJanela<TfrmPV>();
        if (f) {
            EXPECT_TRUE(EsperaFoco(QStringLiteral("mseCodCli"))) << NomeFoco().toStdString();
        }
        return f;
    }
    // Types the number into the order field and presses Enter, as the user does.
    void CarregaPeloCampo(TfrmPV* f, int n) {
        // The window opens with the focus on the customer field, so the order field has to be
        // clicked first. It is disabled while an order is loaded: call this only on an empty
        // window, pressing Esc before loading a second order.
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "dbleCodPed")));
        ASSERT_TRUE(EsperaFoco(QStringLiteral("dbleCodPed")));
        Digita(QString::number(n));
        Tecla(Qt::Key_Return);
        // Both conditions matter: the number alone does not say that the load finished, and the
        // flag alone does not say which order was loaded.
        ASSERT_TRUE(Espera([&] { return f->Carregado && f->Pedido.CodPed == n; })) << dialogos.Textos().join("|").toStdString();
    }
    static QString Texto(TfrmPV* f, const char* nome) { return Controle<QLabel>(f, nome)->text(); }
    // Condition to wait for after a key that opens modal windows. Having no modal window is not
    // enough, since that is also true before the first one appears; the script must have run all
    // its handlers and the order window must be active again to receive the next key.
    bool Livre(QWidget* f) const { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr && f->isActiveWindow(); }
};

TEST_F(PVJanelaDb, CarregaNavegaELimpa) {
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    // Highest order number at the moment the window opened; order 5 is inserted later to go past
    // it.
    EXPECT_EQ(f->MaiorPV, 4);
    CarregaPeloCampo(f, 3);
    // 3 units x 617,28.
    EXPECT_EQ(Texto(f, "lblTotValorLiquido"), "1.851,84");
    EXPECT_EQ(Texto(f, "lblTotalProdutos"), "Total de produtos : 1.851,84");
    EXPECT_EQ(Controle<QTableWidget>(f, "grdProdutos")->rowCount(), 1);
    // The number is locked while the order is on screen; Esc below releases it.
    EXPECT_FALSE(Controle<QWidget>(f, "dbleCodPed")->isEnabled());
    orvteste::SalvaTela(f, QStringLiteral("pedidos/pv.png"));
    // The whole window, frame included, has to fit a 1366 x 768 screen.
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);

    // PgDown goes to the lower number and PgUp to the higher one: 3 to 2, and back to 3.
    Tecla(Qt::Key_PageDown);
    EXPECT_EQ(f->Pedido.CodPed, 2);
    Tecla(Qt::Key_PageUp);
    EXPECT_EQ(f->Pedido.CodPed, 3);
    // Another workstation closes order 5 meanwhile: PgUp from 4 reaches it.
    Tecla(Qt::Key_End);
    EXPECT_EQ(f->Pedido.CodPed, 4);
    // Order 4 is the last one for now, so PgUp has nowhere to go and keeps it on screen.
    Tecla(Qt::Key_PageUp);
    EXPECT_EQ(f->Pedido.CodPed, 4);
    // Inserted behind the window's back, with no items. The next PgUp has to find it in the
    // database, because the highest number read at opening was 4.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado) values (5, 1, 11, 1, 1, '2026-06-21', 'N')");
    Tecla(Qt::Key_PageUp);
    EXPECT_EQ(f->Pedido.CodPed, 5);
    // Customer 11, unlike the customer 10 of the other orders, so the name proves that the header
    // was loaded anew and not just the number.
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeCli")->text(), "AUTO PECAS BOA");

    // A number that is missing: the message says why and order 5 stays on screen.
    Tecla(Qt::Key_PageDown);
    // Two steps lead from 5 to 4 and then to 3, so order 3 is the one on screen when order 2
    // disappears.
    Tecla(Qt::Key_PageDown);
    EXPECT_EQ(f->Pedido.CodPed, 3);
    // Items go before their order, so that no line is left pointing to a missing order.
    ExecutaSQL("Delete From PedidosItens Where CodPed = 2");
    ExecutaSQL("Delete From Pedidos Where CodPed = 2");
    Tecla(Qt::Key_PageDown);
    // The failed load must leave the previous order whole: number, loaded flag and total are all
    // checked as still being those of order 3.
    EXPECT_EQ(f->Pedido.CodPed, 3);
    EXPECT_TRUE(f->Carregado);
    EXPECT_EQ(dialogos.Textos().last(), "Erro ao carregar pedido!\r\nPedido 2 não encontrado!");
    EXPECT_EQ(Texto(f, "lblTotValorLiquido"), "1.851,84");

    // Esc on a loaded order empties it; on an empty window it asks before closing.
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(f->Carregado);
    EXPECT_EQ(Texto(f, "lblTotValorLiquido"), "0,00");
    EXPECT_TRUE(Controle<QWidget>(f, "dbleCodPed")->isEnabled());
    // A QPointer turns null when the widget is destroyed, which lets the test observe the closing
    // without touching a dead pointer.
    QPointer<TfrmPV> janela(f);
    // The answer must be in place before the key, since the question is asked while the key is
    // being handled. "No" keeps the window and "yes", further down, destroys it.
    dialogos.Respostas = {false};
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja fechar a tela de PV?");
    ASSERT_TRUE(janela);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([&] { return janela.isNull(); }));
}

TEST_F(PVJanelaDb, LocalizaEReimprime) {
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    // F2: filter the customer's orders (no dates: confirmed), pick the second row.
    roteiro.Quando<TfrmLocalizaPV>([&](TfrmLocalizaPV* d) {
        orvteste::SalvaTela(d, QStringLiteral("pedidos/localizapv.png"));
        EXPECT_EQ(NomeFoco(), "mseCodCli");
        Digita("10");
        Tecla(Qt::Key_Return);
        // Confirms the search without dates; the question itself is checked after the window
        // closes.
        dialogos.Respostas = {true};
        QTest::mouseClick(d->findChild<QPushButton*>("btnFiltrar"), Qt::LeftButton);
        auto* g = d->findChild<QTableView*>("dbgPedidos");
        // Orders 2, 3 and 4, the highest number first. That order of rows is what makes the second
        // row order 3.
        EXPECT_EQ(g->model()->rowCount(), 3);
        EXPECT_EQ(g->model()->index(0, 0).data().toString(), "4");
        // 4 x 617,28; the grid shows no thousands separator, unlike the labels of the order
        // window.
        EXPECT_EQ(g->model()->index(0, 4).data().toString(), "2469,12");
        // The click puts the keyboard in the grid; Down then moves to the second row and Return
        // picks it.
        ASSERT_TRUE(orvteste::ClicaNaGrade(g));
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Nenhum data informada! Confirma?");
    EXPECT_EQ(f->Pedido.CodPed, 3);
    // With an order loaded, searching is closed until the window is emptied.
    EXPECT_FALSE(Controle<QWidget>(f, "btnLocalizar")->isEnabled());

    // F3: the print window for this order; the order is loaded again once it closes.
    ExecutaSQL("Update PedidosItens Set Qtd = 1 Where CodPed = 3");
    roteiro.Quando<TfrmImprimePV>([&](TfrmImprimePV* d) {
        EXPECT_EQ(d->CodPed, 3);
        EXPECT_TRUE(d->ChamadoPeloPV);
        // Comes from NViasPV, set to 2 in SetUp.
        EXPECT_EQ(d->NumVias, 2);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_F3);
    ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString();
    // The quantity was cut from 3 to 1 directly in the database, so 1 x 617,28 instead of 1.851,84
    // can only appear if the order was read again after the print window closed.
    EXPECT_EQ(Texto(f, "lblTotValorLiquido"), "617,28");
}

TEST_F(PVJanelaDb, GarantiaMarcaALinha) {
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    CarregaPeloCampo(f, 3);
    EXPECT_TRUE(Controle<QWidget>(f, "btnGarantia")->isEnabled());
    // First an empty quantity, then 2 with the defect.
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        orvteste::SalvaTela(d, QStringLiteral("pedidos/garantia.png"));
        EXPECT_EQ(d->windowTitle(), "Garantia de produtos");
        EXPECT_EQ(NomeFoco(), "edtGarQtde");
        // Empties the quantity so that confirming is refused. The dialog must stay open with the
        // field back at 1, because the same handler goes on to fill it in.
        Tecla(Qt::Key_Backspace);
        QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos().last(), "Quantidade deve ser informada!");
        auto* q = d->findChild<QLineEdit*>("edtGarQtde");
        EXPECT_EQ(q->text(), "1");
        // Without the selection the typed 2 would join the 1 already in the field.
        q->selectAll();
        Digita("2");
        ASSERT_TRUE(TabAte("memGarDefeito"));
        Digita("nao liga");
        QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
    });
    QTest::mouseClick(Controle<QPushButton>(f, "btnGarantia"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // With no row found the value converts to 0, so the assertion below stops the test before the
    // number is used in the expected label.
    const int cod = ValorSQL("Select CodGarantia From Garantias Where CodPed = 3").toInt();
    ASSERT_GT(cod, 0);
    // Typed in small letters and stored in capitals.
    EXPECT_EQ(ValorSQL("Select Defeito From Garantias Where CodPed = 3").toString(), "NAO LIGA");
    EXPECT_TRUE(Controle<QLabel>(f, "pnlGarantia")->isVisible());
    EXPECT_EQ(Texto(f, "pnlGarantia"), QStringLiteral("Produto em garantia - Nº %1").arg(cod));
    // The panel is back in the window, hidden.
    EXPECT_FALSE(Controle<QWidget>(f, "pnlGarantiaDlg")->isVisible());
    // window() climbs the parents up to the top-level window, so this shows that the panel is
    // again inside the order window and not in the dialog that displayed it.
    EXPECT_EQ(Controle<QWidget>(f, "pnlGarantiaDlg")->window(), f);
}

TEST_F(PVJanelaDb, CaixaCarregaEscondido) {
    // The cashier drives a window that is not shown: the load works and takes no focus.
    auto* f = new TfrmPV();
    // Has no effect in this test, as the window is never closed; the explicit delete at the end is
    // what frees it.
    f->setAttribute(Qt::WA_DeleteOnClose);
    // Set before the first clear and load, so that both already run in the cashier's mode.
    f->ChamadoPeloCaixa = true;
    // No key reaches this: the cashier clears and loads the window it never shows.
    f->btnLimparClick();
    auto* ped = Controle<TDBZLookUpEdit>(f, "dbleCodPed");
    ped->setText("4");
    // Called directly in place of the Return key, which a hidden window cannot receive. It reports
    // success and the order is loaded by the time it returns, so no wait is needed.
    EXPECT_TRUE(ped->SearchByReturnField());
    EXPECT_TRUE(f->Carregado);
    EXPECT_EQ(f->Pedido.CodPed, 4);
    EXPECT_EQ(ped->text(), "4");
    // 4 x 617,28 in floating point, hence the small tolerance.
    EXPECT_NEAR(f->ValorBruto, 2469.12, 1e-9);
    f->btnLimparClick();
    EXPECT_FALSE(f->Carregado);
    delete f;
}

TEST_F(PVJanelaDb, CanceladoMotivoEListagem) {
    // Done before the window loads the order, which is when the reason and the referrer are read.
    // Code 11 gives the referrer's name expected below.
    ExecutaSQL("Update Pedidos Set Cancelado = 'S', MotivoCanc = 'CLIENTE DESISTIU', Indicador = 11 Where CodPed = 4");
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    CarregaPeloCampo(f, 4);
    EXPECT_TRUE(Controle<QLabel>(f, "lblCancelado")->isVisible());
    EXPECT_TRUE(Controle<QLabel>(f, "lblF10")->isVisible());
    // A cancelled order can be neither cancelled again nor claimed under warranty.
    EXPECT_FALSE(Controle<QWidget>(f, "btnCancelar")->isEnabled());
    EXPECT_FALSE(Controle<QWidget>(f, "btnGarantia")->isEnabled());
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeIndicador")->text(), "AUTO PECAS BOA");
    // F10 shows the motive as it was loaded.
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Motivo para cancelamento do PV");
        EXPECT_EQ(d->findChild<QPlainTextEdit*>("memMotivo")->toPlainText(), "CLIENTE DESISTIU");
        QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
    });
    Tecla(Qt::Key_F10);
    ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString();
    // Again from the keyboard: Alt+O presses "&OK".
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        Tecla(Qt::Key_O, Qt::AltModifier);
        // If the shortcut fails, the handler records it and closes the dialog itself; otherwise
        // the modal window would stay open and hold up the rest of the test.
        if (!Espera([d] { return !d->isVisible(); }, 5000)) {
            ADD_FAILURE() << "Alt+O não fechou o motivo; foco: " << NomeFoco().toStdString();
            d->reject();
        }
    });
    Tecla(Qt::Key_F10);
    ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString();

    // "Listagem" of June: every order, the cancelled one with its referrer under "Indicador".
    Tecla(Qt::Key_Escape);
    // The button opens two windows in a row, the period and then the list, so both handlers are
    // registered before the click.
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Informe o período");
        d->findChild<QLineEdit*>("mseDataIni")->setText("01/06/2026");
        d->findChild<QLineEdit*>("mseDataFin")->setText("30/06/2026");
        QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
    });
    // Stays at -1 if the list never opened, which tells that case apart from an empty list.
    int linhas = -1;
    QString indicador;
    roteiro.Quando<TfrmLista>([&](TfrmLista* l) {
        QAbstractItemModel* m = l->DBGrid1()->model();
        linhas = m->rowCount();
        // The column is found by its title, so moving columns does not break the test. Row 0 is
        // read because the cancelled order 4 is expected first.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "Indicador") indicador = m->index(0, c).data().toString();
        l->reject();
    });
    QTest::mouseClick(Controle<QPushButton>(f, "btnListagem"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString();
    // The three orders of SetUp are all dated 20/06/2026, inside the period; cancelling one does
    // not remove it.
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(indicador, "AUTO PECAS BOA");
}

TEST_F(PVJanelaDb, F11MostraOAgrupamentoEAsDevolucoes) {
    // Order 3's instalment went into a group document that is still open; one unit was returned.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (10, '3', 1851.84)");
    // DocGrupo ties the instalment of order 3 to document GRUPO7, which gets its own entry and
    // instalment below. This link is what makes the window show "AGRUPAMENTO".
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DocGrupo) values (10, '3', 1, 1851.84, 'GRUPO7')");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (10, 'GRUPO7', 2469.12)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (10, 'GRUPO7', 1, 2469.12)");
    ExecutaSQL("Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, DataDev) values (3, 1, 1, 1, 617.28, '2026-06-25')");
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    CarregaPeloCampo(f, 3);
    ASSERT_TRUE(Controle<QLabel>(f, "lblRecebido")->isVisible());
    EXPECT_EQ(Texto(f, "lblRecebido"), "AGRUPAMENTO");
    EXPECT_TRUE(Controle<QLabel>(f, "lblF11")->isVisible());
    QStringList agrupamento, devolucoes;
    // Both grids are copied out here, while the dialog is displaying them, and compared after it
    // closes.
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        orvteste::SalvaTela(d, QStringLiteral("pedidos/agrupamento.png"));
        EXPECT_EQ(d->windowTitle(), "Informação do agrupamento");
        for (const char* nome : {"grdAgrupamento", "grdDevolucoesInfo"}) {
            auto* g = d->findChild<QTableWidget*>(nome);
            EXPECT_TRUE(g && g->isVisible()) << nome;
            if (!g) continue;
            QStringList& destino = QByteArray(nome) == "grdAgrupamento" ? agrupamento : devolucoes;
            // Cells are flattened row by row into one list, so the comparison also fixes the
            // number of rows: one extra row would make the list longer than the three values
            // expected.
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->columnCount(); ++c) destino << g->item(r, c)->text();
        }
        EXPECT_TRUE(d->findChild<QLabel*>("lblInfoDevolucoes")->isVisible());
        QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
    });
    Tecla(Qt::Key_F11);
    ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(agrupamento, QStringList({"1", "GRUPO7", "2469,12"}));
    EXPECT_EQ(devolucoes, QStringList({"3", "25/06/2026", "617,28"}));
    // The panel is back in the window, hidden; the order is still shown.
    EXPECT_EQ(Controle<QWidget>(f, "pnlAgrupamento")->window(), f);
    EXPECT_FALSE(Controle<QWidget>(f, "pnlAgrupamento")->isVisible());
    EXPECT_EQ(f->Pedido.CodPed, 3);

    // Without the mark F11 does nothing.
    Tecla(Qt::Key_Escape);
    // Order 2 has no instalment in any group, so the mark must be gone and must not linger from
    // order 3.
    CarregaPeloCampo(f, 2);
    EXPECT_FALSE(Controle<QLabel>(f, "lblRecebido")->isVisible());
    Tecla(Qt::Key_F11);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PVJanelaDb, F9AlteraOCustoDoServicoPelaCaixaDeEntrada) {
    ExecutaSQL("Update Pedidos Set CodVeiculo = 1, TotalServicos = 80 Where CodPed = 4");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, Valor, PrecoInf, Desconto, Cancelado, Precus) "
               "values (4, 1, 'ALINHAMENTO', 1, 80, 80, 0, 'N', 12.5)");
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    CarregaPeloCampo(f, 4);
    // The hint and the key belong to the services tab.
    EXPECT_FALSE(Controle<QLabel>(f, "lblF9")->isVisible());
    // On the products tab, which is in front after loading, the key must not even ask its
    // question.
    Tecla(Qt::Key_F9);
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    auto* abas = Controle<QTabWidget>(f, "pgcPV");
    // Tab index 1, the services; clicked where the user would click, at the centre of its header.
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(1).center());
    ASSERT_TRUE(Espera([&] { return Controle<QLabel>(f, "lblF9")->isVisible(); }));
    orvteste::SalvaTela(f, QStringLiteral("pedidos/pv_servicos.png"));

    // A value that is not a number changes nothing; a number with a comma is written.
    const struct {
        const char* digitado;
        double custo;
        const char* mensagem;
    } casos[] = {{"doze", 12.5, "Valor inválido!"}, {"15,75", 15.75, nullptr}};
    // The order of the cases matters: the refused "doze" leaves 12,50 in the table, so both rounds
    // are offered that same value. With "15,75" first, the second round would be offered 15,75.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        dialogos.Respostas = {true};
        // Messages pile up over the rounds, so an accepted value is proved silent by the count
        // staying the same.
        const int mensagens = int(dialogos.Textos().size());
        QString sugerido;
        roteiro.Quando<QInputDialog>([&](QInputDialog* d) {
            orvteste::SalvaTela(d, QStringLiteral("pedidos/custo_servico.png"));
            EXPECT_EQ(d->windowTitle(), "Informe preço de custo");
            sugerido = d->textValue();
            auto* e = d->findChild<QLineEdit*>();
            e->selectAll();
            Digita(QString::fromUtf8(c.digitado));
            Tecla(Qt::Key_Return);
        });
        Tecla(Qt::Key_F9);
        ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString();
        EXPECT_EQ(dialogos.Perguntas.last(), "Deseja alterar o preço de custo do serviço selecionado?");
        EXPECT_EQ(sugerido, "12,50");
        // Read from the table and not from the window: 12.5 after the refusal, 15.75 once the
        // comma has been taken as the decimal separator.
        EXPECT_DOUBLE_EQ(ValorSQL("Select Precus From PedidosServicos Where CodPed = 4 And Item = 1").toDouble(), c.custo);
        if (c.mensagem) EXPECT_EQ(dialogos.Textos().last(), c.mensagem);
        else EXPECT_EQ(int(dialogos.Textos().size()), mensagens);
    }
}

// F3 from the order window: the print window starts from what the order holds, a preview writes it
// back unchanged, and "&Imprimir PV" asks the print setup first (cancelled: nothing printed).
TEST_F(PVJanelaDb, ImpressaoNaoTrocaAEntregaNemAObservacao) {
    ExecutaSQL("Update Pedidos Set TipoEntrega = 'C', ObsImpressao = 'RETIRA AS 15H' Where CodPed = 3");
    std::shared_ptr<orv::TDocumentoTexto> visto;
    // Hands the previewed document to the test. The lambda refers to a local variable, so it has
    // to be removed before the test ends.
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    CarregaPeloCampo(f, 3);
    bool setup = false;
    roteiro.Quando<TfrmImprimePV>([&](TfrmImprimePV* d) {
        EXPECT_EQ(Controle<QComboBox>(d, "cbbTipoEntrega")->currentText(), "Cliente Retira");
        EXPECT_EQ(Controle<QLineEdit>(d, "mseObservacao")->text(), "RETIRA AS 15H");
        orvteste::SalvaTela(d, QStringLiteral("pedidos/imprimepv-pedido.png"));
        // The preview saves the delivery kind and the note before showing the document, so the
        // table is checked as soon as the document arrives.
        Tecla(Qt::Key_V, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(ValorSQL("Select TipoEntrega || '|' || ObsImpressao From Pedidos Where CodPed = 3").toString(), "C|RETIRA AS 15H");
        // Opens the print setup on top of the print window; the next handler cancels it.
        Tecla(Qt::Key_I, Qt::AltModifier);
    });
    roteiro.Quando<QPrintDialog>([&](QPrintDialog* p) {
        setup = p->windowTitle() == "Configuração de Impressão";
        p->reject();
    });
    Tecla(Qt::Key_F3);
    // Kept in a variable so that the preview hook is removed before the assertion can leave the
    // test.
    const bool livre = Espera([&] { return Livre(f); });
    orv::DefineVisualizador(nullptr);
    ASSERT_TRUE(livre) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(setup);
    // Coalesce turns a null Fase into "-", which shows that the cancelled print left it unset;
    // without it the null would wipe out the whole joined text.
    EXPECT_EQ(ValorSQL("Select TipoEntrega || '|' || ObsImpressao || '|' || Coalesce(Fase, '-') From Pedidos Where CodPed = 3").toString(),
              "C|RETIRA AS 15H|-");
}


// Every action of the window by key: the tool bar and the footer in the Tab order (Enter presses
// the button reached), "Exportar NFe", "Garantia", "Listagem" and "Sair" by their Alt letters. The
// net unit price is rounded once, as the terminal shows it: 2 x 96,084 totals 192,17 and costs 96,08
// a unit, not 192,17 / 2.
TEST_F(PVJanelaDb, CadaAcaoPorTeclaEPrecoLiquidoComoNoTerminal) {
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
               "ValDespAce, TotalPed, TotalItens, TotalServicos) values (6, 1, 10, 1, 1, '2026-06-20', '10:00:00', 'N', 0, 0, 0, "
               "482.33, 482.33, 0)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (6, 1, 2, 96.084, 0, 96.084)");
    // 101,14 less 5% is 96,083, and three units make 288,249. The line shows 96,08 and 288,25: the
    // unit price and the total are each rounded from the exact value.
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (6, 2, 3, 101.14, 5, 101.14)");
    PreparaFiscalNFe();   // a customer the invoice can be made out to
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    CarregaPeloCampo(f, 6);
    auto* g = Controle<QTableWidget>(f, "grdProdutos");
    ASSERT_EQ(g->rowCount(), 2);
    for (int r = 0; r < g->rowCount(); ++r) {
        // The line is recognised by its quantity, so the test does not depend on the order of the
        // rows.
        const bool primeiro = g->item(r, 7)->text() == "2,00";
        SCOPED_TRACE(r);
        EXPECT_EQ(g->item(r, 6)->text(), primeiro ? "96,08" : "96,08");
        EXPECT_EQ(g->item(r, 8)->text(), primeiro ? "192,17" : "288,25");
        // The terminal's own figure for the same line.
        EXPECT_EQ(orv::FormataFloat("###,###,##0.00", orv::vendas::PrecoLiquidoLinha(primeiro ? 96.084 : 101.14, primeiro ? 0 : 5)),
                  g->item(r, 6)->text());
    }
    // Tab reaches every button of the tool bar and the footer that can act now.
    for (const char* nome : {"btnImprimir", "btnDevolver", "btnGarantia", "btnCancelar", "btnAlterar", "btnDevolucoes", "btnExportarECF",
                             "btnExportarNFe", "btnLimpar", "btnListagem", "btnSair", "btnAnterior", "btnProximo", "btnUltimo"}) {
        SCOPED_TRACE(nome);
        // Tab skips disabled buttons, so a disabled one is reported here by name instead of as a
        // failed search for the focus.
        ASSERT_TRUE(Controle<QPushButton>(f, nome)->isEnabled());
        EXPECT_TRUE(TabAte(QString::fromLatin1(nome)));
    }
    // Alt letters, and Enter on the button the Tab reached.
    const struct {
        const char* caso;
        std::function<void()> tecla;
        std::function<bool()> aberto;
    } casos[] = {
        // The invoice starts by asking the last paper invoice's number on a first NF-e.
        {"Alt+N", [] { Tecla(Qt::Key_N, Qt::AltModifier); },
         [] { return TRoteiro::Modal<TfrmExportaNFe>() != nullptr || TRoteiro::Modal<QInputDialog>() != nullptr; }},
        {"Alt+G", [] { Tecla(Qt::Key_G, Qt::AltModifier); },
         [] { auto* d = TRoteiro::Modal<TfrmDinamico>(); return d && d->windowTitle() == "Garantia de produtos"; }},
        {"Alt+L", [] { Tecla(Qt::Key_L, Qt::AltModifier); },
         [] { auto* d = TRoteiro::Modal<TfrmDinamico>(); return d && d->windowTitle() == "Informe o período"; }},
        {"Enter em Listagem", [] { ASSERT_TRUE(TabAte("btnListagem")); Tecla(Qt::Key_Return); },
         [] { auto* d = TRoteiro::Modal<TfrmDinamico>(); return d && d->windowTitle() == "Informe o período"; }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(orvteste::Reativa(f));
        // The handler waits for the case's own condition, not for a window type, since the invoice
        // may start with either of two windows. Closing one may bring up another; the limit of
        // five keeps a window that will not close from looping forever, and the wait below then
        // fails.
        roteiro.Quando(c.aberto,
                       [] {
                           // That window and whatever follows it closed without acting.
                           for (int i = 0; i < 5 && QApplication::activeModalWidget(); ++i)
                               if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
                       },
                       QStringLiteral("janela da tecla"));
        c.tecla();
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !QApplication::activeModalWidget(); }))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    }
    QPointer<TfrmPV> janela(f);
    ASSERT_TRUE(orvteste::Reativa(f));
    // Comes last because it destroys the window that the other cases use.
    Tecla(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return janela.isNull(); }));
}


// F3, then another workstation changes the order's delivery kind and note before Alt+V: the preview
// writes none of the window's old values back and prints the order as it stands; a note the user
// typed over one changed meanwhile is refused with the window showing the new one.
TEST_F(PVJanelaDb, ImpressaoComEntregaAlteradaEmOutraEstacao) {
    // Each field is judged by itself against what the window first read. Starting from C and
    // "RETIRA AS 15H": with nothing typed, both outside changes stay; a note typed while only the
    // kind changed gives E with the typed note; a note changed on both sides is refused and the
    // other workstation's note stays.
    const struct {
        const char* caso;
        const char* outra;       // the other workstation's change after the print window opened
        const char* digitado;    // the note the user types (empty: none)
        bool visualiza;
        const char* gravado;     // kind|note afterwards
        const char* naTela;      // the print window's note afterwards
    } casos[] = {
        {"sem mudar nada na janela", "Update Pedidos Set TipoEntrega = 'E', ObsImpressao = 'ENTREGAR NA OFICINA' Where CodPed = 3", "",
         true, "E|ENTREGAR NA OFICINA", "ENTREGAR NA OFICINA"},
        {"observacao digitada", "Update Pedidos Set TipoEntrega = 'E' Where CodPed = 3", "ligar antes", true, "E|LIGAR ANTES",
         "LIGAR ANTES"},
        {"observacao digitada sobre outra", "Update Pedidos Set ObsImpressao = 'ENTREGAR NA OFICINA' Where CodPed = 3", "ligar antes",
         false, "C|ENTREGAR NA OFICINA", "ENTREGAR NA OFICINA"},
    };
    // A second connection, so that the change really arrives from outside the one the window uses.
    QSqlDatabase outra = banco->AbreOutra("balcao2");
    std::shared_ptr<orv::TDocumentoTexto> visto;
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    // Removes the preview hook on every way out, failed assertions included. Declared after visto,
    // it is destroyed first, so the hook is gone before the variable it refers to.
    struct TDesfaz {
        ~TDesfaz() { orv::DefineVisualizador(nullptr); }
    } desfaz;
    TfrmPV* f = AbrePV();
    ASSERT_NE(f, nullptr);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Puts back the same starting values, since the previous case left its own in the table.
        ExecutaSQL("Update Pedidos Set TipoEntrega = 'C', ObsImpressao = 'RETIRA AS 15H' Where CodPed = 3");
        ASSERT_TRUE(orvteste::Reativa(f));
        // The previous case leaves order 3 loaded, and the number field only accepts typing once
        // the window is empty.
        if (f->Carregado) Tecla(Qt::Key_Escape);
        CarregaPeloCampo(f, 3);
        // Otherwise the document of the previous case would satisfy the wait for the new preview.
        visto.reset();
        QString naTela, recusa;
        roteiro.Quando<TfrmImprimePV>([&](TfrmImprimePV* d) {
            EXPECT_EQ(Controle<QLineEdit>(d, "mseObservacao")->text(), "RETIRA AS 15H");
            // Must happen between the opening of the print window, which has already read the old
            // values, and Alt+V, which compares and saves.
            ExecutaSQL(c.outra, {}, outra);
            if (*c.digitado) {
                ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "mseObservacao")));
                Controle<QLineEdit>(d, "mseObservacao")->selectAll();
                Digita(c.digitado);
            }
            // Taken just before the key, so that only a message caused by this preview counts as
            // the refusal.
            const auto mensagens = dialogos.Mensagens.size();
            Tecla(Qt::Key_V, Qt::AltModifier);
            if (c.visualiza) { EXPECT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString(); }
            else {
                EXPECT_TRUE(Espera([&] { return dialogos.Mensagens.size() > mensagens; }));
                recusa = dialogos.Textos().last();
            }
            // Read before the window is closed: after a refusal it must already show the other
            // workstation's note in place of the typed one.
            naTela = Controle<QLineEdit>(d, "mseObservacao")->text();
            d->reject();
        });
        Tecla(Qt::Key_F3);
        ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(ValorSQL("Select TipoEntrega || '|' || ObsImpressao From Pedidos Where CodPed = 3").toString(), c.gravado);
        EXPECT_EQ(naTela, c.naTela);
        if (c.visualiza) {
            ASSERT_TRUE(visto);
            // The printed page must carry the note as it now stands, not the one loaded when the
            // window opened.
            EXPECT_TRUE(visto->TextoPagina(0).contains(c.naTela)) << visto->TextoPagina(0).toStdString();
            EXPECT_EQ(recusa, "");
        } else {
            EXPECT_FALSE(visto);
            // The refusal names the order, and no document may have been produced.
            EXPECT_EQ(recusa, orv::vendas::kMsgEntregaObsAlterada.arg(3));
        }
    }
}

}  // namespace
