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

// Asked before an operation (another mode, a search) clears what was typed and not yet saved.
inline const QString kMsgDadosDigitadosPerdidos =
    QStringLiteral("Os dados digitados não foram gravados e serão perdidos! Deseja continuar?");

// The one question for closing a window (or the program) over edits not yet written: "Sim" saves,
// "Não" drops them. False when the save was refused (its message already shown): the window then
// stays, with what was typed.
bool PerguntaSalvarAoFechar(IJanelaFechamento& janela, const QString& titulo);

}  // namespace orv
