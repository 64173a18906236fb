#pragma once
// Enter in a field of the run-time dialogs acts on the field (a look-up, the next field) and never
// reaches the dialog, whose default button would confirm it.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QWidget>
#include <functional>

namespace orv::logistica {

class TAoEnter : public QObject {
public:
    TAoEnter(QObject* pai, std::function<void()> acao) : QObject(pai), m_acao(std::move(acao)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        m_acao();
        return true;
    }

private:
    std::function<void()> m_acao;
};

inline void AoEnter(QWidget* campo, std::function<void()> acao) { campo->installEventFilter(new TAoEnter(campo, std::move(acao))); }

// F4 in a look-up field does what its Enter does (opens the list), through the field's own handlers.
class TF4ComoEnter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F4 ||
            static_cast<QKeyEvent*>(e)->modifiers() != Qt::NoModifier)
            return false;
        // Marked, so that an empty field lists every row instead of moving on.
        o->setProperty("orvF4", true);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(o, &enter);
        if (o) o->setProperty("orvF4", false);
        return true;
    }
};
// Installed last, so that it sees F4 before the field's other filters.
inline void F4AbreLista(QWidget* campo) { campo->installEventFilter(new TF4ComoEnter(campo)); }
inline bool PeloF4(const QObject* campo) { return campo->property("orvF4").toBool(); }

// The next field that takes the focus.
inline void ProximoCampo(QWidget* w) {
    QWidget* n = w->nextInFocusChain();
    while (n != w && !((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisible())) n = n->nextInFocusChain();
    n->setFocus();
}

inline void CampoAnterior(QWidget* w) {
    QWidget* n = w->previousInFocusChain();
    while (n != w && !((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisible())) n = n->previousInFocusChain();
    n->setFocus();
}

// Every typed letter in upper case, accented ones included.
inline void Maiusculas(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        }
    });
}

}  // namespace orv::logistica
