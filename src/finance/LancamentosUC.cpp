/*
 * Keeps the entries of each cost unit numbered and their running balances in step. A posting,
 * change or deletion first locks its unit, then writes the row and marks the place in the (date,
 * number) chain from which balances no longer hold. Conclui hands the earliest mark of each unit
 * to the database procedure that rewrites them. Until then stored balances from that place on are
 * stale. The balance readers only pick a stored SALDO and add nothing up themselves.
 */
#include "finance/LancamentosUC.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"

#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>
#include <cmath>

namespace orv::financeiro {

namespace {

// An empty optional becomes a null that still has type int, so the column receives NULL and not 0.
QVariant Opcional(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>()); }

QVariant TextoOuNulo(const QString& t) { return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t); }

// The date decides first and the number only breaks ties: entry 9 of 1 March comes before entry 2
// of 2 March.
bool Antes(const QDate& d1, int n1, const QDate& d2, int n2) { return d1 < d2 || (d1 == d2 && n1 < n2); }

struct TValidado {
    QString Historico;
    QString Competencia;
    double Valor = 0;
};

// Runs before any lock or write, so a refused entry changes nothing. The history is trimmed before
// the emptiness test, so one made only of blanks is refused too.
TValidado Valida(const TLancamentoUC& l) {
    if (!l.Data.isValid()) throw EOrvalis(QStringLiteral("Data do lançamento inválida!"));
    TValidado v;
    v.Historico = l.Historico.trimmed().left(250);
    if (v.Historico.isEmpty()) throw EOrvalis(QStringLiteral("Histórico do lançamento deve ser informado!"));
    // A NaN or infinity would spread through the running sum into each later balance of the unit.
    if (!std::isfinite(l.Valor)) throw EOrvalis(QStringLiteral("Valor do lançamento inválido!"));
    v.Valor = Arredonda(l.Valor, 3);
    v.Competencia = NormalizaCompetencia(l.Competencia);
    return v;
}

}  // namespace

QString NormalizaCompetencia(const QString& texto) {
    const QString t = texto.trimmed();
    // Trimming reduces the blank mask "  /    " to "/"; the other form is the mask with its blanks
    // shown as underscores.
    if (t.isEmpty() || t == QLatin1String("/") || t == QLatin1String("__/____")) return {};
    // The month needs two digits from 01 to 12: "03/2026" passes, "3/2026" and "13/2026" are
    // refused. The year may be any four digits.
    static const QRegularExpression re(QStringLiteral("^(0[1-9]|1[0-2])/\\d{4}$"));
    if (!re.match(t).hasMatch()) throw EOrvalis(QStringLiteral("Competência inválida! Informe mês e ano (MM/AAAA)."));
    return t;
}

TLancadorUC::TLancadorUC(QSqlDatabase db) : m_db(db) {
    // The row locks last only until the transaction ends, so numbering, writing and re-chaining
    // must share one. This is tested only at construction.
    if (!TransacaoAberta(m_db))
        throw EOrvalis(QStringLiteral("Lançamentos de unidade de custo só podem ser gravados dentro de uma transação!"));
}

// Call it before the first change: a unit already locked keeps its earlier place in the locking
// order. Repeated units do no harm, as {3, 0, 3} locks 0, then 3.
void TLancadorUC::Reserva(QList<int> unidades) {
    std::sort(unidades.begin(), unidades.end());
    for (int uc : unidades) Trava(uc);
}

void TLancadorUC::Trava(int codUC) {
    // A key in m_proximo also means "locked by this object", which is why it is added only after
    // both reads below have succeeded.
    if (m_proximo.contains(codUC)) return;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodConta From Contas Where CodConta = :pCodUC With Lock"),
                             {codUC}, m_db);
    if (!q.next()) {
        // The lock is taken at the fetch: a conflict there ends the fetch instead of the execution.
        if (q.lastError().isValid()) throw ErroBanco(q.lastError());
        throw EOrvalis(QStringLiteral("Unidade de custo %1 não cadastrada!").arg(codUC));
    }
    // Under the lock the greatest number is the latest one: nobody else can add to the unit now.
    const QVariant maior = ValorSQL(QStringLiteral("Select First 1 CodLanc From LancUC Where CodUC = :pCodUC\n"
                                                   "Order by CodUC desc, CodLanc desc"),
                                    {codUC}, m_db);
    // An empty unit starts at 1; a greatest number of 41 gives 42.
    m_proximo[codUC] = (maior.isNull() ? 0 : maior.toInt()) + 1;
}

// Keeps the earliest place per unit: after (10 March, 7), a mark at (5 March, 9) replaces it, and
// a later (5 March, 12) changes nothing.
void TLancadorUC::Marca(int codUC, const TPosicao& p) {
    auto it = m_inicio.find(codUC);
    if (it == m_inicio.end() || Antes(p.Data, p.CodLanc, it->Data, it->CodLanc)) m_inicio[codUC] = p;
}

int TLancadorUC::Lanca(const TLancamentoUC& l) {
    const TValidado v = Valida(l);
    Trava(l.CodUC);
    const int n = m_proximo[l.CodUC];
    // Both balances go in as 0 and get their real values only when Conclui runs.
    ExecutaSQL(QStringLiteral("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo,\n"
                              "  SaldoExato, CodTR, CodLancTR, CodUCTransf, CodLancTransf, Competencia)\n"
                              "values (:pCodUC, :pCodLanc, :pUsuario, :pData, :pCodConta, :pHistorico, :pValor, 0,\n"
                              "  0, :pCodTR, :pCodLancTR, :pCodUCTransf, :pCodLancTransf, :pCompetencia)"),
               {l.CodUC, n, UsuarioAtual.left(10), l.Data, l.CodConta, v.Historico, v.Valor, Opcional(l.CodTR),
                Opcional(l.CodLancTR), Opcional(l.CodUCTransf), Opcional(l.CodLancTransf), TextoOuNulo(v.Competencia)},
               m_db);
    // Advanced only after the insert succeeded, so a failed one uses up no number.
    m_proximo[l.CodUC] = n + 1;
    Marca(l.CodUC, {l.Data, n});
    return n;
}

// Overwrites all the listed columns, links included: an optional left empty in `novo` clears the
// stored link. `novo.CodUC` is ignored.
void TLancadorUC::Altera(int codUC, int codLanc, const TLancamentoUC& novo) {
    const TValidado v = Valida(novo);
    Trava(codUC);
    // The old date must be read before the update overwrites it, since the re-chaining below
    // depends on it.
    const QVariant antiga = ValorSQL(
        QStringLiteral("Select Data From LancUC Where CodUC = :pCodUC And CodLanc = :pCodLanc"), {codUC, codLanc}, m_db);
    if (antiga.isNull())
        throw EOrvalis(QStringLiteral("Lançamento %1 da unidade de custo %2 não existe mais!").arg(codLanc).arg(codUC));
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Update LancUC set Data = :pData, CodConta = :pCodConta, Historico = :pHistorico,\n"
                       "  Valor = :pValor, Competencia = :pCompetencia, CodTR = :pCodTR, CodLancTR = :pCodLancTR,\n"
                       "  CodUCTransf = :pCodUCTransf, CodLancTransf = :pCodLancTransf\n"
                       "Where CodUC = :pCodUC And CodLanc = :pCodLanc"),
        {novo.Data, novo.CodConta, v.Historico, v.Valor, TextoOuNulo(v.Competencia), Opcional(novo.CodTR),
         Opcional(novo.CodLancTR), Opcional(novo.CodUCTransf), Opcional(novo.CodLancTransf), codUC, codLanc},
        m_db);
    if (q.numRowsAffected() != 1)
        throw EOrvalis(QStringLiteral("Lançamento %1 da unidade de custo %2 não existe mais!").arg(codLanc).arg(codUC));
    // The earlier of the old and new places: entries between them lose or gain the value.
    Marca(codUC, {antiga.toDate(), codLanc});
    // Moved from 10 to 3 March, the entry is re-chained from 3 March; moved to 20 March, from 10
    // March.
    Marca(codUC, {novo.Data, codLanc});
}

void TLancadorUC::Exclui(int codUC, int codLanc) {
    Trava(codUC);
    // Once the row is gone its date can't be read, and Marca needs it.
    const QVariant data = ValorSQL(
        QStringLiteral("Select Data From LancUC Where CodUC = :pCodUC And CodLanc = :pCodLanc"), {codUC, codLanc}, m_db);
    if (data.isNull())
        throw EOrvalis(QStringLiteral("Lançamento %1 da unidade de custo %2 não existe mais!").arg(codLanc).arg(codUC));
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From LancUC Where CodUC = :pCodUC And CodLanc = :pCodLanc"),
                                 {codUC, codLanc}, m_db);
        if (q.numRowsAffected() != 1)
            throw EOrvalis(
                QStringLiteral("Lançamento %1 da unidade de custo %2 não existe mais!").arg(codLanc).arg(codUC));
    } catch (const EBancoDados& e) {
        // Only a foreign key violation gets the friendlier message; other database errors reach
        // the caller unchanged.
        if (!e.ChaveEstrangeira()) throw;
        throw EOrvalis(QStringLiteral("Não é possível excluir o lançamento %1 da unidade de custo %2!\r\n"
                                      "Existe parcela baixada por ele: cancele a baixa da parcela.")
                           .arg(codLanc)
                           .arg(codUC));
    }
    // No entry stands at this position any more, but the balances after it still include the
    // deleted value.
    Marca(codUC, {data.toDate(), codLanc});
}

void TLancadorUC::Conclui() {
    for (auto it = m_inicio.cbegin(); it != m_inicio.cend(); ++it)
        RecalculaSaldosUC(it.key(), it->CodLanc, it->Data, m_db);
    // Cleared only when each unit was re-chained, so a failure leaves Pendente true. The locks and
    // next numbers stay, so more changes may follow, with another Conclui after them.
    m_inicio.clear();
}

double SaldoAnteriorUC(int codUC, int codLanc, const QDate& data, QSqlDatabase db) {
    // Two reads instead of one with an OR, so that each walks the descending index from its start.
    QVariant s = ValorSQL(QStringLiteral("Select First 1 Saldo From LancUC\n"
                                         "Where CodUC = :pCodUC And Data = :pData And CodLanc < :pCodLanc\n"
                                         "Order by CodUC desc, Data desc, CodLanc desc"),
                          {codUC, data, codLanc}, db);
    // Nothing lower on the same day, so the last entry of an earlier day counts. For (5 March, 7)
    // with entries 3 and 9 that day, entry 3 answers; with only 9, this second read does.
    if (s.isNull())
        s = ValorSQL(QStringLiteral("Select First 1 Saldo From LancUC\n"
                                    "Where CodUC = :pCodUC And Data < :pData\n"
                                    "Order by CodUC desc, Data desc, CodLanc desc"),
                     {codUC, data}, db);
    return s.isNull() ? 0.0 : s.toDouble();
}

void RecalculaSaldosUC(int codUC, int codLanc, const QDate& data, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Execute Procedure RecalculaSaldosUC(:pCodUC, :pCodLanc, :pData)"),
               {codUC, codLanc, data}, db);
}

// Within a transaction, call it after Conclui: an entry just posted still holds 0 and could be the
// one read.
double SaldoUC(int codUC, const QDate& data, QSqlDatabase db) {
    const QVariant s = ValorSQL(QStringLiteral("Select First 1 Saldo From LancUC\n"
                                               "Where CodUC = :pCodUC And Data <= :pData\n"
                                               "Order by CodUC desc, Data desc, CodLanc desc"),
                                {codUC, data}, db);
    return s.isNull() ? 0.0 : s.toDouble();
}

}  // namespace orv::financeiro
