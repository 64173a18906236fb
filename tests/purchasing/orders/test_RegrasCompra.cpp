/*
 * Checks the arithmetic that turns sales turnover and stock into quantities to buy, mostly as
 * tables of inputs and expected results. The rules are plain functions without a database: days in
 * the turnover period, need per product or per group, rounding up and minimum stock. The grouped
 * test also runs the individual rule on the same products so the two can be compared.
 */
#include "foundation/Erros.h"
#include "purchasing/orders/RegrasCompra.h"

#include <gtest/gtest.h>

using namespace orv::compras;

// The need is turnover per day times the days projected, less the stock, rounded up. For two
// weeks, 10 / 90 * 14 = 1.56 gives 2; a fortnight counts 15 days, 10 / 90 * 15 = 1.67.
TEST(RegrasCompra, NecessidadeIndividualPorTipoDePeriodo) {
    const struct {
        double giro;
        int dias, periodos, tipo;
        double estoque, media, necessidade;
    } casos[] = {
        {45, 90, 1, kMeses, 4, 15, 11},               // 0,5 a day, 15 a month, 15 - 4
        {10, 90, 2, kSemanas, 0, 10.0 / 3, 2},        // 1,56 goes up to 2
        {10, 90, 1, kQuinzenas, 0, 10.0 / 3, 2},      // 1,67
        {90, 90, 1, kMeses, 30, 30, 0},               // exactly covered: 0, not below
        {90, 90, 1, kMeses, 100, 30, 0},              // stock above the projection: 0
        {0, 30, 3, kMeses, -2, 0, 2},                 // negative stock is owed
        {30, 30, 1, kMeses, 0.5, 30, 30},             // 29,5 goes up to 30
        {60, 30, 1, kMeses, 0, 60, 60},               // a whole need stays
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.giro << "/" << c.dias << " tipo " << c.tipo << " estoque " << c.estoque);
        const TNecessidade n = NecessidadeIndividual(c.giro, c.dias, c.periodos, c.tipo, c.estoque);
        // The average is for 30 days whatever the period type: 10 / 90 * 30 = 3.33 in both the
        // week and the fortnight rows.
        EXPECT_NEAR(n.MediaGiro, c.media, 1e-9);
        EXPECT_EQ(n.Necessidade, c.necessidade);
    }
}

TEST(RegrasCompra, ArredondamentoParaCima) {
    const struct {
        // Even 1.0000001 goes up to 2, while whole values stay as they are.
        double v, r;
    } casos[] = {{1.0000001, 2}, {1, 1}, {0, 0}, {-0.5, 0}, {0.01, 1}, {7.999, 8}};
    for (const auto& c : casos) EXPECT_EQ(ArredondaNecessidade(c.v), c.r) << c.v;
}

TEST(RegrasCompra, PeriodoDeGiroSemDiasERecusado) {
    const QDate ini(2026, 9, 18);
    // The first day is not counted: 12 days left in September, 31, 30 and 17 make 90. Equal dates
    // would give 0, which is refused along with reversed and invalid ones.
    EXPECT_EQ(DiasPeriodoGiro(ini, QDate(2026, 12, 17)), 90);
    EXPECT_EQ(DiasPeriodoGiro(ini, ini.addDays(1)), 1);
    for (const QDate& fim : {QDate(), ini, ini.addDays(-3)}) {
        try {
            DiasPeriodoGiro(ini, fim);
            ADD_FAILURE() << "aceitou " << fim.toString().toStdString();
        } catch (const orv::EOrvalis& e) {
            EXPECT_FALSE(e.Mensagem().isEmpty());
        }
    }
    EXPECT_THROW(DiasPeriodoGiro(QDate(), ini), orv::EOrvalis);
    // Nothing divides by zero days.
    EXPECT_EQ(NecessidadeIndividual(10, 0, 1, kMeses, 0).Necessidade, 0);
}

TEST(RegrasCompra, EstoqueMinimo) {
    const struct {
        double necessidade, estoque, minimo, r;
    } casos[] = {{0, 3, 10, 7}, {4, 3, 10, 10}, {0, 12, 10, 0}, {15, 3, 10, 15}, {0, 2.5, 3, 0.5}};
    for (const auto& c : casos) EXPECT_EQ(AplicaEstoqueMinimo(c.necessidade, c.estoque, c.minimo), c.r);
}

TEST(RegrasCompra, NecessidadeAgrupadaDoExemplo) {
    // P (group A, turnover 30, stock 2), S1 (A, 15, 5), S2 (no group, 9, 0); months, 1 period, 90 days.
    TAcumuladorGrupos acc;
    acc.Soma("A", 30, 2);
    // The lower case letter falls in the same group, so A adds up to turnover 45 and stock 7: 45 /
    // 90 * 30 - 7 = 8.
    acc.Soma("a", 15, 5);
    acc.Soma("", 9, 0);
    const auto g = NecessidadeAgrupada(acc, 90, 1, kMeses);
    EXPECT_EQ(g[IndiceGrupo("A")], 8);
    EXPECT_EQ(g[IndiceGrupo("")], 3);
    for (int i : {2, 3, 4, 5}) EXPECT_EQ(g[i], 0) << NomeGrupo(i).toStdString();
    EXPECT_EQ(NecessidadeIndividual(30, 90, 1, kMeses, 2).Necessidade, 8);   // NecInd of P
    EXPECT_EQ(NecessidadeIndividual(15, 90, 1, kMeses, 5).Necessidade, 0);   // S1
    EXPECT_EQ(NecessidadeIndividual(9, 90, 1, kMeses, 0).Necessidade, 3);    // S2
    // A letter outside A to E counts as no group, index 0.
    EXPECT_EQ(IndiceGrupo("F"), 0);
    EXPECT_EQ(NomeGrupo(0), "SemGrupo");
    EXPECT_EQ(NomeGrupo(5), "E");
}

TEST(RegrasCompra, CodigoDeItemNaoCadastrado) {
    // Codes for unregistered items run downwards: nothing or 0 leads to -1, and -1 to -2. A
    // positive code gives 0.
    EXPECT_EQ(CodigoNaoCadastrado(std::nullopt), -1);
    EXPECT_EQ(CodigoNaoCadastrado(-1), -2);
    EXPECT_EQ(CodigoNaoCadastrado(0), -1);
    EXPECT_EQ(CodigoNaoCadastrado(15), 0);
}
