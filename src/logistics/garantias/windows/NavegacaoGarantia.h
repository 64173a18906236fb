#pragma once
// Fields of the warranty windows: keys (Enter and Down move to the next control, Up to the previous
// one; a field with its own Enter, a look-up, acts instead; buttons keep their Enter) and the typed
// codes and dates read the same way in every one of them.
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "logistics/windows/TeclasDialogo.h"

#include <QDate>
#include <optional>

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <map>

namespace orv::garantias {

// A typed whole number; nothing for blank or other text.
inline std::optional<int> InteiroDigitado(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// A typed date completed as every date field completes it (the empty mask is no date, `d` null);
// false after the message, with the focus on the field, for a text that is no date.
inline bool DataDigitada(QLineEdit* e, QDate& d) {
    QString t = e->text();
    d = QDate();
    if (t.remove(QLatin1Char('/')).trimmed().isEmpty()) return true;
    const QString c = CompletaData(e->text());
    d = QDate::fromString(c, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        MostraAviso(QStringLiteral("Data inválida!"));
        e->setFocus();
        return false;
    }
    e->setText(c);
    return true;
}

class TNavegacao : public QObject {
public:
    // Installs itself on every field of the window.
    explicit TNavegacao(QWidget* janela) : QObject(janela) {
        for (QWidget* w : janela->findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QPushButton*>(w)))
                w->installEventFilter(this);
    }
    // What Enter does in that field; true when it moves on by itself.
    std::map<QObject*, std::function<void()>> AoEnter;

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* w = static_cast<QWidget*>(o);
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (auto i = AoEnter.find(o); i != AoEnter.end()) i->second();
            else logistica::ProximoCampo(w);
            return true;
        }
        if (k == Qt::Key_Down && !qobject_cast<QComboBox*>(o)) {
            logistica::ProximoCampo(w);
            return true;
        }
        if (k == Qt::Key_Up && !qobject_cast<QComboBox*>(o)) {
            logistica::CampoAnterior(w);
            return true;
        }
        return false;
    }
};

}  // namespace orv::garantias
