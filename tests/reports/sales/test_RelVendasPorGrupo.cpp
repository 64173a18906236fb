// Sales by group and manufacturer: the margin kinds and the month before, then one shop where two
// makers share a name (each keeps its own stock, month before and entries), a seller chosen (only
// the period's sales narrowed), null discounts, an open invoice left out, groups of one, two and
// three printed lines against their golden pages, and a page break with its headings.
#include "platform/ImpressoraTexto.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/LojaExtratos.h"
#include "reports/sales/RelVendasPorGrupo.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::vendasgrupo;

namespace {

TEST(RelVendasPorGrupo, MargemEMesAnterior) {
    const struct {
        TMargem tipo;
        double valor, custo, margem;
    } margens[] = {
        {TMargem::Markup, 1500, 1000, 50},        {TMargem::Contribuicao, 1500, 1000, 100.0 / 3},
        {TMargem::Markup, 1500, 0, 0},            {TMargem::Contribuicao, 0, 1000, 0},
        {TMargem::Markup, 800, 1000, -20},        {TMargem::Contribuicao, 800, 1000, -25},
    };
    for (const auto& m : margens) EXPECT_NEAR(Margem(m.tipo, m.valor, m.custo), m.margem, 1e-9) << m.valor << " " << m.custo;

    const struct {
        QDate inicio, ini, fin;
    } meses[] = {
        {QDate(2027, 1, 15), QDate(2026, 12, 1), QDate(2026, 12, 31)},   // January: December of the year before
        {QDate(2028, 3, 31), QDate(2028, 2, 1), QDate(2028, 2, 29)},     // a leap February, whatever the period
        {QDate(2026, 11, 1), QDate(2026, 10, 1), QDate(2026, 10, 31)},
    };
    for (const auto& m : meses) {
        const TMes r = MesAnterior(m.inicio);
        EXPECT_EQ(r.Ini, m.ini) << m.inicio.toString().toStdString();
        EXPECT_EQ(r.Fin, m.fin) << m.inicio.toString().toStdString();
    }

    const struct {
        const char *ini, *fin, *mensagem, *controle;
    } filtros[] = {
        {"  /  /    ", "30/11/2026", "Informe a data inicial e data final!", "edtDataIni"},
        {"01/11/2026", "", "Informe a data inicial e data final!", "edtDataIni"},
        {"31/02/2026", "30/11/2026", "A data informada é inválida!", "edtDataIni"},
        {"01/11/2026", "31/11/2026", "A data informada é inválida!", "edtDataFin"},
        {"01/11/2026", "30/11/2026", "", ""},
    };
    for (const auto& c : filtros) {
        QString controle;
        TFiltrosVendasGrupo f;
        f.DataIni = c.ini;
        f.DataFin = c.fin;
        EXPECT_EQ(ValidaVendasGrupo(f, &controle), QString::fromUtf8(c.mensagem)) << c.ini << " " << c.fin;
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
    }
}

class RelVendasPorGrupoDb : public orvteste::RelExtratosDb {
protected:
    void SetUp() override {
        orvteste::RelExtratosDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        orvteste::AcrescentaGrupos();
    }
    static TVendasPorGrupo Novembro(TMargem tipo = TMargem::Markup, QList<int> vendedores = {}) {
        return ColetaVendasGrupo({QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), tipo, vendedores});
    }
    static const TLinhaGrupo* Linha(const TVendasPorGrupo& v, int codGru, int codFabr) {
        for (const TLinhaGrupo& l : v.Linhas)
            if (l.CodGru == codGru && l.CodFabr == codFabr) return &l;
        return nullptr;
    }
    QByteArray Imprime(const TVendasPorGrupo& v) {
        TImpressoraTexto rdp;
        ConfiguraVendasGrupo(rdp);
        EXPECT_TRUE(ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaVendasGrupo(r, v); }));
        return Texto();
    }
};

TEST_F(RelVendasPorGrupoDb, LinhasPorCodigo) {
    const TVendasPorGrupo v = Novembro();
    QStringList ordem;
    for (const TLinhaGrupo& l : v.Linhas) ordem << l.DescGru + "/" + l.DesFabr + "/" + QString::number(l.CodFabr);
    EXPECT_EQ(ordem, QStringList({"ELETRICA/BOSCH/1", "ELETRICA/BOSCH/4", "ELETRICA/NGK/2", "FREIOS/BOSCH/1",
                                  "IGNICAO/FABRICANTE DE NOME MUITO LONGO LTDA/3", "IGNICAO/NGK/2"}));

    // The second BOSCH: its own sale with both discounts null, its own stock, October and entry.
    const TLinhaGrupo* b4 = Linha(v, 10, 4);
    ASSERT_NE(b4, nullptr);
    EXPECT_EQ(b4->TotalVenda.Valor(), 3000.0);
    EXPECT_EQ(b4->Custo.Valor(), 80.0);
    EXPECT_EQ(b4->EstoqueQtd.Valor(), 3.0);
    EXPECT_EQ(b4->EstoqueVlr.Valor(), 120.0);
    EXPECT_EQ(b4->TotalVendaMesAnt.Valor(), 1000.0);
    EXPECT_NEAR(b4->MargemMesAnt, 2400.0, 1e-9);
    EXPECT_EQ(b4->Entrada.Valor(), 5.0);   // the open invoice's 100 left out
    const TLinhaGrupo* b1 = Linha(v, 10, 1);
    EXPECT_EQ(b1->TotalVendaMesAnt.Valor(), 0.0);
    EXPECT_EQ(b1->Entrada.Valor(), 4.0);
    EXPECT_EQ(b1->EstoqueQtd.Valor(), -3.0 + 1 + 2 + 10);

    // NGK in ELETRICA: 500 with 5% off the order and 504 with a null discount; October's 400.
    const TLinhaGrupo* ngk = Linha(v, 10, 2);
    EXPECT_NEAR(ngk->TotalVenda.Valor(), 1234.56 * 0.95 + 1234.56, 1e-9);
    EXPECT_EQ(ngk->Qtd.Valor(), 2.0);
    EXPECT_NEAR(ngk->TotalVendaMesAnt.Valor(), 2 * 1234.56 * 0.9, 1e-9);
    EXPECT_EQ(ngk->Entrada.Valor(), 10.0);

    // Group sums: the stock value only of the lines in stock; the overall one of every line.
    ASSERT_EQ(v.Grupos.size(), 3);
    EXPECT_EQ(v.Grupos[0].DescGru, "ELETRICA");
    EXPECT_EQ(v.Grupos[0].Estoque.Valor(), 10.0 + 3);
    EXPECT_EQ(v.Grupos[0].VlrEstoque.Valor(), b1->EstoqueVlr.Valor() + 120.0);
    EXPECT_NEAR(v.TotalVenda.Valor(), b1->TotalVenda.Valor() + 3000.0 + ngk->TotalVenda.Valor() + 2 * 1000.0, 1e-9);   // and IGNICAO's 501

    // A seller chosen narrows the period's sales only.
    const TVendasPorGrupo s = Novembro(TMargem::Markup, {3});
    QStringList comVendas;
    for (const TLinhaGrupo& l : s.Linhas)
        if (l.TotalVenda.Valor() > 0) comVendas << l.DesFabr + "/" + QString::number(l.CodFabr);
    EXPECT_EQ(comVendas, QStringList({"BOSCH/4"}));
    EXPECT_EQ(Linha(s, 10, 4)->TotalVendaMesAnt.Valor(), 1000.0);
    EXPECT_EQ(Linha(s, 10, 2), nullptr);   // no sale of the seller, nothing in stock
}

TEST_F(RelVendasPorGrupoDb, Paginas) {
    // ELETRICA three printed lines, FREIOS one, IGNICAO exactly two: its subtotal block is printed.
    const QByteArray markup = Imprime(Novembro());
    EXPECT_EQ(markup, orvteste::Golden("reports/vendas_por_grupo.txt", markup));
    const QByteArray contribuicao = Imprime(Novembro(TMargem::Contribuicao, {3}));
    EXPECT_EQ(contribuicao, orvteste::Golden("reports/vendas_por_grupo_contribuicao.txt", contribuicao));

    // Nothing sold, nothing in stock: the headings and totals of zeros.
    ExecutaSQL("Update Produtos Set Estoque = 0");
    const TVendasPorGrupo vazio = ColetaVendasGrupo({QStringLiteral("01/01/2030"), QStringLiteral("31/01/2030"), TMargem::Markup, {}});
    EXPECT_TRUE(vazio.Linhas.isEmpty());
    const QString pagina = QString::fromUtf8(Imprime(vazio));
    EXPECT_TRUE(pagina.contains("Periodo: 01/01/2030 a 31/01/2030")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("MARGEM:              0,00")) << pagina.toStdString();
}

TEST_F(RelVendasPorGrupoDb, QuebraDePagina) {
    // Thirty groups of two lines and their subtotals, five lines each: the twelfth group's second
    // line opens page 2 under the headings, without the page header; the totals follow the last
    // group on page 3.
    TVendasPorGrupo v;
    v.Ini = QDate(2026, 11, 1);
    v.Fin = QDate(2026, 11, 30);
    for (int g = 1; g <= 30; ++g)
        for (int f = 1; f <= 2; ++f) {
            TLinhaGrupo l;
            l.CodGru = g;
            l.CodFabr = f;
            l.DescGru = QStringLiteral("GRUPO %1").arg(g, 2, 10, QLatin1Char('0'));
            l.DesFabr = QStringLiteral("FABR %1").arg(f);
            l.Qtd = TSoma4::De(1);
            l.TotalVenda = TSoma4::De(1000 * f);
            l.Custo = TSoma4::De(500);
            v.Linhas.append(l);
        }
    SomaGrupos(v);
    EXPECT_EQ(v.TotalVenda.Valor(), 90000.0);
    Imprime(v);
    ASSERT_NE(visto, nullptr);
    ASSERT_EQ(visto->QuantidadePaginas(), 3);
    const QStringList p2 = visto->TextoPagina(1).split('\n');
    EXPECT_TRUE(p2[0].contains("Vendas mês anterior")) << p2[0].toStdString();
    EXPECT_TRUE(p2[2].startsWith("-----")) << p2[2].toStdString();
    EXPECT_TRUE(p2[3].startsWith("FABR 2           GRUPO 12")) << p2[3].toStdString();
    EXPECT_FALSE(visto->TextoPagina(1).contains("Periodo:"));
    EXPECT_TRUE(visto->TextoPagina(2).contains("TOTAL VENDA:     90000,00")) << visto->TextoPagina(2).toStdString();
}

}  // namespace
