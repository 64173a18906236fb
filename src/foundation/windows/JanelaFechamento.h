#pragma once
// What the main window asks of an open window when the program closes or an error reaches the
// event loop. A window that holds record locks or keeps edits not yet saved implements it; the
// main window finds it among the open windows.
#include <QString>

namespace orv {

class IJanelaFechamento {
public:
    virtual ~IJanelaFechamento() = default;
    // Record locks held by the window (product, purchase-invoice items, price change) given back.
    virtual void LiberaTravas() {}
    // An error reached the event loop: give back the lock and say whether the window must close.
    virtual bool LiberaTravaEmErro() { return false; }
    // Edits not yet written to the database, offered for saving when the program closes.
    virtual bool TemAlteracoesPendentes() const { return false; }
    virtual void SalvaAlteracoes() {}
    virtual void DescartaAlteracoes() {}
};

}  // namespace orv
