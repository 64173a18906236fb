// The cheque registry and the cost units kept from the keyboard through the main window.
#include "finance/banks/windows/untCheques.h"
#include "finance/banks/windows/untContas.h"
#include "finance/banks/windows/untPesquisaCheque.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSet>
#include <QTabWidget>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

// Exercises the cheque registry, its search and status dialogs and the cost unit window by
// keyboard and mouse, against a small set of rows that SetUp writes before each test. Dialogs are
// handled by functions queued in roteiro before the key or click that opens them; the test then
// waits for roteiro to finish and compares the grid, the totals and the tables. Yes/no questions
// take their answers from dialogos, which must be filled before the question comes up. Expected
// amounts and row counts derive from the seeded cheques and the opening entry of unit 1, so a
// change there shifts many tests.
class JanelasChequesDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before any SQL runs.
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'DEPOSITOS', 1)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')");
        // Update or Insert works whether or not bank 1 is already in the table; a plain insert
        // could meet an existing row.
        ExecutaSQL("Update or Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL') Matching (CodBco)");
        const QDate hoje = QDate::currentDate();
        // Gives cheques 101, 102 and 103 worth 1000, 2000 and 2500, entered 9, 8 and 7 days ago.
        // By entry date they therefore stand in the grid in the order of Item, which the tests
        // rely on when they address rows.
        for (int i = 1; i <= 3; ++i)
            ExecutaSQL("Insert into Cheques (Item, CodCli, NumBco, NumAgencia, ContaCorrente, NumCheque, DataVenc, DataEntr, Valor, "
                       "Emitente, Status) values (?, 1, '001', '1234', '5555', ?, ?, ?, ?, 'JOAO DA SILVA', 'C')",
                       {i, QString::number(100 + i), hoje.addDays(30), hoje.addDays(i - 10), i == 3 ? 2500.0 : 1000.0 * i});
        // The opening entry puts the balance of unit 1 at 1000, dated before every cheque; later
        // balances are counted from it, and new entries start at CodLanc 2.
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo, SaldoExato) "
                   "values (1, 1, 'X', ?, 10, 'ABERTURA', 1000, 1000, 1000)",
                   {hoje.addDays(-20)});
    }
    template <class F>
    bool Aciona(Qt::Key letra, F condicao) {
        Tecla(letra, Qt::AltModifier);
        return Espera(condicao);
    }
    // Gives an empty string while no message has been shown, as value() accepts the index -1.
    QString UltimaMensagem() const { return dialogos.Textos().value(dialogos.Textos().size() - 1); }

    // Pesquisar, then "&Filtrar" with every field empty: every cheque, by entry date.
    TfrmCheques* AbreComCheques() {
        AbreMenu("mamControleDeCheques");
        auto* j = EsperaJanela<TfrmCheques>();
        if (!j) return nullptr;
        // Queued before Ctrl+P, because the search dialog has to find its handler when it opens.
        roteiro.Quando<TfrmPesquisaCheques>([&](TfrmPesquisaCheques* d) {
            EXPECT_EQ(NomeFoco(), "edtNumCheque");
            orvteste::SalvaTela(d, QStringLiteral("cheques54/pesquisa.png"));
            Tecla(Qt::Key_F, Qt::AltModifier);
        }, "pesquisa de cheques");
        Tecla(Qt::Key_P, Qt::ControlModifier);
        // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido() && Controle<QTableWidget>(j, "grdCheques")->rowCount() == 3; })) << roteiro.Pendentes().toStdString();
        // The offscreen platform does not give the window back its activation when a dialog closes.
        EXPECT_TRUE(Espera([&] {
            if (!j->isActiveWindow()) j->activateWindow();
            return j->isActiveWindow() && NomeFoco() == "grdCheques";
        })) << NomeFoco().toStdString();
        return j;
    }
};

TEST_F(JanelasChequesDb, MarcaChequesEDepositaPeloStatus) {
    auto* j = AbreComCheques();
    ASSERT_NE(j, nullptr);
    // Space marks the current row, Enter the next one; the total follows.
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Return);
    // 1000 + 2000: the third cheque, of 2500, stays unmarked.
    EXPECT_EQ(Controle<QLabel>(j, "lblTotal")->text(), "Total : 3.000,00");
    // Enter left the current row on the second cheque, so Up reaches the first and Space takes its
    // 1000 off, leaving 2.000,00. Had Enter moved on, the 2000 would have gone instead.
    Tecla(Qt::Key_Up);
    Tecla(Qt::Key_Space);
    EXPECT_EQ(Controle<QLabel>(j, "lblTotal")->text(), "Total : 2.000,00");
    Tecla(Qt::Key_Space);
    EXPECT_EQ(Controle<QLabel>(j, "lblTotal")->text(), "Total : 3.000,00");
    orvteste::SalvaTela(j, QStringLiteral("cheques54/cheques.png"));

    // Fills the whole status dialog from the keyboard: status, unit, account, confirmation. It
    // runs when the button clicked below opens the dialog.
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Informe o status");
        // The first letters are enough to select the status in the list.
        Digita("Dep");
        EXPECT_EQ(d->findChild<QComboBox*>("cbxNovoStatus")->currentText(), "Depositado");
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(NomeFoco(), "edtCodUC");
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeUC")->text(), "BANCO A");
        // Enter on the unit code has moved the focus on to the account, which takes these digits.
        Digita("10");
        Tecla(Qt::Key_Return);
        orvteste::SalvaTela(d, QStringLiteral("cheques54/status.png"));
        // Enter below confirms and raises the question, so the yes has to be waiting.
        dialogos.Respostas = {true};
        Tecla(Qt::Key_Return);
    }, "status");
    QTest::mouseClick(Controle<QPushButton>(j, "btnAlterarStatus"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja alterar para DEPOSITADO o status de todos os cheques marcados?");
    // Depositado is stored as P. Only the two marked cheques may carry it; the inner query sorts
    // the items so that the joined text is predictable.
    EXPECT_EQ(ValorSQL("Select List(Item) From (Select Item From Cheques Where Status = 'P' Order by Item)").toString(), "1,2");
    // Each cheque gets its own entry with a running balance: 1000, then 1000 + 1000 = 2000, then
    // 2000 + 2000 = 4000. The decimals are removed to keep the comparison short.
    EXPECT_EQ(ValorSQL("Select List(Saldo) From (Select Saldo From LancUC Where CodUC = 1 Order by CodLanc)").toString().remove(".000"),
              "1000,2000,4000");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdCheques")->item(0, 8)->text(), "Depositado");  // the grid shows the stored rows
}

TEST_F(JanelasChequesDb, OutraEstacaoMudouUmChequeMarcado) {
    auto* j = AbreComCheques();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Space);
    // The cashier redeems the second cheque after the grid was read.
    QSqlDatabase caixa = banco->AbreOutra("caixa");
    ExecutaSQL("Update Cheques Set Status = 'G' Where Item = 2", {}, caixa);
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico*) {
        Digita("Dep");
        Tecla(Qt::Key_Tab);
        Digita("1");
        Tecla(Qt::Key_Return);
        Digita("10");
        Tecla(Qt::Key_Return);
        dialogos.Respostas = {true};
        Tecla(Qt::Key_Return);
    }, "status");
    QTest::mouseClick(Controle<QPushButton>(j, "btnAlterarStatus"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(Espera([&] { return UltimaMensagem().contains("foi alterado por outro usuário"); })) << UltimaMensagem().toStdString();
    // All or nothing: the first cheque was unchanged and could have been deposited, yet it is left
    // alone too, and the opening entry remains the only one.
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques Where Status = 'P'").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC").toInt(), 1);
    // After the refusal the grid shows the other user's change: G in the table reads as Pago.
    EXPECT_EQ(Controle<QTableWidget>(j, "grdCheques")->item(1, 8)->text(), "Pago");
}

TEST_F(JanelasChequesDb, ChequeDigitadoAMao) {
    AbreMenu("mamControleDeCheques");
    auto* j = EsperaJanela<TfrmCheques>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    // Types into a field reached by mouse. The click leaves the cursor wherever it fell, so it is
    // moved to the start, or the text could go in after characters already shown.
    const auto campo = [&](const char* nome, const QString& texto) {
        auto* e = Controle<QLineEdit>(j, nome);
        QTest::mouseClick(e, Qt::LeftButton);
        e->setCursorPosition(0);
        Digita(texto);
    };
    campo("edtCodCli", "1");
    campo("edtNumBco", "1");
    campo("edtNumAgencia", "4321");
    campo("edtContaCorrente", "778899");
    campo("edtNumCheque", "900100");
    campo("edtValor", "1500,75");
    // The due date is emptied first so that the typed digits are all it holds; they carry no
    // slashes and must be read as 15 January 2027.
    Controle<QLineEdit>(j, "edtDataVenc")->clear();
    campo("edtDataVenc", "15012027");
    campo("edtEmitente", "joao da silva");
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From Cheques Where NumCheque = '900100'").toInt() == 1; }))
        << UltimaMensagem().toStdString();
    // Compares the stored row with what was typed: 1500,75 becomes 1500.75 and the lower-case
    // issuer becomes upper case. Status C and today's entry date were not typed, so the window
    // supplies them, and CodTR stays null.
    QSqlQuery q = ExecutaSQL("Select Valor, DataVenc, Status, Emitente, CodTR, DataEntr From Cheques Where NumCheque = '900100'");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1500.75);
    EXPECT_EQ(q.value(1).toDate(), QDate(2027, 1, 15));
    EXPECT_EQ(q.value(2).toString(), "C");
    EXPECT_EQ(q.value(3).toString(), "JOAO DA SILVA");
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_EQ(q.value(5).toDate(), QDate::currentDate());
    // Still including: the next cheque starts with today's dates.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDataEntr")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
}

TEST_F(JanelasChequesDb, NovaUnidadeDeCusto) {
    AbreMenu("mamContas");
    auto* j = EsperaJanela<TfrmContas>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Unidade de custo");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    // The code is not typed for a new unit; it is given on saving, here 2, since unit 1 is already
    // there.
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtCodConta")->isEnabled());
    EXPECT_EQ(NomeFoco(), "dbleDescConta");
    Digita("banco itau");
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From Contas Where DescConta = 'banco itau'").toInt() == 1; }))
        << UltimaMensagem().toStdString();
    // Code 2, PermiteNeg N and RetIdTipo -1 run together. A null RetIdTipo would show as 9, so the
    // text also proves that -1 was really stored.
    EXPECT_EQ(ValorSQL("Select CodConta || PermiteNeg || Coalesce(RetIdTipo, 9) From Contas Where DescConta = 'banco itau'").toString(),
              "2N-1");
    // Still in Inclusão, ready for the next unit; an empty name is refused.
    EXPECT_EQ(NomeFoco(), "dbleDescConta");
    EXPECT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == "A descrição da unidade deve ser informada!"; }));

    // Alteração by code: the code is locked once loaded; the bank tab's data are kept.
    ExecutaSQL("Update Contas Set Agencia = '321', PermiteNeg = 'S' Where CodConta = 2");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodConta"));
    Digita("2");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtCodConta")->isEnabled());
    EXPECT_EQ(Controle<QLineEdit>(j, "edtAgencia")->text(), "321");
    orvteste::SalvaTela(j, QStringLiteral("cheques54/contas.png"));
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From Contas Where CodConta = 2 And Agencia = '321'").toInt() == 1; }));
    EXPECT_EQ(ValorSQL("Select PermiteNeg From Contas Where CodConta = 2").toString(), "S");
}

// A search that leaves every cheque open shows one screen and reads the next ones as the clerk goes
// down; "Todos/Nenhum" marks every cheque of the search, also those not read yet.
TEST_F(JanelasChequesDb, PesquisaAbreNaPrimeiraTela) {
    // Adds items 4 to 250, numbered 104 to 350 and worth 1000 each, which makes 250 cheques in
    // all. Their entry date, five days ago, is later than those of the three seeded ones, so they
    // sort after them.
    ExecutaSQL("Execute Block As Declare i Integer = 4; Begin While (i <= 250) Do Begin "
               "Insert into Cheques (Item, CodCli, NumBco, NumAgencia, ContaCorrente, NumCheque, DataVenc, DataEntr, Valor, Emitente, Status) "
               "values (:i, 1, '001', '1234', '5555', 100 + :i, Current_Date + 30, Current_Date - 5, 1000, 'JOAO DA SILVA', 'C'); "
               "i = i + 1; End End");
    AbreMenu("mamControleDeCheques");
    auto* j = EsperaJanela<TfrmCheques>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<TfrmPesquisaCheques>([&](TfrmPesquisaCheques*) { Tecla(Qt::Key_F, Qt::AltModifier); }, "pesquisa de cheques");
    Tecla(Qt::Key_P, Qt::ControlModifier);
    auto* g = Controle<QTableWidget>(j, "grdCheques");
    // The row count alone would not do: the handler must have run as well, so that the rows come
    // from this search.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && g->rowCount() > 0; })) << roteiro.Pendentes().toStdString();
    // One screen is 100 rows; the other 150 are not read yet.
    EXPECT_EQ(g->rowCount(), 100);
    ASSERT_TRUE(Espera([&] {
        if (!j->isActiveWindow()) j->activateWindow();
        return NomeFoco() == "grdCheques";
    })) << NomeFoco().toStdString();
    // Going to the last loaded row makes the grid read the next 100.
    Tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g->rowCount(), 200);
    Tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g->rowCount(), 250);
    // The second Ctrl+End went to row 199, the last one loaded when the key was pressed; the 50
    // rows read after it were added below without moving the selection.
    EXPECT_EQ(g->currentRow(), 199);
    // Everything is loaded now, so going to the end must neither add nor repeat rows.
    Tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g->rowCount(), 250);
    EXPECT_EQ(g->item(249, 3)->text(), "350");  // the newest entry and highest item last, each once
    // The 247 added cheques share one entry date, so both screen limits, at 100 and 200, fall
    // among equal dates. A row read twice there would leave fewer than 250 different numbers.
    QSet<QString> numeros;
    for (int i = 0; i < g->rowCount(); ++i) numeros << g->item(i, 3)->text();
    EXPECT_EQ(numeros.size(), 250);

    // A new search starts on its first screen again, also from a grid not read to its end;
    // marking all reads the rest.
    for (const char* vez : {"nova pesquisa", "outra pesquisa"}) {
        // The window has to be active with something focused before Ctrl+P, or the shortcut would
        // not reach it after the dialog closed.
        ASSERT_TRUE(Espera([&] {
            if (!j->isActiveWindow()) j->activateWindow();
            return j->isActiveWindow() && QApplication::focusWidget() != nullptr;
        }));
        roteiro.Quando<TfrmPesquisaCheques>([&](TfrmPesquisaCheques*) { Tecla(Qt::Key_F, Qt::AltModifier); }, vez);
        Tecla(Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && g->rowCount() > 0; })) << vez;
        EXPECT_EQ(g->rowCount(), 100) << vez;
    }
    QTest::mouseClick(Controle<QCheckBox>(j, "chkTodos"), Qt::LeftButton);
    EXPECT_EQ(g->rowCount(), 250);
    // 1000 + 2000 + 2500 for the seeded cheques plus 247 times 1000 gives 252,500, so the rows
    // read by the marking itself are counted too.
    EXPECT_EQ(Controle<QLabel>(j, "lblTotal")->text(), "Total : 252.500,00");
    QTest::mouseClick(Controle<QCheckBox>(j, "chkTodos"), Qt::LeftButton);
    EXPECT_EQ(Controle<QLabel>(j, "lblTotal")->text(), "Total : 0,00");
}

// The status dialog finds the unit and the account by name; the accounts offered follow the
// status (a returned cheque takes an expense account), and a code of the other kind is refused.
TEST_F(JanelasChequesDb, StatusEscolheUnidadeEContaPeloNome) {
    // Group 2 is of type D, the expense side; the group from SetUp is of type C. Together they
    // give the dialog one account of each kind to tell apart.
    ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'DEVOLUCOES', 2)");
    // Its name also begins with BAN, so only its Inativo mark keeps it from being a second match.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (2, 'BANCO VELHO', 'S')");
    auto* j = AbreComCheques();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_Space);
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        // No unit before a status.
        Tecla(Qt::Key_Tab);
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(NomeFoco(), "dbleNomeUC");
        Digita("BAN");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(UltimaMensagem(), "Informe o status!");
        EXPECT_TRUE(EsperaFoco("cbxNovoStatus")) << NomeFoco().toStdString();
        Digita("Dev");
        EXPECT_EQ(d->findChild<QComboBox*>("cbxNovoStatus")->currentText(), "Devolvido");
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(NomeFoco(), "edtDataStatus");
        // A returned cheque has its date as an extra stop, so the unit name is now three Tabs away
        // from the status instead of two.
        Tecla(Qt::Key_Tab);
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(NomeFoco(), "dbleNomeUC");
        Digita("BAN");
        Tecla(Qt::Key_Return);  // the inactive unit is not offered: one match, taken at once
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeUC")->text(), "BANCO A");
        EXPECT_EQ(d->findChild<QLineEdit*>("edtCodUC")->text(), "1");
        EXPECT_EQ(NomeFoco(), "edtCodConta");
        // Account 10 exists but belongs to the type C group, so for a returned cheque it is
        // reported as not found.
        Digita("10");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(UltimaMensagem(), "Conta não encontrada!");
        EXPECT_EQ(NomeFoco(), "edtCodConta");
        Tecla(Qt::Key_Tab);
        // DEPOSITOS begins with DE as well. That DEVOLUCOES is taken without a list to choose from
        // shows that the accounts were narrowed by type first.
        Digita("DE");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeConta")->text(), "DEVOLUCOES");
        EXPECT_EQ(d->findChild<QLineEdit*>("edtCodConta")->text(), "20");
        EXPECT_EQ(NomeFoco(), "btnConfirmar");
        orvteste::SalvaTela(d, QStringLiteral("cheques54/status-nomes.png"));
        // The focus is on the confirm button, so the next Enter confirms and needs the yes ready.
        dialogos.Respostas = {true};
        Tecla(Qt::Key_Return);
    }, "status");
    QTest::mouseClick(Controle<QPushButton>(j, "btnAlterarStatus"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    // A returned cheque takes money out of the unit: its 1000 is entered as -1000 on account 20,
    // in the entry after the opening one.
    EXPECT_EQ(ValorSQL("Select CodConta || ' ' || Cast(Valor As Integer) From LancUC Where CodUC = 1 And CodLanc = 2").toString(), "20 -1000");
    // Devolvido is stored as V.
    EXPECT_EQ(ValorSQL("Select Status From Cheques Where Item = 1").toString(), "V");
}

// The "&Documentos" tab: the customer by code, the document chosen from that customer's
// instalments (credits left out, newest first, narrowed by the typed beginning), its instalment
// filled by the choice, and the link stored with the cheque.
TEST_F(JanelasChequesDb, DocumentosDoCheque) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'MARIA SOUZA')");
    // Writes one document with the given number of instalments, numbered from 1, each worth 1500.
    const auto documento = [](int cli, const char* doc, const QDate& emissao, int prestacoes) {
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (?, ?, ?, 3000)", {cli, doc, emissao});
        for (int p = 1; p <= prestacoes; ++p)
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (?, ?, ?, 1500)", {cli, doc, p});
    };
    documento(1, "1200", QDate(2026, 10, 1), 2);
    documento(1, "5000", QDate(2026, 11, 1), 1);
    // Carries the latest date of this customer, so it would head the list if credits were not left
    // out.
    documento(1, "CRED0001", QDate(2026, 12, 1), 1);
    // Belongs to the other customer; it must not show up although its number is close to 1200.
    documento(2, "1201", QDate(2026, 12, 1), 1);
    AbreMenu("mamControleDeCheques");
    auto* j = EsperaJanela<TfrmCheques>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<TfrmPesquisaCheques>([&](TfrmPesquisaCheques*) { Tecla(Qt::Key_F, Qt::AltModifier); }, "pesquisa de cheques");
    // Ctrl+A, for changing, leads through the same search dialog as Ctrl+P.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && Controle<QTableWidget>(j, "grdCheques")->rowCount() == 3; }));
    ASSERT_TRUE(Espera([&] {
        if (!j->isActiveWindow()) j->activateWindow();
        return NomeFoco() == "grdCheques";
    })) << NomeFoco().toStdString();
    Tecla(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(Controle<QTabWidget>(j, "pgcCheques")->currentIndex(), 1);
    QTest::mouseClick(Controle<QPushButton>(j, "btnIncluirDoc"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodCliDoc")) << NomeFoco().toStdString();
    // No document before a customer.
    Tecla(Qt::Key_Tab);
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(NomeFoco(), "dbleDocumento");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(UltimaMensagem(), "Informe o cliente!");
    ASSERT_TRUE(EsperaFoco("edtCodCliDoc")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCliDoc")->text(), "JOAO DA SILVA");
    EXPECT_EQ(NomeFoco(), "dbleDocumento");
    // Filled inside the handler and compared after the list has closed, so that a difference in
    // the rows does not cut the dialog's steps short.
    QStringList vistos, titulos;
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        EXPECT_EQ(l->windowTitle(), "Documento");
        auto* m = l->dbgrList()->model();
        for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
        // Joins document and instalment, columns 0 and 3, as in 1200/2, since one document can
        // fill several rows.
        for (int r = 0; r < m->rowCount(); ++r) vistos << m->data(m->index(r, 0)).toString() + "/" + m->data(m->index(r, 3)).toString();
        orvteste::SalvaTela(l, QStringLiteral("cheques54/documentos-lista.png"));
        ASSERT_TRUE(orvteste::ClicaNaGrade(l->dbgrList()));
        // Two steps down from the first row, 5000/1, reach 1200/2, the choice checked below.
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    }, "documentos do cliente");
    Tecla(Qt::Key_Return);
    // The handler may be done before the list is gone, so the wait also asks that no modal window
    // is left.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; })) << roteiro.Pendentes().toStdString();
    // The offscreen platform does not give the window back its activation when the list closes.
    ASSERT_TRUE(Espera([&] {
        if (!j->isActiveWindow()) j->activateWindow();
        return j->isActiveWindow();
    }));
    EXPECT_EQ(titulos, QStringList({"Documento", "Data Emissão", "Valor", "Prestação"}));
    // 5000 is a month newer than 1200 and comes first; within 1200 the instalments go up.
    EXPECT_EQ(vistos, QStringList({"5000/1", "1200/1", "1200/2"}));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDocumento")->text(), "1200");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrestacao")->text(), "2");
    orvteste::SalvaTela(j, QStringLiteral("cheques54/documentos.png"));
    QTest::mouseClick(Controle<QPushButton>(j, "btnSalvarDoc"), Qt::LeftButton);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdDocumentos")->rowCount(), 1);

    // "5" typed narrows the list to the one document beginning with it, taken at once.
    QTest::mouseClick(Controle<QPushButton>(j, "btnIncluirDoc"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodCliDoc"));
    Digita("1");
    Tecla(Qt::Key_Return);
    // No handler is queued this time: a single match must fill the field without opening the list.
    Digita("5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPrestacao")->text(), "1");
    QTest::mouseClick(Controle<QPushButton>(j, "btnSalvarDoc"), Qt::LeftButton);
    // Alt+C saves the cheque; both links must then be in the table under item 1, the row that was
    // current when the tab was opened.
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From ChequeCtRec Where Item = 1").toInt() == 2; }))
        << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select List(Documento || '/' || NPrest) From (Select Documento, NPrest From ChequeCtRec Where Item = 1 "
                       "Order by Documento)").toString(),
              "1200/2,5000/1");
}

// The search finds the bank by its number and the customer by the beginning of the name, each
// shown by name, and filters by both.
TEST_F(JanelasChequesDb, PesquisaPorBancoEClienteComNomes) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'MARIA SOUZA')");
    // All three cheques are from bank 001, so moving one to the second customer lets the customer
    // filter be seen at work.
    ExecutaSQL("Update Cheques Set CodCli = 2 Where Item = 2");
    AbreMenu("mamControleDeCheques");
    auto* j = EsperaJanela<TfrmCheques>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<TfrmPesquisaCheques>([&](TfrmPesquisaCheques* d) {
        QTest::mouseClick(Controle<QLineEdit>(d, "edtNumBco"), Qt::LeftButton);
        // The bank is typed as 1 while the cheques hold 001, so the search has to match the two
        // forms.
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleDesBco")->text(), "BANCO DO BRASIL");
        EXPECT_EQ(NomeFoco(), "edtCodCli");
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(NomeFoco(), "dbleNomeCli");
        // Only one customer's name begins with MAR, so Enter takes it at once and fills in the
        // code as well.
        Digita("MAR");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleNomeCli")->text(), "MARIA SOUZA");
        EXPECT_EQ(Controle<QLineEdit>(d, "edtCodCli")->text(), "2");
        orvteste::SalvaTela(d, QStringLiteral("cheques54/pesquisa-nomes.png"));
        Tecla(Qt::Key_F, Qt::AltModifier);
    }, "pesquisa de cheques");
    Tecla(Qt::Key_P, Qt::ControlModifier);
    auto* g = Controle<QTableWidget>(j, "grdCheques");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && g->rowCount() > 0; })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(g->rowCount(), 1);
    // Number 102 is item 2, the cheque given to the second customer above.
    EXPECT_EQ(g->item(0, 3)->text(), "102");
}

// The status dialog's account checked where the field is left and again on "&Confirmar": a credit
// account typed for a returned cheque is refused when left by Tab and when confirmed at once by
// Alt+C without Enter; nothing is written, the focus stays on the account.
TEST_F(JanelasChequesDb, StatusRecusaContaDoOutroTipoDigitada) {
    ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'DEVOLUCOES', 2)");
    auto* j = AbreComCheques();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_Space);
    // These keep what was seen at each refusal, so the dialog can be carried through to its end
    // before anything is compared.
    QStringList mensagens;
    QString focoAposTab, focoAposConfirmar, contaAposConfirmar;
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        Digita("Dev");
        // Two Tabs, because the returned status puts the date before the unit code.
        Tecla(Qt::Key_Tab);
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(NomeFoco(), "edtCodUC");
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "edtCodConta");
        // Left by Tab: the field's check.
        dialogos.Mensagens.clear();
        Digita("10");
        Tecla(Qt::Key_Tab);
        // The refusal brings the focus back from the next field; the wait gives it time before the
        // focus is noted.
        EsperaFoco("edtCodConta");
        focoAposTab = NomeFoco();
        mensagens << dialogos.Textos();
        // Confirmed at once: the same check, nothing written.
        dialogos.Mensagens.clear();
        // Typed anew and confirmed without leaving the field first, so the check has to come from
        // the confirmation.
        Digita("10");
        Tecla(Qt::Key_C, Qt::AltModifier);
        Espera([&] { return !dialogos.Mensagens.empty(); });
        mensagens << dialogos.Textos();
        focoAposConfirmar = NomeFoco();
        contaAposConfirmar = d->findChild<QLineEdit*>("edtCodConta")->text();
        // The right kind goes through.
        Digita("20");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeConta")->text(), "DEVOLUCOES");
        dialogos.Respostas = {true};
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "status");
    QTest::mouseClick(Controle<QPushButton>(j, "btnAlterarStatus"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    // Exactly one message per attempt: a check that ran twice for the same attempt would lengthen
    // the list.
    EXPECT_EQ(mensagens, QStringList({"Conta não encontrada!", "Conta não encontrada!"}));
    EXPECT_EQ(focoAposTab, "edtCodConta");
    EXPECT_EQ(focoAposConfirmar, "edtCodConta");
    EXPECT_TRUE(contaAposConfirmar.isEmpty());
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Status From Cheques Where Item = 1").toString() == "V"; }));
    // CodLanc above 1 leaves out the opening entry. A lone 20 shows that the refused attempts
    // wrote nothing and the accepted one wrote once.
    EXPECT_EQ(ValorSQL("Select List(CodConta) From LancUC Where CodUC = 1 And CodLanc > 1").toString(), "20");
}

// The issuer takes fifty characters, in the field and in the stored cheque.
TEST_F(JanelasChequesDb, EmitenteDeCinquentaCaracteres) {
    AbreMenu("mamControleDeCheques");
    auto* j = EsperaJanela<TfrmCheques>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    const QString emitente = "AUTO PECAS E SERVICOS DE FUNILARIA SAO JORGE LTDA.";  // 50
    // Guards the literal itself: at any other length the checks below would no longer test the
    // limit.
    ASSERT_EQ(emitente.size(), 50);
    // The issuer is typed with three characters too many, 53 in all, and the value with its
    // thousands point. The due date and the current account are left as the window offers them.
    for (const auto& [campo, texto] : {std::pair{"edtCodCli", QString("1")}, std::pair{"edtNumBco", QString("1")},
                                        std::pair{"edtNumAgencia", QString("4321")}, std::pair{"edtNumCheque", QString("900200")},
                                        std::pair{"edtValor", QString("2.345,67")}, std::pair{"edtEmitente", emitente + "XYZ"}})
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, campo), texto)) << campo;
    // The field stops at fifty, so the trailing XYZ is dropped while typing.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEmitente")->text(), emitente);
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From Cheques Where NumCheque = '900200'").toInt() == 1; }))
        << UltimaMensagem().toStdString();
    // Equal to all fifty characters, so nothing is cut on the way to the table either.
    EXPECT_EQ(ValorSQL("Select Emitente From Cheques Where NumCheque = '900200'").toString(), emitente);
}
