// The sales statement as a manager uses it: opened from its menu entry, the period typed, one
// seller marked, "&Imprimir" (Alt+I) into the preview.
#include "sales/TerminalTeste.h"
#include "sales/windows/untRelExtratoVendas.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QListWidget>

using namespace orvteste;
using orv::ExecutaSQL;

namespace {

// Checks the sales statement from menu to preview against two known orders. The fixture writes the
// orders to the database and swaps the preview for a callback that keeps the document in `visto`;
// the test then drives the window by keyboard and reads the first page from there.
class RelExtratoVendasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        // Both orders are dated inside June 2026, so the period keeps both and only the seller
        // mark can leave 701 out.
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, Desconto) "
                   "values (700, 1, 10, 1, 1, '2026-06-10', 'N', 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (700, 1, 2, 1617.28, 0)");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, Desconto) "
                   "values (701, 2, 11, 2, 1, '2026-06-11', 'N', 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (701, 2, 1, 20, 0)");
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        // The callback captures this fixture, so it is removed before the fixture goes away.
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    std::shared_ptr<orv::TDocumentoTexto> visto;
};

TEST_F(RelExtratoVendasJanelaDb, PeriodoEVendedorNoExtrato) {
    AbreMenu(QStringLiteral("mamRelExtratoVendas"));
    auto* f = EsperaJanela<TfrmRelExtratoVendas>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Extrato de Vendas");
    ASSERT_TRUE(EsperaFoco("mskDataIni"));
    Digita("01062026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mskDataFim"));
    Digita("30062026");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(f, "mskDataIni")->text(), "01/06/2026");
    auto* vendedores = Controle<QListWidget>(f, "clbVendedores");
    ASSERT_EQ(vendedores->count(), 2);   // the inactive seller is not listed
    // Matched by the end of the text, so whatever precedes the name in the row does not matter.
    for (int i = 0; i < vendedores->count(); ++i)
        if (vendedores->item(i)->text().endsWith("JOAO DA SILVA SAURO")) vendedores->item(i)->setCheckState(Qt::Checked);
    orvteste::SalvaTela(f, QStringLiteral("pedidos2/extrato_vendas.png"));
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 768);
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visto != nullptr; }, kLimiteEsperaMs)) << dialogos.Textos().join("|").toStdString();
    const QString pagina = visto->TextoPagina(0);
    EXPECT_TRUE(pagina.contains("Periodo : 01/06/2026 a 30/06/2026"));
    // The line break and the space pin the number to the start of a row; 700 inside another value
    // would not match.
    EXPECT_TRUE(pagina.contains("\n700 "));
    EXPECT_FALSE(pagina.contains("\n701 "));
    // Order 700 sells 2 x 1617,28 = 3234,56 with no discount.
    EXPECT_TRUE(pagina.contains("3234,56"));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return frmRelExtratoVendas == nullptr; }, kLimiteEsperaMs));
}

}  // namespace
