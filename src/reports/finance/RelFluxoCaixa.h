#pragma once
// The cash flow: where the money will stand day by day over a period. The opening balance is the
// sum of every cost unit's balance after its last entry before the period; each day adds the open
// receivables, the cheques in hand and the card receipts due that day and takes off the open
// payables. The balance carried from day to day is the one the grid shows, rounded to cents.
//
// One grouped statement per source over the whole period fills every day, so a year loads in a
// handful of statements; the rows are the same as four statements per day would give.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace orv::relatorios::fluxo {

inline const QString kMascaraFluxo = QStringLiteral("#########0.00");
inline const QString kMsgSemFluxo = QStringLiteral("Não existe fluxo carregado!");
// A day per grid row: a typo in a year would otherwise ask for centuries of rows.
inline constexpr int kMaxDiasFluxo = 3660;
inline const QString kMsgPeriodoLongo = QStringLiteral("Período muito longo! Informe no máximo 3660 dias.");

struct TDiaFluxo {
    QDate Data;
    double Receber = 0;
    double Pagar = 0;
    double Cheques = 0;
    double Cartoes = 0;
    double Saldo = 0;   // as shown: rounded to cents
};

struct TFluxoCaixa {
    double SaldoAnterior = 0;
    QVector<TDiaFluxo> Dias;
    // The last day's balance, or the opening balance when the period is empty.
    double SaldoFinal() const { return Dias.isEmpty() ? SaldoAnterior : Dias.last().Saldo; }
};

// Every cost unit with entries before `inicio`, inactive ones too, at the balance after its last
// entry (the highest number of its latest date).
double SaldoAnteriorFluxo(const QDate& inicio, QSqlDatabase db = zcnOrvalis());

// One row per day from `inicio` to `fim` (none when the end is before the start); `especie`,
// when filled, narrows the receivables and the payables. EOrvalis with kMsgPeriodoLongo above
// kMaxDiasFluxo days.
TFluxoCaixa CarregaFluxo(const QDate& inicio, const QDate& fim, const QString& especie, QSqlDatabase db = zcnOrvalis());

// The grid's six cells of a day: the date and the five amounts in kMascaraFluxo.
QStringList CelulasDia(const TDiaFluxo& d);

// The page of the grid's print and of the detail (66 lines of 110 columns), under `titulo`.
void ConfiguraFluxo(TImpressoraTexto& rdp, const QString& titulo);

// Prints the rows as the grid holds them (their texts read back). An empty grid: the information
// kMsgSemFluxo and false, no job.
bool ImprimeFluxo(const QVector<QStringList>& grade);

// The detail's options, in the order of their lists.
enum class TLocalPagDetalhe { ComLocal, SemLocal, Todos };
enum class TAgrupDetalhe { Agrupados, NaoAgrupados, Todos };

// A day's documents under the grid's own conditions (open, not absorbed into a group, active
// receivables, cheques in hand, cards not compensated, net values), so that with every place
// and every grouping the day adds up to its grid row, line for line: the money of an open cashier
// shift is no document due and is in neither.
struct TDetalheDia {
    QVector<QPair<QString, double>> Locais;        // receivables by place of payment
    double Cheques = 0;
    double Cartoes = 0;
    QVector<QPair<QString, double>> Fornecedores;  // payables by supplier
    double Receber() const;                        // places, cheques and cards
    double Pagar() const;
};
TDetalheDia CarregaDetalheDia(const QDate& dia, const QString& especie, TLocalPagDetalhe local, TAgrupDetalhe agrup,
                              QSqlDatabase db = zcnOrvalis());

// The date text of the chosen grid row; empty or no date: kMsgSemFluxo and false, no job.
bool ImprimeDetalheDia(const QString& textoData, const QString& especie, TLocalPagDetalhe local, TAgrupDetalhe agrup,
                       QSqlDatabase db = zcnOrvalis());
// The detail's pages into an open job.
void MontaDetalheDia(TImpressoraTexto& rdp, const QString& titulo, const TDetalheDia& d);

}  // namespace orv::relatorios::fluxo
