#pragma once
// A button or box worked from the keyboard the way its caption offers.
#include "support/JanelaTeste.h"

namespace orvteste {

// The letter after the '&' of the caption, or 0 when it has none.
inline int LetraDaLegenda(const QString& legenda) {
    for (int i = legenda.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < legenda.size(); i = legenda.indexOf(QLatin1Char('&'), i + 2))
        if (legenda.at(i + 1) != QLatin1Char('&')) return legenda.at(i + 1).toUpper().unicode();
    return 0;
}

// Another button of the window on screen whose caption has the same letter: Alt and the letter
// then only move the focus between them.
inline bool LetraRepetida(QAbstractButton* b, int letra) {
    for (QAbstractButton* o : b->window()->findChildren<QAbstractButton*>())
        if (o != b && o->isVisible() && o->isEnabled() && LetraDaLegenda(o->text()) == letra) return true;
    return false;
}

// Tab to the button and Space. The click is over when this returns and no event ran after it: a
// dialog that the click closes is gone before a step waiting for the next dialog of its kind looks.
inline bool AcionaPorTab(QAbstractButton* b) {
    if (!b || !Reativa(b->window()) || !TabAte(b->objectName())) return false;
    Tecla(Qt::Key_Space);
    return true;
}

// Alt and the caption's letter; Tab to it and Space when the caption has no letter of its own.
inline bool AcionaPorTecla(QAbstractButton* b) {
    if (!b) return false;
    if (const int letra = LetraDaLegenda(b->text()); letra && !LetraRepetida(b, letra)) return TeclaDoBotao(b, Qt::Key(letra));
    return AcionaPorTab(b);
}

}  // namespace orvteste
