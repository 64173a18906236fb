#pragma once
// "Movimentação financeira": the ledger of one cost unit over a period, entries typed by hand,
// their change and deletion, transfers between two cost units and the listing. Every write goes
// through the ledger writer (TLancadorUC) in one transaction of its own, so the running balances of
// every cost unit touched are right when it commits, and nothing is half-written when it fails.
//
// What the window may not touch: an entry that an instalment, a cashier shift or a card points to
// is the record of that operation; it is neither deleted nor given another value, date or account
// here (its history and period may be corrected). The two sides of a transfer are deleted
// together, never one alone.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::financeiro {

inline constexpr int kModuloMovimentacao = 178;
inline const QString kAuditoriaMovimentacao = QStringLiteral("MOVIMENTACAO FINANCEIRA");
inline constexpr int kContaTransfCredito = -3;
inline constexpr int kContaTransfDebito = -4;

struct TLinhaMovimentacao {
    int CodUC = 0;
    int CodLanc = 0;
    QString Usuario;
    QDate Data;
    int CodConta = 0;
    QString DescConta;
    QString Tipo;  // the account group's kind: "C" or "D"
    QString Historico;
    double Valor = 0;
    double Saldo = 0;
    std::optional<int> CodTR, CodLancTR, CodUCTransf, CodLancTransf;
    QString Competencia;

    double SaldoAnterior() const { return Saldo - Valor; }
    bool Transferencia() const { return CodConta == kContaTransfCredito || CodConta == kContaTransfDebito; }
};

struct TFiltroMovimentacao {
    int CodUC = 0;
    QDate DataIni;
    QDate DataFim;                 // invalid: no end
    std::optional<int> CodConta;   // empty: every account
};

struct TMovimentacao {
    QVector<TLinhaMovimentacao> Linhas;
    double SaldoAnterior = 0;  // the balance just before the period (or before the first row shown)
};

// Which field a refused input points at, so the window can put the focus there.
enum class TCampoMovimentacao { Nenhum, UnidadeCusto, DataIni, DataFim, Data, Competencia, Conta, Historico, Valor, Destino };

struct TRecusa {
    QString Mensagem;
    TCampoMovimentacao Campo = TCampoMovimentacao::Nenhum;
};

// Reads the view; the cost unit must exist.
TMovimentacao ListaMovimentacao(const TFiltroMovimentacao& f, QSqlDatabase db = zcnOrvalis());
TLinhaMovimentacao LeLancamento(int codUC, int codLanc, QSqlDatabase db = zcnOrvalis());

// The cost unit's name; empty when there is none with that code.
std::optional<QString> NomeUnidadeCusto(int codUC, QSqlDatabase db = zcnOrvalis());

struct TContaMovimentacao {
    int CodConta = 0;
    QString DescConta;
    QString Tipo;
};
// An account of the chart with its group's kind; only codes above 0 unless `internas`.
std::optional<TContaMovimentacao> LeContaMovimentacao(int codConta, bool internas = false, QSqlDatabase db = zcnOrvalis());

// An entry as typed in the entry panel. Valor is taken as an amount: its sign comes from the
// account's kind ("D" takes money away).
struct TEntradaMovimentacao {
    int CodUC = 0;
    QDate Data;
    std::optional<int> CodConta;
    QString Historico;
    double Valor = 0;
    QString Competencia;  // "MM/YYYY", empty, or the empty mask
};

// The confirmation's checks, in order; `alterada` is the row being changed (null for a new entry).
std::optional<TRecusa> ValidaEntrada(const TEntradaMovimentacao& e, const TLinhaMovimentacao* alterada,
                                     QSqlDatabase db = zcnOrvalis());
// More than 365 days away from today: the window asks before writing.
bool DataDistante(const QDate& data, const QDate& hoje = QDate::currentDate());

// Refused with its message when the entry belongs to another operation (see the top of this file).
// Empty when the window may delete it or change its value, date and account.
QString OrigemDoLancamento(const TLinhaMovimentacao& l, QSqlDatabase db = zcnOrvalis());

// Writes, each in a transaction of its own (retried when another workstation held the cost unit),
// with its audit line; EOrvalis with the message on refusal, nothing written.
int IncluiLancamento(const TEntradaMovimentacao& e, QSqlDatabase db = zcnOrvalis());
// `carregada` is the row as the user saw it: a row changed or deleted meanwhile is refused.
void AlteraLancamento(const TLinhaMovimentacao& carregada, const TEntradaMovimentacao& e, QSqlDatabase db = zcnOrvalis());
void ExcluiLancamento(const TLinhaMovimentacao& carregada, QSqlDatabase db = zcnOrvalis());

struct TTransferencia {
    int Origem = 0;
    std::optional<int> Destino;
    double Valor = 0;
    QString Historico;
};
std::optional<TRecusa> ValidaTransferencia(const TTransferencia& t, QSqlDatabase db = zcnOrvalis());
// Both sides dated today, pointing at each other; returns the origin's and the destination's numbers.
std::pair<int, int> Transfere(const TTransferencia& t, QSqlDatabase db = zcnOrvalis());

// Audit texts as the audit window shows them.
QString TextoAuditoriaInclusao(const TLinhaMovimentacao& l);
QString TextoAuditoriaAlteracao(const TLinhaMovimentacao& anterior);
QString TextoAuditoriaExclusao(const TLinhaMovimentacao& l);

// The listing on the text printer (137 columns, 66 lines, 17 cpi); `empresa` goes into the titles.
void ImprimeMovimentacao(TImpressoraTexto& rdp, const QVector<TLinhaMovimentacao>& linhas, const QString& empresa);

}  // namespace orv::financeiro
