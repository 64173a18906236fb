#pragma once
// Receipts at the financial terminal: an instalment of a receivable document paid by payment form,
// with discount, surcharge, change, the change kept as customer credit, or the missing amount split
// into a new instalment; a customer credit taken in; the split of an instalment (receivable or
// payable). The window asks everything first (the split's due date, the credit's history, the
// change in a form that is not cash) and then calls one function that writes in one transaction.
#include "finance/Financeiro.h"
#include "finance/caixa/Cheque.h"
#include "finance/caixa/TerminalFinanceiro.h"
#include "finance/cartoes/Cartoes.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::caixa {

struct TTender {
    int CodFinal = 0;
    double Valor = 0;
};

// An open instalment as the receipts page shows it.
struct TParcelaReceber {
    int CodCli = 0;
    QString Documento;
    int NPrest = 0;
    QString Duplicata;
    double ValPrest = 0, Desconto = 0, Acrescimo = 0, ValPagto = 0;
    QDate DataVenc, DataPagto;
    QString DocGrupo;
    bool Inativa = false;
    double Valor() const { return ValPrest - Desconto + Acrescimo; }
};

std::optional<TParcelaReceber> LeParcelaReceber(int codCli, const QString& documento, int nprest, QSqlDatabase db = zcnOrvalis());
// The open instalments of a document offered at the cashier (not paid, not inactive, not gathered
// into a group), by number.
QVector<TParcelaReceber> ParcelasAbertasReceber(int codCli, const QString& documento, QSqlDatabase db = zcnOrvalis());

// The tenders an order's payment split proposes: its first three rows by payment form.
QVector<TTender> TendersPedido(const QString& documento, QSqlDatabase db = zcnOrvalis());

// "CL: " + 12 characters of the name + " - DOC: " + document + " - " + instalment.
QString HistoricoRecebimento(const QString& nomeCliente, const QString& documento, int nprest);

// Where an instalment was already received: "Documento já recebido no TR No. N"; empty when none.
QString PagamentoJaLancadoReceber(int codCli, const QString& documento, int nprest, QSqlDatabase db = zcnOrvalis());

struct TRecebimento {
    int CodTR = 0;
    bool CreditoCliente = false;   // "Crédito de cliente": money left as credit, no instalment
    int CodCli = 0;
    QString Documento;
    int NPrest = 0;
    double Valor = 0, Desconto = 0, Acrescimo = 0;
    QVector<TTender> Tenders;      // the tender lines that hold a value, in page order
    std::optional<TTender> Troco;  // change given back (positive)
    double Credito = 0;            // the change kept as customer credit instead (the whole change)
    QString HistoricoCredito;      // history of the credit entry (asked before)
    double Desdobramento = 0;      // the missing amount split into a new instalment
    QDate VencimentoDesdobro;      // asked before
    double AcrescimoDesdobro = 0;
    QString Historico;
    std::optional<int> CodContaUC, CodContaPC;
    QVector<cartoes::TCartaoTerminal> Cartoes;   // the cards that paid the card tenders (asked before)
    // Cheques registered during this receipt: written with it and linked to the instalment.
    QVector<TCheque> Cheques;
    // The instalment's stored value, discount and surcharge as the page read them: the settlement
    // is refused (EParcelaAlterada) when another workstation changed them since.
    std::optional<financeiro::TValoresParcela> Visto;

    double Total() const { return Valor - Desconto + Acrescimo; }
    // Total less the tenders plus the change: above 0 missing, below 0 surplus.
    double Diferenca() const;
};

// A check of the page that failed: the message and the control that takes the focus.
struct TAviso {
    QString Mensagem;
    QString Campo;
};
// The checks of the confirm, in the page's order. Empty when everything agrees.
std::optional<TAviso> ValidaRecebimento(const TRecebimento& r, QSqlDatabase db = zcnOrvalis());

// The part of the tenders paid by card payment forms (LANCACARTAO 'S').
double TotalCartao(const QVector<TTender>& tenders, QSqlDatabase db = zcnOrvalis());

// Whether the change needs the question "Troco deve ser feito em dinheiro!\rConfirma troco em X?".
bool PerguntaTroco(const TRecebimento& r, QString& pergunta, QSqlDatabase db = zcnOrvalis());

// The history of the credit made of the change.
QString HistoricoCreditoTroco(const QString& documento, int codTR, double credito, double troco);

struct TResultadoRecebimento {
    int CodLanc = 0;
    QVector<int> ItensCheque;   // the cheques registered with it
    int CodLancCredito = 0;   // the credit entry, when the change became credit
    QString DocCredito;       // "CRED" and 8 digits
    int NPrestDesdobro = 0;   // the instalment made of the missing amount
};

// Validates (throws the check's message) and writes the receipt in one transaction: the entry
// with its tender and change lines, the settlement (conditional on the instalment still open and,
// with `Visto`, still at the values shown: a second shift receiving it meanwhile is told where it
// was received, a changed value is named, and nothing is written), the
// group's members, the order's cashier discount and surcharge, the removal of the order's payment
// split, the split instalment and the credit entry with its document and links.
TResultadoRecebimento ConfirmaRecebimento(const TRecebimento& r, QSqlDatabase db = zcnOrvalis());

// ---- Splitting an instalment --------------------------------------------------------------------

struct TDesdobro {
    QString Tipo = QStringLiteral("CR");   // "CR" receivable, "CP" payable
    int Codigo = 0;                        // customer or supplier
    QString Documento;
    int NPrestOrigem = 0;
    double Resto = 0;                      // the unpaid rest, the new instalment's value
    QDate Vencimento;
    double Acrescimo = 0;
    int CodTR = 0, CodLanc = 0;            // the cashier entry that caused it (0: none)
};

// The number the split instalment will take (the document's largest plus one).
int ProximaPrestacao(const QString& tipo, int codigo, const QString& documento, QSqlDatabase db = zcnOrvalis());
// Writes the new instalment (and its link to the cashier entry) in the caller's transaction and
// returns its number. A missing due date throws "Data de vencimento deve ser informada!".
int DesdobraParcela(const TDesdobro& d, QSqlDatabase db = zcnOrvalis());

// The dialog's surcharge fields, P the unpaid rest.
double AcrescimoDePercentual(double percentual, double resto);
double PercentualDeAcrescimo(double acrescimo, double resto);   // 0 when the rest is 0
double PercentualDeTotal(double total, double resto);           // 0 when the rest is 0

}  // namespace orv::caixa
