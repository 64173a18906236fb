// The financial terminal's questions around a receipt, as a cashier meets them: the change kept as
// customer credit goes through the credit step, where the credit's history is typed before
// anything is written; a tender that differs from the sales order's payment split is asked
// about; the shift's summary page.
#include "finance/caixa/windows/TerminalCaixaTeste.h"
#include "platform/ImpressoraTexto.h"
#include "platform/windows/untVisualizacao.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Follows receipts whose tenders do not simply match the amount due or the order, and checks what
// is written, summarised and printed. SetUp seeds the registers and opens the shift by a direct
// call, so the tests start with a shift in tr. A test adds its receivables with Receber, opens the
// window with AbreJanela, and the keyboard tests then go through EscolheParcela, Finalizadora and
// Substitui to Alt+C. Lancamentos counts the entries of the whole database, so the expected
// numbers rely on it starting empty.
class CreditoCaixaJanelaDb : public TerminalCaixaJanelaBase {
protected:
    void SetUp() override {
        // Calls JanelaPrincipalDb directly, so a SetUp in the immediate base class would not run
        // for these tests. Data they need has to be inserted here.
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, Dinheiro) values (1, 'DINHEIRO', 'N', 'S', 'S')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx) values (4, 'PIX', 'N', 'S')");
        // This shop numbers its own customer-credit form: the new database's one goes.
        ExecutaSQL("Delete From Finalizadoras Where FinalCred = 'S'");
        // Runs after the delete above, so code 5 is the one form marked FinalCred 'S'.
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, FinalCred) values (5, 'CREDITO', 'N', 'S', 'S')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'MERCADORIAS', 2)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'S', FecharCxDif = 'N', FormaPagTV = 0");
        // Opens the shift without the window; its number is later expected in the credit's history
        // text.
        tr = orv::caixa::AbreTerminal("ANA", QDate::currentDate());
    }
    static void Receber(const QString& doc, double valor) {
        // Writes the invoice and a single instalment for the full value, issued and due today, for
        // customer 1 of SetUp.
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi, CodConta) values (1, ?, ?, Current_Date, 10)", {doc, valor});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, ?, 1, ?, Current_Date)", {doc, valor});
    }
    static int Lancamentos() { return ValorSQL("Select Count(*) From TerRecItens").toInt(); }
    int tr = 0;
};

}  // namespace

TEST_F(CreditoCaixaJanelaDb, TrocoEmCreditoPassaPelaEtapaDoCredito) {
    // 1.000,00 due, 1.500,00 paid in cash, the 500,00 of change kept as credit. The credit step
    // proposes its history; confirming it writes the receipt and the credit together, cancelling
    // it writes neither.
    struct TCaso {
        const char* documento;
        bool confirma;
    };
    // Each round gets its own document, so the cancelled one can be checked as still unpaid.
    Receber("R1", 1000);
    Receber("R2", 1000);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    // The cancelled round has to come first. It leaves no entry behind, so the second round can
    // still expect 0 before confirming and exactly 2 after it.
    for (const TCaso c : {TCaso{"R2", false}, TCaso{"R1", true}}) {
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        ASSERT_TRUE(EscolheParcela(c.documento)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        ASSERT_TRUE(Finalizadora(w, 1, "1")) << NomeFoco().toStdString();
        ASSERT_TRUE(Substitui(w, "ed1VF", "1500,00"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Sobrando");
        // The eighth tender slot takes the change. Choosing cash there proposes 1500 - 1000 =
        // 500,00.
        ASSERT_TRUE(Substitui(w, "ed8CodFinal", "1")) << NomeFoco().toStdString();
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("ed8VF")) << NomeFoco().toStdString();
        EXPECT_EQ(Controle<QLineEdit>(w, "ed8VF")->text(), "500,00");
        Tecla(Qt::Key_Return);
        // Putting the full change in the credit field is what sends Alt+C to the credit step; a
        // later test leaves the field alone and its receipt is written at once.
        ASSERT_TRUE(Substitui(w, "edtCredito", "500,00"));
        Tecla(Qt::Key_C, Qt::AltModifier);

        // The credit step: nothing written yet, the history proposed and typed over.
        ASSERT_TRUE(Espera([&] { return Controle<QWidget>(w, "pnlCredito")->isVisible(); }))
            << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Lancamentos(), 0) << c.documento;
        EXPECT_EQ(Controle<QComboBox>(w, "cbbTipo")->currentText(), "Crédito de cliente");
        // The step reuses the receipt's own fields: mseValor and ed1VF now hold the credit of
        // 500,00 in place of the 1000 due and the 1500 paid.
        EXPECT_EQ(Controle<QLineEdit>(w, "mseValor")->text(), "500,00");
        EXPECT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "500,00");
        auto* historico = Controle<QPlainTextEdit>(w, "memHistorico");
        EXPECT_EQ(historico->toPlainText(), QString("DOC.%1-TR%2 - CRÉDITO REF.TROCO").arg(c.documento).arg(tr));
        // Ctrl+A and the new text go to whichever control has the focus, so the history field must
        // have it first.
        ASSERT_TRUE(EsperaFoco("memHistorico")) << NomeFoco().toStdString();
        orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_etapa_credito.png"));
        if (!c.confirma) {
            Tecla(Qt::Key_N, Qt::AltModifier);
            ASSERT_TRUE(Espera([&] { return !Controle<QWidget>(w, "pnlCredito")->isVisible(); }));
            // Cancelling must also put the page back to a receipt, not merely hide the panel.
            EXPECT_EQ(Controle<QComboBox>(w, "cbbTipo")->currentText(), "Contas a receber");
            EXPECT_EQ(Lancamentos(), 0);
            EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = ?", {c.documento}).isNull());
            EXPECT_EQ(ValorSQL("Select Count(*) From CtReceb Where Documento Starting With 'CRED'").toInt(), 0);
            continue;
        }
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Digita("TROCO DO JOAO");
        Tecla(Qt::Key_C, Qt::AltModifier);
        // The receipt and the credit are two separate entries, hence 2.
        ASSERT_TRUE(Espera([&] { return Lancamentos() == 2; })) << dialogos.Textos().join("|").toStdString();
        EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = ?", {c.documento}).toDouble(), 1000);
        // Entry 2 is the credit, written after the receipt. The typed history must replace the
        // proposed one both here and in the credit document's Observacao.
        EXPECT_EQ(ValorSQL("Select Historico From TerRecItens Where CodLanc = 2").toString(), "TROCO DO JOAO");
        EXPECT_EQ(ValorSQL("Select Observacao From CtReceb Where Documento Starting With 'CRED'").toString(), "TROCO DO JOAO");
        // Customer credit is kept as a receivable with a negative instalment: the 500 of change
        // becomes -500.
        EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItRec Where Documento Starting With 'CRED'").toDouble(), -500);
        EXPECT_FALSE(Controle<QWidget>(w, "pnlCredito")->isVisible());
    }
}

TEST_F(CreditoCaixaJanelaDb, FinalizadoraDiferenteDoPedidoEPerguntada) {
    // The order's payment split proposes cash; the cashier takes it by PIX. "Não" writes nothing,
    // "Sim" writes the receipt; keeping the proposed form asks nothing.
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (123, 1, Current_Date)");
    ExecutaSQL("Insert into FormaPag (CodPed, CodFinal, Valor) values (123, 1, 1234.56)");
    Receber("123", 1234.56);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(EscolheParcela("123")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1CodFinal")->text(), "1");
    // Replaces the proposed tender 1 with 4 in the same slot; the value still covers the
    // instalment.
    ASSERT_TRUE(Finalizadora(w, 1, "4")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    const QString pergunta = "Finalizadora difere do informado no terminal de vendas! \rConfirma recebimento?";
    for (const bool sim : {false, true}) {
        // Without this the second round would find the question left by the first and pass before
        // being asked anything.
        dialogos.Perguntas.clear();
        dialogos.Respostas = {sim};
        Tecla(Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return dialogos.Perguntas.contains(pergunta); })) << dialogos.Textos().join("|").toStdString();
        if (!sim) {
            EXPECT_EQ(Lancamentos(), 0);
            // After "Não" the page must stay as it was, since the second Alt+C is pressed without
            // filling in anything again.
            EXPECT_EQ(Controle<QLineEdit>(w, "ed1CodFinal")->text(), "4");
        }
    }
    // Two presses of Alt+C, one refused and one accepted, must leave a single entry.
    ASSERT_TRUE(Espera([&] { return Lancamentos() == 1; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodFinal From TRItensFinal Where TipoLanc = 'R'").toInt(), 4);
}

TEST_F(CreditoCaixaJanelaDb, ResumoDoTurnoMostraOsTotais) {
    // The summary page of a shift with one receipt of 1.234,56 in cash: per cost unit, the receipts.
    Receber("R9", 1234.56);
    // The receipt is made by a direct call before the window opens, so the summary already has it
    // to show.
    orv::caixa::TRecebimento r;
    r.CodTR = tr;
    r.CodCli = 1;
    r.Documento = "R9";
    r.NPrest = 1;
    r.Valor = 1234.56;
    // Each pair is a tender code and its value; here the one tender equals Valor, so there is no
    // change.
    r.Tenders = {{1, 1234.56}};
    r.CodContaUC = 0;
    r.CodContaPC = 10;
    orv::caixa::ConfirmaRecebimento(r);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    auto* pgc = Controle<QTabWidget>(w, "pgcCaixa");
    auto* pagina = Controle<QWidget>(w, "tbsResumo");
    ASSERT_TRUE(pgc->isTabVisible(pgc->indexOf(pagina)));
    pgc->setCurrentWidget(pagina);
    auto* resumo = Controle<QTextEdit>(w, "memResumo");
    const QString texto = resumo->toPlainText();
    EXPECT_TRUE(texto.contains("UNIDADE DE CUSTO: CAIXA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("TOTAL DE RECEBIMENTOS")) << texto.toStdString();
    // The spaces are part of the check: name and value must stand in their fixed columns, so a new
    // column width breaks this line.
    EXPECT_TRUE(texto.contains("          DINHEIRO                 1234,56")) << texto.toStdString();
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_resumo.png"));
}

// A receipt with change printed by Alt+M: the cash report carries "TROCO" with its value and the
// entry's "C" whole, and the preview, at the page's width, shows every column of it.
TEST_F(CreditoCaixaJanelaDb, TrocoInteiroNoRelatorioDeCaixa) {
    Receber("R1", 1000);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(EscolheParcela("R1")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(Finalizadora(w, 1, "1")) << NomeFoco().toStdString();
    // 1034,43 paid on 1000,00 leaves 34,43 of change. It is handed back in cash with no credit, so
    // one entry is expected.
    ASSERT_TRUE(Substitui(w, "ed1VF", "1034,43"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Substitui(w, "ed8CodFinal", "1")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed8VF")) << NomeFoco().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "ed8VF")->text(), "34,43");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return Lancamentos() == 1; })) << dialogos.Textos().join("|").toStdString();

    orv::InstalaVisualizacao();
    QString linhaTroco;
    bool cabe = false;
    // Registered before Alt+M because that key opens the preview. The step records in cabe whether
    // the page fits, and the check itself comes after the preview has closed.
    roteiro.Quando<orv::TfrmVisualizacao>(
        [&](orv::TfrmVisualizacao* v) {
            auto* area = Controle<QScrollArea>(v, "scrPagina");
            // The page-width zoom settles once the maximized window has its size.
            cabe = Espera([&] { return area->widget()->width() <= area->viewport()->width() && !area->horizontalScrollBar()->isVisible(); }, 10000);
            orvteste::SalvaTela(v, QStringLiteral("caixa/relatorio_caixa_troco.png"));
            // Closes the preview; the wait for SemModal() below depends on it.
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("visualização"));
    std::shared_ptr<orv::TDocumentoTexto> doc;
    // Keeps the document and still passes it on to the real preview, so the test can check both
    // the printed text and the window.
    orv::TVisualizador real = [&doc](std::shared_ptr<orv::TDocumentoTexto> d) {
        doc = d;
        orv::VisualizaDocumento(d);
    };
    orv::DefineVisualizador(real);
    Tecla(Qt::Key_M, Qt::AltModifier);
    const bool fechou = Espera([&] { return roteiro.Concluido() && SemModal(); });
    // Restored before the ASSERT, because the callback refers to the local doc and the test may
    // return on the next line.
    orv::DefineVisualizador(nullptr);
    ASSERT_TRUE(fechou) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(cabe);
    ASSERT_TRUE(doc);
    // If several lines mention "TROCO", the last one on the page is kept.
    for (const QString& l : doc->TextoPagina(0).split('\n'))
        if (l.contains("TROCO")) linhaTroco = l;
    // endsWith makes the test fail if the closing "C" is cut off at the right edge or wrapped to
    // the next line.
    EXPECT_TRUE(linhaTroco.endsWith("TROCO           34,43 C")) << linhaTroco.toStdString();
}
