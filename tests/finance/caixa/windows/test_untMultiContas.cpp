// Several instalments at once at the financial terminal, as a cashier does it: the receivables
// chosen in their selection window and received with one tender, an entry deleted from the list
// with the Del key; several payables chosen and paid.
#include "finance/caixa/windows/untMultiContas.h"
#include "finance/caixa/windows/untChequeCaixa.h"
#include "finance/caixa/windows/untMultiPagto.h"
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "foundation/Formatacao.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QAbstractButton>
#include <cmath>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Drives the financial terminal through its real windows, keys and buttons, then checks both the
// screen and the database tables behind it. The fixture seeds a customer, a supplier, tender
// forms, accounts and open instalments, and each test opens a fresh terminal over that data before
// switching to a page with an Alt key. Modal windows are handled by a lambda registered in roteiro
// before the click or key that opens them. The answer to a yes/no question is likewise put in
// dialogos before the action that asks it. Row counts and totals in the tests depend on exactly
// the rows seeded here.
class MultiContasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it is
        // tested again here; otherwise the inserts would run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS SUL')");
        // The tests type this code 1 in the tender fields.
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, Dinheiro) values (1, 'DINHEIRO', 'N', 'S', 'S')");
        // The new database's customer-credit form, numbered as this shop has it.
        ExecutaSQL("Update Finalizadoras Set CodFinal = 5, DesFinal = 'CREDITO', MostrarCx = 'S' Where FinalCred = 'S'");
        // Type C groups hold account 10 and type D groups hold account 20. The payables test
        // enters 20 by hand, while the configuration below names 10 as the account for sales and
        // entries.
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'MERCADORIAS', 2)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'S', FecharCxDif = 'N'");
        // Document 301 is 200 in two instalments of 100, and 302 is 1234.56 in a single one: three
        // open receivables that add up to 1434.56. A new receivable here changes the row counts
        // and totals of both receiving tests.
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, '301', 200, Current_Date)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, '301', 1, 100, Current_Date)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, '301', 2, 100, Current_Date)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, '302', 1234.56, Current_Date)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, '302', 1, 1234.56, Current_Date)");
        // The two payables, 100 and 50, belong to the same supplier, so one filter by supplier 5
        // lists both and the expected payment is 150.
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, DataEmi) values (5, 'NF1', 100, Current_Date)");
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc) values (5, 'NF1', 1, 100, Current_Date)");
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, DataEmi) values (5, 'NF2', 50, Current_Date)");
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc) values (5, 'NF2', 1, 50, Current_Date)");
    }

    // Used together with roteiro.Concluido(): a handler can be finished while its window is still
    // closing, and the terminal is only usable again once no modal widget is left.
    static bool SemModal() { return QApplication::activeModalWidget() == nullptr; }

    // Opens the terminal window from the menu and starts a terminal with F3. It returns a pointer,
    // so it cannot use the ASSERT macros, which need a void function; each failed wait gives
    // nullptr instead, and callers must assert on that before using the window.
    TfrmTerminalCaixa* AbreTerminalNovo() {
        AbreMenu("mamTR");
        auto* w = EsperaJanela<TfrmTerminalCaixa>();
        if (!w) return nullptr;
        // The yes has to be in place before F3, since a question would be answered while that key
        // is still being handled.
        dialogos.Respostas = {true};
        w->activateWindow();
        // Keys go to the window that has the focus, so F3 is held back until the terminal is the
        // active one.
        if (!Espera([&] { return w->isActiveWindow(); })) return nullptr;
        Tecla(Qt::Key_F3);
        if (!Espera([&] { return w->TerminalAtual().has_value(); })) return nullptr;
        return w;
    }
};

}  // namespace

TEST_F(MultiContasJanelaDb, RecebeVariasContasEExcluiUmLancamento) {
    auto* w = AbreTerminalNovo();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    // The terminal's code limits the later counts on TerRecItens to entries made by this terminal.
    const int tr = w->TerminalAtual()->CodTR;
    auto* pgc = Controle<QTabWidget>(w, "pgcCaixa");
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsRecebimentos"; }));

    // An ASSERT that fails inside the lambda leaves only the lambda, not the test. The flag is set
    // near the end of the handler, so the test body can tell that the window was worked through.
    bool viu = false;
    roteiro.Quando<TfrmMultiContas>([&](TfrmMultiContas* d) {
        EXPECT_EQ(d->windowTitle(), "Recebimento de múltiplas contas");
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "edtCodCli")));
        EXPECT_TRUE(EsperaFoco("edtCodCli"));
        // Nothing to filter by.
        Tecla(Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("Informe pelo menos um parâmetro!"); }))
            << dialogos.Textos().join("|").toStdString();
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleNomeCli")->text(), "JOAO DA SILVA");
        Tecla(Qt::Key_F, Qt::AltModifier);
        auto* grade = Controle<QTableWidget>(d, "dbgContas");
        EXPECT_TRUE(Espera([&] { return grade->rowCount() == 3; }));
        EXPECT_TRUE(EsperaFoco("dbgContas"));
        // Space marks the current row and Down moves to the next, so the three passes mark all
        // three rows. The Down after the last row has nowhere further to go.
        for (int i = 0; i < 3; ++i) {
            Tecla(Qt::Key_Space);
            Tecla(Qt::Key_Down);
        }
        // 100 + 100 + 1234.56, shown with a decimal comma and no thousands separator.
        EXPECT_EQ(Controle<QLabel>(d, "lblTotalRec")->text(), "1434,56");
        // Row 2 is document 302, listed after the two instalments of 301.
        EXPECT_EQ(grade->item(2, 7)->text(), "1234,56");
        orvteste::SalvaTela(d, QStringLiteral("caixa/multicontas.png"));
        viu = true;
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    QTest::mouseClick(Controle<QAbstractButton>(w, "btnMultiContas"), Qt::LeftButton);
    // Waits for the handler to finish and for the window to close; the chosen total is read from
    // the terminal page only after that.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(viu);
    w->activateWindow();
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValor")->text(), "1434,56");
    ASSERT_TRUE(EsperaFoco("edtCodUcCR")) << NomeFoco().toStdString();

    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "ed1CodFinal")));
    ASSERT_TRUE(EsperaFoco("ed1CodFinal"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed1VF")) << NomeFoco().toStdString();
    // The field may already hold the amount. Typing is limited to the empty case so that the
    // digits are not added to an existing value.
    if (Controle<QLineEdit>(w, "ed1VF")->text().isEmpty()) Digita("1434,56");
    // Leaving the field commits the amount before the difference label is read; 1434,56 tendered
    // against 1434,56 due leaves nothing open.
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Fechado");
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_multiplo.png"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    // One tender still produces one entry per instalment, hence three rows rather than one.
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 3; }))
        << dialogos.Textos().join("|").toStdString();
    // This count has no filter by terminal, which works because the fixture holds exactly three
    // receivable instalments, all unpaid at the start.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where DataPagto Is Not Null").toInt(), 3);

    // The last entry (instalment 2 of 301) deleted with Del after the question: it opens again.
    Tecla(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsLancamentos"; }));
    auto* lista = Controle<QTableWidget>(w, "dbgLancamentos");
    ASSERT_EQ(lista->rowCount(), 3);
    // setCurrentCell moves the current cell but does not give the grid the keyboard focus, so the
    // click comes first; Del must reach the grid.
    ASSERT_TRUE(orvteste::ClicaNaGrade(lista));
    // Index 2 is the third and last of the three entries. The check at the end expects document
    // 302, the one with a single instalment, to have lost its payment date.
    lista->setCurrentCell(2, 0);
    ASSERT_TRUE(EsperaFoco("dbgLancamentos"));
    // Set anew right before Del, so the exclusion question gets a yes regardless of what was
    // answered earlier.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Delete);
    ASSERT_TRUE(Espera([&] { return lista->rowCount() == 2; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja excluir o lançamento e todos os seus vinculos?"));
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = '302'").isNull());
}

TEST_F(MultiContasJanelaDb, PagaVariasContasComUmaForma) {
    auto* w = AbreTerminalNovo();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const int tr = w->TerminalAtual()->CodTR;
    auto* pgc = Controle<QTabWidget>(w, "pgcCaixa");
    Tecla(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsPagamentos"; }));
    roteiro.Quando<TfrmMultiPagto>([&](TfrmMultiPagto* d) {
        EXPECT_EQ(d->windowTitle(), "Pagamento de múltiplas contas");
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "edtCodFor")));
        EXPECT_TRUE(EsperaFoco("edtCodFor"));
        Digita("5");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_F, Qt::AltModifier);
        auto* grade = Controle<QTableWidget>(d, "dbgContas");
        EXPECT_TRUE(Espera([&] { return grade->rowCount() == 2; }));
        // One checkbox marks every listed row, so the total becomes 100 + 50 without walking
        // through the grid.
        ASSERT_TRUE(orvteste::AcionaPorTecla(Controle<QCheckBox>(d, "chbTodos")));
        EXPECT_EQ(Controle<QLabel>(d, "lblTotalPag")->text(), "150,00");
        orvteste::SalvaTela(d, QStringLiteral("caixa/multipagto.png"));
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    QTest::mouseClick(Controle<QAbstractButton>(w, "btnMultiPagto"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValorPag")->text(), "150,00");
    w->activateWindow();
    ASSERT_TRUE(EsperaFoco("edtCodUcCP")) << NomeFoco().toStdString();
    // Account 20 belongs to the type D group. setText places it directly, without key presses or a
    // change of focus.
    Controle<QLineEdit>(w, "edtCodContaCP")->setText("20");
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "mseCF1")));
    ASSERT_TRUE(EsperaFoco("mseCF1"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseVFP1")) << NomeFoco().toStdString();
    // Short of money: refused, nothing paid.
    Controle<QLineEdit>(w, "mseVFP1")->setText("100,00");
    Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("Valor pago a menor!"); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt(), 0);
    // The same page is confirmed again with only the amount corrected, which also shows that the
    // refusal kept the chosen payables and the tender code.
    Controle<QLineEdit>(w, "mseVFP1")->setText("150,00");
    Tecla(Qt::Key_C, Qt::AltModifier);
    // Payments are recorded in TerRecItens as well, the table the receiving tests count; here it
    // gets one row per payable.
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 2; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItPag Where DataPagto Is Not Null").toInt(), 2);
}

// The cheques page: a cheque of a third party included by hand through its dialog, then deleted
// after the question.
TEST_F(MultiContasJanelaDb, ChequeIncluidoEExcluidoNaPagina) {
    auto* w = AbreTerminalNovo();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    auto* pgc = Controle<QTabWidget>(w, "pgcCaixa");
    Tecla(Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsCheques"; }));
    // The ASSERT inside this helper ends only the helper. If a field cannot be typed into, the
    // failure is recorded and the handler goes on to the next field.
    const auto campo = [](QWidget* d, const char* nome, const QString& texto) {
        auto* e = Controle<QLineEdit>(d, nome);
        ASSERT_TRUE(orvteste::DigitaNoCampo(e, texto));
    };
    roteiro.Quando<TfrmChequeCaixa>([&](TfrmChequeCaixa* d) {
        // The dialog opens with an issuer and a status already filled in. The issuer is replaced
        // further down, while the status is left alone and is checked in the table as C.
        EXPECT_EQ(Controle<QLineEdit>(d, "edtEmitente")->text(), "O PROPRIO");
        EXPECT_EQ(Controle<QComboBox>(d, "cbbStatus")->currentText(), "Em carteira");
        campo(d, "edtCodCliCh", "1");
        // Enter makes the dialog look up the customer code, and the name is read right after it.
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleNomeCliCh")->text(), "JOAO DA SILVA");
        campo(d, "edtNumBco", "237");
        campo(d, "edtNumAgencia", "1234");
        campo(d, "edtContaCorrente", "998877");
        campo(d, "edtNumCheque", "000123");
        campo(d, "edtValorCh", "150");
        campo(d, "edtEmitente", "JOSE");
        // Eleven digits without punctuation, with check digits 2 and 5 that fit the CPF rule. The
        // table is expected to hold them in the same bare form.
        campo(d, "edtCPFEmi", "52998224725");
        orvteste::SalvaTela(d, QStringLiteral("caixa/cheque_caixa.png"));
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    auto* lista = Controle<QTableWidget>(w, "dbgCheques");
    ASSERT_TRUE(Espera([&] { return lista->rowCount() == 1; })) << dialogos.Textos().join("|").toStdString();
    // The query needs no filter because this test's cheque is the only one. In SQL a null on
    // either side makes the whole concatenation null, so one comparison covers both columns.
    EXPECT_EQ(ValorSQL("Select CpfEmi || '|' || Status From Cheques").toString(), "52998224725|C");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From Cheques").toDouble(), 150);
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_cheques.png"));
    // The delete button works on the selected cheque, so the row must be current before the click.
    lista->setCurrentCell(0, 0);
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QAbstractButton>(w, "btnExcluirCheque"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return lista->rowCount() == 0; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Confirma exclusão do cheque selecionado?"));
    // The empty list shows only the screen; this shows that the row has left the table too.
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques").toInt(), 0);
}

TEST_F(MultiContasJanelaDb, RecebimentoMultiploComJurosDeCadaParcela) {
    // Two overdue instalments at 3 % a month: "Juros" brings their interest to the page and each
    // instalment is settled with its own.
    ExecutaSQL("Update Config Set JurosMensal = 3");
    // Document 401 joins the three seeded instalments, making five rows for customer 1. Its due
    // dates are relative to today, so the days overdue stay at 10 and 20 whenever the test runs.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, '401', 2500, Current_Date - 30)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, '401', 1, 1000, Current_Date - 10)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, '401', 2, 1500, Current_Date - 20)");
    // Compound interest on a 30-day month, rounded to cents. For 1000 at 10 days: 1000 *
    // (1.03^(10/30) - 1) = 9.90; for 1500 at 20 days: 1500 * (1.03^(20/30) - 1) = 29.85. Each
    // instalment is rounded before the two are added.
    const auto juros = [](double valor, int dias) { return std::round(valor * (std::pow(1.03, dias / 30.0) - 1) * 100) / 100; };
    const double j1 = juros(1000, 10), j2 = juros(1500, 20);
    auto* w = AbreTerminalNovo();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const int tr = w->TerminalAtual()->CodTR;
    auto* pgc = Controle<QTabWidget>(w, "pgcCaixa");
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsRecebimentos"; }));
    roteiro.Quando<TfrmMultiContas>([&](TfrmMultiContas* d) {
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "edtCodCli")));
        EXPECT_TRUE(EsperaFoco("edtCodCli"));
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_F, Qt::AltModifier);
        auto* grade = Controle<QTableWidget>(d, "dbgContas");
        EXPECT_TRUE(Espera([&] { return grade->rowCount() == 5; }));
        EXPECT_TRUE(EsperaFoco("dbgContas"));
        // The listing runs by document: 301/1, 301/2, 302/1, 401/1, 401/2.
        for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Down);
        // Three Downs from the first row reach 401/1, the fourth row, and one more reaches 401/2.
        // The instalments of 301 and 302 stay unmarked.
        Tecla(Qt::Key_Space);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Space);
        // The selection window totals the bare instalments, 1000 + 1500; interest enters only
        // later, on the terminal page.
        EXPECT_EQ(Controle<QLabel>(d, "lblTotalRec")->text(), "2500,00");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    QTest::mouseClick(Controle<QAbstractButton>(w, "btnMultiContas"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    w->activateWindow();
    ASSERT_TRUE(EsperaFoco("edtCodUcCR")) << NomeFoco().toStdString();

    auto* botaoJuros = Controle<QAbstractButton>(w, "btnCalcularJuros");
    ASSERT_TRUE(botaoJuros->isEnabled());
    ASSERT_TRUE(orvteste::AcionaPorTecla(botaoJuros));   // no letter: Tab to it and Space
    // An interest calculation that goes through shows no message, so any recorded text fails the
    // test and is printed.
    ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    // 2500 + 9.90 + 29.85 = 2539.75. The expected text is built with the formatter so that it
    // follows the same decimal notation as the fields, and the surcharge field must read 39.75 in
    // that notation.
    const QString total = orv::FormataFloat("#0.00", 2500 + j1 + j2);
    EXPECT_EQ(Controle<QLineEdit>(w, "mseAcrescimo")->text(), orv::FormataFloat("#0.00", j1 + j2));
    EXPECT_EQ(Controle<QLabel>(w, "lblAcrescimo")->text(), "Juros");
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValorTotal")->text(), total);

    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "ed1CodFinal")));
    ASSERT_TRUE(EsperaFoco("ed1CodFinal"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed1VF")) << NomeFoco().toStdString();
    // Selecting everything first makes the typed total replace whatever amount the field already
    // holds.
    Controle<QLineEdit>(w, "ed1VF")->selectAll();
    Digita(total);
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Fechado");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 2; }))
        << dialogos.Textos().join("|").toStdString();
    // Each instalment must carry its own interest, 9.90 and 29.85. Splitting the 39.75 by value
    // would give 15.90 and 23.85 and fail here, although the sums below would still match.
    EXPECT_DOUBLE_EQ(ValorSQL("Select AcrescTR From CtItRec Where Documento = '401' And NPrest = 1").toDouble(), j1);
    EXPECT_DOUBLE_EQ(ValorSQL("Select AcrescTR From CtItRec Where Documento = '401' And NPrest = 2").toDouble(), j2);
    // Sums of doubles can differ in the last bits depending on how they are added, so these two
    // checks allow a tiny tolerance, far below one cent.
    EXPECT_NEAR(ValorSQL("Select Sum(ValPagto) From CtItRec Where Documento = '401'").toDouble(), 2500 + j1 + j2, 1e-6);
    EXPECT_NEAR(ValorSQL("Select Sum(Acrescimo) From TerRecItens Where CodTR = ?", {tr}).toDouble(), j1 + j2, 1e-6);
}
