/*
 * Drives a seller's terminal against a test database to check what writing, changing and deleting
 * a quote's lines does to stock, stock movements and the audit. Each test builds a terminal on a
 * new quote and passes edited items to GravaItem or ExcluiLinha. It then reads the tables back by
 * SQL, often beside what the terminal holds in memory, since the two must agree after a success
 * and after a failure. Stock is taken only on a quote of kind 'S', and there not for a line of
 * origin "S".
 */
#include "TerminalTeste.h"

#include "foundation/Erros.h"
#include "sales/EditaItem.h"
#include "sales/TotaisVenda.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

class ItensOrcamentoDb : public LojaVendasDb {
protected:
    // A terminal of seller 1 on a new quote of customer 10, of the kind given.
    std::unique_ptr<TTerminalVendas> Terminal(QChar tipo) {
        auto t = std::make_unique<TTerminalVendas>(QStringLiteral("BALCAO-1"));
        t->DefineVendedor(Vendedor(1), false);
        // EXPECT_TRUE, not ASSERT_TRUE: a fatal assertion returns without a value, so it does not
        // compile in a function that returns one.
        EXPECT_TRUE(t->NovoOrcamento());
        // Set before any GravaItem, because the kind decides whether the first line takes stock.
        t->TipoOrcamento = tipo;
        return t;
    }
    // Both prices get the same value. A test that needs a discount, a supervisor or an unchanged
    // quantity sets that field on the returned copy.
    static TItemEditado Item(const char* origem, int codPro, double qtd, double preco = 20) {
        TItemEditado i;
        i.Origem = origem;
        i.CodPro = codPro;
        i.Qtd = qtd;
        i.PreVenda = preco;
        i.PrecoInf = preco;
        return i;
    }
    static double Estoque(int codPro) { return ValorSQL("Select Estoque From Produtos Where CodPro = ?", {codPro}).toDouble(); }
    // One "history quantity" text per movement, in the order of CodMov. The sign is kept and a
    // whole number has no decimals, so taking two units ends in "-2".
    static QStringList Movimentos(int codPro) {
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select Historico, QtdMov From ProdutosMov Where CodPro = ? Order By CodMov", {codPro});
        while (q.next()) r << q.value(0).toString() + " " + QString::number(q.value(1).toDouble());
        return r;
    }
    static QStringList Auditoria(const char* modulo) {
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select Usuario, Relato From Auditoria Where Modulo = ? Order By CodAuditoria", {modulo});
        while (q.next()) r << q.value(0).toString() + ":" + QString::fromUtf8(q.value(1).toByteArray());
        return r;
    }
};

}  // namespace

TEST_F(ItensOrcamentoDb, EstoqueDaOSDevolvidoExatamenteAoExcluir) {
    // Product 2 (stock 0, negative allowed): what each origin takes, and what deleting gives back.
    const struct {
        const char* caso;
        QChar tipo;
        const char* origem;
        // Expected both as the fall in stock and as the line's QtdEstoque.
        double tomado;
        bool audita;
    } casos[] = {
        {"OS pela pesquisa", 'S', "P", 2, true},
        {"OS pela sugestao", 'S', "S", 0, true},
        {"orcamento comum", 'O', "P", 0, false},
    };
    for (const auto& c : casos) {
        // The cases share one database, so the logs are emptied for each to see only its own rows.
        ExecutaSQL("Delete From ProdutosMov");
        ExecutaSQL("Delete From Auditoria");
        auto t = Terminal(c.tipo);
        ASSERT_TRUE(t->GravaItem(Item(c.origem, kProdB, 2))) << c.caso;
        // Read after the first GravaItem: a new quote has number 0 until a line is stored.
        const QString n = QString::number(t->OrcamentoAtual);
        EXPECT_DOUBLE_EQ(Estoque(kProdB), -c.tomado) << c.caso;
        // The line records what it really took. The suggestion has quantity 2 but QtdEstoque 0, so
        // giving back its quantity on deletion would leave stock at 2 instead of 0.
        EXPECT_DOUBLE_EQ(ValorSQL("Select QtdEstoque From OrcamentosItens Where CodOrc = ?", {t->OrcamentoAtual}).toDouble(), c.tomado)
            << c.caso;
        ASSERT_TRUE(t->ExcluiLinha(kProdB, QStringLiteral("ANA"))) << c.caso;
        EXPECT_DOUBLE_EQ(Estoque(kProdB), 0) << c.caso;
        EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens"), 0) << c.caso;
        EXPECT_TRUE(t->Linhas.isEmpty()) << c.caso;
        const QStringList esperados = c.tomado > 0 ? QStringList{"Prod OS " + n + " -2", "Ex. Prod OS " + n + " 2"} : QStringList{};
        EXPECT_EQ(Movimentos(kProdB), esperados) << c.caso;
        // The audit follows the kind of quote, not the stock: the suggestion's deletion is audited
        // although it moved nothing.
        const QStringList auditados = c.audita ? QStringList{"ANA:EXCLUSAO PROD. OS " + n + "\rPRODUTO: F-20 - "} : QStringList{};
        EXPECT_EQ(Auditoria("PEDIDOS"), auditados) << c.caso;
        // The next case opens a terminal for the same seller, so this one lets go of its quote
        // first.
        t->LiberaOrcamento();
    }
}

TEST_F(ItensOrcamentoDb, AlteracaoDeLinhaDaOSMoveADiferenca) {
    auto t = Terminal('S');
    ASSERT_TRUE(t->GravaItem(Item("P", kProdB, 3)));
    const QString n = QString::number(t->OrcamentoAtual);
    // The search again on the same product: asked first, then 3 back and 5 out.
    dialogos.Respostas = {true};
    ASSERT_TRUE(t->GravaItem(Item("P", kProdB, 5)));
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Item já cotado! Deseja Sobrepor?"});
    EXPECT_DOUBLE_EQ(Estoque(kProdB), -5);
    // The three movements add up to the stock: -3 + 3 - 5 = -5.
    EXPECT_EQ(Movimentos(kProdB), (QStringList{"Prod OS " + n + " -3", "Alt. Prod OS " + n + " 3", "Alt. Prod OS " + n + " -5"}));
    // "No" writes nothing.
    dialogos.Respostas = {false};
    EXPECT_FALSE(t->GravaItem(Item("P", kProdB, 9)));
    EXPECT_DOUBLE_EQ(t->Linhas[0].Qtd, 5);

    // The line editor: an unchanged quantity moves no stock, a new one moves the difference.
    TItemEditado o = Item("O", kProdB, 5, 18);
    o.QtdAlterada = false;
    ASSERT_TRUE(t->GravaItem(o));
    // Still the three movements from before, although the price went from 20 to 18.
    EXPECT_EQ(Movimentos(kProdB).size(), 3);
    EXPECT_DOUBLE_EQ(t->Linhas[0].PreVenda, 18);
    o.Qtd = 1;
    o.QtdAlterada = true;
    ASSERT_TRUE(t->GravaItem(o));
    // From 5 down to 1 gives four back: -5 + 4 = -1.
    EXPECT_DOUBLE_EQ(Estoque(kProdB), -1);
    ASSERT_TRUE(t->ExcluiLinha(kProdB, QStringLiteral("ANA")));
    EXPECT_DOUBLE_EQ(Estoque(kProdB), 0);

    // A suggestion's line took nothing, and changing it still takes nothing.
    ASSERT_TRUE(t->GravaItem(Item("S", kProdB, 1)));
    TItemEditado s = Item("O", kProdB, 4);
    ASSERT_TRUE(t->GravaItem(s));
    ASSERT_TRUE(t->ExcluiLinha(kProdB, QStringLiteral("ANA")));
    EXPECT_DOUBLE_EQ(Estoque(kProdB), 0);
}

TEST_F(ItensOrcamentoDb, GravacaoInterrompidaNaoDeixaNada) {
    ExecutaSQL("Create Exception E_TESTE_ITEM 'falha provocada'");
    // Failing at the movement's insert shows whether the writes around it are undone with it.
    ExecutaSQL("Create Trigger ProdutosMov_Falha For ProdutosMov Before Insert As Begin Exception E_TESTE_ITEM; End");
    // A new quote whose first line fails at its stock movement: no quote, no line, no stock taken.
    auto t = Terminal('S');
    EXPECT_THROW(t->GravaItem(Item("P", kProdB, 2)), EOrvalis);
    // The number in memory must go back as well, or the next item would be added to a quote that
    // does not exist.
    EXPECT_EQ(t->OrcamentoAtual, 0);
    EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 0);
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens"), 0);
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), 0);
    EXPECT_DOUBLE_EQ(Estoque(kProdB), 0);

    // A line that took stock, deleted while the movement fails: the line, the audit and the stock stay.
    ExecutaSQL("Alter Trigger ProdutosMov_Falha Inactive");
    ASSERT_TRUE(t->GravaItem(Item("P", kProdB, 2)));
    ExecutaSQL("Alter Trigger ProdutosMov_Falha Active");
    EXPECT_THROW(t->ExcluiLinha(kProdB, QStringLiteral("ANA")), EOrvalis);
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens"), 1);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Modulo = 'PEDIDOS'"), 0);
    // The two units taken by the successful write, neither given back nor taken twice.
    EXPECT_DOUBLE_EQ(Estoque(kProdB), -2);
}

TEST_F(ItensOrcamentoDb, LinhaExcluidaEmOutroTerminal) {
    auto t = Terminal('S');
    ASSERT_TRUE(t->GravaItem(Item("P", kProdB, 2)));
    // Another terminal removed the line (and gave its stock back) meanwhile.
    ExecutaSQL("Delete From OrcamentosItens Where CodOrc = ?", {t->OrcamentoAtual});
    // The plain Delete above returns no stock, so the two units are put back by hand.
    ExecutaSQL("Update Produtos Set Estoque = 0 Where CodPro = ?", {kProdB});
    TItemEditado o = Item("O", kProdB, 5);
    try {
        // The terminal has not reread the quote and still holds the line in memory; the missing
        // row is found only on writing.
        t->GravaItem(o);
        ADD_FAILURE() << "gravou";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Item excluído por outro terminal");
    }
    // Giving back the two units a second time would leave stock at 2.
    EXPECT_THROW(t->ExcluiLinha(kProdB, QStringLiteral("ANA")), EOrvalis);
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens"), 0);
    EXPECT_DOUBLE_EQ(Estoque(kProdB), 0);
}

TEST_F(ItensOrcamentoDb, DescontoLiberadoAuditadoECondicaoReprecifica) {
    auto t = Terminal('O');
    TItemEditado i = Item("P", kProdA, 1, 100);
    i.Desconto = 20;
    i.Supervisor = QStringLiteral("CHEFE");
    i.TextoDesconto = QStringLiteral("20,0000");
    ASSERT_TRUE(t->GravaItem(i));
    // The audit names the supervisor who released the discount and repeats TextoDesconto as typed,
    // decimals included.
    EXPECT_EQ(Auditoria("ORCAMENTOS"), QStringList{"CHEFE:DESCONTO DE 20,0000% NO PRODUTO 1"});
    EXPECT_DOUBLE_EQ(t->TotalProdutos(), 80);
    // A condition with a 10 % surcharge re-prices the stored line from its base price.
    ASSERT_TRUE(t->DefineCondPag(2));
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From OrcamentosItens Where CodOrc = ?", {t->OrcamentoAtual}).toDouble(), 110);
    EXPECT_DOUBLE_EQ(t->Linhas[0].PreVenda, 110);
    // The line keeps its 20 % discount under the new price: 110 x 0.80 = 88.
    EXPECT_DOUBLE_EQ(t->TotalProdutos(), 88);
}
