#pragma once
// Several receivables or payables settled by one receipt or payment at the financial terminal.
//
// The selection windows list the open instalments and keep the marks (TSelecaoContas); their
// confirm hands the marked rows over (TContaMultipla, smallest first, credits before instalments,
// the split row last). The terminal's confirm then writes one entry per instalment in one
// transaction, spreading the money of the tender lines over the instalments in order. Amounts are
// spread and summed in whole units of 1/10000, so no rounding error accumulates.
#include "finance/caixa/Cheques.h"
#include "finance/caixa/Recebimentos.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::caixa {

// Money in whole units of 1/10000.
qint64 ParaUnidades(double valor);
double DeUnidades(qint64 unidades);

// ---- Choosing the instalments ----------------------------------------------------------------------

struct TFiltroMultiplo {
    std::optional<int> Codigo;   // customer or supplier
    QDate EmissaoIni, EmissaoFin, VencimentoIni, VencimentoFin;
    std::optional<int> CodFinal;
};

struct TContaListada {
    int Codigo = 0;   // customer or supplier
    QString Documento;
    int NPrest = 0;
    QString Duplicata;
    QDate DataEmi, DataVenc;
    double ValPrest = 0, Acrescimo = 0, Desconto = 0;
    QString Especie, DocGrupo, Observacao, Nome, Competencia;
    bool Marcado = false;
    double ValorRec = 0, Desdobramento = 0;
    bool Credito() const;
    double Total() const { return ValPrest - Desconto + Acrescimo; }
    QString Doc() const;   // "CRÉDITO" for a credit, else the document
};

// The open instalments of receivables (not paid, not inactive, in no group or a group itself) and
// the customers' open credits, by customer name, document and instalment. Without a customer and
// with all four dates empty: "Informe pelo menos um parâmetro!".
QVector<TContaListada> ListaContasReceber(const TFiltroMultiplo& f, QSqlDatabase db = zcnOrvalis());
// The same for payables, by supplier name.
QVector<TContaListada> ListaContasPagar(const TFiltroMultiplo& f, QSqlDatabase db = zcnOrvalis());

// One row handed over to the terminal.
struct TContaMultipla {
    int Codigo = 0;
    QString Documento;
    int NPrest = 0;
    QString Duplicata;
    QDate DataVenc;
    QString Nome, Especie, DocGrupo, Historico, Competencia;
    double ValPrest = 0;   // the amount due, positive also for a credit
    double VlrOrdem = 0;   // the stored VALPREST, signed: credits sort first
    bool Credito = false;
    bool Desdobrar = false;
    double Desdobramento = 0;
    // The stored value, discount and surcharge the listing showed: the settlement is refused
    // (EParcelaAlterada) when another workstation changed them since.
    std::optional<financeiro::TValoresParcela> Visto;
};

struct TEntregaMultipla {
    QVector<TContaMultipla> Contas;
    bool UsaCredito = false;
    double Juros = 0;            // the overdue interest of the instalments
    double Total = 0;            // "Total recebimento" / "Total pagtº"
    double SomaDesdobramentos = 0;
};

// The marks of a listing. The total is kept in units of 1/10000, so unmarking takes back exactly
// what marking added; the total and the count always describe the marks of this listing.
class TSelecaoContas {
public:
    explicit TSelecaoContas(QVector<TContaListada> contas = {}) : m_contas(std::move(contas)) {}
    const QVector<TContaListada>& Contas() const { return m_contas; }
    int Tamanho() const { return m_contas.size(); }
    void Alterna(int i);
    void MarcaTodas(bool marcar);
    double Total() const { return DeUnidades(m_total); }
    int Quantidade() const { return m_quantidade; }   // marked rows that are not credits
    bool TemDesdobramento() const { return m_temDesdobro; }
    // Places a split on a row: desdobramento when given, else the total less the amount received.
    // A split not smaller than the row's total is cleared and refused with
    // "Valor do desdobramento deve ser menor que a conta!".
    void Desdobra(int i, double valorRec, std::optional<double> desdobramento = std::nullopt);
    // The hand-over of the receivables dialog ("Selecione as contas para recebimento!",
    // "Valor a receber deve ser maior que 0!"), interest at `jurosMensal` on `hoje`.
    TEntregaMultipla EntregaReceber(double jurosMensal, const QDate& hoje) const;
    // The hand-over of the payables dialog ("Selecione as contas para pagamento!",
    // "Valor a pagar deve ser maior que 0!").
    TEntregaMultipla EntregaPagar() const;

private:
    QVector<TContaListada> m_contas;
    qint64 m_total = 0;
    int m_quantidade = 0;
    bool m_temDesdobro = false;
};

// ---- Spreading ------------------------------------------------------------------------------------

struct TFontePool {
    int CodFinal = 0;
    qint64 Valor = 0;   // units of 1/10000 still to spread
};
struct TParte {
    int CodFinal = 0;
    qint64 Valor = 0;
};
// Spreads the pool over the amounts in order: each amount takes pool rows from where the previous
// one stopped, a row not larger than what is missing whole, a larger one only what is missing;
// with `ultimoLevaTudo` the last amount takes every pool row left, whatever its own amount.
QVector<QVector<TParte>> EspalhaPool(QVector<TFontePool> pool, const QVector<qint64>& valores, bool ultimoLevaTudo);

struct TRateio {
    QVector<double> Desconto, Acrescimo;   // per row; credits get 0
};
// Shares of the receipt's discount and surcharge in proportion to the instalments' values (credits
// keep none). Each share is rounded to two decimals and the last instalment takes what rounding
// left, so the shares add up to the discount and surcharge given. With jurosCalculado each
// surcharge is the instalment's own overdue interest, the last one corrected to the total.
TRateio RateiaDescontoAcrescimo(const QVector<TContaMultipla>& contas, double desconto, double acrescimo,
                                bool jurosCalculado = false, double jurosMensal = 0, const QDate& hoje = {});

// ---- Confirming a multiple receipt ---------------------------------------------------------------

struct TRecebimentoMultiplo {
    int CodTR = 0;
    QVector<TContaMultipla> Contas;   // in the hand-over's order
    QVector<TTender> Tenders;         // the tender lines with a value, in page order
    std::optional<TTender> Troco;
    double Desconto = 0, Acrescimo = 0;
    bool JurosCalculado = false;
    double JurosMensal = 0;
    QDate Hoje;
    double Credito = 0;            // the change kept as customer credit
    QString HistoricoCredito;
    double Desdobramento = 0;      // the missing amount, split off the split row
    QDate VencimentoDesdobro;
    double AcrescimoDesdobro = 0;
    std::optional<int> CodContaUC, CodContaPC;
    // Cheques registered during this receipt: written with it, each linked to every instalment.
    QVector<TCheque> Cheques;
    // The cards that paid the card tenders (asked before): written with the entries, the card rows
    // pointing at the first and last entry of the receipt.
    QVector<cartoes::TCartaoTerminal> Cartoes;

    double Total() const;        // instalments less credits, less discount, plus surcharge
    double Diferenca() const;    // total less tenders plus change: above 0 missing
};

std::optional<TAviso> ValidaRecebimentoMultiplo(const TRecebimentoMultiplo& r, QSqlDatabase db = zcnOrvalis());

struct TResultadoMultiplo {
    QVector<int> CodLancs;        // per row, in order
    int CodLancCredito = 0;
    QString DocCredito;
    int NPrestDesdobro = 0;
    QVector<int> ItensCheque;
};

// Checks (throws the check's message), then in one transaction: per row its entry, its share of the
// tender pool, its settlement (conditional on the instalment or credit being still open: one
// received elsewhere meanwhile makes the whole receipt write nothing), the members of a group; the
// change on the last entry; the split; the cheques and their links; the change kept as credit with
// its link to the receipt; the cashier discount and surcharge on the sales orders.
TResultadoMultiplo ConfirmaRecebimentoMultiplo(const TRecebimentoMultiplo& r, QSqlDatabase db = zcnOrvalis());

// ---- Paying several payables ---------------------------------------------------------------------

struct TPagamentoMultiplo {
    int CodTR = 0;
    QVector<TContaMultipla> Contas;
    QVector<TTender> Tenders;   // rows 1 to 3 with a code
    std::optional<int> CodContaUC, CodContaPC;
    double Total() const;
    double Diferenca() const;
};

// "Informe a unidade de custo!", "Informe a conta!", "Informe o valor pago!",
// "Valor pago a menor!" (a short payment would leave instalments marked paid for less),
// "Valor recebido a maior!".
std::optional<TAviso> ValidaPagamentoMultiplo(const TPagamentoMultiplo& p, QSqlDatabase db = zcnOrvalis());

// One entry per instalment (kind 1, "P" rows negative) spreading the tenders, each instalment
// settled conditionally on being still open; one transaction. Returns the entry numbers.
QVector<int> ConfirmaPagamentoMultiplo(const TPagamentoMultiplo& p, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::caixa
