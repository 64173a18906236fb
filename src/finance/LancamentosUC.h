#pragma once
// The cost-unit ledger LANCUC: the one writer every poster uses, and the balance routines.
//
// Within a cost unit the entries run in (DATA, CODLANC) order and each SALDO is the balance after
// the entry: the exact running sum of VALOR from the unit's first entry, rounded to cents. The
// exact sum is kept beside it (SALDOEXATO), so re-chaining from any position continues the exact
// sum and no chain drifts by the rounding of each step.
//
// A writer runs inside the caller's transaction and commits nothing:
//
//   RepeteEmConflito(db, [&] {
//       TLancadorUC l(db);
//       l.Lanca({0, hoje, -6, "SUPRIMENTO DE CAIXA", 150.0});
//       l.Lanca({3, hoje, -7, "SUPRIMENTO-CONTRAPARTIDA", -150.0});
//       l.Conclui();  // re-chains each cost unit once, from the earliest position touched
//   });
//
// Two workstations: the first touch of a cost unit locks its CONTAS row, which serialises the
// writers of that unit; a writer whose transaction began before another's commit meets an update
// conflict there, which RepeteEmConflito answers by running the whole operation again. Several
// cost units are locked in ascending order when reserved together (Reserva), so two writers on the
// same pair never wait on each other crosswise.
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace orv::financeiro {

struct TLancamentoUC {
    TLancamentoUC() = default;
    TLancamentoUC(int codUC, const QDate& data, int codConta, const QString& historico, double valor,
                  const QString& competencia = QString())
        : CodUC(codUC), Data(data), CodConta(codConta), Historico(historico), Valor(valor), Competencia(competencia) {}

    int CodUC = 0;
    QDate Data;
    int CodConta = 0;
    QString Historico;
    double Valor = 0;        // money in positive, out negative; kept to three decimals
    QString Competencia;     // "MM/YYYY"; empty or the empty mask "  /    " stores NULL
    std::optional<int> CodTR, CodLancTR, CodUCTransf, CodLancTransf;
};

class TLancadorUC {
public:
    // Throws EOrvalis when no transaction is open on db: entries are never committed one by one.
    explicit TLancadorUC(QSqlDatabase db = zcnOrvalis());

    // Locks these cost units now, in ascending order.
    void Reserva(QList<int> unidades);
    // Inserts an entry with the cost unit's next number (USUARIO the logged user) and returns it.
    int Lanca(const TLancamentoUC& l);
    // Changes the entry's date, account, history, value, period and links (its cost unit stays).
    void Altera(int codUC, int codLanc, const TLancamentoUC& novo);
    // Deletes the entry. One that an instalment points at is refused with a message.
    void Exclui(int codUC, int codLanc);
    // Re-chains every cost unit touched, once, from the earliest position touched in it. Must be
    // called after the last change and before the caller commits.
    void Conclui();

    bool Pendente() const { return !m_inicio.isEmpty(); }

private:
    struct TPosicao {
        QDate Data;
        int CodLanc = 0;
    };
    void Trava(int codUC);
    void Marca(int codUC, const TPosicao& p);

    QSqlDatabase m_db;
    QMap<int, int> m_proximo;        // cost unit -> next number, once locked
    QMap<int, TPosicao> m_inicio;    // cost unit -> earliest position to re-chain from
};

// The balance just before the position (cost unit, number, date): the SALDO of the last entry
// dated before the date or on it with a lower number; 0 when there is none.
double SaldoAnteriorUC(int codUC, int codLanc, const QDate& data, QSqlDatabase db = zcnOrvalis());
// Restores the running balances from the position on, in the caller's transaction.
void RecalculaSaldosUC(int codUC, int codLanc, const QDate& data, QSqlDatabase db = zcnOrvalis());
// The balance of the cost unit at the end of `data` (its last entry dated on or before it); 0 when none.
double SaldoUC(int codUC, const QDate& data, QSqlDatabase db = zcnOrvalis());

// "MM/YYYY", or empty for an empty or blank-mask text; throws EOrvalis for anything else.
QString NormalizaCompetencia(const QString& texto);

}  // namespace orv::financeiro
