#pragma once
// Small run-time dialogs of the financial terminal: the receipt's selection ("Emissão de recibo"),
// the choice of a stored cheque for a redemption or a discount ("Escolha o cheque"), and the
// cheques typed in while a receipt is gathered. None of them writes to the database: the terminal
// prints or writes afterwards, in its own transaction.
#include "finance/caixa/Cheque.h"
#include "finance/caixa/RelatoriosCaixa.h"

#include <QVector>
#include <functional>
#include <optional>

class QWidget;

namespace orv::caixa {

// Shows the shift's receipts of the customer to tick. "&Confirmar" hands the rows to `aceita`,
// which answers whether the dialog may close (a refusal shows its own message and keeps the
// ticks). False when the cashier cancelled.
bool EscolheRecibo(QWidget* pai, QVector<TLinhaRecibo>& linhas, const std::function<bool(const QVector<TLinhaRecibo>&)>& aceita);

// The list of the customer's cheques; Enter or a double click chooses one.
std::optional<TCheque> EscolheCheque(QWidget* pai, const QVector<TCheque>& cheques);

// The cheques that pay `total` of a receipt: the first proposes the whole amount from `modelo`;
// while they cover less, "Deseja incluir mais um cheque do mesmo emitente?" offers a copy of the
// last one for the rest. Cancelling a cheque ends the series; the cheques confirmed so far stay.
QVector<TCheque> CadastraChequesRecebimento(QWidget* pai, const TCheque& modelo, double total);

}  // namespace orv::caixa
