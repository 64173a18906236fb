// The after-sale processes of an order against a second workstation that acts between the moment
// the window loaded the order and the moment the user's key reaches the transaction: each process
// either acts on the rows as stored or refuses with its message and leaves every table as it was.
#include "PedidoTeste.h"

#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "sales/pedidos/AlteracaoPedido.h"
#include "sales/pedidos/CancelamentoPedido.h"
#include "sales/pedidos/CarregaPedido.h"
#include "sales/pedidos/Devolucoes.h"

using namespace orv;
using namespace orv::vendas;

namespace {

enum class TProcesso { Cancelamento, Alteracao, Devolucao };
// RecebeOutraParcela and Estorna need an instalment already received when the window loaded the
// order; the other actions start from an order with nothing received.
enum class TAcao { Devolve, Recebe, RecebeOutraParcela, Estorna, Agrupa, Cancela };

class PedidoDuasEstacoesDb : public orvteste::PedidoPVDb {
protected:
    // What the second workstation does, on its own connection, each statement committed.
    void Age(TAcao a, QSqlDatabase outra) {
        switch (a) {
        case TAcao::Devolve: {
            TGravacaoDevolucao g;
            g.Pedido.CodPed = kPed;
            g.Pedido.CodCli = 10;
            g.Pedido.Produtos = {{1, "R-10", 3, 100, 0, "N"}};
            g.Item = {1, "DEFEITO"};
            // The received state is read on the other connection at the moment it acts, so this
            // return is up to date and goes through; it is the window's process that holds the old
            // state.
            g.Status = VerificaRecebimento(10, kPed, outra);
            g.Usuario = "BETO";
            GravaDevolucao(g, outra);
            break;
        }
        case TAcao::Recebe:
            ExecutaSQL("Insert into TerRec (CodTR, Usuario, Fechado) values (12, 'BETO', 'S')", {}, outra);
            ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, CodCli, Documento, NPrest) values (12, 1, 10, '500', 1)", {}, outra);
            ExecutaSQL("Update CtItRec Set DataPagto = '2026-06-21', ValPagto = ValPrest Where Documento = '500' And NPrest = 1", {}, outra);
            break;
        // Writes no TerRec header, unlike Recebe: it adds a second item to receipt 12, so it only
        // suits a case whose first instalment was received before loading.
        case TAcao::RecebeOutraParcela:
            ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, CodCli, Documento, NPrest) values (12, 2, 10, '500', 2)", {}, outra);
            ExecutaSQL("Update CtItRec Set DataPagto = '2026-07-21', ValPagto = ValPrest Where Documento = '500' And NPrest = 2", {}, outra);
            break;
        case TAcao::Estorna:
            ExecutaSQL("Delete From TerRecItens", {}, outra);
            ExecutaSQL("Update CtItRec Set DataPagto = Null, ValPagto = 0 Where Documento = '500'", {}, outra);
            break;
        // Only unpaid instalments are grouped. No amount or payment date changes, yet the
        // processes must still notice that the receivables are no longer as they were read.
        case TAcao::Agrupa:
            ExecutaSQL("Update CtItRec Set DocGrupo = 'AG7' Where Documento = '500' And DataPagto Is Null", {}, outra);
            break;
        // Sets the order's cancellation columns alone and leaves stock and receivables untouched,
        // so whatever moves in those tables afterwards comes from the process under test.
        case TAcao::Cancela:
            ExecutaSQL("Update Pedidos Set Cancelado = 'S', DataCanc = Current_Date, MotivoCanc = 'OUTRA' Where CodPed = 500", {}, outra);
            break;
        }
    }
};

TEST_F(PedidoDuasEstacoesDb, ProcessoAgeSobreAsLinhasGravadasOuRecusa) {
    const QString alterado = kMsgRecebimentoAlterado.arg(kPed);
    // One row for each pairing of process and interference. Cancellation and return put their own
    // prefix before the reason and show it in a dialog; the alteration throws the bare reason.
    // Rows with an empty `mensagem` carry a `confere` that checks the stored result.
    const struct {
        const char* caso;
        TProcesso processo;
        bool recebidoAoCarregar;   // instalment 1 received when the window loaded the order
        TAcao acao;
        QString mensagem;          // empty: the process acts on the stored rows
        std::function<void()> confere = {};
    } casos[] = {
        {"cancelamento apos devolucao", TProcesso::Cancelamento, false, TAcao::Devolve, "",
         [] {
             // 1 unit came back with the return, the other 2 with the cancellation: never 3 again.
             EXPECT_DOUBLE_EQ(Estoque(1), 8);
             EXPECT_DOUBLE_EQ(Estoque(2), 1);
             EXPECT_EQ(ValorSQL("Select List(Historico || ':' || Cast(QtdMov As Integer), '|') From "
                                "(Select * From ProdutosMov Order By CodMov)").toString(),
                       "DEVOLUCAO PRODUTO PV 500:1|CANCELAMENTO PV 500:2|CANCELAMENTO PV 500:1");
             EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec").toInt(), 0);
         }},
        {"cancelamento apos recebimento", TProcesso::Cancelamento, false, TAcao::Recebe, kMsgErroCancelamento + alterado},
        {"cancelamento apos estorno", TProcesso::Cancelamento, true, TAcao::Estorna, kMsgErroCancelamento + alterado},
        {"cancelamento apos agrupamento", TProcesso::Cancelamento, false, TAcao::Agrupa, kMsgErroCancelamento + alterado},
        {"cancelamento apos cancelamento", TProcesso::Cancelamento, false, TAcao::Cancela, kMsgErroCancelamento + kMsgJaCancelado},
        {"cancelamento apos outra parcela recebida", TProcesso::Cancelamento, true, TAcao::RecebeOutraParcela, "",
         [] {
             // Credit of what was received, 106,68 + 106,66; the third instalment is no longer owed.
             EXPECT_EQ(ValorSQL("Select List(NPrest) From (Select NPrest From CtItRec Where Documento = '500' Order By NPrest)").toString(),
                       "1,2");
             // The credit is stored as a receivable with a negative value. It includes instalment
             // 2, received after the window loaded the order, so the amount comes from the stored
             // rows.
             EXPECT_EQ(ValorSQL("Select Cast(ValPrest As Numeric(15,2)) || '' From CtItRec Where Documento Starting With 'CRED'").toString(),
                       "-213.34");
         }},
        {"alteracao apos devolucao", TProcesso::Alteracao, false, TAcao::Devolve, kMsgPedidoAlteradoOutro},
        {"alteracao apos recebimento", TProcesso::Alteracao, false, TAcao::Recebe, alterado},
        {"alteracao apos estorno", TProcesso::Alteracao, true, TAcao::Estorna, alterado},
        {"alteracao apos agrupamento", TProcesso::Alteracao, false, TAcao::Agrupa, alterado},
        {"alteracao apos cancelamento", TProcesso::Alteracao, false, TAcao::Cancela, kMsgPedidoAlteradoOutro},
        {"devolucao apos devolucao", TProcesso::Devolucao, false, TAcao::Devolve, "",
         [] {
             // 5 in stock plus one unit from each of the two returns, which leaves 3 - 2 = 1 on
             // the order.
             EXPECT_DOUBLE_EQ(Estoque(1), 7);
             EXPECT_EQ(ValorSQL("Select Qtd From PedidosItens Where CodPed = 500 And CodPro = 1").toInt(), 1);
             // The receivable follows the order as it now stands: 100 + 20.
             EXPECT_EQ(ValorSQL("Select Cast(Sum(ValPrest) As Numeric(15,2)) || '' From CtItRec Where Documento = '500'").toString(), "120.00");
         }},
        {"devolucao apos recebimento", TProcesso::Devolucao, false, TAcao::Recebe, kMsgErroDevolucao + alterado},
        {"devolucao apos estorno", TProcesso::Devolucao, true, TAcao::Estorna, kMsgErroDevolucao + alterado},
        {"devolucao apos agrupamento", TProcesso::Devolucao, false, TAcao::Agrupa, kMsgErroDevolucao + alterado},
        {"devolucao apos cancelamento", TProcesso::Devolucao, false, TAcao::Cancela,
         kMsgErroDevolucao + "O pedido 500 foi cancelado em outro terminal!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A fresh order for every case, and the other workstation's own connection.
        TearDown();
        // The test framework has already run SetUp once and will run TearDown at the end, so
        // calling them in this order keeps the pairs balanced. `outra` is declared inside the loop
        // so that its handle is gone before the next TearDown.
        SetUp();
        if (c.recebidoAoCarregar) RecebeNoCaixa();
        QSqlDatabase outra = banco->AbreOutra("outra");
        // The window loads the order.
        const TPedidoCarregado carregado = CarregaPedido(kPed);
        // Only the alteration is handed this earlier reading; CancelaPedido and DevolveProduto get
        // no status from the test.
        const TStatusRecebimento status = VerificaRecebimento(10, kPed);
        QString depoisDaOutra;
        // Each process calls this at the latest point the test can reach before the writing
        // starts. The snapshot is taken after the other workstation's work, so a refusal is
        // measured against that and not against the order as loaded. The assertion stops a row of
        // the table that lacks the receipt its action depends on.
        const auto outraAge = [&] {
            if (c.acao == TAcao::RecebeOutraParcela || c.acao == TAcao::Estorna) { ASSERT_TRUE(c.recebidoAoCarregar); }
            Age(c.acao, outra);
            depoisDaOutra = Retrato();
        };
        dialogos.Mensagens.clear();
        switch (c.processo) {
        case TProcesso::Cancelamento: {
            TPedidoCancelamento p;
            p.CodPed = kPed;
            p.CodCli = carregado.CodCli;
            // The lines go in as loaded, quantities included, so after the other workstation's
            // return this copy is out of date on purpose.
            for (const TLinhaProdutoPV& l : carregado.Produtos) p.Produtos.append({l.CodPro, l.CodProFabr, l.Qtd});
            TInteracaoCancelamento ui;
            ui.Autoriza = [] { return std::optional<QString>("CHEFE"); };
            // The other workstation acts while the user types the motive: the received state and
            // the lines were read before.
            ui.PedeMotivo = [&] {
                outraAge();
                return std::optional<QString>("DESISTIU");
            };
            // Called upon when the cancellation has to turn money already received into a credit.
            ui.InformaObsCredito = [](const QString&, double) { return TDadosCredito{"CREDITO", QDate(2026, 7, 1)}; };
            dialogos.Respostas = {true, true, true};
            const TResultadoCancelamento r = CancelaPedido(p, ui);
            // A refusal comes back as Falhou, with the message in a dialog; no exception leaves
            // CancelaPedido.
            EXPECT_EQ(r, c.mensagem.isEmpty() ? TResultadoCancelamento::Cancelado : TResultadoCancelamento::Falhou);
            break;
        }
        case TProcesso::Alteracao: {
            TAlteracaoPedido a;
            a.CodPed = kPed;
            a.CodCliCarregado = a.CodCli = carregado.CodCli;
            a.CodFinalCarregado = a.CodFinal = carregado.CodFinal;
            a.CodCondPagCarregada = a.CodCondPag = carregado.CodCondPag;
            a.CodVenCarregado = carregado.CodVen;
            // The seller is the field being changed; customer, final customer code and payment
            // terms repeat their loaded values, so none of them can be the cause of a refusal.
            a.CodVen = 2;
            a.TotalPedCarregado = carregado.TotalPed;
            a.Data = QDateTime(carregado.Data, QTime(0, 0));
            a.ValorBruto = a.ValorLiquido = 320;
            for (const TLinhaProdutoPV& l : carregado.Produtos) a.Linhas.append({l.CodPro, l.Qtd, l.PrecoInf, l.PreVenda, l.Desconto, l.TotalItem, 0});
            a.Status = status;
            a.TextoAuditoria = "ALTERACAO DO PEDIDO 500";
            // GravaAlteracao takes no callback, so the other workstation acts right before the
            // call, once everything the window knows has been copied into `a`.
            outraAge();
            try {
                GravaAlteracao(a);
                // Each alteration in the table expects a message, so returning without an
                // exception fails here.
                EXPECT_TRUE(c.mensagem.isEmpty());
            } catch (const EOrvalis& e) {
                EXPECT_EQ(e.Mensagem(), c.mensagem);
            }
            break;
        }
        case TProcesso::Devolucao: {
            TPedidoDevolucao p;
            p.CodPed = kPed;
            p.CodCli = carregado.CodCli;
            for (const TLinhaProdutoPV& l : carregado.Produtos) p.Produtos.append({l.CodPro, l.CodProFabr, l.Qtd, l.PreVenda, l.Desconto, l.Inativo});
            p.LinhaAtual = 0;   // R-10, 3 units when loaded
            dialogos.Respostas = {true};
            const bool devolveu = DevolveProduto(
                p,
                [&](double) {
                    // The other workstation acts while the user is being asked for quantity and
                    // defect, after DevolveProduto has been given its copy of the order and before
                    // it has the answer it needs to write.
                    outraAge();
                    return std::optional<TDevolucaoItem>(TDevolucaoItem{1, "DEFEITO"});
                },
                [](const QString&) { return std::optional<TDadosCredito>(TDadosCredito{"CREDITO", QDate(2026, 7, 1)}); });
            EXPECT_EQ(devolveu, c.mensagem.isEmpty());
            break;
        }
        }
        if (c.mensagem.isEmpty()) {
            // A process that went through on changed rows must do so without a warning.
            EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
            if (c.confere) c.confere();
        } else {
            // The alteration's message was compared where it was caught, since it is thrown and
            // not shown.
            if (c.processo != TProcesso::Alteracao) { EXPECT_EQ(dialogos.Textos(), QStringList{c.mensagem}); }
            // Nothing of the refused process: every table as the other workstation left it.
            EXPECT_EQ(Retrato(), depoisDaOutra);
        }
    }
}

}  // namespace
