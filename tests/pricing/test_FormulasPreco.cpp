#include "foundation/Erros.h"
#include "pricing/FormulasPreco.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

TPrecosProduto Produto(double custo, double margem, double venda) {
    TPrecosProduto p;
    p.PreCus = custo;
    p.MargLuc = margem;
    p.PreVenda = venda;
    return p;
}

}  // namespace

TEST(FormulasPreco, DescontoCombinado) {
    struct Caso {
        QStringList descontos;
        TRegraDifIcms regra;
        double esperado;
    };
    const Caso casos[] = {
        {{"", "10", "5"}, TRegraDifIcms::Separa, 14.5},
        {{"10", "5"}, TRegraDifIcms::Inclui, 14.5},
        {{"", "", ""}, TRegraDifIcms::Inclui, 0},
        {{}, TRegraDifIcms::Separa, 0},
        // "Dif. ICMS" alone: counted by the per-product grid, kept apart by the list dialogs.
        {{"10", "", ""}, TRegraDifIcms::Inclui, 10},
        {{"10", "", ""}, TRegraDifIcms::Separa, 0},
        {{"10", "20", "", "2,5"}, TRegraDifIcms::Inclui, 29.8},
        {{"0", "100"}, TRegraDifIcms::Separa, 100},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descontos.join('|').toStdString());
        EXPECT_NEAR(CalculaDescontoTabela(c.descontos, c.regra), c.esperado, 1e-9);
    }
    try {
        CalculaDescontoTabela({"", "10", "x5"}, TRegraDifIcms::Separa);
        FAIL() << "texto não numérico aceito";
    } catch (const EConversao& e) {
        EXPECT_EQ(e.Mensagem(), "Valor inválido!");
    }
    // A bad "Dif ICMS" where it takes no part is not read.
    EXPECT_NEAR(CalculaDescontoTabela({"abc", "10"}, TRegraDifIcms::Separa), 10, 1e-9);
}

TEST(FormulasPreco, CustoEPrecosDaTabela) {
    TPrecosProduto p;
    p.PreTab = 100;
    p.DescTab = 10;
    p.PerIPI = 10;
    p.PerFrete = 5;
    p.PerICMS = 12;
    p.PerEncFin = 1;
    p.PerDespAce = 2;
    p.PerOutDesp = 0.5;
    const double custo = CustoPelaTabela(p);
    EXPECT_NEAR(custo, 119.924, 1e-9);
    EXPECT_DOUBLE_EQ(ArredondaPreco(custo), 119.92);
    const double venda = PrecoPorMargem(custo, 30);
    EXPECT_NEAR(venda, 155.9012, 1e-9);
    EXPECT_DOUBLE_EQ(ArredondaPreco(venda), 155.90);
    // Large amounts keep their cents.
    p = TPrecosProduto{};
    p.PreTab = 1234.56;
    EXPECT_DOUBLE_EQ(ArredondaPreco(CustoPelaTabela(p)), 1234.56);
    EXPECT_DOUBLE_EQ(ArredondaPreco(PrecoPorMargem(1000, 25)), 1250.00);
}

TEST(FormulasPreco, MargemPeloPreco) {
    struct Caso {
        double custo, preco;
        std::optional<double> margem;
    };
    const Caso casos[] = {
        {100, 130, 30.0}, {100, 150, 50.0}, {50, 88, 76.0}, {1000, 1234.5, 23.45}, {100, 80, -20.0},
        {0, 130, std::nullopt},   // never divides
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.custo);
        const auto m = MargemPorPreco(c.custo, c.preco);
        ASSERT_EQ(m.has_value(), c.margem.has_value());
        if (m) {
            EXPECT_NEAR(*m, *c.margem, 1e-9);
        }
    }
}

TEST(FormulasPreco, FatoresEEscalas) {
    struct CasoFator {
        double p, k;
    };
    for (const CasoFator c : {CasoFator{10, 1.1}, {-5, 0.95}, {0, 1}, {-100, 0}, {250, 3.5}})
        EXPECT_NEAR(FatorPercentual(c.p), c.k, 1e-12) << c.p;

    // Margin scaled: both prices follow the cost at the new margin; no factor leaves the pair alone.
    TPrecosProduto p = Produto(100, 30, 130);
    p.MargLuc2 = 40;
    p.PreVenda2 = 140;
    TPrecosProduto m = EscalaMargem(p, FatorPercentual(10), std::nullopt);
    EXPECT_NEAR(m.MargLuc, 33, 1e-9);
    EXPECT_NEAR(m.PreVenda, 133, 1e-9);
    EXPECT_EQ(m.MargLuc2, 40);
    EXPECT_EQ(m.PreVenda2, 140);
    m = EscalaMargem(p, std::nullopt, FatorPercentual(-50));
    EXPECT_EQ(m.MargLuc, 30);
    EXPECT_NEAR(m.PreVenda2, 120, 1e-9);

    // Cost scaled: -10 % on cost 100 at margin 25.
    const TPrecosProduto c = EscalaCusto(Produto(100, 25, 125), FatorPercentual(-10));
    EXPECT_EQ(c.PreCusAnt, 100);
    EXPECT_NEAR(c.PreCus, 90, 1e-9);
    EXPECT_NEAR(c.PreVenda, 112.5, 1e-9);
    // 0 % leaves the values as they were (but records the previous cost).
    const TPrecosProduto z = EscalaCusto(Produto(1500, 20, 1800), FatorPercentual(0));
    EXPECT_EQ(z.PreCus, 1500);
    EXPECT_EQ(z.PreVenda, 1800);

    // Sale price scaled: 10 % on cost 50, price 80; cost 0 or below is left alone.
    const auto v = EscalaPrecoVenda(Produto(50, 60, 80), FatorPercentual(10), std::nullopt);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->PreVenda, 88, 1e-9);
    EXPECT_NEAR(v->MargLuc, 76, 1e-9);
    EXPECT_FALSE(EscalaPrecoVenda(Produto(0, 30, 80), 1.1, std::nullopt));
    EXPECT_FALSE(EscalaPrecoVenda(Produto(-1, 30, 80), 1.1, 1.1));

    // List price scaled: cost and sale price stay.
    TPrecosProduto t = Produto(100, 30, 130);
    t.PreTab = 2000;
    const TPrecosProduto t2 = EscalaPrecoTabela(t, FatorPercentual(-5));
    EXPECT_NEAR(t2.PreTab, 1900, 1e-9);
    EXPECT_EQ(t2.PreCus, 100);
    EXPECT_EQ(t2.PreVenda, 130);
}
