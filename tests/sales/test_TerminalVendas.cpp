#include "TerminalTeste.h"

#include "foundation/Erros.h"
#include "sales/FechamentoPedido.h"
#include "sales/FormasPermitidas.h"
#include "sales/TotaisVenda.h"

#include <array>
#include <cmath>

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

class TerminalVendasDb : public LojaVendasDb {};

QString Recusa(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

}  // namespace

TEST_F(TerminalVendasDb, VidaDeUmOrcamento) {
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    EXPECT_FALSE(t.DefineVendedor(Vendedor(1), false));   // no current quote yet
    EXPECT_EQ(t.NomeVendedorCurto(), "JOAO DA SILVA S");
    ASSERT_TRUE(t.NovoOrcamento());
    // The customer came through the customer choice with his own form and condition; nothing written.
    EXPECT_EQ(t.CodCli, 10);
    EXPECT_EQ(t.NomeFinal, "DINHEIRO");
    EXPECT_EQ(t.NomeCondPag, "A VISTA");
    EXPECT_EQ(t.TipoEntrega, "C");
    EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 0);

    // The first product creates the quote (number from the generator) with its line.
    ASSERT_TRUE(t.DefineCondPag(2));   // surcharge 10 % wins over the discount 5 %
    ASSERT_TRUE(t.AdicionaProduto(kProdA, 1));
    ASSERT_NE(t.OrcamentoAtual, 0);
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), t.OrcamentoAtual);
    EXPECT_EQ(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = ?", {t.OrcamentoAtual}).toString(), "BALCAO-1");
    ASSERT_EQ(t.Linhas.size(), 1);
    EXPECT_DOUBLE_EQ(t.Linhas[0].PrecoInf, 100);
    EXPECT_DOUBLE_EQ(t.Linhas[0].PreVenda, 110);
    EXPECT_EQ(t.Linhas[0].CodProFabr, "R-10");
    // The same product again takes the new quantity instead of a second line.
    ASSERT_TRUE(t.AdicionaProduto(kProdA, 3));
    ASSERT_EQ(t.Linhas.size(), 1);
    EXPECT_DOUBLE_EQ(t.Linhas[0].Qtd, 3);
    EXPECT_DOUBLE_EQ(t.TotalProdutos(), 330);

    // Change of customer and notes, saved by the header save.
    ASSERT_TRUE(t.DefineCliente(11));
    t.Obs = QStringLiteral("  ENTREGAR A TARDE ");
    ASSERT_TRUE(t.GravaCabecalho());
    EXPECT_EQ(Conta("Select CodCli From Orcamentos Where CodOrc = ?", {t.OrcamentoAtual}), 11);
    EXPECT_EQ(ValorSQL("Select Obs From Orcamentos Where CodOrc = ?", {t.OrcamentoAtual}).toString(), "ENTREGAR A TARDE");
    const int orc = t.OrcamentoAtual;

    // Another seller: the quote is let go, the customer bound to a seller leaves the terminal.
    EXPECT_FALSE(t.DefineVendedor(Vendedor(2), true));
    EXPECT_EQ(t.CodCli, 0);
    EXPECT_TRUE(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = ?", {orc}).isNull());
    ASSERT_TRUE(t.NovoOrcamento());

    // Back to the first seller: his quote comes back whole.
    ASSERT_TRUE(t.DefineVendedor(Vendedor(1), false));
    EXPECT_EQ(t.OrcamentoAtual, orc);
    EXPECT_EQ(t.CodCli, 11);
    EXPECT_EQ(t.Obs, "ENTREGAR A TARDE");
    EXPECT_EQ(t.Linhas.size(), 1);
    EXPECT_FALSE(t.SomenteLeitura);

    // Restoring through the quote selection, then deleting it: lines go with it, audit written.
    RestauraOrcamento(orc, 1);
    ExcluiOrcamento(orc, t.Terminal, QStringLiteral("ANA"));
    EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 0);
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens"), 0);
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), 0);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Modulo = 'ORCAMENTOS'"), 1);
    // The terminal notices at its next error check.
    EXPECT_FALSE(t.OrcamentoAindaExiste());
}

TEST_F(TerminalVendasDb, EntradasInvalidasNaoGravamNada) {
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    EXPECT_FALSE(t.NovoOrcamento());
    EXPECT_EQ(dialogos.Textos().last(), "Informe o vendedor!");
    t.DefineVendedor(Vendedor(1), false);
    clienteEscolhido.reset();   // the customer choice cancelled
    ASSERT_TRUE(t.NovoOrcamento());
    EXPECT_FALSE(t.AdicionaProduto(kProdA, 1));
    EXPECT_EQ(dialogos.Textos().last(), "Informe o vendedor e o cliente!");
    struct {
        std::function<bool()> acao;
        QString mensagem;   // empty: refused without a word
    } casos[] = {
        {[&] { return t.DefineCliente(12); }, "Cliente inativo!"},
        {[&] { return t.DefineCliente(99); }, "Cliente não cadastrado!"},
        // No payment form before a customer, no condition before a payment form.
        {[&] { return t.DefineFinalizadora(1); }, "Informe o cliente!"},
        {[&] { return t.DefineCondPag(1); }, ""},
        {[&] { return t.DefineCliente(10) && t.DefineFinalizadora(9); }, "Finalizadora inválida!"},
        {[&] { return t.DefineFinalizadora(1) && t.DefineCondPag(3); }, "Condição de pagamento inválida!"},
    };
    for (auto& c : casos) {
        const qsizetype antes = dialogos.Textos().size();
        EXPECT_FALSE(c.acao()) << c.mensagem.toStdString();
        if (c.mensagem.isEmpty()) { EXPECT_EQ(dialogos.Textos().size(), antes); }
        else { EXPECT_EQ(dialogos.Textos().last(), c.mensagem); }
    }
    EXPECT_FALSE(t.CodCondPag.has_value());
    ASSERT_TRUE(t.DefineCliente(10));
    for (double q : {0.0, -2.0, std::nan("")}) {
        EXPECT_FALSE(t.AdicionaProduto(kProdA, q));
        EXPECT_EQ(dialogos.Textos().last(), "Quantidade inválida!");
    }
    EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 0);
    // No line: the header save writes nothing.
    EXPECT_FALSE(t.GravaCabecalho());
    EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 0);
}

TEST_F(TerminalVendasDb, EstoqueCurtoPerguntaAntesDeCotar) {
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    ASSERT_TRUE(t.NovoOrcamento());
    dialogos.Respostas = {false};
    EXPECT_FALSE(t.AdicionaProduto(kProdA, 5.5));   // stock 5, no negative stock
    EXPECT_EQ(dialogos.Perguntas.last(), "Só existem 5,00 unidades do produto R-10 em estoque! Confirma Cotação?");
    EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 0);
    dialogos.Respostas = {true};
    EXPECT_TRUE(t.AdicionaProduto(kProdA, 5.5));
    EXPECT_TRUE(t.AdicionaProduto(kProdB, 7));   // negative stock allowed: no question
    EXPECT_EQ(dialogos.Perguntas.size(), 2);
    EXPECT_EQ(t.Linhas.size(), 2);
}

TEST_F(TerminalVendasDb, DoisTerminaisNoMesmoOrcamento) {
    TTerminalVendas a(QStringLiteral("BALCAO-1"));
    a.DefineVendedor(Vendedor(1), false);
    ASSERT_TRUE(a.NovoOrcamento());
    ASSERT_TRUE(a.AdicionaProduto(kProdA, 1));
    const int orc = a.OrcamentoAtual;

    // A second workstation restores it (another seller's terminal): told who has it, read-only.
    QSqlDatabase outra = banco->AbreOutra(QStringLiteral("balcao2"));
    TTerminalVendas b(QStringLiteral("BALCAO-2"), outra);
    b.DefineVendedor(Vendedor(2, outra), true);
    b.Vendedor = Vendedor(1, outra);
    b.OrcamentoAtual = orc;
    b.CarregaOrcamento();
    EXPECT_TRUE(b.SomenteLeitura);
    EXPECT_EQ(dialogos.Textos().last(), MensagemOrcamentoEmUso("BALCAO-1"));
    EXPECT_EQ(b.Linhas.size(), 1);
    EXPECT_FALSE(b.AdicionaProduto(kProdB, 1));
    EXPECT_EQ(dialogos.Textos().last(), kMsgSomenteLeitura);
    b.Obs = QStringLiteral("MUDADO");
    EXPECT_FALSE(b.GravaCabecalho());
    EXPECT_EQ(Recusa([&] { ExcluiOrcamento(orc, b.Terminal, "ANA", outra); }), kMsgOrcamentoEmOutroTerminal);
    EXPECT_EQ(b.ExcluiOrcamentosVendedor("ANA"), 0);
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens Where CodOrc = ?", {orc}), 1);

    // The seller himself at the second counter takes his quote; the first terminal's next write is
    // refused and it turns read-only, instead of the last save winning.
    TTerminalVendas c(QStringLiteral("BALCAO-2"), outra);
    ASSERT_TRUE(c.DefineVendedor(Vendedor(1, outra), false));
    EXPECT_FALSE(c.SomenteLeitura);
    ASSERT_TRUE(c.AdicionaProduto(kProdB, 2));
    EXPECT_EQ(Recusa([&] { a.AdicionaProduto(kProdB, 9); }), MensagemOrcamentoEmUso("BALCAO-2"));
    EXPECT_TRUE(a.SomenteLeitura);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtd From OrcamentosItens Where CodOrc = ? And CodPro = 2", {orc}).toDouble(), 2);
    // Closing the second terminal lets the quote go.
    c.LiberaOrcamento();
    EXPECT_TRUE(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = ?", {orc}).isNull());
}

// Restoring a quote moves three marks (the previous quote's hold, the seller's current quote, the
// chosen quote's hold) together: a failure on the last one leaves the first two as they were.
TEST_F(TerminalVendasDb, RestaurarOrcamentoEhTudoOuNada) {
    TTerminalVendas a(QStringLiteral("BALCAO-1"));
    a.DefineVendedor(Vendedor(1), false);
    ASSERT_TRUE(a.NovoOrcamento());
    ASSERT_TRUE(a.AdicionaProduto(kProdA, 1));
    const int primeiro = a.OrcamentoAtual;
    ASSERT_TRUE(a.NovoOrcamento());
    ASSERT_TRUE(a.AdicionaProduto(kProdB, 1));
    const int segundo = a.OrcamentoAtual;
    a.RestauraOrcamento(primeiro, true);
    a.CarregaOrcamento(true);
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), primeiro);
    EXPECT_EQ(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = ?", {primeiro}).toString(), "BALCAO-1");
    EXPECT_TRUE(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = ?", {segundo}).isNull());
    EXPECT_FALSE(a.SomenteLeitura);
    ASSERT_EQ(a.Linhas.size(), 1);

    // The engine refuses taking the second quote's hold.
    ExecutaSQL("Create Exception E_TESTE_POSSE 'posse recusada'");
    ExecutaSQL("Create Trigger TESTE_POSSE For Orcamentos Before Update As Begin "
               "If (New.CodOrc = " + QString::number(segundo) + " And New.TerminalOrc Is Not Null) Then Exception E_TESTE_POSSE; End");
    EXPECT_THROW(a.RestauraOrcamento(segundo, true), EOrvalis);
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), primeiro);
    EXPECT_EQ(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = ?", {primeiro}).toString(), "BALCAO-1");
    EXPECT_EQ(a.OrcamentoAtual, primeiro);
    ExecutaSQL("Drop Trigger TESTE_POSSE");
    ExecutaSQL("Drop Exception E_TESTE_POSSE");
}

TEST_F(TerminalVendasDb, OrcamentoVencidoReprecificadoSoNoTerminalQueOTem) {
    ExecutaSQL("Update Config Set DiasValOrc = 10");
    cdsConfig().Carrega();
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr) values (0, 'AVULSO')");
    struct {
        int diasAtras;
        QString tipo;
        bool reprecifica;
    } casos[] = {{10, "O", false}, {11, "O", true}, {30, "S", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.diasAtras);
        ExecutaSQL("Delete From Orcamentos");
        const int orc = ValorSQL("Insert into Orcamentos (CodVen, CodCli, CodCondPag, CodFinal, Desconto, TipoOrc, Data) "
                                 "values (1, 10, 2, 1, 3, ?, Current_Date - Cast(? As Integer)) Returning CodOrc",
                                 {c.tipo, c.diasAtras})
                            .toInt();
        // Saved under the condition's 10 % surcharge.
        ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (?, 1, 1, 88, 5, 80)", {orc});
        ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (?, 0, 1, 44, 5, 40)", {orc});
        ExecutaSQL("Insert into OrcamentosPD (CodOrc, CodPro, Descricao) values (?, 0, 'PECA USADA')", {orc});
        ExecutaSQL("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = 1", {orc});

        // A terminal that cannot hold it (another counter has it) warns and writes nothing.
        ExecutaSQL("Update Orcamentos Set TerminalOrc = 'BALCAO-9' Where CodOrc = ?", {orc});
        TTerminalVendas leitor(QStringLiteral("BALCAO-1"));
        leitor.Vendedor = Vendedor(1);
        leitor.OrcamentoAtual = orc;
        dialogos.Mensagens.clear();
        leitor.CarregaOrcamento();
        EXPECT_EQ(dialogos.Textos().contains(kMsgOrcamentoExpirado), c.reprecifica);
        EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From OrcamentosItens Where CodOrc = ? And CodPro = 1", {orc}).toDouble(), 88);
        ExecutaSQL("Update Orcamentos Set TerminalOrc = Null Where CodOrc = ?", {orc});

        TTerminalVendas t(QStringLiteral("BALCAO-1"));
        t.DefineVendedor(Vendedor(1), false);
        ASSERT_EQ(t.Linhas.size(), 2);
        const TLinhaOrcamento& livre = t.Linhas[0].CodPro == 0 ? t.Linhas[0] : t.Linhas[1];
        const TLinhaOrcamento& produto = t.Linhas[0].CodPro == 1 ? t.Linhas[0] : t.Linhas[1];
        EXPECT_EQ(livre.Descricao, "PECA USADA");
        if (c.reprecifica) {
            // Today's price and the condition's surcharge (it wins over the discount); the free-form
            // line keeps its typed price; discounts back to zero.
            EXPECT_DOUBLE_EQ(produto.PrecoInf, 100);
            EXPECT_DOUBLE_EQ(produto.PreVenda, 110);
            EXPECT_DOUBLE_EQ(produto.Desconto, 0);
            EXPECT_DOUBLE_EQ(livre.PrecoInf, 40);
            EXPECT_DOUBLE_EQ(livre.PreVenda, 44);
            EXPECT_DOUBLE_EQ(t.DescontoGeral, 0);
            EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From Orcamentos Where CodOrc = ?", {orc}).toDouble(), 0);
        } else {
            EXPECT_DOUBLE_EQ(produto.PrecoInf, 80);
            EXPECT_DOUBLE_EQ(produto.PreVenda, 88);
            EXPECT_DOUBLE_EQ(produto.Desconto, 5);
            EXPECT_DOUBLE_EQ(t.DescontoGeral, 3);
        }
    }
}

// A quote saved before its condition's rate changed: the lines take today's rate as the totals do,
// so that grid, totals and the closing's lines agree. A counter that cannot hold the quote shows it
// so and writes nothing.
TEST_F(TerminalVendasDb, OrcamentoCarregadoTomaATaxaAtualDaCondicao) {
    const int orc = ValorSQL("Insert into Orcamentos (CodVen, CodCli, CodCondPag, CodFinal, Desconto, TipoOrc, Data) "
                             "values (1, 10, 2, 1, 0, 'O', Current_Date) Returning CodOrc")
                        .toInt();
    // 2 x 1.000,00 and 1 x 20,00 at the rate of the day they were quoted (none).
    ExecutaSQL("Update Produtos Set PreVenda = 1000 Where CodPro = 1");
    ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (?, 1, 2, 1000, 0, 1000)", {orc});
    ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (?, 2, 1, 20, 0, 20)", {orc});
    ExecutaSQL("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = 1", {orc});
    const auto confere = [](const TTerminalVendas& t) {
        double linhas = 0;
        for (const TLinhaOrcamento& l : t.Linhas) {
            EXPECT_DOUBLE_EQ(l.PreVenda, l.PrecoInf * 1.1) << l.CodPro;
            linhas += l.Total();
        }
        EXPECT_NEAR(linhas, 2222, 0.001);
        EXPECT_NEAR(t.TotalProdutos(), 2222, 0.001);
        EXPECT_NEAR(t.ValorLiquido(), 2222, 0.001);
    };
    const QString gravadas = "Select List(Cast(PreVenda As Numeric(15,2)), ' ') From (Select PreVenda From OrcamentosItens "
                             "Where CodOrc = ? Order By CodPro)";

    ExecutaSQL("Update Orcamentos Set TerminalOrc = 'BALCAO-9' Where CodOrc = ?", {orc});
    TTerminalVendas leitor(QStringLiteral("BALCAO-1"));
    leitor.Vendedor = Vendedor(1);
    leitor.OrcamentoAtual = orc;
    leitor.CarregaOrcamento();
    ASSERT_TRUE(leitor.SomenteLeitura);
    confere(leitor);
    EXPECT_EQ(ValorSQL(gravadas, {orc}).toString(), "1000.00 20.00");
    ExecutaSQL("Update Orcamentos Set TerminalOrc = Null Where CodOrc = ?", {orc});

    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    ASSERT_EQ(t.OrcamentoAtual, orc);
    confere(t);
    EXPECT_EQ(ValorSQL(gravadas, {orc}).toString(), "1100.00 22.00");
}

TEST_F(TerminalVendasDb, ExclusaoEmMassaEAssumirRespeitamFechadosOSEOutrosTerminais) {
    auto novo = [](int ven, const char* tipo, const QVariant& terminal) {
        return ValorSQL("Insert into Orcamentos (CodVen, CodCli, TipoOrc, TerminalOrc, Data) values (?, 10, ?, ?, Current_Date) "
                        "Returning CodOrc",
                        {ven, tipo, terminal})
            .toInt();
    };
    const QVariant nenhum(QMetaType(QMetaType::QString));
    const int aberto = novo(1, "O", nenhum);
    const int meu = novo(1, "O", "BALCAO-1");
    const int os = novo(1, "S", nenhum);
    const int deOutro = novo(1, "O", "BALCAO-2");
    const int fechado = novo(1, "O", nenhum);
    const int pedido = ValorSQL("Insert into Pedidos (CodCli, Data, Cancelado, TotalPed) values (10, Current_Date, 'N', 1) Returning CodPed").toInt();
    ExecutaSQL("Update Orcamentos Set CodPed = ? Where CodOrc = ?", {pedido, fechado});
    ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd) values (?, 1, 1)", {os});

    EXPECT_EQ(Recusa([&] { ExcluiOrcamento(fechado, "BALCAO-1", "ANA"); }), "Não é possível excluir orçamento fechado!");
    EXPECT_EQ(Recusa([&] { ExcluiOrcamento(os, "BALCAO-1", "ANA"); }), "Não é possível excluir OS com produto! Exclua os produtos antes.");
    EXPECT_EQ(Recusa([&] { AssumeOrcamento(fechado, 2, ""); }), "Não é possível assumir orçamento fechado!");

    auto filtro = [](int situacao, std::optional<int> ven = {}, int tipo = 0, int prodServ = 0) {
        TFiltroOrcamentos f;
        f.Situacao = situacao;
        f.CodVen = ven;
        f.Tipo = tipo;
        f.ProdServ = prodServ;
        return f;
    };
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.Vendedor = Vendedor(1);
    EXPECT_EQ(t.ExcluiOrcamentosVendedor("ANA"), 2);
    QList<int> restam;
    for (const auto& o : FiltraOrcamentos(filtro(2))) restam << o.CodOrc;
    EXPECT_EQ(restam, QList<int>({fechado, deOutro, os}));
    EXPECT_FALSE(restam.contains(aberto) || restam.contains(meu));

    // Taking a quote over: only as the list showed its hold. Listed free, but opened meanwhile at
    // another counter (or listed as held there and let go meanwhile): refused, nothing changed.
    ExecutaSQL("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = 1", {deOutro});
    EXPECT_EQ(Recusa([&] { AssumeOrcamento(deOutro, 2, ""); }), kMsgAssumirMudou.arg(deOutro));
    EXPECT_EQ(Recusa([&] { AssumeOrcamento(deOutro, 2, "BALCAO-3"); }), kMsgAssumirMudou.arg(deOutro));
    EXPECT_EQ(Conta("Select CodVen From Orcamentos Where CodOrc = ?", {deOutro}), 1);
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), deOutro);
    // As listed (the window has had a supervisor release the hold): the quote's seller, both
    // sellers' current quotes and the hold, at once.
    AssumeOrcamento(deOutro, 2, "BALCAO-2");
    EXPECT_EQ(Conta("Select CodVen From Orcamentos Where CodOrc = ?", {deOutro}), 2);
    EXPECT_TRUE(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = ?", {deOutro}).isNull());
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), 0);
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 2"), deOutro);
    // Taking one's own quote again leaves it as the seller's current one.
    AssumeOrcamento(deOutro, 2, "");
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 2"), deOutro);

    // The filters of the selection.
    struct {
        TFiltroOrcamentos f;
        QList<int> esperados;
    } filtros[] = {
        {filtro(0), {deOutro, os}},
        {filtro(1), {fechado}},
        {filtro(2, 2), {deOutro}},
        {filtro(2, {}, 2), {os}},
        {filtro(2, {}, 0, 1), {os}},
    };
    for (const auto& c : filtros) {
        QList<int> r;
        for (const auto& o : FiltraOrcamentos(c.f)) r << o.CodOrc;
        EXPECT_EQ(r, c.esperados);
    }
}

TEST_F(TerminalVendasDb, CondicoesDaFinalizadoraEClienteBloqueado) {
    QList<int> daFinal2, todas;
    for (const auto& c : CondicoesDaFinalizadora(2)) daFinal2 << c.Codigo;
    for (const auto& c : CondicoesDaFinalizadora(1)) todas << c.Codigo;
    EXPECT_EQ(daFinal2, QList<int>({2}));   // the inactive one of the form is never listed
    std::sort(todas.begin(), todas.end());
    EXPECT_EQ(todas, QList<int>({1, 2}));
    const auto cond = CondicoesDaFinalizadora(2);
    EXPECT_EQ(cond[0].Dias, QVector<int>({30, 60, 90}));

    // An overdue open instalment marks the customer blocked on choosing him (blocking days 0).
    ExecutaSQL("Update Config Set DiasBloqCred = 0");
    cdsConfig().Carrega();
    ExecutaSQL("Insert into CtReceb (CodCli, Documento) values (10, '77')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (10, '77', 1, 50, Current_Date - 3)");
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    ASSERT_TRUE(t.DefineCliente(10));
    EXPECT_TRUE(t.ClienteBloqueadoMarca);
    ExecutaSQL("Update CtItRec Set DataPagto = Current_Date");
    ASSERT_TRUE(t.DefineCliente(10));
    EXPECT_FALSE(t.ClienteBloqueadoMarca);
}

// Who may buy at this counter, and the payment form and condition each customer starts with.
TEST_F(TerminalVendasDb, AceitacaoDoClienteEFormaSugerida) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (13, 'SEM FORMA', 'N')");
    ExecutaSQL("Update Config Set FixaVendedor = 'S', FinalPadrao = 2, CondPagPadrao = 2");
    cdsConfig().Carrega();
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    clienteEscolhido.reset();
    ASSERT_TRUE(t.NovoOrcamento());

    // Another seller's customer is refused while the shop fixes customers to sellers; the form and
    // condition stay as they were.
    ASSERT_TRUE(t.DefineCliente(10));
    EXPECT_EQ(t.CodFinal.value_or(0), 1);       // the customer's own
    EXPECT_EQ(t.CodCondPag.value_or(0), 1);
    EXPECT_FALSE(t.DefineCliente(11));
    EXPECT_EQ(dialogos.Textos().last(), kMsgClienteOutroVendedor);
    EXPECT_EQ(t.CodCli, 0);
    EXPECT_EQ(t.CodFinal.value_or(0), 1);
    // No form of his own and no quote yet: the shop's defaults.
    ASSERT_TRUE(t.DefineCliente(13));
    EXPECT_EQ(t.CodFinal.value_or(0), 2);
    EXPECT_EQ(t.CodCondPag.value_or(0), 2);
    EXPECT_EQ(t.NomeCondPag, "30/60/90");

    // With an open quote, a customer without a form takes the quote's.
    ASSERT_TRUE(t.DefineCliente(10));
    ASSERT_TRUE(t.AdicionaProduto(kProdB, 1));
    ASSERT_NE(t.OrcamentoAtual, 0);
    ASSERT_TRUE(t.DefineCliente(13));
    EXPECT_EQ(t.CodFinal.value_or(0), 1);
    EXPECT_EQ(t.CodCondPag.value_or(0), 1);

    // The seller's own customer is accepted, and one without a seller by any seller.
    ExecutaSQL("Update Config Set FixaVendedor = 'N'");
    cdsConfig().Carrega();
    t.Config = TConfigTerminal::Le();
    EXPECT_TRUE(t.DefineCliente(11));
}

// The one rule of what a customer may pay with, as the terminal's fields, the closing of a quote
// typed before a registry changed, and the change of a closed order each apply it.
TEST_F(TerminalVendasDb, FormasECondicoesPermitidas) {
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (3, 'CHEQUE', 'S')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Credito, LimiteCredito, Inativo) values (14, 'SO CARTAO', 'S', 5000, 'N')");
    ExecutaSQL("Insert into FinalizadorasClientes (CodCli, CodFinal) values (14, 2)");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, Aplicacao, Inativa) values (4, 'SO COMPRAS', 'C', 'N')");
    ExecutaSQL("Update Produtos Set PermiteNeg = 'S'");   // every allowed case closes a sale
    const QString finInvalida = "Finalizadora inválida!", condInvalida = "Condição de pagamento inválida!";
    const struct {
        int cliente, finalizadora, condicao;
        QString recusa;   // the first refusal of the rule, "" when the sale may go on
    } casos[] = {
        {10, 1, 1, ""},              // a form without conditions of its own offers every sales condition
        {10, 1, 2, ""},
        {10, 1, 4, condInvalida},    // a purchase-only condition is no sale's
        {10, 1, 3, condInvalida},    // an inactive condition
        {10, 3, 1, finInvalida},     // an inactive form
        {10, 2, 1, condInvalida},    // the form names its conditions: 2 only (3 is inactive)
        {10, 2, 2, ""},
        {14, 1, 1, finInvalida},     // the customer buys with his own forms only
        {14, 2, 2, ""},
        {12, 1, 1, "Cliente inativo!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("cliente %1 finalizadora %2 condição %3").arg(c.cliente).arg(c.finalizadora).arg(c.condicao).toStdString());
        // The rule itself; an order loaded with these values keeps them.
        const auto r = ValidaFormaPagamento(c.cliente, c.finalizadora, c.condicao);
        EXPECT_EQ(r ? r->Mensagem : QString(), c.recusa);
        EXPECT_FALSE(ValidaFormaPagamento(c.cliente, c.finalizadora, c.condicao, zcnOrvalis(),
                                          TFormaPagamentoCarregada{c.cliente, c.finalizadora, c.condicao}));

        // The terminal's fields: the first refusal is said and the field emptied.
        TTerminalVendas t(QStringLiteral("BALCAO-1"));
        t.DefineVendedor(Vendedor(1), false);
        clienteEscolhido.reset();
        ASSERT_TRUE(t.NovoOrcamento());
        dialogos.Mensagens.clear();
        const bool aceitos = t.DefineCliente(c.cliente) && t.DefineFinalizadora(c.finalizadora) && t.DefineCondPag(c.condicao);
        EXPECT_EQ(aceitos, c.recusa.isEmpty());
        EXPECT_EQ(dialogos.Textos().value(0), c.recusa);

        // The closing of a quote typed with these values before the registries changed.
        ASSERT_TRUE(t.DefineCliente(10));
        ASSERT_TRUE(t.AdicionaProduto(kProdB, 1));
        t.CodCli = c.cliente;
        t.CodFinal = c.finalizadora;
        t.CodCondPag = c.condicao;
        t.TipoEntrega = "C";
        t.CabecalhoAlterado = false;
        const int pedidos = Conta("Select Count(*) From Pedidos");
        dialogos.Mensagens.clear();
        dialogos.Respostas = {true};
        const TResultadoFechamento f = FechaPedido(t);
        EXPECT_EQ(f.CodPed != 0, c.recusa.isEmpty()) << dialogos.Textos().join('|').toStdString();
        EXPECT_EQ(Conta("Select Count(*) From Pedidos"), pedidos + (c.recusa.isEmpty() ? 1 : 0));
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(dialogos.Textos().join('|'), c.recusa);
            EXPECT_EQ(f.Foco, c.recusa == finInvalida    ? "mseCodFinal"
                              : c.recusa == condInvalida ? "mseCodCondPag"
                                                         : "mseCodCli");
            t.NovoOrcamento();
        }
    }
    // The referrer is any customer; an unknown code clears it.
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    EXPECT_TRUE(t.DefineIndicador(12));
    EXPECT_EQ(t.NomeIndicador, "CLIENTE ANTIGO");
    EXPECT_FALSE(t.DefineIndicador(99));
    EXPECT_FALSE(t.Indicador.has_value());
}

// The next sale's customer comes with his payment form and condition, also when he is the
// customer of the sale just closed; another customer is refused when a line's discount is above
// what he may have; a customer made inactive since keeps his quote but takes no more lines.
TEST_F(TerminalVendasDb, ClienteDeCadaNovoOrcamento) {
    ExecutaSQL("Update Config Set ClientePadrao = 10, TipoDesconto = 'C'");
    ExecutaSQL("Update Clientes Set LimiteDesconto = 10 Where CodCli = 10");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodFinal, CodCondPag, LimiteDesconto, Inativo) "
               "values (15, 'LIMITE CURTO', 2, 2, 5, 'N')");
    ExecutaSQL("Update Produtos Set PermiteNeg = 'S'");
    cdsConfig().Carrega();
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    for (int venda = 1; venda <= 3; ++venda) {
        SCOPED_TRACE(venda);
        ASSERT_TRUE(t.NovoOrcamento());
        EXPECT_EQ(t.CodCli, 10);
        EXPECT_EQ(t.CodFinal.value_or(0), 1);
        EXPECT_EQ(t.CodCondPag.value_or(0), 1);
        EXPECT_EQ(t.NomeFinal, "DINHEIRO");
        ASSERT_TRUE(t.AdicionaProduto(kProdB, 1));
        t.TipoEntrega = "C";
        dialogos.Respostas = {true};
        EXPECT_GT(FechaPedido(t).CodPed, 0) << dialogos.Textos().join('|').toStdString();
    }

    // 8 % on a line: within customer 10's 10 %, above customer 15's 5 %.
    ASSERT_TRUE(t.NovoOrcamento());
    ASSERT_TRUE(t.AdicionaProduto(kProdA, 1));
    ExecutaSQL("Update OrcamentosItens Set Desconto = 8 Where CodOrc = ?", {t.OrcamentoAtual});
    t.RecarregaLinhas();
    dialogos.Mensagens.clear();
    EXPECT_FALSE(t.DefineCliente(15));
    EXPECT_EQ(dialogos.Textos().join('|'), kMsgDescontosAcimaPermitido);
    EXPECT_EQ(t.CodCli, 0);
    EXPECT_EQ(t.CodFinal.value_or(0), 1);   // the previous form and condition stay
    ExecutaSQL("Update Clientes Set LimiteDesconto = 8 Where CodCli = 15");
    EXPECT_TRUE(t.DefineCliente(15));
    EXPECT_EQ(t.CodFinal.value_or(0), 2);

    // The customer made inactive: the quote loads with the warning and no customer.
    ASSERT_TRUE(t.GravaCabecalho());
    ExecutaSQL("Update Clientes Set Inativo = 'S' Where CodCli = 15");
    dialogos.Mensagens.clear();
    t.CarregaOrcamento();
    EXPECT_EQ(dialogos.Textos().join('|'), "Cliente inativo!");
    EXPECT_EQ(t.CodCli, 0);
    EXPECT_EQ(t.Linhas.size(), 1);
    EXPECT_FALSE(t.AdicionaProduto(kProdB, 1));
    EXPECT_EQ(t.Linhas.size(), 1);
}

TEST(OrdenaLinhas, PorColunaDaGrade) {
    QVector<TLinhaOrcamento> linhas(3);
    const char* refs[] = {"B-2", "a-1", "C-3"};
    const double precos[] = {20, 100, 5};
    const char* promocoes[] = {"", "LEVE 3", ""};
    for (int i = 0; i < 3; ++i) {
        linhas[i].CodPro = i + 1;
        linhas[i].CodProFabr = QString::fromLatin1(refs[i]);
        linhas[i].PreVenda = precos[i];
        linhas[i].Qtd = 1;
        linhas[i].Promocao = QString::fromLatin1(promocoes[i]);
    }
    const struct {
        int coluna;
        QVector<int> ordem;   // the codes after sorting
    } casos[] = {
        {0, {2, 1, 3}},    // texts as texts, whatever their case
        {4, {3, 1, 2}},    // amounts as numbers (5 before 20 before 100)
        {8, {3, 1, 2}},
        {11, {3, 1, 2}},   // equal keys keep their order
        {99, {3, 1, 2}},   // no such column: as they were
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        OrdenaLinhas(linhas, c.coluna);
        QVector<int> ordem;
        for (const TLinhaOrcamento& l : linhas) ordem << l.CodPro;
        EXPECT_EQ(ordem, c.ordem);
    }
}

TEST(Lucratividade, LinhasETotais) {
    TLinhaOrcamento a;
    a.CodProFabr = "R-10";
    a.Qtd = 2;
    a.PreVenda = 100;
    a.Desconto = 10;
    TLinhaOrcamento b = a;
    b.CodProFabr = "F-20";
    b.Qtd = 1;
    b.PreVenda = 50;
    b.Desconto = 0;
    const struct {
        const char* caso;
        QVector<TLinhaOrcamento> linhas;
        QVector<double> custos;
        double descGeral;
        // per row: total, profit, profit %
        QVector<std::array<double, 3>> esperado;
    } casos[] = {
        // 200 - 20 (line) - 10 (general 5 %) = 170 over a cost of 2 x 50
        {"uma linha, sem TOTAIS", {a}, {50}, 5, {{170, 70, 70}}},
        {"duas linhas e TOTAIS", {a, b}, {50, 25}, 0, {{180, 80, 80}, {50, 25, 100}, {230, 105, 230.0 * 100 / 125 - 100}}},
        // no cost: profit in percent of the sale, never a division by zero
        {"sem custo", {b}, {0}, 0, {{50, 50, 100}}},
        {"sem custo e sem venda", {TLinhaOrcamento{}}, {0}, 0, {{0, 0, 0}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QVector<TLinhaLucratividade> r = Lucratividade(c.linhas, c.custos, c.descGeral);
        ASSERT_EQ(r.size(), c.esperado.size());
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_NEAR(r[i].TotalItem, c.esperado[i][0], 1e-9) << i;
            EXPECT_NEAR(r[i].Lucro, c.esperado[i][1], 1e-9) << i;
            EXPECT_NEAR(r[i].LucroPerc, c.esperado[i][2], 1e-9) << i;
            EXPECT_TRUE(std::isfinite(r[i].LucroPerc));
        }
        if (c.linhas.size() > 1) { EXPECT_EQ(r.last().CodPro, "TOTAIS"); }
    }
}

TEST_F(TerminalVendasDb, SugestoesEListaDeCompras) {
    ExecutaSQL("Insert into ProdRel (CodPro, CodProRel) values (1, 2)");
    const QVector<TSugestaoVenda> s = SugestoesProduto(kProdA);
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].CodPro, kProdB);
    EXPECT_EQ(s[0].CodProFabr, "F-20");
    EXPECT_DOUBLE_EQ(s[0].PreVenda, 20);
    EXPECT_TRUE(SugestoesProduto(kProdB).isEmpty());

    // Two counters adding to the list at once, each in its open transaction: the generator gives
    // each its own key (a highest-plus-one read would give both the same and refuse one).
    EXPECT_EQ(ListaComprasHoje(kProdA), 0);
    QSqlDatabase outra = banco->AbreOutra(QStringLiteral("balcao2"));
    {
        TTransacao ta(zcnOrvalis());
        TTransacao tb(outra);
        IncluiListaCompras(kProdA, 2, "ANA");
        IncluiListaCompras(kProdA, 3, "BIA", outra);
        ta.Confirma();
        tb.Confirma();
    }
    EXPECT_EQ(ListaComprasHoje(kProdA), 2);
    EXPECT_EQ(Conta("Select Count(Distinct CodLista) From ListaCompras"), 2);
    EXPECT_EQ(ValorSQL("Select UsuarioAd From ListaCompras Where Qtd = 3").toString(), "BIA");
    for (double q : {0.0, 0.5, -1.0, std::nan("")}) EXPECT_EQ(Recusa([&] { IncluiListaCompras(kProdA, q, "ANA"); }), "Informe a quantidade!") << q;
    EXPECT_EQ(ListaComprasHoje(kProdA), 2);
}

TEST_F(TerminalVendasDb, FreteDaEntregaPeloBairro) {
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('PR', 'PARANA')");
    ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'MARINGA', 'PR')");
    ExecutaSQL("Insert into Regioes (CodRegiao, DescRegiao, VlrFrete) values (1, 'CENTRO', 12.5)");
    ExecutaSQL("Insert into Regioes (CodRegiao, DescRegiao, VlrFrete) values (2, 'ZONA SUL', 30)");
    ExecutaSQL("Insert into Bairros (CodBairro, DescBairro, CodCidade, CodRegiao) values (1, 'ZONA 7', 1, 1)");
    ExecutaSQL("Update Clientes Set CodBairroEnt = 1 Where CodCli = 10");
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    ASSERT_TRUE(t.NovoOrcamento());
    const std::optional<TBairroFrete> sul = TBairroFrete{"", "ZONA SUL", "", 30};
    const struct {
        const char* caso;
        const char* habilitaFrete;
        int cliente;
        const char* entrega;
        std::optional<TBairroFrete> escolhido;
        double frete;
        const char* entregaFinal;
        bool perguntou;
    } casos[] = {
        {"bairro do cliente", "S", 10, "E", std::nullopt, 12.5, "E", false},
        {"sem bairro: escolhido na lista", "S", 11, "E", sul, 30, "E", true},
        {"sem bairro e nada escolhido", "S", 11, "E", std::nullopt, 0, "C", true},
        {"cliente retira", "S", 10, "C", std::nullopt, 0, "C", false},
        {"frete digitado pelo vendedor", "N", 11, "E", std::nullopt, 7, "E", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutaSQL("Update Config Set HabilitaFrete = ?", {QString(c.habilitaFrete)});
        cdsConfig().Carrega();
        ASSERT_TRUE(t.DefineCliente(c.cliente));
        t.TipoEntrega = c.entrega;
        t.Frete = 7;
        bool perguntou = false;
        t.AplicaTipoEntrega([&] {
            perguntou = true;
            return c.escolhido;
        });
        EXPECT_DOUBLE_EQ(t.Frete, c.frete);
        EXPECT_EQ(t.TipoEntrega, c.entregaFinal);
        EXPECT_EQ(perguntou, c.perguntou);
    }
    EXPECT_EQ(t.RegiaoEscolhida, "ZONA SUL");
    // The list: every region, with its districts.
    const QVector<TBairroFrete> l = BairrosFrete();
    ASSERT_EQ(l.size(), 2);
    QStringList regioes;
    for (const auto& b : l) regioes << b.Regiao + "/" + b.Bairro;
    regioes.sort();
    EXPECT_EQ(regioes, QStringList({"CENTRO/ZONA 7", "ZONA SUL/"}));
}

// A quote loaded with a general discount while one of its lines allows none loses the discount with
// the warning; an expired quote whose product has lost its sale price keeps that line at its quoted
// price (never 0,00) and names the product.
TEST_F(TerminalVendasDb, OrcamentoCarregadoDescontoGeralEPrecoApagado) {
    ExecutaSQL("Update Config Set DiasValOrc = 10");
    cdsConfig().Carrega();
    const struct {
        const char* caso;
        int diasAtras;
        const char* permiteDesc;     // product 1's PERMITEDESC
        const char* preVenda1;       // product 1's price now ("NULL": emptied)
        double descontoGeral;        // after the load
        double precoInf1, precoInf2; // the lines' base prices after the load
        QString aviso;               // empty: none
    } casos[] = {
        {"item sem desconto", 0, "N", "100", 0, 80, 18, kMsgItensSemDesconto},
        {"itens com desconto", 0, "S", "100", 3, 80, 18, ""},
        {"vencido com preco apagado", 11, "S", "NULL", 0, 80, 20, kMsgItensSemPrecoVenda + "R-10"},
        {"vencido com preco zero", 11, "S", "0", 0, 80, 20, kMsgItensSemPrecoVenda + "R-10"},
        {"vencido com preco", 11, "S", "100", 0, 100, 20, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutaSQL("Delete From Orcamentos");
        ExecutaSQL(QString("Update Produtos Set PermiteDesc = '%1', PreVenda = %2 Where CodPro = 1").arg(c.permiteDesc, c.preVenda1));
        const int orc = ValorSQL("Insert into Orcamentos (CodVen, CodCli, CodCondPag, CodFinal, Desconto, TipoOrc, Data) "
                                 "values (1, 10, 1, 1, 3, 'O', Current_Date - Cast(? As Integer)) Returning CodOrc",
                                 {c.diasAtras})
                            .toInt();
        ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (?, 1, 2, 80, 5, 80)", {orc});
        ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (?, 2, 1, 18, 0, 18)", {orc});
        ExecutaSQL("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = 1", {orc});
        dialogos.Mensagens.clear();
        TTerminalVendas t(QStringLiteral("BALCAO-1"));
        t.DefineVendedor(Vendedor(1), false);
        ASSERT_EQ(t.OrcamentoAtual, orc);
        EXPECT_DOUBLE_EQ(t.DescontoGeral, c.descontoGeral);
        for (const TLinhaOrcamento& l : t.Linhas) {
            EXPECT_GT(l.PreVenda, 0) << l.CodPro;
            EXPECT_DOUBLE_EQ(l.PrecoInf, l.CodPro == 1 ? c.precoInf1 : c.precoInf2) << l.CodPro;
        }
        const QStringList textos = dialogos.Textos();
        if (c.aviso.isEmpty()) {
            EXPECT_FALSE(textos.contains(kMsgItensSemDesconto) || textos.join('|').contains(kMsgItensSemPrecoVenda))
                << textos.join('|').toStdString();
        } else {
            EXPECT_TRUE(textos.contains(c.aviso)) << textos.join('|').toStdString();
        }
        // The discount dropped is saved with the header, as every header change.
        ASSERT_TRUE(t.GravaCabecalho() || !t.CabecalhoAlterado);
        EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From Orcamentos Where CodOrc = ?", {orc}).toDouble(), c.descontoGeral);
    }
}
