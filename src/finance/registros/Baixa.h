#pragma once
// Settling one receivable or payable instalment by hand into the cost-unit ledger, and cancelling
// such a settlement.
//
//   TBaixa b{TLado::Receber, 1, 5, hoje, 100.0, 5.0, 0.0, {}, "JOSE DA SILVA", "123"};
//   TResultadoBaixa r = BaixaParcela({TLado::Receber, 7, "123", 1}, b);   // one transaction
//
// The ledger entry and the instalment's update are written in one transaction: neither stays
// without the other.
#include "finance/registros/Registros.h"

namespace orv::financeiro {

struct TBaixa {
    TLado Lado = TLado::Receber;
    int CodUC = -1;          // below 0: not chosen
    int CodConta = 0;        // 0: not chosen
    QDate Data;
    double Valor = 0;        // the instalment's value as shown
    double Desconto = 0;
    double Acrescimo = 0;
    QString Competencia;     // "MM/YYYY" or empty
    QString NomeParceiro;    // customer or supplier name as shown (history)
    QString Documento;       // document as shown (history)
};

// Value − discount + surcharge, in currency (four decimals).
double ValorPagoBaixa(const TBaixa& b);
// "BAIXA MANUAL - CLI: " / "BAIXA MANUAL - FOR: " + first 10 characters of the name + " - DOC: " + document.
QString HistoricoBaixa(const TBaixa& b);
// The dialog's checks in order; throws EOrvalis with the first message that applies. A paid value of
// 0 or below is refused for a debt; a credit (negative value) settles at its own value.
void ValidaBaixa(const TBaixa& b);

// Writes the ledger entry of a settlement in the caller's open transaction (through TLancadorUC,
// balances re-chained) and returns its number. Money in for receivables, out for payables.
int LancaBaixaFinanceiro(const TBaixa& b, QSqlDatabase db = zcnOrvalis());

struct TResultadoBaixa {
    int CodUC = 0;
    int CodLanc = 0;
    QDate Data;
    double ValorPago = 0;
    double Desconto = 0;      // written on the instalment: what was paid below its value
    double Acrescimo = 0;     // what was paid above it
};

// The difference between the paid value and the instalment's value, as the instalment keeps it.
TResultadoBaixa DiferencaBaixa(double valPrest, double valorPago);

// Settles the instalment: refuses a grouped or inactive one, writes the ledger entry and marks the
// instalment paid only while it is still open as shown (value unchanged, not paid meanwhile), the
// discount and surcharge it had kept for a later cancellation. One transaction, committed here.
TResultadoBaixa BaixaParcela(const TChaveParcela& chave, const TBaixa& b, QSqlDatabase db = zcnOrvalis());

// Cancels a settlement made by hand: refused for a grouped instalment, one received at the cashier
// and (receivables) a sales document a credit was made from. The instalment is opened again with the
// discount and surcharge it had before the settlement, its ledger entry deleted and the balances
// re-chained, and the audit line written. One transaction, committed here.
void CancelaBaixa(const TChaveParcela& chave, const QString& nomeParceiro, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::financeiro
