// Sales by group as the office runs it: opened from the main window's menu by keys, the missing
// dates refused, the dates typed as digits, the margin kind and one seller chosen by keys, and
// "&Imprimir" pressed while the end date is still being typed.
#include "foundation/Instalacao.h"
#include "platform/windows/untVisualizacao.h"
#include "reports/sales/LojaExtratos.h"
#include "reports/sales/windows/untRelVendasPorGrupo.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

using namespace orvteste;

namespace {

class RelVendasPorGrupoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaComissoes();
        AcrescentaExtratos();
        AcrescentaGrupos();
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
};

TEST_F(RelVendasPorGrupoJanelaDb, PorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("menRelVendasPorGrupo"));
    auto* f = EsperaJanela<TfrmRelVendasPorGrupo>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de vendas por grupo");
    auto* vendedores = Controle<QListWidget>(f, "clbVendedores");
    ASSERT_EQ(vendedores->count(), 4);   // active sellers only, none marked
    EXPECT_EQ(vendedores->item(3)->text(), "    3 - CARLOS EXTERNO");

    ASSERT_TRUE(EsperaFoco("edtDataIni"));
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Informe a data inicial e data final!"}));
    ASSERT_TRUE(EsperaFoco("edtDataIni"));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    dialogos.Mensagens.clear();

    // Back through the tab order: "&Todos/nenhum" marks and unmarks every seller, then the fourth
    // seller and the contribution margin.
    Tecla(Qt::Key_Backtab);
    ASSERT_TRUE(EsperaFoco("chbTodos"));
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return vendedores->item(0)->checkState() == Qt::Checked; }));
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return vendedores->item(3)->checkState() == Qt::Unchecked; }));
    for (const char* c : {"btnCancelar", "btnImprimir", "clbVendedores"}) {
        Tecla(Qt::Key_Backtab);
        ASSERT_TRUE(EsperaFoco(c));
    }
    ASSERT_EQ(vendedores->currentRow(), 0);
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Space);
    EXPECT_EQ(vendedores->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(vendedores->item(0)->checkState(), Qt::Unchecked);
    Tecla(Qt::Key_Backtab);
    ASSERT_TRUE(EsperaFoco("cbbMargem"));
    EXPECT_EQ(Controle<QComboBox>(f, "cbbMargem")->currentText(), "Markup");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Controle<QComboBox>(f, "cbbMargem")->currentText(), "Margem contribuição");
    Tecla(Qt::Key_Backtab);
    Tecla(Qt::Key_Backtab);
    ASSERT_TRUE(EsperaFoco("edtDataIni"));

    // The dates as digits; "&Imprimir" pressed while the end date is still being typed.
    Digita("01112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDataFin"));
    Digita("30112026");
    SalvaTela(f, "wt67/vendas_por_grupo.png");
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);

    QString pagina;
    TRoteiro r;
    r.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "wt67/vendas_por_grupo_preview.png");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return r.Concluido(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(pagina.contains("Relatório de vendas por grupo")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("Periodo: 01/11/2026 a 30/11/2026")) << pagina.toStdString();
    // Only the chosen seller's sale; contribution margin 100 - 80 / 3000 x 100.
    EXPECT_TRUE(pagina.contains("BOSCH            ELETRICA          2,00    3000,00   97,33 100,00")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("NGK             ELETRICA")) << pagina.toStdString();
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
}

}  // namespace
