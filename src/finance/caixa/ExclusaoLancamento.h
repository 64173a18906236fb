#pragma once
// Deleting an entry of an open shift with everything it created or settled: the settlement of its
// instalment (and of a group's members), the instalment split off it, the credit it generated or
// used, the linked credit entry, the cheques and their links, the card receipts, the cash-box
// counterpart of a supply or withdrawal, the status of a redeemed or discounted cheque, and the
// cashier discount and surcharge on the sales order.
#include "foundation/Conexao.h"

#include <QString>
#include <QVector>

namespace orv::caixa {

// The cheques registered with the entry (the question "Deseja excluir os cheques relacionados?"
// is asked only when there are some).
int ChequesDoLancamento(int codTR, int codLanc, QSqlDatabase db = zcnOrvalis());

// Deletes the entry and, in the same transaction, the entry linked to it by a credit (the receipt
// and the credit its change became). excluirCheques: the answer to the cheques' question; kept
// cheques stay in the shift, no longer tied to the entry. Returns the entries deleted.
// Refused, with nothing deleted: "Existe parcela posterior já paga!\rExclua a última parcela
// recebida!", "O crédito gerado já foi utilizado; exclua antes o lançamento que o utilizou.",
// a closed shift, an entry deleted meanwhile; a database error as
// "Erro ao excluir lançamento!\r\n" and its text.
QVector<int> ExcluiLancamento(int codTR, int codLanc, bool excluirCheques, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::caixa
