// Seller by manufacturer: the cashier's adjustment spread over the lines (not taken once per
// line), two sellers of one name kept apart, the refusals, and the page against its golden file.
#include "platform/ImpressoraTexto.h"
#include "reports/sales/LojaExtratos.h"
#include "reports/sales/RelVendasVendFabr.h"

#include "reports/TrabalhoRelatorio.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::vendfabr;

namespace {

class RelVendasVendFabrDb : public orvteste::RelExtratosDb {};

TEST_F(RelVendasVendFabrDb, LinhasEPagina) {
    const TFiltrosVendFabr f{"01/11/2026", "30/11/2026", "", "", {}};
    const QList<TLinhaVendFabr> l = LinhasVendFabr(f);
    QStringList vistas;
    for (const auto& x : l) vistas << QStringLiteral("%1:%2").arg(x.CodVen).arg(x.DesFabr);
    EXPECT_EQ(vistas, QStringList({"1:BOSCH", "1:NGK", "5:BOSCH", "2:BOSCH", "2:FABRICANTE DE NOME MUITO LONGO LTDA", "2:NGK"}))
        << vistas.join(' ').toStdString();
    // Order 500 (seller 1): the cashier's 10,00 off less 2,00 surcharge spread by each line's share.
    const double ngk500 = 1234.56 * 0.95, bosch500 = 10 * 19.9 * 0.9 * 0.95;
    EXPECT_NEAR(l[1].Valor, ngk500 - ngk500 / 1328.98 * 8.0, 1e-6);
    EXPECT_NEAR(l[0].Valor, bosch500 - bosch500 / 1328.98 * 8.0 + 20 * 55.5 + 527.25 - 527.25 / 2778.75 * -30.0, 1e-6);
    visto.reset();
    ASSERT_TRUE(ImprimeVendFabr(f)) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(), orvteste::Golden("reports/vendas_vendedor_fabricante.txt", Texto()));
}

TEST_F(RelVendasVendFabrDb, Recusas) {
    const struct {
        TFiltrosVendFabr f;
        const char *mensagem, *controle;
    } casos[] = {
        {{"", "", "", "", {}}, "Informe data inicial ou data final para gerar o relatório!", "mseDataIni"},
        {{"", "31/04/2026", "", "", {}}, "A data informada é inválida!", "mseDataFin"},
        {{"01/11/2026", "", "1X", "", {}}, "O código informado não é um número válido!", "mseCodFabr"},
    };
    for (const auto& c : casos) {
        QString controle;
        EXPECT_EQ(ValidaVendFabr(c.f, &controle), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
    }
    // A period without sales: the warning and no job.
    EXPECT_FALSE(ImprimeVendFabr({"01/01/2020", "31/01/2020", "", "", {}}));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Nenhum registro encontrado!"}));
    EXPECT_EQ(visto, nullptr);
}

TEST_F(RelVendasVendFabrDb, BlocosNaoPassamDaPagina) {
    // One internal seller's rows from line 9: with 53 the subtotal and the closing lines end on
    // line 66; with 54 the closing lines would pass it and go to page 2; an external seller after
    // 54 rows would have its heading cut at the page's end and starts page 2 instead.
    const TFiltrosVendFabr f{"01/11/2026", "30/11/2026", "", "", {}};
    const struct {
        int linhas;
        bool externo;
        int paginas;
        const char* inicioPagina2;
        int linhaPagina2;   // under the five-line header
    } casos[] = {
        {53, false, 1, "", 0},
        {54, false, 2, "Qtde. total vendida", 7},
        {54, true, 2, "  Vendedores Externos", 6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linhas);
        QList<TLinhaVendFabr> linhas;
        for (int i = 0; i < c.linhas; ++i) linhas.append({1, "ANA PAULA", QStringLiteral("FABRICANTE %1").arg(i, 2, 10, QLatin1Char('0')), true, 1, 1000});
        if (c.externo) linhas.append({2, "BRUNO COSTA", "NGK", false, 2, 2469.12});
        visto.reset();
        TImpressoraTexto rdp;
        ConfiguraVendFabr(rdp);
        ASSERT_TRUE(ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaVendFabr(r, f, linhas); }));
        ASSERT_NE(visto, nullptr);
        ASSERT_EQ(visto->QuantidadePaginas(), c.paginas);
        const QStringList p1 = visto->TextoPagina(0).split('\n');
        EXPECT_TRUE(p1.join('\n').contains(QStringLiteral("%1,00").arg(c.linhas))) << p1.join('\n').toStdString();   // the subtotal
        if (c.paginas == 1) {
            EXPECT_TRUE(p1.value(65).startsWith("Total vendedores externos")) << p1.join('\n').toStdString();
            continue;
        }
        // The page header, then the block that did not fit.
        const QStringList p2 = visto->TextoPagina(1).split('\n');
        EXPECT_TRUE(p2.value(c.linhaPagina2 - 1).startsWith(QString::fromUtf8(c.inicioPagina2))) << visto->TextoPagina(1).toStdString();
    }
}

}  // namespace
