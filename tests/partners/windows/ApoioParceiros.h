#pragma once
// The partner windows as a person uses them: the real menu of the main window, the window opened
// through its entry, keys sent to whatever has the focus.
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "shell/windows/MenuPrincipal.h"
#include "support/BancoTeste.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <memory>
#include <stdexcept>

namespace orvteste {

template <class T>
T* Controle(QObject* janela, const char* nome) {
    T* w = janela->findChild<T*>(QLatin1String(nome));
    if (!w) throw std::runtime_error(std::string("controle ausente: ") + nome);
    return w;
}

class JanelasParceirosDb : public BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        Entra("ADMIN");
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != principal.get() && w->isVisible() && w->inherits("TfrmCadastro")) w->close();
        QApplication::processEvents();
        // A registry with pending edits keeps itself open when asked to close (the answer given to
        // its question is "Não"): it must not outlive its test and carry its user's rights over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != principal.get() && w->isVisible() && w->inherits("TfrmCadastro")) delete w;
        principal.reset();
        orv::UsuarioAtual.clear();
        BancoTesteDb::TearDown();
    }
    // The main window's menu with the rights of the user.
    void Entra(const QString& usuario) {
        principal = std::make_unique<QMainWindow>();
        principal->setObjectName("frmMenu");
        auto* ferramentas = principal->addToolBar("pnlBotoes");
        ferramentas->setObjectName("pnlBotoes");
        orv::MontaMenuPrincipal(principal->menuBar(), ferramentas);
        orv::UsuarioAtual = usuario;
        QStringList modulos;
        orv::AplicaPermissoesMenu(principal->menuBar(), ferramentas, usuario, modulos);
        orv::ModulosUsuarioAtual = modulos;
    }
    // Opens the window of a menu entry and waits until it has the focus.
    QWidget* AbrePeloMenu(const char* entrada, const char* janela) {
        QAction* a = principal->menuBar()->findChild<QAction*>(QLatin1String(entrada));
        if (!a || !a->isEnabled()) throw std::runtime_error(std::string("entrada indisponível: ") + entrada);
        a->trigger();
        QWidget* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String(janela) && t->isVisible()) w = t;
        if (!w) throw std::runtime_error(std::string("janela não abriu: ") + janela);
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w)) throw std::runtime_error("janela não ficou ativa");
        return w;
    }
    static QWidget* Foco() {
        QWidget* f = QApplication::focusWidget();
        if (!f) throw std::runtime_error("nenhum controle com o foco");
        return f;
    }
    static void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(Foco(), k, m); }
    // One key event per character, so accented letters arrive as typed.
    static void Digita(const QString& texto) {
        for (QChar c : texto) {
            QKeyEvent p(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Foco(), &p);
            QKeyEvent s(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Foco(), &s);
        }
    }
    static QString NomeFoco() { return Foco()->objectName(); }
    std::unique_ptr<QMainWindow> principal;
};

}  // namespace orvteste
