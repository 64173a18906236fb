// The picking queue worked from the keyboard, opened from "Movimentações" › "Separacao".
#include "logistics/FluxoPedido.h"
#include "logistics/windows/untSeparacaoPV.h"
#include "partners/Autorizacao.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "sales/windows/untPV.h"
#include "sales/TerminalTeste.h"
#include "shell/windows/FormDinamico.h"
#include "shell/windows/MenuPrincipal.h"
#include "logistics/windows/EscolhaNaLista.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QTabBar>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Fixture with two orders, 501 and 502, waiting in phase AS, and a supervisor SUPER whose password
// is ABC. The tests drive modal dialogs through the base's script (roteiro) and its recorded
// messages and questions (dialogos): an answer is armed first, then the key that opens the dialog
// is pressed.
class SeparacaoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this one by itself, and the
        // statements below need the database and main window it prepares.
        if (IsSkipped() || HasFatalFailure()) return;
        // The count of password attempts is not held by the fixture, so it is zeroed here and
        // again in TearDown to keep one test's attempts out of the next.
        orv::TTentativasSenha::Zera();
        PreparaLojaVendas();
        // Picking on without delivery, and with a password: this is why F4 opens the authorization
        // window in these tests, and why a finished order ends in FN.
        ExecutaSQL("Update Config Set TemEntrSep = 'S', SenhaSep = 'S', ConfereSep = 'N', CodBarraSep = 'N'");
        orv::cdsConfig().Carrega();
        // The main window shows the entry by the setting when it is shown; the setting changed after the login.
        orv::AplicaVisibilidadeSeparacao(menu->findChild<QMenuBar*>(), "S");
        ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, Senha) values ('SUPER', 'SUPERVISOR', ?)", {orv::HashSenha("ABC")});
        // PE2 is left out on purpose of the common rights; the cancellation test grants it itself.
        ExecutaSQL("Insert into Acesso (Usuario, CodModulo, PE1, PE7) values ('SUPER', 186, 'S', 'S')");
        for (int cod : {501, 502}) {
            // The total matches the two items inserted below: 13 x 100 + 1 x 20 = 1320, which the
            // grid shows as 1.320,00.
            ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TipoEntrega) "
                       "values (?, 1, 10, 1, 1, Current_Date, 'N', 1320, 'E')",
                       {cod});
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (?, 1, 13, 100)", {cod});
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (?, 2, 1, 20)", {cod});
            // The inner call runs first: it inserts the AS row of the order's flow, and its result
            // is what FaseDoPedido then works from.
            orv::logistica::detalhe::FaseDoPedido(orv::logistica::detalhe::InsereLinha(cod, "AS", "ANA", QString(), 0, orv::zcnOrvalis()),
                                                  orv::zcnOrvalis());
        }
    }
    void TearDown() override {
        orv::TTentativasSenha::Zera();
        JanelaPrincipalDb::TearDown();
    }
    // Arms the reply to the next authorization window; it types nothing at once. Call it before
    // the key that opens the window, because a modal window would otherwise wait with nobody to
    // answer. With comUsuario the user name is typed before the password, without it the password
    // alone. The flag is captured by value since the lambda runs after this method has returned.
    void Supervisor(bool comUsuario) {
        roteiro.Quando<TfrmAutorizaOperacao>(
            [comUsuario](TfrmAutorizaOperacao*) {
                if (comUsuario) {
                    Digita("SUPER");
                    Tecla(Qt::Key_Return);
                }
                Digita("ABC");
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("supervisor"));
    }
    // Waits until the armed steps have run, no modal window is left and f is the active window
    // again. The window is activated here when it did not get the activation back, as the next
    // keys go to the active window.
    bool Livre(QWidget* f) const {
        return Espera([&] {
            if (!roteiro.Concluido() || QApplication::activeModalWidget() != nullptr) return false;
            if (!f->isActiveWindow()) f->activateWindow();
            return f->isActiveWindow();
        });
    }
    // Reads the phase kept on the order itself.
    static QString Fase(int cod) { return ValorSQL("Select Fase From Pedidos Where CodPed = ?", {cod}).toString(); }
    // Goes through the order's current flow row, so it tells who made the latest step, not who
    // made an earlier one.
    static QString Usuario(int cod) {
        return ValorSQL("Select f.Usuario From Pedidos p Join PedidosFluxo f on f.CodFluxo = p.CodFluxo Where p.CodPed = ?", {cod}).toString();
    }
    // Clicks the middle of tab i, counted from zero. The click does not wait for the tab's list,
    // so the callers wait for the phase and the row count.
    static void Aba(TfrmSeparacaoPV* j, int i) {
        QTabBar* b = Controle<QTabWidget>(j, "pgcSeparacao")->tabBar();
        QTest::mouseClick(b, Qt::LeftButton, {}, b->tabRect(i).center());
    }
};

// From the head of the queue to a finished picking: F4 with the supervisor, then F4 on "Em
// separação", both items ticked from the keyboard and the picker's password.
TEST_F(SeparacaoJanelaDb, FilaAteSeparacaoFinalizada) {
    AbreMenu("menSeparacao");
    auto* j = EsperaJanela<TfrmSeparacaoPV>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Separação de pedidos");
    ASSERT_EQ(Controle<QTableWidget>(j, "grdASeparar")->rowCount(), 2);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdASeparar")->item(0, 3)->text(), "1.320,00");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdItens")->rowCount(), 2);
    SalvaTela(j, "logistica/separacao.png");

    // The second order out of turn: the question, then the release by the supervisor.
    ASSERT_TRUE(EsperaFoco("grdASeparar")) << NomeFoco().toStdString();
    // The queue opens on its first order, 501, so one step down selects 502.
    Tecla(Qt::Key_Down);
    // The scripted answer to the coming question: true accepts asking for the release.
    dialogos.Respostas = {true};
    Supervisor(true);
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas.value(0), "PV não é o primeiro da fila de separação!\rDeseja solicitar liberação?");
    // 502 moved to picking while 501, which it overtook, still waits.
    EXPECT_EQ(Fase(502), "ES");
    EXPECT_EQ(Fase(501), "AS");

    // The head of the queue: the supervisor's release only.
    Supervisor(true);
    // The grid needs the focus back after the dialogs, or F4 would not reach it.
    ASSERT_TRUE(EsperaFoco("grdASeparar")) << NomeFoco().toStdString();
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(Fase(501), "ES");
    EXPECT_EQ(Usuario(501), "SUPER");
    // Still the one question from 502: the head of the queue goes straight to the authorization.
    EXPECT_EQ(dialogos.Perguntas.size(), 1);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdASeparar")->rowCount(), 0);

    Aba(j, 1);
    // Both conditions matter: the phase shows that the tab has changed, the two rows that its list
    // has been loaded.
    ASSERT_TRUE(Espera([&] { return j->FaseDaAba() == "ES" && Controle<QTableWidget>(j, "grdEmSeparacao")->rowCount() == 2; }));
    ASSERT_TRUE(orvteste::ClicaNaGrade(Controle<QTableWidget>(j, "grdEmSeparacao")));
    // This step is armed before the password step, in the order in which F4 brings up the two
    // windows.
    roteiro.Quando<TfrmDinamico>(
        [](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Finalizar separação");
            // Space ticks the first item, Down goes to the second and Space ticks it, which gives
            // the count of 2 separated items checked below.
            Tecla(Qt::Key_Space);
            Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Space);
            SalvaTela(d, "logistica/finalizar.png");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "finalizar");
    Supervisor(false);
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // With delivery off in the settings the finished picking closes the flow at FN; with both on
    // it would go to AR, as the first-day test shows.
    EXPECT_EQ(Fase(501), "FN");
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosItens Where CodPed = 501 And Separado = 'S'").toInt(), 2);
    // The order left in picking is 502.
    EXPECT_EQ(Controle<QTableWidget>(j, "grdEmSeparacao")->rowCount(), 1);
}

// "F7-Cancelar sep." with the reason found by its text: a code nobody has says so and keeps the
// focus with "Confirmar" off; the beginning of the text and Enter list the reasons, the arrows
// choose one, its code comes back and "Confirmar" opens; the picker's password cancels the picking
// with that reason.
// F6 on an order of the queue opens the sales-order window through its menu entry, on that order.
TEST_F(SeparacaoJanelaDb, F6MostraOPedidoNaJanelaDePedidos) {
    AbreMenu("menSeparacao");
    auto* j = EsperaJanela<TfrmSeparacaoPV>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("grdASeparar")) << NomeFoco().toStdString();
    // Moves to 502, so the check below cannot be met by a window that merely shows the first
    // order.
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_F6);
    auto* pv = EsperaJanela<TfrmPV>();
    ASSERT_NE(pv, nullptr);
    // The window can appear before its order is read, so the test waits for the loaded flag and
    // for the order number together.
    EXPECT_TRUE(Espera([&] { return pv->Carregado && pv->Pedido.CodPed == 502; })) << dialogos.Textos().join("|").toStdString();
    pv->close();
}

// Order 501 is put in picking without the window, then cancelled from the second tab with F7. Of
// three reasons, two begin with FALTA; the second of those, code 3, is chosen and must end up on
// the order's flow row.
TEST_F(SeparacaoJanelaDb, CancelamentoComMotivoPeloTexto) {
    for (const auto& [cod, texto] : {std::pair{1, "CLIENTE DESISTIU"}, {2, "FALTA DE ESTOQUE"}, {3, "FALTA DE TEMPO"}})
        ExecutaSQL("Insert into MotNaoSep (CodMot, DesMot) values (?, ?)", {cod, texto});
    // The right the fixture leaves out, needed by SUPER to cancel.
    ExecutaSQL("Update Acesso Set PE2 = 'S' Where Usuario = 'SUPER' And CodModulo = 186");
    // The current flow row is passed along with the phase the order is expected to be in. SUPER
    // becomes the picker, which is why SUPER's password alone is enough later.
    orv::logistica::IniciaSeparacao({501, "AS", ValorSQL("Select CodFluxo From Pedidos Where CodPed = 501").toInt()}, "SUPER");
    AbreMenu("menSeparacao");
    auto* j = EsperaJanela<TfrmSeparacaoPV>();
    ASSERT_NE(j, nullptr);
    Aba(j, 1);
    ASSERT_TRUE(Espera([&] { return j->FaseDaAba() == "ES" && Controle<QTableWidget>(j, "grdEmSeparacao")->rowCount() == 1; }));
    ASSERT_TRUE(orvteste::ClicaNaGrade(Controle<QTableWidget>(j, "grdEmSeparacao")));
    // Mismatches inside the dialog are collected here and checked after it has closed, so one of
    // them does not end the script with the modal window still open.
    QStringList desvios, vistas;
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            if (d->windowTitle() != "Cancelar separação") desvios << d->windowTitle();
            if (NomeFoco() != "edtCodMot") desvios << "foco inicial " + NomeFoco();
            // No reason has code 9: the message must appear, the focus stay and the confirm button
            // remain disabled.
            Digita("9");
            Tecla(Qt::Key_Return);
            if (!dialogos.Textos().contains("Motivo não encontrado!") || NomeFoco() != "edtCodMot" || d->btnDinamicoConfirmar->isEnabled())
                desvios << "código desconhecido: " + dialogos.Textos().join("|") + " foco " + NomeFoco();
            // If the text field cannot be reached, the dialog is closed so that the test fails
            // instead of waiting on a modal window.
            if (!TabAte("dbleMotivo")) return d->reject();
            Digita("falta");
            // Armed before Return, which opens the list; vistas receives what the list showed.
            EscolheNaLista(roteiro, 1, 1, &vistas);
            Tecla(Qt::Key_Return);
            if (d->findChild<QLineEdit*>("edtCodMot")->text() != "3" || d->findChild<QLineEdit*>("dbleMotivo")->text() != "FALTA DE TEMPO")
                desvios << "escolhido " + d->findChild<QLineEdit*>("edtCodMot")->text();
            if (!d->btnDinamicoConfirmar->isEnabled() || !EsperaFoco("btnConfirmar")) desvios << "Confirmar; foco " + NomeFoco();
            SalvaTela(d, "logistica/cancelar_separacao.png");
            Supervisor(false);   // the picker's password, once "Confirmar" is pressed
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "motivo");
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(desvios.isEmpty()) << desvios.join("\n").toStdString();
    // The heading first, then the two matches in the order of their text; CLIENTE DESISTIU must
    // not be offered.
    EXPECT_EQ(vistas, QStringList({"Motivo não separação", "FALTA DE ESTOQUE", "FALTA DE TEMPO"}));
    EXPECT_EQ(Fase(501), "SC");
    // Read through the order's CodFluxo, so the reason is on the row of the cancellation.
    EXPECT_EQ(ValorSQL("Select CodMot From PedidosFluxo Where CodFluxo = (Select CodFluxo From Pedidos Where CodPed = 501)").toInt(), 3);
}

// Another workstation started the order after the list was loaded: nothing is written, the
// warning is shown and the list follows.
TEST_F(SeparacaoJanelaDb, PedidoIniciadoEmOutraEstacao) {
    AbreMenu("menSeparacao");
    auto* j = EsperaJanela<TfrmSeparacaoPV>();
    ASSERT_NE(j, nullptr);
    // A second connection to the same database plays the other workstation, while the window still
    // lists 501 as waiting.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    orv::logistica::IniciaSeparacao({501, "AS", ValorSQL("Select CodFluxo From Pedidos Where CodPed = 501").toInt()}, "BIA", outra);
    // The window does not know of the change yet, so it asks for the release as usual; the refusal
    // comes afterwards.
    Supervisor(true);
    ASSERT_TRUE(EsperaFoco("grdASeparar"));
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos().value(0), orv::logistica::kMsgJaEmSeparacao);
    // The one ES row is BIA's: the refused start added none.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where CodPed = 501 And Fase = 'ES'").toInt(), 1);
    EXPECT_EQ(Usuario(501), "BIA");
    // The list was read again: 501 is gone and 502 remains.
    EXPECT_EQ(Controle<QTableWidget>(j, "grdASeparar")->rowCount(), 1);
}

}  // namespace
