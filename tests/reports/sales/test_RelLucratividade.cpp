// The profitability report: the order adjustment's share, markup and contribution margin with a
// zero divisor, the discount of a line whose list price is 0, the refusals before any job, the
// profit range, and the four layouts with the returns list against golden files.
#include "foundation/BiblioBanco.h"
#include "platform/ImpressoraTexto.h"
#include "reports/sales/LojaComissoes.h"
#include "reports/sales/RelLucratividade.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::lucratividade;

namespace {

// The adjustment adds the first and third amounts and takes off the fourth, 5 + 10 - 2 = 13, with
// absent values counting as 0.
TEST(RelLucratividade, RateioEPercentuais) {
    EXPECT_DOUBLE_EQ(AjustePedido(5.0, std::nullopt, 10.0, 2.0), 13.0);
    EXPECT_DOUBLE_EQ(AjustePedido(std::nullopt, std::nullopt, std::nullopt, std::nullopt), 0.0);
    // The share is proportional, 1172.832 / 1328.98 * 13, about 11.47. A total of 0 or below
    // spreads nothing, so the divisor must be tested as positive and not merely as different from
    // 0.
    const struct {
        double venda, total, ajuste, parte;
    } rateios[] = {{1172.832, 1328.98, 13.0, 1172.832 / 1328.98 * 13.0}, {2000.0, 0.0, 20.0, 0.0}, {100.0, -5.0, 20.0, 0.0}};
    for (const auto& r : rateios) EXPECT_DOUBLE_EQ(ParteAjuste(r.venda, r.total, r.ajuste), r.parte);
    // Markup divides the profit by the cost and margin by the sale: 1500 against 1000 gives 50 and
    // about 33.33. An empty optional means there is no percentage at all, which is not the same as
    // 0.
    const struct {
        double venda, custo;
        std::optional<double> markup, margem;
    } casos[] = {
        {1500.0, 1000.0, 50.0, 100.0 - 1000.0 / 1500.0 * 100.0},
        {1000.0, 0.0, std::nullopt, 100.0},   // no cost: no markup
        {0.0, 800.0, -100.0, std::nullopt},   // no sale: no margin
        {0.0, 0.0, std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Markup(c.venda, c.custo), c.markup) << c.venda << "/" << c.custo;
        // These optionals are compared exactly, with no tolerance. The expected margin is written
        // as the same formula, so reordering the arithmetic on either side could fail on the last
        // bits.
        EXPECT_EQ(Margem(c.venda, c.custo), c.margem) << c.venda << "/" << c.custo;
        EXPECT_EQ(Percentual(true, c.venda, c.custo), c.margem);
    }
    EXPECT_DOUBLE_EQ(DescontoPercentual(0.0, 10.0), 0.0);
    // 200 down to 150 is 50 off, a quarter of the list price.
    EXPECT_DOUBLE_EQ(DescontoPercentual(200.0, 150.0), 25.0);
}

// AdicionaFiltros turns filled filters into SQL conditions with named parameters; the final date
// stays empty here and yields no condition.
TEST(RelLucratividade, LinhasDeFiltro) {
    TFiltrosLucratividade f;
    f.Tipo = TTipoLucratividade::PorVendedor;
    f.DataIni = "01/11/2026";
    f.CodCli = " 3 ";
    f.CodGrupo = "10";
    f.Origem = TOrigem::OrdemServico;
    // Sellers are marked, yet the seller layout's expected list has no condition on a.CodVen. The
    // maker layout below, with the same filters, does get one parameter per marked seller.
    f.Vendedores = {1, 2};
    f.CondPag = {5};
    TConsultaRelatorio q;
    AdicionaFiltros(q, f);
    // The whole list is compared, so the order of the conditions and even the capital in "And" are
    // part of the check.
    EXPECT_EQ(q.Linhas(), QStringList({"and a.Data >= :pDataIni", "and a.CodCli = :pCodCli", "and dp.CodGru = :pCodGrupo",
                                        "And f.TipoOrc = 'S'", "and a.CodCondPag in (:pCond0)"}));
    f.Tipo = TTipoLucratividade::PorFabricante;
    q.Limpa();
    AdicionaFiltros(q, f);
    EXPECT_TRUE(q.Linhas().contains("and a.CodVen in (:pVen0, :pVen1)"));
    const struct {
        const char* nome;
        std::function<void(TFiltrosLucratividade&)> muda;
        const char* mensagem;
        const char* controle;
    } casos[] = {
        {"devolucoes sem periodo", [](TFiltrosLucratividade& f) { f.Devolucoes = true; f.DataFin = "  /  /    "; },
         "Para listar devoluções deve ser informado período inicial e final!", "mseDataIni"},
        {"lucratividade com letras", [](TFiltrosLucratividade& f) { f.LucroFin = "1o"; }, "'1o' não é um valor válido.", "mseLucratividadeFin"},
        {"grupo com letras", [](TFiltrosLucratividade& f) { f.CodGrupo = "A1"; }, "'A1' não é um número inteiro válido.", "mseCodGrupo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiltrosLucratividade g;
        // Both dates start out valid, so the change made by each case is the only reason for a
        // refusal. The first case puts back an unfilled date mask, which must count as no date.
        g.DataIni = g.DataFin = "01/11/2026";
        c.muda(g);
        QString controle;
        EXPECT_EQ(ValidaLucratividade(g, &controle), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
    }
}

class RelLucratividadeDb : public orvteste::RelVendasDb {
protected:
    // Both dates are filled because the returns list, switched on here, is refused without a
    // complete period.
    static TFiltrosLucratividade Novembro(TTipoLucratividade t) {
        TFiltrosLucratividade f;
        f.Tipo = t;
        f.DataIni = "01/11/2026";
        f.DataFin = "30/11/2026";
        f.Devolucoes = true;
        return f;
    }
};

TEST_F(RelLucratividadeDb, PaginasDeCadaLayout) {
    // The filters are taken by value, so each change is made to a copy and the returned set goes
    // into the table.
    auto com = [](TFiltrosLucratividade f, auto muda) {
        muda(f);
        return f;
    };
    const struct {
        const char* golden;
        TFiltrosLucratividade f;
    } casos[] = {
        {"reports/lucratividade_pv.txt", Novembro(TTipoLucratividade::PorPV)},
        {"reports/lucratividade_pv_faixa_margem.txt", com(Novembro(TTipoLucratividade::PorPV),
                                                           [](TFiltrosLucratividade& f) {
                                                               // The limits are typed as text in the Brazilian
                                                               // form, with a dot for thousands and a comma for
                                                               // decimals, so the upper one is one thousand.
                                                               f.LucroIni = "40";
                                                               f.LucroFin = "1.000,00";
                                                               f.Contribuicao = true;
                                                               f.ProdDinamico = true;
                                                           })},
        {"reports/lucratividade_fabricante.txt", Novembro(TTipoLucratividade::PorFabricante)},
        {"reports/lucratividade_vendedor.txt", Novembro(TTipoLucratividade::PorVendedor)},
        {"reports/lucratividade_atividade.txt",
         com(Novembro(TTipoLucratividade::PorAtividade), [](TFiltrosLucratividade& f) { f.Contribuicao = true; })},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        ASSERT_TRUE(ImprimeLucratividade(c.f)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
    EXPECT_FALSE(ExisteImpressaoAberta());
}

// A seller marked in the list who sold nothing in the period: the warning and no job.
TEST_F(RelLucratividadeDb, VendedorSemVendasNaoImprime) {
    TFiltrosLucratividade f = Novembro(TTipoLucratividade::PorVendedor);
    f.Vendedores = {3};
    f.DataIni = "01/01/2026";
    f.DataFin = "31/01/2026";
    EXPECT_FALSE(ImprimeLucratividade(f));
    // The list must hold exactly this one message, so a further dialog would fail the test as
    // well.
    EXPECT_EQ(dialogos.Textos(), QStringList({kMsgNenhum}));
    EXPECT_EQ(visto, nullptr);
    EXPECT_FALSE(ExisteImpressaoAberta());
}

// The maker layout with a shop's amounts and long maker names: the sale (9.999.999,99 at most),
// the cost, the profit (negative when the cost passes the sale) and the percentage each whole with
// a blank before it; the name is cut before the sale instead of printed under it.
TEST_F(RelLucratividadeDb, FabricanteComValoresDeUmaLoja) {
    // The last maker's line is a negative quantity: its sale brings the total to 9.999.999,99.
    const struct {
        // The sales add up to 10101999.97 before the last line takes off 101999.98, leaving
        // 9999999.99. That line's unit cost is negative too, so -1 * -2234.56 adds 2234.56 and the
        // costs total 14968.11.
        double qtd, preco, custo;
    } casos[] = {{1, 999.99, 500}, {1, 1000, 999.99}, {1, 99999.99, 1234.56}, {1, 9999999.99, 9999}, {-1, 101999.98, -2234.56}};
    // With no discount and a total of 0 no adjustment changes the amounts, and the December date
    // keeps this order out of the November pages.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, TotalPed) "
               "values (900, 1, 2, '2026-12-10', 'N', 100, 0, 0)");
    int n = 0;
    for (const auto& c : casos) {
        ++n;
        // Maker and product share the codes 11 to 15, one product to a maker, so each case becomes
        // one printed row.
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (?, ?)", {10 + n, QString("FABRICANTE %1 NACIONAL DE AUTOPECAS LTDA").arg(n)});
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUN, Inativo, PreVenda) values (?, ?, ?, 100, 'PC', 'N', 1)",
                   {10 + n, 10 + n, QString("F-%1").arg(n)});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus) values (900, ?, ?, ?, 0, ?)",
                   {10 + n, c.qtd, c.preco, c.custo});
    }
    TFiltrosLucratividade f = Novembro(TTipoLucratividade::PorFabricante);
    f.DataIni = "01/12/2026";
    f.DataFin = "31/12/2026";
    // Without the returns list the page shows the sales by maker alone.
    f.Devolucoes = false;
    ASSERT_TRUE(ImprimeLucratividade(f)) << dialogos.Textos().join("|").toStdString();
    int vistas = 0;
    for (const QString& l : visto->TextoPagina(0).split('\n')) {
        if (!l.startsWith("FABRICANTE ")) continue;
        ++vistas;
        // The columns count from 1 and mid from 0, hence the subtraction. Column 34 follows the 33
        // characters left of the name; a line ending before a column gives an empty text and fails
        // too.
        for (int coluna : {34, 50, 65, 79}) EXPECT_EQ(l.mid(coluna - 1, 1), " ") << coluna << ": " << l.toStdString();
    }
    // Guards the loop above, which would pass without checking anything if no row began with the
    // expected name.
    EXPECT_EQ(vistas, 5);
    EXPECT_TRUE(visto->TextoPagina(0).contains("FABRICANTE 4 NACIONAL DE AUTOPECA 9999999,99         9999,00     9990000,99"));
    // The loss is the negative sale less a positive cost: -101999.98 - 2234.56 = -104234.54, the
    // widest negative profit the column has to hold here.
    EXPECT_TRUE(visto->TextoPagina(0).contains("FABRICANTE 5 NACIONAL DE AUTOPECA -101999,98         2234,56     -104234,54"));
    // The total row has blanks where the name would be, and its profit is 9999999.99 - 14968.11 =
    // 9985031.88.
    EXPECT_TRUE(visto->TextoPagina(0).contains("                                  9999999,99        14968,11     9985031,88"));
    EXPECT_EQ(Texto(), orvteste::Golden("reports/lucratividade_fabricante_valores.txt", Texto()));
}

}  // namespace
