// Free-form product lines: numbering under the fifty placeholders, the placeholders made once, the
// stored prices under the condition's rate, the dialog's checks and arithmetic, and a write broken
// in the middle.
#include "TerminalTeste.h"

#include "foundation/Erros.h"
#include "sales/ProdutoDinamico.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

TEST(ProdutoDinamico, DescontoEValidacao) {
    // 2 x 50,00 at 10 %: 10,00 off, 90,00 in all; a line worth 0 derives no percent.
    EXPECT_DOUBLE_EQ(ValorDescontoDinamico(2, 50, 10), 10);
    EXPECT_DOUBLE_EQ(PercentDescontoDinamico(2, 50, 10), 10);
    EXPECT_DOUBLE_EQ(TotalDinamico(2, 50, 10), 90);
    EXPECT_DOUBLE_EQ(PercentDescontoDinamico(0, 50, 10), 0);

    // The values are maker, reference, description, cost 10, quantity 2, price 50 and discount 10
    // %. It passes as it is, so a refusal below comes from the one field the row changes.
    const TProdutoDinamico ok{QStringLiteral("BOSCH"), QStringLiteral("X1"), QStringLiteral("FILTRO"), 10, 2, 50, 10};
    EXPECT_FALSE(ValidaProdutoDinamico(ok).has_value());
    const struct {
        const char* caso;
        // Blanks alone count as no maker. The discount has to be from 0 to below 100: -1, 100 and
        // 150 all get the same message.
        std::function<void(TProdutoDinamico&)> muda;
        const char* campo;
        const char* mensagem;
    } casos[] = {
        {"sem fabricante", [](TProdutoDinamico& p) { p.Fabricante = "  "; }, "Fabricante", "Fabricante deve ser informado!"},
        {"sem referencia", [](TProdutoDinamico& p) { p.RefFabricante.clear(); }, "RefFabricante",
         "Referência do fabricante deve ser informada!"},
        {"sem descricao", [](TProdutoDinamico& p) { p.Descricao.clear(); }, "Descricao", "Descrição deve ser informada!"},
        {"custo zero", [](TProdutoDinamico& p) { p.PrecoCusto = 0; }, "PrecoCusto", "Preço de custo deve ser informado!"},
        {"quantidade zero", [](TProdutoDinamico& p) { p.Qtd = 0; }, "Qtd", "Quantidade deve ser informada!"},
        {"quantidade negativa", [](TProdutoDinamico& p) { p.Qtd = -1; }, "Qtd", "Quantidade deve ser informada!"},
        {"preco zero", [](TProdutoDinamico& p) { p.PrecoVenda = 0; }, "PrecoVenda", "Preço de venda deve ser informado!"},
        {"desconto negativo", [](TProdutoDinamico& p) { p.Desconto = -1; }, "Desconto", "Valor do desconto maior que valor do produto!"},
        {"desconto de 100", [](TProdutoDinamico& p) { p.Desconto = 100; }, "Desconto", "Valor do desconto maior que valor do produto!"},
        {"desconto acima de 100", [](TProdutoDinamico& p) { p.Desconto = 150; }, "Desconto",
         "Valor do desconto maior que valor do produto!"},
    };
    for (const auto& c : casos) {
        // A fresh copy for the row, so that changes do not add up and an earlier fault does not
        // answer first.
        TProdutoDinamico p = ok;
        c.muda(p);
        const auto f = ValidaProdutoDinamico(p);
        ASSERT_TRUE(f.has_value()) << c.caso;
        EXPECT_EQ(f->Campo, c.campo) << c.caso;
        EXPECT_EQ(f->Mensagem, c.mensagem) << c.caso;
    }
}

namespace {

class ProdutoDinamicoDb : public LojaVendasDb {
protected:
    // Seller 1 with a new quote that has no row in the database yet; the first line included is
    // what creates it and fills OrcamentoAtual.
    std::unique_ptr<TTerminalVendas> Terminal() {
        auto t = std::make_unique<TTerminalVendas>(QStringLiteral("BALCAO-1"));
        t->DefineVendedor(Vendedor(1), false);
        EXPECT_TRUE(t->NovoOrcamento());
        return t;
    }
    // The maker comes with blanks around it: the tests expect BOSCH both on the screen and in the
    // table.
    static TProdutoDinamico Linha(double preco = 50, double desconto = 0) {
        return TProdutoDinamico{QStringLiteral(" BOSCH "), QStringLiteral("X1"), QStringLiteral("FILTRO ESPECIAL"), 10, 2, preco, desconto};
    }
    // Adds up the placeholder rows of products, makers, groups and descriptions, so that one
    // number shows whether any of the four tables gained or lost some.
    static int Placeholders() {
        return Conta("Select Count(*) From Produtos Where CodPro <= 0") + Conta("Select Count(*) From Fabricantes Where CodFabr = 0") +
               Conta("Select Count(*) From GrupoProd Where CodGru = 0") + Conta("Select Count(*) From DescProd Where CodDescPro = 0");
    }
};

}  // namespace

TEST_F(ProdutoDinamicoDb, CodigosDescemDeZeroEPlaceholdersSaoCriadosUmaVez) {
    auto t = Terminal();
    // With no quote the numbering starts at 0. Zero is thus a valid product code here and cannot
    // be read as "no product".
    EXPECT_EQ(ProximoCodigoDinamico(0), 0);
    EXPECT_EQ(IncluiProdutoDinamico(*t, Linha(50, 10)), 0);
    ASSERT_NE(t->OrcamentoAtual, 0);
    // Counted after the first line, which is the one that creates the placeholders; the next two
    // lines must leave the sum alone.
    const int placeholders = Placeholders();
    // From -49 to 0, both included, makes fifty codes, one for each free-form line a quote can
    // hold.
    EXPECT_EQ(Conta("Select Count(*) From Produtos Where CodPro Between -49 And 0 And CodFabr = 0 And CodDescPro = 0"), 50);
    EXPECT_EQ(ValorSQL("Select InfCompl From Produtos Where CodPro = -49").toString(), "PRODUTO DINAMICO");
    EXPECT_EQ(IncluiProdutoDinamico(*t, Linha()), -1);
    EXPECT_EQ(IncluiProdutoDinamico(*t, Linha()), -2);
    EXPECT_EQ(Placeholders(), placeholders);
    // The terminal shows the typed texts; the stored line keeps the typed price and discount.
    ASSERT_EQ(t->Linhas.size(), 3);
    const TLinhaOrcamento& l = t->Linhas[0];
    EXPECT_EQ(l.CodPro, 0);
    EXPECT_EQ(l.Descricao, "FILTRO ESPECIAL");
    EXPECT_EQ(l.DesFabr, "BOSCH");
    EXPECT_DOUBLE_EQ(l.Total(), 90);
    // The typed maker and cost are kept per quote and code in OrcamentosPD, since the placeholder
    // product is shared by all quotes.
    EXPECT_EQ(ValorSQL("Select Fabricante || '/' || Cast(PreCus As Integer) From OrcamentosPD Where CodOrc = ? And CodPro = 0",
                       {t->OrcamentoAtual})
                  .toString(),
              "BOSCH/10");
    // Including the first line also makes the new quote the seller's current one.
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), t->OrcamentoAtual);
    // The profitability view reads the cost typed for the line, not the placeholder's.
    EXPECT_DOUBLE_EQ(l.Precus, 10);
    // 2 x 50 less 10 % sells for 90 and costs 2 x 10, which leaves a profit of 70.
    const QVector<TLinhaLucratividade> lucro = Lucratividade({l}, CustosLinhas({l}), 0);
    ASSERT_EQ(lucro.size(), 1);
    EXPECT_DOUBLE_EQ(lucro[0].Custo, 10);
    EXPECT_DOUBLE_EQ(lucro[0].Lucro, 90 - 2 * 10);
}

// The typed price already has the condition's rate in it. With 5 % off, 95 is stored as PreVenda
// and 95 / 0.95 = 100 as PrecoInf, the price before the rate; the stock quantity is stored as 0.
TEST_F(ProdutoDinamicoDb, PrecoInformadoGuardaPrecoAntesDaTaxa) {
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
               "values (4, 'A VISTA 5%', 0, 5, 'S', 'N')");
    auto t = Terminal();
    // Chosen before the line is included, because both prices are worked out at that moment.
    ASSERT_TRUE(t->DefineCondPag(4));
    const int c = IncluiProdutoDinamico(*t, Linha(95));
    EXPECT_EQ(ValorSQL("Select Cast(PreVenda As Numeric(9,2)) || '/' || Cast(PrecoInf As Numeric(9,2)) || '/' || Cast(QtdEstoque As Integer) "
                       "From OrcamentosItens Where CodOrc = ? And CodPro = ?",
                       {t->OrcamentoAtual, c})
                  .toString(),
              "95.00/100.00/0");
}

TEST_F(ProdutoDinamicoDb, LimiteDeCinquentaECodigosReaproveitados) {
    auto t = Terminal();
    // Fills the quote with codes 0 down to -49. ASSERT stops at the first wrong code, as the rest
    // of the test counts on a full quote.
    for (int i = 0; i < kMaxProdutosDinamicos; ++i) ASSERT_EQ(IncluiProdutoDinamico(*t, Linha()), -i);
    EXPECT_FALSE(PodeIncluirProdutoDinamico(t->OrcamentoAtual));
    // The 51st is refused, nothing written.
    try {
        IncluiProdutoDinamico(*t, Linha());
        ADD_FAILURE() << "51a linha aceita";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgLimiteDinamicos);
    }
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens Where CodOrc = ?", {t->OrcamentoAtual}), 50);
    // Deleting lines frees their codes: the lowest in use is -49, yet the next line takes a
    // placeholder that exists instead of -50.
    ASSERT_TRUE(t->ExcluiLinha(-7, QStringLiteral("ANA")));
    ASSERT_TRUE(t->ExcluiLinha(-20, QStringLiteral("ANA")));
    // Deleting a line takes its typed texts along: 50 less 2 leaves 48.
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosPD Where CodOrc = ?", {t->OrcamentoAtual}), 48);
    EXPECT_TRUE(PodeIncluirProdutoDinamico(t->OrcamentoAtual));
    // The free code nearest to zero goes first, so -7 is used again before -20.
    EXPECT_EQ(IncluiProdutoDinamico(*t, Linha()), -7);
    EXPECT_EQ(IncluiProdutoDinamico(*t, Linha()), -20);
}

// OrcamentosPD is one of several tables an inclusion writes. Making its insert fail shows that the
// quote, line and placeholders share one transaction and are undone together.
TEST_F(ProdutoDinamicoDb, FalhaNoMeioNaoDeixaNada) {
    // Created ahead of the trigger, which refers to it by name.
    ExecutaSQL("Create Exception E_TESTE_PD 'falha provocada'");
    ExecutaSQL("Create Trigger OrcamentosPD_Falha For OrcamentosPD Before Insert As Begin Exception E_TESTE_PD; End");
    auto t = Terminal();
    // Counted before the attempt, unlike in the numbering test, so placeholders created by the
    // failing call would show.
    const int placeholders = Placeholders();
    EXPECT_THROW(IncluiProdutoDinamico(*t, Linha()), EOrvalis);
    // No quote, no line, no placeholder and the terminal on no quote.
    EXPECT_EQ(t->OrcamentoAtual, 0);
    EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 0);
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens"), 0);
    EXPECT_EQ(Placeholders(), placeholders);
    // The seller must not be left pointing to a quote that was undone.
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), 0);
    EXPECT_TRUE(t->Linhas.isEmpty());
}
