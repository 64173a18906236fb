#pragma once
// The finance report windows as the desk uses them, on the cash-flow shop: the main window, the
// previews noted, Tab to a control (the arrows would change a drop-down list on the way), the
// print into the preview, Esc back on the window.
#include "platform/windows/untVisualizacao.h"
#include "reports/finance/LojaFluxoCaixa.h"
#include "support/JanelaTeste.h"

namespace orvteste {

class RelFinanceiroJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaFluxoCaixa();
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    static bool VaiAte(const QString& nome) {
        for (int i = 0; i < 50; ++i) {
            if (Foco() && Foco()->objectName() == nome) return true;
            Tecla(Qt::Key_Tab);
        }
        return Foco() && Foco()->objectName() == nome;
    }
    // The date typed as digits as a person does: Tab to the field, the digits, nothing else
    // (the field selects what it holds as it takes the focus).
    static void Data(const QString& edit, const QString& digitos) {
        ASSERT_TRUE(VaiAte(edit));
        Digita(digitos);
    }
    // Alt+I and the first page of the preview, closed by Esc.
    QString Imprime() {
        QString pagina;
        roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            pagina = v->Documento()->TextoPagina(0);
            Tecla(Qt::Key_Escape);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        return pagina;
    }
    // Back on the window, then Esc closes it.
    void Fecha(QWidget* f) {
        f->activateWindow();
        ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
        Tecla(Qt::Key_Escape);
    }
};

}  // namespace orvteste
