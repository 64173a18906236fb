/*
 * Finds the active customers whose newest counted order is older than the cut-off and marks the
 * chosen ones inactive. PedidoContado writes the condition on an order once, and both the listing
 * and the update embed it, so the two agree on which orders count. The list supplies codes to pick
 * from; the update tests each code again. Placeholders are positional, so values must be appended
 * in the order their marks stand in the SQL.
 */
#include "partners/InativacaoClientes.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"
#include "partners/RegistroParceiro.h"

namespace orv {

namespace {
// The condition on one order `p` that makes it count; its values follow in `valores`.
QString PedidoContado(const TFiltroInativacao& f, QVariantList& valores) {
    // A null Cancelado counts as not cancelled, while an order whose CodFinal has no row in
    // Finalizadoras does not count.
    QString s = QStringLiteral("coalesce(p.Cancelado, 'N') <> 'S' and exists (Select 1 From Finalizadoras f Where f.CodFinal = p.CodFinal)");
    if (!f.Finalizadoras.isEmpty()) {
        QStringList marcas;
        // One mark per code: {1, 3} gives "p.CodFinal in (?, ?)" and appends 1 and 3 to the
        // values.
        for (int c : f.Finalizadoras) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        s += QStringLiteral(" and p.CodFinal in (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return s;
}
}  // namespace

QList<TClienteInativar> FiltraClientesInativar(const TFiltroInativacao& f, QSqlDatabase db) {
    QVariantList v;
    // The inner join leaves out customers without a counted order. InativaClientes has no such
    // join, so it would accept the code of one.
    const QString sql = QStringLiteral("Select c.CodCli, c.NomeCli, max(p.Data) From Clientes c Join Pedidos p on p.CodCli = c.CodCli "
                                       "Where coalesce(c.Inativo, 'N') <> 'S' and ") +
                        PedidoContado(f, v) +
                        QStringLiteral(" Group by c.CodCli, c.NomeCli Having cast(max(p.Data) as timestamp) < cast(? as timestamp) Order by c.NomeCli, c.CodCli");
    // The cut-off goes last because its mark stands in Having, after those of the condition.
    v << f.Corte();
    QList<TClienteInativar> r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) r << TClienteInativar{l.Inteiro(0), l.Texto(1), l.Data(2)};
    return r;
}

QList<QPair<int, QString>> FinalizadorasInativacao(QSqlDatabase db) {
    QList<QPair<int, QString>> r;
    TLeituraSQL l(QStringLiteral("Select CodFinal, DesFinal From Finalizadoras Order by CodFinal"), QVariantList{}, db);
    while (l.Proxima())
        r << qMakePair(l.Inteiro(0), QString::number(l.Inteiro(0)).rightJustified(5, QLatin1Char(' ')) + QStringLiteral(" - ") + l.Texto(1));
    return r;
}

TResultadoInativacao InativaClientes(const TFiltroInativacao& f, const QList<int>& codigos, const QString& usuario,
                                     QSqlDatabase db) {
    TResultadoInativacao r;
    if (codigos.isEmpty()) return r;
    QVariantList cond;
    const QString contado = PedidoContado(f, cond);
    // The customer may have bought, or been inactivated, on another workstation since the filter:
    // the update's own condition asks again, and such a customer is left as he is.
    const QString sql = QStringLiteral("Update Clientes c set c.Inativo = 'S' Where c.CodCli = ? and coalesce(c.Inativo, 'N') <> 'S' "
                                       "and not exists (Select 1 From Pedidos p Where p.CodCli = c.CodCli and ") +
                        contado + QStringLiteral(" and cast(p.Data as timestamp) >= cast(? as timestamp))");
    RepeteEmConflito(db, [&] {
        // The block may run again after a conflict, so the result starts empty each time.
        r = TResultadoInativacao();
        for (int cod : codigos) {
            // The order follows the marks: customer code, payment forms, cut-off. The update looks
            // for orders at or after the cut-off, the exact opposite of the list's "<".
            QVariantList v = QVariantList{cod} + cond;
            v << f.Corte();
            try {
                if (ExecutaContando(sql, v, db) > 0) r.Inativados << cod;
                else r.Ignorados << cod;
            } catch (const EBancoDados& e) {
                // Another workstation holding the row restarts the whole batch.
                if (ConflitoConcorrencia(e)) throw;
                r.Recusas << MensagemFalhaGravacao(e, QString(), QStringLiteral("Cliente %1 não foi inativado!\r\n").arg(cod));
            }
        }
        // The audit line is written inside the repeated block, so it names the customers of the
        // run that holds.
        if (!r.Inativados.isEmpty()) {
            QStringList lista;
            for (int c : r.Inativados) lista << QString::number(c);
            GravaAuditoria(usuario, QStringLiteral("CLIENTES"),
                           QStringLiteral("Inativou %1 cliente(s) sem compras há %2 mes(es): %3")
                               .arg(r.Inativados.size())
                               .arg(f.Meses)
                               .arg(lista.join(QStringLiteral(", "))),
                           db);
        }
    });
    return r;
}

}  // namespace orv
