#pragma once
// The wait window ("Aguarde" with "Cancelar") as a person meets it in window tests.
// Header only, for window tests.
#include "foundation/windows/untAguarde.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

namespace orvteste {

// Whether a wait window is on screen.
inline bool AguardeVisivel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmAguarde*>(w) && w->isVisible()) return true;
    return false;
}

// Esc pressed on the wait window as soon as it shows, as a person presses it while a long process
// of the window's own thread runs (the wait takes its keys between the process's reports); the
// key goes to the control of the wait that holds the focus. What the wait said is kept. Watches
// while it exists.
class TEscNaEspera : public QObject {
public:
    TEscNaEspera() { qApp->installEventFilter(this); }
    ~TEscNaEspera() override { qApp->removeEventFilter(this); }
    QString Texto;
    int Vezes = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<TfrmAguarde*>(o)) {
                ++Vezes;
                Texto = w->findChild<QLabel*>(QStringLiteral("lblAguarde"))->text();
                QWidget* alvo = w->focusWidget() ? w->focusWidget() : w;
                QCoreApplication::postEvent(alvo, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
        return false;
    }
};

}  // namespace orvteste
