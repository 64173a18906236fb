/*
 * Supplies the helpers that let one routine serve both receivables and payables: names by side,
 * message texts, the look-up of a cashier entry, and conversions between optional values and SQL
 * NULLs. RecebimentoCaixa builds on two of the others, Tabelas for the partner column and
 * ExisteTabelaCaixa to learn whether it may query at all.
 */
#include "finance/registros/Registros.h"

#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"

namespace orv::financeiro {

// The references point to function statics, so callers may keep them for the life of the program.
const TTabelasLado& Tabelas(TLado lado) {
    static const TTabelasLado receber{QStringLiteral("CTRECEB"), QStringLiteral("CTITREC"), QStringLiteral("CODCLI"),
                                      QStringLiteral("CONTAS A RECEBER"), QStringLiteral("CR")};
    static const TTabelasLado pagar{QStringLiteral("CTPAGAR"), QStringLiteral("CTITPAG"), QStringLiteral("CODFOR"),
                                    QStringLiteral("CONTAS A PAGAR"), QStringLiteral("CP")};
    return lado == TLado::Receber ? receber : pagar;
}

// A blank label with document "123" and number 2 gives "123/2".
QString NomeParcela(const QString& duplicata, const QString& documento, int nprest) {
    if (!duplicata.trimmed().isEmpty()) return duplicata.trimmed();
    return QStringLiteral("%1/%2").arg(documento.trimmed()).arg(nprest);
}

QString MsgParcelaAlterada(const QString& nome) {
    return QStringLiteral("A parcela %1 foi alterada por outro usuário.").arg(nome);
}

bool ExisteTabelaCaixa(QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select 1 From Rdb$Relations Where Rdb$Relation_Name = 'TERRECITENS'"), {}, db)
        .isValid();
}

// Checks for the table first, because a Select on a missing table would fail. Receivables accept
// only entries of Tipo 1 or 2; payables are matched by key alone.
std::optional<std::pair<int, int>> RecebimentoCaixa(const TChaveParcela& c, QSqlDatabase db) {
    if (!ExisteTabelaCaixa(db)) return std::nullopt;
    const QString parc = Tabelas(c.Lado).Parceiro;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 CodTR, CodLanc From TerRecItens\n"
                                            "Where %1 = :pCod And Documento = :pDoc And NPrest = :pNPrest%2")
                                 .arg(parc, c.Lado == TLado::Receber ? QStringLiteral("\nAnd Tipo in (1, 2)") : QString()),
                             {c.CodParc, c.Documento, c.NPrest}, db);
    if (!q.next()) return std::nullopt;
    return std::make_pair(q.value(0).toInt(), q.value(1).toInt());
}

QVariant NuloSeVazio(const QString& t) {
    return t.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.trimmed());
}

QVariant Opcional(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>()); }

QVariant DataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

// NULL becomes nullopt, so a stored 0 stays distinct from no value.
std::optional<int> InteiroOpcional(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

}  // namespace orv::financeiro
