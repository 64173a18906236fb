/*
 * Searches the sales orders by growing the SQL text and its list of bound values side by side,
 * then reads either one slice of rows or one grand total. Both public functions take their Where
 * clause from Condicoes and their amounts from the same two total expressions, so the list and the
 * sum follow the same rules for the same filter. Those pieces name the order by the alias P, which
 * each query must give to Pedidos.
 */
#include "sales/pedidos/LocalizaPedido.h"

#include "foundation/LeituraSQL.h"

#include <QVariantList>

namespace orv::vendas {

namespace {

// The order's products and services totals, each after the order's general discount, as
// correlated sub-selects: only the rows of the screen being read are summed.
QString TotalProdutos() {
    // Line discounts apply inside the sum and the order's discount outside it: 2 units at 50.00
    // with 10% off give 90.00, and 5% on the order leaves 85.50. An order without items gives 0
    // instead of null.
    return QStringLiteral("Coalesce((Select Sum(I.Qtd * I.PreVenda * (1 - Coalesce(I.Desconto, 0) / 100)) From PedidosItens I "
                          "Where I.CodPed = P.CodPed), 0) * (1 - Coalesce(P.Desconto, 0) / 100)");
}
// A service without a quantity counts as one. The %1 sits inside the sub-select, so the filter
// drops cancelled services without dropping their order.
QString TotalServicos(bool cancelados) {
    return QStringLiteral("Coalesce((Select Sum(Coalesce(S.Qtd, 1) * S.PrecoInf * (1 - Coalesce(S.Desconto, 0) / 100)) "
                          "From PedidosServicos S Where S.CodPed = P.CodPed%1), 0) * (1 - Coalesce(P.Desconto, 0) / 100)")
        .arg(cancelados ? QString() : QStringLiteral(" And Coalesce(S.Cancelado, 'N') = 'N'"));
}

// Placeholders are positional: each condition must append its value in the same step as its
// question mark. The fixed first condition supplies the Where, so the others can all begin with
// And; it also leaves out orders without a customer.
QString Condicoes(const TFiltroLocalizaPV& f, QVariantList& v) {
    QString w = QStringLiteral(" Where P.CodCli Is Not Null");
    if (!f.Cancelados) w += QStringLiteral(" And Coalesce(P.Cancelado, 'N') = 'N'");
    if (f.CodCli) {
        w += QStringLiteral(" And P.CodCli = ?");
        v << *f.CodCli;
    }
    if (f.CodVen) {
        w += QStringLiteral(" And P.CodVen = ?");
        v << *f.CodVen;
    }
    if (!f.Observacao.trimmed().isEmpty()) {
        w += QStringLiteral(" And P.Observacao Containing ?");
        v << f.Observacao.trimmed();
    }
    if (f.DataIni.isValid()) {
        w += QStringLiteral(" And P.Data >= ?");
        v << f.DataIni;
    }
    if (f.DataFin.isValid()) {
        w += QStringLiteral(" And P.Data <= ?");
        v << f.DataFin;
    }
    return w;
}

}  // namespace

QVector<TPedidoLocalizado> LocalizaPedidos(const TFiltroLocalizaPV& f, int primeiro, int quantidade, QSqlDatabase db) {
    QVector<TPedidoLocalizado> r;
    if (quantidade <= 0) return r;
    QVariantList v;
    const QString where = Condicoes(f, v);
    // Rows counts from 1 and includes both ends, so primeiro 20 with quantidade 20 asks for rows
    // 21 to 40. These two values go in last because their placeholders close the statement.
    v << primeiro + 1 << primeiro + quantidade;
    const QString sql = QStringLiteral("Select P.CodPed, P.Data, P.Hora, (Select C.NomeCli From Clientes C Where C.CodCli = P.CodCli), "
                                       "P.Cancelado, P.Observacao, ") +
                        TotalProdutos() + QStringLiteral(", ") + TotalServicos(f.Cancelados) + QStringLiteral(" From Pedidos P") + where +
                        (f.Decrescente ? QStringLiteral(" Order by P.CodPed Desc") : QStringLiteral(" Order by P.CodPed")) +
                        QStringLiteral(" Rows ? To ?");
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) {
        TPedidoLocalizado p;
        p.CodPed = l.Inteiro(0);
        p.Data = l.Data(1);
        p.Hora = l.Valor(2).toTime();
        p.NomeCliente = l.Texto(3);
        p.Cancelado = l.Texto(4) == QLatin1String("S") ? QStringLiteral("SIM") : QStringLiteral("NAO");
        p.Observacao = l.Texto(5);
        p.TotalProd = l.Real(6);
        p.TotalServ = l.Real(7);
        p.Total = p.TotalProd + p.TotalServ;
        r << p;
    }
    return r;
}

double TotalLocalizado(const TFiltroLocalizaPV& f, QSqlDatabase db) {
    QVariantList v;
    const QString where = Condicoes(f, v);
    // No Rows clause here: the sum runs over the whole search, not just the slice on the screen.
    TLeituraSQL l(QStringLiteral("Select Sum(") + TotalProdutos() + QStringLiteral(" + ") + TotalServicos(f.Cancelados) +
                      QStringLiteral(") From Pedidos P") + where,
                  v, db);
    return l.Proxima() ? l.Real(0) : 0;
}

}  // namespace orv::vendas
