// "Exportar para ECF" of the financial terminal: the order received by the selected entry goes to
// the point of sale through the sales-order window, driven hidden, into either kind of target; the
// entry shows the pre-sale's number at once, and a refusal of the order window reaches the cashier.
// The same export is offered right after a final consumer's order is received, and only then.
#include "finance/caixa/windows/untDesdobramento.h"
#include "finance/caixa/windows/TerminalCaixaTeste.h"
#include "sales/TerminalTeste.h"
#include "sales/pedidos/BancoPDVTeste.h"
#include "sales/windows/untPV.h"
#include "shell/ExportaCadastros.h"
#include "shell/windows/FormDinamico.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Seeds a shop, three orders and an open shift 12, then lets each test drive the terminal by key
// and mouse and compare the grid, the dialogs asked and the rows stored. The shop's own database
// is one target; a second one, created by the test under kConexaoPDV, is the other. Data goes in
// before the window is opened, and a change of TipoPDV goes through Tipo so that the loaded
// configuration follows the stored one. PedidoAReceber and Receber add open instalments for a test
// to receive, and Lancamentos tells whether the receipt was written. TearDown undoes this in
// reverse: the order window first, then the connections.
class TerminalCaixaECFJanelaDb : public TerminalCaixaJanelaBase {
protected:
    void SetUp() override {
        // The call names JanelaPrincipalDb, so any SetUp that TerminalCaixaJanelaBase may have is
        // bypassed and all the data this fixture needs is seeded below.
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure inside the base's SetUp only returns from that function; without
        // this test the inserts below would run on a database that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        // The new database's customer-credit form, numbered as this shop has it.
        ExecutaSQL("Update Finalizadoras Set CodFinal = 5, DesFinal = 'CREDITO', MostrarCx = 'S' Where FinalCred = 'S'");
        // Group, account, then the configuration that points at account 10: each row follows the
        // one it refers to.
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, HabEstoqueF = 'N', ExportaServPDV = 'S'");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '85111000')");
        // An update, not an insert: product 1 and customer 10 must already exist at this point,
        // since an update that matches no row changes nothing and reports no error.
        ExecutaSQL("Update Produtos Set CodFiscal = '85111000' Where CodPro = 1");
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (900, 1, 10, 'O')");
        // Orders 500 and 502 came from a quote; 501 did not.
        for (const auto& [pedido, orcamento] : {std::pair{500, QVariant(900)}, {501, QVariant(QMetaType(QMetaType::Int))}, {502, QVariant(900)}}) {
            // The last parameter is CodOrc. For 501 it is a null of integer type, which is stored
            // as NULL and marks an order without a quote.
            ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
                       "ValDespAce, TotalPed, TotalItens, TotalServicos, CodOrc) "
                       "values (?, 1, 10, 1, 1, Current_Date, '10:00:00', 'N', 0, 0, 0, 200, 200, 0, ?)",
                       {pedido, orcamento});
            // Two units at 100 make the 200 written in TotalPed and TotalItens; change one and the
            // other has to follow.
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (?, 1, 2, 100, 100, 0)", {pedido});
        }
        // The cashier's open shift received the three orders, 502 last.
        ExecutaSQL("Insert into TerRec (CodTR, Usuario, Fechado) values (12, 'ANA', 'N')");
        // CodLanc gives the order of the grid: row 0 is 501, row 1 is 500, row 2 is 502. The first
        // test walks it from the bottom up.
        for (const auto& [lanc, doc] : {std::pair{1, "501"}, {2, "500"}, {3, "502"}})
            ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, Tipo, CodCli, Documento, NPrest, HoraLanc) values (12, ?, 2, 10, ?, 1, '10:30')",
                       {lanc, QString::fromLatin1(doc)});
        // Loaded last, so that the configuration in memory includes the updates made above.
        orv::cdsConfig().Carrega();
    }
    void TearDown() override {
        // The order window stays, hidden, after the cashier drove it: it goes with the test.
        if (frmPV) frmPV->close();
        // Runs pending deferred deletions now instead of in some later event loop, so a window
        // deleted that way is gone before the connections are closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The guard lets a test that ended before the connection was registered tear down as well.
        // The test's own QSqlDatabase variable is already out of scope here.
        if (QSqlDatabase::contains(orv::kConexaoPDV)) orv::FechaConexao(orv::kConexaoPDV);
        JanelaPrincipalDb::TearDown();
    }
    // Writes the type of target and reloads the configuration; with the update alone, cdsConfig
    // would still hold the previous value.
    static void Tipo(const char* t) {
        ExecutaSQL("Update Config Set TipoPDV = ?", {QString::fromLatin1(t)});
        orv::cdsConfig().Carrega();
    }
    // An order that came from the quote, its receivable of one instalment and its payment split in cash.
    static void PedidoAReceber(int pedido, int cliente) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
                   "ValDespAce, TotalPed, TotalItens, TotalServicos, CodOrc) "
                   "values (?, 1, ?, 1, 1, Current_Date, '10:00:00', 'N', 0, 0, 0, 200, 200, 0, 900)",
                   {pedido, cliente});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (?, 1, 2, 100, 100, 0)", {pedido});
        // The receivable's document is the order number as text, which is what ties the instalment
        // to the order.
        Receber(cliente, QString::number(pedido));
        // The same 200 as the order and its instalment, so the page can come up already balanced:
        // the second test finds "Fechado" without typing a payment.
        ExecutaSQL("Insert into FormaPag (CodPed, CodFinal, Valor) values (?, 1, 200)", {pedido});
    }
    // One receivable with a single instalment, number 1, for the whole 200. Used alone it gives a
    // document with neither an order nor a payment split, so the test has to enter the payment
    // form itself.
    static void Receber(int cliente, const QString& documento) {
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi, CodConta) values (?, ?, 200, Current_Date, 10)", {cliente, documento});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (?, ?, 1, 200, Current_Date)", {cliente, documento});
    }
    // Counts within shift 12, the one opened in SetUp, so the result is 1 for a receipt that was
    // written and 0 for one that was refused.
    static int Lancamentos(const QString& documento) {
        return ValorSQL("Select Count(*) From TerRecItens Where CodTR = 12 And Documento = ?", {documento}).toInt();
    }
};

}  // namespace

// Goes through the grid from the last row to the first: 502 into the separate database, 500 into
// this one, then 501, which is refused. Each round starts from the selection the previous one
// left, so the order of the cases must match the order of the rows.
TEST_F(TerminalCaixaECFJanelaDb, ExportaOPedidoDoLancamentoNosDoisTiposDePDV) {
    QSqlDatabase keld = CriaBancoKELD(*banco, orv::kConexaoPDV);
    AbreMenu("mamTR");
    auto* w = EsperaJanela<TfrmTerminalCaixa>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Espera([&] { return w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    auto* exportar = Controle<QAbstractButton>(w, "btnExportarECF");
    ASSERT_EQ(grade->rowCount(), 3);
    // The last entry is selected on opening; the first case relies on it, as it expects 502 on the
    // current row.
    ASSERT_EQ(grade->currentRow(), 2);
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));

    // The separate point-of-sale database for 502, the point-of-sale tables of this one for 500.
    const struct {
        const char* tipo;
        int pedido;
        const char* contagem;   // the pre-sales written into the target
        // Chooses the connection for the count: the separate database when true, the shop's own
        // when false.
        bool separado;
    } casos[] = {{"U", 502, "Select Count(*) From PedVenda Where CodPVRet = 502", true},
                 {"S", 500, "Select Count(*) From PDVPedVenda Where CodPVRet = 500", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        Tipo(c.tipo);
        // Kept before the click, because the wait and the checks that follow must look at the row
        // that was exported.
        const int linha = grade->currentRow();
        ASSERT_EQ(grade->item(linha, 3)->text(), QString::number(c.pedido));
        ASSERT_TRUE(exportar->isEnabled());
        // Queued before the click, since the question is answered while the export is running.
        dialogos.Respostas = {true};
        QTest::mouseClick(exportar, Qt::LeftButton);
        // Column 7 holds the pre-sale's number and column 3 the document; the cell filling up is
        // the sign that the export has come back to the terminal.
        ASSERT_TRUE(Espera([&] { return !grade->item(linha, 7)->text().isEmpty(); })) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja exportar pedido para ECF?"}));
        // A null CodPedEcf converts to 0, so the check for a number above 0 also catches an order
        // that was never marked as exported.
        const int n = ValorSQL("Select CodPedEcf From Pedidos Where CodPed = ?", {c.pedido}).toInt();
        ASSERT_GT(n, 0);
        EXPECT_EQ(grade->item(linha, 7)->text(), QString::number(n));
        EXPECT_EQ(dialogos.Textos().last(), "PV exportado com sucesso!\rNúmero orçamento gerado: " + QString::number(n));
        EXPECT_EQ(ValorSQL(c.contagem, {}, c.separado ? keld : orv::zcnOrvalis()).toInt(), 1);
        // An order that already has its number can't be exported again from the entry; for 501,
        // which gets none, the button is still enabled at the end.
        EXPECT_FALSE(exportar->isEnabled());
        // The order window was only a means: hidden, empty, no longer driven.
        ASSERT_NE(frmPV, nullptr);
        EXPECT_FALSE(frmPV->isVisible());
        EXPECT_FALSE(frmPV->Carregado);
        EXPECT_FALSE(frmPV->ChamadoPeloCaixa);
        orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_ecf.png"));
        // The list accumulates; without clearing it the next round would find two questions where
        // exactly one is expected.
        dialogos.Perguntas.clear();
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        // The click gives the grid the keyboard, so that the Up key moves the selection: row 2 to
        // 1 after the first round, 1 to 0 after the second.
        ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
        Tecla(Qt::Key_Up);
    }

    // 501 has no quote: the order window refuses, the cashier shows why, nothing is written.
    ASSERT_EQ(grade->item(grade->currentRow(), 3)->text(), "501");
    dialogos.Respostas = {true};
    QTest::mouseClick(exportar, Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().last() == "Não é possivel exportar PV sem orçamento!"; }))
        << dialogos.Textos().join("|").toStdString();
    // A refusal leaves no trace: the order has no number, the cell stays empty and the button can
    // be pressed again.
    EXPECT_TRUE(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 501").isNull());
    EXPECT_TRUE(grade->item(0, 7)->text().isEmpty());
    EXPECT_TRUE(exportar->isEnabled());
    // The flag is dropped on the refused path too; otherwise the order window would go on behaving
    // as if the terminal were driving it.
    EXPECT_FALSE(frmPV->ChamadoPeloCaixa);
}

// Receives two orders of the same final consumer in one window, answering "no" for 510 and "yes"
// for 511, so the second half also shows that an earlier refusal doesn't stop a later export.
TEST_F(TerminalCaixaECFJanelaDb, RecebimentoDeConsumidorFinalOfereceAExportacao) {
    QSqlDatabase keld = CriaBancoKELD(*banco, orv::kConexaoPDV);
    Tipo("U");
    ExecutaSQL("Update Clientes Set ConsumidorFinal = 'S' Where CodCli = 10");
    PedidoAReceber(510, 10);
    PedidoAReceber(511, 10);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    // Returned as a QVariant, not an int, so that an order without a number (null) can be told
    // from one with a number.
    const auto ecf = [](int pedido) { return ValorSQL("Select CodPedEcf From Pedidos Where CodPed = ?", {pedido}); };
    const auto preVendas = [&](int pedido) { return ValorSQL("Select Count(*) From PedVenda Where CodPVRet = ?", {pedido}, keld).toInt(); };

    // No: the receipt stays, nothing goes to the point of sale, the order window is never opened.
    ASSERT_TRUE(EscolheParcela("510", 10)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Fechado");
    dialogos.Respostas = {false};
    Tecla(Qt::Key_C, Qt::AltModifier);
    // Waits for the entry and the question together; the entry alone could be there before the
    // question had been asked.
    ASSERT_TRUE(Espera([&] { return Lancamentos("510") == 1 && dialogos.Perguntas.size() == 1; }))
        << dialogos.Textos().join("|").toStdString() << dialogos.Perguntas.join("|").toStdString() << Lancamentos("510");
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja exportar pedido para ECF?"}));
    EXPECT_TRUE(ecf(510).isNull());
    EXPECT_EQ(preVendas(510), 0);
    EXPECT_EQ(frmPV, nullptr);
    // Three seeded entries plus this receipt, so the new one is at index 3.
    ASSERT_EQ(grade->rowCount(), 4);
    EXPECT_TRUE(grade->item(3, 7)->text().isEmpty());

    // Yes: the order window exports the order, hidden; the new entry shows the pre-sale's number.
    dialogos.Perguntas.clear();
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    ASSERT_TRUE(EscolheParcela("511", 10)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !ecf(511).isNull(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja exportar pedido para ECF?"}));
    EXPECT_EQ(Lancamentos("511"), 1);
    // The instalment is settled as well as listed: the export that follows the receipt doesn't
    // undo the payment.
    EXPECT_FALSE(ValorSQL("Select DataPagto From CtItRec Where CodCli = 10 And Documento = '511'").isNull());
    const int n = ecf(511).toInt();
    ASSERT_GT(n, 0);
    // Ties the two databases together: the pre-sale that names order 511 has the same number that
    // the order stores in CodPedEcf.
    EXPECT_EQ(ValorSQL("Select CodPed From PedVenda Where CodPVRet = 511", {}, keld).toInt(), n);
    EXPECT_EQ(ValorSQL("Select Count(*) From PedVendaItens Where CodPed = ?", {n}, keld).toInt(), 1);
    EXPECT_EQ(dialogos.Textos().last(), "PV exportado com sucesso!\rNúmero orçamento gerado: " + QString::number(n));
    ASSERT_EQ(grade->rowCount(), 5);
    EXPECT_EQ(grade->item(4, 3)->text(), "511");
    EXPECT_EQ(grade->item(4, 7)->text(), QString::number(n));
    // The "yes" given for 511 exported that order alone; 510 still has no number.
    EXPECT_TRUE(ecf(510).isNull());
    // The order window was only a means; the terminal is in front again, ready for the next receipt.
    ASSERT_NE(frmPV, nullptr);
    EXPECT_FALSE(frmPV->isVisible());
    EXPECT_FALSE(frmPV->Carregado);
    EXPECT_FALSE(frmPV->ChamadoPeloCaixa);
    EXPECT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    EXPECT_TRUE(SemModal());
    Tecla(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return Controle<QTabWidget>(w, "pgcCaixa")->currentWidget()->objectName() == "tbsLancamentos"; }));
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_oferta_ecf.png"));
}

// Each of the eight cases breaks one condition for the offer. The first four write the receipt and
// still must not ask; the last four don't get as far as writing it. One window serves them all, so
// every round begins by clearing the page.
TEST_F(TerminalCaixaECFJanelaDb, ExportacaoSoEOferecidaAposRecebimentoGravadoDePedidoDeConsumidorFinal) {
    QSqlDatabase keld = CriaBancoKELD(*banco, orv::kConexaoPDV);
    Tipo("U");
    ExecutaSQL("Update Clientes Set ConsumidorFinal = 'S' Where CodCli = 10");
    ExecutaSQL("Update Clientes Set ConsumidorFinal = 'N' Where CodCli = 11");
    // Makes form 2 a card form, which case 526 needs to bring up the card dialog.
    ExecutaSQL("Update Finalizadoras Set LancaCartao = 'S' Where CodFinal = 2");
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();

    const struct {
        const char* nome;
        int cliente;
        QString documento;
        const char* expPvCpFiscal;
        // Runs after the order and its receivable exist and before the instalment is chosen.
        std::function<void()> prepara;   // the data as it stands before the receipt
        // Returns false when a field can't be reached, which ends the test at that step instead of
        // confirming a half-filled page.
        std::function<bool()> paga;      // what the cashier does between the instalment and the confirm
        bool gravado;
    } casos[] = {
        {"pedido já exportado", 10, "520", "S", [] { ExecutaSQL("Update Pedidos Set CodPedEcf = 77 Where CodPed = 520"); }, [] { return true; },
         true},
        {"cliente que não é consumidor final", 11, "521", "S", [] {}, [] { return true; }, true},
        {"configuração desligada", 10, "522", "N", [] {}, [] { return true; }, true},
        {"documento que não é pedido", 10, "D523", "S", [] {}, [&] { return Finalizadora(w, 1, "1"); }, true},
        {"valor pago a menor", 10, "524", "S", [] {}, [&] { return Substitui(w, "ed1VF", "100"); }, false},
        {"baixa feita por outro caixa", 10, "525", "S", [] {},
         [] {
             // Runs after the instalment was chosen, so the page holds it as open while the stored
             // row is already paid.
             ExecutaSQL("Update CtItRec Set DataPagto = Current_Date, ValPagto = 200 Where CodCli = 10 And Documento = '525'");
             return true;
         },
         false},
        {"cartão recusado", 10, "526", "S", [] {},
         [&] {
             // Registered now, runs when the dialog appears during the confirm, and turns the card
             // down with Alt+N.
             roteiro.Quando<TfrmDinamico>([](TfrmDinamico*) { Tecla(Qt::Key_N, Qt::AltModifier); }, "cartão");
             // The card in place of the order's cash is asked about first: "Sim".
             dialogos.Respostas = {true};
             return Finalizadora(w, 1, "2");
         },
         false},
        {"desdobramento cancelado", 10, "527", "S", [] {},
         [&] {
             roteiro.Quando<TfrmDesdobramento>([](TfrmDesdobramento*) { Tecla(Qt::Key_N, Qt::AltModifier); }, "desdobramento");
             if (!Substitui(w, "ed1VF", "100")) return false;
             Tecla(Qt::Key_Return);
             // The field is enabled once the first amount has been taken in, hence the wait before
             // typing into it.
             return Espera([&] { return Controle<QWidget>(w, "edtDesdobramento")->isEnabled(); }) && Substitui(w, "edtDesdobramento", "100");
         },
         false},
    };
    // Connected after the window was built: Qt calls slots in the order they were connected, so
    // the spy's count changes last.
    QSignalSpy confirmou(Controle<QAbstractButton>(w, "btnConfirmar"), &QAbstractButton::clicked);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // "D523" isn't a number and gives 0, which selects the branch without an order; the
        // CodPedEcf queries then look for order 0 and return null both times.
        const int pedido = c.documento.toInt();
        if (pedido > 0) PedidoAReceber(pedido, c.cliente);
        else Receber(c.cliente, c.documento);
        ExecutaSQL("Update Config Set ExpPvCpFiscal = ?", {QString::fromLatin1(c.expPvCpFiscal)});
        c.prepara();
        // 77 for order 520 and null for the others; compared at the end of the round, so a number
        // neither appears, disappears nor changes.
        const QVariant ecfAntes = ValorSQL("Select CodPedEcf From Pedidos Where CodPed = ?", {pedido});
        confirmou.clear();
        dialogos.Perguntas.clear();
        dialogos.Respostas = {true, true};
        // A refused receipt can stay on the page, so the previous case is cancelled before the
        // next instalment is chosen.
        QTest::mouseClick(Controle<QWidget>(w, "btnCancelar"), Qt::LeftButton);
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        ASSERT_TRUE(EscolheParcela(c.documento, c.cliente)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        ASSERT_TRUE(c.paga()) << NomeFoco().toStdString();
        // The spy hears the click after the window's own handler has finished the confirm.
        Tecla(Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return confirmou.count() == 1 && roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
        EXPECT_EQ(Lancamentos(c.documento), c.gravado ? 1 : 0) << dialogos.Textos().join("|").toStdString();
        EXPECT_FALSE(dialogos.Perguntas.contains("Deseja exportar pedido para ECF?"));
        const QVariant ecf = ValorSQL("Select CodPedEcf From Pedidos Where CodPed = ?", {pedido});
        // Both comparisons are needed, because toInt alone would treat a null and a stored 0 as
        // equal.
        EXPECT_EQ(ecf.isNull(), ecfAntes.isNull());
        EXPECT_EQ(ecf.toInt(), ecfAntes.toInt());
        // Counts the whole table, so a pre-sale left by an earlier case would show up here too.
        EXPECT_EQ(ValorSQL("Select Count(*) From PedVenda", {}, keld).toInt(), 0);
        EXPECT_EQ(frmPV, nullptr);
    }
    ExecutaSQL("Update Config Set ExpPvCpFiscal = 'S'");
}
