/*
 * Checks the save behind the price list, where one request may carry a new margin, sale price,
 * cost and stock level together. The request also carries the row as it was last read, and the
 * save is refused if its prices have changed since. Whatever is filled in is applied in a fixed
 * order and kept or dropped as a whole, with a stock change recorded as a movement.
 */
#include "PrecosTeste.h"
#include "foundation/Erros.h"
#include "pricing/AnalisePrecoLista.h"

using namespace orv;
using namespace orvteste;

namespace {

class PrecoListaDb : public PrecosDb {
protected:
    void SetUp() override {
        PrecosDb::SetUp();
        if (IsSkipped()) return;
        Produto(1, "L1", {{"PRECUS", 100.0}, {"MARGLUC", 30.0}, {"PREVENDA", 130.0}}, 10);
        Produto(2, "L2", {{"PRECUS", 0.0}, {"MARGLUC", 30.0}, {"PREVENDA", 50.0}}, 0);
    }
    // Builds a request with no edits from the row as stored now. The product must exist, since the
    // result of the read is dereferenced unchecked.
    TGravacaoPrecoLista Gravacao(int cod) {
        TGravacaoPrecoLista g;
        g.CodPro = cod;
        g.Vista = *LeLinhaPrecoLista(cod);
        return g;
    }
};

}  // namespace

TEST_F(PrecoListaDb, OrdemMargemVendaCustoEstoque) {
    struct Caso {
        const char* nome;
        std::optional<double> margem, venda, custo, estoque;
        double custoFim, margemFim, vendaFim, estoqueFim;
    };
    // An empty field means no edit. For "venda e custo", 150 on cost 100 sets margin 50, then cost
    // 120 gives 120 x 1.50 = 180; cost first would end at price 150 and margin 25. The stock row
    // stays last because the reset below does not restore stock.
    const Caso casos[] = {
        {"margem", 30.0, {}, {}, {}, 100, 30, 130, 10},
        {"venda", {}, 150.0, {}, {}, 100, 50, 150, 10},
        {"margem e venda: a venda vence", 30.0, 150.0, {}, {}, 100, 50, 150, 10},
        {"venda e custo", {}, 150.0, 120.0, {}, 120, 50, 180, 10},
        {"custo de milhar", {}, {}, 1234.5, {}, 1234.5, 30, 1604.85, 10},
        {"estoque", {}, {}, {}, 7.0, 100, 30, 130, 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Must come before Gravacao, or the request would hold outdated prices.
        ExecutaSQL("Update Produtos set PreCus = 100, MargLuc = 30, PreVenda = 130 Where CodPro = 1");
        TGravacaoPrecoLista g = Gravacao(1);
        g.Margem = c.margem;
        g.PrecoVenda = c.venda;
        g.Custo = c.custo;
        g.Estoque = c.estoque;
        const TLinhaPrecoLista l = GravaPrecoLista(g);
        EXPECT_NEAR(l.PreCus, c.custoFim, 1e-9);
        EXPECT_NEAR(l.MargLuc, c.margemFim, 1e-9);
        EXPECT_NEAR(l.PreVenda, c.vendaFim, 1e-9);
        EXPECT_NEAR(l.Estoque, c.estoqueFim, 1e-9);
        EXPECT_NEAR(l.TVenda, c.estoqueFim * c.vendaFim, 1e-6);
    }
    // Stock 10 -> 7: one movement of -3 as a new level; the previous cost untouched.
    EXPECT_EQ(Movimentos(1, kHistoricoPrecoLista), 1);
    // The earlier cases left the stock empty and so wrote no movement, which leaves one row for
    // this query.
    EXPECT_EQ(ValorSQL("Select QtdMov From ProdutosMov Where CodPro = 1 and Historico = ?", {kHistoricoPrecoLista}).toDouble(), -3);
    EXPECT_TRUE(Coluna(1, "PRECUSANT").isNull());
}

TEST_F(PrecoListaDb, FalhaNoMeioNadaFica) {
    // A sale price over cost 0 after a margin: the margin does not stay either.
    TGravacaoPrecoLista g = Gravacao(2);
    // The margin comes first and can be applied over cost 0; the price then fails, as a margin
    // cannot be derived from it.
    g.Margem = 40.0;
    g.PrecoVenda = 60.0;
    try {
        GravaPrecoLista(g);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Não é possível trabalhar sobre custo zero!");
    }
    EXPECT_EQ(Coluna(2, "MARGLUC").toDouble(), 30.0);

    // The movement refused after the margin was written: product, movement and stock all unchanged.
    ExecutaSQL("Create exception ERRO_TESTE 'falha de teste'");
    ExecutaSQL("Create trigger FALHA_MOV for ProdutosMov before insert as begin exception ERRO_TESTE; end");
    g = Gravacao(1);
    // Margin 40 alone would give price 140, so 30 and 130 below show the rollback.
    g.Margem = 40.0;
    g.Estoque = 3.0;
    EXPECT_THROW(GravaPrecoLista(g), EOrvalis);
    EXPECT_EQ(Coluna(1, "MARGLUC").toDouble(), 30.0);
    EXPECT_EQ(Coluna(1, "PREVENDA").toDouble(), 130.0);
    EXPECT_EQ(Coluna(1, "ESTOQUE").toDouble(), 10.0);
}

TEST_F(PrecoListaDb, OutraEstacaoAlterouDepoisDoEnter) {
    TGravacaoPrecoLista g = Gravacao(1);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Update Produtos set PreVenda = 140, MargLuc = 40 Where CodPro = 1", {}, outra);
    g.Custo = 1500.0;
    try {
        GravaPrecoLista(g);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("alterados por outro usuário")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Coluna(1, "PRECUS").toDouble(), 100.0);
    EXPECT_EQ(Coluna(1, "PREVENDA").toDouble(), 140.0);
    // A sale at the other workstation (stock only) does not block the price change, and a new stock
    // level is measured from the stored stock.
    g = Gravacao(1);
    {
        // Confirmed before the save below, so the stored stock is already 8.
        TTransacao t(outra);
        AlteraEstoque(1, "VENDA PV 1", -2, outra);
        t.Confirma();
    }
    g.Estoque = 12.0;
    EXPECT_NEAR(GravaPrecoLista(g).Estoque, 12, 1e-9);
    // From 8 to 12 is 4; measured from the 10 read earlier it would be 2.
    EXPECT_EQ(ValorSQL("Select QtdMov From ProdutosMov Where CodPro = 1 and Historico = ?", {kHistoricoPrecoLista}).toDouble(), 4);
}
