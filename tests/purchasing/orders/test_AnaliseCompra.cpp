#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "purchasing/orders/AnaliseCompra.h"

using namespace orv;
using namespace orv::compras;

namespace {

const QDate kHoje(2026, 12, 17);
const QDate kIni(2026, 9, 18);   // 90 days before today

class AnaliseCompraDb : public orvteste::CompraDb {
protected:
    // P (group A, turnover 30, stock 2) with its similars S1 (group A, turnover 15, stock 5, make 2)
    // and S2 (no group, turnover 9, stock 0, make 7), all sold inside the period.
    void Exemplo() {
        p = NovoProduto("P1", 2, 1);
        s1 = NovoProduto("S1", 5, 2);
        s2 = NovoProduto("S2", 0, 7);
        ExecutaSQL("Update Produtos Set GrupoSim = 'A' Where CodPro in (?, ?)", {p, s1});
        Similar(s1, "P1", 1);
        Similar(s2, "P1", 1);
        Venda(kIni.addDays(10), p, 30);
        Venda(kIni.addDays(20), s1, 15);
        Venda(kHoje, s2, 9);
    }
    TFiltroNecessidade Filtro(bool agrupada) const {
        TFiltroNecessidade f;
        f.Periodo = {kIni, kHoje, 1, kMeses};
        f.Agrupada = agrupada;
        return f;
    }
    int p = 0, s1 = 0, s2 = 0;
};

}  // namespace

TEST_F(AnaliseCompraDb, GiroContaSoAsVendasDaRegra) {
    const int cod = NovoProduto("BP6ES");
    Venda(kIni, cod, 100);                         // the start day itself is out
    Venda(kIni.addDays(1), cod, 2);
    Venda(kHoje, cod, 3);                          // the end day is in
    Venda(kHoje.addDays(1), cod, 50);              // after the end
    Venda(QDate(2026, 12, 5), cod, 7, 101);        // a payment form not counted in the turnover
    Venda(QDate(2026, 12, 6), cod, 11, 100, "S");  // cancelled
    Venda(QDate(2026, 12, 7), cod, 13, 100, "N", "N");   // generates no purchase
    Venda(QDate(2026, 11, 10), cod, 1, 100, "N", "");
    Venda(QDate(2026, 10, 10), cod, 4, 100, "N", "S");
    EXPECT_DOUBLE_EQ(GiroPeriodo(cod, kIni, kHoje), 2 + 3 + 1 + 4);
    // The current month counts every payment form, still not the cancelled or the excluded items.
    EXPECT_DOUBLE_EQ(VendasMesAtual(cod, kHoje), 3 + 7);
    // Twelve months: November's sale shows, the payment form not counted does not.
    const TGiroProduto g = HistoricoDozeMeses(cod, kHoje);
    ASSERT_EQ(g.Vendas.size(), 12u);
    EXPECT_EQ(g.Vendas[0].Mes, "11/2026");
    EXPECT_DOUBLE_EQ(g.Vendas[0].Quantidade, 1);
    EXPECT_DOUBLE_EQ(g.Vendas[1].Quantidade, 4);
    ASSERT_EQ(g.Compras.size(), 12u);
}

TEST_F(AnaliseCompraDb, ProdutoDaAnaliseComSimilares) {
    Exemplo();
    TAnalise a;
    AdicionaProdutoAnalise(a, p, {kIni, kHoje, 1, kMeses}, kHoje);
    ASSERT_EQ(a.Produtos.size(), 1u);
    EXPECT_DOUBLE_EQ(a.Produtos[0].TotalVendas, 30);
    EXPECT_DOUBLE_EQ(a.Produtos[0].MediaGiro, 10);
    EXPECT_EQ(a.Produtos[0].Necessidade, 8);
    ASSERT_EQ(a.Similares.size(), 2u);
    EXPECT_EQ(a.Similares[0].CodSim, "S1");
    EXPECT_EQ(a.Similares[0].Necessidade, 0);
    EXPECT_EQ(a.Similares[1].CodSim, "S2");
    EXPECT_DOUBLE_EQ(a.Similares[1].Giro, 9);
    EXPECT_EQ(a.Similares[1].Necessidade, 3);
    EXPECT_EQ(a.Similares[1].DesFabr, "COFAP");
    // A period without days and a product deleted meanwhile are refused in words.
    EXPECT_THROW(AdicionaProdutoAnalise(a, p, {kHoje, kHoje, 1, kMeses}, kHoje), EOrvalis);
    EXPECT_THROW(AdicionaProdutoAnalise(a, 99999, {kIni, kHoje, 1, kMeses}, kHoje), EOrvalis);
    EXPECT_EQ(a.Produtos.size(), 1u);
}

TEST_F(AnaliseCompraDb, NecessidadeAgrupadaDoExemplo) {
    Exemplo();
    const TAnalise a = FiltraNecessidade(Filtro(true), kHoje);
    // S1 and S2 are similars of P: no rows of their own.
    ASSERT_EQ(a.Produtos.size(), 1u);
    EXPECT_EQ(a.Produtos[0].CodPro, p);
    EXPECT_EQ(a.Produtos[0].Necessidade, 8);
    EXPECT_EQ(a.Produtos[0].NecInd, 8);
    ASSERT_EQ(a.Grupos.size(), 1u);
    EXPECT_EQ(a.Grupos[0].Necessidade[IndiceGrupo("A")], 8);
    EXPECT_EQ(a.Grupos[0].Necessidade[0], 3);
    // Similars by stock, highest first.
    ASSERT_EQ(a.Similares.size(), 2u);
    EXPECT_EQ(a.Similares[0].CodPro, s1);

    // Filtered by P's make: the similars' sales leave the sums, their stock stays.
    TFiltroNecessidade f = Filtro(true);
    f.CodFabr = 1;
    const TAnalise b = FiltraNecessidade(f, kHoje);
    ASSERT_EQ(b.Produtos.size(), 1u);
    EXPECT_EQ(b.Grupos[0].Necessidade[IndiceGrupo("A")], 3);   // 30 / 90 x 30 - 7
    EXPECT_EQ(b.Grupos[0].Necessidade[0], 0);
    EXPECT_EQ(b.Produtos[0].Necessidade, 3);
}

TEST_F(AnaliseCompraDb, EstilosEEstoqueMinimo) {
    const int semEstoque = NovoProduto("A-NEG"), comEstoque = NovoProduto("B-UM", 1);
    const int minimo = NovoProduto("C-MIN", 3), vendido = NovoProduto("D-VEND", 0);
    const int inativo = NovoProduto("E-INAT", 0);
    ExecutaSQL("Update Produtos Set EstMinimo = 10 Where CodPro = ?", {minimo});
    ExecutaSQL("Update Produtos Set Estoque = -2 Where CodPro = ?", {semEstoque});
    ExecutaSQL("Update Produtos Set Inativo = 'S' Where CodPro = ?", {inativo});
    Venda(kHoje, vendido, 45);
    Venda(kHoje, inativo, 45);
    const auto codigos = [](const TAnalise& a) {
        QList<int> r;
        for (const auto& x : a.Produtos) r << x.CodPro;
        return r;
    };
    TFiltroNecessidade f = Filtro(false);
    EXPECT_EQ(codigos(FiltraNecessidade(f, kHoje)), (QList<int>{semEstoque, vendido}));   // -2 is owed
    f.Estilo = TEstiloNecessidade::ComESemNecessidade;
    EXPECT_EQ(codigos(FiltraNecessidade(f, kHoje)), (QList<int>{semEstoque, comEstoque, minimo, vendido}));
    f.Estilo = TEstiloNecessidade::SomenteComNecessidade;
    f.EstoqueMinimo = true;
    const TAnalise m = FiltraNecessidade(f, kHoje);
    EXPECT_EQ(codigos(m), (QList<int>{semEstoque, minimo, vendido}));
    EXPECT_EQ(m.Produtos[1].Necessidade, 7);
    EXPECT_EQ(m.Produtos[2].Necessidade, 15);
    // A typed location range that matches nothing gives an empty analysis.
    f.LocalIni = "ZZZ' or 1=1 --";
    EXPECT_TRUE(FiltraNecessidade(f, kHoje).Produtos.empty());
}

TEST_F(AnaliseCompraDb, FiltroRecusadoAntesDeLer) {
    const struct {
        QDate giroIni, giroFim, vendaIni, vendaFim;
        const char* msg;
    } casos[] = {
        {QDate(), kHoje, {}, {}, "Informe a data inicial do giro!"},
        {kIni, kHoje, kIni, QDate(), "Informe a data final do período de vendas!"},
        {kIni, kHoje, QDate(), kHoje, "Informe a data inicial do período de vendas!"},
        {kIni, QDate(), {}, {}, "Informe a data final do giro!"},
        {kHoje, kHoje, {}, {}, "A data final do giro deve ser posterior à data inicial!"},
        {kIni, kHoje, {}, {}, ""},
    };
    for (const auto& c : casos) {
        TFiltroNecessidade f = Filtro(false);
        f.Periodo.GiroIni = c.giroIni;
        f.Periodo.GiroFim = c.giroFim;
        f.VendaIni = c.vendaIni;
        f.VendaFim = c.vendaFim;
        EXPECT_EQ(ValidaFiltro(f), QString::fromUtf8(c.msg));
        if (*c.msg) {
            EXPECT_THROW(FiltraNecessidade(f, kHoje), EOrvalis);
        }
    }
    TFiltroNecessidade f = Filtro(false);
    EXPECT_TRUE(FiltroVazio(f));
    f.LocalIni = "A1";
    EXPECT_FALSE(FiltroVazio(f));
}

TEST_F(AnaliseCompraDb, SimilaresDaSelecaoInteiraComoOsDeCadaProduto) {
    // A1 and A2 are selected (group 1, sold in the sales period); A3 is not (never sold then).
    const int a1 = NovoProduto("A1", 1, 1), a2 = NovoProduto("A2", 4, 1), a3 = NovoProduto("A3", 0, 1);
    // Similars of A1 (its reference under its make): one of another group, stocks 5 and 9, one
    // marked by A1's own row; a code under another make and A1 listing itself are not similars.
    ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (2, 'ELE', 'ELETRICA')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'CABO', 2, 1, 0)");
    const int sa = NovoProduto("SA", 5, 2), sb = NovoProduto("SB", 9, 7), sc = NovoProduto("SC", 3, 2);
    ExecutaSQL("Update Produtos Set CodDescPro = 2 Where CodPro = ?", {sb});
    Similar(sa, "A1", 1);
    Similar(sb, "A1", 1);
    Similar(sc, "A1", 2);
    Similar(a1, "A1", 1);
    Similar(a1, "SB", 7, "S");
    // A2's similar is A3 (not selected itself); A3's similar would be SC.
    Similar(a3, "A2", 1);
    Similar(sc, "A3", 1);
    for (int c : {a1, a2}) Venda(kIni.addDays(5), c, 3);
    Venda(kIni.addDays(6), sb, 12);
    TFiltroNecessidade f = Filtro(false);
    f.Estilo = TEstiloNecessidade::ComESemNecessidade;
    f.CodGru = 1;
    f.VendaIni = kIni;
    f.VendaFim = kHoje;
    const TAnalise todos = FiltraNecessidade(f, kHoje);
    QList<int> selecionados;
    for (const auto& p : todos.Produtos) selecionados << p.CodPro;
    ASSERT_EQ(selecionados, (QList<int>{a1, a2}));
    const auto linhas = [](const std::vector<TSimilarAnalise>& v, int pai) {
        QStringList r;
        for (const auto& s : v)
            if (s.CodProPai == pai)
                r << QString("%1 %2 %3 estoque %4 giro %5 nec %6%7")
                         .arg(s.CodPro)
                         .arg(s.CodSim, s.DesFabr)
                         .arg(s.Estoque)
                         .arg(s.Giro)
                         .arg(s.Necessidade)
                         .arg(s.Cotar ? " cotar" : "");
        return r;
    };
    // By stock, highest first, each read as the analysis of that product alone reads it.
    EXPECT_EQ(linhas(todos.Similares, a1),
              QStringList({QString("%1 SB COFAP estoque 9 giro 12 nec 0 cotar").arg(sb), QString("%1 SA NGK estoque 5 giro 0 nec 0").arg(sa)}));
    EXPECT_EQ(linhas(todos.Similares, a2), QStringList({QString("%1 A3 BOSCH estoque 0 giro 0 nec 0").arg(a3)}));
    EXPECT_EQ(todos.Similares.size(), 3u);
    for (int c : {a1, a2}) {
        TAnalise um;
        AdicionaProdutoAnalise(um, c, f.Periodo, kHoje);
        QStringList a = linhas(um.Similares, c), b = linhas(todos.Similares, c);
        a.sort();
        b.sort();
        EXPECT_EQ(a, b) << c;
    }
}
