#pragma once
// The older books kept under "Compatibilidade": the bank statement typed by hand (LANCBCO, with the
// standard texts of HISTBCO) and the accounting entries of the older four-level chart
// (LANCAMENTOS), each with a running balance stored on every entry.
//
// Bank statement: entries of a CONTAS account in (DATALANC, CODLANC) order, CODLANC restarting each
// day; SALDOBCO is the previous entry's SALDOBCO (the account's SALDOINI for the first) plus a
// credit or minus a debit, rounded to cents at every step.
// Accounting entries: entries of a cost unit of the older chart in (DATA, CODLANC) order, CODLANC
// running over the unit; SALDO is the running sum (a 'C' account adds, any other subtracts) rounded
// to cents.
//
// Every write is one transaction: the header row (the CONTAS account, the UNIDADECUSTO unit) is
// locked first, which serialises two workstations on one ledger, the number is taken under that
// lock, and the one re-chain runs from the earliest position touched before the commit. A conflict
// with another workstation runs the whole write again (RepeteEmConflito); a row changed or deleted
// since the window read it is refused with a message, nothing written.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace orv::bancos {

inline constexpr int kModuloHistBco = 121;
inline constexpr int kModuloLancBco = 90;
inline constexpr int kModuloLancamentos = 81;

extern const QString kMsgLancAlteradoOutraEstacao;   // "Lançamento alterado por outra estação! …"
extern const QString kMsgSaldoInsuficiente;          // "Não existe saldo suficiente para realizar este lançamento."

// A code typed in a field: a whole number, or EOrvalis with `mensagem` (empty, letters, decimals,
// out of range).
int LeCodigoDigitado(const QString& texto, const QString& mensagem);

// ---- Standard bank texts (HISTBCO) --------------------------------------------------------------
struct THistoricoBanco {
    int Codigo = 0;
    QString Descricao;
    QString Tipo;  // "C" or "D"
};
std::optional<THistoricoBanco> LeHistoricoBanco(int codigo, QSqlDatabase db = zcnOrvalis());
QVector<THistoricoBanco> ListaHistoricosBanco(QSqlDatabase db = zcnOrvalis());  // by description
// The next code is taken in the insert's transaction; returns it.
int IncluiHistoricoBanco(const QString& descricao, const QString& tipo, QSqlDatabase db = zcnOrvalis());
void AlteraHistoricoBanco(const THistoricoBanco& h, QSqlDatabase db = zcnOrvalis());
void ExcluiHistoricoBanco(int codigo, QSqlDatabase db = zcnOrvalis());

// ---- Bank entries (LANCBCO) ---------------------------------------------------------------------
struct TLancBco {
    int CodConta = 0;
    QDate Data;
    int CodLanc = 0;
    QString Docto;
    QString Historico;
    QString Tipo;  // "C", "D"; empty: not chosen (refused)
    double Valor = 0;
    double SaldoBco = 0;
};

struct TFiltroLancBco {
    int CodConta = 0;
    QDate DataIni, DataFim;  // invalid: no limit
    QString Tipo;            // empty: both
    QString Docto;           // empty: every document
};

struct TListaLancBco {
    QVector<TLancBco> Linhas;
    double SaldoAnterior = 0;
};

struct TContaBancaria {
    int CodConta = 0;
    QString Banco, Agencia, Conta;
    QDate DataInicial;
    double SaldoIni = 0;
};
// An active cost unit of CONTAS with its bank's name; empty when none.
std::optional<TContaBancaria> LeContaBancaria(int codConta, QSqlDatabase db = zcnOrvalis());
QVector<TContaBancaria> ListaContasBancarias(QSqlDatabase db = zcnOrvalis());
QStringList DocumentosLancBco(int codConta, QSqlDatabase db = zcnOrvalis());

// The balance just before (data, codLanc): the largest number below it that day, else the last
// entry of the latest earlier day, else the account's SALDOINI.
double SaldoAnteriorBco(int codConta, const QDate& data, int codLanc, QSqlDatabase db = zcnOrvalis());
// Re-chains the account's balances from the position on, in the caller's transaction.
void AtualizaSaldosBco(int codConta, const QDate& data, int codLanc, QSqlDatabase db = zcnOrvalis());

// The entries of the filter in ledger order and the balance before the period: the last entry
// dated before its start (before the first listed entry's date when no start is given), else SALDOINI.
TListaLancBco FiltraLancBco(const TFiltroLancBco& f, QSqlDatabase db = zcnOrvalis());
std::optional<TLancBco> LeLancBco(int codConta, const QDate& data, int codLanc, QSqlDatabase db = zcnOrvalis());

// The editor's checks over a typed entry, in their order; empty when it may be saved.
std::optional<QString> ValidaLancBco(const TLancBco& l);
// Inserts with the day's next number; returns it.
int IncluiLancBco(const TLancBco& l, QSqlDatabase db = zcnOrvalis());
// Changes document, history, type and value of the entry `carregado` as the window read it.
void AlteraLancBco(const TLancBco& carregado, const TLancBco& novo, QSqlDatabase db = zcnOrvalis());
void ExcluiLancBco(const TLancBco& carregado, QSqlDatabase db = zcnOrvalis());

// The statement on the text printer (66 x 110, 17 cpi).
void ImprimeLancBco(TImpressoraTexto& rdp, const QVector<TLancBco>& linhas, const TContaBancaria& conta);

// ---- Accounting entries (LANCAMENTOS) ----------------------------------------------------------
struct TLancContabil {
    int CodUC = 0;
    int CodLanc = 0;
    QDate Data;
    int CodGru = 0, CodSubGru = 0, CodConta = 0;
    QString DesConta;
    QString Natureza;
    QString Historico;
    double Valor = 0;
    double Saldo = 0;

    QString ContaFormatada() const;  // "01.02.003"
};

struct TFiltroLancContabil {
    int CodUC = 0;
    QDate DataIni, DataFim;  // invalid: no limit
};

// The SALDO of the last entry before (data, codLanc) in ledger order; 0 when none.
double SaldoAnteriorLanc(int codUC, int codLanc, const QDate& data, QSqlDatabase db = zcnOrvalis());
// Re-chains the unit's balances from the position on, in the caller's transaction.
void AtualizaSaldosLanc(int codUC, int codLanc, const QDate& data, QSqlDatabase db = zcnOrvalis());

// At most `limite` entries of the filter in ledger order, after the position `apos` when given.
QVector<TLancContabil> FiltraLancContabil(const TFiltroLancContabil& f, int limite,
                                          const TLancContabil* apos = nullptr, QSqlDatabase db = zcnOrvalis());
std::optional<TLancContabil> LeLancContabil(int codUC, int codLanc, QSqlDatabase db = zcnOrvalis());

// Inserts with the unit's next number and returns it; a debit that would leave the new entry's
// balance below 0 is refused with kMsgSaldoInsuficiente.
int IncluiLancContabil(const TLancContabil& l, QSqlDatabase db = zcnOrvalis());
// Date, account, history and value of `carregado` as the window read it.
void AlteraLancContabil(const TLancContabil& carregado, const TLancContabil& novo, QSqlDatabase db = zcnOrvalis());
void ExcluiLancContabil(const TLancContabil& carregado, QSqlDatabase db = zcnOrvalis());

// The entries list on the text printer (66 x 137, 17 cpi); `saldoAnterior` is the label's text.
void ImprimeLancContabeis(TImpressoraTexto& rdp, const QVector<TLancContabil>& linhas, const QString& saldoAnterior,
                          const QString& empresa);

// ---- Reports of the older chart -----------------------------------------------------------------
struct TFiltroRelLanc {
    int CodUC = 0;
    QDate DataIni, DataFim;  // DataFim invalid: no end
    std::optional<int> CodGru, CodSubGru, CodConta;
    bool ListarLancamentos = true;
};
// The entries report (66 x 96, 12 cpi). False, with no page, when the filter finds no entry.
bool ImprimeRelLancamentos(TImpressoraTexto& rdp, const TFiltroRelLanc& f, const QString& empresa,
                           QSqlDatabase db = zcnOrvalis());
// The chart of one unit (66 x 96, 17 cpi).
void ImprimePlanoContasPC(TImpressoraTexto& rdp, int codUC, const QString& nomeUnidade, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::bancos
