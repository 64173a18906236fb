// The delivery report asked from the keyboard, opened from "Relatórios" › "Separação/Entregas".
#include "logistics/windows/untRelEntrega.h"
#include "foundation/Configuracao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include "platform/ImpressoraTexto.h"

using namespace orvteste;
using orv::ExecutaSQL;

namespace {

// Fixture shared by both tests below. What it adds to the base is the reset of the document
// viewer, a hook that outlives a single test because it is set through a free function.
class RelEntregaJanelaDb : public JanelaPrincipalDb {
protected:
    // The first test's viewer is a lambda holding a reference to a local variable, and that local
    // is gone once the test body ends. The hook is therefore unset before the base teardown, so
    // nothing done there can reach a dead reference.
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
};

TEST_F(RelEntregaJanelaDb, PeriodoDigitadoEImpresso) {
    std::shared_ptr<orv::TDocumentoTexto> visto;
    // Stands in for the preview: the printed document is kept in a shared pointer, so it can still
    // be read after the window has handed it over.
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    // The setting goes straight to the table, so the loaded configuration must be read again
    // before the menu entry is used.
    ExecutaSQL("Update Config Set TemEntrSep = 'E'");
    orv::cdsConfig().Carrega();
    AbreMenu("mamRelEntregas");
    auto* j = EsperaJanela<TfrmRelEntrega>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Relatório de entregas");
    // The digits are typed without separators and the field supplies them: 31122026 in the end
    // date reads back as 31/12/2026 further down.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseDataIni"), "01122026"));
    Tecla(Qt::Key_Return);
    // No click here: Return on the first date has to carry the cursor to the end date, or these
    // digits land elsewhere and the later check of mseDataFim fails.
    Digita("31122026");
    Tecla(Qt::Key_Return);
    // The count per delivery man: customer and seller closed.
    ASSERT_TRUE(TabAte("cbxTipo"));
    // End jumps to the last type of the list, the one that must disable the customer's code.
    Tecla(Qt::Key_End);
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
    SalvaTela(j, "logistica/rel_entrega.png");
    Tecla(Qt::Key_I, Qt::AltModifier);
    // The document arrives through the viewer, so the test waits for it; on a timeout the dialog
    // texts show what the window complained about.
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "mseDataFim")->text(), "31/12/2026");
    // Positions count from zero, so these are the third and sixth lines of the first page: the
    // title and the column headings.
    EXPECT_TRUE(visto->LinhasPagina(0).value(2).contains("Relatório de entregas"));
    EXPECT_TRUE(visto->LinhasPagina(0).value(5).startsWith("Entregador                        Data"));
}

// Customer, delivery man and seller are found by name as well as by code; a code that finds
// nothing keeps the cursor, one that finds its record moves on past its name.
TEST_F(RelEntregaJanelaDb, NomesProcuradosNosFiltros) {
    // MECANICO appears in the trade name and not in the name, so finding code 10 by it proves that
    // the trade name is searched too.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, Inativo) values (10, 'OFICINA DO ZE', 'ZE MECANICO', 'N')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (11, 'AUTO PECAS BOA', 'N')");
    ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo) values (2, 'MARIA', 'S')");
    ExecutaSQL("Update Config Set TemEntrSep = 'E'");
    orv::cdsConfig().Carrega();
    AbreMenu("mamRelEntregas");
    auto* j = EsperaJanela<TfrmRelEntrega>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "mseCodCli")));
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    // Return on an empty code leads to the name beside it instead of leaving the filter.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "dbleNomeCli");
    Digita("MECANICO");   // the trade name
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodCli")->text(), "10");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "OFICINA DO ZE");
    EXPECT_EQ(NomeFoco(), "mseCodEntr");
    // The only delivery man registered has code 1, so 7 must be refused.
    Digita("7");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.Textos().contains("Entregador não encontrado!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(NomeFoco(), "mseCodEntr");
    // The refused 7 is still in the field and would mix with the next digit; clearing it leaves
    // the focus where it is.
    Controle<QLineEdit>(j, "mseCodEntr")->clear();
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeEntr")->text(), "JOSE CARLOS");
    EXPECT_EQ(NomeFoco(), "mseCodVen");
    // The empty code opens the name again, and MA, the beginning of MARIA, must bring back code 2.
    Tecla(Qt::Key_Return);
    Digita("MA");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodVen")->text(), "2");
    EXPECT_EQ(NomeFoco(), "cbxTipo");
    SalvaTela(j, "logistica/rel_entrega_nomes.png");
}

}  // namespace
