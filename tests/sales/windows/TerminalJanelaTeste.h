#pragma once
// The sales terminal's fields and grids reached as the salesperson reaches them with the mouse.
#include "sales/windows/untTerminalVendas.h"
#include "support/JanelaTeste.h"

namespace orvteste {

// A click in the terminal's field or grid once no dialog is over it; true once it has the focus.
inline bool ClicaNoTerminal(TfrmTerminalVendas* t, const QString& nome) {
    if (!Espera([&] { return !QApplication::activeModalWidget() && t->isActiveWindow(); })) return false;
    QWidget* w = t->findChild<QWidget*>(nome);
    if (!w) {
        ADD_FAILURE() << "controle ausente: " << nome.toStdString();
        return false;
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) return ClicaNaGrade(v);
    return ClicaNoCampo(qobject_cast<QLineEdit*>(w));
}

}  // namespace orvteste
