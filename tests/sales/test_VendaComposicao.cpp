// Selling a composition: the vehicle filter over applications, the kit's price under the
// condition's rate, the kit × k added to the quote or merged into its lines, service-order stock
// given back exactly, and a sale broken in the middle.
#include "TerminalTeste.h"

#include "foundation/Erros.h"
#include "sales/EditaItem.h"
#include "sales/VendaComposicao.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

TEST(VendaComposicao, PrecoDoKitSomaOsTotaisComoMostrados) {
    const struct {
        const char* caso;
        QVector<std::pair<double, double>> itens;   // price as shown, quantity per kit
        double preco;
    } casos[] = {
        {"sem itens", {}, 0},
        {"um item", {{90, 1}}, 90},
        {"quantidades e centavos", {{33.33, 3}, {0.1, 4}}, 100.39},
        {"quantidade fracionada arredonda por linha", {{10.01, 0.5}, {10.01, 0.5}}, 10.02},
    };
    for (const auto& c : casos) {
        QVector<TItemComposicaoVenda> itens;
        for (const auto& [preco, qtd] : c.itens) {
            TItemComposicaoVenda i;
            i.Preco = preco;
            i.Qtd = qtd;
            itens << i;
        }
        EXPECT_NEAR(PrecoComposicao(itens), c.preco, 1e-9) << c.caso;
    }
}

namespace {

class VendaComposicaoDb : public LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'VW')");
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (2, 'FIAT')");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 1)");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (2, 'UNO', 2)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, PreVenda, Estoque, PermiteNeg, InfCompl) "
                   "values (3, 'P-30', 100, 0, 'S', 'LINHA 1' || ascii_char(13) || ascii_char(10) || 'LINHA 2')");
        // Kit 1 "KIT EMBREAGEM GOL": products 2 (x1) and 3 (x4), applied to the Gol 2008-2012.
        ExecutaSQL("Insert into Composicao (CodComp, DesComp) values (1, 'KIT EMBREAGEM GOL')");
        ExecutaSQL("Insert into ItemComp (CodComp, CodPro, Qtd) values (1, 2, 1)");
        ExecutaSQL("Insert into ItemComp (CodComp, CodPro, Qtd) values (1, 3, 4)");
        ExecutaSQL("Insert into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) values (1, 3, 1, 2008, 2012)");
        // Kit 2 "KIT FREIO UNO": product 1, applied to the Uno 2014-2020. Kit 3 has no item.
        ExecutaSQL("Insert into Composicao (CodComp, DesComp) values (2, 'KIT FREIO UNO')");
        ExecutaSQL("Insert into ItemComp (CodComp, CodPro, Qtd) values (2, 1, 2)");
        ExecutaSQL("Insert into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) values (2, 1, 2, 2014, 2020)");
        ExecutaSQL("Insert into Composicao (CodComp, DesComp) values (3, 'KIT VAZIO')");
    }
    std::unique_ptr<TTerminalVendas> Terminal(QChar tipo = QLatin1Char('O')) {
        auto t = std::make_unique<TTerminalVendas>(QStringLiteral("BALCAO-1"));
        t->DefineVendedor(Vendedor(1), false);
        EXPECT_TRUE(t->NovoOrcamento());
        t->TipoOrcamento = tipo;
        return t;
    }
    QString Linhas(int codOrc) {
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select CodPro, Qtd, PreVenda, PrecoInf, Coalesce(QtdEstoque, 0) From OrcamentosItens Where CodOrc = ? "
                                 "Order By CodPro",
                                 {codOrc});
        while (q.next())
            r << QStringLiteral("%1:%2x%3(%4)e%5")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toDouble())
                     .arg(q.value(2).toDouble())
                     .arg(q.value(3).toDouble())
                     .arg(q.value(4).toDouble());
        return r.join(' ');
    }
    static double Estoque(int codPro) { return ValorSQL("Select Estoque From Produtos Where CodPro = ?", {codPro}).toDouble(); }
};

QStringList Nomes(const QVector<TComposicaoLista>& l) {
    QStringList r;
    for (const auto& c : l) r << c.DesComp;
    return r;
}

}  // namespace

TEST_F(VendaComposicaoDb, FiltroPorModeloMontadoraEAno) {
    const struct {
        const char* caso;
        std::optional<int> mod, mon, ano;
        const char* inicio;
        QStringList esperado;
    } casos[] = {
        {"sem filtro: todo kit com item", {}, {}, {}, "", {"KIT EMBREAGEM GOL", "KIT FREIO UNO"}},
        {"modelo", 1, {}, {}, "", {"KIT EMBREAGEM GOL"}},
        {"montadora", {}, 2, {}, "", {"KIT FREIO UNO"}},
        {"ano 2010", {}, {}, 2010, "", {"KIT EMBREAGEM GOL"}},
        {"ano fora de toda aplicacao", {}, {}, 2013, "", {}},
        {"modelo e ano que nao se cruzam", 1, {}, 2016, "", {}},
        {"inicio da descricao", {}, {}, {}, "kit f", {"KIT FREIO UNO"}},
    };
    for (const auto& c : casos) EXPECT_EQ(Nomes(ComposicoesFiltradas(c.mod, c.mon, c.ano, c.inicio)), c.esperado) << c.caso;
}

TEST_F(VendaComposicaoDb, ItensComPrecoDaCondicao) {
    // A condition with a 10 % discount: 100,00 shows 90,00.
    const QVector<TItemComposicaoVenda> itens = ItensComposicao(1, 10);
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[1].CodProFabr, "P-30");
    EXPECT_DOUBLE_EQ(itens[1].Preco, 90);
    EXPECT_DOUBLE_EQ(itens[1].Total(), 360);
    EXPECT_EQ(itens[1].InfCompl, "LINHA 1 LINHA 2");
    EXPECT_DOUBLE_EQ(PrecoComposicao(itens), 18 + 360);
}

TEST_F(VendaComposicaoDb, KitVezesKSomadoAsLinhas) {
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) values (4, 'DESC 10', 0, 10, 'S', 'N')");
    auto t = Terminal();
    ASSERT_TRUE(t->DefineCondPag(4));
    // Product 2 is already quoted (3 units): the kit adds to that line.
    ASSERT_TRUE(t->AdicionaProduto(kProdB, 3));
    VendeComposicao(*t, 1, 2);
    EXPECT_EQ(Linhas(t->OrcamentoAtual), "2:5x18(20)e0 3:8x90(100)e0");
    // Again: the kit's lines double, in the database and on the screen alike.
    VendeComposicao(*t, 1, 2);
    EXPECT_EQ(Linhas(t->OrcamentoAtual), "2:7x18(20)e0 3:16x90(100)e0");
    ASSERT_EQ(t->Linhas.size(), 2);
    double qtd3 = 0;
    for (const TLinhaOrcamento& l : t->Linhas)
        if (l.CodPro == 3) qtd3 = l.Qtd;
    EXPECT_DOUBLE_EQ(qtd3, 16);
}

TEST_F(VendaComposicaoDb, CriaOOrcamentoComOCabecalhoDoTerminal) {
    auto t = Terminal();
    ASSERT_EQ(t->OrcamentoAtual, 0);
    VendeComposicao(*t, 2, 1);
    ASSERT_NE(t->OrcamentoAtual, 0);
    // The customer and payment of the terminal, never codes that point nowhere.
    EXPECT_EQ(ValorSQL("Select CodCli || '/' || CodFinal || '/' || CodCondPag From Orcamentos Where CodOrc = ?", {t->OrcamentoAtual})
                  .toString(),
              "10/1/1");
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), t->OrcamentoAtual);
    EXPECT_EQ(Linhas(t->OrcamentoAtual), "1:2x100(100)e0");
}

TEST_F(VendaComposicaoDb, RecusasNaoGravamNada) {
    auto t = Terminal();
    const struct {
        const char* caso;
        int comp;
        double k;
        QString mensagem;
    } casos[] = {
        {"quantidade zero", 1, 0, kMsgQuantidadeComposicao},
        {"quantidade negativa", 1, -2, kMsgQuantidadeComposicao},
        {"kit sem itens", 3, 1, kMsgComposicaoVazia},
        {"kit excluido", 99, 1, kMsgComposicaoVazia},
    };
    for (const auto& c : casos) {
        try {
            VendeComposicao(*t, c.comp, c.k);
            ADD_FAILURE() << c.caso;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.mensagem) << c.caso;
        }
        EXPECT_EQ(t->OrcamentoAtual, 0) << c.caso;
        EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 0) << c.caso;
    }
}

TEST_F(VendaComposicaoDb, EstoqueDaOSDevolveSoOQueFoiTomado) {
    auto t = Terminal(QLatin1Char('S'));
    // Product 2 quoted from the search takes 3 from stock; the kit's parts leave stock as well,
    // its 2 more of product 2 on the same line.
    TItemEditado i;
    i.Origem = QStringLiteral("P");
    i.CodPro = kProdB;
    i.Qtd = 3;
    i.PreVenda = i.PrecoInf = 20;
    ASSERT_TRUE(t->GravaItem(i));
    EXPECT_DOUBLE_EQ(Estoque(kProdB), -3);
    VendeComposicao(*t, 1, 2);
    EXPECT_EQ(Linhas(t->OrcamentoAtual), "2:5x20(20)e5 3:8x100(100)e8");
    EXPECT_DOUBLE_EQ(Estoque(kProdB), -5);
    EXPECT_DOUBLE_EQ(Estoque(3), -8);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov Where CodPro = 3 And QtdMov = -8"), 1);
    // Deleting gives back exactly what each line took.
    ASSERT_TRUE(t->ExcluiLinha(kProdB, QStringLiteral("ANA")));
    ASSERT_TRUE(t->ExcluiLinha(3, QStringLiteral("ANA")));
    EXPECT_DOUBLE_EQ(Estoque(kProdB), 0);
    EXPECT_DOUBLE_EQ(Estoque(3), 0);
    // An ordinary quote's kit takes its stock at the closing only.
    auto o = Terminal();
    VendeComposicao(*o, 1, 1);
    EXPECT_EQ(Linhas(o->OrcamentoAtual), "2:1x20(20)e0 3:4x100(100)e0");
    EXPECT_DOUBLE_EQ(Estoque(3), 0);
}

TEST_F(VendaComposicaoDb, FalhaNoMeioNaoDeixaNada) {
    ExecutaSQL("Create Exception E_TESTE_KIT 'falha provocada'");
    ExecutaSQL("Create Trigger OrcamentosItens_Falha For OrcamentosItens Before Insert As "
               "Begin If (New.CodPro = 3) Then Exception E_TESTE_KIT; End");
    auto t = Terminal();
    ASSERT_TRUE(t->AdicionaProduto(kProdB, 1));
    const int orc = t->OrcamentoAtual;
    // Product 2 is added to first, then product 3 fails: the first addition goes too.
    EXPECT_THROW(VendeComposicao(*t, 1, 1), EOrvalis);
    EXPECT_EQ(Linhas(orc), "2:1x20(20)e0");
    EXPECT_EQ(t->OrcamentoAtual, orc);
    // On a new quote nothing of the header remains either.
    auto n = Terminal();
    EXPECT_THROW(VendeComposicao(*n, 1, 1), EOrvalis);
    EXPECT_EQ(n->OrcamentoAtual, 0);
    EXPECT_EQ(Conta("Select Count(*) From Orcamentos"), 1);
}
