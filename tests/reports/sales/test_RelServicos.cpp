// Services report: a line's own discount and its share of the order's (the percent on the gross
// value), the net shared by the installers in the filled places, the refusals, and both layouts
// against golden pages.
#include "platform/ImpressoraTexto.h"
#include "reports/sales/LojaExtratos.h"
#include "reports/sales/RelServicos.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::servicos;

namespace {

TEST(RelServicos, ValoresEPartes) {
    const struct {
        double valor, descLinha;
        TDescontoPedido d;
        double desconto, geral;
    } casos[] = {
        {150.0, 10.0, {5.0, 5.0, std::nullopt, 10.0, 1328.98}, 15.0, 7.5 + 15.0 / 1328.98 * 150.0},
        {1200.0, 0.0, {0.0, std::nullopt, std::nullopt, std::nullopt, 1200.0}, 0.0, 0.0},
        {1000.0, -5.0, {10.0, 20.0, std::nullopt, std::nullopt, 0.0}, 0.0, 100.0},   // total 0: no amounts spread
    };
    for (const auto& c : casos) {
        const TValorServico v = ValorServico(c.valor, c.descLinha, c.d);
        EXPECT_NEAR(v.Desconto, c.desconto, 1e-9) << c.valor;
        EXPECT_NEAR(v.Geral, c.geral, 1e-9) << c.valor;
        EXPECT_NEAR(v.Liquido(), c.valor - c.desconto - c.geral, 1e-9);
    }
    using P = QList<QPair<int, double>>;
    EXPECT_EQ(PartesAplicadores(1200.0, 1, std::nullopt, 3), P({{1, 600.0}, {3, 600.0}}));   // first and third places
    EXPECT_EQ(PartesAplicadores(900.0, 1, 2, 3), P({{1, 300.0}, {2, 300.0}, {3, 300.0}}));
    EXPECT_EQ(PartesAplicadores(900.0, std::nullopt, std::nullopt, 4), P({{4, 900.0}}));
    EXPECT_TRUE(PartesAplicadores(900.0, std::nullopt, std::nullopt, std::nullopt).isEmpty());
}

class RelServicosDb : public orvteste::RelExtratosDb {};

TEST_F(RelServicosDb, RecusaCodigoQueNaoENumero) {
    TFiltrosServicos f;
    f.CodAplic = "3X";
    QString controle;
    EXPECT_EQ(ValidaServicos(f, &controle), kMsgCodigo);
    EXPECT_EQ(controle, "edtCodAplic");
    EXPECT_FALSE(ImprimeServicos(f));
    EXPECT_EQ(visto, nullptr);
}

TEST_F(RelServicosDb, PaginasDosDoisLayouts) {
    TFiltrosServicos proprios;
    proprios.DataIni = "01/11/2026";
    proprios.DataFin = "30/11/2026";
    proprios.Tipo = TTipoServicos::NaoTerceirizados;
    TFiltrosServicos porPedido = proprios;
    porPedido.PorPedido = true;
    porPedido.ZerarDescontos = true;
    porPedido.Tipo = TTipoServicos::Todos;
    porPedido.Pedidos = TSituacao::Todos;
    porPedido.CodVen = "1";
    porPedido.NomeVen = "ANA PAULA";
    TFiltrosServicos terceiros;
    terceiros.Tipo = TTipoServicos::Terceirizados;
    const struct {
        const char* golden;
        TFiltrosServicos f;
    } casos[] = {
        {"reports/servicos.txt", proprios},
        {"reports/servicos_por_pedido_sem_descontos.txt", porPedido},
        {"reports/servicos_terceirizados.txt", terceiros},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        ASSERT_TRUE(ImprimeServicos(c.f)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
}

TEST_F(RelServicosDb, DoisMilPedidosComServicos) {
    // January 2027: 2,000 orders of 10% off, each with a service of 1.000,00 by the installers in
    // the first and third places. Every order's discount is read with its line, however many.
    ExecutaSQL("Execute Block As Declare Variable P Integer = 10001; Begin While (P <= 12000) Do Begin "
               "Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, TotalPed, CodVeiculo) "
               "values (:P, 1, 2, Date '2027-01-01' + Mod(:P, 31), 'N', 100, 10, 1000, 1); "
               "Insert into PedidosServicos (CodPed, Item, CodAplic, CodAplic3, CodServico, DescServ, Valor, Qtd, Desconto, PreCus, Cancelado) "
               "values (:P, 1, 1, 3, 10, 'TROCA DE EMBREAGEM', 1000, 1, 0, 0, 'N'); P = P + 1; End End");
    TFiltrosServicos f;
    f.DataIni = "01/01/2027";
    f.DataFin = "31/01/2027";
    ASSERT_TRUE(ImprimeServicos(f)) << dialogos.Textos().join("|").toStdString();
    const QString texto = QString::fromUtf8(Texto());
    EXPECT_EQ(texto.count("TROCA DE EMBREAGEM"), 2000);
    EXPECT_TRUE(texto.contains(" 1800000,00")) << texto.right(2000).toStdString();
    // The installers' summary: half of each net value for each.
    EXPECT_TRUE(texto.contains(QRegularExpression("JOSE INSTALADOR +900000,00"))) << texto.right(600).toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression("OFICINA TERCEIRA +900000,00"))) << texto.right(600).toStdString();
}

}  // namespace
