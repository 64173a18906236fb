/*
 * Drives the login window and the editor of the database list with real key and mouse events, then
 * checks the session globals, the stored password hashes and the messages shown. The tests on the
 * database share a fixture that saves one alias and two users and starts the main window; a step
 * queued beforehand answers the modal login while the test waits for it to go away. The remaining
 * tests need no database: they point the program folder at a temporary directory, install scripted
 * dialogs, and put both settings back at the end.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/ArquivosLocais.h"
#include "shell/Login.h"
#include "shell/Novidades.h"
#include "foundation/Sessao.h"
#include "shell/windows/FormDinamico.h"
#include "shell/windows/untLeSenha.h"
#include "support/BancoTeste.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QStyledItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;

namespace {
// ADD_FAILURE does not stop the test, so a missing control still comes back as null; the message
// is what names the control in the log.
template <class T>
T* C(QWidget& f, const char* nome) {
    T* w = f.findChild<T*>(nome);
    if (!w) ADD_FAILURE() << "sem controle " << nome;
    return w;
}
}  // namespace

// ANA has a password and NOVO has none, so the same data serves both the ordinary login and the
// first access.
class LeSenhaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested again
        // here before banco is used.
        if (IsSkipped()) return;
        const TParametrosConexao p = banco->Parametros();
        // The alias repeats the parameters of the test connection, so the login window reaches the
        // same database that receives the users below.
        GravaAliases({{"LOJA", p.Servidor, p.PathBD, p.UsuarioBD, p.SenhaBD}});
        // Both users are stored as having seen the current edition, which keeps the news window
        // from opening after the login; Inicia has a step for the login only.
        const int edicao = EdicaoAtual(LeNovidades(TextoNovidades()));
        ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, Senha, FazBackup, VersaoNews) Values ('ANA', 'ANA', ?, 'N', ?)",
                   {HashSenha("ABC1"), edicao});
        // The NULL password is what makes NOVO a first access: the window asks for the typed
        // password again before its hash is stored.
        ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, Senha, FazBackup, VersaoNews) Values ('NOVO', 'NOVO', NULL, 'N', ?)",
                   {edicao});
    }
    void TearDown() override {
        // The main window goes before the base class takes the database down. The user and the
        // modules are globals and would otherwise carry over into the next test of the same
        // process.
        menu.reset();
        UsuarioAtual.clear();
        ModulosUsuarioAtual.clear();
        BancoTesteDb::TearDown();
    }
    // Recognises the login by its mseUsuario edit and returns null for another modal window or
    // none, so it serves both as the condition to wait for and as the way to get the window.
    static QDialog* Login() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return d && d->findChild<QLineEdit*>(QStringLiteral("mseUsuario")) ? d : nullptr;
    }
    // The program as it starts: the main window shows and asks for the login, where `passos` types
    // from the keyboard; returns once the login window is gone.
    void Inicia(const std::function<void(QDialog*)>& passos) {
        menu = std::make_unique<TfrmMenu>();
        menu->Argumentos = {QStringLiteral("OrvalisGestao"), ArgumentoLancamento()};
        orvteste::TRoteiro r;
        // Queued before show(), so the step is ready whenever the modal login appears, be it
        // inside show() or later during the wait.
        r.Quando([] { return Login() != nullptr; }, [passos] {
            QDialog* d = Login();
            // Digita and Tecla take no target widget, so the login must be the active window
            // first. A failed ASSERT leaves only this lambda, which skips passos.
            ASSERT_TRUE(orvteste::Reativa(d));
            passos(d);
        }, QStringLiteral("janela de login"));
        menu->show();
        // Both conditions are needed: the step may have run to its end while a refused login is
        // still on the screen. On a timeout the message lists the pending steps and the dialogs
        // shown so far.
        ASSERT_TRUE(orvteste::Espera([&] { return r.Concluido() && QApplication::activeModalWidget() == nullptr; }))
            << r.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    }
    std::unique_ptr<TfrmMenu> menu;
};

// Both attempts are made in the same window, so a refusal must leave it open, with the password
// emptied and ready for another try.
TEST_F(LeSenhaDb, LoginComSenhaCertaEErrada) {
    Inicia([this](QDialog* f) {
        EXPECT_EQ(C<QComboBox>(*f, "cbbBD")->count(), 1);
        EXPECT_EQ(C<QComboBox>(*f, "cbbBD")->currentText(), "LOJA");
        EXPECT_FALSE(C<QLineEdit>(*f, "mseConfSenha")->isVisible());
        ASSERT_TRUE(orvteste::TabAte("mseUsuario"));
        orvteste::Digita("ana");
        EXPECT_EQ(C<QLineEdit>(*f, "mseUsuario")->text(), "ANA");  // capitals as typed
        orvteste::Tecla(Qt::Key_Tab);
        EXPECT_EQ(orvteste::NomeFoco(), "mseSenha");
        orvteste::Digita("abc2");
        orvteste::Tecla(Qt::Key_Return);  // Enter in the password confirms
        EXPECT_EQ(dialogos.Textos(), QStringList{"Senha inválida!"});
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(C<QLineEdit>(*f, "mseSenha")->text(), "");
        ASSERT_TRUE(orvteste::TabAte("mseSenha"));
        // Typed in small letters against the hash of "ABC1", so this also covers that the case
        // typed does not matter.
        orvteste::Digita("abc1");
        // Alt+C confirms by shortcut where the first attempt used Enter, so one test covers both
        // ways.
        orvteste::Tecla(Qt::Key_C, Qt::AltModifier);
    });
    EXPECT_EQ(UsuarioAtual, "ANA");
    EXPECT_EQ(AliasAtual, "LOJA");
    EXPECT_FALSE(menu->FimSolicitado());
}

TEST_F(LeSenhaDb, PrimeiroAcessoPelaJanela) {
    Inicia([this](QDialog* f) {
        ASSERT_TRUE(orvteste::TabAte("mseUsuario"));
        orvteste::Digita("NOVO");
        orvteste::Tecla(Qt::Key_Tab);
        orvteste::Digita("QW12");
        // This first Enter does not log in; it only brings up the confirmation edit, which an
        // ordinary login keeps hidden. The second Enter, with the same text repeated, completes
        // the access.
        orvteste::Tecla(Qt::Key_Return);
        EXPECT_EQ(dialogos.Textos(), QStringList{"Primeiro acesso! Repita a senha para confirmação."});
        EXPECT_TRUE(C<QLineEdit>(*f, "mseConfSenha")->isVisible());
        ASSERT_TRUE(orvteste::TabAte("mseConfSenha"));
        orvteste::Digita("QW12");
        orvteste::Tecla(Qt::Key_Return);
    });
    EXPECT_EQ(UsuarioAtual, "NOVO");
    // Read back from the table and checked with ConfereSenha, because the column holds a hash and
    // not the text typed.
    EXPECT_TRUE(ConfereSenha(ValorSQL("Select Senha From Usuarios Where Usuario = 'NOVO'").toString(), "QW12"));
}

TEST_F(LeSenhaDb, AlterarSenhaPedeANovaDuasVezes) {
    Inicia([this](QDialog* f) {
        ASSERT_TRUE(orvteste::TabAte("mseUsuario"));
        orvteste::Digita("ANA");
        orvteste::Tecla(Qt::Key_Tab);
        orvteste::Digita("ABC1");
        ASSERT_TRUE(orvteste::TabAte("btnAlterarSenha"));
        orvteste::Tecla(Qt::Key_Space);
        // mseSenha changes its role here: it took the current password "ABC1" and now takes the
        // new one, which the label tells the user.
        EXPECT_EQ(C<QLabel>(*f, "lblSenha")->text(), "Nova Senha");
        EXPECT_FALSE(C<QPushButton>(*f, "btnAlterarSenha")->isEnabled());
        ASSERT_TRUE(orvteste::TabAte("mseSenha"));
        orvteste::Digita("NOVA9");
        orvteste::Tecla(Qt::Key_Tab);
        EXPECT_EQ(orvteste::NomeFoco(), "mseConfSenha");
        orvteste::Digita("NOVA9");
        orvteste::SalvaTela(f, QStringLiteral("orvalis-login.png"));
        orvteste::Tecla(Qt::Key_C, Qt::AltModifier);
    });
    EXPECT_EQ(UsuarioAtual, "ANA");
    EXPECT_TRUE(ConfereSenha(ValorSQL("Select Senha From Usuarios Where Usuario = 'ANA'").toString(), "NOVA9"));
}

// Resultado tells the two ways out apart: the button leaves "ABORTAR", while Esc closes the window
// and leaves it empty. Each way gets a new window, so the first result cannot leak into the second
// check.
TEST_F(LeSenhaDb, CancelarEEsc) {
    {
        TfrmLeSenha f;
        f.show();
        QTest::mouseClick(C<QPushButton>(f, "btnCancelar"), Qt::LeftButton);
        EXPECT_EQ(f.Resultado, "ABORTAR");
    }
    {
        TfrmLeSenha f;
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.Resultado, "");
    }
}

TEST(LeSenha, SemListaDeBancosAvisaEAlterarSenhaRecusa) {
    orvteste::TDialogosRoteiro dialogos;
    // Installed before any window exists, because the constructor itself may report a problem, as
    // the damaged list below shows.
    DefineDialogos(&dialogos);
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    {
        TfrmLeSenha f;
        EXPECT_TRUE(QFile::exists(ArquivoAliases()));  // an empty list is written
        EXPECT_EQ(C<QComboBox>(f, "cbbBD")->count(), 0);
        QTest::mouseClick(C<QPushButton>(f, "btnAlterarSenha"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos(), QStringList{"Nenhum banco de dados configurado!"});
    }
    // A damaged list is reported and the window still opens.
    QFile lixo(ArquivoAliases());
    // WriteOnly truncates the list written by the first window, so the file holds nothing but the
    // text below, which is not valid XML.
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write("lixo");
    lixo.close();
    // Drops the message of the first window, so the count below covers the second one alone.
    dialogos.Mensagens.clear();
    {
        TfrmLeSenha f;
        ASSERT_EQ(dialogos.Textos().size(), 1);
        EXPECT_TRUE(dialogos.Textos()[0].contains("Orvalis.xml"));
        EXPECT_EQ(C<QComboBox>(f, "cbbBD")->count(), 0);
    }
    DefinePastaPrograma(QString());
    // dialogos is local to this test, so the global pointer to it has to be dropped before it goes
    // out of scope.
    DefineDialogos(nullptr);
}

// With no database in the list the login says so and opens the list editor by itself; what is
// saved there can be picked at once.
TEST(LeSenha, SemListaDeBancosAbreOEditorDaLista) {
    orvteste::TDialogosRoteiro dialogos;
    DefineDialogos(&dialogos);
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    {
        TfrmLeSenha f;
        // The list editor, opened by the login itself: its one empty row filled, "Confirmar" clicked.
        // A second opening would be left unanswered and keep the wait below from ending.
        orvteste::TRoteiro roteiro;
        roteiro.Quando([] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return d && d->isVisible() && d->windowTitle() == "Configuração BD";
        }, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* g = d->findChild<QTableWidget*>("dbgAlias");
            ASSERT_NE(g, nullptr);
            ASSERT_EQ(g->rowCount(), 1);  // the empty list comes with one row to fill
            // Columns 0 to 4 are alias name, server, path, user and password; the server may stay
            // empty. The table takes ownership of the items.
            const char* v[] = {"LOJA", "", "/dados/loja.fdb", "KORDA", "segredo"};
            for (int c = 0; c < 5; ++c) g->setItem(0, c, new QTableWidgetItem(v[c]));
            QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
        }, QStringLiteral("editor da lista de bancos"));
        f.show();
        auto* bancos = C<QComboBox>(f, "cbbBD");
        ASSERT_TRUE(orvteste::Espera([&] { return bancos->count() > 0 && QApplication::activeModalWidget() == nullptr; }))
            << "a lista de bancos não voltou preenchida; " << roteiro.Pendentes().toStdString();
        EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
        EXPECT_EQ(dialogos.Textos(), QStringList{"Nenhum banco de dados configurado!"});
        ASSERT_EQ(bancos->count(), 1);
        EXPECT_EQ(bancos->currentText(), "LOJA");
        // value(0) gives a default entry when the list is empty, so a failed save shows up as a
        // mismatch and not as an index out of range.
        EXPECT_EQ(CarregaAliases().value(0).SenhaBD, "segredo");
    }
    DefinePastaPrograma(QString());
    DefineDialogos(nullptr);
}

TEST(EditaAliasJanela, GravaSoAoConfirmarComSenhaEscondida) {
    orvteste::TDialogosRoteiro dialogos;
    DefineDialogos(&dialogos);
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    GravaAliases({{"VELHA", "", "/dados/velha.fdb", "KORDA", "x"}});
    orvteste::TRoteiro roteiro;
    // Only queues the answer, so it must be called before EditaAlias, which returns once the
    // editor is closed. confirma is captured by value because the step runs after this lambda has
    // returned.
    auto preenche = [&roteiro](bool confirma) {
        roteiro.Quando([] {
            auto* f = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return f && f->isVisible() && f->findChild<QTableWidget*>("dbgAlias");
        }, [confirma] {
            auto* f = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), "Configuração BD");
            auto* g = f->findChild<QTableWidget*>("dbgAlias");
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->item(0, 0)->text(), "VELHA");
            // The item keeps the real password and the column's delegate does the hiding, so the
            // check asks the delegate for the text it would paint.
            auto* d = dynamic_cast<QStyledItemDelegate*>(g->itemDelegateForColumn(4));
            ASSERT_NE(d, nullptr);
            EXPECT_NE(d->displayText(g->item(0, 4)->text(), QLocale()), "x");  // the password never shows
            g->insertRow(1);
            const char* v[] = {"NOVA", "srv/3050", "/dados/nova.fdb", "KORDA", "segredo"};
            for (int c = 0; c < 5; ++c) g->setItem(1, c, new QTableWidgetItem(v[c]));
            QTest::mouseClick(f->findChild<QPushButton*>(confirma ? "btnConfirmar" : "btnCancelar"), Qt::LeftButton);
        }, QStringLiteral("Configuração BD"));
    };
    preenche(false);
    EXPECT_FALSE(EditaAlias());
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(CarregaAliases().size(), 1);  // cancelled: nothing saved
    preenche(true);
    EXPECT_TRUE(EditaAlias());
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    const QList<TAliasBD> l = CarregaAliases();
    ASSERT_EQ(l.size(), 2);
    // NOVA was added as row 1, below VELHA, yet is read back first: the list does not keep the
    // order of the rows.
    EXPECT_EQ(l[0].NomeAlias, "NOVA");
    EXPECT_EQ(l[0].SenhaBD, "segredo");
    DefinePastaPrograma(QString());
    DefineDialogos(nullptr);
}
