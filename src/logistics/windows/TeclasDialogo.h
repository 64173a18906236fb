#pragma once
// Enter in a field of the run-time dialogs acts on the field (a look-up, the next field) and never
// reaches the dialog, whose default button would confirm it.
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
