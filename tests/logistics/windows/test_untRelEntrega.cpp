// The delivery report asked from the keyboard, opened from "Relatórios" › "Separação/Entregas".
#include "logistics/windows/untRelEntrega.h"
#include "foundation/Configuracao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include "platform/ImpressoraTexto.h"

using namespace orvteste;
using orv::ExecutaSQL;

namespace {

class RelEntregaJanelaDb : public JanelaPrincipalDb {
protected:
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
};

TEST_F(RelEntregaJanelaDb, PeriodoDigitadoEImpresso) {
    std::shared_ptr<orv::TDocumentoTexto> visto;
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    ExecutaSQL("Update Config Set TemEntrSep = 'E'");
    orv::cdsConfig().Carrega();
    AbreMenu("mamRelEntregas");
    auto* j = EsperaJanela<TfrmRelEntrega>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Relatório de entregas");
    Controle<QLineEdit>(j, "mseDataIni")->setFocus();
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    Digita("01122026");
    Tecla(Qt::Key_Return);
    Digita("31122026");
    Tecla(Qt::Key_Return);
    // The count per delivery man: customer and seller closed.
    Controle<QComboBox>(j, "cbxTipo")->setFocus();
    Tecla(Qt::Key_End);
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
    SalvaTela(j, "logistica/rel_entrega.png");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "mseDataFim")->text(), "31/12/2026");
    EXPECT_TRUE(visto->LinhasPagina(0).value(2).contains("Relatório de entregas"));
    EXPECT_TRUE(visto->LinhasPagina(0).value(5).startsWith("Entregador                        Data"));
}

}  // namespace
