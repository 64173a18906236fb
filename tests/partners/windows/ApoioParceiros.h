#pragma once
// The partner windows as a person uses them: the real main window, the window opened through its
// menu entry by keys, keys sent to whatever has the focus.
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "support/JanelaTeste.h"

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
#include <functional>
#include <memory>
#include <stdexcept>

namespace orvteste {

template <class T>
T* Controle(QObject* janela, const char* nome) {
    T* w = janela->findChild<T*>(QLatin1String(nome));
    if (!w) throw std::runtime_error(std::string("controle ausente: ") + nome);
    return w;
}

class JanelasParceirosDb : public JanelaPrincipalDb {
protected:
    QString UsuarioDoTeste() const override { return QStringLiteral("ADMIN"); }
    void TearDown() override {
        // A step whose dialog never came: said here, at the latest, with the step's name.
        EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
        // A registry with pending edits keeps itself open when asked to close (the answer given to
        // its question is "Não"): it must not outlive its test and carry its user's rights over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != menu.get() && w->isVisible() && w->inherits("TfrmCadastro")) w->close();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != menu.get() && w->isVisible() && w->inherits("TfrmCadastro")) delete w;
        JanelaPrincipalDb::TearDown();
    }
    // Opens the window of a menu entry from the keyboard and waits until it has the focus.
    QWidget* AbrePeloMenu(const char* entrada, const char* janela) {
        if (!AbrePorTeclas(QString::fromLatin1(entrada)))
            throw std::runtime_error(std::string("entrada indisponível pelo teclado: ") + entrada);
        QWidget* w = nullptr;
        Espera([&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == QLatin1String(janela) && t->isVisible() && t->isActiveWindow()) w = t;
            return w != nullptr;
        });
        if (!w) throw std::runtime_error(std::string("janela não abriu: ") + janela);
        return w;
    }
    template <class T>
    static T* Controle(QObject* janela, const char* nome) {
        return orvteste::Controle<T>(janela, nome);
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
    // `passos` run on the modal dialog of type T (with that object name, when one is given) once it
    // has the keyboard; keys go to whatever has the focus there.
    template <class T = QDialog>
    void NoDialogo(const char* nome, std::function<void(T*)> passos) {
        const QString n = nome ? QString::fromLatin1(nome) : QString();
        roteiro.Quando([n] {
            T* d = TRoteiro::Modal<T>();
            return d && (n.isEmpty() || d->objectName() == n);
        }, [passos] { passos(TRoteiro::Modal<T>()); }, n.isEmpty() ? QString::fromLatin1(T::staticMetaObject.className()) : n);
    }
    // A click in the field (its page brought into view first), what it holds selected and the text
    // typed over it.
    static void Preenche(QWidget* j, const char* campo, const QString& texto) {
        if (!orvteste::DigitaNoCampo(Controle<QLineEdit>(j, campo), texto))
            throw std::runtime_error(std::string("campo fora do alcance: ") + campo);
    }
    // A click in the field, as a person moves there.
    static void ClicaNoCampo(QWidget* j, const char* campo) {
        auto* e = Controle<QLineEdit>(j, campo);
        if (!orvteste::Reativa(e->window())) throw std::runtime_error(std::string("janela inativa: ") + campo);
        orvteste::MostraPaginaDe(e);
        QTest::mouseClick(e, Qt::LeftButton);
        if (!e->hasFocus()) throw std::runtime_error(std::string("o clique não deu o foco a ") + campo);
    }
};

}  // namespace orvteste
