// The amounts the sales reports and the income statement share: the sold-line value, the spread
// of an order's discounts over its lines, the four-decimal sums and the adjusted price.
#include "foundation/ValoresRelatorio.h"

#include <gtest/gtest.h>

using namespace orv::relatorios;

namespace {

TEST(ValoresRelatorio, ValorDaLinhaVendida) {
    const struct {
        const char* nome;
        double preco, qtd;
        std::optional<double> descItem, descPed;
        double esperado;
    } casos[] = {
        {"sem desconto", 1234.56, 2, 0.0, 0.0, 2469.12},
        {"desconto da linha e do pedido em sequencia", 1000, 1, 10.0, 5.0, 855.0},
        {"descontos nulos contam zero", 1500, 3, std::nullopt, std::nullopt, 4500.0},
        {"so o desconto do pedido nulo", 1000, 1, 10.0, std::nullopt, 900.0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(ValorLinhaVendida(c.preco, c.qtd, c.descItem, c.descPed), c.esperado, 1e-9);
    }
}

TEST(ValoresRelatorio, RateioDosDescontosDoPedidoPelasLinhas) {
    TRateioPedido r;
    r.VlrDescFin = 100;
    r.VlrDescAgrup = std::nullopt;
    r.VlrDescTR = 50;
    r.VlrAcrescTR = 30;
    // Lines of 3.000,00 and 1.000,00: the first takes three quarters of each amount.
    EXPECT_NEAR(ValorLinhaRateada(3000, 4000, r), 3000 - 0.75 * 150 + 0.75 * 30, 1e-9);
    EXPECT_NEAR(ValorLinhaRateada(3000, 4000, r) + ValorLinhaRateada(1000, 4000, r), 4000 - 150 + 30, 1e-9);
    r.UsaAcrescTR = false;
    r.UsaDescTR = false;
    EXPECT_NEAR(ValorLinhaRateada(1000, 4000, r), 1000 - 25, 1e-9);
    EXPECT_EQ(ValorLinhaRateada(0, 0, r), 0.0);   // an order worth nothing divides nothing
}

TEST(ValoresRelatorio, SomaComQuatroDecimaisNaoDependeDaOrdem) {
    TSoma4 a, b;
    const double v[] = {0.1, 0.2, 1234.56785, -0.00005, 1e6 / 3};
    for (double x : v) a += x;
    for (int i = 4; i >= 0; --i) b += v[i];
    EXPECT_TRUE(a == b);
    EXPECT_EQ(TSoma4::De(0.00005).DezMilesimos(), 1);     // half away from zero
    EXPECT_EQ(TSoma4::De(-0.00005).DezMilesimos(), -1);
    TSoma4 c;
    for (int i = 0; i < 10; ++i) c += 0.1;
    EXPECT_EQ(c.Valor(), 1.0);
}

TEST(ValoresRelatorio, PrecoReajustadoEmCentavos) {
    const struct {
        double preco, indice, esperado;
    } casos[] = {{19.90, 1.10, 21.89}, {1234.56, 1.0, 1234.56}, {1000.00, 1.10, 1100.00},
                 {0.05, 0.5, 0.03},   {1.15, 1.5, 1.73},      {2.675, 1.0, 2.68}};
    for (const auto& c : casos) EXPECT_EQ(PrecoReajustado(c.preco, c.indice), c.esperado) << c.preco << " x " << c.indice;
}

}  // namespace
