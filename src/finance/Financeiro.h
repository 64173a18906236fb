#pragma once
// Receivable and payable documents and their instalments, as every reader and writer sees them:
// kinds of document, instalment labels, derived values and states (pure), the instalment
// generator of a sale, and the shared finance rules (closing periods, interest, the next credit
// document, cheque situations). The ledger's balances live in LancamentosUC.h.
//
//   auto p = orv::financeiro::GeraParcelas(123, 100.01, QDate(2026, 12, 17), 'N', {0, 30, 60});
//   // p[0]: "123/A" 33,35 today; p[1]: "123/B" 33,33; p[2]: "123/C" 33,33
#include "foundation/Conexao.h"
#include "foundation/Erros.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::financeiro {

// ---- Kinds of document ----------------------------------------------------------------------------

enum class TTipoDocumento {
    Venda,    // the sales order number as decimal text
    Credito,  // "CRED" and 8 digits: a customer credit
    Grupo,    // "AG" and a number: a group document
    Outro,    // typed in the register
};

// Digits only: such a document is looked up as a sales order.
bool DocumentoNumerico(const QString& documento);
TTipoDocumento TipoDocumento(const QString& documento);

// ---- Instalment labels ------------------------------------------------------------------------------

// The 25 letters of instalments (no W).
inline const QString kLetrasParcela = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVXYZ");
// The letter of instalment n (from 1); empty beyond the 25th.
QString LetraParcela(int n);
// DUPLICATA of instalment n of a document of `total` instalments: the document alone when there
// is one, else the document, "/" and the instalment's letter.
QString DuplicataParcela(const QString& documento, int n, int total);
// "P" + number + "/D": an instalment split off another.
QString DuplicataDesdobro(int numero);
// A split label: first character "P", third and fourth "/D" (so "P12/D" is not one).
bool EhDuplicataDesdobro(const QString& duplicata);
// The label of a new split: the last instalment's split label with its number raised by 1, or,
// when the last label is no split, the split label of the instalment it comes from.
QString ProximaDuplicataDesdobro(const QString& ultimaDuplicata, int nprestOrigem);

// ---- Customer credits ------------------------------------------------------------------------------

inline const QString kEspecieCredito = QStringLiteral("CRÉDITO");
// The next credit document after the customer's greatest one (none: "CRED00000001"). A greatest
// document whose rest after "CRED" is not a number throws EConversao.
QString ProximoDocCreditoApos(const std::optional<QString>& maior);

// The next credit document of a customer, read inside the caller's transaction. The customer's
// row is locked first, so two workstations crediting one customer at once take their numbers one
// after the other: the second waits, then meets a conflict that RepeteEmConflito turns into a
// fresh attempt which sees the first credit. Throws EOrvalis for an unknown customer.
QString ProximoDocCredito(int codCli, QSqlDatabase db = zcnOrvalis());

// ---- Instalments ---------------------------------------------------------------------------------

// One instalment as read from CTITREC or CTITPAG; empty numbers read as 0, empty dates as null.
struct TParcela {
    double ValPrest = 0;
    double Acrescimo = 0;
    double Desconto = 0;
    double ValPagto = 0;
    QDate DataVenc;
    QDate DataPagto;
    QString DocGrupo;
    QString Inativa;   // receivables only; 'S' inactive
    QString Especie;
    std::optional<int> CodUC, CodLanc;
};

// VALPREST + ACRESCIMO - DESCONTO ("Total").
double ValorAberto(const TParcela& p);
// The sum of the instalments' discounts.
double DescontoDocumento(const QVector<TParcela>& parcelas);
// What the register compares with VALFAT: VALPAGTO where above 0, else VALPREST.
double TotalParcelas(const QVector<TParcela>& parcelas);

inline const QString kDocGrupo = QStringLiteral("GRUPO");

bool Paga(const TParcela& p);                 // DATAPAGTO set
bool Inativa(const TParcela& p);              // INATIVA 'S'
bool Agrupada(const TParcela& p);             // gathered into a group: settled only through it
bool ParcelaDeGrupo(const TParcela& p);       // an instalment of a group document
bool LancadaNoRazao(const TParcela& p);       // CODUC and CODLANC set
// Receivable: unpaid and not inactive.
bool AbertaReceber(const TParcela& p);
// Open, due before today, positive, and not gathered into a group.
bool VencidaReceber(const TParcela& p, const QDate& hoje);
// A customer credit not yet used.
bool CreditoAberto(const TParcela& p);
// Offered at the cashier: open, of a document with a positive value, not gathered into a group.
bool RecebivelNoCaixa(const TParcela& p, double valFatDocumento);
// Payable: unpaid and not gathered into a group (a group's own instalments are open).
bool AbertaPagar(const TParcela& p);

// ---- Generating a sale's instalments ----------------------------------------------------------------

struct TParcelaGerada {
    int NPrest = 0;
    QString Duplicata;
    QDate DataVenc;
    double ValPrest = 0;
    int Dias = 0;      // the condition's NUMDIAS: 0 is due at once
};

// How a document's value is shared among its instalments; either way they add up to the value.
enum class TDivisaoParcelas {
    // Each the even share cut to cents (DivideParcelas), the first taking the rest: sales, payables.
    CortadaRestoNaPrimeira,
    // Each the even share rounded to cents, the last taking what the others leave: the warranty's
    // exchange order.
    ArredondadaRestoNaUltima,
};

// The instalments of a document of `valor` issued on `emissao` under a condition of closing period
// `periodo` (FORMACALC as the caller reads it, for DiasAteFechamento) and instalment days `dias`
// (in NUMPAR order): numbered from 1, labelled by DuplicataParcela, valued by `divisao`, due at
// emission + days + the days to the period's next closing. A condition without instalments gives
// none.
QVector<TParcelaGerada> GeraParcelas(const QString& documento, double valor, const QDate& emissao, const QString& periodo,
                                     const QVector<int>& dias,
                                     TDivisaoParcelas divisao = TDivisaoParcelas::CortadaRestoNaPrimeira);
// A sale's: the period's letter, the first instalment taking the rest.
inline QVector<TParcelaGerada> GeraParcelas(const QString& documento, double valor, const QDate& emissao, QChar formaCalc,
                                            const QVector<int>& dias) {
    return GeraParcelas(documento, valor, emissao, QString(formaCalc), dias);
}
inline QVector<TParcelaGerada> GeraParcelas(int codPed, double valor, const QDate& emissao, QChar formaCalc,
                                            const QVector<int>& dias) {
    return GeraParcelas(QString::number(codPed), valor, emissao, formaCalc, dias);
}

// ---- Finance rules ---------------------------------------------------------------------------------

// Days from `data` to the next closing day of the period strictly after it: 'N' 0; 'S' the next
// Sunday (1 to 7); 'D' the next 1st, 11th or 21st; 'Q' the next 1st or 16th; 'M' the next 1st;
// any other letter 1.
int DiasAteFechamento(const QString& periodo, const QDate& data);

// Compound daily interest on a monthly rate: valor × (1 + juros/100)^(d/30) − valor for d days
// overdue on `hoje`; 0 when not overdue.
double CalculaJuros(const QDate& vencimento, double valor, double jurosMensal, const QDate& hoje);
// The same with a due date typed "dd/mm/yyyy", the settings' JUROSMENSAL and today's date.
// An unreadable date throws EConversao.
double CalculaJuros(const QString& vencimento, double valor);

// The name of a cheque situation letter; empty for an unknown letter.
QString SituacaoCheque(const QString& codigo);

// A cashier settlement is conditional on the instalment still being open and outside any group,
// as the cashier saw it: the condition for an instalment of CTITREC or CTITPAG aliased by nothing.
inline const QString kSemGrupoBaixa = QStringLiteral("Coalesce(DocGrupo, '') In ('', 'GRUPO')");

// Why a conditional settlement changed no row, when it is not a receipt in another entry: grouped
// meanwhile (the group document to receive instead), or not open any more. `receber`: CTITREC of
// a customer, else CTITPAG of a supplier.
QString MsgBaixaRecusada(bool receber, int codigo, const QString& documento, int nprest, QSqlDatabase db);

// What a window showed of an instalment before settling it: the stored value, discount and
// surcharge. A settlement goes through only while the row still holds them (to the cent), so a
// value raised at another workstation meanwhile is never paid at the old figure.
struct TValoresParcela {
    double ValPrest = 0, Desconto = 0, Acrescimo = 0;
    double Total() const { return ValPrest - Desconto + Acrescimo; }
};
// The condition over CTITREC or CTITPAG aliased by nothing; its three parameters come from
// ParametrosVistos, in this order.
inline const QString kValoresVistos = QStringLiteral(
    "Abs(ValPrest - ?) < 0.005 And Abs(Coalesce(Desconto, 0) - ?) < 0.005 And Abs(Coalesce(Acrescimo, 0) - ?) < 0.005");
QVariantList ParametrosVistos(const TValoresParcela& v);

// A settlement refused because the instalment's value, discount or surcharge changed since the
// window read them; the message names the stored value, and the window reloads the instalment.
class EParcelaAlterada : public EOrvalis {
public:
    EParcelaAlterada(const QString& mensagem, const TValoresParcela& atual) : EOrvalis(mensagem), m_atual(atual) {}
    const TValoresParcela& Atual() const { return m_atual; }

private:
    TValoresParcela m_atual;
};

// Throws why a conditional settlement changed no row: the entry of another shift that received or
// paid it (`jaLancado`, when not empty), the value changed since `visto` (EParcelaAlterada), the
// group it went into, or plainly not open any more.
[[noreturn]] void RecusaBaixa(bool receber, int codigo, const QString& documento, int nprest, const QString& jaLancado,
                              const std::optional<TValoresParcela>& visto, QSqlDatabase db);

}  // namespace orv::financeiro
