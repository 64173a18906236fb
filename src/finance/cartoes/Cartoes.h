#pragma once
// Card receipts (LANCAMENTOSCARTAO): one row per instalment of each card, the money the card
// operator will credit later, less its fee.
//
// Where a row's money reaches the ledger is recorded on the row itself (CODUCLANC, CODLANCUC,
// ORIGEMLANC): every poster posts only a row that has no posting yet, so a card is never counted
// twice whatever CONFIG.COMPENSACARTAO said when each step ran, and re-instalment replaces the old
// rows' postings. Every state change here is conditional on the state the user saw, rows counted:
// a row changed meanwhile by another workstation makes the whole action write nothing.
#include "finance/LancamentosUC.h"
#include "foundation/Conexao.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::caixa {
class TEscritaCaixa;
}

namespace orv::cartoes {

inline constexpr int kModuloCartoes = 158;

// ---- Arithmetic ------------------------------------------------------------------------------------

struct TParcelaCartao {
    int NumParcela = 0;
    double ValorOriginal = 0;   // before the fee
    double ValorParc = 0;       // net of the fee
    QDate Vencimento;
};

// A card taken at the cashier: V = valor / n rounded to cents for every instalment, the last one
// takes what is left; the net value is the full value less the fee, rounded to four decimals; the
// i-th instalment falls due i × diasCredito days after the sale.
QVector<TParcelaCartao> ParcelasTerminal(double valor, int parcelas, double taxa, const QDate& data, int diasCredito);
// A card typed in the card entry dialog: full and net values cut to cents, the first instalment
// takes what the cut leaves over.
QVector<TParcelaCartao> ParcelasDialogo(double valor, int parcelas, double taxa, const QDate& data, int diasCredito);

// The instalment editor's links: the net value from the fee and the fee from the net value, both
// rounded to four decimals. A fee above 100 % or below 0 is refused ("Taxa deve estar entre 0 e 100%!");
// a net value above the full one, or a full value of 0, likewise.
double ValorLiquido(double valorOriginal, double taxa);
double TaxaDoLiquido(double valorOriginal, double valorParc);

// ---- Brands ----------------------------------------------------------------------------------------

struct TBandeira {
    int CodBan = 0;
    QString DesBan;
    bool PermiteParcelamento = false;
    double Taxa = 0;
    int DiasCredito = 0;
    std::optional<int> CodUC;
};
// The active brands by code.
QVector<TBandeira> BandeirasAtivas(QSqlDatabase db = zcnOrvalis());
std::optional<TBandeira> LeBandeira(int codBan, QSqlDatabase db = zcnOrvalis());
// The first active brand whose name starts with the typed text (bound, never part of the SQL).
std::optional<TBandeira> BandeiraPorNome(const QString& texto, QSqlDatabase db = zcnOrvalis());

// ---- Cards at the cashier --------------------------------------------------------------------------

// One card given at the cashier's card panel.
struct TCartaoTerminal {
    int CodCli = 0;
    int CodBan = 0;
    int Parcelas = 1;
    double Valor = 0;
    QString NumComprov;
};

// The checks of one card against what remains of the receipt's card amount, in the panel's order;
// the message, or empty when the card may be taken.
QString ValidaCartaoTerminal(const TCartaoTerminal& c, double restante, QSqlDatabase db = zcnOrvalis());

// Writes the cards of one cashier entry inside the entry's transaction: the cards must cover the
// card amount exactly, the entry's cost unit must be the cash box (0). LINHACXA is the entry
// (plus extra entries of a multiple receipt), CODLANCTRINI/FIN the first and last entry paid.
void GravaCartoesTerminal(caixa::TEscritaCaixa& e, int linhaCxa, int codLancIni, int codLancFin, double totalCartao,
                          std::optional<int> codContaUC, const QVector<TCartaoTerminal>& cartoes);

// Posts the shift's card rows that have no posting yet (the closing, with COMPENSACARTAO 'S').
void LancaCartoesFechamento(int codTR, financeiro::TLancadorUC& razao, QSqlDatabase db = zcnOrvalis());

// ---- Card entry dialog -----------------------------------------------------------------------------

struct TCartaoManual {
    int IdCxa = 0;      // 0: a card typed in by hand
    int LinhaCxa = 0;   // for a re-instalment, the card's line
    bool Reparcelamento = false;
    int CodCli = 0;
    int CodBan = 0;
    int Parcelas = 0;
    double Valor = 0;
    QString NumComprov;
    QDate Data;
};
// The dialog's checks, in its order: the message, or empty.
QString ValidaCartaoManual(const TCartaoManual& c, QSqlDatabase db = zcnOrvalis());
// Writes the card in one transaction: a re-instalment first removes the card's rows (refused when
// any is no longer open) and their postings; then one row and one ledger posting per instalment,
// each row linked to its posting; the audit row. Returns the card's line.
int GravaCartaoManual(const TCartaoManual& c, QSqlDatabase db = zcnOrvalis());

// ---- The card list ---------------------------------------------------------------------------------

enum class TStatusCartao { Todos, Aberto, Compensado, Estornado };
QString TextoStatus(int compensado);   // "Aberto", "Compensado", "Estornado"

struct TFiltroCartoes {
    QDate DataIni, DataFim, VencIni, VencFim;
    std::optional<int> CodBan, CodCli;
    double ValorIni = 0, ValorFim = 0;   // only values above 0 count
    TStatusCartao Status = TStatusCartao::Todos;
    QString NumComprov;
    bool Vazio() const;
};

struct TLinhaCartao {
    int IdLan = 0;
    int CodCli = 0;
    QString NomeCli;
    int NumParcela = 0, Parcelas = 0;
    double ValorParc = 0, Total = 0, ValorOriginal = 0, Taxa = 0;
    QDate Data, Vencimento;
    int CodBan = 0;
    QString DesBan;
    int IdCxa = 0, LinhaCxa = 0;
    int Compensado = 0;   // NULL reads 0
    std::optional<int> CodUC;
    QString Documento, NumComprov;
    QString Comp() const { return TextoStatus(Compensado); }
};

struct TTotalBandeira {
    QString Bandeira;
    double Valor = 0, ValorOriginal = 0;
};

// The listing by the filter, ordered by brand name. An empty filter throws "Nenhum filtro informado!".
// limite > 0 reads only that many rows (the first screen).
QVector<TLinhaCartao> ListaCartoes(const TFiltroCartoes& f, QSqlDatabase db = zcnOrvalis(), int limite = 0);
// One row per brand, in the listing's order.
QVector<TTotalBandeira> TotaisPorBandeira(const QVector<TLinhaCartao>& linhas);
// The same totals read straight from the table (used by the list before all rows are shown).
QVector<TTotalBandeira> TotaisPorBandeira(const TFiltroCartoes& f, QSqlDatabase db = zcnOrvalis());

// ---- Actions on marked rows ------------------------------------------------------------------------

enum class TAcaoCartao { Compensar, Reabrir, Reparcelar, Estornar };

// The selection checks (message, or empty): something marked; one card for reopening, reversing
// and re-instalment; one cost unit for compensation; no cashier shift of a marked row still open.
QString ValidaSelecaoCartao(TAcaoCartao acao, const QVector<TLinhaCartao>& marcadas, QSqlDatabase db = zcnOrvalis());

// Compensates the marked rows: each must still be open (rows counted), else nothing is written and
// "Lançamento N foi alterado por outro usuário! Pesquise novamente." is thrown. Rows without a
// posting are posted to their brand's cost unit, dated dataBaixa or, when it is empty, on their
// own due dates. The audit text is written under "CARTOES".
void CompensaCartoes(const QVector<TLinhaCartao>& marcadas, const QDate& dataBaixa, const QString& textoAuditoria,
                     QSqlDatabase db = zcnOrvalis());
// Reopens one compensated row; the posting its compensation made is deleted with it.
void ReabreCartao(const TLinhaCartao& linha, QSqlDatabase db = zcnOrvalis());
// Reverses the whole card of a compensated row: every row becomes reversed, every row that was
// posted gets a negative posting (account -5) on its due date.
void EstornaCartao(const TLinhaCartao& linha, QSqlDatabase db = zcnOrvalis());
// Changes brand, fee, net value and due date of one open row.
void EditaParcelaCartao(int idLan, int codBan, double taxa, double valorParc, const QDate& vencimento,
                        QSqlDatabase db = zcnOrvalis());

// The card's total full value (for re-instalment) and whether it has a compensated row.
double TotalOriginalCartao(int idCxa, int linhaCxa, QSqlDatabase db = zcnOrvalis());
bool ExisteParcelaCompensada(int idCxa, int linhaCxa, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::cartoes

namespace orv {
class TImpressoraTexto;
}

namespace orv::cartoes {

// The listing's print ("LANCAMENTOS EM CARTÃO"): every row in the listing's order, the totals,
// the summary per brand and the difference between full and net values, on 145-column pages of
// 66 lines at 17 cpi. Opens the job and builds the pages; the caller ends it (Fecha) or aborts it.
// An empty listing throws "Nenhum registro selecionado para impressão!".
void ImprimeLancamentosCartao(TImpressoraTexto& rdp, const QVector<TLinhaCartao>& linhas);

}  // namespace orv::cartoes
