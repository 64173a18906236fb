#include "sales/pedidos/LocalizaPedido.h"

#include "foundation/LeituraSQL.h"

#include <QVariantList>

namespace orv::vendas {

namespace {

// The order's products and services totals, each after the order's general discount, as
// correlated sub-selects: only the rows of the screen being read are summed.
QString TotalProdutos() {
    return QStringLiteral("Coalesce((Select Sum(I.Qtd * I.PreVenda * (1 - Coalesce(I.Desconto, 0) / 100)) From PedidosItens I "
                          "Where I.CodPed = P.CodPed), 0) * (1 - Coalesce(P.Desconto, 0) / 100)");
}
QString TotalServicos(bool cancelados) {
    return QStringLiteral("Coalesce((Select Sum(Coalesce(S.Qtd, 1) * S.PrecoInf * (1 - Coalesce(S.Desconto, 0) / 100)) "
                          "From PedidosServicos S Where S.CodPed = P.CodPed%1), 0) * (1 - Coalesce(P.Desconto, 0) / 100)")
        .arg(cancelados ? QString() : QStringLiteral(" And Coalesce(S.Cancelado, 'N') = 'N'"));
}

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
    TLeituraSQL l(QStringLiteral("Select Sum(") + TotalProdutos() + QStringLiteral(" + ") + TotalServicos(f.Cancelados) +
                      QStringLiteral(") From Pedidos P") + where,
                  v, db);
    return l.Proxima() ? l.Real(0) : 0;
}

QStringList SQLListagemPedidos(bool porVendedor, QSqlDatabase db) {
    // The point-of-sale pre-sales table comes with the export: without it there is no coupon.
    const bool pdv = ValorLeitura(QStringLiteral("Select 1 From Rdb$Relations Where Rdb$Relation_Name = 'PDVPEDVENDA'"), {}, db).isValid();
    // The referrer is joined on the left under its own name, and so are the payment form, the
    // condition and the seller, which a registry may have lost since.
    QStringList l = {QStringLiteral("Select P.CodPed, P.Data, P.Hora, C.NomeCli, F.DesFinal, CP.DesCondPag, V.NomeVen, P.TotalItens, "
                                    "P.TotalServicos, P.Desconto, P.ValFrete, P.ValDespAce, P.TotalPed, P.Observacao, P.Cancelado, "
                                    "P.DataCanc, P.MotivoCanc, I.NomeCli As Indicador, ") +
                         (pdv ? QStringLiteral("PD.Coo") : QStringLiteral("Cast(Null As Varchar(20)) As Coo")) +
                         QStringLiteral(", P.CodNF, P.CodOrc, P.Observacao As Observacao2, P.ObsImpressao"),
                     QStringLiteral("From Pedidos P Inner Join Clientes C On C.CodCli = P.CodCli"),
                     QStringLiteral("Left Join Clientes I On I.CodCli = P.Indicador"),
                     QStringLiteral("Left Join Finalizadoras F On F.CodFinal = P.CodFinal"),
                     QStringLiteral("Left Join CondPag CP On CP.CodCondPag = P.CodCondPag"),
                     QStringLiteral("Left Join Vendedores V On V.CodVen = P.CodVen")};
    if (pdv) l << QStringLiteral("Left Join PdvPedVenda PD On PD.CodPed = P.CodPedEcf");
    l << QStringLiteral("Where P.Data Between :pDataIni And :pDataFin");
    if (porVendedor) l << QStringLiteral("And P.CodVen = :pCodVen");
    l << QStringLiteral("Order by P.CodPed Desc");
    return l;
}

}  // namespace orv::vendas
