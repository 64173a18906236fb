/*
 * Builds picking and delivery reports from rows inserted by hand and compares their plain text
 * with stored golden files. The fixture adds products, users, two orders and their picking history
 * to a sales shop database, and pins the clock of the reports for as long as a test runs. Each
 * test then sets a period, and for deliveries a report type, in a filter and renders the document.
 * A few totals are also checked as literal text, so the arithmetic stays visible beside the golden
 * comparison.
 */
#include "../sales/TerminalTeste.h"

#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "logistics/RelatoriosFluxo.h"

using namespace orv;
using namespace orv::logistica;

namespace {

class RelSeparacaoDb : public orvteste::LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        // A fixed moment keeps the text equal from run to run, which the golden files need.
        // TearDown hands back a null date and time so the pinned moment does not reach other
        // tests.
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0)));
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        // Two products that print alike: their lines must not collapse into one.
        ExecutaSQL("Update Produtos Set CodDescPro = 1, CodProFabr = 'BPR6ES' Where CodPro In (1, 2)");
        // A user is added only when missing, so users already in the shop database do no harm. The
        // code is the highest one plus 1, worked out anew for each insert, so the two names never
        // get the same number.
        for (const char* u : {"ANA", "BIA"})
            if (!ValorSQL("Select 1 From Usuarios Where Usuario = ?", {u}).isValid())
                ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, CodUsuario) values (?, ?, (Select Coalesce(Max(CodUsuario), 0) + 1 From Usuarios))",
                           {u, u});
        // Order 1 (10% off the order): picked by ANA, later found wrong; order 2: picked by BIA.
        Pedido(1, 10, {{1, 2, 1000}, {2, 2, 1000}});
        Pedido(2, 0, {{1, 1.5, 20}});
        Fluxo(1, 1, "ANA", "2026-12-10", "SF");
        Fluxo(2, 1, "ANA", "2026-12-11", "SI");
        Fluxo(3, 2, "BIA", "2026-12-12", "SF");
        Fluxo(4, 2, "BIA", "2026-12-20", "SF");  // outside the period
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        LojaVendasDb::TearDown();
    }
    struct TItem {
        int codPro;
        double qtd, preco;
    };
    // Writes the order before its items. The header total is 4000 whatever the items add up to, so
    // a test that prints the order's value must update it afterwards. Items carry discount 0,
    // which leaves the order's percentage as the only reduction.
    static void Pedido(int cod, double desconto, std::initializer_list<TItem> itens) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, Desconto) "
                   "values (?, 1, 10, 1, 1, '2026-12-10', 'N', 4000, ?)",
                   {cod, desconto});
        for (const auto& i : itens)
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, ?, ?, ?, 0)", {cod, i.codPro, i.qtd, i.preco});
    }
    static void Fluxo(int cod, int ped, const char* usuario, const char* data, const char* fase) {
        ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (?, ?, ?, ?, '10:00:00', ?)",
                   {cod, ped, usuario, data, fase});
    }
};

// Grouped by picker: ANA's finished picking, then its wrong one with the errors line; BIA's alone;
// the general totals. The period includes its whole last day.
TEST_F(RelSeparacaoDb, AgrupadoPorSeparador) {
    TFiltroRelSeparacao f;
    f.De = QDate(2026, 12, 1);
    f.Ate = QDate(2026, 12, 12);
    const auto doc = MontaRelSeparacao(f);
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("logistics/rel_separacao.txt", texto));
    const QString t = doc->TextoSimples();
    // Both alike lines, at 1.000,00 less the order's 10%.
    EXPECT_EQ(t.count("BPR6ES           VELA DE IGNICAO                 2,00      900,00"), 4) << t.toStdString();
    EXPECT_TRUE(t.contains("SEPARACOES INCORRETAS - ANA"));
    // ANA picked 2 + 2 right and 2 + 2 wrong, so 4 of 8 is 50%. Over everybody it is 4 of 8 + 1,5
    // = 9,5, which gives 42,11%.
    EXPECT_TRUE(t.contains("Erros: 4,00(50,00%)"));
    EXPECT_TRUE(t.contains("Qtd. total separado: 9,50"));
    EXPECT_TRUE(t.contains("Total de erros: 4,00(42,11%)"));
}

// The delivery report over closed runs: delivered stops first, then the undelivered under their
// caption; a run's kilometres once per delivery man; and the count of stops per man and day.
TEST_F(RelSeparacaoDb, RelatorioDeEntregas) {
    ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
    ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'PAULO', 'S')");
    Pedido(3, 0, {{1, 1, 1250.5}});
    // Pedido always writes a total of 4000, so the value meant for this order is set here.
    ExecutaSQL("Update Pedidos Set TotalPed = 1250.5 Where CodPed = 3");
    const auto rota = [](int cod, int entr, const char* emissao, const char* status, double saida, double chegada) {
        ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status, KmSaida, KmChegada) values (?, ?, ?, ?, ?, ?)",
                   {cod, entr, emissao, status, saida, chegada});
    };
    const auto parada = [](int rota, int cod, const QVariant& cli, const QVariant& ped, const char* nome, const QVariant& status) {
        ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, CodPed, Nome, Status) values (?, ?, ?, ?, ?, ?)",
                   {rota, cod, cli, ped, nome, status});
    };
    // A typed null variant is bound as SQL NULL: a loose stop has neither customer nor order, and
    // the stop of the open run has no result yet.
    const QVariant nulo(QMetaType(QMetaType::Int));
    rota(1, 1, "2026-12-10 08:00:00", "F", 100, 142);
    parada(1, 1, 10, 1, "OFICINA DO ZE", 0);
    parada(1, 2, 10, 2, "OFICINA DO ZE", 3);
    parada(1, 3, nulo, nulo, "DEPOSITO", 0);
    rota(2, 2, "2026-12-11 08:00:00", "F", 10, 20);
    parada(2, 1, 10, 3, "OFICINA DO ZE", 0);
    // This run is still open. Were its stop counted in the report of type 0, JOSE CARLOS would
    // have 1 error in 4 stops, 25%, instead of 1 in 3.
    rota(3, 1, "2026-12-11 09:00:00", "A", 0, 0);
    parada(3, 1, nulo, nulo, "DEPOSITO", nulo);
    TFiltroRelEntrega f;
    f.De = QDate(2026, 12, 1);
    f.Ate = QDate(2026, 12, 11);
    const struct {
        int tipo;
        const char* golden;
    } casos[] = {{0, "logistics/rel_entregas.txt"}, {3, "logistics/rel_entregas_total.txt"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        f.Tipo = c.tipo;
        const auto doc = MontaRelEntrega(f);
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto));
    }
    // The loop left the type at 3, so it is set back before the literal checks.
    f.Tipo = 0;
    const QString t = MontaRelEntrega(f)->TextoSimples();
    EXPECT_TRUE(t.contains("ERROS DE ENTREGA - JOSE CARLOS"));
    EXPECT_TRUE(t.contains("CL.AUSENTE"));
    // 142 - 100 = 42 for a run of three stops; added once per stop it would be 126.
    EXPECT_TRUE(t.contains("Km percorridos: 42,00"));
    EXPECT_TRUE(t.contains("Erros: 1(33,33%)"));
    f.Tipo = 3;
    const QString total = MontaRelEntrega(f)->TextoSimples();
    // Two days can only be JOSE CARLOS on the 10th and the 11th, and on the 11th he has just the
    // open run, so this type counts that run too. The space after "1 dia" keeps the singular from
    // matching a plural.
    EXPECT_TRUE(total.contains("Totais entregador                 2 dias")) << total.toStdString();
    EXPECT_TRUE(total.contains("Totais entregador                 1 dia ")) << total.toStdString();
}

// Three closed runs of two delivery men over two customers of two sellers, stops delivered and not,
// orders and loose stops, enough for several pages: by delivery man, by customer and by seller, the
// groups in name order, delivered stops before the others, each group's totals, the general ones.
TEST_F(RelSeparacaoDb, RelatorioDeEntregasPorGrupoEmVariasPaginas) {
    ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
    ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'ANTONIO', 'S')");
    // Orders 10 to 45 are 36, exactly what three runs of 12 order stops use up. Even codes go to
    // customer 10 and seller 1, odd ones to customer 11 and seller 2.
    for (int cod = 10; cod <= 45; ++cod) {
        const int cli = cod % 2 ? 11 : 10;
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed) "
                   "values (?, ?, ?, 1, 1, '2026-12-10', 'N', ?)",
                   {cod, cli == 10 ? 1 : 2, cli, 1000 + cod * 37.25});
    }
    const QVariant nulo(QMetaType(QMetaType::Int));
    int pedido = 10;
    for (int rota = 1; rota <= 3; ++rota) {
        // Run 2 belongs to ANTONIO, who has the higher code but the earlier name, so order by name
        // and order by code give different reports. Each run covers 42 km.
        ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status, KmSaida, KmChegada) values (?, ?, ?, 'F', ?, ?)",
                   {rota, rota == 2 ? 2 : 1, QStringLiteral("2026-12-%1 08:00:00").arg(9 + rota), 1000 * rota, 1000 * rota + 42});
        for (int parada = 1; parada <= 14; ++parada) {
            const bool avulsa = parada % 5 == 0;
            const int cli = avulsa ? 0 : (pedido % 2 ? 11 : 10);
            // Stops 5 and 10 are loose and bind nulls, so the customer 0 above is never stored.
            // Stops 4, 8 and 12 are undelivered, with status 2, 3 and 4: for stop 8, 8 / 4 = 2,
            // then 2 % 5 + 1 = 3.
            ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, CodPed, Nome, Status) values (?, ?, ?, ?, ?, ?)",
                       {rota, parada, avulsa ? nulo : QVariant(cli), avulsa ? nulo : QVariant(pedido),
                        avulsa ? QStringLiteral("DEPOSITO %1").arg(parada) : (cli == 10 ? QStringLiteral("OFICINA DO ZE") : QStringLiteral("AUTO PECAS BOA")),
                        parada % 4 == 0 ? QVariant((parada / 4) % 5 + 1) : QVariant(0)});
            // The number moves on only when an order was used and carries over from run to run, so
            // no order lands on two stops.
            if (!avulsa) ++pedido;
        }
    }
    TFiltroRelEntrega f;
    f.De = QDate(2026, 12, 1);
    f.Ate = QDate(2026, 12, 31);
    const struct {
        int tipo;
        const char* golden;
    } casos[] = {{0, "logistics/rel_entrega_por_entregador.txt"}, {1, "logistics/rel_entrega_por_cliente.txt"},
                 {2, "logistics/rel_entrega_por_vendedor.txt"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        f.Tipo = c.tipo;
        const auto doc = MontaRelEntrega(f);
        EXPECT_GE(doc->QuantidadePaginas(), 2);
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto));
    }
}

}  // namespace
