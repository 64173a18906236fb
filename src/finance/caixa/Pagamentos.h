#pragma once
// Money out of (and loose money into) the financial terminal: paying an instalment of a payable
// document, paying out a customer credit, cash supplies and withdrawals, loose payments and loose
// receipts. Each is one function that asks nothing and writes in one transaction.
#include "finance/caixa/Recebimentos.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::caixa {

struct TParcelaPagar {
    int CodFor = 0;
    QString Documento;
    int NPrest = 0;
    double ValPrest = 0, Desconto = 0, Acrescimo = 0;
    QDate DataVenc, DataPagto;
    QString DocGrupo, Competencia;
    double Total() const { return ValPrest - Desconto + Acrescimo; }
};
std::optional<TParcelaPagar> LeParcelaPagar(int codFor, const QString& documento, int nprest, QSqlDatabase db = zcnOrvalis());

// "Documento já recebido no TR No. N" when any shift holds an entry for the instalment; else empty.
QString PagamentoJaLancado(int codFor, const QString& documento, int nprest, QSqlDatabase db = zcnOrvalis());

struct TPagamento {
    int CodTR = 0;
    int CodFor = 0;
    QString Documento;
    int NPrest = 0;
    double Valor = 0, Desconto = 0, Acrescimo = 0;   // the page's: the cashier's discount and surcharge
    QVector<TTender> Tenders;                        // rows 1 to 3 with a code
    QString Historico, Competencia;
    std::optional<int> CodContaUC, CodContaPC;
    // Paid short: the rest becomes a new instalment (the question was answered Yes and the split
    // dialog filled before).
    QDate VencimentoDesdobro;
    double AcrescimoDesdobro = 0;
    // The instalment's stored value, discount and surcharge as the page read them: the settlement
    // is refused (EParcelaAlterada) when another workstation changed them since.
    std::optional<financeiro::TValoresParcela> Visto;
    double Total() const { return Valor - Desconto + Acrescimo; }
    double Diferenca() const;   // total less the rows: above 0 missing
};

std::optional<TAviso> ValidaPagamento(const TPagamento& p, QSqlDatabase db = zcnOrvalis());

struct TResultadoPagamento {
    int CodLanc = 0;
    int NPrestDesdobro = 0;
};
// The entry (kind 1, "P" rows negative), the settlement conditional on the instalment still open,
// the cashier's discount and surcharge in DESCTR/ACRESCTR (the payable's own DESCONTO and
// ACRESCIMO stay as the register holds them), the members of a group document with their shares,
// and the split of a short payment.
TResultadoPagamento ConfirmaPagamento(const TPagamento& p, QSqlDatabase db = zcnOrvalis());

// ---- Credit payouts, supplies, withdrawals, loose entries ---------------------------------------

struct TPagamentoCredito {
    int CodTR = 0;
    int CodCli = 0;
    QString Documento;   // "CRED" + 8 digits
    QVector<TTender> Tenders;
    QString Historico;
    std::optional<int> CodContaUC;
    // The supervisor's authorisation (CONFIG.SENHAPAGTOCRED 'S'), asked once the payout passed its
    // checks and before anything is written; false writes nothing.
    std::function<bool()> Autoriza;
};
// Pays out the whole credit (its instalment 1, conditional on being still open: a credit is paid
// out or used once). The tenders must add up to the credit's value:
// "Existe diferença entre o valor do documento e o valor pago!". Returns 0, with nothing
// written, when the authorisation is refused.
int PagaCreditoCliente(const TPagamentoCredito& p, QSqlDatabase db = zcnOrvalis());
// "PAGTO.CRÉD. " + document + " - CL:" + customer + "-" + 30 characters of the name.
QString HistoricoPagamentoCredito(const QString& documento, int codCli, const QString& nome);

// A supply ("S", on the receipts page) or a withdrawal ("H", on the payments page) of `valor` in
// payment form `codFinal`, posted to the cash box at once (-6 out of it for a supply, -8 back for
// a withdrawal). The amount must be positive.
int LancaSuprimentoRecolhimento(int codTR, const QString& tipo, int codFinal, double valor, const QString& historico,
                                QSqlDatabase db = zcnOrvalis());

// The withdrawal of the payments page: the page's value must be given and the payment form of row
// 1 chosen; the amount written is row 1's, which must be the page's value (nothing is written
// otherwise).
int LancaRecolhimento(int codTR, double valorPagina, const std::optional<TTender>& linha1, const QString& historico,
                      QSqlDatabase db = zcnOrvalis());

struct TAvulso {
    int CodTR = 0;
    QString Documento;                 // loose payment: "AV" + number
    double Valor = 0;                  // the page's value
    QVector<TTender> Tenders;          // loose receipt: rows 1 to 6; loose payment: row 1 only
    std::optional<TTender> Troco;      // loose receipt only
    QVector<cartoes::TCartaoTerminal> Cartoes;   // loose receipt: the cards of its card tenders
    QVector<TCheque> Cheques;                    // loose receipt: cheques taken for it, written with it
    QString Historico;
    std::optional<int> CodContaUC, CodContaPC;
};
// The next loose-payment document: "AV" + one more than the greatest number after "AV" in loose
// payments (AV1 for the first).
QString ProximoAvulso(QSqlDatabase db = zcnOrvalis());
// A loose payment writes one amount everywhere: the first row must hold the page's value, positive.
int LancaPagamentoAvulso(const TAvulso& a, QSqlDatabase db = zcnOrvalis());
int LancaRecebimentoAvulso(const TAvulso& a, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::caixa
