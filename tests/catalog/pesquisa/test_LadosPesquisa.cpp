/*
 * Pins two plain calculations: the twelve whole months before a date's month, listed newest first,
 * and a price raised by one percentage and then lowered by another.
 */
#include "catalog/pesquisa/LadosPesquisa.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(LadosPesquisa, GiroCobreOsDozeMesesAntesDoAtual) {
    const TPeriodoGiro p = PeriodoGiro(QDate(2024, 3, 15));
    EXPECT_EQ(p.Inicio, QDate(2023, 3, 1));
    EXPECT_EQ(p.Fim, QDate(2024, 2, 29));   // leap year
    ASSERT_EQ(p.Meses.size(), 12);
    EXPECT_EQ(p.Meses.first().toString("MM/yyyy"), "02/2024");
    EXPECT_EQ(p.Meses.last().toString("MM/yyyy"), "03/2023");
    const TPeriodoGiro janeiro = PeriodoGiro(QDate(2024, 1, 1));
    EXPECT_EQ(janeiro.Fim, QDate(2023, 12, 31));
    EXPECT_EQ(janeiro.Inicio, QDate(2023, 1, 1));
}

TEST(LadosPesquisa, PrecoDaCondicaoAcresceEDepoisDesconta) {
    // 100 x 1.03 = 103 and 103 x 0.98 = 100.94; netting the rates first would give 101.
    EXPECT_NEAR(PrecoCondicao(100, 3, 2), 100.94, 1e-9);
    EXPECT_NEAR(PrecoCondicao(100, 0, 10), 90, 1e-9);
    EXPECT_NEAR(PrecoCondicao(100, 10, 0), 110, 1e-9);
}
