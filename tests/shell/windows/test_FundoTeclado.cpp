// The backdrop behind the program's windows never takes the keyboard: after the news window
// closes with Esc, the main window is active again and its menu bar answers Alt.
#include "shell/windows/untApresentacao.h"
#include "shell/windows/untNovidades.h"
#include "support/JanelaTeste.h"

#include <QMenu>
#include <QToolBar>

using namespace orvteste;

class FundoTecladoDb : public JanelaPrincipalDb {};

TEST_F(FundoTecladoDb, EscNasNovidadesDevolveOFocoAoMenuEAltAbreMenus) {
    ASSERT_NE(frmApresentacao, nullptr);
    EXPECT_EQ(frmApresentacao->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(frmApresentacao->testAttribute(Qt::WA_ShowWithoutActivating));
    for (QWidget* w : frmApresentacao->findChildren<QWidget*>()) EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();

    // A click on the news button of the main window's tool bar.
    auto* barra = Controle<QToolBar>(menu.get(), "tbrBotoes");
    auto* novidades = Controle<QAction>(menu.get(), "btnNovidades");
    ASSERT_TRUE(barra && novidades);
    QWidget* botao = barra->widgetForAction(novidades);
    ASSERT_NE(botao, nullptr);
    ASSERT_TRUE(botao->isVisible() && botao->isEnabled());
    QTest::mouseClick(botao, Qt::LeftButton);
    auto* n = EsperaJanela<TfrmNovidades>();
    ASSERT_NE(n, nullptr);
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(Espera([&] { return frmNovidades == nullptr || !frmNovidades->isVisible(); }));
    ASSERT_TRUE(Espera([&] { return QApplication::activeWindow() == menu.get(); }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "nenhuma");
    EXPECT_TRUE(Foco() == nullptr || Foco()->window() != frmApresentacao);

    // The backdrop made active by the platform (a click, the last window gone) hands it back.
    frmApresentacao->activateWindow();
    ASSERT_TRUE(Espera([&] { return QApplication::activeWindow() == menu.get(); }));

    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(aberto, nullptr);
    EXPECT_EQ(aberto->title().trimmed(), "&Cadastros");
    aberto->close();
}
