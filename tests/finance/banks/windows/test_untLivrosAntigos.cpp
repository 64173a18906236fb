// The older books' windows as the back office uses them, all by keyboard from the main window:
// accounting entries filtered, a new entry and its counter-entry into another cost unit typed in
// the editor, a change of an entry that another workstation deleted meanwhile; the subgroups
// registry restricted to the group of the cost unit typed, and its key locked once loaded.
#include "finance/banks/LivrosAntigos.h"
#include "finance/banks/windows/untEditaLancamentos.h"
#include "finance/banks/windows/untHistBco.h"
#include "finance/banks/windows/untLancBco.h"
#include "finance/banks/windows/untLancamentos.h"
#include "finance/banks/windows/untPlanoAntigo.h"
#include "finance/banks/windows/untRelLancamentos.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"
#include "support/PlanoAntigoTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QLabel>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Fixed day the tests type into date fields. The seeded entries fall one day earlier, 9 March
// 2026, so a filter starting there shows them with nothing before.
const QDate kDia(2026, 3, 10);

// Fixture on top of the main window. It gives cost units 1 and 2 the same opening entry of 5000,
// so expected balances can be worked out by hand, and holds the two keyboard sequences the
// accounting entry tests share: opening the filtered grid and filling the editor.
class LivrosAntigosJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
        // checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        orvteste::CriaPlanoAntigo();
        // Gives unit 2 a group number that unit 1 lacks. The subgroup test relies on this to tell
        // a check on the group alone from a check on unit and group together.
        ExecutaSQL("Insert into PCGrupo (CodUC, CodGru, DesGru) values (2, 3, 'SO DA FILIAL')");
        orv::bancos::TLancContabil l;
        l.CodUC = 1;
        l.Data = kDia.addDays(-1);
        // Account 01.01.001, which adds to the balance. Account 2 of the same subgroup is the one
        // the tests use for debits.
        l.CodGru = l.CodSubGru = l.CodConta = 1;
        l.Historico = "SALDO INICIAL";
        l.Valor = 5000;
        orv::bancos::IncluiLancContabil(l);
        // Only the unit changes, so the second unit gets an identical entry and its own balance of
        // 5000.
        l.CodUC = 2;
        orv::bancos::IncluiLancContabil(l);
    }

    // Filters cost unit 1 from the day before kDia, by keyboard.
    TfrmLancamentos* AbreEFiltra() {
        AbreMenu("mamLancamentos");
        auto* w = EsperaJanela<TfrmLancamentos>();
        // ASSERT macros need a function returning void. This one returns the window, so it uses
        // EXPECT and hands back nullptr, which the callers assert on.
        if (!w) return nullptr;
        EXPECT_TRUE(EsperaFoco("edtCodUC")) << NomeFoco().toStdString();
        // No new entry can be started until the grid has been filtered for a cost unit.
        EXPECT_FALSE(Controle<QWidget>(w, "btnIncluir")->isEnabled());
        Digita("1");
        // Enter looks the code up: the unit's name appears in dbleUC and the focus jumps past it
        // to the start date.
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(EsperaFoco("mskDataIni")) << NomeFoco().toStdString();
        EXPECT_EQ(Controle<QLineEdit>(w, "dbleUC")->text(), "MATRIZ");
        // Home puts the cursor at the start of the mask, so the eight digits, here 09032026, fall
        // into place without typed separators.
        Tecla(Qt::Key_Home);
        Digita(kDia.addDays(-1).toString("ddMMyyyy"));
        Tecla(Qt::Key_F, Qt::AltModifier);
        // Focus on the grid is the sign that the filter ran. If it was refused instead, the dialog
        // texts in the failure message tell why.
        EXPECT_TRUE(EsperaFoco("dbgLancamentos")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        return w;
    }

    // In the open editor: date, group, subgroup and account codes (each found skips its name),
    // the history when given, the value; then Alt+C.
    static void DigitaLancamento(const QString& data, int conta, const QString& historico, const QString& valor) {
        // A failed ASSERT here leaves only this helper, not the test, so callers check the outcome
        // of the save themselves.
        ASSERT_TRUE(EsperaFoco("mskData")) << NomeFoco().toStdString();
        Tecla(Qt::Key_Home);
        Digita(data);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("edtCodGru")) << NomeFoco().toStdString();
        // The names are the fields where the focus must arrive, one step ahead of the field being
        // typed. With conta = 2: 1 goes into edtCodGru, 1 into edtCodSubGru and 2 into
        // edtCodConta, after which edtHistorico has the focus.
        for (const char* campo : {"edtCodSubGru", "edtCodConta", "edtHistorico"}) {
            Digita(QString(campo) == QLatin1String("edtHistorico") ? QString::number(conta) : QStringLiteral("1"));
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco(campo)) << NomeFoco().toStdString();
        }
        // An empty history leaves whatever the editor already shows, which is how the
        // counter-entry keeps the text copied from the selected row.
        if (!historico.isEmpty()) Digita(historico);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("edtValor")) << NomeFoco().toStdString();
        // The value may come filled in, as in a counter-entry. Selecting it first makes the typed
        // value replace it instead of being added to it.
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Digita(valor);
        // Does not wait for the save: the result may be a new row or a refusal, so the caller
        // waits for the one it expects.
        Tecla(Qt::Key_C, Qt::AltModifier);
    }
};

}  // namespace

TEST_F(LivrosAntigosJanelaDb, LancamentoEContraPartidaPeloTeclado) {
    auto* w = AbreEFiltra();
    ASSERT_NE(w, nullptr);
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    // Just the opening entry of unit 1; the equal one of unit 2 must not show.
    ASSERT_EQ(grade->rowCount(), 1);
    // The period starts on the day of the first entry, so nothing is carried forward.
    EXPECT_EQ(Controle<QLabel>(w, "lblSaldoAnterior")->text(), "Saldo Anterior : 0,00");

    // A new debit of 1.234,56: the editor stays open for the next entry, Esc closes it.
    roteiro.Quando<TfrmEditaLancamentos>(
        [&](TfrmEditaLancamentos* d) {
            EXPECT_EQ(d->windowTitle(), "Edita lançamentos contábeis");
            // A new entry belongs to the unit filtered in the window behind, so the unit cannot be
            // changed here, unlike in the counter-entry below.
            EXPECT_FALSE(d->findChild<QLineEdit*>("edtCodUC")->isEnabled());
            DigitaLancamento(kDia.toString("ddMMyyyy"), 2, "ALUGUEL DE MARCO", "1.234,56");
            // The grid behind the editor must show the new row while the editor is still open,
            // which proves the save before Esc is pressed.
            ASSERT_TRUE(Espera([&] { return grade->rowCount() == 2; })) << dialogos.Textos().join("|").toStdString();
            EXPECT_TRUE(EsperaFoco("mskData")) << NomeFoco().toStdString();
            SalvaTela(d, "livros/edita_lancamento.png");
            Tecla(Qt::Key_Escape);
        },
        "inclusão");
    // The editor's steps are registered before the key that opens it, so they are ready when the
    // modal window appears.
    Tecla(Qt::Key_I, Qt::AltModifier);
    // Waits for the script to end and for the modal window to be gone; otherwise the next keys
    // could still reach the editor.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(EsperaFoco("dbgLancamentos")) << NomeFoco().toStdString();
    EXPECT_EQ(grade->item(1, 3)->text(), "01.01.002");
    EXPECT_EQ(grade->item(1, 7)->text(), "1234,56");
    // Running balance after the debit: 5000 - 1234,56 = 3765,44. Grid columns 3, 7 and 8 hold the
    // account, the value and this balance.
    EXPECT_EQ(grade->item(1, 8)->text(), "3765,44");

    // Its counter-entry goes to the other cost unit, typed in the editor, with history and value
    // taken from the selected row.
    grade->setCurrentCell(1, 1);
    // This time the editor opens with the focus on the cost unit, since the other side of the
    // entry has to be given its own unit.
    roteiro.Quando<TfrmEditaLancamentos>(
        [&](TfrmEditaLancamentos* d) {
            ASSERT_TRUE(EsperaFoco("edtCodUC")) << NomeFoco().toStdString();
            EXPECT_EQ(d->findChild<QLineEdit*>("edtHistorico")->text(), "ALUGUEL DE MARCO");
            EXPECT_EQ(d->findChild<QLineEdit*>("edtValor")->text(), "1.234,56");
            Digita("2");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("mskData")) << NomeFoco().toStdString();
            EXPECT_EQ(d->findChild<QLineEdit*>("dbleUC")->text(), "FILIAL");
            // Account 1 makes it a credit in unit 2, the reverse of the debit in unit 1. The empty
            // history keeps the copied one.
            DigitaLancamento(kDia.toString("ddMMyyyy"), 1, QString(), "1.234,56");
            // The grid is filtered on unit 1 and cannot show this entry, so the table is asked:
            // the opening entry plus the counter-entry make 2.
            ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From Lancamentos Where CodUC = 2").toInt() == 2; }))
                << dialogos.Textos().join("|").toStdString();
            Tecla(Qt::Key_Escape);
        },
        "contrapartida");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // The entry is number 2 within unit 2 and adds to that unit's own balance: 5000 + 1234.56 =
    // 6234.56.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From Lancamentos Where CodUC = 2 And CodLanc = 2").toDouble(), 6234.56);
    EXPECT_EQ(ValorSQL("Select Historico From Lancamentos Where CodUC = 2 And CodLanc = 2").toString(), "ALUGUEL DE MARCO");
    // Neither save may have raised a message along the way.
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    SalvaTela(w, "livros/lancamentos.png");
}

// Two ways an operation on the grid can be turned down: by the balance rule, with the editor still
// open, and by a row that is listed but no longer in the table.
TEST_F(LivrosAntigosJanelaDb, DebitoSemSaldoEEntradaExcluidaPorOutraEstacao) {
    auto* w = AbreEFiltra();
    ASSERT_NE(w, nullptr);
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    // A debit above the balance: refused in the system's words, the editor keeps what was typed.
    roteiro.Quando<TfrmEditaLancamentos>(
        [&](TfrmEditaLancamentos* d) {
            // One cent above the balance of 5000, the smallest debit that must be refused.
            DigitaLancamento(kDia.toString("ddMMyyyy"), 2, "SAQUE", "5.000,01");
            ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
            // Comparing the joined texts also proves that there was exactly one message.
            EXPECT_EQ(dialogos.Textos().join("|"), orv::bancos::kMsgSaldoInsuficiente);
            EXPECT_EQ(d->findChild<QLineEdit*>("edtHistorico")->text(), "SAQUE");
            Tecla(Qt::Key_Escape);
        },
        "sem saldo");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    // Only the opening entry is left: the refused debit wrote nothing.
    EXPECT_EQ(ValorSQL("Select Count(*) From Lancamentos Where CodUC = 1").toInt(), 1);
    ASSERT_TRUE(EsperaFoco("dbgLancamentos")) << NomeFoco().toStdString();

    // Another workstation deletes the listed entry; Enter on it says so and reloads.
    dialogos.Mensagens.clear();
    // Deleted straight in the table, so the grid still lists the row when Enter is pressed on it.
    ExecutaSQL("Delete From Lancamentos Where CodUC = 1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().join("|"), orv::bancos::kMsgLancAlteradoOutraEstacao);
    EXPECT_TRUE(Espera([&] { return grade->rowCount() == 0; }));
    // With no rows the label shows a dash, not the 0,00 seen when there are entries but no earlier
    // balance.
    EXPECT_EQ(Controle<QLabel>(w, "lblSaldoAnterior")->text(), "Saldo Anterior : -");
    // "Alterar" and "Imprimir" on an empty grid do nothing.
    Tecla(Qt::Key_A, Qt::AltModifier);
    Tecla(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Still the one message from the deleted entry, so neither key added another.
    EXPECT_EQ(dialogos.Mensagens.size(), 1u);
}

TEST_F(LivrosAntigosJanelaDb, SubgrupoNovoRestritoAoGrupoDaUnidade) {
    AbreMenu("mamPCSubGrupos");
    auto* w = EsperaJanela<TfrmPCSubGrupo>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Cadastro de Subgrupos do Plano de Contas");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodUC")) << NomeFoco().toStdString();
    // Group 3 exists only under cost unit 2.
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtCodGru")) << NomeFoco().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleUC")->text(), "MATRIZ");
    // Checked together with unit 1, so the group is refused although the number exists in the
    // table.
    Digita("3");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().join("|"), "Grupo pai inválido!");
    // Tab leaves the refused group in place and moves on to the subgroup code, where the 5 is
    // typed. The save is thus tried with an invalid group.
    Tecla(Qt::Key_Tab);
    Tecla(Qt::Key_Tab);
    Digita("5");
    Tecla(Qt::Key_Return);
    Digita("IMPOSTOS");
    Tecla(Qt::Key_C, Qt::AltModifier);
    // The second message comes from the save, which checks the group again and does not rely on
    // the field's own check.
    ASSERT_TRUE(Espera([&] { return dialogos.Mensagens.size() == 2; }));
    EXPECT_EQ(dialogos.Mensagens.back().Texto, "Grupo pai inválido!");
    EXPECT_EQ(ValorSQL("Select Count(*) From PCSubGrupo Where CodSubGru = 5").toInt(), 0);

    // The group of that unit: saved under (1, 1, 5).
    auto* grupo = Controle<QLineEdit>(w, "edtCodGru");
    // Only the group is corrected. The 5 and IMPOSTOS typed before the refusal must still be there
    // for the next Alt+C to save them.
    ASSERT_TRUE(orvteste::DigitaNoCampo(grupo, "1"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtCodSubGru")) << NomeFoco().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleGrupo")->text(), "RECEITAS");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From PCSubGrupo Where CodUC = 1 And CodGru = 1 And CodSubGru = 5").toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select DesSubGru From PCSubGrupo Where CodSubGru = 5").toString(), "IMPOSTOS");

    // Alteração: once loaded, the key fields are locked.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodUC")) << NomeFoco().toStdString();
    // Unit, group and subgroup in key order, with Enter moving on after each; the last one loads
    // the record.
    for (const char* c : {"1", "1", "5"}) {
        Digita(c);
        Tecla(Qt::Key_Return);
    }
    ASSERT_TRUE(Espera([&] { return Controle<QLineEdit>(w, "dbleSubGrupo")->text() == "IMPOSTOS"; }))
        << dialogos.Textos().join("|").toStdString();
    for (const char* c : {"edtCodUC", "edtCodGru", "edtCodSubGru"}) EXPECT_FALSE(Controle<QLineEdit>(w, c)->isEnabled()) << c;
    SalvaTela(w, "livros/subgrupos.png");
}

TEST_F(LivrosAntigosJanelaDb, LancamentoBancarioPeloTeclado) {
    ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL')");
    // With no bank entries yet, SaldoIni is the only source of the balance of 1000 expected before
    // the period.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, SaldoIni) "
               "values (5, 'BB MOVIMENTO', 1, '1234', '98765-0', 1000)");
    AbreMenu("mamLancBco");
    auto* w = EsperaJanela<TfrmLancBco>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(EsperaFoco("edtCodConta")) << NomeFoco().toStdString();
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mskDataIni")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLabel>(w, "lblBanco")->text(), "BANCO DO BRASIL  AG. 1234  C/C 98765-0");
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("dbgLancBco")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLabel>(w, "lblSaldoAnterior")->text(), "Saldo Banco anterior : 1000,00");

    // No type chosen is refused (it is no longer taken as a debit); a credit of 1.500,00 is saved.
    roteiro.Quando<TfrmEditaLancBco>(
        [&](TfrmEditaLancBco* d) {
            EXPECT_EQ(d->windowTitle(), "Inclusão de Lançamento Bancário");
            ASSERT_TRUE(EsperaFoco("edtDocto")) << NomeFoco().toStdString();
            Digita("DOC1");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("mskData")) << NomeFoco().toStdString();
            Tecla(Qt::Key_Home);
            Digita(kDia.toString("ddMMyyyy"));
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("dbleHistorico")) << NomeFoco().toStdString();
            Digita("DEPOSITO EM DINHEIRO");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("cbxTipo")) << NomeFoco().toStdString();
            // Enter passes through the type without choosing one; the lack is only reported when
            // saving.
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtValor")) << NomeFoco().toStdString();
            Digita("1.500,00");
            Tecla(Qt::Key_C, Qt::AltModifier);
            ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
            EXPECT_EQ(dialogos.Textos().join("|"), "Tipo deve ser informado!");
            ASSERT_TRUE(EsperaFoco("cbxTipo")) << NomeFoco().toStdString();
            // The letter picks the credit item in the list. The other fields keep what was typed,
            // so Alt+C can follow at once.
            Digita("C");
            SalvaTela(d, "livros/edita_lancbco.png");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "inclusão bancária");
    Tecla(Qt::Key_I, Qt::AltModifier);
    // No Esc was sent: unlike the accounting editor, this one must close by itself after a
    // successful save.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    auto* grade = Controle<QTableWidget>(w, "dbgLancBco");
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 1; }));
    EXPECT_EQ(grade->item(0, 4)->text(), "C");
    // Balance after the credit: 1000 + 1500 = 2500. The next check finds the same figure stored in
    // the table.
    EXPECT_EQ(grade->item(0, 6)->text(), "2500,00");
    EXPECT_DOUBLE_EQ(ValorSQL("Select SaldoBco From LancBco Where CodConta = 5").toDouble(), 2500);
    SalvaTela(w, "livros/lancbco.png");
}

// The codes 5, 50 and 55 begin alike on purpose, so a lookup that matched by prefix would be
// caught. Account 55 is inactive.
TEST_F(LivrosAntigosJanelaDb, ContaBancariaPelaLista) {
    ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, SaldoIni, DtSaldoIni) "
               "values (5, 'BB MOVIMENTO', 1, '1234', '98765-0', 1000, '2026-01-02')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, SaldoIni) "
               "values (50, 'BB POUPANCA', 1, '1234', '11111-1', 0)");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, Inativo) "
               "values (55, 'BB ANTIGA', 1, '1234', '22222-2', 'S')");
    AbreMenu("mamLancBco");
    auto* w = EsperaJanela<TfrmLancBco>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(EsperaFoco("edtCodConta")) << NomeFoco().toStdString();
    // Nothing typed: the list of the active accounts; the second one chosen.
    QStringList linhas;
    roteiro.Quando<TfrmDbzLookupEditForm>(
        [&](TfrmDbzLookupEditForm* l) {
            EXPECT_EQ(l->windowTitle(), "Contas bancárias");
            auto* m = l->dbgrList()->model();
            QStringList titulos;
            for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
            EXPECT_EQ(titulos, QStringList({"Código", "Banco", "Agência", "Conta", "Data Inicial"}));
            EXPECT_TRUE(l->dbgrList()->horizontalHeader()->isVisible());
            // Collects code and account number, such as "50 11111-1", into a list outside the
            // script, so that it can still be checked after the window closes.
            for (int r = 0; r < m->rowCount(); ++r) linhas << m->data(m->index(r, 0)).toString() + " " + m->data(m->index(r, 3)).toString();
            SalvaTela(l, "livros/lista_contas.png");
            ASSERT_TRUE(orvteste::ClicaNaGrade(l->dbgrList()));
            // Goes down as many rows as the wanted account's position in the list, so the choice
            // does not depend on which other accounts come before it.
            for (int r = 0; r < linhas.indexOf("50 11111-1"); ++r) Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        },
        "lista de contas");
    // Enter on the empty code field is what opens the list.
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    // In code order, the inactive one left out.
    EXPECT_EQ(linhas.filter(QRegularExpression("^5")), QStringList({"5 98765-0", "50 11111-1"}));
    ASSERT_TRUE(EsperaFoco("mskDataIni")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodConta")->text(), "50");
    EXPECT_EQ(Controle<QLabel>(w, "lblBanco")->text(), "BANCO DO BRASIL  AG. 1234  C/C 11111-1");
    // A whole code is taken without the list; an inactive or unknown one is refused.
    for (const char* codigo : {"55", "9"}) {
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "edtCodConta")));
        ASSERT_TRUE(EsperaFoco("edtCodConta"));
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Digita(codigo);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); })) << codigo;
        EXPECT_EQ(dialogos.Textos().last(), "Código não cadastrado!");
        EXPECT_EQ(NomeFoco(), "edtCodConta");
    }
    // The refusal left the focus in the field, so no click is needed before replacing the text.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    // Also the beginning of 50, yet the exact code must win and open account 5 without the list.
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mskDataIni"));
    EXPECT_EQ(Controle<QLabel>(w, "lblBanco")->text(), "BANCO DO BRASIL  AG. 1234  C/C 98765-0");
}

TEST_F(LivrosAntigosJanelaDb, RelatoriosPedemUnidadeEPeriodoComLancamentos) {
    // The chart's print without a cost unit asks for one instead of printing nothing.
    AbreMenu("mamPlanoContas");
    auto* plano = EsperaJanela<TfrmRelPlanoContas>();
    ASSERT_NE(plano, nullptr);
    EXPECT_EQ(plano->windowTitle(), "Plano de Contas");
    ASSERT_TRUE(EsperaFoco("edtCodUC")) << NomeFoco().toStdString();
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().join("|"), "Informe a unidade de custo!");
    SalvaTela(plano, "livros/rel_plano.png");
    // The next window also has a field named edtCodUC, and the focus is checked by name, so this
    // one is closed first.
    plano->close();

    // The entries report over a period without entries of the unit says so and prints nothing.
    dialogos.Mensagens.clear();
    AbreMenu("mamRelLancContabeis");
    auto* rel = EsperaJanela<TfrmRelLancamentos>();
    ASSERT_NE(rel, nullptr);
    ASSERT_TRUE(EsperaFoco("edtCodUC")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mskDataIni")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Home);
    // Starts on 9 April 2026, a month after the only entry of unit 1, so the period is empty.
    Digita(kDia.addDays(30).toString("ddMMyyyy"));
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().join("|"), "Não existem lançamentos no período!");
    SalvaTela(rel, "livros/rel_lancamentos.png");
}

// "Histórico Bancário" from its menu entry by keys: a text without a type is refused with nothing
// written; with "CRÉDITO" chosen it is saved.
TEST_F(LivrosAntigosJanelaDb, HistoricoBancarioPeloTeclado) {
    ASSERT_TRUE(AbrePorTeclas("mamHistBco"));
    auto* w = EsperaJanela<TfrmHistBco>();
    ASSERT_NE(w, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesHist")) << NomeFoco().toStdString();
    Digita("deposito em cheque");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().join("|"), "Tipo deve ser informado!");
    EXPECT_EQ(ValorSQL("Select Count(*) From HistBco").toInt(), 0);
    // The refusal puts the focus on the missing field, so the type can be chosen straight away.
    ASSERT_TRUE(EsperaFoco("cbxTipo")) << NomeFoco().toStdString();
    Digita("C");
    EXPECT_EQ(Controle<QComboBox>(w, "cbxTipo")->currentText(), "CRÉDITO");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From HistBco").toInt() == 1; })) << dialogos.Textos().join("|").toStdString();
    // The first record gets code 1, the text keeps the lower case in which it was typed, and
    // CRÉDITO is stored as the single letter C.
    EXPECT_EQ(ValorSQL("Select CodHist || '|' || DesHist || '|' || Tipo From HistBco").toString(), "1|deposito em cheque|C");
    SalvaTela(w, "livros/historicos.png");
}
