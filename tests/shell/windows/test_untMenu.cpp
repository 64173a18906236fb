/*
 * Checks the main window and the windows it manages: the "Janelas" menu and its current index,
 * changing the user with windows open, the refusal to close during a backup, the layout and keys
 * of the dialogs built at run time, and the whole start-up through the login. Small window classes
 * with global pointers stand in for the program's forms: AbreFormulario fills the pointer and adds
 * the window to the list, and closing takes the entry out and clears the pointer. Tests that
 * depend on the keyboard shortcuts of the main window run on a logged-in one, while the simpler
 * ones build a bare TfrmMenu with scripted dialogs.
 */
#include "foundation/Sessao.h"
#include "shell/windows/FormDinamico.h"
#include "foundation/windows/RegistroJanelas.h"
#include "shell/windows/untApresentacao.h"
#include "shell/windows/untMenu.h"
#include "shell/windows/untNovidades.h"
#include "support/BancoTeste.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include "foundation/BiblioBanco.h"
#include "shell/ArquivosLocais.h"
#include "shell/Login.h"
#include "shell/Novidades.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Each window has a class and a global of its own because AbreFormulario is given nothing but the
// pointer: its type says what to create and its value whether that window is already open. The
// title becomes the text of the menu entry.
class TJanelaA : public QWidget {
public:
    TJanelaA() { setWindowTitle("Cadastro de Clientes"); }
};
class TJanelaB : public QWidget {
public:
    TJanelaB() { setWindowTitle("Contas a Receber"); }
};
class TJanelaC : public QWidget {
public:
    TJanelaC() { setWindowTitle("Pedidos de Venda"); }
};
// Null means not open. AbreFormulario sets these and the end of the window clears them, so the
// tests read them to learn whether a window still exists.
TJanelaA* frmA = nullptr;
TJanelaB* frmB = nullptr;
TJanelaC* frmC = nullptr;

// The entries of "Janelas", a separator as "-".
QStringList EntradasDoMenu(TfrmMenu* menu) {
    QStringList r;
    for (QAction* a : menu->mamJanelas->actions()) r << (a->isSeparator() ? QString("-") : a->text());
    return r;
}
void Fecha(QWidget* w) {
    w->close();
    // A window deleted on close is only queued for deletion, and processEvents alone does not
    // carry that out when called from a test body. Sending the deferred deletes by hand makes the
    // globals and the menu current by the time this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
void ApagaJanelas() {
    // The list copies the three pointers first, so globals that change during a deletion do not
    // disturb the loop. Deleting null does nothing, which covers windows never opened or already
    // closed.
    for (QWidget* w : {static_cast<QWidget*>(frmA), static_cast<QWidget*>(frmB), static_cast<QWidget*>(frmC)}) delete w;
}

// The main window is built but not shown by the fixture, so the login does not start and no
// database is needed.
class JanelasMenu : public ::testing::Test {
protected:
    orvteste::TDialogosRoteiro dialogos;
    std::unique_ptr<TfrmMenu> menu;
    void SetUp() override {
        orv::DefineDialogos(&dialogos);
        menu = std::make_unique<TfrmMenu>();
    }
    void TearDown() override {
        // The listed windows go while the main window that lists them still exists; the dialogs, a
        // member of this fixture, are detached last.
        ApagaJanelas();
        menu.reset();
        orv::DefineDialogos(nullptr);
    }
};

// The list of open windows in the real main window, logged in; its entries reached by keys.
class ListaJanelasDb : public orvteste::JanelaPrincipalDb {
protected:
    void TearDown() override {
        // Must come before the base TearDown, so that the windows do not outlive the main window
        // they are registered in.
        ApagaJanelas();
        JanelaPrincipalDb::TearDown();
    }
    // Ctrl+F11 from the main window.
    void ProximaJanela() {
        ASSERT_TRUE(orvteste::Reativa(menu.get()));
        orvteste::Tecla(Qt::Key_F11, Qt::ControlModifier);
    }
};

}  // namespace

TEST_F(ListaJanelasDb, AbrirEFecharJanelasMantemALista) {
    // The separator and "Próxima Janela" are there even with no window open; window entries are
    // placed above them.
    EXPECT_EQ(EntradasDoMenu(menu.get()), (QStringList{"-", "Próxima Janela"}));
    orv::AbreFormulario(frmA);
    orv::AbreFormulario(frmB);
    orv::AbreFormulario(frmC);
    EXPECT_EQ(menu->QtdJanelas, 3);
    EXPECT_EQ(EntradasDoMenu(menu.get()), (QStringList{"Cadastro de Clientes", "Contas a Receber", "Pedidos de Venda", "-", "Próxima Janela"}));
    // The index counts from 0 in order of opening, so the third window opened is number 2.
    EXPECT_EQ(menu->JanelaAtual, 2);

    // Opening one that is open adds nothing; it becomes the current one.
    QWidget* antes = frmA;
    orv::AbreFormulario(frmA);
    EXPECT_EQ(frmA, antes);
    EXPECT_EQ(menu->QtdJanelas, 3);
    EXPECT_EQ(menu->JanelaAtual, 0);

    // Closing: the entry goes, the global is cleared, and the last registered window comes forward.
    Fecha(frmB);
    EXPECT_EQ(frmB, nullptr);
    EXPECT_EQ(menu->TitulosJanelas(), (QStringList{"Cadastro de Clientes", "Pedidos de Venda"}));
    EXPECT_FALSE(menu->JanelaIncluida);
    EXPECT_EQ(menu->JanelaAtual, 1);
    // The active window may be null where the platform gives the test no activation; if there is
    // one, it has to be C.
    EXPECT_EQ(QApplication::activeWindow() == nullptr || QApplication::activeWindow() == frmC, true);

    // "Próxima Janela" after an insertion cycles through the list.
    orv::AbreFormulario(frmB);
    EXPECT_TRUE(menu->JanelaIncluida);
    EXPECT_EQ(menu->JanelaAtual, 2);
    ProximaJanela();
    EXPECT_EQ(menu->JanelaAtual, 0);
    ProximaJanela();
    EXPECT_EQ(menu->JanelaAtual, 1);

    // Choosing an entry (Alt+J, down to it, Enter) brings its window back.
    frmC->hide();
    ASSERT_EQ(menu->mamJanelas->actions()[1]->text(), "Pedidos de Venda");
    ASSERT_TRUE(orvteste::Reativa(menu.get()));
    orvteste::Tecla(Qt::Key_J, Qt::AltModifier);
    QMenu* janelas = orvteste::MenuAberto("Janelas");
    ASSERT_EQ(janelas, menu->mamJanelas);
    ASSERT_TRUE(orvteste::AtivaNoMenu(janelas, "Pedidos de Venda"));
    QTest::keyClick(janelas, Qt::Key_Return);
    ASSERT_TRUE(orvteste::Espera([] { return frmC && frmC->isVisible(); }));
    EXPECT_EQ(menu->JanelaAtual, 1);
}

// "&Alterar usuário" from the keyboard in the real main window, logged in, with a window that
// refuses to close.
class AlteraUsuarioDb : public orvteste::JanelaPrincipalDb {};

TEST_F(AlteraUsuarioDb, ComJanelaQueNaoFechaAvisa) {
    class TTeimosa : public QWidget {
    public:
        TTeimosa() { setWindowTitle("Nota em edição"); }
        // Ignoring the event makes close() fail and leaves the window open, like a form with an
        // edit in progress.
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    // Static, like the globals above, so that the variable lasts as long as the window registered
    // through it.
    static TTeimosa* frmT = nullptr;
    orv::AbreFormulario(frmA);
    orv::AbreFormulario(frmT);
    ASSERT_TRUE(orvteste::Reativa(menu.get()));
    orvteste::Tecla(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(orvteste::Espera([&] { return !dialogos.Textos().isEmpty(); })) << menu->TitulosJanelas().join("|").toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Existem janelas abertas!\r\nFecha-as antes de alterar o usuário!"});
    EXPECT_EQ(menu->TitulosJanelas(), QStringList{"Nota em edição"});  // the other one closed
    // A closed window may still be waiting for its deletion, so a null pointer and a hidden window
    // are both accepted.
    EXPECT_TRUE(!frmA || !frmA->isVisible());
    // Deleted directly because this window refuses close().
    delete frmT;
    frmT = nullptr;
}

TEST_F(JanelasMenu, FecharDuranteBackupEhRecusado) {
    menu->CriaFormDinamico("x", 100, 100, 0, {}, {})->deleteLater();
    TfrmApresentacao fundo;
    // The main window is refused its closing while the progress panel of this global is running.
    // Here it points to a local object, so it has to be cleared before the test returns.
    frmApresentacao = &fundo;
    fundo.ProgressoBackup()->Inicia("  Realizando backup...");
    EXPECT_FALSE(menu->close());
    EXPECT_EQ(dialogos.Textos(), QStringList{"Aguarde a finalização do backup!"});
    fundo.ProgressoBackup()->Fecha();
    frmApresentacao = nullptr;
}

TEST_F(JanelasMenu, BarraComBotaoSairECaptura) {
    ASSERT_NE(menu->findChild<QToolButton*>("btnSair"), nullptr);
    EXPECT_EQ(menu->btnSair->text(), "Sair do sistema");
    menu->setWindowTitle("ORVALIS - GESTÃO | USUARIO: ANA | DATA: 05/03/2024 | VERSÃO: 6168");
    menu->resize(1024, menu->height());
    // The low byte is red in this order; read as RGB, the same number would be blue.
    menu->AplicaCorIdentificacaoCor(0x0000FF);  // red, as kept (BGR)
    orvteste::SalvaTela(menu.get(), QStringLiteral("orvalis-menu.png"));
    TfrmApresentacao fundo;
    fundo.resize(800, 500);
    fundo.DefineBancoDados("LOJA");
    fundo.MostraImagemPrincipal();
    orvteste::SalvaTela(&fundo, QStringLiteral("orvalis-apresentacao.png"));
}

TEST(FormDinamico, PosicaoDosBotoesEEsc) {
    // The height comes before the width. With a width of 600 the two 95-pixel buttons meet at the
    // middle: 205 + 95 = 300, where the second one starts.
    std::unique_ptr<TfrmDinamico> dois(orv::CriaFormDinamico("Teste", 200, 600, 2, {"&Confirmar", "Ca&ncelar"}, {true, false}));
    EXPECT_EQ(dois->btnDinamicoConfirmar->geometry(), QRect(205, 130, 95, 35));
    EXPECT_EQ(dois->btnDinamicoCancelar->geometry(), QRect(300, 130, 95, 35));
    // The object name differs from the field name, and it is the object name that findChild and
    // TabAte go by.
    EXPECT_EQ(dois->btnDinamicoConfirmar->objectName(), "btnConfirmar");
    EXPECT_FALSE(dois->btnDinamicoCancelar->isEnabled());
    EXPECT_EQ(dois->pnlDinamico->height(), 125);
    std::unique_ptr<TfrmDinamico> um(orv::CriaFormDinamico("Teste", 150, 350, 1, {"OK"}, {true}));
    // A single button is centred: (350 - 95) / 2 = 127.5, which becomes 128.
    EXPECT_EQ(um->btnDinamicoConfirmar->x(), 128);
    EXPECT_EQ(um->btnDinamicoCancelar, nullptr);

    // Tag not 0: Esc first clears the filled edits, then closes with Cancel.
    auto* ed = new QLineEdit(dois->pnlDinamico);
    ed->setText("12");
    dois->Tag = 1;
    dois->show();
    QTest::keyClick(dois.get(), Qt::Key_Escape);
    EXPECT_EQ(ed->text(), "");
    EXPECT_TRUE(dois->isVisible());
    QTest::keyClick(dois.get(), Qt::Key_Escape);
    EXPECT_FALSE(dois->isVisible());
    EXPECT_EQ(dois->result(), QDialog::Rejected);

    // Enter on the focused button presses it; on a disabled one nothing happens.
    um->show();
    ASSERT_TRUE(orvteste::Reativa(um.get()));
    ASSERT_TRUE(orvteste::TabAte("btnConfirmar"));
    orvteste::Tecla(Qt::Key_Return);
    EXPECT_FALSE(um->isVisible());
    EXPECT_EQ(um->result(), QDialog::Accepted);
}

// The whole start-up through the real windows: the login is answered by a timer, as a user would.
class InicioMenuDb : public orvteste::BancoTesteDb {};

TEST_F(InicioMenuDb, PartidaCompletaPelaJanelaPrincipal) {
    const orv::TParametrosConexao p = banco->Parametros();
    orv::GravaAliases({{"LOJA", p.Servidor, p.PathBD, p.UsuarioBD, p.SenhaBD}});
    orv::ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, Senha, FazBackup) Values ('ANA', 'ANA', ?, 'N')",
                    {orv::HashSenha("ABC1")});
    // News already seen: no news window after the login.
    orv::ExecutaSQL("Update Usuarios Set VersaoNews = ? Where Usuario = 'ANA'",
                    {orv::EdicaoAtual(orv::LeNovidades(orv::TextoNovidades()))});
    TfrmMenu menu;
    menu.Argumentos = {"OrvalisGestao", orv::ArgumentoLancamento()};
    orvteste::TRoteiro roteiro;
    // Queued before FormShow, which runs the modal login to its end before returning; the checks
    // after it therefore need no wait.
    roteiro.Quando([] {
        auto* login = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return login && login->findChild<QLineEdit*>("mseUsuario");
    }, [] {
        auto* login = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // setText puts the text in without key events, so it is given in the same capitals that
        // were stored.
        login->findChild<QLineEdit*>("mseUsuario")->setText("ANA");
        login->findChild<QLineEdit*>("mseSenha")->setText("ABC1");
        QTest::mouseClick(login->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    }, QStringLiteral("login"));
    menu.FormShow();
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_FALSE(menu.FimSolicitado()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(orv::UsuarioAtual, "ANA");
    // Only the beginning is compared, because the date that follows changes from day to day.
    EXPECT_TRUE(menu.windowTitle().startsWith("ORVALIS - GESTÃO | USUARIO: ANA | DATA: ")) << menu.windowTitle().toStdString();
    ASSERT_NE(frmApresentacao, nullptr);
    EXPECT_EQ(frmApresentacao->findChild<QLabel*>("lblBD")->text(), "Base de Dados: LOJA");
    EXPECT_FALSE(menu.tmrBackup.isActive());  // ANA does not back up
    EXPECT_EQ(frmNovidades, nullptr);
}
