#pragma once
// Window tests as a person runs the program: the real main window on the offscreen platform,
// logged in through the login window on a copy of the test database, windows opened by their menu
// entries, keys sent to whatever widget holds the focus, and every wait a wait for a condition.
//
//   class MinhaJanelaDb : public orvteste::JanelaPrincipalDb {};
//   TEST_F(MinhaJanelaDb, Caminho) {
//       AbreMenu("mamProdutos");
//       auto* p = EsperaJanela<TfrmProdutos>();
//       Tecla(Qt::Key_I, Qt::ControlModifier);
//       Digita("BPR6ES");
//       Tecla(Qt::Key_Return);
//       roteiro.Quando<TfrmPesquisaProduto>([&](auto* d) { Digita("1"); Tecla(Qt::Key_Return); });
//       Tecla(Qt::Key_F12);                   // returns once the search closes
//       EXPECT_TRUE(roteiro.Concluido());
//   }
//
// Header only: the support library links no widgets, the window test program does.
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "shell/ArquivosLocais.h"
#include "shell/BancoNovo.h"
#include "shell/Inicializacao.h"
#include "shell/Login.h"
#include "shell/Novidades.h"
#include "shell/windows/untMenu.h"
#include "support/BancoTeste.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace orvteste {

// Generous: CI machines are loaded and have two cores.
inline const int kLimiteEsperaMs = qEnvironmentVariableIntValue("ORVALIS_TEST_ESPERA_MS") > 0 ? qEnvironmentVariableIntValue("ORVALIS_TEST_ESPERA_MS") : 60000;

// Runs the event loop until the condition holds; false when the limit passed first.
template <class F>
bool Espera(F condicao, int limiteMs = kLimiteEsperaMs) {
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > limiteMs) return condicao();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// The pop-up menu titled `titulo` (its '&' left out) once it is the open one; null after the limit.
inline QMenu* MenuAberto(const QString& titulo) {
    QMenu* m = nullptr;
    auto aberto = [&] {
        m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return m && m->title().remove(QLatin1Char('&')).trimmed() == titulo;
    };
    return Espera(aberto) ? m : nullptr;
}

// The down arrow in the open menu until the entry `texto` is the active one.
inline bool AtivaNoMenu(QMenu* m, const QString& texto) {
    for (int i = 0; i < 60; ++i) {
        if (m->activeAction() && m->activeAction()->text() == texto) return true;
        QTest::keyClick(m, Qt::Key_Down);
    }
    return false;
}

inline QWidget* Foco() { return QApplication::focusWidget(); }
inline QString NomeFoco() { return Foco() ? Foco()->objectName() : QStringLiteral("<nenhum>"); }

// A key to the focused widget (or the active window when nothing has the focus), through the
// application: event filters, shortcut overrides and focus moves all take part.
inline void Tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QWidget* w = Foco();
    if (!w) w = QApplication::activeWindow();
    if (!w) {
        ADD_FAILURE() << "nenhum widget para receber a tecla";
        return;
    }
    QTest::keyClick(w, Qt::Key(tecla), mod);
}

// Typed text, one character at a time to whatever has the focus (accents included).
inline void Digita(const QString& texto) {
    for (const QChar c : texto) {
        QWidget* w = Foco();
        if (!w) {
            ADD_FAILURE() << "nenhum widget com o foco para digitar";
            return;
        }
        const int codigo = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent p(QEvent::KeyPress, codigo, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &p);
        QKeyEvent s(QEvent::KeyRelease, codigo, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &s);
    }
}

// Moves the focus with Tab, as a person does, until the named control has it. Fails the test when
// a whole round of the window's tab order never reaches it (hidden, disabled or out of the order).
inline bool TabAte(const QString& nome, int limite = 80) {
    for (int i = 0; i <= limite; ++i) {
        if (Foco() && Foco()->objectName() == nome) return true;
        if (i < limite) Tecla(Qt::Key_Tab);
    }
    ADD_FAILURE() << "o Tab não chega a " << nome.toStdString() << " (foco em " << NomeFoco().toStdString() << ")";
    return false;
}

// A click on the tab of every page that holds the control, outermost first, as a person brings a
// field of another page into view.
inline void MostraPaginaDe(QWidget* w) {
    QList<QPair<QTabWidget*, int>> paginas;
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            if (t->indexOf(p) >= 0) paginas.prepend({t, t->indexOf(p)});
    for (const auto& [t, i] : paginas)
        if (t->currentIndex() != i) QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
}

// The window made the active one again: the offscreen platform gives the activation back to no
// window when a dialog closes, where a desktop gives it back to the window below.
inline bool Reativa(QWidget* janela) {
    if (!janela) return false;
    if (janela->isActiveWindow()) return true;
    janela->activateWindow();
    return Espera([janela] { return janela->isActiveWindow(); });
}

// A click in the field (its page brought into view first), what it holds selected with End and
// Shift+Home, and the text typed over it (an empty text deletes it). The field keeps the focus.
inline bool DigitaNoCampo(QLineEdit* e, const QString& texto) {
    if (!e || !Reativa(e->window())) return false;
    MostraPaginaDe(e);
    if (!e->isVisible() || !e->isEnabled()) {
        ADD_FAILURE() << "campo fora do alcance: " << e->objectName().toStdString() << (e->isVisible() ? "" : " (oculto)")
                      << (e->isEnabled() ? "" : " (desabilitado)");
        return false;
    }
    QTest::mouseClick(e, Qt::LeftButton);
    if (!e->hasFocus()) {
        ADD_FAILURE() << "o clique não deu o foco a " << e->objectName().toStdString();
        return false;
    }
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
    if (texto.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    Digita(texto);
    return true;
}

// A click in the field (its page brought into view first), as a person moves there with the
// mouse: just past the end of what it holds, or at the start of a masked field, where typing
// fills the mask. No key is pressed (some windows take Home and End for themselves).
inline bool ClicaNoCampo(QLineEdit* e) {
    if (!e || !Reativa(e->window())) return false;
    MostraPaginaDe(e);
    if (!e->isVisible() || !e->isEnabled()) {
        ADD_FAILURE() << "campo fora do alcance: " << e->objectName().toStdString() << (e->isVisible() ? "" : " (oculto)")
                      << (e->isEnabled() ? "" : " (desabilitado)");
        return false;
    }
    int x = 4;
    if (e->inputMask().isEmpty())
        x = (e->alignment() & Qt::AlignRight) ? e->width() - 4 : e->fontMetrics().horizontalAdvance(e->displayText()) + 10;
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(std::clamp(x, 4, std::max(4, e->width() - 4)), e->height() / 2));
    if (!e->hasFocus()) {
        ADD_FAILURE() << "o clique não deu o foco a " << e->objectName().toStdString();
        return false;
    }
    return true;
}

// A click on the grid's current cell (its first cell when none is current), as a person goes
// back to a list with the mouse without moving its row. The grid keeps the focus.
inline bool ClicaNaGrade(QAbstractItemView* v) {
    if (!v || !Reativa(v->window())) return false;
    MostraPaginaDe(v);
    QModelIndex i = v->currentIndex();
    if (!i.isValid() && v->model() && v->model()->rowCount() > 0 && v->model()->columnCount() > 0) i = v->model()->index(0, 0);
    const QRect r = i.isValid() ? v->visualRect(i) : QRect();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.isValid() ? r.center() : QPoint(2, 2));
    if (!Espera([v] { return v->hasFocus(); }, 10000)) {
        ADD_FAILURE() << "o clique não deu o foco a " << v->objectName().toStdString();
        return false;
    }
    return true;
}

// Alt and the button's letter to the focused widget. The button clicks a moment after the key
// (it shows itself pressed first): this returns once the click and what it did are over.
inline bool TeclaDoBotao(QAbstractButton* b, Qt::Key letra) {
    if (!b || !Reativa(b->window())) return false;
    Tecla(letra, Qt::AltModifier);
    if (!b->isDown()) {
        ADD_FAILURE() << "Alt+" << char(letra) << " não aciona " << b->objectName().toStdString()
                      << (b->isVisible() ? "" : " (oculto)") << (b->isEnabled() ? "" : " (desabilitado)");
        return false;
    }
    return Espera([b] { return !b->isDown(); });
}

// Steps to run inside modal loops: each waits for its condition (polled from the event loop that
// the modal dialog runs), then acts. A step that never sees its condition closes every modal dialog
// so that a failing test ends instead of hanging.
class TRoteiro {
public:
    TRoteiro() : m_vivo(std::make_shared<bool>(true)) {}
    ~TRoteiro() { *m_vivo = false; }

    void Quando(std::function<bool()> condicao, std::function<void()> acao, const QString& nome = QString()) {
        m_passos.push_back({std::move(condicao), std::move(acao), nome});
        if (m_passos.size() == 1) Agenda();
    }
    // The step runs once the modal dialog of type T is the active modal widget.
    template <class T>
    void Quando(std::function<void(T*)> acao, const QString& nome = QString()) {
        Quando([] { return Modal<T>() != nullptr; }, [acao] { acao(Modal<T>()); },
               nome.isEmpty() ? QString::fromLatin1(T::staticMetaObject.className()) : nome);
    }
    bool Concluido() const { return m_passos.empty() && m_falhas.isEmpty(); }
    QString Pendentes() const {
        QStringList l = m_falhas;
        for (const auto& p : m_passos) l << QStringLiteral("pendente: ") + p.nome;
        return l.join(QStringLiteral("; "));
    }
    template <class T>
    static T* Modal() {
        QWidget* m = QApplication::activeModalWidget();
        T* d = qobject_cast<T*>(m);
        if (!d || !d->isVisible()) return nullptr;
        // A dialog still filling itself (a preview whose job places more pages) is not ready yet.
        if (d->property("ocupado").toBool()) return nullptr;
        // Shown is not enough: keys go where the focus is, so the dialog must be the active window
        // (the offscreen platform does not always activate a dialog shown over another one).
        if (!d->isActiveWindow()) {
            d->activateWindow();
            return nullptr;
        }
        return d;
    }

private:
    struct TPasso {
        std::function<bool()> condicao;
        std::function<void()> acao;
        QString nome;
    };
    void Agenda() {
        m_inicio.start();
        Proximo();
    }
    void Proximo() {
        auto vivo = m_vivo;
        // A new timer each time: a timer whose step opens a modal loop is not fired again inside it.
        QTimer::singleShot(5, qApp, [this, vivo] {
            if (!*vivo || m_passos.empty()) return;
            if (!m_passos.front().condicao()) {
                if (m_inicio.elapsed() > kLimiteEsperaMs) {
                    QWidget* m = QApplication::activeModalWidget();
                    m_falhas << QStringLiteral("não ocorreu: ") + m_passos.front().nome +
                                    QStringLiteral(" (janela modal: %1, ativa: %2)")
                                        .arg(m ? QString::fromLatin1(m->metaObject()->className()) : QStringLiteral("nenhuma"),
                                             QApplication::activeWindow()
                                                 ? QString::fromLatin1(QApplication::activeWindow()->metaObject()->className())
                                                 : QStringLiteral("nenhuma"));
                    m_passos.clear();
                    FechaModais();
                    return;
                }
                Proximo();
                return;
            }
            TPasso p = std::move(m_passos.front());
            m_passos.pop_front();
            if (!m_passos.empty()) {
                m_inicio.start();
                Proximo();
            }
            p.acao();
        });
    }
    // Closes the modal dialogs one by one, letting each modal loop end before the next.
    void FechaModais() {
        auto vivo = m_vivo;
        QTimer::singleShot(5, qApp, [this, vivo] {
            if (!*vivo) return;
            QWidget* m = QApplication::activeModalWidget();
            if (!m) return;
            if (auto* d = qobject_cast<QDialog*>(m)) d->done(QDialog::Rejected);   // reject() may only clear
            else m->close();
            FechaModais();
        });
    }
    std::deque<TPasso> m_passos;
    QStringList m_falhas;
    QElapsedTimer m_inicio;
    std::shared_ptr<bool> m_vivo;
};

// The main window, logged in as ANA (every right) through the login window.
class JanelaPrincipalDb : public BancoTesteDb {
protected:
    std::unique_ptr<TfrmMenu> menu;
    TRoteiro roteiro;

    // The user the main window logs in with at the start of each test.
    virtual QString UsuarioDoTeste() const { return QStringLiteral("ANA"); }

    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        const orv::TParametrosConexao p = banco->Parametros();
        orv::GravaAliases({{QStringLiteral("LOJA"), p.Servidor, p.PathBD, p.UsuarioBD, p.SenhaBD}});
        Entra(UsuarioDoTeste());
    }

    // Closes the main window (and what it opened) and logs in again as that user through the login
    // window. A user the test did not make gets every right; one it made keeps the rights it gave.
    void Entra(const QString& usuario) {
        FechaPrincipal();
        if (orv::ValorSQL(QStringLiteral("Select Count(*) From Usuarios Where Usuario = ?"), {usuario}).toInt() == 0)
            orv::CriaUsuarioInicial(orv::zcnOrvalis(), usuario);
        orv::ExecutaSQL(QStringLiteral("Update Usuarios Set Senha = ?, FazBackup = 'N', VersaoNews = ? Where Usuario = ?"),
                        {orv::HashSenha(QStringLiteral("ABC1")), orv::EdicaoAtual(orv::LeNovidades(orv::TextoNovidades())),
                         usuario});
        menu = std::make_unique<TfrmMenu>();
        menu->Argumentos = {QStringLiteral("OrvalisGestao"), orv::ArgumentoLancamento()};
        TRoteiro login;
        login.Quando([] { return LoginAberto() != nullptr; },
                     [usuario] {
                         QDialog* d = LoginAberto();
                         d->findChild<QLineEdit*>(QStringLiteral("mseUsuario"))->setText(usuario);
                         d->findChild<QLineEdit*>(QStringLiteral("mseSenha"))->setText(QStringLiteral("ABC1"));
                         QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnConfirmar")), Qt::LeftButton);
                     },
                     QStringLiteral("janela de login"));
        menu->show();
        ASSERT_TRUE(Espera([&] { return orv::UsuarioAtual == usuario && QApplication::activeModalWidget() == nullptr; }))
            << dialogos.Textos().join(QStringLiteral("|")).toStdString() << login.Pendentes().toStdString();
        ASSERT_TRUE(login.Concluido()) << login.Pendentes().toStdString();
        ASSERT_FALSE(menu->FimSolicitado()) << dialogos.Textos().join(QStringLiteral("|")).toStdString();
        // The private test server keeps the installation's default passwords, which the login tells
        // a user with the configuration right about: not what the test is about.
        std::erase_if(dialogos.Mensagens, [](const TDialogosRoteiro::TMensagem& m) {
            return m.Texto.startsWith(QStringLiteral("Esta instalação ainda usa a senha padrão"));
        });
        // The user starts from the menu bar (the offscreen platform gives the focus back to nothing).
        menu->activateWindow();
        ASSERT_TRUE(Espera([&] { return menu->isActiveWindow(); }));
    }
    void TearDown() override {
        FechaPrincipal();
        orv::ModulosUsuarioAtual.clear();
        BancoTesteDb::TearDown();
    }

    // Windows go before the main window, as when the program closes.
    void FechaPrincipal() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != menu.get() && w->testAttribute(Qt::WA_DeleteOnClose) && w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A window with pending edits keeps itself open when asked to close ("Não" to its question):
        // it must not outlive its test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != menu.get() && w->testAttribute(Qt::WA_DeleteOnClose) && w->isVisible()) delete w;
        menu.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        orv::UsuarioAtual.clear();
    }

    static QDialog* LoginAberto() {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return d && d->findChild<QLineEdit*>(QStringLiteral("mseUsuario")) ? d : nullptr;
    }

    // Runs the menu entry (or tool button) of that object name, as a click on it does.
    void AbreMenu(const QString& nome) {
        QAction* a = nullptr;
        for (QAction* c : menu->findChildren<QAction*>())
            if (c->objectName() == nome) a = c;
        ASSERT_NE(a, nullptr) << "entrada de menu ausente: " << nome.toStdString();
        ASSERT_TRUE(a->isEnabled()) << "entrada de menu desabilitada: " << nome.toStdString();
        a->trigger();
    }

    // Runs the menu entry of that object name as a person does from the keyboard: Alt and the
    // top menu's letter, Down to each level's entry, Right into a submenu, Enter on the entry.
    // False when the entry is not reachable that way (hidden, disabled, no letter).
    bool AbrePorTeclas(const QString& nome) {
        QList<QAction*> caminho;
        std::function<bool(const QList<QAction*>&)> procura = [&](const QList<QAction*>& acoes) {
            for (QAction* a : acoes) {
                caminho.append(a);
                if (a->objectName() == nome) return true;
                if (a->menu() && procura(a->menu()->actions())) return true;
                caminho.removeLast();
            }
            return false;
        };
        if (!procura(menu->menuBar()->actions()) || caminho.size() < 2) return false;
        const QString topo = caminho.first()->text();
        const int e = topo.indexOf(QLatin1Char('&'));
        if (e < 0 || e + 1 >= topo.size()) return false;
        menu->activateWindow();
        if (!Espera([&] { return menu->isActiveWindow(); })) return false;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : menu.get(),
                        Qt::Key(topo.at(e + 1).toUpper().unicode()), Qt::AltModifier);
        for (int nivel = 1; nivel < caminho.size(); ++nivel) {
            QMenu* m = caminho.at(nivel - 1)->menu();
            if (!Espera([&] { return QApplication::activePopupWidget() == m; })) return false;
            for (int i = 0; i < 200 && m->activeAction() != caminho.at(nivel); ++i) QTest::keyClick(m, Qt::Key_Down);
            if (m->activeAction() != caminho.at(nivel)) return false;
            QTest::keyClick(m, nivel + 1 < caminho.size() ? Qt::Key_Right : Qt::Key_Return);
        }
        return true;
    }

    // The visible top-level window of class T once it is the active window. On the offscreen
    // platform a window closed just before may hand the activation back to the main window after
    // the new one was shown (a loaded machine orders those events either way); a window manager
    // gives it to the window just opened, so the wait does the same.
    template <class T>
    T* EsperaJanela() {
        T* achada = nullptr;
        Espera([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                    if (t->isActiveWindow()) achada = t;
                    else if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget()) t->activateWindow();
                }
            return achada != nullptr;
        });
        return achada;
    }

    template <class T = QWidget>
    static T* Controle(QObject* janela, const char* nome) {
        T* w = janela ? janela->findChild<T*>(QLatin1String(nome)) : nullptr;
        if (!w) ADD_FAILURE() << "controle ausente: " << nome;
        return w;
    }

    // Waits until the named control has the focus.
    static bool EsperaFoco(const QString& nome) {
        return Espera([&] { return Foco() && Foco()->objectName() == nome; }, 10000);
    }
};

}  // namespace orvteste
