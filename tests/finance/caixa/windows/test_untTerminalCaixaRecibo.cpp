// The financial terminal's receipts and cheques as a cashier uses them: "Emitir recibo" on the
// entries (the ticked receipts, the credit voucher, the receipt of a payment), cheques typed in
// while receiving and written only with the receipt, a stored cheque redeemed or discounted, and
// a multiple receipt paid partly by card.
#include "finance/caixa/Cheques.h"
#include "finance/caixa/Pagamentos.h"
#include "finance/caixa/windows/untChequeCaixa.h"
#include "finance/caixa/windows/untMultiContas.h"
#include "finance/caixa/windows/TerminalCaixaTeste.h"
#include "platform/ImpressoraTexto.h"
#include "shell/windows/FormDinamico.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Prepares a shop with a cash, a card, a cheque and a credit form, and each test then opens a
// shift by code before it opens the window. Dialogs are modal, so a test registers in roteiro what
// to do with each one before the key or click that brings it up, and afterwards checks that every
// registered step has run. Receber supplies the open instalments, and Imprime catches the printed
// document so that its text can be read. The database is then queried for what was written and,
// just as often, for what must not have been.
class ReciboCaixaJanelaDb : public TerminalCaixaJanelaBase {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        // Forms 1, 2 and 3 are told apart by one flag each: Dinheiro, LancaCartao and
        // CadastraCheques. The tests type the numbers 1 and 2 into the form fields, so they have
        // to stay as they are.
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, Dinheiro) values (1, 'DINHEIRO', 'N', 'S', 'S')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, LancaCartao) values (2, 'CARTAO', 'N', 'S', 'S')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, CadastraCheques) values (3, 'CHEQUE', 'N', 'S', 'S')");
        // The new database's customer-credit form, numbered as this shop has it.
        ExecutaSQL("Update Finalizadoras Set CodFinal = 5, DesFinal = 'CREDITO', MostrarCx = 'S' Where FinalCred = 'S'");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'MERCADORIAS', 2)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO VISA')");
        // The bank of the cheques typed here: its number must be found to move on.
        ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (237, 'BRADESCO')");
        // The multiple receipt picks this brand by its number and asks for two instalments, hence
        // PermiteParcelamento at 1.
        ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (1, 'VISA', 1, 2, 30, 1)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'S', FecharCxDif = 'N', "
                   "Empresa = 'AUTOPECAS ORVALIS', NomeFantasia = 'ORVALIS'");
    }
    // A single instalment worth the whole document, always for customer 1, so tests refer to it by
    // document alone.
    static void Receber(const QString& doc, double valor) {
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi, CodConta) values (1, ?, ?, Current_Date, 10)", {doc, valor});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, ?, 1, ?, Current_Date)", {doc, valor});
    }
    // Puts a viewer of its own in place, clicks "Emitir recibo" and returns the document it was
    // handed, or null if none came before the wait ran out. Any dialog the click opens must
    // already be scripted, as nothing here answers it.
    static std::shared_ptr<orv::TDocumentoTexto> Imprime(QWidget* w) {
        std::shared_ptr<orv::TDocumentoTexto> doc;
        // The lambda writes to the local variable by reference, so it must not remain installed
        // once this function returns.
        orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { doc = d; });
        QTest::mouseClick(Controle<QAbstractButton>(w, "btnRecibo"), Qt::LeftButton);
        Espera([&] { return doc != nullptr; });
        // Takes the viewer out again before the variable it writes to goes out of scope.
        orv::DefineVisualizador(nullptr);
        return doc;
    }
};

}  // namespace

// Builds four entries by code, R1 of 100, R2 of 50, a credit of 30 and a loose payment of 12,50,
// and prints three documents from them: the credit voucher, one receipt for both instalments and
// the receipt of the payment.
TEST_F(ReciboCaixaJanelaDb, EmiteReciboComprovanteDeCreditoEReciboDePagamento) {
    using namespace orv::caixa;
    const int tr = orv::caixa::AbreTerminal("ANA", QDate::currentDate());
    for (const auto& [doc, valor] : {std::pair{"R1", 100.0}, {"R2", 50.0}}) {
        Receber(doc, valor);
        TRecebimento r;
        r.CodTR = tr;
        r.CodCli = 1;
        r.Documento = doc;
        r.NPrest = 1;
        r.Valor = valor;
        // One payment of the whole amount in form 1, cash, so the receipt closes without a
        // difference.
        r.Tenders = {{1, valor}};
        r.CodContaUC = 0;
        r.CodContaPC = 10;
        ConfirmaRecebimento(r);
    }
    TRecebimento c;
    c.CodTR = tr;
    // A credit settles no document, so none is given; the number it receives comes back in
    // DocCredito and is kept to find it in the list and on the voucher.
    c.CreditoCliente = true;
    c.CodCli = 1;
    c.Valor = 30;
    c.Tenders = {{1, 30}};
    c.CodContaUC = 0;
    c.CodContaPC = -1;
    const QString credito = ConfirmaRecebimento(c).DocCredito;
    TAvulso a;
    a.CodTR = tr;
    // The number is asked for here and kept, because the printed receipt is checked against it at
    // the end.
    a.Documento = ProximoAvulso();
    a.Valor = 12.5;
    a.Tenders = {{1, 12.5}};
    a.Historico = "CAFE DA EQUIPE";
    a.CodContaUC = 0;
    a.CodContaPC = 20;
    // Written last, which puts the payment on row 3, below the three receipts.
    LancaPagamentoAvulso(a);

    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    auto* lista = Controle<QTableWidget>(w, "dbgLancamentos");
    ASSERT_EQ(lista->rowCount(), 4);
    ASSERT_TRUE(orvteste::ClicaNaGrade(lista));
    ASSERT_TRUE(EsperaFoco("dbgLancamentos"));
    // From the last row (the payment) up to the first receipt.
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Up);
    // Three steps up from row 3; the receipt is issued for the entry selected here, so the
    // customer's dialog depends on it.
    ASSERT_EQ(lista->currentRow(), 0);
    ASSERT_TRUE(Controle<QWidget>(w, "btnRecibo")->isEnabled());

    // Every receipt of the customer is listed ticked; a credit with other rows is refused and the
    // dialog stays; unticking the two instalments leaves the credit: its voucher is printed.
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Emissão de recibo");
            ASSERT_TRUE(Espera([&] { return d->isActiveWindow(); }));
            auto* g = Controle<QTableWidget>(d, "dbgRecibo");
            // Four entries but three rows: the payment isn't something received from the customer
            // and is left out.
            ASSERT_EQ(g->rowCount(), 3);
            EXPECT_EQ(g->item(0, 2)->text(), "R1");
            EXPECT_EQ(g->item(2, 2)->text(), credito);
            EXPECT_EQ(g->item(0, 0)->text(), "✓");
            EXPECT_EQ(g->item(1, 3)->text(), "50,00");
            EXPECT_TRUE(Controle<QCheckBox>(d, "chkTodos")->isChecked());
            // 100 + 50 + 30, all rows being ticked on opening.
            EXPECT_EQ(Controle<QLabel>(d, "lblTotalRecibo")->text(), "Total : 180,00");
            orvteste::SalvaTela(d, QStringLiteral("caixa/emissao_recibo.png"));
            EXPECT_EQ(NomeFoco(), "dbgRecibo");
            // Confirmed with everything ticked on purpose, to bring up the refusal of a credit
            // mixed with instalments.
            QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
            EXPECT_TRUE(dialogos.Textos().contains("Não é possível imprimir crédito com outros recebimentos!"))
                << dialogos.Textos().join("|").toStdString() << NomeFoco().toStdString();
            EXPECT_TRUE(d->isVisible());
            ASSERT_TRUE(orvteste::ClicaNaGrade(Controle<QAbstractItemView>(d, "dbgRecibo")));
            Tecla(Qt::Key_Space);
            Tecla(Qt::Key_Down);
            // Return toggles the row just as Space did on the first one, and doesn't confirm the
            // dialog.
            Tecla(Qt::Key_Return);
            EXPECT_EQ(g->item(0, 0)->text(), "");
            // 180 less 100 and 50 leaves the credit alone, which can be confirmed.
            EXPECT_EQ(Controle<QLabel>(d, "lblTotalRecibo")->text(), "Total : 30,00");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "emissão de recibo com crédito");
    // The click inside returns after the scripted dialog has closed, so the script is registered
    // first and checked as finished next.
    auto doc = Imprime(w);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_NE(doc, nullptr) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(doc->TextoPagina(0).contains("COMPROVANTE DE DIREITO A CREDITO"));
    EXPECT_TRUE(doc->TextoPagina(0).contains("Documento : " + credito));

    // Nothing ticked prints nothing; the two instalments give one receipt of 150,00.
    dialogos.Mensagens.clear();
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            ASSERT_TRUE(Espera([&] { return d->isActiveWindow(); }));
            auto* chk = Controle<QCheckBox>(d, "chkTodos");
            // One click on the box that was ticked unticks every row, taking the total to 0,00.
            QTest::mouseClick(chk, Qt::LeftButton);
            EXPECT_EQ(Controle<QLabel>(d, "lblTotalRecibo")->text(), "Total : 0,00");
            QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
            EXPECT_TRUE(dialogos.Textos().contains("Selecione os recebimentos para o recibo!")) << dialogos.Textos().join("|").toStdString();
            EXPECT_TRUE(d->isVisible());
            ASSERT_TRUE(orvteste::ClicaNaGrade(Controle<QAbstractItemView>(d, "dbgRecibo")));
            Tecla(Qt::Key_Space);
            Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Space);
            // 100 + 50 with the credit on row 2 left unticked; otherwise the confirm would be
            // refused again.
            EXPECT_EQ(Controle<QLabel>(d, "lblTotalRecibo")->text(), "Total : 150,00");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "emissão de recibo das parcelas");
    doc = Imprime(w);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_NE(doc, nullptr) << dialogos.Textos().join("|").toStdString();
    const QString recibo = doc->TextoPagina(0);
    EXPECT_TRUE(recibo.contains("RECIBO DE PAGAMENTO"));
    // Both documents on one sheet show that the ticked rows are joined in a single receipt.
    EXPECT_TRUE(recibo.contains("Documento(s): R1 - R2"));
    EXPECT_TRUE(recibo.contains("Recebemos de JOAO DA SILVA a importância de R$ 150,00"));

    // The loose payment: its receipt straight away, no dialog.
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::ClicaNaGrade(lista));
    // Row 3 is the payment; the click before it is there to give the grid the focus.
    lista->setCurrentCell(3, 0);
    ASSERT_TRUE(EsperaFoco("dbgLancamentos"));
    // No dialog was scripted for this call: a payment is printed directly, and the final SemModal
    // confirms that none was left open.
    doc = Imprime(w);
    ASSERT_NE(doc, nullptr) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(doc->TextoPagina(0).contains("Documento : " + a.Documento));
    EXPECT_TRUE(doc->TextoPagina(0).contains("R$ 12,50"));
    EXPECT_TRUE(SemModal());
}

// Pays 300 with two cheques of 100 and 200. They are held by the page while the receipt is
// gathered and reach the tables together with it, so the counts are taken both before and after
// the confirm.
TEST_F(ReciboCaixaJanelaDb, ChequesDoRecebimentoSoSaoGravadosComEle) {
    orv::caixa::AbreTerminal("ANA", QDate::currentDate());
    Receber("D300", 300);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const int tr = w->TerminalAtual()->CodTR;
    ASSERT_TRUE(EscolheParcela("D300")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();

    // The first cheque proposes the whole amount; 100 of it asks for another of the same issuer,
    // which proposes the rest with the focus on its number.
    roteiro.Quando<TfrmChequeCaixa>(
        [&](TfrmChequeCaixa* d) {
            EXPECT_EQ(Controle<QLineEdit>(d, "edtValorCh")->text(), "300,00");
            EXPECT_EQ(Controle<QLineEdit>(d, "edtEmitente")->text(), "O PROPRIO");
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleNomeCliCh")->text(), "JOAO DA SILVA");
            EXPECT_EQ(Controle<QTabWidget>(w, "pgcCaixa")->currentWidget()->objectName(), "tbsCheques");
            ASSERT_TRUE(EsperaFoco("edtNumBco")) << NomeFoco().toStdString();
            // Bank, agency and account in the order of the fields, each Return moving on to the
            // next; after the third the focus is on the cheque's number.
            for (const char* t : {"237", "1234", "998877"}) {
                Digita(t);
                Tecla(Qt::Key_Return);
            }
            ASSERT_TRUE(EsperaFoco("edtNumCheque")) << NomeFoco().toStdString();
            Digita("501");
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "edtValorCh")));
            // Selects the proposed 300,00 so that 100 replaces it; typed without this, the digits
            // would be added to the text in the field.
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Digita("100");
            // Answers the offer of another cheque, which is made because 100 doesn't cover the
            // 300.
            dialogos.Respostas = {true};
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "primeiro cheque");
    // Both dialogs are of the same class, so the second is recognised by the amount it proposes:
    // 300 - 100 = 200,00. The class is tested first because the condition is also evaluated while
    // no such dialog is open.
    roteiro.Quando([] { return TRoteiro::Modal<TfrmChequeCaixa>() && TRoteiro::Modal<TfrmChequeCaixa>()->findChild<QLineEdit*>("edtValorCh")->text() == "200,00"; },
                   [&] {
                       auto* d = TRoteiro::Modal<TfrmChequeCaixa>();
                       EXPECT_TRUE(dialogos.Perguntas.contains("Deseja incluir mais um cheque do mesmo emitente?"));
                       // Carried over from the first cheque; here only the number is typed.
                       EXPECT_EQ(Controle<QLineEdit>(d, "edtNumBco")->text(), "237");
                       EXPECT_EQ(Controle<QLineEdit>(d, "dbleDesBco")->text(), "BRADESCO");
                       ASSERT_TRUE(EsperaFoco("edtNumCheque")) << NomeFoco().toStdString();
                       Tecla(Qt::Key_A, Qt::ControlModifier);
                       Digita("502");
                       Tecla(Qt::Key_C, Qt::AltModifier);
                   },
                   "segundo cheque");
    ASSERT_TRUE(ChequesNaLinha1(w)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QTabWidget>(w, "pgcCaixa")->currentWidget()->objectName(), "tbsRecebimentos");
    // The line receives the sum of the cheques, 100 + 200, not the amount of the last one.
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "300,00");
    EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Fechado");
    // Nothing is stored while the receipt is gathered.
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques").toInt(), 0);
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_cheques_recebimento.png"));
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "ed1VF")));
    // The confirm key goes to the focused window, so the page has to have the keyboard back after
    // the dialogs.
    ASSERT_TRUE(EsperaFoco("ed1VF"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    // The entry's number is read first, because the cheques must carry it along with the shift.
    const int lanc = ValorSQL("Select CodLanc From TerRecItens Where CodTR = ?", {tr}).toInt();
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques Where CodTR = ? And CodLanc = ? And Status = 'C'", {tr, lanc}).toInt(), 2);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Valor) From Cheques").toDouble(), 300);
    // One link per cheque to instalment 1 of D300, so a cheque can be traced to the debt it paid.
    EXPECT_EQ(ValorSQL("Select Count(*) From ChequeCtRec Where Documento = 'D300' And NPrest = 1 And CodTR = ?", {tr}).toInt(), 2);
    EXPECT_EQ(Controle<QTableWidget>(w, "dbgCheques")->rowCount(), 2);
}

TEST_F(ReciboCaixaJanelaDb, ChequesDeLinhaQueDeixaDeSerChequeNaoSaoGravados) {
    orv::caixa::AbreTerminal("ANA", QDate::currentDate());
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const int tr = w->TerminalAtual()->CodTR;
    // Line 1 first took a cheque of the whole amount; then the customer paid in cash after all.
    const struct {
        const char* nome;
        const char* documento;
        // Takes the page from "paid by cheque" to "paid in cash"; false means that a field
        // couldn't be reached.
        std::function<bool()> mudaLinha;
        const char *descricao, *valor;   // the line that holds the cash in the end
    } casos[] = {
        {"linha 1 passa a dinheiro", "D310", [&] { return Finalizadora(w, 1, "1"); }, "ed1DesFinal", "ed1VF"},
        {"linha 1 esvaziada, dinheiro na linha 2", "D311",
         [&] {
             if (!Substitui(w, "ed1VF", "")) return false;
             Tecla(Qt::Key_Return);
             return Finalizadora(w, 2, "1");
         },
         "ed2DesFinal", "ed2VF"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each round has its own document, because the previous one has been paid by then.
        Receber(c.documento, 150);
        ASSERT_TRUE(EscolheParcela(c.documento)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        roteiro.Quando<TfrmChequeCaixa>(
            [&](TfrmChequeCaixa*) {
                ASSERT_TRUE(EsperaFoco("edtNumBco")) << NomeFoco().toStdString();
                for (const char* t : {"237", "1234", "998877"}) {
                    Digita(t);
                    Tecla(Qt::Key_Return);
                }
                ASSERT_TRUE(EsperaFoco("edtNumCheque")) << NomeFoco().toStdString();
                Digita("701");
                // The proposed 150 is accepted unchanged; it covers the receipt, so no second
                // cheque is offered and no answer needs to be queued.
                Tecla(Qt::Key_C, Qt::AltModifier);
            },
            "cheque");
        ASSERT_TRUE(ChequesNaLinha1(w)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        ASSERT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "150,00");
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        ASSERT_TRUE(c.mudaLinha()) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Controle<QLineEdit>(w, c.descricao)->text(), "DINHEIRO");
        // The cash line ends up with the whole amount without its being typed.
        EXPECT_EQ(Controle<QLineEdit>(w, c.valor)->text(), "150,00");
        Tecla(Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ? And Documento = ?", {tr, c.documento}).toInt() == 1; }))
            << dialogos.Textos().join("|").toStdString();
        const int lanc = ValorSQL("Select CodLanc From TerRecItens Where CodTR = ? And Documento = ?", {tr, c.documento}).toInt();
        // Counted over the whole tables, so after the second round this still vouches for the
        // first.
        EXPECT_EQ(ValorSQL("Select Count(*) From Cheques").toInt(), 0);
        EXPECT_EQ(ValorSQL("Select Count(*) From ChequeCtRec").toInt(), 0);
        EXPECT_EQ(ValorSQL("Select Count(*) From TRItensFinal Where CodTR = ? And CodLanc = ?", {tr, lanc}).toInt(), 1);
        // Together with the count above: there is one payment row and it is the 150 in cash, so
        // nothing of the cheque line remains.
        EXPECT_EQ(ValorSQL("Select Count(*) From TRItensFinal Where CodTR = ? And CodLanc = ? And CodFinal = 1 And Valor = 150", {tr, lanc}).toInt(), 1);
        EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = ?", {c.documento}).toDouble(), 150);
        EXPECT_EQ(Controle<QTableWidget>(w, "dbgCheques")->rowCount(), 0);
    }
}

// Redeems a returned cheque for cash through the window. A second cheque, still in hand, is
// offered in the same dialog and must come out of it unchanged.
TEST_F(ReciboCaixaJanelaDb, ResgateDeChequePelaJanela) {
    using namespace orv::caixa;
    const int tr = orv::caixa::AbreTerminal("ANA", QDate::currentDate());
    TCheque ch;
    ch.CodCli = 1;
    ch.NumBco = "237";
    ch.NumAgencia = "1234";
    ch.ContaCorrente = "998877";
    ch.DataVenc = ch.DataEntr = QDate::currentDate();
    ch.Valor = 80;
    ch.CodTR = tr;
    // The same structure serves both cheques; only the number changes between the two calls.
    ch.NumCheque = "601";
    const int devolvido = IncluiCheque(ch);
    // A cheque is stored as in hand, so the returned status is set directly, before the window
    // loads anything.
    ExecutaSQL("Update Cheques Set Status = 'V' Where Item = ?", {devolvido});
    ch.NumCheque = "602";
    const int carteira = IncluiCheque(ch);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();

    // What differs between kinds of cheque settlement: how the kind is selected, which cheque it
    // applies to, and the history, entry type and status it should leave.
    struct Caso {
        const char* tipo;
        const char* busca;   // typed on the kind selector
        int item;
        const char* historico;
        int tipoLanc;
        const char* status;
    };
    for (const Caso& c : {Caso{"Resgate de cheque", "R", devolvido, "RESGATE CHEQUE - ITEM: ", 5, "L"}}) {
        SCOPED_TRACE(c.tipo);
        Tecla(Qt::Key_R, Qt::AltModifier);
        auto* tipo = Controle<QComboBox>(w, "cbbTipo");
        ASSERT_TRUE(Espera([&] { return tipo->isVisible() && tipo->isEnabled(); }));
        // Choosing a kind resets the page and moves the focus on: the letter is typed on the selector
        // again until it reaches the kind.
        for (int i = 0; i < 6 && tipo->currentText() != c.tipo; ++i) {
            // Walks back with Shift+Tab until the selector has the focus. The limit of 40 ends the
            // walk if the selector can't be reached, and the check after it then reports where the
            // focus was.
            for (int k = 0; k < 40 && !tipo->hasFocus(); ++k) Tecla(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_TRUE(EsperaFoco("cbbTipo")) << NomeFoco().toStdString();
            Digita(c.busca);
        }
        ASSERT_EQ(tipo->currentText(), c.tipo);
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "mseCodCli")));
        ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
        // No document is typed for this kind: the customer's code leads to the choice of a cheque
        // instead.
        EXPECT_FALSE(Controle<QWidget>(w, "dbleDocumento")->isEnabled());
        roteiro.Quando<TfrmDinamico>(
            [&](TfrmDinamico* d) {
                EXPECT_EQ(d->windowTitle(), "Escolha o cheque");
                auto* g = Controle<QTableWidget>(d, "dbgEscolheCheque");
                // A redemption offers cheques in hand or returned; a discount only those in hand.
                ASSERT_EQ(g->rowCount(), c.item == devolvido ? 2 : 1);
                // The row is found by the item number in column 6, not by its position; the cursor
                // then goes down that many times from the first row.
                int linha = 0;
                while (g->item(linha, 6)->text().toInt() != c.item) ++linha;
                EXPECT_EQ(g->item(linha, 1)->text(), "BRADESCO");
                EXPECT_EQ(g->item(linha, 5)->text(), "80,00");
                orvteste::SalvaTela(d, QString("caixa/escolha_cheque_%1.png").arg(c.tipoLanc));
                for (int i = 0; i < linha; ++i) Tecla(Qt::Key_Down);
                Tecla(Qt::Key_Return);
            },
            "escolha do cheque");
        // The customer's code followed by Return opens the choice of cheque, which is why its
        // script was registered just before.
        Digita("1");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); }))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        ASSERT_TRUE(EsperaFoco("edtCodUcCR")) << NomeFoco().toStdString();
        // The amount comes from the cheque chosen, 80, and isn't typed anywhere in the terminal.
        EXPECT_EQ(Controle<QLineEdit>(w, "mseValor")->text(), "80,00");
        EXPECT_TRUE(Controle<QPlainTextEdit>(w, "memHistorico")->toPlainText().startsWith(c.historico));
        EXPECT_TRUE(Controle<QWidget>(w, "dbleCheques")->isVisible());
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "ed1CodFinal")));
        ASSERT_TRUE(EsperaFoco("ed1CodFinal"));
        Digita("1");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("ed1VF")) << NomeFoco().toStdString();
        EXPECT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "80,00");
        // Leaving the field is what takes in the amount and updates the difference.
        Tecla(Qt::Key_Tab);
        EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Fechado");
        orvteste::SalvaTela(w, QString("caixa/terminal_baixa_cheque_%1.png").arg(c.tipoLanc));
        Tecla(Qt::Key_C, Qt::AltModifier);
        // The cheque's status is the last sign awaited; once it has changed, the entry of the
        // matching type is looked for.
        ASSERT_TRUE(Espera([&] { return ValorSQL("Select Status From Cheques Where Item = ?", {c.item}).toString() == c.status; }))
            << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(ValorSQL("Select Count(*) From TerRecItens Where CodTR = ? And Tipo = ?", {tr, c.tipoLanc}).toInt(), 1);
        // The page is ready for the next receipt.
        EXPECT_TRUE(Espera([&] { return Controle<QComboBox>(w, "cbbTipo")->currentText() == "Contas a receber"; }));
    }
    // The other cheque offered stays in hand.
    EXPECT_EQ(ValorSQL("Select Status From Cheques Where Item = ?", {carteira}).toString(), "C");
}

// Receives 100 and 50 together as 150, paid with 30 in cash and 120 by card in two instalments.
// The result must be one entry per document, while the card rows refer to the group as a whole.
TEST_F(ReciboCaixaJanelaDb, RecebimentoMultiploComCartao) {
    orv::caixa::AbreTerminal("ANA", QDate::currentDate());
    Receber("M1", 100);
    Receber("M2", 50);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const int tr = w->TerminalAtual()->CodTR;
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    // Registered before the button is clicked: it searches the customer's open accounts, ticks
    // both rows and confirms.
    roteiro.Quando<TfrmMultiContas>([&](TfrmMultiContas* d) {
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "edtCodCli")));
        EXPECT_TRUE(EsperaFoco("edtCodCli"));
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_F, Qt::AltModifier);
        auto* grade = Controle<QTableWidget>(d, "dbgContas");
        EXPECT_TRUE(Espera([&] { return grade->rowCount() == 2; }));
        EXPECT_TRUE(EsperaFoco("dbgContas"));
        // Nothing is ticked when the list loads, so each of the two rows is marked with Space.
        Tecla(Qt::Key_Space);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Space);
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    QTest::mouseClick(Controle<QAbstractButton>(w, "btnMultiContas"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    w->activateWindow();
    ASSERT_EQ(Controle<QLineEdit>(w, "mseValor")->text(), "150,00");
    // 30 in cash, the rest by card: the card is asked last, before anything is written.
    for (const auto& [linha, forma, valor] : {std::tuple{1, "1", "30"}, {2, "2", ""}}) {
        ASSERT_TRUE(orvteste::ClicaNoCampo(w->findChild<QLineEdit*>(QString("ed%1CodFinal").arg(linha))));
        Digita(forma);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco(QString("ed%1VF").arg(linha))) << NomeFoco().toStdString();
        if (*valor) {
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Digita(valor);
        }
        Tecla(Qt::Key_Tab);
    }
    EXPECT_EQ(Controle<QLineEdit>(w, "ed2VF")->text(), "120,00");
    EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Fechado");
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Recebimento em cartão");
            // Read while the card dialog is open: if anything had been written before it, a card
            // turned down here would leave a receipt behind.
            EXPECT_EQ(ValorSQL("Select Count(*) From TerRecItens").toInt(), 0);
            EXPECT_EQ(Controle<QLineEdit>(d, "edtTotal")->text(), "120,00");
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleClienteCartao")->text(), "JOAO DA SILVA");
            ASSERT_TRUE(EsperaFoco("mseCodBan")) << NomeFoco().toStdString();
            Digita("1");
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtParcelas")) << NomeFoco().toStdString();
            // Two instalments, which later appear as two rows in LancamentosCartao.
            Digita("2");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "cartão do recebimento múltiplo");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // One entry for M1 and one for M2, although the cashier confirmed once.
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 2; }))
        << dialogos.Textos().join("|").toStdString();
    // The highest and the lowest number in the shift are the two ends of the group, since the
    // shift has no other entries.
    const int ultimo = ValorSQL("Select Max(CodLanc) From TerRecItens Where CodTR = ?", {tr}).toInt();
    const int primeiro = ValorSQL("Select Min(CodLanc) From TerRecItens Where CodTR = ?", {tr}).toInt();
    // Both card rows hang on the last entry and carry the first and last numbers of the group, so
    // the card payment can be traced to every document it helped to pay.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancamentosCartao Where IdCxa = ? And LinhaCxa = ? And CodLancTRIni = ? And CodLancTRFin = ?",
                       {tr, ultimo, primeiro, ultimo})
                  .toInt(),
              2);
    // The two card rows add up to 120: the card's share of the 150, without the 30 paid in cash.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValorOriginal) From LancamentosCartao Where IdCxa = ?", {tr}).toDouble(), 120);
}
