#pragma once
// Decisions of a counter sale that need no database and no window: the stock and credit checks,
// the blocked-customer mark, the instalment preview of a payment condition and the payment split.
// The callers read the rows and the settings, pass plain values (and today's date: these functions
// never read the clock) and act on the answer; questions go through IDialogos and the supervisor's
// release through a callback, so the terminal and the tests drive the same code.
//
//   TDecisaoEstoque d = DecideEstoque({5, "N", "R-10"}, "F", false, 5.5);
//   // d.Acao == TAcaoEstoque::PedeLiberacao, d.Pergunta begins "Não foi possível fechar o pedido!"
#include "foundation/Dialogos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::vendas {

// ---- Order phases -------------------------------------------------------------------------------

// The phase codes in the order the picking and delivery move through them.
QStringList CodigosFase();
// The text under which every window shows a phase ("AS" -> "A SEPARAR"); empty for an unknown code.
QString TextoFase(const QString& codigo);

// ---- Stock check --------------------------------------------------------------------------------

struct TProdutoEstoque {
    double Estoque = 0;   // a product that does not exist reads as 0 ...
    QString PermiteNeg;   // ... with no flag: only 'N' forbids selling below zero
    QString CodProFabr;   // manufacturer's reference, named in the questions
};

enum class TAcaoEstoque {
    Permite,        // goes on without a question
    Confirma,       // ordinary quote being quoted: "Sim" goes on, "Não" refuses
    PedeLiberacao,  // "Sim" asks a supervisor (right PE10 of module 1); "Não" or no release refuses
};

struct TDecisaoEstoque {
    TAcaoEstoque Acao = TAcaoEstoque::Permite;
    QString Pergunta;
    QString MotivoAutorizacao;  // text shown in the authorisation dialog
    QString TextoAuditoria;     // audit entry ("PEDIDOS") written when a supervisor releases
};

// Origem "C": a line being quoted by the item editor; "F": the closing; any other never refuses.
TDecisaoEstoque DecideEstoque(const TProdutoEstoque& produto, const QString& origem, bool ordemServico, double qtd);

// Asks for a supervisor's release of `direito` (module 1) with the reason shown; returns the
// authorising user, or nothing when not authorised or cancelled.
using TAutorizador = std::function<std::optional<QString>(const QString& motivo, const QString& direito)>;
// Writes an audit entry of module "PEDIDOS" for the authorising user.
using TAuditor = std::function<void(const QString& usuario, const QString& texto)>;

// Runs a stock decision: asks, releases and audits. True means refuse (as the terminal's
// VerificaEstoque answers).
bool RecusaEstoque(const TDecisaoEstoque& d, IDialogos& dialogos, const TAutorizador& autoriza, const TAuditor& audita);

// ---- Credit -------------------------------------------------------------------------------------

struct TParcelaReceber {
    double ValPrest = 0;
    double Desconto = 0;   // empty counts as 0
    double Acrescimo = 0;  // empty counts as 0
    QDate DataVenc;
    QDate DataPagto;       // null while open
    QString DocGrupo;      // empty, "GRUPO" (the group document) or the group a row was gathered into
};

// Open instalments only: unpaid, positive, and counted once through their group document.
bool ParcelaAberta(const TParcelaReceber& p);

struct TCreditoCliente {
    QString Nome;
    double LimiteCredito = 0;
    QString Credito;           // 'S' released
    double Usado = 0;          // U: what the open instalments still owe
    std::optional<QDate> VencimentoMaisAntigo;  // M: oldest due date of an open instalment
    int DiasBloqueio = -1;     // D (DiasBloqueioCredito, partners/FichaCliente.h): -1 means overdue instalments never block
};

// U and M over a customer's instalments (only the open ones count).
void SomaParcelasAbertas(const QVector<TParcelaReceber>& parcelas, TCreditoCliente& cliente);

// Overdue when an open instalment fell due more than D days before today (D = 0: any due before today).
bool ClienteEmAtraso(const TCreditoCliente& c, const QDate& hoje);

// The mark "( CLIENTE BLOQUEADO! )" on choosing a customer: credit 'N' with nothing left of the
// limit, or overdue (unless D is -1). A customer whose credit is 'S' is never blocked by the limit.
bool ClienteBloqueado(const TCreditoCliente& c, const QDate& hoje);

struct TVendaCredito {
    QString TravaVendaVista;  // CONFIG.TRAVAVENDAVISTA: 'S' checks cash sales too
    int SomaDiasCondicao = 0; // sum of the condition's NUMDIAS: 0 is a cash condition
    double ValorLiquido = 0;
    QDate Hoje;
};

// True when the sale fits the customer's free credit (compared in cents, so that 1000 - 900,10
// leaves exactly 99,90).
bool CabeNoLimite(const TCreditoCliente& c, double valorLiquido);

struct TResultadoCredito {
    bool Permite = false;
    QString NotaLiberacao;  // the release note the closing writes to the audit trail; empty when none
};

// The time given to a supervisor for the debts release: started when the question comes up,
// started afresh for the authorisation, stopped when the check ends. The terminal's clock answers
// "Não" (or cancels the authorisation) when it runs out; tests pass a recording one.
struct TRelogioLiberacao {
    std::function<void()> Inicia;
    std::function<void()> Para;
};

// The closing's credit check: the cash-sale shortcut, the limit and the overdue debts, each
// with its question and supervisor release (right PE3 of module 1).
TResultadoCredito VerificaCredito(const TVendaCredito& venda, const TCreditoCliente& cliente, IDialogos& dialogos,
                                  const TAutorizador& autoriza, const TRelogioLiberacao& relogio = {});

// ---- Payment condition preview --------------------------------------------------------------

struct TParcelaPrevia {
    int Numero = 0;
    QDate Vencimento;
    double Valor = 0;
};

// The instalments a condition would give `valor`: surcharge first, then the discount on the
// surcharged amount; one instalment per entry of `dias` (one at `data` when empty), each the even
// share rounded to cents and the first taking what the rounding leaves over.
QVector<TParcelaPrevia> PreviaParcelas(double valor, double taxaAcre, double taxaDesc, const QDate& data,
                                       const QVector<int>& dias);

// The preview text of the condition-choice window.
QString TextoPrevia(const QVector<TParcelaPrevia>& parcelas);

// ---- Payment split ------------------------------------------------------------------------------

struct TLinhaFormaPag {
    std::optional<int> CodFinal;  // empty: the line is not used
    double Valor = 0;
};

struct TErroFormaPag {
    QString Mensagem;
    int Linha = -1;         // index of the line whose field takes the focus
    bool NoValor = false;   // focus on the line's value instead of its code
};

// Checks the typed split against the order's net value. `existe` tells whether a payment-form
// code is registered.
std::optional<TErroFormaPag> ValidaFormaPag(const QVector<TLinhaFormaPag>& linhas, double valorLiquido,
                                            const std::function<bool(int)>& existe);

// The FORMAPAG rows the closing writes for CONFIG.FORMAPAGTV `modo`: 1 none, 2 the typed lines,
// anything else one row with the quote's payment form and the net value.
QVector<TLinhaFormaPag> LinhasGravadas(int modo, int codFinal, double valorLiquido,
                                       const QVector<TLinhaFormaPag>& digitadas);

}  // namespace orv::vendas
