/*
 * Finds an operation nature by its fiscal number and moves a supplier's entry invoices from one
 * nature to another. The number users type is CodFiscal, while invoices store CodNat, so the first
 * function translates before the second updates. Headers, items and the audit entry share one
 * transaction.
 */
#include "purchasing/invoices/AlteraCFOP.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"

#include <QSqlQuery>

namespace orv {

std::optional<TNatOperNumero> NatOperDoNumero(const QString& codFiscal, bool compras, QSqlDatabase db) {
    bool ok = false;
    const int numero = codFiscal.trimmed().toInt(&ok);
    // " 1102 " is accepted as 1102, but "1.102" is not an integer and gives no result.
    if (!ok) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodNat, DesNat From NatOper Where CodFiscal = ?") +
                                 (compras ? QStringLiteral(" and Compras = 'S'") : QString()) +
                                 QStringLiteral(" Order by DesNat, CodNat"),
                             {numero}, db);
    // Several natures may share a number; the first by description, then by code, wins.
    if (!q.next()) return std::nullopt;
    return TNatOperNumero{q.value(0).toInt(), q.value(1).toString()};
}

int AlteraCFOPEntrada(const TAlteracaoCFOP& a, QSqlDatabase db) {
    TTransacao t(db);
    // Checked before any update, so that sales natures cannot be assigned to entries.
    if (!ValorSQL(QStringLiteral("Select 1 From NatOper Where CodNat = ? and Compras = 'S'"), {a.CodNatNova}, db).isValid())
        throw EOrvalis(QStringLiteral("Nova CFOP inválida!"));
    QSqlQuery nf = ExecutaSQL(QStringLiteral("Update NF set CodNat = ? Where CodFor = ? and CodNat = ?"),
                              {a.CodNatNova, a.CodFor, a.CodNatOrigem}, db);
    QSqlQuery it = ExecutaSQL(QStringLiteral("Update ItemNF set CodNat = ? Where CodFor = ? and CodNat = ?"),
                              {a.CodNatNova, a.CodFor, a.CodNatOrigem}, db);
    // Counts rows, not invoices: 2 headers and 5 items give 7. Zero throws, leaving no audit entry
    // for a change that touched nothing.
    const int linhas = nf.numRowsAffected() + it.numRowsAffected();
    if (linhas == 0) throw EOrvalis(kMsgNenhumaNotaComCFOP);
    GravaAuditoria(UsuarioAtual, QStringLiteral("UTILITARIOS"),
                   QStringLiteral("ALTERAÇÃO DE CFOP ENTRADA\rFABRICANTE :  ") + QString::number(a.CodFor) +
                       QStringLiteral(" - ") + a.NomeFor + QStringLiteral("\rCFOP ORIGEM : ") + a.CFOPOrigem +
                       QStringLiteral("\rCFOP DESTINO: ") + a.CFOPNova,
                   db);
    t.Confirma();
    return linhas;
}

}  // namespace orv
