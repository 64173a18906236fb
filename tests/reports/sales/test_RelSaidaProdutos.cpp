// Products sold: the net unit price and value with the cashier's share, the filter lines with
// every value bound (the installer in any place, lists of codes of any length), the refusals, and
// the layouts against golden pages.
#include "platform/ImpressoraTexto.h"
#include "reports/sales/LojaExtratos.h"
#include "reports/sales/RelSaidaProdutos.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::saidaprodutos;

namespace {

// Each expected value is the gross line, preco * qtd, less its part of the cashier's discount net
// of surcharge, shared by gross line over order total. In the first case 2 x 1000 is half of 4000,
// so it bears 50 of the 100: 1950 net, 975 a unit. A null surcharge counts as zero.
TEST(RelSaidaProdutos, ValorDaLinha) {
    const struct {
        double preco, qtd, total;
        std::optional<double> desc, acresc;
        double unitario, liquido;
    } casos[] = {
        {1000.0, 2, 4000.0, 100.0, std::nullopt, 975.0, 1950.0},
        {1000.0, 2, 4000.0, 10.0, 50.0, 1010.0, 2020.0},   // surcharge above the discount
        {1500.0, 1, 0.0, 20.0, std::nullopt, 1500.0, 1500.0},   // order total 0: no share, no failure
        {0.0, 0, 0.0, 20.0, std::nullopt, 0.0, 0.0},
    };
    for (const auto& c : casos) {
        const TValorLinha v = ValorLinha(c.preco, c.qtd, c.total, c.desc, c.acresc);
        EXPECT_NEAR(v.Unitario, c.unitario, 1e-9) << c.preco << " " << c.total;
        EXPECT_NEAR(v.Liquido, c.liquido, 1e-9) << c.preco << " " << c.total;
    }
}

// Only some filters are set, and the whole list is compared, so a line for an unset filter such as
// DataFin would fail, as would a change in the order of the conditions.
TEST(RelSaidaProdutos, LinhasDeFiltro) {
    TFiltrosSaida f;
    f.DataIni = "01/11/2026";
    f.CodAplic = "3";
    f.CSTPIS = "04";
    f.Monofasico = "S";
    f.Promocao = " QUEIMA ";
    f.Vendedores = {1, 123456};
    f.CondPag = {7};
    TConsultaRelatorio q;
    AdicionaFiltros(q, f);
    // The installer's three places share one parameter, pCodAplic, while a list gets one numbered
    // parameter per code, from 0, even when it holds a single code.
    EXPECT_EQ(q.Linhas(), QStringList({"and a.Data >= :pDataIni", "and c.CSTPIS = :pCSTPIS", "and c.Monofasico = :pMonofasico",
                                        "and b.Promocao = :pPromocao",
                                        "and exists (Select 1 From PedidosServicos g Where g.CodPed = a.CodPed and (g.CodAplic = "
                                        ":pCodAplic or g.CodAplic2 = :pCodAplic or g.CodAplic3 = :pCodAplic))",
                                        "and a.CodVen in (:pVen0, :pVen1)", "and a.CodCondPag in (:pCond0)"}));
    EXPECT_EQ(q.Parametros().value("pVen1"), 123456);   // six digits, whole
    // The blanks typed around the promotion are trimmed before binding.
    EXPECT_EQ(q.Parametros().value("pPromocao"), "QUEIMA");
    EXPECT_EQ(q.Parametros().value("pCodAplic"), 3);
}

// Adds nothing to the base fixture; it gives these tests their own suite name.
class RelSaidaProdutosDb : public orvteste::RelExtratosDb {};

// Each case spoils one field of a fresh filter, so the message and control can come only from that
// field. Printing must then refuse the same filter.
TEST_F(RelSaidaProdutosDb, Recusas) {
    const struct {
        const char* nome;
        std::function<void(TFiltrosSaida&)> muda;
        const char* mensagem;
        const char* controle;
        bool aviso;
    } casos[] = {
        {"data inicial", [](TFiltrosSaida& f) { f.DataIni = "30/02/2026"; }, "Data inicial inválida!", "mseDataIni", false},
        {"data final", [](TFiltrosSaida& f) { f.DataFin = "00/11/2026"; }, "Data final inválida!", "mseDataFin", true},
        {"cliente", [](TFiltrosSaida& f) { f.CodCli = "77"; }, "Cliente inválido!", "mseCodCli", true},
        {"grupo com letras", [](TFiltrosSaida& f) { f.CodGrupo = "1A"; }, "O código informado não é um número válido!", "mseCodGrupo", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiltrosSaida f;
        c.muda(f);
        QString controle;
        // Starts as the opposite of the expected flag, so the check passes only if ValidaSaida
        // writes it.
        bool aviso = !c.aviso;
        EXPECT_EQ(ValidaSaida(f, &controle, &aviso), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
        EXPECT_EQ(aviso, c.aviso);
        // Cleared so that the null check below speaks for this case alone.
        visto.reset();
        EXPECT_FALSE(ImprimeSaida(f));
        EXPECT_EQ(visto, nullptr);
    }
}

TEST_F(RelSaidaProdutosDb, PaginasDeCadaTitulo) {
    TFiltrosSaida novembro;
    novembro.DataIni = "01/11/2026";
    novembro.DataFin = "30/11/2026";
    // No dates here: the installer and the seller alone narrow the orders.
    TFiltrosSaida instalador;
    instalador.CodAplic = "3";
    instalador.TituloPisCofins = true;
    instalador.Vendedores = {1};
    const struct {
        const char* golden;
        TFiltrosSaida f;
    } casos[] = {
        {"reports/saida_produtos.txt", novembro},
        // Order 500 only, each line once although two services name the installer.
        {"reports/saida_produtos_piscofins_instalador.txt", instalador},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        // A failed print ends the test here, showing the dialog texts, before any stale or missing
        // page is compared.
        ASSERT_TRUE(ImprimeSaida(c.f)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
}

}  // namespace
