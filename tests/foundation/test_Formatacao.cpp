#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <gtest/gtest.h>
#include <vector>

using namespace orv;

struct TCasoMascara {
    const char* mascara;
    double valor;
    const char* esperado;
};

// Halves, negatives, grouping, optional decimals and binary noise, in the masks the reports use.
TEST(Formatacao, MascarasArredondamMeioParaLongeDoZero) {
    const TCasoMascara casos[] = {
        {"#0.00", 2.675, "2,68"},          // binary 2.67499999...: the decimal decides
        {"#0.00", -2.675, "-2,68"},
        {"#0.00", 0.125, "0,13"},
        {"#0.00", -0.125, "-0,13"},
        {"#0.00", 1.005, "1,01"},
        {"#0.00", -0.005, "-0,01"},
        {"#0.00", -0.004, "0,00"},         // no "-0,00"
        {"#0.00", 0.1 + 0.2, "0,30"},
        {"#0.00", 7, "7,00"},
        {"#0.00", 999.995, "1000,00"},
        {"#0.", 12.5, "13"},
        {"#0.", -12.5, "-13"},
        {"#0.", 0.4, "0"},
        {"##.00", 0.5, ",50"},
        {"###0.00", 12345.6, "12345,60"},
        {"###,###,##0.00", 1234567.891, "1.234.567,89"},
        {"###,###,##0.00", -1234.5, "-1.234,50"},
        {"###,###,##0.00", 0, "0,00"},
        {"###,###,##0.00", 999.999, "1.000,00"},
        {"###,###,###,##0.00##", 1.23456, "1,2346"},
        {"###,###,###,##0.00##", 1.2, "1,20"},
        {"###,###,###,##0.00##", -0.00005, "-0,0001"},
        {"#0.0000", 0.33335, "0,3334"},
        {"000", 7, "007"},
        {"#0.00;(#0.00)", -3.5, "(3,50)"},
        {"R$ #0.00", 3.5, "R$ 3,50"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataFloat(c.mascara, c.valor), QString::fromUtf8(c.esperado)) << c.mascara << " " << c.valor;
}

TEST(Formatacao, LeValorAceitaSoOQueOFormatoEscreve) {
    EXPECT_DOUBLE_EQ(LeValor("1.234,56"), 1234.56);
    EXPECT_DOUBLE_EQ(LeValor(" -0,5 "), -0.5);
    EXPECT_DOUBLE_EQ(LeValor("12"), 12);
    EXPECT_DOUBLE_EQ(LeValor(",50"), 0.5);
    for (const char* ruim : {"", "abc", "1,2,3", "1.23", "12a", "1.234.5", "-", ","}) {
        try {
            LeValor(ruim);
            ADD_FAILURE() << "aceitou " << ruim;
        } catch (const EConversao& e) {
            EXPECT_TRUE(e.Mensagem().endsWith("não é um valor numérico válido!")) << e.what();
        }
    }
}

TEST(Formatacao, ArredondaPelaMascaraETruncaParcelas) {
    EXPECT_DOUBLE_EQ(ArredondaMascara(10.0 / 3.0, "#0.00"), 3.33);
    EXPECT_DOUBLE_EQ(ArredondaMascara(2.675, "#0.00"), 2.68);
    EXPECT_DOUBLE_EQ(ArredondaMascara(-2.675, "###,###,##0.00"), -2.68);
    EXPECT_DOUBLE_EQ(ArredondaMascara(1234.5, "#0."), 1235);
    EXPECT_DOUBLE_EQ(Arredonda(-1.005, 2), -1.01);
    // Truncation is toward zero on the decimal, so 0.29 (28.999... cents in binary) stays 0.29.
    EXPECT_DOUBLE_EQ(TruncaDuasCasas(0.29), 0.29);
    EXPECT_DOUBLE_EQ(TruncaDuasCasas(100.0 / 3.0), 33.33);
    EXPECT_DOUBLE_EQ(TruncaDuasCasas(-100.0 / 3.0), -33.33);
    EXPECT_DOUBLE_EQ(TruncaDuasCasas(2.999), 2.99);
}

TEST(Formatacao, ParcelasSomamOTotalComORestoNaPrimeira) {
    const QVector<double> p = DivideParcelas(100.0, 3);
    ASSERT_EQ(p.size(), 3);
    EXPECT_DOUBLE_EQ(p[0], 33.34);
    EXPECT_DOUBLE_EQ(p[1], 33.33);
    EXPECT_DOUBLE_EQ(p[2], 33.33);
    for (double total : {0.01, 10.0, 99.99, 1234.57, 0.29 * 3}) {
        for (int n = 1; n <= 12; ++n) {
            const QVector<double> v = DivideParcelas(total, n);
            double soma = 0;
            for (double x : v) soma += x;
            EXPECT_EQ(FormataFloat("#0.00", soma), FormataFloat("#0.00", total)) << total << "/" << n;
        }
    }
    EXPECT_TRUE(DivideParcelas(10, 0).isEmpty());
}

// The even share is cut to cents, never rounded, and one instalment takes the rest.
TEST(Formatacao, ParcelasCortadasComORestoNumaParcela) {
    struct Caso {
        double total;
        int n;
        TRestoParcelas resto;
        std::vector<double> esperado;
    };
    const auto P = TRestoParcelas::Primeira;
    const auto U = TRestoParcelas::Ultima;
    const Caso casos[] = {
        {100.0, 3, P, {33.34, 33.33, 33.33}},
        {100.0, 3, U, {33.33, 33.33, 33.34}},
        {100.005, 2, P, {50.00, 50.00}},       // a rounded share would give 50,01
        {100.009, 2, P, {50.00, 50.00}},
        {10.0, 3, P, {3.34, 3.33, 3.33}},
        {0.29 * 3, 3, P, {0.29, 0.29, 0.29}},  // 0.8699999... in binary still gives three 0,29
        {0.01, 2, P, {0.01, 0.0}},
        {0.05, 3, U, {0.01, 0.01, 0.03}},
        {1234.57, 4, P, {308.65, 308.64, 308.64, 308.64}},
        {2.675, 1, P, {2.67}},
        {-100.0, 3, P, {-33.34, -33.33, -33.33}},
        {0.0, 2, P, {0.0, 0.0}},
        {999999.99, 7, P, {142857.15, 142857.14, 142857.14, 142857.14, 142857.14, 142857.14, 142857.14}},
    };
    for (const Caso& c : casos) {
        const QVector<double> v = DivideParcelas(c.total, c.n, c.resto);
        ASSERT_EQ(size_t(v.size()), c.esperado.size()) << c.total << "/" << c.n;
        for (size_t i = 0; i < c.esperado.size(); ++i)
            EXPECT_EQ(FormataFloat("#0.00", v[int(i)]), FormataFloat("#0.00", c.esperado[i]))
                << c.total << "/" << c.n << " parcela " << i;
    }
    EXPECT_DOUBLE_EQ(TruncaDecimais(100.005 / 2), 50.0);
    EXPECT_DOUBLE_EQ(TruncaDecimais(1.23456, 3), 1.234);
    EXPECT_DOUBLE_EQ(TruncaDecimais(-1.23456, 0), -1.0);
}

TEST(Formatacao, TruncaDecimaisArredondaNaSetimaCasaAntesDeCortar) {
    struct Caso {
        double valor;
        int casas;
        double esperado;
    };
    const Caso casos[] = {
        {1.99999999, 2, 2.0},     // rounds up at the seventh decimal, then nothing to cut
        {-1.99999999, 2, -2.0},
        {9.99999996, 0, 10.0},
        {1.9999999, 2, 1.99},     // seven nines: already exact at seven decimals, cut
        {10.559, 2, 10.55},
        {-3.339, 2, -3.33},
        {1234.5678949, 2, 1234.56},
        {0.00000004, 7, 0.0},
        {0.00000005, 7, 0.0000001},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(TruncaDecimais(c.valor, c.casas), c.esperado) << c.valor << " / " << c.casas;
    double soma = 0;
    for (int i = 0; i < 10; ++i) soma += 0.199999999;  // 1.99999999 by floating-point steps
    EXPECT_DOUBLE_EQ(TruncaDuasCasas(soma), 2.0);
}

TEST(Formatacao, FormataAlinhadoPreencheAteALarguraDaMascara) {
    EXPECT_EQ(FormataAlinhado("###0.00", -5), "  -5,00");
    EXPECT_EQ(FormataAlinhado("###0.00", 12345.6), "12345,60");  // wider: kept whole
    EXPECT_EQ(FormataAlinhado("###,###,##0.00", 1234.5), "      1.234,50");
}
