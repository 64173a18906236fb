#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "shell/windows/untCalculadora.h"
#include "shell/windows/untMenu.h"
#include "support/BancoTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// The application-wide keys are installed by the start-up after the login.
class TMenuComAtalhos : public TfrmMenu {
public:
    using TfrmMenu::InstalaAtalhos;
};

class CalculadoraJanela : public ::testing::Test {
protected:
    orvteste::TDialogosRoteiro dialogos;
    std::unique_ptr<TMenuComAtalhos> menu;
    void SetUp() override {
        orv::DefineDialogos(&dialogos);
        // Not shown: showing the main window starts the login.
        menu = std::make_unique<TMenuComAtalhos>();
        menu->InstalaAtalhos();
    }
    void TearDown() override {
        delete frmCalculadora;
        menu.reset();
        orv::DefineDialogos(nullptr);
    }
    void Digita(const char* teclas) {
        for (const char* p = teclas; *p; ++p) {
            if (*p == '\r') QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(*p)));
        }
    }
};

}  // namespace

TEST_F(CalculadoraJanela, ScrollLockAbreEmQualquerLugarETeclasCalculam) {
    // Any window of the program: an edit of another window has the focus.
    QLineEdit outra;
    outra.setWindowTitle("Outra janela");
    outra.show();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    QTest::mouseClick(&outra, Qt::LeftButton);   // a click in it, as a person starts typing there
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &outra; }, 10000)) << "QApplication::focusWidget()";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_ScrollLock);
    ASSERT_NE(frmCalculadora, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(frmCalculadora->isActiveWindow()); }, 10000));
    EXPECT_EQ(frmCalculadora->windowTitle(), "Calculadora");
    EXPECT_TRUE(menu->TitulosJanelas().contains("Calculadora"));
    auto* visor = frmCalculadora->findChild<QLabel*>("pnlResult");
    EXPECT_EQ(visor->text(), "0,");

    Digita("200+10%");
    EXPECT_EQ(visor->text(), "220");
    Digita("2p10\r");
    EXPECT_EQ(visor->text(), "1024");
    Digita("8/0\r");
    EXPECT_EQ(visor->text(), "Erro");
    EXPECT_TRUE(dialogos.Textos().isEmpty());

    // Buttons do the same; "C" clears without closing.
    QTest::mouseClick(frmCalculadora->findChild<QPushButton*>("btn5"), Qt::LeftButton);
    QTest::mouseClick(frmCalculadora->findChild<QPushButton*>("btnMultiplicacao"), Qt::LeftButton);
    QTest::mouseClick(frmCalculadora->findChild<QPushButton*>("btn3"), Qt::LeftButton);
    QTest::mouseClick(frmCalculadora->findChild<QPushButton*>("btnIgual"), Qt::LeftButton);
    EXPECT_EQ(visor->text(), "15");
    QTest::mouseClick(frmCalculadora->findChild<QPushButton*>("btnC"), Qt::LeftButton);
    EXPECT_EQ(visor->text(), "0,");
    EXPECT_TRUE(frmCalculadora->isVisible());
    EXPECT_EQ(frmCalculadora->findChild<QPushButton*>("btnDecimal")->toolTip(), "Decimal automático[d]");

    // Two-decimal mode disables the comma button.
    Digita("d105");
    EXPECT_EQ(visor->text(), "1,05");
    EXPECT_FALSE(frmCalculadora->findChild<QPushButton*>("btnVirgula")->isEnabled());
    orvteste::SalvaTela(frmCalculadora, QStringLiteral("ferramentas-calculadora.png"));

    // Esc clears a number first, then closes; the next opening starts with an empty memory.
    Digita("m");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(visor->text(), "0,00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmCalculadora, nullptr);
    EXPECT_FALSE(menu->TitulosJanelas().contains("Calculadora"));
    orv::AbreJanelaRegistrada("Calculadora");
    ASSERT_NE(frmCalculadora, nullptr);
    EXPECT_DOUBLE_EQ(frmCalculadora->Calculadora().Memoria(), 0);
}
