// The financial terminal on a new database, as its first cashier finds it: nothing registered
// by hand, the window opens, a shift opens with F3 and the customer-credit form is the one the
// database brought.
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QLabel>
#include <QTabWidget>

using namespace orvteste;
using orv::ValorSQL;

namespace {
class TerminalCaixaPrimeiroDiaDb : public JanelaPrincipalDb {};
}  // namespace

TEST_F(TerminalCaixaPrimeiroDiaDb, AbreNoBancoNovoEAbreUmTurno) {
    AbreMenu("mamTR");
    auto* w = EsperaJanela<TfrmTerminalCaixa>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(Controle<QTabWidget>(w, "pgcCaixa")->isVisible());

    dialogos.Respostas = {true};
    Tecla(Qt::Key_F3);
    ASSERT_TRUE(Espera([&] { return w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(Controle<QLabel>(w, "pnlStatus")->text().endsWith(" - ANA - ABERTO"));
    EXPECT_EQ(ValorSQL("Select Count(*) From TerRec").toInt(), 1);
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_primeiro_dia.png"));
}
