/*
 * Drives the instalment grid of a customised payment condition through its edits and its final
 * confirmation, without a database. TGradeParcelas is built from an issue date and a document
 * total, Mostra fills its rows, and the cells then hold text in Brazilian format. A test types
 * into a cell and calls the matching exit method, which recalculates the related cells. Confirma
 * turns the text back into typed instalments, or returns a message and the row at fault.
 */
#include "partners/PersonalizaCondPag.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
QStringList Valores(const TGradeParcelas& g) {
    QStringList l;
    for (const auto& x : g.Linhas) l << x.Valor;
    return l;
}
QStringList Numeros(const TGradeParcelas& g) {
    QStringList l;
    for (const auto& x : g.Linhas) l << x.Numero;
    return l;
}
}  // namespace

// One grid runs through the whole test, so each step starts from the rows the previous one left.
TEST(PersonalizaCondPag, DivideAjustaEExclui) {
    TGradeParcelas g(QDate(2026, 1, 10), 100);
    g.Mostra({});
    ASSERT_EQ(g.Linhas.size(), 1);
    EXPECT_EQ(g.Linhas[0].Numero, "1");
    EXPECT_EQ(g.Linhas[0].Valor, "100,00");
    EXPECT_DOUBLE_EQ(g.Diferenca(), 0);
    EXPECT_FALSE(g.NovaLinha(false));  // no due date yet
    g.Linhas[0].Vencimento = "20/01/2026";
    g.SaiVencimento(0);
    EXPECT_EQ(g.Linhas[0].Dias, "10");
    ASSERT_TRUE(g.NovaLinha(false));
    EXPECT_EQ(Valores(g), QStringList({"50,00", "50,00"}));
    g.Linhas[1].Dias = "30";
    g.SaiDias(1);
    EXPECT_EQ(g.Linhas[1].Vencimento, "09/02/2026");
    // 100 in three parts gives 33,33 each, and the last row takes the odd cent so that the sum
    // stays exact.
    ASSERT_TRUE(g.NovaLinha(false));
    EXPECT_EQ(Valores(g), QStringList({"33,33", "33,33", "33,34"}));
    g.Linhas[0].Valor = "60";
    // The last row absorbs the edit: 100 - 60 - 33,33 = 6,67.
    g.AjustaUltima();
    g.FormataValores();
    EXPECT_EQ(Valores(g), QStringList({"60,00", "33,33", "6,67"}));
    // Deleting a row renumbers the others and divides the total again, so the 6,67 left by the
    // edit becomes 50,00.
    g.Exclui(0);
    EXPECT_EQ(Numeros(g), QStringList({"1", "2"}));
    EXPECT_EQ(Valores(g), QStringList({"50,00", "50,00"}));
    g.Exclui(1);
    // Deleting the only remaining row leaves a blank row 1 in its place, so the grid is not left
    // without rows.
    g.Exclui(0);
    ASSERT_EQ(g.Linhas.size(), 1);
    EXPECT_EQ(g.Linhas[0].Numero, "1");
    EXPECT_TRUE(g.Linhas[0].Vencimento.isEmpty());
    // A due date before the issue date counts 0 days; a value of 0 is refused.
    g.Linhas[0].Vencimento = "01/01/2026";
    g.SaiVencimento(0);
    EXPECT_EQ(g.Linhas[0].Dias, "0");
    g.Linhas[0].Valor = "-3";
    // The refused text is also replaced in the cell, by 0,00.
    EXPECT_FALSE(g.SaiValor(0));
    EXPECT_EQ(g.Linhas[0].Valor, "0,00");
}

TEST(PersonalizaCondPag, ConfirmarRecusaNomeandoALinha) {
    TGradeParcelas g(QDate(2026, 1, 10), 100);
    g.Mostra({{1, QDate(2026, 2, 9), 30, 40}, {2, QDate(2026, 3, 11), 59, 60}});
    QList<TParcelaPersonalizada> saida;
    int linha = -1;
    ASSERT_FALSE(g.Confirma(saida, linha).has_value());
    ASSERT_EQ(saida.size(), 2);
    EXPECT_EQ(saida[1].dtVenc, QDate(2026, 3, 11));
    EXPECT_DOUBLE_EQ(saida[1].vlrParcela, 60);
    const struct {
        // This is the zero-based index of the row to spoil, while linhaErro is the one-based
        // number reported, with 0 when no single row is to blame.
        int linha;
        QString venc, dias, valor, msg;
        int linhaErro;
    } casos[] = {
        {1, "31/02/2026", "59", "60,00", "A parcela 2 tem vencimento, dias ou valor inválido!", 2},
        {1, "11/03/2026", "x", "60,00", "A parcela 2 tem vencimento, dias ou valor inválido!", 2},
        {0, "", "30", "40,00", "A parcela 1 tem vencimento, dias ou valor inválido!", 1},
        {1, "11/03/2026", "59", "59,99", "Existe diferença entre o valor do documento \r\ne a soma dos das parcelas!", 0},
    };
    for (const auto& c : casos) {
        // Each case spoils a fresh copy, so exactly one cell differs from a grid that Confirma
        // accepts.
        TGradeParcelas x = g;
        x.Linhas[c.linha].Vencimento = c.venc;
        x.Linhas[c.linha].Dias = c.dias;
        x.Linhas[c.linha].Valor = c.valor;
        QList<TParcelaPersonalizada> s;
        const auto m = x.Confirma(s, linha);
        ASSERT_TRUE(m.has_value()) << c.msg.toStdString();
        EXPECT_EQ(*m, c.msg);
        // The variable still holds the previous case's row, so the 0 of the last case shows that
        // Confirma resets it.
        EXPECT_EQ(linha, c.linhaErro);
        EXPECT_TRUE(s.isEmpty());
    }
    TGradeParcelas vazia(QDate(2026, 1, 10), 100);
    // A row with all four cells blank counts as no instalment, not as an invalid one.
    vazia.Linhas = {{QString(), QString(), QString(), QString()}};
    EXPECT_EQ(*vazia.Confirma(saida, linha), "Não há parcelas registradas para a personalização \r\nda condição de pagamento!");
}
