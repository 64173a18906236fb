#pragma once
// The monthly income statement: revenue and cost of goods from the sales orders, fixed and variable
// expenses from the cost-unit ledger as the chart of accounts classifies them, the typed taxes, and
// the results, margins, break-even point and average terms derived from them. A generated month is
// stored as fifteen formatted lines (DRE) and read back by the window, its print and the comparison.
//
//   auto p = orv::dre::PeriodoDRE("02/2024");            // nullopt: "Período inválido!"
//   orv::dre::TDRE d = orv::dre::GeraDRE(*p, "1.234,56"); // computed and stored in one transaction
//   orv::dre::ImprimeDRE(rdp, "02/2024", d.Linhas);
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orv::dre {

inline const QString kMsgPeriodoInvalido = QStringLiteral("Período inválido!");
inline const QString kMsgImpostosInvalido = QStringLiteral("Impostos sobre venda: informe um valor numérico!");
inline const QString kMsgNaoEncontrado = QStringLiteral("Não foi encontrado nenhum DRE no período informado!");
inline const QString kMsgIncompleto =
    QStringLiteral("O DRE gravado para o período está incompleto!\r\nGere-o novamente.");

struct TPeriodo {
    int Mes = 0, Ano = 0;
    QDate Inicio() const { return QDate(Ano, Mes, 1); }
    QDate Fim() const { return Inicio().addMonths(1).addDays(-1); }
    int MesAno() const { return Mes * 10000 + Ano; }  // 02/2024 -> 22024, 12/2024 -> 122024
    QString Texto() const;                            // "02/2024"
    TPeriodo Seguinte() const { return Mes == 12 ? TPeriodo{1, Ano + 1} : TPeriodo{Mes + 1, Ano}; }
    bool operator<=(const TPeriodo& o) const { return Ano < o.Ano || (Ano == o.Ano && Mes <= o.Mes); }
};
// "MM/AAAA" when "01/" before it makes a valid date; nullopt otherwise (blank mask included).
std::optional<TPeriodo> PeriodoDRE(const QString& texto);

struct TLinhaDRE {
    QString Item;
    QString Valor;
};

// The fifteen item names in the order they are generated and shown.
const QStringList& ItensDRE();

struct TDRE {
    QList<TLinhaDRE> Linhas;
    QStringList Notas;  // ratios shown as 0 because their divisor is 0
};

// Computes the month from the database as it stands. `impostos` is the typed taxes text ("1.234,56";
// empty counts as 0); not a number: EOrvalis(kMsgImpostosInvalido). Values are cut to 20 characters.
TDRE CalculaDRE(const TPeriodo& p, const QString& impostos, QSqlDatabase db = zcnOrvalis());
// Replaces the month's stored rows by `linhas` in one transaction: a failure keeps the rows that were
// stored before. Refusals as EOrvalis in the system's words.
void GravaDRE(const TPeriodo& p, const QList<TLinhaDRE>& linhas, QSqlDatabase db = zcnOrvalis());
// CalculaDRE then GravaDRE.
TDRE GeraDRE(const TPeriodo& p, const QString& impostos, QSqlDatabase db = zcnOrvalis());
// The stored rows in generation order; empty when the month has none. A month stored with fewer
// than the fifteen lines throws EOrvalis(kMsgIncompleto).
TDRE LeDRE(const TPeriodo& p, QSqlDatabase db = zcnOrvalis());
// The notes for a statement's lines (divisors at 0), as generation gives them.
QStringList NotasDRE(const QList<TLinhaDRE>& linhas);

// ---- Expenses -------------------------------------------------------------------------------------
// A ledger outflow counts for the month when its account's GRUPODRE is the sheet's (2 fixed, 3
// variable) and either its competence is the period text, or it has none and its date is in the month.
struct TContaDespesa {
    int CodConta = 0;
    QString Conta;
    int GrupoDre = 0;
    double Valor = 0;
};
struct TLancDespesa {
    QDate Data;
    int CodLanc = 0;
    QString Conta;
    double Valor = 0;
    QString Historico;
};
QList<TContaDespesa> ContasDespesa(const TPeriodo& p, int grupoDre, QSqlDatabase db = zcnOrvalis());
QList<TLancDespesa> LancamentosDespesa(const TPeriodo& p, int grupoDre, int codConta, QSqlDatabase db = zcnOrvalis());

// ---- Printing -------------------------------------------------------------------------------------
// The statement on one 66 x 80 page at 12 cpi; rdp is configured and closed (its preview opens).
void ImprimeDRE(TImpressoraTexto& rdp, const QString& periodo, const QList<TLinhaDRE>& linhas);
// The expense listing of a sheet on 66 x 120 pages at 17 cpi: every account with its total and, when
// analitico, its entries.
void ImprimeDespesas(TImpressoraTexto& rdp, bool fixas, const QString& periodo, bool analitico,
                     const QList<TContaDespesa>& contas,
                     const std::function<QList<TLancDespesa>(const TContaDespesa&)>& lancamentos);

// ---- Comparison -----------------------------------------------------------------------------------
struct TLinhaComparativo {
    QString Periodo;
    double Receita = 0, CMV = 0;
    QString LucroBruto;
    double DespFixa = 0, DespVar = 0, Impostos = 0;
    QString ResultLiq, TaxaRet, MargemContr;
    double PontoEq = 0;
    QString PontoEqPerc, MargemSeg;
    double PrazoCompras = 0, PrazoEstoque = 0, PrazoVendas = 0;
};
struct TComparativo {
    QList<TLinhaComparativo> Linhas;  // the months found, then "TOTAL" when there is one
    QStringList Notas;                // months skipped as incomplete, TOTAL ratios shown as 0
};
// Every stored month from `de` to `ate`, read by item name, and their total row.
TComparativo ComparativoDRE(const TPeriodo& de, const TPeriodo& ate, QSqlDatabase db = zcnOrvalis());
// Column captions in grid order.
const QStringList& TitulosComparativo();
// A cell's value: numbers as numbers (the spreadsheet gets them so), texts as stored.
QVariant CelulaComparativo(const TLinhaComparativo& l, int coluna);
// The cell as the grid shows it: numbers with "#0.00", whole days for "PM Compras".
QString TextoComparativo(const TLinhaComparativo& l, int coluna);
// Writes the table to a spreadsheet file (.xlsx); EOrvalis with a Portuguese message when it cannot.
void ExportaComparativo(const QString& arquivo, const TComparativo& c);

}  // namespace orv::dre
