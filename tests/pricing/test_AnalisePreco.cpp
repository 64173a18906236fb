/*
 * Runs the bulk price changes and the single-product price analysis against a test database and
 * reads the columns back. The fixture stores four products whose zero or missing figures decide
 * which changes pass them over. The bulk calls take a list of codes and report how many products
 * were changed, ignored or found in use. The analysis save instead takes the prices loaded earlier
 * and is refused when the stored ones have moved on. Several tests build each step on the values
 * left by the step before.
 */
#include "PrecosTeste.h"
#include "foundation/Erros.h"
#include "catalog/Estoque.h"
#include "pricing/AnalisePreco.h"
#include "pricing/FormulasPreco.h"

#include <QSqlQuery>
#include <cmath>

using namespace orv;
using namespace orvteste;

namespace {

// NULL compares as NULL; numbers within a millionth.
void ConfereColuna(int cod, const char* coluna, const QVariant& esperado) {
    // The column name goes into the text because an SQL parameter can only stand for a value; the
    // product code is bound.
    const QVariant v = orv::ValorSQL(QStringLiteral("Select %1 From Produtos Where CodPro = ?").arg(coluna), {cod});
    // Failures are reported at a line of this helper, so the trace has to name the product and
    // column being checked.
    SCOPED_TRACE(QStringLiteral("produto %1, %2").arg(cod).arg(coluna).toStdString());
    if (esperado.isNull()) {
        EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        return;
    }
    ASSERT_FALSE(v.isNull());
    // A string literal passed as the expected value becomes a QString variant as well, so "QUEIMA"
    // and QString("NATAL") both get this exact comparison.
    if (esperado.typeId() == QMetaType::QString) {
        EXPECT_EQ(v.toString(), esperado.toString());
    } else {
        EXPECT_NEAR(v.toDouble(), esperado.toDouble(), 1e-6);
    }
}

// Tests count on the starting figures set here: product 1 costs 1000 and sells at 1250 (25 %),
// product 4 costs 50 and sells at 80 (60 %) or 55 (10 %).
class AnalisePrecoDb : public PrecosDb {
protected:
    void SetUp() override {
        PrecosDb::SetUp();
        // A skip raised in the base SetUp returns only from that function, so the inserts below
        // would still run without this check.
        if (IsSkipped()) return;
        // 1: a plain product; 2: cost 0; 3: no cost, no margin, no list price; 4: the second price too.
        Produto(1, "A1", {{"PRETAB", 2000.0}, {"PRECUS", 1000.0}, {"PRECUSANT", 900.0}, {"MARGLUC", 25.0},
                          {"PREVENDA", 1250.0}, {"MARGLUC2", 40.0}, {"PREVENDA2", 1400.0}});
        Produto(2, "A2", {{"PRETAB", 80.0}, {"PRECUS", 0.0}, {"MARGLUC", 30.0}, {"PREVENDA", 80.0}});
        Produto(3, "A3", {});
        Produto(4, "A4", {{"PRETAB", 100.0}, {"PRECUS", 50.0}, {"MARGLUC", 60.0}, {"PREVENDA", 80.0},
                          {"MARGLUC2", 10.0}, {"PREVENDA2", 55.0}});
    }
    const QList<int> todos{1, 2, 3, 4};
};

}  // namespace

// One long sequence over the same rows: moving or removing a step changes the figures expected
// further down.
TEST_F(AnalisePrecoDb, DialogosDaListaColunaPorColuna) {
    const QVariant nulo;
    // Margin 30 on the listed products: cost 0 and no cost are skipped.
    TResultadoLista r = AlteraMargemListados(todos, 30.0, std::nullopt);
    // Products 1 and 4 have a cost to price from: 1000 x 1.30 = 1300 and 50 x 1.30 = 65.
    EXPECT_EQ(r.Alterados, 2);
    EXPECT_EQ(r.Ignorados, 2);
    ConfereColuna(1, "MARGLUC", 30.0);
    ConfereColuna(1, "PREVENDA", 1300.0);
    ConfereColuna(1, "MARGLUC2", 40.0);   // second margin left alone
    ConfereColuna(1, "PREVENDA2", 1400.0);
    ConfereColuna(2, "PREVENDA", 80.0);   // cost 0: untouched, never priced at 0
    ConfereColuna(3, "PREVENDA", nulo);
    ConfereColuna(4, "PREVENDA", 65.0);

    // Only the second margin.
    r = AlteraMargemListados({4}, std::nullopt, 20.0);
    // No first margin was given, so the 30 from the step before must survive; the second price
    // becomes 50 x 1.20 = 60.
    ConfereColuna(4, "MARGLUC", 30.0);
    ConfereColuna(4, "MARGLUC2", 20.0);
    ConfereColuna(4, "PREVENDA2", 60.0);

    // Margin by percentage (+10 %): 30 -> 33 on cost 1.000 and 50.
    r = AlteraMargemPercListados(todos, 10.0, std::nullopt);
    // The percentage scales the margin and does not add points to it: 30 x 1.10 = 33, so the
    // prices are 1000 x 1.33 = 1330 and 50 x 1.33 = 66.5.
    EXPECT_EQ(r.Alterados, 2);
    ConfereColuna(1, "MARGLUC", 33.0);
    ConfereColuna(1, "PREVENDA", 1330.0);
    ConfereColuna(4, "PREVENDA", 66.5);
    ConfereColuna(2, "MARGLUC", 30.0);

    // Sale price +10 %: cost 50, price 66,5 -> 73,15 and margin 46,3; cost 0 skipped.
    r = AlteraPrecoVendaListados(todos, 10.0, std::nullopt);
    // Here the price leads and the margin follows: 73.15 / 50 = 1.463. Product 1 goes from 1330 to
    // 1463 on cost 1000 and ends at the same 46.3, which the cost step below relies on.
    EXPECT_EQ(r.Alterados, 2);
    ConfereColuna(4, "PREVENDA", 73.15);
    ConfereColuna(4, "MARGLUC", 46.3);
    ConfereColuna(2, "PREVENDA", 80.0);

    // Cost -10 %: previous cost takes the old cost, price from the new cost at the stored margin.
    r = AlteraPrecoCustoListados(todos, -10);
    EXPECT_EQ(r.Alterados, 2);   // 2 has cost 0 (its price would become 0), 3 none
    ConfereColuna(1, "PRECUSANT", 1000.0);
    ConfereColuna(1, "PRECUS", 900.0);
    ConfereColuna(1, "PREVENDA", 900.0 * 1.463);
    ConfereColuna(2, "PRECUS", 0.0);
    ConfereColuna(2, "PREVENDA", 80.0);
    ConfereColuna(3, "PRECUS", nulo);

    // List price -5 %: cost and price stay.
    r = AlteraPrecoTabelaListados(todos, -5);
    // Only product 3 lacks a list price. Product 2 is not skipped this time, since its cost of 0
    // plays no part in this change.
    EXPECT_EQ(r.Ignorados, 1);
    ConfereColuna(1, "PRETAB", 1900.0);
    ConfereColuna(1, "PRECUS", 900.0);
    ConfereColuna(3, "PRETAB", nulo);

    // Discounts: "Dif ICMS" stored apart, 10 and 5 combine to 14,5, empty fields store NULL.
    r = AlteraDescontosListados(todos, {"3", "10", "", "5"});
    // Even product 3, which has no prices, takes discounts. They apply one on top of the other:
    // 0.90 x 0.95 = 0.855, hence 14.5 and not 15, with the 3 of the first field left out.
    EXPECT_EQ(r.Alterados, 4);
    ConfereColuna(3, "DESCTAB", 14.5);
    ConfereColuna(3, "DESC1", 3.0);
    ConfereColuna(3, "DESC2", 10.0);
    ConfereColuna(3, "DESC3", nulo);
    ConfereColuna(3, "DESC4", 5.0);
    // Only four texts were passed; a field past the end of the list is stored as NULL, like an
    // empty one.
    ConfereColuna(3, "DESC12", nulo);
    // The bad text is in the second field, so DESC2 still holding 10 shows that the refused call
    // did not touch it.
    EXPECT_THROW(AlteraDescontosListados(todos, {"", "abc"}), EConversao);
    ConfereColuna(3, "DESC2", 10.0);

    // Surcharges, percentages and amounts of a thousand and more.
    r = AlteraAcrescimosListados(todos, {18, 10, 5, 1500, 2, 0.5});
    // The six values are matched to columns by position, in the order checked here; two swapped
    // arguments would still compile.
    ConfereColuna(2, "PERICMS", 18.0);
    ConfereColuna(2, "PERIPI", 10.0);
    ConfereColuna(2, "PERFRETE", 5.0);
    ConfereColuna(2, "PERENCFIN", 1500.0);
    ConfereColuna(2, "PERDESPACE", 2.0);
    ConfereColuna(2, "PEROUTDESP", 0.5);

    // Promotion: upper case, empty stores NULL.
    AlteraPromocaoListados(todos, "natal", "N");
    ConfereColuna(1, "PROMOCAO", QString("NATAL"));
    ConfereColuna(1, "GERACOMPRA", QString("N"));
    AlteraPromocaoListados(todos, "", "S");
    ConfereColuna(1, "PROMOCAO", nulo);
    ConfereColuna(1, "GERACOMPRA", QString("S"));

    // The analysis date is today on every changed product.
    EXPECT_EQ(Coluna(1, "DATAANA").toDate(), QDate::currentDate());
}

// Each row leaves out one required input and compares the whole message. The first four pass an
// empty list, the last two name a product but give no values.
TEST_F(AnalisePrecoDb, ListaVaziaECamposObrigatorios) {
    struct Caso {
        const char* nome;
        // Held as a function so that the call runs inside the try of the loop and not while the
        // table is being built.
        std::function<void()> roda;
        QString mensagem;
    };
    const Caso casos[] = {
        {"margem", [] { AlteraMargemListados({}, 30.0, std::nullopt); }, kMsgListaVazia},
        {"custo", [] { AlteraPrecoCustoListados({}, 10); }, kMsgListaVazia},
        {"custo tabela", [] { CustoTabelaListados({}); }, kMsgListaVazia},
        {"promocao", [] { AlteraPromocaoListados({}, "X", "S"); }, kMsgListaVazia},
        {"margem vazia", [] { AlteraMargemListados({1}, std::nullopt, std::nullopt); },
         "Valor da margem nova deve ser informado!"},
        {"venda vazia", [] { AlteraPrecoVendaListados({1}, std::nullopt, std::nullopt); },
         "Informe o coeficiente de multiplicação"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.roda();
            ADD_FAILURE() << "sem recusa";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.mensagem);
        }
    }
    // The rows without values named product 1, so its margin must still be the one from SetUp.
    ConfereColuna(1, "MARGLUC", 25.0);
}

TEST_F(AnalisePrecoDb, CustoTabelaTudoOuNada) {
    ExecutaSQL("Update Produtos set DescTab = 10, PerIPI = 10, PerFrete = 5, PerICMS = 12, PerEncFin = 1, PerDespAce = 2, "
               "PerOutDesp = 0.5, PreTab = 100, MargLuc = 30 Where CodPro = 1");
    TResultadoLista r = CustoTabelaListados(todos);
    EXPECT_EQ(r.Alterados, 3);   // 3 has no list price
    EXPECT_EQ(r.Ignorados, 1);
    // Worked through: 100 less 10 % is 90, plus 10 % is 99, plus 5 % is 103.95, plus 12 % is
    // 116.424; then 1, 2 and 0.5 are added as amounts, giving 119.924. At margin 30 the price is
    // 119.924 x 1.30 = 155.9012.
    ConfereColuna(1, "PRECUS", 119.924);
    ConfereColuna(1, "PREVENDA", 155.9012);
    // The cost was 1000 before the call, so 900 here means that this route leaves the previous
    // cost alone, unlike AlteraPrecoCustoListados.
    ConfereColuna(1, "PRECUSANT", 900.0);
    // With no percentages stored, the cost is the list price itself and the price is 80 x 1.30 =
    // 104. The old cost of 0 is no reason to skip, because it is replaced.
    ConfereColuna(2, "PRECUS", 80.0);
    ConfereColuna(2, "PREVENDA", 104.0);
    ConfereColuna(3, "PRECUS", QVariant());
    EXPECT_TRUE(MensagemResultado("Preço de custo atualizado com sucesso!", r, "sem preço de tabela")
                    .contains("1 produto(s) sem alteração (sem preço de tabela)"));

    // A failure on the last product leaves none of them changed.
    ExecutaSQL("Update Produtos set PreTab = 3000 Where CodPro in (1, 4)");
    ExecutaSQL("Create exception ERRO_TESTE 'falha de teste'");
    // Raises the error only when the cost of product 4 really changes, which is why its list price
    // was moved to 3000 first; recalculating from 100 would give the same cost and no failure.
    ExecutaSQL("Create trigger FALHA_CUSTO for Produtos before update as begin "
               "if (new.CodPro = 4 and new.PreCus is distinct from old.PreCus) then exception ERRO_TESTE; end");
    EXPECT_THROW(CustoTabelaListados(todos), EOrvalis);
    // Both figures are those of the first run, product 4 having taken 100 from its list price, so
    // nothing derived from 3000 was kept.
    ConfereColuna(1, "PRECUS", 119.924);
    ConfereColuna(4, "PRECUS", 100.0);
}

// The stored cost and price are the program's own figures to the last bit, whatever the
// fractions, with a missing percentage or discount taken as 0 and a held product left alone.
TEST_F(AnalisePrecoDb, CustoTabelaComOsNumerosDoPrograma) {
    // Every row names the same nine columns, NULL ones included, so nothing left by the previous
    // row enters the calculation.
    struct TCaso {
        const char* nome;
        QVariantMap colunas;
    };
    const QVariant nulo;
    const TCaso casos[] = {
        {"frações", {{"PRETAB", 123.457}, {"DESCTAB", 7.3}, {"PERIPI", 3.33}, {"PERFRETE", 1.7}, {"PERICMS", 17.65},
                     {"PERENCFIN", 0.1}, {"PERDESPACE", 0.07}, {"PEROUTDESP", 2.2}, {"MARGLUC", 33.333}}},
        {"sem desconto nem margem", {{"PRETAB", 0.3}, {"DESCTAB", nulo}, {"PERIPI", 10.0}, {"PERFRETE", nulo}, {"PERICMS", nulo},
                                     {"PERENCFIN", nulo}, {"PERDESPACE", nulo}, {"PEROUTDESP", nulo}, {"MARGLUC", nulo}}},
        {"desconto negativo", {{"PRETAB", 1e7 / 3}, {"DESCTAB", -2.5}, {"PERIPI", 0.0}, {"PERFRETE", 0.01}, {"PERICMS", 99.99},
                               {"PERENCFIN", 1e-3}, {"PERDESPACE", 0.0}, {"PEROUTDESP", 0.0}, {"MARGLUC", 12.5}}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList sets;
        QVariantList valores;
        // Name and value are appended in the same pass, so each ? meets its own value; the product
        // code must come last, for the Where.
        for (auto i = c.colunas.begin(); i != c.colunas.end(); ++i) {
            sets << i.key() + QStringLiteral(" = ?");
            valores << i.value();
        }
        valores << 1;
        ExecutaSQL(QStringLiteral("Update Produtos set %1 Where CodPro = ?").arg(sets.join(QStringLiteral(", "))), valores);
        // The new list price makes a wrong update visible: if the hold by CARLA were ignored, the
        // cost of product 4 would move away from 50.
        ExecutaSQL("Update Produtos set PreTab = 500, TravaProd = 'S', UsuarioAtivo = 'CARLA' Where CodPro = 4");
        auto real = [&](const char* n) { return c.colunas.value(QString::fromLatin1(n)).toDouble(); };
        TPrecosProduto p;
        p.PreTab = real("PRETAB");
        p.DescTab = real("DESCTAB");
        p.PerIPI = real("PERIPI");
        p.PerFrete = real("PERFRETE");
        p.PerICMS = real("PERICMS");
        p.PerEncFin = real("PERENCFIN");
        p.PerDespAce = real("PERDESPACE");
        p.PerOutDesp = real("PEROUTDESP");
        const double custo = CustoPelaTabela(p);
        const double venda = AplicaPercentual(custo, real("MARGLUC"));

        const TResultadoLista r = CustoTabelaListados({1, 4});
        EXPECT_EQ(r.Alterados, 1);
        ASSERT_EQ(r.EmUso.size(), 1);
        EXPECT_EQ(r.EmUso[0].CodPro, 4);
        // EXPECT_EQ asks for identical doubles; ConfereColuna would let a difference below a
        // millionth through.
        EXPECT_EQ(Coluna(1, "PRECUS").toDouble(), custo);
        EXPECT_EQ(Coluna(1, "PREVENDA").toDouble(), venda);
        ConfereColuna(4, "PRECUS", 50.0);
        ConfereColuna(4, "PREVENDA", 80.0);
    }
}

// GravaAnalise checks the prices from the load against the stored ones, so each save that should
// succeed needs its own fresh load.
TEST_F(AnalisePrecoDb, GravaAnaliseSoSobreOQueFoiLido) {
    const auto d = CarregaDadosAnalise(1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->DesFabr, "BOSCH");
    EXPECT_EQ(d->DescGru, "MOTOR");
    EXPECT_EQ(TextoMargemAdotada(*d), "MARGEM ADOTADA : 30,00 a 45,00");
    EXPECT_FALSE(CarregaDadosAnalise(999));

    // Same cost: the previous cost stays as it was.
    TGravacaoAnalise g{1, 2000, 0, 1000, 30, 1300, 40, 1400};
    GravaAnalise(g, d->Precos);
    ConfereColuna(1, "PRECUSANT", 900.0);
    ConfereColuna(1, "PREVENDA", 1300.0);
    EXPECT_EQ(Coluna(1, "DATAANA").toDate(), QDate::currentDate());

    // A new cost: the previous cost takes the one loaded.
    auto d2 = CarregaDadosAnalise(1);
    // The price moves with the cost, 1100 x 1.30 = 1430. The earlier load could not serve again,
    // because the first save changed the margin and price it holds.
    g.PreCus = 1100;
    g.PreVenda = 1430;
    GravaAnalise(g, d2->Precos);
    ConfereColuna(1, "PRECUSANT", 1000.0);
    ConfereColuna(1, "PRECUS", 1100.0);

    // Another workstation changes the sale price after the load: refused, nothing overwritten.
    const auto d3 = CarregaDadosAnalise(1);
    // A second connection plays the other workstation, and its update falls between the load and
    // the save.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Update Produtos set PreVenda = 1500 Where CodPro = 1", {}, outra);
    g.PreCus = 1200;
    try {
        GravaAnalise(g, d3->Precos);
        ADD_FAILURE() << "gravou sobre a alteração de outra estação";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("alterados por outro usuário")) << e.Mensagem().toStdString();
    }
    ConfereColuna(1, "PRECUS", 1100.0);
    ConfereColuna(1, "PREVENDA", 1500.0);
    // The discount columns are not part of the check.
    const auto d4 = CarregaDadosAnalise(1);
    ExecutaSQL("Update Produtos set Desc2 = 5, DescTab = 5 Where CodPro = 1", {}, outra);
    EXPECT_NO_THROW(GravaAnalise(g, d4->Precos));
    // Deleted meanwhile.
    const auto d5 = CarregaDadosAnalise(3);
    // The row is now missing, not different, and the message has to say so.
    ExecutaSQL("Delete From Produtos Where CodPro = 3", {}, outra);
    try {
        GravaAnalise({3, 1, 0, 1, 1, 1, 0, 0}, d5->Precos);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "O produto 3 foi excluído por outro usuário!");
    }
}

TEST_F(AnalisePrecoDb, ListaDoFiltro) {
    TFiltroProdutos f;
    f.CodFabr = "1";
    // Without a sort the database may return rows in any sequence, and the checks on l[0] need
    // product 1 first.
    f.Ordem = QStringList{"Cód. Interno"};
    std::vector<TLinhaAnalise> l = LeListaAnalise(MontaFiltroProdutos(f));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].CodPro, 1);
    EXPECT_EQ(l[0].CodProFabr, "A1");
    EXPECT_EQ(l[0].ReferenciaInterna, "R1");
    EXPECT_EQ(l[0].DescDescPro, "VELA DE IGNICAO");
    f.CodFabr = "2";
    EXPECT_TRUE(LeListaAnalise(MontaFiltroProdutos(f)).empty());
}

// The flag opens only the product held by the current user, ANA; the one held by CARLA is passed
// over in both runs.
TEST_F(AnalisePrecoDb, MudancasDaListaPulamOsProdutosEmAlteracao) {
    // 2 is open in a product window at another workstation; 3 in this user's own (the analysis
    // opened from that window, F3).
    ExecutaSQL("Update Produtos set TravaProd = 'S', UsuarioAtivo = 'CARLA' Where CodPro = 2");
    ExecutaSQL("Update Produtos set TravaProd = 'S', UsuarioAtivo = 'ANA' Where CodPro = 3");
    const struct {
        bool aceitaPropria;
        QList<TProdutoEmUso> emUso;
        QVariant promocao3;
    } casos[] = {
        {false, {{2, "CARLA"}, {3, "ANA"}}, QVariant()},
        {true, {{2, "CARLA"}}, "QUEIMA"},
    };
    for (const auto& c : casos) {
        // Cleared before each run, so a promotion found afterwards can only come from that run.
        ExecutaSQL("Update Produtos set Promocao = null");
        const TResultadoLista r = AlteraPromocaoListados(todos, "queima", "S", zcnOrvalis(), TOpcoesLista{nullptr, c.aceitaPropria});
        EXPECT_EQ(r.EmUso, c.emUso);
        EXPECT_EQ(r.Alterados, 4 - int(c.emUso.size()));
        ConfereColuna(1, "PROMOCAO", "QUEIMA");
        ConfereColuna(2, "PROMOCAO", QVariant());
        ConfereColuna(3, "PROMOCAO", c.promocao3);
        EXPECT_TRUE(MensagemResultado("Promocao configurada com sucesso!", r, QString())
                        .endsWith("em alteração em outra janela não foram alterados: " + QString(c.aceitaPropria ? "2 (CARLA)." : "2 (CARLA), 3 (ANA).")));
    }
}

// A product open in a product window or in "Analise de preço por produto" is not saved over from
// the analysis: only the holder's own analysis (opened from its product window) saves it.
TEST_F(AnalisePrecoDb, GravaAnaliseRespeitaOProdutoEmAlteracao) {
    const struct {
        const char* titular;
        bool aceitaPropria;
        bool grava;
    } casos[] = {{"CARLA", false, false}, {"CARLA", true, false}, {"ANA", false, false}, {"ANA", true, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.titular).arg(c.aceitaPropria).toStdString());
        // Restores the prices and sets the hold before the load, so a refusal cannot come from
        // changed prices and 1250 afterwards shows that nothing was saved.
        ExecutaSQL("Update Produtos set PreCus = 1000, MargLuc = 25, PreVenda = 1250, TravaProd = 'S', UsuarioAtivo = ? Where CodPro = 1",
                   {c.titular});
        const auto d = CarregaDadosAnalise(1);
        TGravacaoAnalise g{1, 2000, 0, 1000, 30, 1300, 40, 1400};
        if (c.grava) {
            GravaAnalise(g, d->Precos, zcnOrvalis(), c.aceitaPropria);
            ConfereColuna(1, "PREVENDA", 1300.0);
        } else {
            try {
                GravaAnalise(g, d->Precos, zcnOrvalis(), c.aceitaPropria);
                ADD_FAILURE() << "gravou o produto em alteração";
            } catch (const ETravaProduto& e) {
                EXPECT_EQ(e.Mensagem(), QStringLiteral("Não foi possível gravar o produto 1!\r\nEle está sendo alterado pelo usuário %1!")
                                            .arg(c.titular));
            }
            ConfereColuna(1, "PREVENDA", 1250.0);
        }
    }
}
