/*
 * Checks the cancelling of an order at two levels. CancelaPedido goes through the questions, the
 * checks, the supervisor and the motive before it writes, and reports how it ended;
 * GravaCancelamento is the writing alone, called directly to break it at a chosen step or to run
 * it from a second connection. The user's answers are queued in dialogos.Respostas in the order in
 * which the questions come. Stock, receivable, phase and audit are read back by SQL, and Retrato
 * shows that refusals and failures changed nothing.
 */
#include "PedidoTeste.h"

#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "sales/pedidos/CancelamentoPedido.h"

using namespace orv;
using namespace orv::vendas;

namespace {

class CancelamentoPedidoDb : public orvteste::PedidoPVDb {
protected:
    static TPedidoCancelamento Pedido() {
        TPedidoCancelamento p;
        p.CodPed = kPed;
        p.CodCli = 10;
        // Product, reference and quantity. The quantities go back to stock, and the reference is
        // what the message about a locked product shows.
        p.Produtos = {{1, "R-10", 3}, {2, "F-20", 1}};
        return p;
    }
    // A supervisor who authorises, a motive, and a credit dialog that records whether it was shown
    // while a transaction was open.
    TInteracaoCancelamento Interacao(QString motivo = "CLIENTE DESISTIU") {
        // The callbacks stand in for the windows the user would see. They capture this, so the
        // fixture must outlive the returned object; the motive is copied because the parameter
        // ends with the call.
        TInteracaoCancelamento ui;
        ui.Autoriza = [] { return std::optional<QString>("CHEFE"); };
        ui.PedeMotivo = [motivo] { return std::optional<QString>(motivo); };
        ui.InformaObsCredito = [this](const QString& doc, double valor) {
            docMostrado = doc;
            valorMostrado = valor;
            // Recorded inside the callback, because by the time CancelaPedido returns a
            // transaction would be closed anyway. A dialog waiting for the user inside one would
            // hold its locks.
            dialogoComTransacao = TransacaoAberta();
            return TDadosCredito{"CREDITO DO CANCELAMENTO", QDate(2026, 7, 1)};
        };
        return ui;
    }
    QString docMostrado;
    double valorMostrado = 0;
    bool dialogoComTransacao = false;
};

TEST_F(CancelamentoPedidoDb, PedidoEmAbertoDevolveEstoqueApagaFinanceiroEGravaFase) {
    dialogos.Respostas = {true};
    ASSERT_EQ(CancelaPedido(Pedido(), Interacao()), TResultadoCancelamento::Cancelado) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Confirma cancelamento do pedido?"});   // no credit question
    // The 3 and 1 units returned bring the stock from 5 to 8 and from 0 to 1.
    EXPECT_DOUBLE_EQ(Estoque(1), 8);
    EXPECT_DOUBLE_EQ(Estoque(2), 1);
    EXPECT_EQ(ValorSQL("Select List(CodPro || ':' || Cast(QtdMov As Integer) || ':' || Historico, '|') From (Select * From ProdutosMov Order By CodPro)")
                  .toString(),
              "1:3:CANCELAMENTO PV 500|2:1:CANCELAMENTO PV 500");
    EXPECT_EQ(Conta("Select Count(*) From CtReceb Where Documento = '500'"), 0);
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where Documento = '500'"), 0);
    // Reads as cancelled S, phase FN, the motive, then SIM. The date is compared by the database
    // itself, so its own clock decides what today is.
    EXPECT_EQ(ValorSQL("Select Cancelado || Fase || MotivoCanc || Case When DataCanc = Current_Date Then 'SIM' Else 'NAO' End From Pedidos Where CodPed = 500").toString(),
              "SFNCLIENTE DESISTIUSIM");
    // The finishing phase has its history row, and the order points at it.
    EXPECT_EQ(ValorSQL("Select F.Fase || F.Usuario From PedidosFluxo F Join Pedidos P On P.CodFluxo = F.CodFluxo "
                       "Where P.CodPed = 500")
                  .toString(),
              "FNANA");
    // The audit row names the supervisor who authorised, while the phase history above names ANA.
    EXPECT_EQ(ValorSQL("Select Usuario || '|' || Modulo || '|' || Relato From Auditoria").toString(),
              "CHEFE|PEDIDOS|CANCELAMENTO DO PEDIDO 500");
}

// Both cases run on the same received order, so each one first rebuilds what the previous
// cancellation removed.
TEST_F(CancelamentoPedidoDb, PedidoRecebidoComOuSemCredito) {
    const struct {
        const char* caso;
        bool credito;
        const char* auditoria;
    } casos[] = {
        {"com credito", true, "CANCELAMENTO DO PEDIDO 500\rPV RECEBIDO  \rCRÉDITO GERADO: CRED00000001"},
        {"sem credito", false, "CANCELAMENTO DO PEDIDO 500\rPV RECEBIDO  \rCRÉDITO NÃO GERADO"},
    };
    // Done once, outside the loop: the payment of instalment 1 survives a cancellation and need
    // not be repeated.
    RecebeNoCaixa();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutaSQL("Update Pedidos Set Cancelado = 'N', Fase = 'AS' Where CodPed = 500");
        // Instalments 2 and 3 are deleted by a cancellation. The first round finds them and
        // updates them, the second inserts them again.
        for (int i = 2; i <= 3; ++i)
            ExecutaSQL("Update Or Insert Into CtItRec (CodCli, Documento, NPrest, ValPrest, Inativa) values (10, '500', ?, 106.66, 'N') "
                       "Matching (CodCli, Documento, NPrest)",
                       {i});
        ExecutaSQL("Delete From CtItRec Where Especie = ?", {QString("CRÉDITO")});
        // Removes the credit of the first case; otherwise the second could not show that no credit
        // was written.
        ExecutaSQL("Delete From CtReceb Where Documento Starting With 'CRED'");
        ExecutaSQL("Delete From Auditoria");
        dialogos.Perguntas.clear();
        // Confirm, continue although received, and the answer about the credit, which is what the
        // two cases vary.
        dialogos.Respostas = {true, true, c.credito};
        docMostrado.clear();
        ASSERT_EQ(CancelaPedido(Pedido(), Interacao()), TResultadoCancelamento::Cancelado);
        EXPECT_EQ(dialogos.Perguntas, (QStringList{"Confirma cancelamento do pedido?", "PV já recebido! Deseja continuar?",
                                                   "Deseja incluir crédito para o cliente?"}));
        EXPECT_EQ(ValorSQL("Select Relato From Auditoria").toString(), c.auditoria);
        // The instalment received stays either way; the two still unpaid are no longer owed.
        EXPECT_EQ(ValorSQL("Select List(NPrest) From CtItRec Where Documento = '500'").toString(), "1");
        if (c.credito) {
            EXPECT_EQ(docMostrado, "CRED00000001");
            // The credit equals what was paid, 106.68, not the order's 320.
            EXPECT_DOUBLE_EQ(valorMostrado, 106.68);   // the dialog shows what becomes the credit
            EXPECT_FALSE(dialogoComTransacao);
            // The credit is stored as a receivable with a negative value, linked to the order. Its
            // due date and remark are those returned by the credit dialog.
            EXPECT_EQ(ValorSQL("Select Cast(R.ValFat As Numeric(15,2)) || '|' || Cast(I.ValPrest As Numeric(15,2)) || '|' || I.Especie || '|' || I.PedOrigem || '|' || "
                               "I.DataVenc || '|' || R.Observacao || '|' || R.CodPed From CtReceb R Join CtItRec I "
                               "On I.CodCli = R.CodCli And I.Documento = R.Documento Where R.Documento = 'CRED00000001'")
                          .toString(),
                      "-106.68|-106.68|CRÉDITO|500|2026-07-01|CREDITO DO CANCELAMENTO|500");
        } else {
            EXPECT_EQ(Conta("Select Count(*) From CtReceb Where Documento Starting With 'CRED'"), 0);
        }
    }
}

// Every refusal before the transaction leaves the database exactly as it was.
TEST_F(CancelamentoPedidoDb, RecusasAntesDaTransacaoNaoGravamNada) {
    // prepara creates the obstacle and desfaz removes it again, since the cases share one
    // database; an empty text means that there is nothing to run. respostas holds the answers to
    // the questions asked before the refusal.
    const struct {
        const char* caso;
        const char* prepara;
        const char* desfaz;
        std::vector<bool> respostas;
        const char* motivo;
        bool supervisor;
        const char* mensagem;
        bool transacao = false;   // refused by the transaction, which the window follows by loading the order again
    } casos[] = {
        {"nao confirmado", "", "", {false}, "X", true, ""},
        {"agrupado", "Update CtItRec Set DocGrupo = 'AG7' Where Documento = '500'", "Update CtItRec Set DocGrupo = Null", {true}, "X", true,
         "PV pertence a um agrupamento e não pode ser cancelado!\rFaça a devolução dos ítens!"},
        {"garantia com troca",
         "Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd, CodPedTroca) values (1, 500, 1, 1, 500)",
         "Delete From Garantias", {true}, "X", true,
         "PV possui itens em garantia e não pode ser cancelado!\rFaça a devolução dos ítens que não estão em garantia!"},
        {"produto travado", "Update Produtos Set TravaProd = 'S', UsuarioAtivo = 'BETO' Where CodPro = 2",
         "Update Produtos Set TravaProd = 'N', UsuarioAtivo = Null", {true}, "X", true,
         "Não foi possível cancelar a nota!\rOs produtos abaixo estão sendo alterados\rpor outros usuários:BETO - F-20\r"},
        {"supervisor recusou", "", "", {true}, "X", false, ""},
        {"motivo em branco", "", "", {true}, "   ", true, "O motivo do cancelamento deve ser informado!"},
        {"parcela em remessa", "Update CtItRec Set FezRemessa = 1 Where Documento = '500' And NPrest = 2",
         "Update CtItRec Set FezRemessa = 0", {true}, "X", true,
         "Ocorreu um erro ao tentar cancelar o pedido!\r\nParcela do pedido 500 já foi enviada ao banco em remessa!\r"
         "Retire-a da remessa no contas a receber antes de alterar o financeiro do pedido.", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        dialogos.Mensagens.clear();
        if (*c.prepara) ExecutaSQL(c.prepara);
        // Taken after the obstacle is in place, so that the comparison measures the cancellation
        // and not the preparation.
        const QString antes = Retrato();
        dialogos.Respostas = c.respostas;
        TInteracaoCancelamento ui = Interacao(c.motivo);
        // An empty optional is a supervisor who refuses. The call then ends without a message of
        // its own.
        if (!c.supervisor) ui.Autoriza = [] { return std::optional<QString>(); };
        // Falhou means that the transaction had begun and was undone, Recusado that it was not
        // reached.
        EXPECT_EQ(CancelaPedido(Pedido(), ui), c.transacao ? TResultadoCancelamento::Falhou : TResultadoCancelamento::Recusado);
        EXPECT_EQ(Retrato(), antes);
        EXPECT_EQ(dialogos.Textos().join("#"), c.mensagem);
        EXPECT_EQ(ValorSQL("Select Cancelado From Pedidos Where CodPed = 500").toString(), "N");
        if (*c.desfaz) ExecutaSQL(c.desfaz);
    }
}

// Calls the writing directly, without questions, and throws at each named step in turn. The
// snapshot must be the same every time, so the rounds need no clean-up between them.
TEST_F(CancelamentoPedidoDb, FalhaNoMeioNaoDeixaNada) {
    RecebeNoCaixa();
    const QString antes = Retrato();
    for (const char* etapa : {"PEDIDOS", "ESTOQUE", "CREDITO", "PEDIDOSFLUXO", "AUDITORIA"}) {
        SCOPED_TRACE(etapa);
        TCancelamento c;
        c.Pedido = Pedido();
        c.Motivo = "TESTE";
        c.Supervisor = "CHEFE";
        // Both flags are needed for the CREDITO step to be reached; without it the callback would
        // not throw and the check would fail.
        c.Recebido = true;
        c.GeraCredito = true;
        const auto falha = [&](const QString& e) {
            if (e == etapa) throw EOrvalis("falha provocada");
        };
        EXPECT_THROW(GravaCancelamento(c, zcnOrvalis(), falha), EOrvalis);
        EXPECT_EQ(Retrato(), antes);
    }
    // And the same for an open order, whose receivable is deleted.
    ExecutaSQL("Delete From TerRecItens");
    ExecutaSQL("Update CtItRec Set DataPagto = Null, ValPagto = 0");
    const QString aberto = Retrato();
    TCancelamento c;
    c.Pedido = Pedido();
    c.Motivo = "TESTE";
    c.Supervisor = "CHEFE";
    // Throws at AUDITORIA, the last of the steps tried above, when the deleted receivable and the
    // returned stock must still be undone.
    EXPECT_THROW(GravaCancelamento(c, zcnOrvalis(), [](const QString& e) { if (e == "AUDITORIA") throw EOrvalis("x"); }),
                 EOrvalis);
    EXPECT_EQ(Retrato(), aberto);
}

// Cancelling twice, here and from a second workstation, gives the stock back once.
TEST_F(CancelamentoPedidoDb, CancelarDuasVezesDevolveEstoqueUmaVez) {
    dialogos.Respostas = {true};
    ASSERT_EQ(CancelaPedido(Pedido(), Interacao()), TResultadoCancelamento::Cancelado);
    const QString depois = Retrato();
    dialogos.Mensagens.clear();
    dialogos.Respostas = {true};
    // The second attempt passes the question and is stopped inside the transaction, hence Falhou
    // and a message with the general error text in front.
    EXPECT_EQ(CancelaPedido(Pedido(), Interacao()), TResultadoCancelamento::Falhou);
    EXPECT_EQ(dialogos.Textos(), QStringList{kMsgErroCancelamento + kMsgJaCancelado});
    EXPECT_EQ(Retrato(), depois);

    QSqlDatabase outra = banco->AbreOutra("outra");
    TCancelamento c;
    c.Pedido = Pedido();
    c.Motivo = "OUTRA";
    c.Supervisor = "CHEFE";
    try {
        // Called directly on the other connection, the exception carries the bare message without
        // that prefix.
        GravaCancelamento(c, outra);
        ADD_FAILURE() << "a second workstation cancelled the order again";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgJaCancelado);
    }
    EXPECT_EQ(Retrato(), depois);
    // Three units returned once give 8; a second return would have made 11.
    EXPECT_DOUBLE_EQ(Estoque(1), 8);
}

TEST_F(CancelamentoPedidoDb, SemFasesNaoTocaAFase) {
    // SetUp switched the phases on. With them off, a cancellation leaves the phase at AS and
    // writes no history row.
    ExecutaSQL("Update Config Set TemEntrSep = 'N'");
    cdsConfig().Carrega();
    dialogos.Respostas = {true};
    ASSERT_EQ(CancelaPedido(Pedido(), Interacao()), TResultadoCancelamento::Cancelado);
    EXPECT_EQ(ValorSQL("Select Fase From Pedidos Where CodPed = 500").toString(), "AS");
    EXPECT_EQ(Conta("Select Count(*) From PedidosFluxo"), 0);
}

TEST_F(CancelamentoPedidoDb, CaixaAbertoRecusadoEsvaziaAJanela) {
    RecebeNoCaixa(true);
    const QString antes = Retrato();
    // Yes to cancelling, yes to the received order, no to the cashier opening that is not closed
    // yet.
    dialogos.Respostas = {true, true, false};
    // Limpar is a result of its own, distinct from Recusado, although nothing was written in
    // either case.
    EXPECT_EQ(CancelaPedido(Pedido(), Interacao()), TResultadoCancelamento::Limpar);
    EXPECT_EQ(dialogos.Perguntas.last(), "Documento recebido em caixa não fechado! Confirma?");
    EXPECT_EQ(Retrato(), antes);
}

}  // namespace
