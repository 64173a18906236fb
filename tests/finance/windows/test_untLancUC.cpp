// "Movimentação financeira" as the back office uses it: opened from its menu entry, a cost unit
// filtered by keyboard, an entry typed in the run-time dialog, a transfer to another cost unit,
// the transfer deleted, an entry changed from the grid, the listing, and the rights.
#include "finance/MovimentacaoFinanceira.h"
#include "finance/windows/untLancUC.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QLabel>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Today as each test starts (SetUp): a run that crosses midnight must not date a test's entries
// by the day the program started.
QDate g_hoje;

class LancUCJanelaDb : public JanelaPrincipalDb {
protected:
    // Stays null until the viewer callback set in SetUp receives a document, so the test can wait
    // on it to know that the listing was produced.
    std::shared_ptr<orv::TDocumentoTexto> visto;

    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        g_hoje = QDate::currentDate();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the inserts below would still run against a database that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (2, 'BANCO B')");
        // The group type decides the sign of an entry: account 10 sits in a 'C' group and adds to
        // the cost unit, account 20 in a 'D' group and takes from it. The test types 50 on account
        // 20 and expects -50 to be stored.
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'ALUGUEL', 2)");
        orv::financeiro::TEntradaMovimentacao e;
        e.CodUC = 1;
        // Five days back falls inside the ten-day period AbreEFiltra types, so the entry is listed
        // as a row instead of being summed into the previous balance.
        e.Data = g_hoje.addDays(-5);
        e.CodConta = 10;
        e.Historico = "VENDAS DA SEMANA";
        e.Valor = 1234.56;
        orv::financeiro::IncluiLancamento(e);
        // The callback captures this fixture, which is why TearDown replaces it with nullptr
        // before the fixture goes away.
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }

    // The cost unit by its code, the period from ten days ago, "&Filtrar": all by keyboard.
    TfrmLancUC* AbreEFiltra() {
        AbreMenu("menLancUc");
        auto* w = EsperaJanela<TfrmLancUC>();
        if (!w) return nullptr;
        EXPECT_TRUE(EsperaFoco("edtCodUC")) << NomeFoco().toStdString();
        // Including is blocked until a filter has been applied; the second test finds the same
        // button enabled after this function.
        EXPECT_FALSE(Controle<QWidget>(w, "btnIncluir")->isEnabled());
        Digita("1");
        // Return leaves the code field, which both moves the focus on and fills dbleUC with the
        // name found for code 1.
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(EsperaFoco("edtDataIni")) << NomeFoco().toStdString();
        EXPECT_EQ(Controle<QLineEdit>(w, "dbleUC")->text(), "BANCO A");
        // Home puts the cursor at the start of the date field, so the eight digits, typed without
        // separators, fill it from the day onwards.
        Tecla(Qt::Key_Home);
        Digita(g_hoje.addDays(-10).toString("ddMMyyyy"));
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(EsperaFoco("edtDataFim")) << NomeFoco().toStdString();
        Tecla(Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(EsperaFoco("dbgLancamentos")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        return w;
    }
};

}  // namespace

// One continuous scenario: each step relies on the rows left by the one before, with the grid
// going from 1 row to 2, then 3, then back to 2. Moving or removing a step changes the row indexes
// and totals checked later.
TEST_F(LancUCJanelaDb, LancaTransfereExcluiEAlteraPeloTeclado) {
    auto* w = AbreEFiltra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Movimentação financeira");
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    ASSERT_EQ(grade->rowCount(), 1);
    // The only entry lies inside the period, so the balance before it is zero, and its amount
    // (column 6) equals the running balance (column 7).
    EXPECT_EQ(Controle<QLabel>(w, "lblSaldoAnterior")->text(), "Saldo anterior: 0,00");
    EXPECT_EQ(grade->item(0, 6)->text(), "1.234,56");
    EXPECT_EQ(grade->item(0, 7)->text(), "1.234,56");

    // A new entry of a debit account: the amount typed leaves the cost unit.
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Movimentação financeira");
            ASSERT_TRUE(EsperaFoco("edtData")) << NomeFoco().toStdString();
            EXPECT_EQ(d->findChild<QLineEdit*>("edtData")->text(), g_hoje.toString("dd/MM/yyyy"));
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("mseCompetencia")) << NomeFoco().toStdString();
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtCodContaLanc")) << NomeFoco().toStdString();
            Digita("20");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtHistorico")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
            EXPECT_EQ(d->findChild<QLineEdit*>("dbleContaLanc")->text(), "ALUGUEL");
            Digita("ALUGUEL");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtValor")) << NomeFoco().toStdString();
            Digita("50");
            orvteste::SalvaTela(d, QStringLiteral("movfin/lancamento.png"));
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "inclusão");
    Tecla(Qt::Key_I, Qt::AltModifier);
    // The steps can end before the dialog has closed, so the wait also requires that no modal
    // window is left; otherwise the next keys could go to the dialog.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 2; }));
    EXPECT_EQ(grade->item(1, 6)->text(), "-50,00");
    // Running balance: 1.234,56 - 50,00 = 1.184,56.
    EXPECT_EQ(grade->item(1, 7)->text(), "1.184,56");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From LancUC Where CodUC = 1 And CodConta = 20").toDouble(), -50);

    // A transfer of 100,00 to the other bank.
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            ASSERT_TRUE(EsperaFoco("edtCodUCDestino")) << NomeFoco().toStdString();
            Digita("2");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtValorTransf")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
            EXPECT_EQ(d->findChild<QLineEdit*>("dbleUCDestino")->text(), "BANCO B");
            Digita("100");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtHistoricoTransf")) << NomeFoco().toStdString();
            // The field held just "100" as typed; leaving it with Return formats it with two
            // decimals.
            EXPECT_EQ(d->findChild<QLineEdit*>("edtValorTransf")->text(), "100,00");
            Digita("DEPOSITO");
            orvteste::SalvaTela(d, QStringLiteral("movfin/transferencia.png"));
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "transferência");
    QTest::mouseClick(Controle<QWidget>(w, "btnTransferir"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // The transfer writes two entries, but the grid gains a single row because it is filtered by
    // cost unit 1; the other side belongs to unit 2 and is checked in the table.
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 3; }));
    EXPECT_EQ(grade->item(2, 2)->text(), "TRANSFERENCIA-DEBITO");
    // Unit 2 had no entries before, so its balance after the transfer is exactly the 100 received.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 2 And CodConta = -3").toDouble(), 100);
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    // Set after the click, since clicking the grid for focus may make another row current, and the
    // deletion below must act on the transfer in row 2.
    grade->setCurrentCell(2, 0);
    orvteste::SalvaTela(w, QStringLiteral("movfin/movimentacao.png"));

    // Deleting one side deletes both.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 2; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Confirma exclusão do lançamento contábil?"));
    // Looks for both codes in every cost unit, so a side left behind in unit 2 would be caught
    // even though the grid cannot show it.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodConta In (-3, -4)").toInt(), 0);

    // Enter on a row changes it; the amount is shown without its sign.
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            // The stored value is -50; the sign comes from the account, so the user edits the
            // plain amount.
            EXPECT_EQ(d->findChild<QLineEdit*>("edtValor")->text(), "50,00");
            ASSERT_TRUE(TabAte("edtHistorico"));
            // End moves the cursor past the existing text, so the typed word is appended to
            // "ALUGUEL" instead of replacing it.
            Tecla(Qt::Key_End);
            Digita(" NOVEMBRO");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "alteração");
    ASSERT_TRUE(EsperaFoco("dbgLancamentos")) << NomeFoco().toStdString();
    // Row 1 is the rent entry; row 0 is the sale inserted by SetUp.
    grade->setCurrentCell(1, 0);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Historico From LancUC Where CodUC = 1 And CodConta = 20").toString(), "ALUGUEL NOVEMBRO");
    // Matches the four operations made in the window: inclusion, transfer, deletion and change.
    // The transfer and its deletion touch two entries each, yet the total follows operations, not
    // rows.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'MOVIMENTACAO FINANCEIRA'").toInt(), 4);

    // The listing through its preview.
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    ASSERT_TRUE(EsperaFoco("dbgLancamentos")) << NomeFoco().toStdString();
    Tecla(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(visto->TextoPagina(0).contains("ALUGUEL NOVEMBRO"));
    // The window, frame included, must fit a 1366 x 768 screen.
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);

    Tecla(Qt::Key_Escape);
    // Closing also resets the global pointer to the window, possibly only after pending events
    // run, hence the wait.
    ASSERT_TRUE(Espera([] { return frmLancUC == nullptr; }));
}

TEST_F(LancUCJanelaDb, SemDireitoDeTransferirOBotaoFicaDesabilitado) {
    // Replaces the rights row of this user and module, or creates it, before the window opens. PE1
    // is the one right denied, and the transfer button is the one expected to be disabled.
    ExecutaSQL("Update or Insert into Acesso (Usuario, CodModulo, Inclusao, Alteracao, Exclusao, Pesquisa, Listagem, PE1, PE2) "
               "values ('ANA', 178, 'S', 'S', 'S', 'S', 'S', 'N', 'S') Matching (Usuario, CodModulo)");
    auto* w = AbreEFiltra();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Controle<QWidget>(w, "btnTransferir")->isEnabled());
    EXPECT_TRUE(Controle<QWidget>(w, "btnImprimir")->isEnabled());
    EXPECT_TRUE(Controle<QWidget>(w, "btnIncluir")->isEnabled());
    // "&Limpar" disables them all again and goes back to the cost unit.
    QTest::mouseClick(Controle<QWidget>(w, "btnLimpar"), Qt::LeftButton);
    EXPECT_FALSE(Controle<QWidget>(w, "btnImprimir")->isEnabled());
    // Clearing also empties the grid, so no row of the previous filter stays on screen while the
    // buttons are disabled.
    EXPECT_EQ(Controle<QTableWidget>(w, "dbgLancamentos")->rowCount(), 0);
    EXPECT_TRUE(EsperaFoco("edtCodUC"));
}
