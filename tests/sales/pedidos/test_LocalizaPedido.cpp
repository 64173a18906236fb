/*
 * Checks the search for orders: which ones a filter finds, in what order, a screen at a time, and
 * the totals worked out for each. The fixture stores four orders whose dates, customers, sellers
 * and cancelled flags differ just enough for each filter to pick a known subset. The tests then
 * compare order numbers and totals with figures worked out by hand, so a change to the fixture's
 * rows means working them out again.
 */
#include "../TerminalTeste.h"

#include "sales/pedidos/LocalizaPedido.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

class LocalizaPedidoDb : public LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        // 20: products 2 x 50 less 10 % line discount, order discount 10 %; services 30 (no
        //     quantity) + 20 cancelled.  21: services only, all cancelled.  22: cancelled order of
        //     customer 11 and seller 2.  23: no lines, observation "ENTREGAR CEDO".
        Pedido(20, 10, 1, "2026-06-01", "N", 10, "");
        Pedido(21, 10, 1, "2026-06-10", "N", 0, "");
        Pedido(22, 11, 2, "2026-06-15", "S", 0, "");
        Pedido(23, 10, 1, "2026-07-01", "N", 0, "ENTREGAR CEDO");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (20, 1, 2, 50, 10)");
        ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, PrecoInf, Desconto, Cancelado) values (20, 1, 'A', Null, 30, 0, 'N')");
        ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, PrecoInf, Desconto, Cancelado) values (20, 2, 'B', 1, 20, 0, 'S')");
        ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, PrecoInf, Desconto, Cancelado) values (21, 1, 'C', 2, 15, 0, 'S')");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (22, 2, 1, 20, 0)");
    }
    static void Pedido(int cod, int cli, int ven, const char* data, const char* canc, double desc, const char* obs) {
        // An empty observation is stored as a null of string type, so the search by observation
        // also meets orders that have none.
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, Observacao) "
                   "values (?, ?, ?, 1, 1, ?, '10:00:00', ?, ?, ?)",
                   {cod, ven, cli, QDate::fromString(data, Qt::ISODate), canc, desc, *obs ? QVariant(obs) : QVariant(QMetaType(QMetaType::QString))});
    }
    static QList<int> Numeros(const QVector<TPedidoLocalizado>& l) {
        QList<int> r;
        for (const auto& p : l) r << p.CodPed;
        return r;
    }
};

TEST_F(LocalizaPedidoDb, TotaisPorPedido) {
    TFiltroLocalizaPV f;
    QVector<TPedidoLocalizado> l = LocalizaPedidos(f, 0, 100);
    // Newest first by default. Order 21 is listed although its services are all cancelled: only
    // the order's own flag keeps 22 out.
    EXPECT_EQ(Numeros(l), (QList<int>{23, 21, 20}));
    // 2 x 50 x 0,9 x 0,9 = 81; the service without quantity counts once: 30 x 0,9 = 27.
    const TPedidoLocalizado& p20 = l[2];
    EXPECT_NEAR(p20.TotalProd, 81, 1e-9);
    EXPECT_NEAR(p20.TotalServ, 27, 1e-9);
    EXPECT_NEAR(p20.Total, 108, 1e-9);
    EXPECT_EQ(p20.NomeCliente, "OFICINA DO ZE");
    EXPECT_EQ(p20.Cancelado, "NAO");
    // No product lines, services all cancelled: both totals 0.
    EXPECT_EQ(l[1].Total, 0);
    EXPECT_EQ(l[0].Total, 0);

    // Showing cancelled: the cancelled order and the cancelled services count.
    f.Cancelados = true;
    l = LocalizaPedidos(f, 0, 100);
    EXPECT_EQ(Numeros(l), (QList<int>{23, 22, 21, 20}));
    EXPECT_EQ(l[1].Cancelado, "SIM");
    // Order 21: 2 x 15 = 30, with no order discount.
    EXPECT_NEAR(l[2].TotalServ, 30, 1e-9);
    // Order 20: (30 + 20) x 0,9 = 45, the order discount applying to the cancelled service too.
    EXPECT_NEAR(l[3].TotalServ, 45, 1e-9);
}

TEST_F(LocalizaPedidoDb, FiltrosOrdemETelas) {
    // Each filter is built by a lambda called on the spot, so a row names only the fields that
    // differ from the defaults. Seller 2 needs `Cancelados`, as its one order is cancelled; the
    // period's ends are the very dates of 21 and 23; "cedo" finds "ENTREGAR CEDO" whatever the
    // case.
    struct {
        const char* caso;
        TFiltroLocalizaPV f;
        QList<int> esperado;
    } casos[] = {
        {"cliente", [] { TFiltroLocalizaPV f; f.CodCli = 10; return f; }(), {23, 21, 20}},
        {"vendedor com cancelados", [] { TFiltroLocalizaPV f; f.CodVen = 2; f.Cancelados = true; return f; }(), {22}},
        {"periodo inclui as pontas", [] { TFiltroLocalizaPV f; f.DataIni = {2026, 6, 10}; f.DataFin = {2026, 7, 1}; return f; }(), {23, 21}},
        {"so data final", [] { TFiltroLocalizaPV f; f.DataFin = {2026, 6, 9}; return f; }(), {20}},
        {"observacao contida", [] { TFiltroLocalizaPV f; f.Observacao = "cedo"; return f; }(), {23}},
        {"crescente", [] { TFiltroLocalizaPV f; f.Decrescente = false; return f; }(), {20, 21, 23}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(Numeros(LocalizaPedidos(c.f, 0, 100)), c.esperado);
    }
    // A screen at a time: the second screen continues where the first ended.
    TFiltroLocalizaPV f;
    f.Cancelados = true;
    // The arguments after the filter are how many orders to skip and how many to read; skipping
    // all four gives an empty list, not an error.
    EXPECT_EQ(Numeros(LocalizaPedidos(f, 0, 2)), (QList<int>{23, 22}));
    EXPECT_EQ(Numeros(LocalizaPedidos(f, 2, 2)), (QList<int>{21, 20}));
    EXPECT_TRUE(LocalizaPedidos(f, 4, 2).isEmpty());
    // The seller's total adds every order found, not only the screen read.
    f = TFiltroLocalizaPV();
    f.CodVen = 1;
    // Orders 20, 21 and 23 give 108 + 0 + 0. The fresh filter matters: with `Cancelados` still on,
    // the cancelled services would be added.
    EXPECT_NEAR(TotalLocalizado(f), 108, 1e-9);
}

}  // namespace
