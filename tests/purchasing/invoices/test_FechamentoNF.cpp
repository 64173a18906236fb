/*
 * Checks purchase invoice entry, from the item editor's arithmetic to the closing that moves
 * stock, costs, prices and payables. The arithmetic tests use field texts or plain numbers and
 * need no database. The others share a fixture that seeds suppliers, payment terms and two
 * products, then writes an invoice with its items. A closing takes two steps: PreparaFechamento
 * reads the invoice into a list, and FechaNota writes that list or refuses it. Several tests
 * change rows between the steps, often through a second connection, and compare the stored rows or
 * the refusal text caught by Recusa. Status is 'N' while open, 'S' once closed, 'R' after
 * reopening.
 */
#include "catalog/CatalogoTeste.h"
#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "purchasing/invoices/Recusa.h"
#include "foundation/Formatacao.h"
#include "purchasing/invoices/FechamentoNF.h"
#include "purchasing/invoices/ItensNF.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "support/EstoqueConcorrente.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"

#include <QMutex>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

using namespace orv;
using orvteste::Recusa;

// ---- The item editor's arithmetic ------------------------------------------------------------------

TEST(ItensNFArit, RecalculoDoItem) {
    // Amounts travel as texts with a decimal comma, so the expectations also pin the decimals a
    // recalculated item gets back: five in the total, two in the ICMS base and value, four in the
    // quantity.
    struct Caso {
        const char* nome;
        TRegimeFornecedor regime;
        bool xml;
        const char *qtd, *qtdEmb, *valUnit, *perDesc, *perIcms, *reducao, *ipi, *frete, *valorSt, *baseIcms;
        const char *totalItem, *baseEsperada, *icmsEsperado, *qtdEsperada, *qtdEmbEsperada;
    };
    // With 10 x 5 less 10 % the goods are worth 45. A reduction field of 0 leaves no ICMS base,
    // while 100 leaves the whole 45 and an ICMS of 18 %, 8,10. IPI 1,5 and freight 2,25 raise the
    // total to 48,75 but stay out of the base. A Simples supplier gets zero base and zero ICMS.
    // Under the special regime the typed base 3,33 is kept, yet the ICMS is 18 % of 45, even with
    // the reduction at 0. A quantity or package of zero becomes 1.
    const Caso casos[] = {
        // 10 x 1.000,00 less 10%: the base follows the reduced-base percentage of the product.
        {"base cheia", TRegimeFornecedor::Normal, false, "10", "1", "1000,00", "10,0000", "18", "100", "0,00", "0,00",
         "0,00", "0,00", "9000,00000", "9000,00", "1620,00", "10,0000", "1"},
        {"sem base", TRegimeFornecedor::Normal, false, "10", "1", "5", "10,0000", "18", "0", "0,00", "0,00", "0,00", "7,00",
         "45,00000", "0,00", "0,00", "10,0000", "1"},
        {"despesas somam", TRegimeFornecedor::Normal, false, "10", "1", "5", "10,0000", "18", "100", "1,5", "2,25", "0,00",
         "0,00", "48,75000", "45,00", "8,10", "10,0000", "1"},
        {"simples zera", TRegimeFornecedor::Simples, false, "10", "1", "5", "10,0000", "18", "100", "0,00", "0,00", "0,00",
         "0,00", "45,00000", "0,00", "0,00", "10,0000", "1"},
        {"regime especial", TRegimeFornecedor::Especial, false, "10", "1", "5", "10,0000", "18", "0", "0,00", "0,00", "0,00",
         "3,33", "45,00000", "3,33", "8,10", "10,0000", "1"},
        {"embalagem e qtd zero", TRegimeFornecedor::Normal, false, "0", "0", "5", "0,0000", "0", "100", "0,00", "0,00",
         "0,00", "0,00", "5,00000", "0,00", "0,00", "1,0000", "1,00"},
        {"xml guarda", TRegimeFornecedor::Normal, true, "10", "1", "5", "10,0000", "18", "100", "0,00", "0,00", "0,00",
         "9,99", "1,00", "9,99", "0,00", "10", "1"},
    };
    for (const auto& c : casos) {
        TCamposItemNF i;
        i.Qtd = c.qtd, i.QtdEmb = c.qtdEmb, i.ValUnit = c.valUnit, i.PerDesc = c.perDesc, i.PerICMS = c.perIcms;
        i.PerReducao = c.reducao, i.VlrIPI = c.ipi, i.VlrFrete = c.frete, i.ValorST = c.valorSt, i.BaseICMS = c.baseIcms;
        i.VlrICMS = "0,00", i.VlrOutrasDesp = "0,00", i.VlrSeguro = "0,00", i.TotalItem = "1,00", i.MVA = "0,00";
        // The null pointer means that no field was just left. With the last argument true the item
        // keeps its imported values: total 1,00, base 9,99 and even the quantity text "10",
        // without the four decimals a recalculation would add.
        RecalculaItemNF(i, nullptr, {}, c.regime, c.xml);
        EXPECT_EQ(i.TotalItem, c.totalItem) << c.nome;
        EXPECT_EQ(i.BaseICMS, c.baseEsperada) << c.nome;
        EXPECT_EQ(i.VlrICMS, c.icmsEsperado) << c.nome;
        EXPECT_EQ(i.Qtd, c.qtdEsperada) << c.nome;
        EXPECT_EQ(i.QtdEmb, c.qtdEmbEsperada) << c.nome;
    }
}

TEST(ItensNFArit, CampoDeixadoEUnitarioIlegivel) {
    TCamposItemNF i;
    i.Qtd = "2", i.QtdEmb = "1", i.ValUnit = "abc", i.PerDesc = "0,0000", i.PerICMS = "0", i.VlrFrete = "";
    // The second argument points at a member of the same item, the field just left, so the call
    // can rewrite that text in place.
    RecalculaItemNF(i, &i.VlrFrete, {}, TRegimeFornecedor::Normal, false);
    EXPECT_EQ(i.VlrFrete, "0,0000");          // an empty field just left becomes zero
    EXPECT_EQ(i.TotalItem, "0,00000");        // an unreadable unit value counts as 0
    i.PerIPI = "1,2,3";
    // A rate is treated more strictly than the unit value: the text with two commas is not taken
    // as zero but raises EConversao, so callers must be ready for it.
    EXPECT_THROW(RecalculaItemNF(i, &i.PerIPI, {}, TRegimeFornecedor::Normal, false), EConversao);
}

TEST(ItensNFArit, SubstituicaoTributaria) {
    TCamposItemNF i;
    i.Qtd = "10", i.QtdEmb = "1", i.ValUnit = "10", i.PerICMS = "18", i.PerReducao = "100", i.PerIPI = "10";
    i.TotalItem = "100", i.BaseICMS = "100", i.MVA = "40", i.ICMSSub = "18", i.ValorST = "0,00";
    TCabecalhoItemNF cab{"1000", "50", "20", true};
    // Share 10 %: freight 5, discount 2; base 103; ST = 0,18 x ((100 + 10 + 5 - 2) x 1,4) - (103 + 5) x 0,18.
    EXPECT_EQ(CalculaSubTrib(i, cab), "9,0360");
    // CalculaSubTrib is not a pure calculation. Besides returning the ST it rewrites the item's
    // own ICMS: base 100 + 5 - 2 = 103, and 18 % of that is 18,54.
    EXPECT_EQ(i.BaseICMS, "103,0000");
    EXPECT_EQ(i.VlrICMS, "18,5400");
    i.ValorST = "3,21";
    EXPECT_EQ(CalculaSubTrib(i, cab), "3,21");  // a value above 0 is kept
    // An empty MVA counts as zero and is written back as 0,0000. The ST is then zero as well,
    // although its rate is still 18.
    i.ValorST = "0", i.MVA = "";
    EXPECT_EQ(CalculaSubTrib(i, cab), "0,0000");
    EXPECT_EQ(i.MVA, "0,0000");
    // The first call left its own result in the base, so 100 is set again before the next one.
    // Without a share, freight 50 and discount 20 drop out: 0,18 x (100 + 10) x 1,4 = 27,72, less
    // 100 x 0,18 = 18, leaves 9,72.
    i.MVA = "40", i.BaseICMS = "100";
    EXPECT_EQ(CalculaSubTrib(i, TCabecalhoItemNF{"", "50", "20", true}), "9,7200");  // no header total: no share
}

// The second argument says which field leads. True takes the rate and derives the value: 10 % of
// 50 is 5,00, which leaves 45,00. False takes the value and derives the rate: 150 of 3.000 is 5,00
// %, which leaves 2850,00. A thousands point is accepted on input and not written on output.
TEST(ItensNFArit, DescontoPercentualEValor) {
    TCamposItemNF i;
    i.Qtd = "10", i.ValUnit = "5", i.PerDesc = "10";
    DescontoItemNF(i, true, false);
    EXPECT_EQ(i.VlrDesc, "5,00");
    EXPECT_EQ(i.VlrItem, "45,00");
    i.Qtd = "3", i.ValUnit = "1.000,00", i.VlrDesc = "150";
    DescontoItemNF(i, false, false);
    EXPECT_EQ(i.PerDesc, "5,00");
    EXPECT_EQ(i.VlrItem, "2850,00");
    // The rate is the discount divided by quantity times unit value. A zero quantity gives nothing
    // to divide by, so the call refuses instead of storing a rate.
    i.Qtd = "0";
    EXPECT_EQ(Recusa([&] { DescontoItemNF(i, false, false); }),
              "Informe a quantidade e o valor unitário antes do desconto!");
}

// An imported item keeps the document's values: leaving its discount fields only formats them, the
// rate with the four decimals the import gave it, so the closing's cost still matches the document.
TEST(ItensNFArit, DescontoDoXmlGuardaAsQuatroCasas) {
    // The discount of 1.234,56 is larger than the item's gross of 99,99, so a recalculation in
    // either direction would show up in that row. The last two rows cover the formatting: 12,3
    // gains its second decimal and an empty rate becomes 0,0000.
    const struct {
        bool porPercentual;
        const char *perDesc, *vlrDesc;
        const char *perDepois, *vlrDepois;
    } casos[] = {
        {true, "10,0010", "10,00", "10,0010", "10,00"},   // 10,00 of 3 x 33,33
        {true, "3,3333", "1.234,56", "3,3333", "1.234,56"},
        {false, "0,1235", "12,3", "0,1235", "12,30"},
        {true, "", "0,00", "0,0000", "0,00"},
    };
    for (const auto& c : casos) {
        TCamposItemNF i;
        i.Qtd = "3,0000", i.ValUnit = "33,33000", i.PerDesc = c.perDesc, i.VlrDesc = c.vlrDesc, i.VlrItem = "89,99";
        DescontoItemNF(i, c.porPercentual, true);
        EXPECT_EQ(i.PerDesc, c.perDepois) << c.perDesc;
        EXPECT_EQ(i.VlrDesc, c.vlrDepois) << c.vlrDesc;
        EXPECT_EQ(i.VlrItem, "89,99") << c.perDesc;   // nothing recomputed from the rounded rate
    }
}

TEST(FechamentoNFArit, CustoMedioPrecoEMargem) {
    // Stock on hand weighs into the average: (10 x 5 + 10 x 7) / 20 = 6 and (3 x 1000 + 1 x 1300)
    // / 4 = 1075. With zero or negative stock the old cost is ignored and the entry's cost is
    // taken, rounded to cents, so 7,126 gives 7,13. Those rows also cover a zero quantity, where
    // the weights add up to zero or less.
    const struct {
        double estoque, custo, entrada, qtd, esperado;
    } medios[] = {{10, 5, 7, 10, 6}, {-4, 5, 7, 10, 7}, {0, 5, 7.126, 0, 7.13}, {-3, 9, 4.5, 0, 4.5}, {3, 1000, 1300, 1, 1075}};
    for (const auto& m : medios)
        EXPECT_DOUBLE_EQ(CustoMedio(m.estoque, m.custo, m.entrada, m.qtd), m.esperado) << m.estoque << " " << m.qtd;
    // Price and margin are inverses here: 10 plus 35 % is 13,50, and 13,50 over 10 is 35 % again.
    // A cost of zero gives margin 0 instead of a division by zero. Prices are rounded to cents:
    // 1234,56 x 1,1 = 1358,016 becomes 1358,02.
    EXPECT_DOUBLE_EQ(PrecoVendaPelaMargem(10.0, 35.0), 13.5);
    EXPECT_DOUBLE_EQ(MargemPeloPreco(10.0, 13.5), 35.0);
    EXPECT_DOUBLE_EQ(MargemPeloPreco(0.0, 13.5), 0.0);
    EXPECT_DOUBLE_EQ(PrecoVendaPelaMargem(1234.56, 10.0), 1358.02);
}

TEST(FechamentoNFArit, CustoDeEntradaDoItem) {
    TItemCustoEntrada i{120, 12, 2, 10, 5, 24};  // 2 packages of 12 at 120,00, 10 % off, IPI 5 %, ST 24,00
    TCabecalhoCustoEntrada c{};
    // The result is a cost per single unit: 120 / 12 = 10, less 10 % is 9, plus 5 % IPI is 9,45.
    // The ST of 24 is spread over the 2 x 12 units, which adds 1.
    EXPECT_NEAR(CustoEntradaItem(i, c), 9 * 1.05 + 1, 1e-9);  // no header total: no extras
    // Header expenses reach the unit in proportion to its price with IPI. The unit's 9,45 is 1 %
    // of the header's 900 + 45, so it takes 0,945 of the freight and 0,2835 of the other expenses
    // and insurance together. With the ST of 1 the cost comes to 11,6785.
    c.TotalItens = 900, c.VIPI = 45, c.VFrete = 94.5, c.VSeguro = 9.45, c.DespAce = 18.9, c.OutrosAcrescimos = 0;
    const double p = 9 * 1.05 * 100 / 945;  // 1 %
    EXPECT_NEAR(CustoEntradaItem(i, c), 9 * 1.05 + 94.5 * p / 100 + 1 + (18.9 + 9.45) * p / 100, 1e-9);
}

// ---- On a database ---------------------------------------------------------------------------------

class NotaEntradaDb : public orvteste::CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        // A skip in the base SetUp ends that function but not this one. Without the check the
        // inserts below would run for a test that is already skipped.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA PAULISTA')");
        // This supplier's special regime turns off the ICMS and ST comparisons in DiferencasNota.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, RegimeEspecial) values (2, 'ESPECIAL LTDA', 'S')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (3, '30/60/90', 'N')");
        // Terms 3 fall due 30, 60 and 90 days after the issue date. Terms 4, below, deliberately
        // get no instalments, to show that such terms produce no payables.
        for (int k = 1; k <= 3; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)", {k, 30 * k});
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (4, 'SEM PARCELAS', 'N')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (1, 1102, 'COMPRA')");
        // Stock 5 against stock 0 matters to the tests: p1 has old units to weigh in an average,
        // while p2 takes the entry's cost directly. The expectations for p1 also rely on its
        // starting cost of 10, margin of 35 % and price of 13,50.
        p1 = NovoProduto("VL-1", 5);
        p2 = NovoProduto("VL-2", 0);
    }
    // An invoice of 1.050,00: 10 x 50,00 of p1 (direct cost), 5 x 100,00 of p2 (average cost),
    // freight 50,00 included, 3 instalments.
    void Nota(const QString& num = "1001", int codFor = 1, int tipo = tnfProduto, QVariant cond = 3) {
        // The header totals are fixed at 1000 and 1050 and do not follow items added later with
        // Item(). The freight of 50 over 1000 therefore stays a 5 % addition to cost, even in
        // tests with more lines.
        ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, CodCondPag, TipoNF, TotalItens, TotalNota,"
                   " VFrete, FreteInc, Desconto, VIPI, VRetido, BICMS, VICMS, Status, Tipo)"
                   " values (?, ?, '1', ?, ?, ?, ?, 1000, 1050, 50, 'S', 0, 0, 0, 0, 0, 'N', 0)",
                   {codFor, num, QDate(2026, 12, 1), QDate(2026, 12, 3), cond, tipo});
        Item(num, 1, p1, 10, 50, "D", "S", codFor);
        Item(num, 2, p2, 5, 100, "M", "S", codFor);
    }
    // For the cost, "D" takes the entry's cost directly, "M" averages it with the stock on hand
    // and "N" leaves cost and price alone. Package size is 1 and taxes and discounts are 0, so the
    // item total is plainly quantity times unit value.
    void Item(const QString& num, int n, int codPro, double qtd, double valUnit, const QString& custo,
              const QString& estoque, int codFor = 1) {
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerDesc, PerIPI, PerICMS,"
                   " AltPreCusto, AltEstoque, CodNat, TotalMerc, TotalItem, VlrDesc, SubTrib, BaseICMS)"
                   " values (?, ?, ?, ?, ?, 1, ?, 0, 0, 0, ?, ?, 1, ?, ?, 0, 0, 0)",
                   {codFor, num, n, codPro, qtd, valUnit, custo, estoque, qtd * valUnit, qtd * valUnit});
    }
    // The module list is global state that outlives the fixture. It is cleared so that access
    // given to one test does not reach the next.
    void TearDown() override {
        ModulosUsuarioAtual.clear();
        CatalogoDb::TearDown();
    }
    // The closing takes its date from here rather than from the clock, which lets the tests
    // compare the stored analysis and posting dates with fixed values.
    TOpcoesFechamento Opcoes() {
        TOpcoesFechamento op;
        op.GeraRelEntradas = true;
        op.Classificacao = "PECAS";
        op.CriaContasPagar = true;
        op.Hoje = QDate(2026, 12, 18);
        return op;
    }
    // Everything a closing writes, as one text per table, to compare before and after.
    QString Rastro() {
        QStringList r;
        // Products are sorted in a subquery because List() promises no order of its own, and two
        // equal states must give equal text. Coalesce is needed for products without an entry
        // date: joining a null makes the whole text null, and the aggregate would then drop that
        // product. The other tables are only counted or show their status, so an edit to an
        // existing payable would not appear here.
        for (const char* sql : {"Select Count(*) from ResumoEntrada", "Select Count(*) from ProdutosMov",
                                "Select Count(*) from CtPagar", "Select Count(*) from CtItPag", "Select Count(*) from RelEntradas",
                                "Select List(Status) from NF",
                                "Select List(CodPro || ':' || Estoque || ':' || PreCus || ':' || MargLuc || ':' || PreVenda"
                                " || ':' || Coalesce(Cast(DtUltEntrada as VarChar(10)), '-')) from (Select * from Produtos Order by CodPro)"})
            r << ValorSQL(sql).toString();
        return r.join(" | ");
    }
    int p1 = 0, p2 = 0;
};

TEST_F(NotaEntradaDb, ParcelasDoContasPagar) {
    auto p = ParcelasContasPagar("1001", 100, QDate(2026, 12, 1), 3, {});
    ASSERT_EQ(p.size(), 3);
    // 100 does not divide evenly by three: three times 33,33 leaves one cent, which goes to the
    // first instalment so that the parts add up to the invoice total.
    const char* dup[] = {"1001/A", "1001/B", "1001/C"};
    const double val[] = {33.34, 33.33, 33.33};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p[k].Duplicata, dup[k]);
        EXPECT_DOUBLE_EQ(p[k].ValPrest, val[k]);
        EXPECT_EQ(p[k].DataVenc, QDate(2026, 12, 1).addDays(30 * (k + 1)));
    }
    // Terms with a single instalment keep the plain invoice number, without a letter. Zero days is
    // a valid due date, the issue date itself.
    ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (5, 'A VISTA', 'N')");
    ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (5, 1, 0)");
    p = ParcelasContasPagar("1001", 1234.56, QDate(2026, 12, 1), 5, {});
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].Duplicata, "1001");
    EXPECT_DOUBLE_EQ(p[0].ValPrest, 1234.56);
    // Personalised rows keep their values and days.
    p = ParcelasContasPagar("77", 1500, QDate(2026, 12, 1), std::nullopt, {{1, {}, 10, 1000}, {2, {}, 40, 500}});
    ASSERT_EQ(p.size(), 2);
    // The row's own 40 days count from the issue date: 1 December plus 40 days is 10 January of
    // the next year.
    EXPECT_EQ(p[1].Duplicata, "77/B");
    EXPECT_EQ(p[1].DataVenc, QDate(2027, 1, 10));
    EXPECT_DOUBLE_EQ(p[0].ValPrest, 1000);
    // 26 instalments have no letter for the last one.
    ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (6, 'LONGA', 'N')");
    for (int k = 1; k <= 26; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (6, ?, ?)", {k, k});
    EXPECT_EQ(Recusa([&] { ParcelasContasPagar("1", 100, QDate(2026, 12, 1), 6, {}); }),
              "A condição de pagamento tem mais de 25 parcelas; o contas a pagar aceita no máximo 25.");
    // Terms without instalments are offered only when the second argument is true. With no terms
    // and that argument false, nothing is offered either.
    EXPECT_FALSE(OfereceContasPagar(4, false));
    EXPECT_TRUE(OfereceContasPagar(4, true));
    EXPECT_TRUE(OfereceContasPagar(3, false));
    EXPECT_FALSE(OfereceContasPagar(std::nullopt, false));
}

TEST_F(NotaEntradaDb, DiferencasDosTotais) {
    Nota();
    EXPECT_TRUE(DiferencasNota(1, "1001").isEmpty());
    // One cent off the total, ICMS and ST informed without items behind them.
    ExecutaSQL("Update NF set TotalNota = 1050.01, BICMS = 100, VICMS = 18, VRetido = 2 Where NumNF = '1001'");
    // The calculated total starts from the header's own parts: 1000 of items, 50 of freight and
    // the informed ST of 2 make 1052. The ICMS and ST lines are compared with the items, which
    // hold zero.
    auto d = DiferencasNota(1, "1001");
    QStringList campos;
    for (const auto& x : d) campos << x.Campo + "=" + x.Informado + "/" + x.Calculado;
    EXPECT_EQ(campos, QStringList({"Base ICMS=100,00/0,00", "Valor ICMS=18,00/0,00", "Substituição Tributária=2,00/0,00",
                                   "Total Nota=1050,01/1052,00"}));
    // The same invoice of a supplier under special regime: no ICMS nor ST comparison.
    ExecutaSQL("Update NF set CodFor = 2 Where NumNF = '1001'");
    d = DiferencasNota(2, "1001");
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].Campo, "Total Nota");
    // Differences block the closing unless the third argument is true or an authorisation has been
    // recorded for this supplier and number. The call that is refused here passes after
    // AutorizaFechamentoDiferencas, with the same arguments.
    EXPECT_FALSE(FechamentoComDiferencasPermitido(2, "1001", false));
    EXPECT_TRUE(FechamentoComDiferencasPermitido(2, "1001", true));
    AutorizaFechamentoDiferencas(2, "1001", "SUPERVISOR");
    EXPECT_TRUE(FechamentoComDiferencasPermitido(2, "1001", false));
}

TEST_F(NotaEntradaDb, ListaDeFechamentoDasLinhasGravadas) {
    Nota();
    Item("1001", 3, p1, 10, 60, "M", "S");  // a second line of p1, average over the first
    const auto l = PreparaFechamento(1, "1001", false);
    ASSERT_EQ(l.Linhas.size(), 3);
    // p1: stock 5 at 10,00; line 1 direct at 50 + 5 % freight share = 52,50; line 2 of p1 averages
    // 15 units at 52,50 with 10 at 63,00.
    EXPECT_DOUBLE_EQ(l.Linhas[0].EstoqueAnt, 5);
    // The sale price follows the new cost at the product's margin: 52,50 x 1,35 = 70,875, rounded
    // to 70,88.
    EXPECT_DOUBLE_EQ(l.Linhas[0].CustoNF, 52.5);
    EXPECT_DOUBLE_EQ(l.Linhas[0].CustoAtu, 52.5);
    EXPECT_DOUBLE_EQ(l.Linhas[0].VendaAtu, 70.88);
    EXPECT_DOUBLE_EQ(l.Linhas[0].MargemAtu, 35);
    // Lines of the same product build on each other inside the list, before anything is stored.
    // This one starts from 5 + 10 = 15 units at the first line's cost: (15 x 52,50 + 10 x 63) / 25
    // = 56,70.
    EXPECT_DOUBLE_EQ(l.Linhas[2].EstoqueAnt, 15);
    EXPECT_DOUBLE_EQ(l.Linhas[2].CustoAnt, 52.5);
    EXPECT_DOUBLE_EQ(l.Linhas[2].CustoAtu, 56.7);
    // p2: no stock, so the average is the entry's cost.
    EXPECT_DOUBLE_EQ(l.Linhas[1].CustoAtu, 105);
    // The margin follows the cost when the setting says so.
    const auto m = PreparaFechamento(1, "1001", true);
    // With the last argument true the sale price stays and the margin absorbs the change: (13,50 -
    // 52,50) / 52,50 is -74,29 %. A negative margin is reported, not refused.
    EXPECT_DOUBLE_EQ(m.Linhas[0].VendaAtu, 13.5);
    EXPECT_DOUBLE_EQ(m.Linhas[0].MargemAtu, -74.29);
    EXPECT_EQ(Recusa([] { PreparaFechamento(1, "9999", false); }), "Nota fiscal não encontrada!");
    ExecutaSQL("Insert into NF (CodFor, NumNF, Status) values (1, 'VAZIA', 'N')");
    EXPECT_EQ(Recusa([] { PreparaFechamento(1, "VAZIA", false); }), "Não foram encontrados itens para o Fechamento da Nota!");
}

TEST_F(NotaEntradaDb, CustoZeroENaoAlteraMantemPrecos) {
    Nota();
    ExecutaSQL("Update ItemNF set ValUnit = 0, TotalMerc = 0 Where NumItem = 1");  // a free sample, direct cost
    ExecutaSQL("Update ItemNF set AltPreCusto = 'N' Where NumItem = 2");
    auto l = PreparaFechamento(1, "1001", false);
    // An entry cost of zero does not overwrite the product's cost, even on a direct-cost line.
    // Cost 10 and price 13,50 stay, while the stock check at the end shows that the 10 units still
    // enter.
    EXPECT_FALSE(l.Linhas[0].AlteraPreco);
    EXPECT_DOUBLE_EQ(l.Linhas[0].CustoAtu, 10);
    EXPECT_DOUBLE_EQ(l.Linhas[0].VendaAtu, 13.5);
    // Another workstation reprices the 'N' product meanwhile: the closing leaves that price alone.
    ExecutaSQL("Update Produtos set PreVenda = 99 Where CodPro = ?", {p2});
    // The changed price of p2 does not stop this closing because its line alters no price. On a
    // line that does alter one, the same change makes FechaNota refuse, as
    // AlteracoesDeOutraEstacaoRecusam shows.
    FechaNota(l, Opcoes());
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreCus from Produtos Where CodPro = ?", {p1}).toDouble(), 10);
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda from Produtos Where CodPro = ?", {p1}).toDouble(), 13.5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda from Produtos Where CodPro = ?", {p2}).toDouble(), 99);
    EXPECT_DOUBLE_EQ(Estoque(p1), 15);
}

TEST_F(NotaEntradaDb, ClassificacaoLongaNaoDesfazOFechamento) {
    Nota();
    const auto lista = PreparaFechamento(1, "1001", false);
    TOpcoesFechamento op = Opcoes();
    dialogos.Respostas = {true, true, true, true};
    // The lambda stands for the user typing the classification. A refused insert into RelEntradas
    // undoes the whole closing, so the 60 characters have to be cut to 50, and put in capitals,
    // before they are stored.
    ASSERT_TRUE(PerguntasFechamento(lista, true, op, [] { return QString(60, QLatin1Char('x')); }));
    EXPECT_TRUE(FechaNota(lista, op).isEmpty());
    EXPECT_EQ(ValorSQL("Select Status from NF Where NumNF = '1001'").toString(), "S");
    EXPECT_EQ(ValorSQL("Select Classificacao from RelEntradas").toString(), QString(50, QLatin1Char('X')));
}

TEST_F(NotaEntradaDb, FechamentoGravaTudo) {
    Nota();
    auto lista = PreparaFechamento(1, "1001", false);
    // A margin set by hand reprices the line at once: 105 x 1,40 = 147. It also marks the line as
    // altered, which brings up the second question below, naming VL-2 alone.
    AlteraMargemLinha(lista.Linhas[1], 40);
    EXPECT_DOUBLE_EQ(lista.Linhas[1].VendaAtu, 147);
    TOpcoesFechamento op = Opcoes();
    // This option adds the second stock ledger, ProdutosMov2, which is checked further down for
    // one row per item.
    op.HabEstoqueFiscal = true;
    op.AlteraMargemNaEntrada = "N";
    dialogos.Respostas = {true, true, true, true};
    ASSERT_TRUE(PerguntasFechamento(lista, true, op, [] { return QString("pecas"); }));
    EXPECT_EQ(dialogos.Perguntas,
              QStringList({"Tem certeza que deseja fechar a Nota Fiscal?",
                           "Os produtos abaixo tiveram alteração\rmanual na margem de lucro.\rConfirma alteração?\r\rVL-2",
                           "Deseja gerar relação de entradas?", "Deseja criar contas a pagar?"}));
    EXPECT_EQ(op.Classificacao, "PECAS");
    EXPECT_TRUE(FechaNota(lista, op).isEmpty());

    EXPECT_EQ(ValorSQL("Select Status from NF Where NumNF = '1001'").toString(), "S");
    QSqlQuery r = ExecutaSQL("Select NumItem, CodPro, EstoqueAnt, QtdEnt, PreCusAnt, PreCusAtu, MargemAtu, PreVendaAtu "
                             "from ResumoEntrada Where CodFor = 1 and NumNF = '1001' Order by NumItem");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(1).toInt(), p1);
    EXPECT_DOUBLE_EQ(r.value(2).toDouble(), 5);
    EXPECT_DOUBLE_EQ(r.value(3).toDouble(), 10);
    EXPECT_DOUBLE_EQ(r.value(5).toDouble(), 52.5);
    ASSERT_TRUE(r.next());
    EXPECT_DOUBLE_EQ(r.value(6).toDouble(), 40);
    EXPECT_DOUBLE_EQ(r.value(7).toDouble(), 147);
    EXPECT_FALSE(r.next());

    QSqlQuery p = ExecutaSQL("Select Estoque, PreCus, MargLuc, PreVenda, DtUltEntrada, DataAna, CustoUltEntrada, PreVenda2 "
                             "from Produtos Where CodPro = ?",
                             {p1});
    ASSERT_TRUE(p.next());
    EXPECT_DOUBLE_EQ(p.value(0).toDouble(), 15);
    EXPECT_DOUBLE_EQ(p.value(1).toDouble(), 52.5);
    EXPECT_DOUBLE_EQ(p.value(3).toDouble(), 70.88);
    // Two dates are kept apart: the last entry takes the invoice's entry date, while the analysis
    // date takes the closing day from the options.
    EXPECT_EQ(p.value(4).toDate(), QDate(2026, 12, 3));
    EXPECT_EQ(p.value(5).toDate(), QDate(2026, 12, 18));
    EXPECT_DOUBLE_EQ(p.value(6).toDouble(), 52.5);
    EXPECT_EQ(orvteste::ConfereCorrente(p1), "");
    // The two ledgers word the same entry differently: six letters of the supplier's name here,
    // seven in ProdutosMov2. These texts are compared exactly, so neither format can change
    // without this test noticing.
    EXPECT_EQ(ValorSQL("Select Historico from ProdutosMov Where CodPro = ? and QtdMov = 10", {p1}).toString(),
              "ENTRADA:FOR DISTRI-NF 1001-1");
    EXPECT_EQ(Conta("Select Count(*) from ProdutosMov2 Where Historico = 'ENTRADA: FOR DISTRIB - NF 1001'"), 2);

    // The payable is dated by the invoice's issue date, and 1050 splits into three equal parts of
    // 350, with no cent left to place.
    QSqlQuery c = ExecutaSQL("Select ValFat, DataEmi from CtPagar Where CodFor = 1 and Documento = '1001'");
    ASSERT_TRUE(c.next());
    EXPECT_DOUBLE_EQ(c.value(0).toDouble(), 1050);
    EXPECT_EQ(c.value(1).toDate(), QDate(2026, 12, 1));
    QSqlQuery t = ExecutaSQL("Select Duplicata, ValPrest, DataVenc from CtItPag Where Documento = '1001' Order by NPrest");
    for (const char* dup : {"1001/A", "1001/B", "1001/C"}) {
        ASSERT_TRUE(t.next());
        EXPECT_EQ(t.value(0).toString(), dup);
        EXPECT_DOUBLE_EQ(t.value(1).toDouble(), 350);
    }
    EXPECT_FALSE(t.next());
    QSqlQuery e = ExecutaSQL("Select NumDoc, Valor, Classificacao, DataVenc, DataLanc, CodLanc from RelEntradas");
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.value(0).toString(), "1001");
    EXPECT_DOUBLE_EQ(e.value(1).toDouble(), 1050);
    EXPECT_EQ(e.value(2).toString(), "PECAS");
    // In the entries report the due date is the invoice's issue date, not that of an instalment,
    // and the posting date is the closing day.
    EXPECT_EQ(e.value(3).toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(e.value(4).toDate(), QDate(2026, 12, 18));
    EXPECT_GT(e.value(5).toInt(), 0);
}

TEST_F(NotaEntradaDb, FalhaEmCadaPassoNaoDeixaNada) {
    // A trigger of the test refuses one statement of the closing; the rest must go with it.
    const struct {
        const char* passo;
        const char* gatilho;
    } pontos[] = {
        {"segundo resumo", "ResumoEntrada active before insert as begin if (new.NumItem = 2) then exception TESTE_FALHA; end"},
        {"movimento", "ProdutosMov active before insert as begin if (new.CodPro = %2) then exception TESTE_FALHA; end"},
        {"produto", "Produtos active before update as begin if (new.CodPro = %2 and new.DtUltEntrada is not null) then exception TESTE_FALHA; end"},
        {"relacao de entradas", "RelEntradas active before insert as begin exception TESTE_FALHA; end"},
        {"parcela", "CtItPag active before insert as begin if (new.NPrest = 3) then exception TESTE_FALHA; end"},
    };
    ExecutaSQL("Create exception TESTE_FALHA 'Falha de teste'");
    Nota();
    const QString antes = Rastro();
    for (const auto& p : pontos) {
        // %2 becomes the code of p2 and %1 the trigger's table and body. The trigger is created
        // after the baseline is taken and dropped at the end of the round, so one failure point is
        // active at a time.
        ExecutaSQL(QString("Create trigger TESTE_FALHA for %1").arg(QString(p.gatilho).replace("%2", QString::number(p2))));
        const auto lista = PreparaFechamento(1, "1001", false);
        EXPECT_EQ(Recusa([&] { FechaNota(lista, Opcoes()); }), "Falha de teste") << p.passo;
        EXPECT_EQ(Rastro(), antes) << p.passo;
        ExecutaSQL("Drop trigger TESTE_FALHA");
    }
    // With the triggers gone the same invoice closes normally. That shows the failures left no
    // status or row behind that would block a new attempt.
    FechaNota(PreparaFechamento(1, "1001", false), Opcoes());
    EXPECT_NE(Rastro(), antes);
}

TEST_F(NotaEntradaDb, DuasEstacoesFechamAMesmaNota) {
    Nota();
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Both lists are read while the invoice is open, so each is valid when prepared. The second is
    // refused at writing time, and the stock ends at 15 instead of 25.
    const auto lista1 = PreparaFechamento(1, "1001", false);
    const auto lista2 = PreparaFechamento(1, "1001", false, outra);
    FechaNota(lista1, Opcoes());
    const QString depois = Rastro();
    EXPECT_EQ(Recusa([&] { FechaNota(lista2, Opcoes(), outra); }), kMsgNotaFechadaOutro);
    EXPECT_EQ(Rastro(), depois);
    EXPECT_DOUBLE_EQ(Estoque(p1), 15);
}

TEST_F(NotaEntradaDb, VendaEntreAListaEOFechamento) {
    Nota();
    const auto lista = PreparaFechamento(1, "1001", false);
    QSqlDatabase outra = banco->AbreOutra("balcao");
    RepeteEmConflito(outra, [&] { AlteraEstoque(p1, "VENDA PV 55", -3, outra); });
    FechaNota(lista, Opcoes());
    EXPECT_DOUBLE_EQ(Estoque(p1), 12);  // 5 - 3 sold + 10 entered
    // The summary records the stock found at the closing, 5 - 3 = 2, not the 5 seen when the list
    // was prepared. A sale in between is therefore absorbed, unlike a change of price or quantity.
    EXPECT_DOUBLE_EQ(ValorSQL("Select EstoqueAnt from ResumoEntrada Where NumItem = 1").toDouble(), 2);
    EXPECT_EQ(orvteste::ConfereCorrente(p1), "");
}

TEST_F(NotaEntradaDb, AlteracoesDeOutraEstacaoRecusam) {
    // These changes would make the prepared list wrong: another item or quantity, different terms
    // or total for the payables, or a sale price that the closing would overwrite. The price case
    // names the product; the others share one message.
    const struct {
        const char* caso;
        const char* sql;
        const char* mensagem;
    } casos[] = {
        {"item novo", "Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, AltPreCusto, AltEstoque)"
                      " values (1, '1001', 9, %1, 1, 1, 1, 'D', 'S')",
         "A nota foi alterada em outro computador; refaça o fechamento."},
        {"quantidade", "Update ItemNF set Qtd = 11 Where NumItem = 1", "A nota foi alterada em outro computador; refaça o fechamento."},
        {"condicao", "Update NF set CodCondPag = 4", "A nota foi alterada em outro computador; refaça o fechamento."},
        {"total", "Update NF set TotalNota = 2000", "A nota foi alterada em outro computador; refaça o fechamento."},
        {"preco", "Update Produtos set PreVenda = 20 Where CodPro = %1",
         "O preço do produto VL-1 foi alterado em outro computador; refaça o fechamento."},
    };
    for (const auto& c : casos) {
        // Deleting the header also removes its items, so Nota() can insert the same number again.
        // The price is reset because the last case changes it and the list must start from 13,50.
        ExecutaSQL("Delete from NF");
        ExecutaSQL("Update Produtos set PreVenda = 13.5");
        Nota();
        const auto lista = PreparaFechamento(1, "1001", false);
        QSqlDatabase outra = banco->AbreOutra(QString("estacao_%1").arg(c.caso).replace(' ', '_'));
        ExecutaSQL(QString(c.sql).replace("%1", QString::number(p1)), {}, outra);
        // The trace is taken after the other workstation's change, so a difference found below can
        // only come from the refused closing.
        const QString antes = Rastro();
        EXPECT_EQ(Recusa([&] { FechaNota(lista, Opcoes()); }), c.mensagem) << c.caso;
        EXPECT_EQ(Rastro(), antes) << c.caso;
    }
}

TEST_F(NotaEntradaDb, OutrosTiposEReaberta) {
    const struct {
        const char* num;
        int tipo;
        int cond;
        // One payable is expected for a use-and-consumption invoice with instalments. None is
        // expected when its terms have no instalments, or for a complementary invoice, even with
        // terms 3.
        int titulos;
    } casos[] = {{"UC1", tnfUsoConsumo, 3, 1}, {"UC2", tnfUsoConsumo, 4, 0}, {"CO1", tnfComplementar, 3, 0}};
    for (const auto& c : casos) {
        Nota(c.num, 1, c.tipo, c.cond);
        EXPECT_TRUE(FechaNotaSemEstoque(1, c.num, "N", true, false, {}).isEmpty()) << c.num;
        EXPECT_EQ(Conta("Select Count(*) from CtPagar Where Documento = ?", {c.num}), c.titulos) << c.num;
        EXPECT_EQ(ValorSQL("Select Status from NF Where NumNF = ?", {c.num}).toString(), "S");
        EXPECT_EQ(Recusa([&] { FechaNotaSemEstoque(1, c.num, "N", true, false, {}); }), kMsgNotaFechadaOutro);
    }
    EXPECT_DOUBLE_EQ(Estoque(p1), 5);  // no stock moved
    // Closing a reopened invoice only restores its status. The payable from the first closing is
    // still there, so the count must stay at 1 and not become 2.
    ExecutaSQL("Update NF set Status = 'R' Where NumNF = 'UC1'");
    FechaNotaReaberta(1, "UC1");
    EXPECT_EQ(Recusa([] { FechaNotaReaberta(1, "UC1"); }), kMsgNotaFechadaOutro);
    EXPECT_EQ(Conta("Select Count(*) from CtPagar Where Documento = 'UC1'"), 1);
}

TEST_F(NotaEntradaDb, NumeroDoItemDaNotaGravada) {
    Nota();
    // Number 5 leaves a gap after items 1 and 2. The next number is the highest plus one, 6;
    // counting the three rows would give 4.
    Item("1001", 5, p1, 1, 1, "D", "S");
    {
        TTransacao t;
        EXPECT_EQ(ProximoItemNF(1, "1001"), 6);
        t.Confirma();
    }
    ExecutaSQL("Update NF set Status = 'S'");
    EXPECT_EQ(Recusa([] { ProximoItemNF(1, "1001"); }), "Nota já foi fechada em outro computador");
    // Items go with their header.
    ExecutaSQL("Delete from NF");
    EXPECT_EQ(Conta("Select Count(*) from ItemNF"), 0);
}

// ---- Header and items written on the status seen ----------------------------------------------------

TEST_F(NotaEntradaDb, CabecalhoGravadoSobOStatusVisto) {
    // The number is trimmed before it is stored, so " 2002 " is found as 2002 and a second insert
    // counts as a duplicate. Status 'N' and type 0 are filled in when the caller leaves them out.
    InsereNota(1, " 2002 ", {{"SERIE", "1"}, {"DTEMISSAO", QDate(2026, 12, 1)}, {"TOTALNOTA", 1234.56}, {"CODCONDPAG", 3}});
    EXPECT_EQ(ValorSQL("Select Status || Tipo || Serie from NF Where NumNF = '2002'").toString(), "N01");
    EXPECT_EQ(Recusa([] { InsereNota(1, "2002", {{"SERIE", "1"}}); }), "Nota fiscal já cadastrada!");
    // Column names become part of the SQL text and cannot be bound as parameters, so a name
    // outside the known columns is refused before anything is written.
    EXPECT_EQ(Recusa([] { InsereNota(1, "2003", {{"SERIE; drop table NF", "1"}}); }),
              "Campo desconhecido da nota fiscal: SERIE; drop table NF");
    AlteraNotaAberta(1, "2002", {{"TOTALNOTA", 2000.0}, {"CODNAT", 1}});
    EXPECT_DOUBLE_EQ(ValorSQL("Select TotalNota from NF Where NumNF = '2002'").toDouble(), 2000);

    // Another workstation closes it: the open-invoice update writes nothing; the closed one only three columns.
    ExecutaSQL("Update NF set Status = 'S' Where NumNF = '2002'");
    EXPECT_EQ(Recusa([] { AlteraNotaAberta(1, "2002", {{"TOTALNOTA", 1.0}}); }), kMsgNotaJaFechada);
    AlteraNotaFechada(1, "2002", QVariant(), "2", "CONFERIDA");
    EXPECT_EQ(ValorSQL("Select Serie || '/' || ObsFiscal || '/' || Cast(TotalNota as Integer) from NF Where NumNF = '2002'").toString(),
              "2/CONFERIDA/2000");
    // The last argument is the status the caller last saw. Seen as closed, the deletion is refused
    // outright. Seen as open while the row says 'S', it fails because the invoice has changed.
    EXPECT_EQ(Recusa([] { ExcluiNota(1, "2002", "S"); }), "Nota fiscal fechada não pode ser excluída!");
    EXPECT_EQ(Recusa([] { ExcluiNota(1, "2002", "N"); }), kMsgNotaMudou);
    EXPECT_EQ(Conta("Select Count(*) from NF Where NumNF = '2002'"), 1);

    // Reopened after a closing: its summary and payables keep it from being deleted.
    Nota();
    FechaNota(PreparaFechamento(1, "1001", false), Opcoes());
    // Reopening works from the closed status, so a second call finds 'R' and reports a change. The
    // summary and payables survive the reopening and must be removed before the invoice can be
    // deleted.
    ReabreNota(1, "1001");
    EXPECT_EQ(Recusa([] { ReabreNota(1, "1001"); }), kMsgNotaMudou);
    EXPECT_EQ(Recusa([] { ExcluiNota(1, "1001", "R"); }),
              "A nota reaberta ainda possui o resumo de entrada e o contas a pagar do seu fechamento. "
              "Exclua-os antes de excluir a nota.");
    ExecutaSQL("Delete from CtPagar");
    ExecutaSQL("Delete from ResumoEntrada");
    ExcluiNota(1, "1001", "R");
    EXPECT_EQ(Conta("Select Count(*) from ItemNF Where NumNF = '1001'"), 0);
}

TEST_F(NotaEntradaDb, ItensNumeradosPelaNotaGravada) {
    Nota();
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Two workstations with the same grid (items 1 and 2) each add one: both are kept, 3 and 4.
    const TCamposNF item{{"CODPRO", p1}, {"QTD", 1.0}, {"QTDEMB", 1.0}, {"VALUNIT", 1000.0}, {"ALTPRECUSTO", "D"},
                         {"ALTESTOQUE", "S"}, {"VLRICMS", 180.0}};
    // Item number 0 asks for a new item and the call returns the number given. The number comes
    // from the stored rows, not from the caller's grid, so the second connection gets 4.
    EXPECT_EQ(GravaItemNota(1, "1001", "N", 0, item), 3);
    EXPECT_EQ(GravaItemNota(1, "1001", "N", 0, item, outra), 4);
    TCamposNF mudado = item;
    // On an existing item the ICMS value in the map is not written: the quantity becomes 2 while
    // the stored 180,00 stays. The insert above did store it.
    mudado["VLRICMS"] = 1.0;
    mudado["QTD"] = 2.0;
    GravaItemNota(1, "1001", "N", 3, mudado);
    EXPECT_EQ(ValorSQL("Select Cast(Qtd as Integer) || '/' || VlrIcms from ItemNF Where NumItem = 3").toString(), "2/180.00");
    ExcluiItemNota(1, "1001", "N", 4);
    // An item that is already gone counts as a changed invoice, not as a successful deletion.
    EXPECT_EQ(Recusa([] { ExcluiItemNota(1, "1001", "N", 4); }), kMsgNotaMudou);
    ExecutaSQL("Update NF set Status = 'S'", {}, outra);
    EXPECT_EQ(Recusa([&] { GravaItemNota(1, "1001", "N", 0, item); }), kMsgNotaJaFechada);
    EXPECT_EQ(Recusa([] { ExcluiItemNota(1, "1001", "N", 1); }), kMsgNotaJaFechada);
    EXPECT_EQ(Conta("Select Count(*) from ItemNF"), 3);
}

TEST_F(NotaEntradaDb, NumeroJaExistenteComZeros) {
    // Numbers match when they differ only in leading zeros: 123 finds 0123 but not 1234, and 1777
    // does not match 777. The suggestion is the first zero-padded form still free, so with 0123
    // taken it is 00123. For 123456789 the ten-digit form is taken and no longer one is offered.
    const struct {
        const char* digitado;
        QStringList existentes;
        QStringList pecas;
        const char* comZero;
    } casos[] = {
        {"123", {"0123", "123", "1234"}, {"NF: 0123 - Emissão: 01/12/2026 - Valor: 1050,00", "NF: 123 - Emissão: 01/12/2026 - Valor: 1050,00"}, "00123"},
        {"777", {"1777"}, {}, ""},
        {"123456789", {"0123456789"}, {"NF: 0123456789 - Emissão: 01/12/2026 - Valor: 1050,00"}, ""},
    };
    for (const auto& c : casos) {
        ExecutaSQL("Delete from NF");
        for (const auto& n : c.existentes)
            ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, TotalNota) values (1, ?, ?, 1050)", {n, QDate(2026, 12, 1)});
        const auto r = VerificaNotaExistente(1, c.digitado);
        EXPECT_EQ(r.Pecas, c.pecas) << c.digitado;
        EXPECT_EQ(r.NumeroComZero, c.comZero) << c.digitado;
    }
}

// The closing list on paper: one full page of 54 lines and a second page with the rest, same header.
TEST_F(NotaEntradaDb, ImpressaoDaListaDeFechamento) {
    // The report prints the current time, so it is fixed here to keep the text equal to the stored
    // copy.
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0)));
    Nota();
    ExecutaSQL("Update Produtos set Local = 'A-01-3'");
    // Items 3 to 56 join the two from Nota(), which makes 56 lines: 54 fill the first page and 2
    // go to the second.
    for (int n = 3; n <= 56; ++n) Item("1001", n, n % 2 ? p1 : p2, 1, 1234.5, "D", "S");
    const auto lista = PreparaFechamento(1, "1001", false);
    TImpressoraTexto rdp;
    ConfiguraResumoFechamento(rdp);
    rdp.Config.Preview = false;
    rdp.Abre();
    ImprimeResumoFechamento(lista, rdp);
    const auto doc = rdp.Documento();
    rdp.Aborta();
    // The null date gives the clock back. It comes before the first ASSERT because a failed ASSERT
    // leaves the test at once, and later reports would keep the fixed time.
    DefineAgoraRelatorio(QDateTime());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->QuantidadePaginas(), 2);
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("purchasing/resumo_fechamento_nf.txt", texto));
    int pagina = 0, linha = 0, coluna = 0;
    ASSERT_TRUE(doc->Procura("VENDA ATU", pagina, linha, coluna));
    EXPECT_EQ(coluna, 152);
}

// Two workstations press "&Fechar" on the same invoice at the same moment: one closes it, the other
// waits for the header's row and then gets the message, with nothing of its own written.
TEST_F(NotaEntradaDb, DuasEstacoesAoMesmoTempo) {
    Nota();
    const auto lista = PreparaFechamento(1, "1001", false);
    QStringList resultados;
    QMutex mutex;
    std::atomic<int> prontas{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int e = 0; e < 2; ++e) {
        // The index is captured by value because the loop changes it while the thread may still be
        // starting. The rest is shared by reference and stays alive because the test waits for
        // both threads before it returns.
        threads.emplace_back(QThread::create([&, e] {
            const QString nome = QString("fechamento-%1").arg(e);
            {
                // Qt allows a connection to be used only in the thread that created it, so each
                // one opens its own. The braces around this part destroy the handle before
                // removeDatabase, which requires that no copy is still in use.
                QSqlDatabase db = AbreConexao(banco->Parametros(), nome);
                // The counter works as a barrier: each thread spins until both connections are
                // open. Without it the slower connection could start after the other closing had
                // finished, and the two would not compete.
                ++prontas;
                while (prontas.load() < 2) QThread::yieldCurrentThread();
                QString r = "ok";
                try {
                    FechaNota(lista, Opcoes(), db);
                } catch (const EOrvalis& x) {
                    r = x.Mensagem();
                }
                // Both threads append to the same list, which is not thread-safe, so the lock
                // covers the append.
                QMutexLocker l(&mutex);
                resultados << r;
                db.close();
            }
            QSqlDatabase::removeDatabase(nome);
        }));
        threads.back()->start();
    }
    for (auto& t : threads) ASSERT_TRUE(t->wait(120000));
    // Either thread may win and either may finish first. Sorting makes the comparison independent
    // of both. The counts that follow are those of a single closing: 2 summary rows, 3 instalments
    // and 1 report entry.
    resultados.sort();
    EXPECT_EQ(resultados, QStringList({kMsgNotaFechadaOutro, "ok"}));
    EXPECT_DOUBLE_EQ(Estoque(p1), 15);
    EXPECT_EQ(Conta("Select Count(*) from ResumoEntrada"), 2);
    EXPECT_EQ(Conta("Select Count(*) from CtItPag"), 3);
    EXPECT_EQ(Conta("Select Count(*) from RelEntradas"), 1);
    EXPECT_EQ(orvteste::ConfereCorrente(p1), "");
}

TEST_F(NotaEntradaDb, PrimeirasVerificacoesDoF8) {
    Nota();
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (2, 2102, 'COMPRA FORA')");
    ExecutaSQL("Insert into NF (CodFor, NumNF, Status) values (1, 'VAZIA', 'N')");
    // The header fields are passed as the texts on screen, so an empty total is a case of its own.
    // An empty CodNat skips the CFOP comparison, and a complementary invoice passes with blank
    // amounts and no items. An MVA on an item is a problem only when the ST is zero.
    const struct {
        const char* caso;
        const char* num;
        int tipo;
        const char *itens, *total, *st;
        std::optional<int> codNat;
        const char* mvaItem2;
        const char* mensagem;
    } casos[] = {
        {"pronta", "1001", tnfProduto, "1.000,00", "1.050,00", "0,00", 1, "0", ""},
        {"sem valor dos itens", "1001", tnfProduto, "0,00", "1.050,00", "0,00", 1, "0", "Informe o valor dos itens!"},
        {"sem total", "1001", tnfProduto, "1.000,00", "", "0,00", 1, "0", "Informe o total da nota!"},
        {"sem itens", "VAZIA", tnfUsoConsumo, "1.000,00", "1.050,00", "0,00", {}, "0", "Informe os itens da nota!"},
        {"mva sem st", "1001", tnfUsoConsumo, "1.000,00", "1.050,00", "0,00", {}, "30",
         "Nota fiscal não possui substituição tributária,\rmas item 2 possui valor de MVA!"},
        {"mva com st", "1001", tnfProduto, "1.000,00", "1.050,00", "12,00", {}, "30", ""},
        {"cfop de nenhum item", "1001", tnfProduto, "1.000,00", "1.050,00", "0,00", 2, "0",
         "O CFOP informado no cabecalho não consta em nenhum item da nota!"},
        {"complementar vazia", "VAZIA", tnfComplementar, "", "", "", {}, "0", ""},
    };
    for (const auto& c : casos) {
        ExecutaSQL("Update ItemNF set MVA = ? Where NumItem = 2", {QString(c.mvaItem2).toDouble()});
        // No result means that the closing may go on, so it is compared as an empty message.
        const auto r = VerificaInicioFechamento(1, c.num, {c.tipo, c.itens, c.total, c.st, c.codNat});
        EXPECT_EQ(r ? r->Mensagem : QString(), c.mensagem) << c.caso;
    }
}

// A closed invoice's item: only its fiscal and expense columns, only with PE4, only while closed.
TEST_F(NotaEntradaDb, ItemDeNotaFechadaSoColunasFiscais) {
    Nota();
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (2, 2102, 'COMPRA FORA')");
    ExecutaSQL("Update NF set Status = 'S'");
    // The map mixes both kinds of column on purpose. CODNAT and VLRFRETE must be stored, while
    // QTD, VALUNIT and ALTESTOQUE must be left out without an error.
    const TCamposNF campos{{"QTD", 99.0}, {"VALUNIT", 1.0}, {"CODNAT", 2}, {"VLRFRETE", 1234.5}, {"ALTESTOQUE", "N"}};
    // The database's first user, without the module at first.
    UsuarioAtual = "ADMIN";
    ModulosUsuarioAtual.clear();
    EXPECT_EQ(Recusa([&] { GravaItemNota(1, "1001", "S", 1, campos); }),
              "Usuário sem permissão para alterar itens de nota fiscal fechada!");
    // Having the module is not enough: while PE4 is 'N' the change is still refused. The access
    // row is inserted only if the database does not already have one for this user.
    ModulosUsuarioAtual = QStringList{"3"};
    if (Conta("Select Count(*) from Acesso Where Usuario = 'ADMIN' and CodModulo = 3") == 0)
        ExecutaSQL("Insert into Acesso (Usuario, CodModulo) values ('ADMIN', 3)");
    ExecutaSQL("Update Acesso set PE4 = 'N' Where Usuario = 'ADMIN' and CodModulo = 3");
    EXPECT_EQ(Recusa([&] { GravaItemNota(1, "1001", "S", 1, campos); }),
              "Usuário sem permissão para alterar itens de nota fiscal fechada!");
    ExecutaSQL("Update Acesso set PE4 = 'S' Where Usuario = 'ADMIN' and CodModulo = 3");
    // The permission covers changes to existing items. Number 0 would add one, which a closed
    // invoice refuses even with PE4 granted.
    EXPECT_EQ(Recusa([&] { GravaItemNota(1, "1001", "S", 0, campos); }), "A nota fiscal já foi fechada!");
    GravaItemNota(1, "1001", "S", 1, campos);
    QSqlQuery q = ExecutaSQL("Select Qtd, ValUnit, CodNat, VlrFrete, AltEstoque from ItemNF Where NumItem = 1");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 10);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 50);
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1234.5);
    EXPECT_EQ(q.value(4).toString(), "S");
    ReabreNota(1, "1001");  // another workstation reopened it: the window's closed copy writes nothing
    EXPECT_EQ(Recusa([&] { GravaItemNota(1, "1001", "S", 1, {{"VLRFRETE", 1.0}}); }), kMsgNotaMudou);
}
