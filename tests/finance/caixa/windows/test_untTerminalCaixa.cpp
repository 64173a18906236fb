// The financial terminal as a cashier uses it: opened from the menu, a shift opened with F3, an
// order's instalment received from the keyboard with the tender its payment split proposed, the
// shift closed with F8, and a payable paid.
#include "finance/caixa/windows/untDesdobramento.h"
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "platform/ImpressoraTexto.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Drives the cashier's window end to end with simulated keys and clicks, then checks both the
// widgets and the database rows that result. The fixture seeds a customer, a supplier, an order
// with its payment split, a receivable and a payable; the tests open the window through the menu,
// open a shift with F3 and work its pages from there. Because the window reacts through the event
// loop, steps wait with Espera or EsperaFoco before relying on a result. Yes/no questions are
// answered from dialogos.Respostas, filled before the key that raises them, while roteiro scripts
// the modal dialogs.
class TerminalCaixaJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, so
        // without this check the inserts below would still run on a database that may not have
        // been prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS SUL')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx) values (1, 'DINHEIRO', 'N', 'S')");
        // The new database's customer-credit form, numbered as this shop has it.
        ExecutaSQL("Update Finalizadoras Set CodFinal = 5, DesFinal = 'CREDITO', MostrarCx = 'S' Where FinalCred = 'S'");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'MERCADORIAS', 2)");
        // This is an update, so it counts on the new database already holding its Config row; with
        // no row it would change nothing and report no error.
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'S', FecharCxDif = 'N'");
        // Order 123 and the receivable's Documento '123' share their number, and the tests expect
        // the order's split to be proposed for that instalment. Split, invoice and instalment all
        // carry 1234.56; change one alone and the receipt no longer balances when it is loaded.
        ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (123, 1, Current_Date)");
        ExecutaSQL("Insert into FormaPag (CodPed, CodFinal, Valor) values (123, 1, 1234.56)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, '123', 1234.56)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, '123', 1, 1234.56)");
        // The payable has a single instalment of 80, so one cash tender of 80,00 settles it in the
        // payment step.
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, CodConta) values (5, 'NF9', 80, 20)");
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest) values (5, 'NF9', 1, 80)");
    }
    // Looks at the whole application, not one window. Waits pair it with roteiro.Concluido() or
    // with a message check, because on its own it is also true before a dialog has appeared.
    static bool SemModal() { return QApplication::activeModalWidget() == nullptr; }
    // The window from the menu with a shift opened by F3 (its question answered "Sim").
    TfrmTerminalCaixa* AbreComTurno() {
        AbreMenu("mamTR");
        auto* w = EsperaJanela<TfrmTerminalCaixa>();
        if (!w) return nullptr;
        // The answer has to be queued before F3, since the question is raised by that key.
        dialogos.Respostas = {true};
        Tecla(Qt::Key_F3);
        // EXPECT is used because the fatal ASSERT macros need a function returning void. The next
        // line turns a shift that did not open into nullptr, which the callers' ASSERT_NE then
        // stops on.
        EXPECT_TRUE(Espera([&] { return w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
        return w->TerminalAtual() ? w : nullptr;
    }
    // F3 opens a shift; the customer's instalment of that document is loaded on the receipts page.
    void AbreTurnoECarrega(TfrmTerminalCaixa* w, const char* documento, int& tr) {
        // The ASSERT macros below leave this helper alone, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, and the shift number comes back
        // through tr because the function must return void.
        dialogos.Respostas = {true};
        Tecla(Qt::Key_F3);
        ASSERT_TRUE(Espera([&] { return w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
        tr = w->TerminalAtual()->CodTR;
        Tecla(Qt::Key_R, Qt::AltModifier);
        ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
        Digita("1");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("dbleDocumento"));
        Digita(documento);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("dbleNPrest"));
        // Nothing is typed here: the field is expected to hold the instalment number already, so
        // Return accepts it. The first test checks that this is "1" for document 123.
        Tecla(Qt::Key_Return);
        // Focus on the discount field is the sign that the instalment was accepted; if it was
        // refused, the dialog texts in the failure output tell why.
        ASSERT_TRUE(EsperaFoco("mseDesconto")) << dialogos.Textos().join("|").toStdString();
    }
};

}  // namespace

// Takes one shift through its whole life: receipt, entry list, payment, printed report and
// closing. The steps build on each other, so TerRecItens is expected to hold 1 row after the
// receipt and 2 after the payment; a step added in between must keep those counts in mind.
TEST_F(TerminalCaixaJanelaDb, AbreTerminalRecebeParcelaDoPedidoEFecha) {
    AbreMenu("mamTR");
    auto* w = EsperaJanela<TfrmTerminalCaixa>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Terminal financeiro");
    auto* pgc = Controle<QTabWidget>(w, "pgcCaixa");
    // The hints name the keys that work.
    EXPECT_EQ(Controle<QWidget>(w, "btnPagtoCredito")->toolTip(), "F6 - Pagamento de crédito em caixa de outro usuário");
    EXPECT_EQ(Controle<QWidget>(w, "btnImprimir")->toolTip(), "Alt+M - Imprimir o relatório de caixa");

    // F3 opens a shift after its question.
    dialogos.Respostas = {true};
    w->activateWindow();
    // In Qt the keyboard focus belongs to the active window, so F3 waits until the activation has
    // really happened.
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    Tecla(Qt::Key_F3);
    ASSERT_TRUE(Espera([&] { return w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja criar novo terminal financeiro?"));
    // Kept in a local because TerminalAtual() is empty after F8, while the closing checks still
    // need the number.
    const int tr = w->TerminalAtual()->CodTR;
    EXPECT_TRUE(Controle<QLabel>(w, "pnlStatus")->text().startsWith(QString("Terminal nº %1 - ").arg(tr)));
    EXPECT_TRUE(Controle<QLabel>(w, "pnlStatus")->text().endsWith(" - ANA - ABERTO"));
    // MaqAberto is filled while the shift is open and must be null again after F8, which the end
    // of this test checks.
    EXPECT_FALSE(ValorSQL("Select MaqAberto From TerRec Where CodTR = ?", {tr}).isNull());

    // Receipts page: customer, document, instalment by keys; the order's split proposes the tender.
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsRecebimentos"; }));
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << NomeFoco().toStdString();
    Digita("123");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrest")) << NomeFoco().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleNPrest")->text(), "1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValor")->text(), "1.234,56");
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1CodFinal")->text(), "1");
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1DesFinal")->text(), "DINHEIRO");
    // The two fields format the same amount differently: mseValor shows the thousands point,
    // "1.234,56", and the tender value does not, "1234,56".
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "1234,56");
    // 1234,56 due less 1234,56 proposed leaves nothing, hence "Fechado". A shortfall gives
    // "Faltando" and an excess "Sobrando".
    EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Fechado");
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_recebimento.png"));
    // Enter on a tender value that closes the receipt goes on to "Confirmar".
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "ed1VF")));
    ASSERT_TRUE(EsperaFoco("ed1VF"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(EsperaFoco("btnConfirmar")) << NomeFoco().toStdString();
    Tecla(Qt::Key_C, Qt::AltModifier);
    // Waits on the database and not on a widget, so the checks that follow start once the entry
    // row exists.
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = '123'").toDouble(), 1234.56);
    // The order's split had one row before the receipt and must have none after it: confirming the
    // receipt uses the split up.
    EXPECT_EQ(ValorSQL("Select Count(*) From FormaPag Where CodPed = 123").toInt(), 0);

    // Entries page shows it with money as money.
    Tecla(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsLancamentos"; }));
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    // Fatal on purpose: with no row, item(0, 2) below would return a null pointer and the test
    // would crash instead of failing.
    ASSERT_EQ(grade->rowCount(), 1);
    EXPECT_EQ(grade->item(0, 2)->text(), "JOAO DA SILVA");
    EXPECT_EQ(grade->item(0, 5)->text(), "1234,56");
    // With one receipt in the shift, the cash total equals that entry's value.
    EXPECT_EQ(Controle<QTableWidget>(w, "stgFinalizadoras")->item(0, 1)->text(), "1234,56");
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_lancamentos.png"));

    // Payments page: a payable paid exactly in cash.
    Tecla(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsPagamentos"; }));
    ASSERT_TRUE(EsperaFoco("mseCodFor")) << NomeFoco().toStdString();
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumentoPag"));
    Digita("NF9");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrestPag"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDescontoPag")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "mseCF1")));
    ASSERT_TRUE(EsperaFoco("mseCF1"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseVFP1"));
    // No tender has been given yet, so choosing cash proposes the full 80,00. Return accepts it,
    // and as nothing is left to pay the focus goes on to the confirm button.
    EXPECT_EQ(Controle<QLineEdit>(w, "mseVFP1")->text(), "80,00");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnConfirmarPag")) << NomeFoco().toStdString();
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_pagamento.png"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    // One receipt plus one payment in the same shift make two entries.
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 2; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(ValorSQL("Select DataPagto From CtItPag Where Documento = 'NF9'").isNull());

    // "Imprimir" by its key: the cash report of the shift in the preview, both entries with their people.
    std::shared_ptr<orv::TDocumentoTexto> relatorio;
    // Replaces the preview with a callback that just keeps the document, so no window opens. The
    // callback holds a reference to the local relatorio and must not outlive this test.
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { relatorio = d; });
    Tecla(Qt::Key_M, Qt::AltModifier);
    const bool impresso = Espera([&] { return relatorio != nullptr; });
    // Reset before the ASSERT below, which may return at once; otherwise the global callback would
    // stay behind with a reference to a variable that no longer exists.
    orv::DefineVisualizador(nullptr);
    ASSERT_TRUE(impresso) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(relatorio->TextoPagina(0).contains("JOAO DA SILVA"));
    EXPECT_TRUE(relatorio->TextoPagina(0).contains("AUTOPECAS SUL"));

    // F8 closes the shift after its question and clears the window.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return !w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("Terminal fechado!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Fechado From TerRec Where CodTR = ?", {tr}).toString(), "S");
    EXPECT_TRUE(ValorSQL("Select MaqAberto From TerRec Where CodTR = ?", {tr}).isNull());
    // Once the shift is closed LancUC holds two rows for it, as many as the entries made.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodTR = ?", {tr}).toInt(), 2);
    EXPECT_TRUE(SemModal());
    // frameGeometry counts the title bar and borders too, so the whole window must fit a 1366 by
    // 768 screen.
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);
}

// Receives 70,00 of an instalment of 100,00 and moves the missing 30,00 to a new instalment, whose
// due date a dialog asks for. Afterwards instalment 1 has 70 paid and instalment 2 is worth 30.
TEST_F(TerminalCaixaJanelaDb, RecebimentoAMenorDesdobraPeloDialogo) {
    // This document has no order behind it, so there is no payment split to propose a tender and
    // the test types the tender code itself.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'D500', 100)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'D500', 1, 100)");
    AbreMenu("mamTR");
    auto* w = EsperaJanela<TfrmTerminalCaixa>();
    ASSERT_NE(w, nullptr);
    int tr = 0;
    ASSERT_NO_FATAL_FAILURE(AbreTurnoECarrega(w, "D500", tr));
    QTest::mouseClick(Controle<QWidget>(w, "ed1CodFinal"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("ed1CodFinal"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed1VF"));
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "100,00");
    // Typing 70 replaces the proposed 100,00 and leaves 100 - 70 = 30,00 open, which the label and
    // the difference field must show.
    Digita("70");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Controle<QLabel>(w, "lblDiferenca")->text() == "Faltando"; }));
    EXPECT_EQ(Controle<QLineEdit>(w, "mseDiferenca")->text(), "30,00");
    QTest::mouseClick(Controle<QWidget>(w, "edtDesdobramento"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtDesdobramento"));
    // Selects whatever the field holds after the click, so that the 30 replaces it and is not
    // inserted into it.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("30");
    // The split's due date is asked before anything is written.
    roteiro.Quando<TfrmDesdobramento>(
        [](TfrmDesdobramento* d) {
            orvteste::SalvaTela(d, QStringLiteral("caixa/desdobramento.png"));
            EXPECT_EQ(d->findChild<QLineEdit*>("edtValorParcial")->text(), "30,00");
            // The document had instalment 1 alone, so the split-off part is offered as number 2.
            EXPECT_EQ(d->findChild<QLineEdit*>("edtPrestacao")->text(), "2");
            EXPECT_EQ(ValorSQL("Select Count(*) From TerRecItens").toInt(), 0);
            EXPECT_EQ(NomeFoco(), "edtVencimento");
            Digita("10012027");
            // The test types eight digits and the field supplies the slashes, day first: 10012027
            // becomes 10/01/2027, stored as 10 January 2027.
            EXPECT_EQ(d->findChild<QLineEdit*>("edtVencimento")->text(), "10/01/2027");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "diálogo de desdobramento");
    // The step above has to be registered before this key, because the key raises the dialog that
    // the step answers.
    Tecla(Qt::Key_C, Qt::AltModifier);
    // Both conditions are needed: SemModal() alone would already hold before the dialog opens, and
    // a finished script alone could leave a dialog on the screen.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString() << NomeFoco().toStdString();
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = 'D500' And NPrest = 1").toDouble(), 70);
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItRec Where Documento = 'D500' And NPrest = 2").toDouble(), 30);
    EXPECT_EQ(ValorSQL("Select DataVenc From CtItRec Where Documento = 'D500' And NPrest = 2").toDate(), QDate(2027, 1, 10));
}

// Receives 100,00 with the card tender, split over two cards: 60 in two instalments and 40 in one.
// The cards must produce three card rows that add up to 100, and the shift must then close.
TEST_F(TerminalCaixaJanelaDb, RecebeParcelaEmDoisCartoesEFechaOTurno) {
    // Unlike the cash tender of SetUp, this one has LancaCartao 'S', and its receipt goes through
    // the card dialogs.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, LancaCartao) values (2, 'CARTAO', 'N', 'S', 'S')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO VISA')");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (1, 'VISA', 1, 2, 30, 1)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'C100', 100)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'C100', 1, 100)");
    AbreMenu("mamTR");
    auto* w = EsperaJanela<TfrmTerminalCaixa>();
    ASSERT_NE(w, nullptr);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F3);
    ASSERT_TRUE(Espera([&] { return w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
    const int tr = w->TerminalAtual()->CodTR;
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("C100");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrest"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << dialogos.Textos().join("|").toStdString();
    QTest::mouseClick(Controle<QWidget>(w, "ed1CodFinal"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("ed1CodFinal"));
    Digita("2");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed1VF"));
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "100,00");
    // The cards are asked after every other question, one dialog per card until they cover the amount.
    const auto cartao = [&](const QString& parcelas, const QString& valor, const QString& oferecido) {
        // Each round is a new dialog: the step waits for the one that offers the rest.
        const auto dialogo = [=] {
            // The active modal may be missing, or be another TfrmDinamico without this field, so
            // both are checked before its text is read. A null result means that the step keeps
            // waiting.
            auto* d = TRoteiro::Modal<TfrmDinamico>();
            return d && d->findChild<QLineEdit*>("edtVlrAReceber") && d->findChild<QLineEdit*>("edtVlrAReceber")->text() == oferecido ? d
                                                                                                                                   : nullptr;
        };
        // Captures by value because the step runs later, after cartao has returned and its
        // reference parameters are gone.
        roteiro.Quando([=] { return dialogo() != nullptr; }, [=] {
                auto* d = dialogo();
                EXPECT_EQ(d->windowTitle(), "Recebimento em cartão");
                EXPECT_EQ(ValorSQL("Select Count(*) From TerRecItens").toInt(), 0);
                // edtTotal stays at 100,00 in both rounds, while the amount on offer falls from
                // 100,00 to 100 - 60 = 40,00.
                EXPECT_EQ(d->findChild<QLineEdit*>("edtTotal")->text(), "100,00");
                EXPECT_EQ(d->findChild<QLineEdit*>("dbleClienteCartao")->text(), "JOAO DA SILVA");
                // A failed ASSERT here leaves the lambda and not the test, so the dialog stays
                // open and the wait for SemModal() further down fails as well.
                ASSERT_TRUE(Espera([] { return NomeFoco() == "mseCodBan"; })) << NomeFoco().toStdString();
                Digita("1");
                Tecla(Qt::Key_Return);
                ASSERT_TRUE(Espera([] { return NomeFoco() == "edtParcelas"; })) << NomeFoco().toStdString();
                EXPECT_EQ(d->findChild<QLineEdit*>("dbleDesBan")->text(), "VISA");
                Digita(parcelas);
                Tecla(Qt::Key_Return);
                ASSERT_TRUE(Espera([] { return NomeFoco() == "edtVlrAReceber"; })) << NomeFoco().toStdString();
                Tecla(Qt::Key_A, Qt::ControlModifier);
                Digita(valor);
                Tecla(Qt::Key_Return);
                ASSERT_TRUE(Espera([] { return NomeFoco() == "edtNumComprov"; })) << NomeFoco().toStdString();
                // Typed in lower case, but the query below looks for 'NSU1': the number is
                // expected in upper case in the database.
                Digita("nsu1");
                orvteste::SalvaTela(d, QStringLiteral("caixa/recebimento_cartao.png"));
                Tecla(Qt::Key_C, Qt::AltModifier);
            },
            "cartão de " + valor);
    };
    // The steps tell the dialogs apart by the amount offered. After 60 on the first card, 40,00
    // remains, so the second step cannot act on the first dialog. Change one card's value and the
    // next one's offered amount must follow.
    cartao("2", "60", "100,00");
    cartao("1", "40", "40,00");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString() << NomeFoco().toStdString();
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    // After the first card 60 of 100 is covered, and this message leads to the second dialog.
    EXPECT_TRUE(dialogos.Textos().contains("Total em cartão ainda não foi informado! Informe cartão restante!"));
    // Two instalments on the first card and one on the second give 3 rows. Total holds the whole
    // 100 on each of them, not the 60 or 40 of its card, so the amounts have to be added up from
    // ValorOriginal.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancamentosCartao Where IdCxa = ? And Total = 100 And NumComprov = 'NSU1'", {tr}).toInt(), 3);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValorOriginal) From LancamentosCartao Where IdCxa = ?", {tr}).toDouble(), 100);

    // The registered cards match the card tender: F8 closes the shift with FECHARCXDIF 'N'.
    w->activateWindow();
    // Dialogs have been open in between, so the window must be active again before it is sent F8.
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return !w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Fechado From TerRec Where CodTR = ?", {tr}).toString(), "S");
}

// Another workstation groups the instalment after the cashier chose it and before Alt+C: the
// receipt says so in Portuguese and writes nothing; the page stays for the next choice.
TEST_F(TerminalCaixaJanelaDb, ParcelaAgrupadaEmOutraEstacaoAntesDoConfirmar) {
    auto* w = AbreComTurno();
    ASSERT_NE(w, nullptr);
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("123");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrest"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "1234,56");

    // A second connection stands for the other workstation, so the window can learn of the change
    // through the database alone.
    QSqlDatabase outra = banco->AbreOutra("outra");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'AG1', 1234.56)", {}, outra);
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DocGrupo) values (1, 'AG1', 1, 1234.56, 'GRUPO')", {}, outra);
    // The instalment is already loaded with its old state when this runs. The receipt therefore
    // cannot rely on what the page shows and has to find the grouping at the moment of confirming.
    ExecutaSQL("Update CtItRec Set DocGrupo = 'AG1' Where Documento = '123'", {}, outra);

    // The message list is compared as a whole below, so anything said before Alt+C has to be
    // dropped first.
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty() && SemModal(); })) << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"A prestação 1 do documento 123 foi agrupada no documento AG1 em outro terminal!\r"
                                             "Receba o documento do agrupamento."});
    // Nothing may be left half done: no entry, no tender row and no payment date on the
    // instalment.
    EXPECT_EQ(ValorSQL("Select Count(*) From TerRecItens").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From TRItensFinal").toInt(), 0);
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = '123'").isNull());
}

// A tender value typed with its thousands and Alt+C pressed without leaving the field: the receipt
// takes the value as typed.
TEST_F(TerminalCaixaJanelaDb, AltCComOValorAindaEmEdicao) {
    AbreMenu("mamTR");
    auto* w = EsperaJanela<TfrmTerminalCaixa>();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    int tr = 0;
    ASSERT_NO_FATAL_FAILURE(AbreTurnoECarrega(w, "123", tr));
    auto* vf = Controle<QLineEdit>(w, "ed1VF");
    // No Return follows, so the edit is still open when Alt+C arrives. "1.234,56" has to be read
    // as 1234.56, with the point taken as a thousands mark and not as a decimal one.
    ASSERT_TRUE(orvteste::DigitaNoCampo(vf, "1.234,56"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString() << " / " << dialogos.Perguntas.join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = '123'").toDouble(), 1234.56);
}

namespace {
// The key letter of a text with a mnemonic ("I&mprimir" gives 'M'), or nothing.
QChar Acelerador(const QString& texto) {
    // Stops one character early so that at(i + 1) is valid; an '&' at the very end marks no
    // letter, and an empty text skips the loop.
    for (int i = 0; i + 1 < texto.size(); ++i)
        if (texto.at(i) == QLatin1Char('&')) {
            // In Qt "&&" shows a plain ampersand, so both characters are passed over. In "A && &B"
            // the pair at 2 and 3 is skipped and the '&' at 5 gives 'B'.
            if (texto.at(i + 1) == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return texto.at(i + 1).toUpper();
        }
    return {};
}
}  // namespace

// On every page of an open shift, each Alt letter belongs to one control shown: the page titles,
// the buttons, the labels that lead to a field; "Imprimir" has its own.
TEST_F(TerminalCaixaJanelaDb, CadaTeclaAltServeAUmSoControleEmCadaPagina) {
    auto* w = AbreComTurno();
    ASSERT_NE(w, nullptr);
    auto* pgc = Controle<QTabWidget>(w, "pgcCaixa");
    EXPECT_EQ(Acelerador(Controle<QAbstractButton>(w, "btnImprimir")->text()), QChar('M'));
    for (int pagina = 0; pagina < pgc->count(); ++pagina) {
        // Hidden tabs are left out here and in the title loop below, so they own no letter.
        if (!pgc->isTabVisible(pagina)) continue;
        pgc->setCurrentIndex(pagina);
        ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->isVisible(); }));
        SCOPED_TRACE(pgc->currentWidget()->objectName().toStdString());
        // Starts afresh for each page: two pages may use the same letter, since their controls are
        // not shown together.
        QMap<QChar, QStringList> donos;
        // Tab titles are not child widgets, so the widget search below would miss them; they count
        // on each page because they stay in view.
        for (int t = 0; t < pgc->count(); ++t)
            if (pgc->isTabVisible(t) && !Acelerador(pgc->tabText(t)).isNull()) donos[Acelerador(pgc->tabText(t))] << "aba " + pgc->tabText(t);
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Controls on the other pages are not visible, which is why the page is made current
            // and waited for first.
            if (!c->isVisible()) continue;
            QString texto;
            // Buttons carry their own key. A label counts if it has a buddy, since without one Qt
            // gives its '&' no shortcut. Other widgets leave texto empty and add nothing.
            if (auto* b = qobject_cast<QAbstractButton*>(c)) texto = b->text();
            else if (auto* l = qobject_cast<QLabel*>(c); l && l->buddy()) texto = l->text();
            if (!Acelerador(texto).isNull()) donos[Acelerador(texto)] << c->objectName();
        }
        // A letter with two owners on one page is ambiguous in Qt and triggers neither directly.
        // The failure text lists the owners, so the clash can be found by name.
        for (auto i = donos.cbegin(); i != donos.cend(); ++i)
            EXPECT_EQ(i.value().size(), 1) << "Alt+" << QString(i.key()).toStdString() << ": " << i.value().join(", ").toStdString();
    }
    // Alt+M prints the cash report from any page, the cheques' included.
    pgc->setCurrentWidget(Controle<QWidget>(w, "tbsCheques"));
    std::shared_ptr<orv::TDocumentoTexto> relatorio;
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { relatorio = d; });
    Tecla(Qt::Key_M, Qt::AltModifier);
    const bool impresso = Espera([&] { return relatorio != nullptr; });
    // Cleared before the checks because the callback refers to a local variable of this test.
    orv::DefineVisualizador(nullptr);
    EXPECT_TRUE(impresso) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(SemModal());
}
