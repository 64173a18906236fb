/*
 * Tests of returning products from an order, cancelling its services and refusing what may not be
 * returned. DevolveProduto gets a TPedidoDevolucao, the copy a window would hold, along with
 * callbacks that stand for the return and credit dialogs; the tests then read stock, order lines,
 * receivables and audit text back from the database. Many cases let that copy and the stored rows
 * disagree on purpose, because the stored quantity has to decide. Failure cases compare a Retrato
 * taken before with one taken after, to show that nothing was left behind.
 */
#include "PedidoTeste.h"

#include "foundation/Erros.h"
#include "sales/pedidos/CancelamentoPedido.h"
#include "sales/pedidos/Devolucoes.h"
#include "sales/pedidos/RelatorioDevolucoes.h"
#include "foundation/PaginaRD.h"

using namespace orv;
using namespace orv::vendas;

namespace {

TEST(Devolucoes, ValidacaoDoDialogo) {
    TEntradaDevolucao base;
    base.Qtd = 2;
    base.Motivo = "DEFEITO";
    base.QtdMaxima = base.QtdGravada = 5;
    base.NumProdutos = 2;
    // The base entry is valid, returning 2 of 5 from an order with two products, and each case
    // changes just enough to reach one rule. An empty message means accepted. The 5.001 case also
    // raises QtdGravada to 6, so that the maximum is the only limit it breaks. Returning a single
    // line whole is refused unless the order is grouped or has a service.
    const struct {
        const char* caso;
        std::function<void(TEntradaDevolucao&)> muda;
        const char* mensagem;
    } casos[] = {
        {"aceita", [](TEntradaDevolucao&) {}, ""},
        {"motivo em branco", [](TEntradaDevolucao& e) { e.Motivo = "  "; }, "Informe o motivo da devolução!"},
        {"zero", [](TEntradaDevolucao& e) { e.Qtd = 0; }, "Quantidade a devolver deve ser maior que 0!"},
        {"acima do maximo", [](TEntradaDevolucao& e) { e.Qtd = 5.001; e.QtdGravada = 6; }, "Quantidade acima da quantidade máxima!"},
        {"unica linha inteira", [](TEntradaDevolucao& e) { e.Qtd = 5; e.NumProdutos = 1; }, "PV não pode ser devolvido na sua totalidade!"},
        {"unica linha inteira agrupado", [](TEntradaDevolucao& e) { e.Qtd = 5; e.NumProdutos = 1; e.Agrupado = true; }, ""},
        {"unica linha com servico", [](TEntradaDevolucao& e) { e.Qtd = 5; e.NumProdutos = 1; e.NumServicos = 1; }, ""},
        {"devolvida em outro terminal", [](TEntradaDevolucao& e) { e.QtdGravada = 1; }, "Erro na quantidade devolvida!"},
        // A line of 3 with 2 under warranty: 1 passes, 2 does not.
        {"garantia cabe", [](TEntradaDevolucao& e) { e.QtdMaxima = e.QtdGravada = 3; e.QtdGarantia = 2; e.Qtd = 1; }, ""},
        {"garantia excede", [](TEntradaDevolucao& e) { e.QtdMaxima = e.QtdGravada = 3; e.QtdGarantia = 2; e.Qtd = 2; },
         "Item está em garantia e não pode ser devolvido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case starts from a fresh copy, so a change made by one can't reach the next.
        TEntradaDevolucao e = base;
        c.muda(e);
        EXPECT_EQ(ValidaDevolucao(e).Mensagem, c.mensagem);
    }
}

class DevolucoesDb : public orvteste::PedidoPVDb {
protected:
    // The order is built by hand and not read from the database, so it still shows 3 units of
    // product 1 after a return. Its value is 3 x 100 + 1 x 20 = 320. linha is a zero-based index
    // into Produtos that picks the line to return.
    static TPedidoDevolucao Pedido(int linha = 0) {
        TPedidoDevolucao p;
        p.CodPed = kPed;
        p.CodCli = 10;
        p.Produtos = {{1, "R-10", 3, 100, 0, "N"}, {2, "F-20", 1, 20, 0, "N"}};
        p.LinhaAtual = linha;
        return p;
    }
    // Stands in for the return dialog: it ignores the number it is passed and answers with the
    // given quantity and reason. An empty optional would mean that the user cancelled.
    static auto Dialogo(double qtd, const QString& motivo = "defeito") {
        return [qtd, motivo](double) { return std::optional<TDevolucaoItem>(TDevolucaoItem{qtd, motivo}); };
    }
};

TEST_F(DevolucoesDb, DevolucaoParcialDePedidoEmAbertoRegeraFinanceiro) {
    ExecutaSQL("Update CondPag Set FormaCalc = 'N' Where CodCondPag = 2");
    ASSERT_TRUE(DevolveProduto(Pedido(), Dialogo(2), {})) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());   // no credit question for an open order
    // Stock was 5 and 2 units came back. The later test that returns 1 unit and then cancels ends
    // at 8 from the same start.
    EXPECT_DOUBLE_EQ(Estoque(1), 7);
    EXPECT_EQ(ValorSQL("Select Historico || ':' || Cast(QtdMov As Integer) From ProdutosMov").toString(), "DEVOLUCAO PRODUTO PV 500:2");
    // Joining the columns into one text checks them together, and a Null in any of them would make
    // the whole result Null and fail. The date is reduced to SIM or NAO because it changes with
    // the day of the run. The reason typed as "defeito" is stored in capitals.
    EXPECT_EQ(ValorSQL("Select ItemDev || '|' || CodPro || '|' || Cast(Qtd As Integer) || '|' || Cast(PreVenda As Integer) || '|' || MotivoDev || '|' || "
                       "Case When Cast(DataDev As Date) = Current_Date Then 'SIM' Else 'NAO' End || '|' || ComIndGerada From Devolucoes")
                  .toString(),
              "1|1|2|100|DEFEITO|SIM|N");
    EXPECT_EQ(ValorSQL("Select Qtd From PedidosItens Where CodPed = 500 And CodPro = 1").toDouble(), 1.0);
    // 1 × 100 + 1 × 20 left: the receivable rebuilt for 120.
    EXPECT_EQ(ValorSQL("Select Cast(TotalItens As Numeric(15,2)) || '|' || Cast(TotalPed As Numeric(15,2)) From Pedidos Where CodPed = 500").toString(), "120.00|120.00");
    EXPECT_EQ(ValorSQL("Select ValFat From CtReceb Where Documento = '500'").toDouble(), 120.0);
    // The three installments are recalculated from the new total: 120 / 3 = 40 each.
    EXPECT_EQ(ValorSQL("Select List(Cast(ValPrest As Numeric(15,2)), ' ') From (Select ValPrest From CtItRec Where Documento = '500' Order By NPrest)")
                  .toString(),
              "40.00 40.00 40.00");
    EXPECT_EQ(ValorSQL("Select Relato From Auditoria").toString(),
              "DEVOLUCAO DO PRODUTO R-10 DO PEDIDO 500\rQUANTIDADE DEVOLVIDA: 2,00");
    // A second return is numbered 2; the whole line leaves the order.
    ASSERT_TRUE(DevolveProduto(Pedido(), Dialogo(1), {}));
    EXPECT_EQ(ValorSQL("Select Max(ItemDev) From Devolucoes").toInt(), 2);
    EXPECT_EQ(Conta("Select Count(*) From PedidosItens Where CodPed = 500 And CodPro = 1"), 0);
}

TEST_F(DevolucoesDb, PedidoRecebidoGeraCreditoAntesDaTransacao) {
    RecebeNoCaixa();
    ExecutaSQL("Update Pedidos Set Desconto = 10 Where CodPed = 500");   // 10 % off the products
    // Starts as true so that the check below passes only if the credit callback really ran and
    // found no transaction open. A dialog waiting for the user inside one would hold its locks
    // meanwhile.
    bool comTransacao = true;
    dialogos.Respostas = {true};
    const TPedeCredito credito = [&](const QString& doc) {
        comTransacao = TransacaoAberta();
        EXPECT_EQ(doc, "CRED00000001");
        return std::optional<TDadosCredito>(TDadosCredito{"", QDate(2026, 8, 1)});
    };
    ASSERT_TRUE(DevolveProduto(Pedido(), Dialogo(1), credito)) << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(comTransacao);
    // The credit is 100 less 10 % = 90, stored as a negative receivable and installment. It
    // carries the date given by the callback and points back to order 500.
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja incluir crédito para o cliente?"});
    // 1 × 100 less the order's 10 %: 90 back to the customer; the order's receivable stays.
    EXPECT_EQ(ValorSQL("Select Cast(R.ValFat As Numeric(15,2)) || '|' || Cast(I.ValPrest As Numeric(15,2)) || '|' || I.Especie || '|' || I.PedOrigem || '|' || I.DataVenc || '|' "
                       "|| R.Observacao || '|' || R.CodPed From CtReceb R Join CtItRec I On I.CodCli = R.CodCli "
                       "And I.Documento = R.Documento Where R.Documento Starting With 'CRED'")
                  .toString(),
              "-90.00|-90.00|CRÉDITO|500|2026-08-01|CRÉDITO REF. DEVOLUÇÃO PV 500|500");
    // Unlike the return on an open order, this one leaves the three original installments in
    // place.
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where Documento = '500'"), 3);
    EXPECT_TRUE(ValorSQL("Select Relato From Auditoria").toString().endsWith("\rPV RECEBIDO  \rCRÉDITO GERADO: CRED00000001"));
}

TEST_F(DevolucoesDb, DialogoCanceladoOuFalhaNoMeioNaoDeixamNada) {
    const QString antes = Retrato();
    EXPECT_FALSE(DevolveProduto(Pedido(), [](double) { return std::optional<TDevolucaoItem>(); }, {}));
    EXPECT_EQ(Retrato(), antes);
    // The last argument is called with the name of each step, and throwing there makes the return
    // fail at that point. A name that was not reached would let the return succeed and fail the
    // test, so the list also proves that these steps happen. The connection is spelled out only
    // because the hook comes after it.
    for (const char* etapa : {"ESTOQUE", "DEVOLUCOES", "PEDIDOSITENS", "PEDIDOS", "CTRECEB", "AUDITORIA"}) {
        SCOPED_TRACE(etapa);
        // Cleared each round, so that the comparison below sees exactly one message.
        dialogos.Mensagens.clear();
        EXPECT_FALSE(DevolveProduto(Pedido(), Dialogo(3), {}, zcnOrvalis(),
                                    [&](const QString& e) { if (e == etapa) throw EOrvalis("falha provocada"); }));
        EXPECT_EQ(dialogos.Textos(), QStringList{kMsgErroDevolucao + "falha provocada"});
        EXPECT_EQ(Retrato(), antes);
    }
}

// More than is stored now (another workstation returned some meanwhile) is refused inside the
// transaction; so is a return on an order cancelled meanwhile.
TEST_F(DevolucoesDb, QuantidadeConferidaDentroDaTransacao) {
    // The window's copy knows nothing of this warranty. Of the 3 units stored 2 are covered, so a
    // return of 2 is refused and a return of 1 passes.
    ExecutaSQL("Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd) values (1, 500, 1, 2)");
    const QString antes = Retrato();
    EXPECT_FALSE(DevolveProduto(Pedido(), Dialogo(2), {}));
    EXPECT_EQ(dialogos.Textos().last(), kMsgErroDevolucao + "Item está em garantia e não pode ser devolvido!");
    EXPECT_EQ(Retrato(), antes);
    ASSERT_TRUE(DevolveProduto(Pedido(), Dialogo(1), {}));
    ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 500");
    // Taken again because the return of 1 and the cancelled flag have changed the data since the
    // first snapshot.
    const QString cancelado = Retrato();
    EXPECT_FALSE(DevolveProduto(Pedido(1), Dialogo(1), {}));
    EXPECT_EQ(dialogos.Textos().last(), kMsgErroDevolucao + "O pedido 500 foi cancelado em outro terminal!");
    EXPECT_EQ(Retrato(), cancelado);
}

TEST_F(DevolucoesDb, GuardasDoF4) {
    bool limpar = false;
    // An open order needs no supervisor, so an empty callback will do here.
    EXPECT_TRUE(PodeDevolver(Pedido(), {}, limpar));
    // Received in a cashier opening still open, with DEVITEMCXABERTO 'N': refused.
    RecebeNoCaixa(true);
    ExecutaSQL("Update Config Set DevItemCxAberto = 'N'");
    cdsConfig().Carrega();
    // The supervisor callback says yes, which shows that approval doesn't lift the refusal for an
    // open cashier.
    EXPECT_FALSE(PodeDevolver(Pedido(), [] { return true; }, limpar));
    EXPECT_EQ(dialogos.Textos().last(), "Documento recebido em caixa não fechado! Exclua o recebimento!");
    // Otherwise the question; No empties the window.
    ExecutaSQL("Update Config Set DevItemCxAberto = 'S'");
    cdsConfig().Carrega();
    // No answer was queued in Respostas, so the question ends as No; limpar is how the caller
    // learns that the window must be emptied.
    EXPECT_FALSE(PodeDevolver(Pedido(), [] { return true; }, limpar));
    EXPECT_TRUE(limpar);
    // A received order needs the supervisor; an inactive product is refused.
    ExecutaSQL("Update TerRec Set Fechado = 'S'");
    EXPECT_FALSE(PodeDevolver(Pedido(), [] { return false; }, limpar));
    EXPECT_EQ(dialogos.Textos().last(), "Não é possivel realizar devoluções em pedidos recebidos/agrupados!");
    TPedidoDevolucao p = Pedido();
    p.Produtos[0].Inativo = "S";
    // The supervisor agrees this time, leaving the inactive flag of the current line as the reason
    // for refusing.
    EXPECT_FALSE(PodeDevolver(p, [] { return true; }, limpar));
    EXPECT_EQ(dialogos.Textos().last(), "Produto está inativo! Reative para efetuar a devolução!");
}

TEST_F(DevolucoesDb, CancelamentoDeServicoAtualizaTotalEFinanceiro) {
    ExecutaSQL("Update CondPag Set FormaCalc = 'N' Where CodCondPag = 2");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, Valor, PrecoInf, Desconto, Cancelado) "
               "values (500, 1, 'ALINHAMENTO', 1, 60, 60, 0, 'N')");
    // The header is raised by hand to 320 + 60 = 380 to match the new service, so that cancelling
    // it has to bring the total back to 320.
    ExecutaSQL("Update Pedidos Set TotalServicos = 60, TotalPed = 380 Where CodPed = 500");
    TPedidoDevolucao p = Pedido();
    p.AbaProdutos = false;
    p.Servicos = {{1, 1, 60}};
    dialogos.Respostas = {true};
    ASSERT_TRUE(CancelaServico(p)) << dialogos.Textos().join("|").toStdString();
    // The service row stays in the table, marked as cancelled, and isn't deleted.
    EXPECT_EQ(ValorSQL("Select Cancelado From PedidosServicos").toString(), "S");
    EXPECT_EQ(ValorSQL("Select Cast(TotalServicos As Numeric(15,2)) || '|' || Cast(TotalPed As Numeric(15,2)) From Pedidos Where CodPed = 500").toString(), "0.00|320.00");
    EXPECT_EQ(ValorSQL("Select ValFat From CtReceb Where Documento = '500'").toDouble(), 320.0);
    // The only service of an order without products cannot be cancelled.
    p.Produtos.clear();
    dialogos.Mensagens.clear();
    EXPECT_FALSE(CancelaServico(p));
    // value(0) gives an empty string if no message was shown, so the check fails cleanly instead
    // of reading past the end of the list.
    EXPECT_TRUE(dialogos.Textos().value(0).startsWith("Não é possível cancelar o serviço de pedidos"));
}

// A return first, then the cancellation from a window loaded before it (its copy still shows 3
// units): the stock comes back once per unit.
TEST_F(DevolucoesDb, DevolucaoDepoisCancelamento) {
    TPedidoCancelamento c;
    c.CodPed = kPed;
    c.CodCli = 10;
    c.Produtos = {{1, "R-10", 3}, {2, "F-20", 1}};
    ASSERT_TRUE(DevolveProduto(Pedido(), Dialogo(1), {}));
    TInteracaoCancelamento ui;
    ui.Autoriza = [] { return std::optional<QString>("CHEFE"); };
    ui.PedeMotivo = [] { return std::optional<QString>("DESISTIU"); };
    dialogos.Respostas = {true};
    ASSERT_EQ(CancelaPedido(c, ui), TResultadoCancelamento::Cancelado);
    // Stock goes from 5 to 6 with the return, and the cancellation adds the 2 units still stored,
    // giving 8. Trusting the copy's 3 units would give 9.
    EXPECT_DOUBLE_EQ(Estoque(1), 8);
    EXPECT_DOUBLE_EQ(Estoque(2), 1);
    EXPECT_EQ(Conta("Select Count(*) From CtItRec"), 0);
}

TEST_F(DevolucoesDb, LinhaLivreDevolvidaPorInteiroGuardaSeuTexto) {
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr) values (-1, '0')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, -1, 2, 15, 15, 0)");
    ExecutaSQL("Insert into PedidosPD (CodPed, CodPro, Descricao, Fabricante, CodProFabr) values (500, -1, 'TAMPA ESPECIAL', 'GENERICO', 'TP-1')");
    // Index 2 is the free line appended next; the copy must hold it before DevolveProduto reads
    // the current line.
    TPedidoDevolucao p = Pedido(2);
    p.Produtos.append({-1, "TP-1", 2, 15, 0, "N"});
    ASSERT_TRUE(DevolveProduto(p, Dialogo(2), {})) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Conta("Select Count(*) From PedidosItens Where CodPed = 500 And CodPro = -1"), 0);
    // The line left the order; what was typed for it stays, and the returns report names it.
    EXPECT_EQ(ValorSQL("Select Descricao || '|' || Fabricante || '|' || CodProFabr From PedidosPD Where CodPed = 500").toString(),
              "TAMPA ESPECIAL|GENERICO|TP-1");
    const auto doc = MontaRelatorioDevolucoes(500, 320, 0);
    ASSERT_TRUE(doc);
    // The expected text stops one letter short of the stored description, so it matches whether or
    // not the column has room for the last one.
    EXPECT_TRUE(doc->TextoPagina(0).contains("TP-1       GENERICO    TAMPA ESPECIA")) << doc->TextoPagina(0).toStdString();
}

}  // namespace
