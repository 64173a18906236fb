// The free-form sales statement and the returns statement: the cashier's share with a surcharge
// above the discount and an order whose total is 0, the synthetic per-order sums (returns not
// taken off twice, a cancelled order returned in part), the refusals before any job, and every
// layout against golden pages.
#include "platform/ImpressoraTexto.h"
#include "reports/sales/LojaExtratos.h"
#include "reports/sales/RelExtratoDevolucoes.h"
#include "reports/sales/RelExtratoVendasDinamico.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;

namespace {

// ParteCaixa spreads the order's net adjustment, discount less surcharge, over one line by its
// weight in the order total. In the first case 1111.5 / 2778.75 is 0.4 and 10 - 40 is -30, so the
// share is -12. A missing discount or surcharge counts as 0.
TEST(RelExtratos, ParteDoCaixaELinhaDinamica) {
    using vendasdinamicas::ParteCaixa;
    const struct {
        double valItem, totalPed;
        std::optional<double> desc, acresc;
        double parte;
    } casos[] = {
        {1111.5, 2778.75, 10.0, 40.0, -12.0},             // surcharge above the discount
        {1500.0, 0.0, 20.0, std::nullopt, 0.0},           // a total of 0 spreads nothing
        {100.0, 1000.0, std::nullopt, std::nullopt, 0.0},
        {500.0, 1000.0, 30.0, 10.0, 10.0},
    };
    for (const auto& c : casos) EXPECT_NEAR(ParteCaixa(c.valItem, c.totalPed, c.desc, c.acresc), c.parte, 1e-9) << c.valItem;
    vendasdinamicas::TLinhaDinamica l;
    l.VlrBruto = 1300.0;
    // The share comes off the item's value, so a negative one raises the net: 1111.5 - (-12) =
    // 1123.5. The percentage is measured against the gross already set in the line, here 176.5 of
    // 1300, about 13.58, so VlrBruto must be filled in before the call.
    vendasdinamicas::CompletaLinha(l, 1111.5, 2778.75, 10.0, 40.0);
    EXPECT_NEAR(l.VlrLiquido, 1123.5, 1e-9);
    EXPECT_NEAR(l.DescPer, (1300.0 - 1123.5) / 1300.0 * 100, 1e-9);
    // With a gross of 0 the percentage must come out as 0 rather than as a division by zero.
    l.VlrBruto = 0;
    vendasdinamicas::CompletaLinha(l, 0.0, 0.0, 10.0, std::nullopt);
    EXPECT_EQ(l.DescPer, 0.0);
}

// AgrupaSintetico folds the rows of each order into one entry. Here 'D' rows carry a return and
// 'P' rows the order's own totals, and the gross is rebuilt as the stored total plus freight and
// adjustments plus what was returned.
TEST(RelExtratos, SinteticoPorPedido) {
    using namespace devolucoes;
    auto linha = [](int ped, char tipo, double totalDev, double totalPed, std::optional<double> desc, bool canc, QDate dataCanc) {
        TLinhaSintetica r;
        r.CodPed = ped;
        r.Tipo = tipo;
        r.TotalDev = totalDev;
        r.TotalPed = totalPed;
        r.DescontoPV = desc;
        r.Cancelado = canc;
        r.DataCanc = dataCanc;
        return r;
    };
    // The cancellation date is what the two limits passed to AgrupaSintetico are compared with.
    // The second case starts on the 23rd, one day after it.
    const QDate canc(2026, 11, 22);
    // Order 400 has its 'D' row first and order 502 its 'P' row first, so the sums may not depend
    // on which kind comes first within an order.
    QList<TLinhaSintetica> linhas = {
        linha(400, 'D', 1234.56, 3122.21, 10.0, false, {}), linha(400, 'P', 0, 3122.21, 10.0, false, {}),
        linha(502, 'P', 0, 1234.56, std::nullopt, true, canc), linha(502, 'D', 1234.56, 1234.56, std::nullopt, true, canc),
        linha(503, 'P', 0, 1110.0, 0.0, false, {}),
    };
    // Freight and adjustments are set on the 'P' row of 400 alone: 3122.21 + 50 - 10 + 2 = 3164.21
    // still held by the order.
    linhas[1].ValFrete = 50.0;
    linhas[1].VlrDescTr = 10.0;
    linhas[1].VlrAcrescTr = 2.0;
    // The 10 percent discount of order 400 also applies to its return: 1234.56 * 0.9 = 1111.104.
    // Its gross is therefore 3164.21 + 1111.104 = 4275.314 in both cases, since the limits affect
    // only the cancelled value.
    const struct {
        const char* nome;
        QDate ini, fin;
        double bruto400, canc502;
    } casos[] = {
        {"sem limites", {}, {}, 3122.21 + 50 - 10 + 2 + 1111.104, 1234.56},
        {"cancelado fora dos limites", QDate(2026, 11, 23), QDate(2026, 11, 30), 3122.21 + 50 - 10 + 2 + 1111.104, 0.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<TPedidoSintetico> p = AgrupaSintetico(linhas, c.ini, c.fin);
        // A wrong size has to stop the test here, because the checks below index three entries.
        ASSERT_EQ(p.size(), 3);
        EXPECT_NEAR(p[0].ValorPedido, c.bruto400, 1e-9);
        EXPECT_NEAR(p[0].ValorDevolvido, 1111.104, 1e-9);
        // The returned goods left the stored total already: the net is what the order still holds.
        EXPECT_NEAR(p[0].Liquido(), 3122.21 + 50 - 10 + 2, 1e-9);
        // Order 502 has no discount, so its return goes back in full: 1234.56 + 1234.56 = 2469.12.
        // That gross stays the same when the cancellation falls outside the limits.
        EXPECT_NEAR(p[1].ValorPedido, 2469.12, 1e-9);
        EXPECT_NEAR(p[1].ValorCancelado, c.canc502, 1e-9);
        // 502 is printed even when its cancelled value is 0, because it still has a return. 503
        // has neither a return nor a cancellation and is left off, though its entry keeps its
        // value.
        EXPECT_TRUE(p[1].Impresso());
        EXPECT_FALSE(p[2].Impresso());
        EXPECT_NEAR(p[2].ValorPedido, 1110.0, 1e-9);
    }
    // Without the orders' rows no gross value comes.
    const QList<TPedidoSintetico> s = AgrupaSintetico({linhas[0]}, {}, {});
    EXPECT_EQ(s[0].ValorPedido, 0.0);
    // With a gross of 0 the net is just the return taken off, so it goes negative.
    EXPECT_NEAR(s[0].Liquido(), -1111.104, 1e-9);
}

class RelExtratosLogicaDb : public orvteste::RelExtratosDb {};

TEST_F(RelExtratosLogicaDb, RecusasAntesDoTrabalho) {
    // Each row spoils a single filter and names the control that should be reported with the
    // message. The last row is valid, blanks around the seller code included, and must leave both
    // texts empty.
    const struct {
        const char* nome;
        vendasdinamicas::TFiltrosVendasDinamicas f;
        const char* mensagem;
        const char* controle;
    } dinamicas[] = {
        {"data inicial", {"31/02/2026", "", ""}, "A data inicial informada é inválida!", "mseDataIni"},
        {"data final", {"01/11/2026", "1/13/2026", ""}, "A data final informada é inválida!", "mseDataFin"},
        {"vendedor inexistente", {"", "", "9"}, "O vendedor informado é inválido!", "mseCodVen"},
        {"vendedor com letras", {"", "", "1A"}, "O vendedor informado é inválido!", "mseCodVen"},
        {"tudo certo", {"01/11/2026", "30/11/2026", " 2 "}, "", ""},
    };
    for (const auto& c : dinamicas) {
        SCOPED_TRACE(c.nome);
        QString controle;
        EXPECT_EQ(vendasdinamicas::ValidaVendasDinamicas(c.f, &controle), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
    }
    using devolucoes::TFiltrosDevolucoes;
    // Starts from default filters and applies one change, so a refusal can only come from the
    // field the case names.
    auto com = [](auto muda) {
        TFiltrosDevolucoes f;
        muda(f);
        return f;
    };
    const struct {
        const char* nome;
        TFiltrosDevolucoes f;
        const char* mensagem;
        const char* controle;
    } devs[] = {
        {"data de devolucao", com([](TFiltrosDevolucoes& f) { f.DtDevFin = "31/11/2026"; }), "A data informada é inválida!", "mseDtDevFin"},
        {"cliente inexistente", com([](TFiltrosDevolucoes& f) { f.CodCli = "99"; }), "O cliente informado é inválido!", "mseCodCli"},
        {"cliente com letras", com([](TFiltrosDevolucoes& f) { f.CodCli = "1-"; }), "O cliente informado é inválido!", "mseCodCli"},
        {"vendedor com letras", com([](TFiltrosDevolucoes& f) { f.CodVen = "x"; }), "O vendedor informado é inválido!", "edtCodVen"},
    };
    for (const auto& c : devs) {
        SCOPED_TRACE(c.nome);
        QString controle;
        EXPECT_EQ(devolucoes::ValidaDevolucoes(c.f, &controle), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
        // Cleared for every case, so that a null pointer after the call speaks for this refusal
        // and not for an earlier one.
        visto.reset();
        EXPECT_FALSE(devolucoes::ImprimeDevolucoes(c.f));
        EXPECT_EQ(visto, nullptr);
    }
    EXPECT_FALSE(ExisteImpressaoAberta());
}

TEST_F(RelExtratosLogicaDb, LinhasDinamicasEDevolvidas) {
    const QList<vendasdinamicas::TLinhaDinamica> d = vendasdinamicas::LinhasDinamicas({"01/11/2026", "30/11/2026", ""});
    ASSERT_EQ(d.size(), 3);   // the cancelled order's line stays out
    EXPECT_EQ(d[0].CodPed, 510);
    EXPECT_EQ(d[0].DescPro, "AMORTECEDOR RECONDICIONADO");
    // The order's net adjustment is -30, which the line takes in proportion: 1140 / 2778.75 * 30
    // is about 12.31, for a net of about 1152.31.
    EXPECT_NEAR(d[0].VlrLiquido, 1140.0 + 1140.0 / 2778.75 * 30.0, 1e-6);
    EXPECT_EQ(d[1].CodPed, 511);
    EXPECT_NEAR(d[1].VlrLiquido, 1500.0, 1e-9);   // order total 0: no share, no failure
    EXPECT_EQ(d[2].RefFabr, "CB-9");

    devolucoes::TFiltrosDevolucoes f;
    f.DtDevIni = "01/11/2026";
    f.DtDevFin = "30/11/2026";
    const QList<devolucoes::TLinhaDevolucao> r = devolucoes::LinhasAnaliticas(f);
    QStringList vistos;
    // Each line is reduced to order:code:quantity, so one comparison checks the selection, the
    // grouping and the sort order together.
    for (const auto& l : r) vistos << QStringLiteral("%1:%2:%3").arg(l.CodPed).arg(l.CodProFabr).arg(l.Qtd);
    // Two equal returns of 510 summed; 400's return late on the last day kept; 502 returned in
    // part and then cancelled for what it still held.
    EXPECT_EQ(vistos, QStringList({"400:BPR6ES:1", "400:X-1:1", "400:ZF-5:1", "502:BPR6ES:1", "502:BPR6ES:1", "503:F-77:1", "510:F-77:4"}))
        << vistos.join(' ').toStdString();
    const auto& l510 = r.last();
    // Four units at 55.5 less 5 percent make 210.9. The share of the -30 adjustment is then 210.9
    // / 2778.75 * -30, about -2.28, kept apart in DescTR with its sign.
    EXPECT_NEAR(l510.ValItem, 4 * 55.5 * 0.95, 1e-9);
    EXPECT_NEAR(l510.DescTR, 4 * 55.5 * 0.95 / 2778.75 * -30.0, 1e-9);
}

TEST_F(RelExtratosLogicaDb, PaginasDeCadaLayout) {
    using devolucoes::TFiltrosDevolucoes;
    using devolucoes::TTipoExtrato;
    // The return period is always November; only the layout, the cancellations and the order's
    // start date vary between cases.
    auto dev = [](TTipoExtrato t, bool canc, QString pedIni) {
        TFiltrosDevolucoes f;
        f.Tipo = t;
        f.Cancelamentos = canc;
        f.DataIni = pedIni;
        f.DtDevIni = "01/11/2026";
        f.DtDevFin = "30/11/2026";
        return f;
    };
    const struct {
        const char* golden;
        std::function<bool()> imprime;
    } casos[] = {
        {"reports/vendas_dinamicas.txt", [] { return vendasdinamicas::ImprimeVendasDinamicas({"01/11/2026", "30/11/2026", ""}); }},
        {"reports/vendas_dinamicas_vendedor.txt", [] { return vendasdinamicas::ImprimeVendasDinamicas({"", "", "2"}); }},
        {"reports/devolucoes_analitico.txt", [&] { return devolucoes::ImprimeDevolucoes(dev(TTipoExtrato::Analitico, true, "")); }},
        {"reports/devolucoes_analitico_sem_canc.txt",
         [&] { return devolucoes::ImprimeDevolucoes(dev(TTipoExtrato::Analitico, false, "")); }},
        // Order and return dates together with the cancellations.
        {"reports/devolucoes_sintetico.txt",
         [&] { return devolucoes::ImprimeDevolucoes(dev(TTipoExtrato::Sintetico, true, "01/10/2026")); }},
        {"reports/devolucoes_sintetico_sem_canc.txt",
         [&] { return devolucoes::ImprimeDevolucoes(dev(TTipoExtrato::Sintetico, false, "")); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        // A print that fails ends the test and shows the dialog texts, while a page that differs
        // from its golden file lets the remaining layouts run.
        ASSERT_TRUE(c.imprime()) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
    EXPECT_FALSE(ExisteImpressaoAberta());
}

}  // namespace
