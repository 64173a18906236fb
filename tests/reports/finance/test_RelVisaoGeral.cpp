// The month overview: the week and month bounds of a reference date, the sections as functions of
// that date (cards due on it, nulls in the discounts, cost units at it), and its page.
#include "foundation/BiblioBanco.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/LojaFluxoCaixa.h"
#include "reports/finance/RelVisaoGeral.h"
#include "reports/finance/RelatorioTextoDb.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::visaogeral;

namespace {

TEST(RelVisaoGeral, SemanasEMeses) {
    const struct {
        QDate r;
        TPeriodo semana, anterior, mes, mesAnterior;
    } casos[] = {
        // A Sunday begins its own week.
        {QDate(2026, 12, 20), {QDate(2026, 12, 20), QDate(2026, 12, 26)}, {QDate(2026, 12, 13), QDate(2026, 12, 19)},
         {QDate(2026, 12, 1), QDate(2026, 12, 31)}, {QDate(2026, 11, 1), QDate(2026, 11, 30)}},
        // A Saturday ends it.
        {QDate(2026, 12, 19), {QDate(2026, 12, 13), QDate(2026, 12, 19)}, {QDate(2026, 12, 6), QDate(2026, 12, 12)},
         {QDate(2026, 12, 1), QDate(2026, 12, 31)}, {QDate(2026, 11, 1), QDate(2026, 11, 30)}},
        // 1 March of a leap year: February to the 29th; the week runs back into February.
        {QDate(2024, 3, 1), {QDate(2024, 2, 25), QDate(2024, 3, 2)}, {QDate(2024, 2, 18), QDate(2024, 2, 24)},
         {QDate(2024, 3, 1), QDate(2024, 3, 31)}, {QDate(2024, 2, 1), QDate(2024, 2, 29)}},
        // 1 March of a common year (a Sunday).
        {QDate(2026, 3, 1), {QDate(2026, 3, 1), QDate(2026, 3, 7)}, {QDate(2026, 2, 22), QDate(2026, 2, 28)},
         {QDate(2026, 3, 1), QDate(2026, 3, 31)}, {QDate(2026, 2, 1), QDate(2026, 2, 28)}},
        // January: the previous month is last year's December, the week crosses the year.
        {QDate(2027, 1, 1), {QDate(2026, 12, 27), QDate(2027, 1, 2)}, {QDate(2026, 12, 20), QDate(2026, 12, 26)},
         {QDate(2027, 1, 1), QDate(2027, 1, 31)}, {QDate(2026, 12, 1), QDate(2026, 12, 31)}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.r.toString("dd/MM/yyyy").toStdString());
        EXPECT_TRUE(Semana(c.r) == c.semana);
        EXPECT_TRUE(SemanaAnterior(c.r) == c.anterior);
        EXPECT_TRUE(Mes(c.r) == c.mes);
        EXPECT_TRUE(MesAnterior(c.r) == c.mesAnterior);
    }
}

class RelVisaoGeralDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        if (IsSkipped()) return;
        orvteste::PreparaFluxoCaixa();
        // Orders: the 16th with null discounts, the cashier's surcharge and a later discount; the
        // 14th in the same week; a cancelled one; the previous week; the previous month.
        const QVariant nulo;
        const char* ped = "Insert into Pedidos (CodPed, CodCli, Data, Cancelado, Desconto, VlrDescTr, VlrAcrescTr, VlrDescAgrup, VlrDescFin, "
                          "ValFrete, ValDespAce) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        ExecutaSQL(ped, {1, 1, QDate(2026, 12, 16), "N", nulo, nulo, 10.0, nulo, 50.0, 30.0, nulo});
        ExecutaSQL(ped, {2, 2, QDate(2026, 12, 14), "N", 5.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        ExecutaSQL(ped, {3, 2, QDate(2026, 12, 16), "S", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        ExecutaSQL(ped, {4, 2, QDate(2026, 12, 9), "N", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        ExecutaSQL(ped, {5, 1, QDate(2026, 11, 20), "N", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (3, 'SEM CUSTO')");
        const char* pro = "Insert into Produtos (CodPro, CodFabr, Estoque, PreVenda, PreCus, Inativo) values (?, ?, ?, ?, ?, ?)";
        ExecutaSQL(pro, {10, 1, 10, 100.0, 60.0, "N"});
        ExecutaSQL(pro, {11, 1, 2, 1000.0, 800.0, nulo});   // no flag: active
        ExecutaSQL(pro, {12, 2, 5, 20.0, 10.0, "N"});
        ExecutaSQL(pro, {13, 2, 5, 20.0, 10.0, "S"});       // inactive
        ExecutaSQL(pro, {14, 3, 1, 50.0, 0.0, "N"});
        const char* it = "Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, ?, ?, ?, ?)";
        ExecutaSQL(it, {1, 11, 2, 1000.0, nulo});
        ExecutaSQL(it, {2, 10, 1, 500.0, 10.0});
        ExecutaSQL(it, {3, 10, 1, 9999.0, 0.0});
        ExecutaSQL(it, {4, 10, 1, 100.0, 0.0});
        ExecutaSQL(it, {5, 11, 1, 1000.0, 0.0});
    }
};

TEST_F(RelVisaoGeralDb, SecoesNaDataDeReferencia) {
    const TRecebiveis r15 = Recebiveis(QDate(2026, 12, 15));
    EXPECT_NEAR(r15.DoDia, 1420.554, 1e-9);
    EXPECT_NEAR(r15.AVencer, 950.003 + 5000, 1e-9);
    EXPECT_DOUBLE_EQ(r15.Cartoes, 100.45 + 2000);   // the card due at 14:30 on R counts
    EXPECT_DOUBLE_EQ(r15.Cheques, 1250);
    EXPECT_DOUBLE_EQ(r15.Inativas, 300);
    const TRecebiveis r16 = Recebiveis(QDate(2026, 12, 16));
    EXPECT_NEAR(r16.EmAtraso, 1420.554, 1e-9);
    EXPECT_DOUBLE_EQ(r16.Cartoes, 2000);
    const TCompromissos c = Compromissos(QDate(2026, 12, 16));
    EXPECT_NEAR(c.EmAtraso, 1200.10, 1e-9);
    EXPECT_DOUBLE_EQ(c.DoDia, 500);
    EXPECT_DOUBLE_EQ(c.AVencer, 0);

    // The units at R, not today: on the 14th unit 1 stood at 1200,10.
    const QVector<TSaldoUnidade> u = SaldosUnidades(QDate(2026, 12, 14));
    ASSERT_EQ(u.size(), 2);
    EXPECT_EQ(u[0].CodUC, 1);
    EXPECT_DOUBLE_EQ(u[0].Saldo, 1200.10);
    EXPECT_DOUBLE_EQ(u[1].Saldo, 2000);
    EXPECT_DOUBLE_EQ(SaldosUnidades(QDate(2026, 12, 15))[0].Saldo, 9999.99);

    // Nulls in the discounts count as 0: the 16th is 2 x 1.000,00 + 30 freight + 10 surcharge - 50.
    const QDate r(2026, 12, 16);
    EXPECT_DOUBLE_EQ(Faturamento({r, r}), 1990);
    EXPECT_DOUBLE_EQ(Faturamento(Semana(r)), 1990 + 427.5);
    EXPECT_DOUBLE_EQ(Faturamento(SemanaAnterior(r)), 100);
    EXPECT_DOUBLE_EQ(Faturamento(Mes(r)), 1990 + 427.5 + 100);
    EXPECT_DOUBLE_EQ(Faturamento(MesAnterior(r)), 1000);
    const TCarteira k = Carteira(Mes(r));
    EXPECT_EQ(k.Ativos, 2);
    EXPECT_EQ(k.Inativos, 0);
    EXPECT_EQ(Carteira(MesAnterior(r)).Ativos, 1);

    const QVector<TEstoqueFabricante> e = EstoquePorFabricante();
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0].DesFabr, "BOSCH");
    EXPECT_DOUBLE_EQ(e[0].Venda, 3000);
    EXPECT_DOUBLE_EQ(e[1].Venda, 100);   // NGK, its inactive product left out
}

TEST_F(RelVisaoGeralDb, Pagina) {
    ASSERT_TRUE(ImprimeVisaoGeral(QDate(2026, 12, 16), true)) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/visao_geral.txt", Bytes()));
    EXPECT_EQ(visto->QuantidadePaginas(), 1);
    visto.reset();
    EXPECT_FALSE(ImprimeVisaoGeral(QDate(), false));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Data de referência deve ser informada!"}));
    EXPECT_EQ(visto, nullptr);
}

// Many cost units break the page instead of running past its end.
TEST_F(RelVisaoGeralDb, MuitasUnidadesQuebramAPagina) {
    for (int i = 10; i < 70; ++i) {
        ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (?, ?, 'N')", {i, QString("UNIDADE %1").arg(i)});
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo, SaldoExato) "
                   "values (?, 1, 'ADMIN', '2026-12-01', 10, 'L', 1000, 1000, 1000)",
                   {i});
    }
    ASSERT_TRUE(ImprimeVisaoGeral(QDate(2026, 12, 16), true));
    ASSERT_GE(visto->QuantidadePaginas(), 2);
    for (int p = 0; p < visto->QuantidadePaginas(); ++p) {
        const QStringList l = visto->LinhasPagina(p);
        EXPECT_TRUE(l[0].startsWith("ORVALIS VERSAO 6")) << p;
        for (int i = 61; i < l.size(); ++i) EXPECT_TRUE(l[i].trimmed().isEmpty()) << p << ":" << i << " " << l[i].toStdString();
    }
    EXPECT_TRUE(visto->TextoSimples().contains("Total das U. de Custo......:   R$   71.999,99"));
}

}  // namespace
