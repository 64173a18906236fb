/*
 * Checks the monthly income statement end to end against a real database: period parsing, the
 * fifteen computed lines, storing and reading them back, the comparison of several months, the
 * spreadsheet and the printed pages. The database tests share one fixture, which seeds reference
 * rows in SetUp and offers helpers that add orders, items and ledger entries. Most of them call
 * Fevereiro first, whose rows are chosen so that each inclusion or exclusion rule changes a total
 * if it breaks. Expected values are the formatted texts with decimal commas, because the statement
 * is stored and read back as text.
 */
#include "finance/banks/DemonstrativoResultado.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"
#include "support/BancoTeste.h"

#include <QProcess>

using namespace orv;
using namespace orv::dre;

// MesAno packs the period as month * 10000 + year, so 03/2024 gives 32024 and a one-digit month
// has no leading zero. These numbers do not sort by date: 12/2023 gives 122023, which is above
// 22024 for 02/2024. Text that is no valid period gives an empty result, which the loop turns into
// 0.
TEST(PeriodoDRE, MesAnoEPeriodosInvalidos) {
    struct Caso {
        const char* texto;
        int mesAno;  // 0: invalid
    } casos[] = {{"12/2024", 122024}, {"01/2024", 12024}, {"03/2024", 32024}, {"13/2024", 0},
                 {"00/2024", 0},      {"  /    ", 0},     {"", 0},             {"ab/2024", 0}};
    for (const Caso& c : casos) {
        const auto p = PeriodoDRE(c.texto);
        EXPECT_EQ(p ? p->MesAno() : 0, c.mesAno) << c.texto;
    }
    // Fim has to follow the leap year, and Seguinte has to carry December into the next year. Both
    // decide which rows fall inside a month.
    EXPECT_EQ(PeriodoDRE("02/2024")->Fim(), QDate(2024, 2, 29));
    EXPECT_EQ(PeriodoDRE("02/2023")->Fim(), QDate(2023, 2, 28));
    EXPECT_EQ(PeriodoDRE("12/2023")->Seguinte().Texto(), "01/2024");
}

namespace {

// Fixture for the tests that need tables. GoogleTest builds a new object for each test, so the
// order and entry counters start again at 0 and the codes they hand out start at 1.
class DemonstrativoResultadoDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip raised in the base SetUp ends just that function, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        // Product 1 costs 50 here, while Fevereiro sells it at cost 60 and buys it at 36. The
        // three costs differ on purpose: stock value, cost of sales and purchases each show which
        // column they were read from.
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        // Stock now: 10 x 50,00 counts; product 2 has none.
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, Estoque, PreVenda, PreCus) "
                   "values (1, 1, 'A', 1, 'PC', 10, 150, 50)");
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, Estoque, PreVenda, PreCus) "
                   "values (2, 1, 'B', 1, 'PC', 0, 1000, 400)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'DISTRIBUIDORA')");
        // GiroAuto decides whether the items of an order count as revenue and cost. An order paid
        // with 92 brings in its adjustments alone.
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (91, 'DINHEIRO', 'S')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (92, 'PERMUTA', 'N')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (5, 'D', 'DESPESAS')");
        // GrupoDRE routes an account into the statement: 2 feeds the fixed expenses and 3 the
        // variable ones. Accounts 13 and 14, with 1 and 0, are there to prove that their entries
        // stay out of both lines.
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (11, 'ALUGUEL', 5, 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (12, 'COMISSOES', 5, 3)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (13, 'FORNECEDOR', 5, 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (14, 'DIVERSOS', 5, 0)");
    }
    int pedido = 0;
    int lanc = 0;
    // Inserts an order for client 7 and returns its code, which Item needs. Adjustments missing
    // from extra are passed as invalid QVariants, so they reach the table as nulls and the revenue
    // sum has to cope with them. Desconto is a percentage, while the VlrDesc fields are amounts.
    int Pedido(const char* data, int finalizadora, const QVariantMap& extra = {}) {
        ++pedido;
        ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, CodFinal, Cancelado, Desconto, VlrDescFin, VlrDescAgrup, "
                   "VlrDescTR, VlrAcrescTR, ValFrete, ValDespAce) values (?, 7, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {pedido, QDate::fromString(data, "dd/MM/yyyy"), finalizadora, extra.value("Cancelado", "N"),
                    extra.value("Desconto", 0), extra.value("VlrDescFin"), extra.value("VlrDescAgrup"), extra.value("VlrDescTR"),
                    extra.value("VlrAcrescTR"), extra.value("ValFrete"), extra.value("ValDespAce")});
        return pedido;
    }
    // Price and cost are given per unit and belong to the order line, independent of the prices in
    // Produtos.
    static void Item(int ped, int pro, double qtd, double preco, double custo, double desconto = 0) {
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PreCus, Desconto) values (?, ?, ?, ?, ?, ?)",
                   {ped, pro, qtd, preco, custo, desconto});
    }
    // A negative valor is an outflow. Without competencia the column gets a typed null, and the
    // entry then belongs to the month of its date.
    void Lanc(const char* data, int conta, double valor, const QVariant& competencia = QVariant(), const QString& hist = "H") {
        ++lanc;
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo, Competencia) "
                   "values (0, ?, 'ADMIN', ?, ?, ?, ?, 0, ?)",
                   {lanc, QDate::fromString(data, "dd/MM/yyyy"), conta, hist, valor,
                    competencia.isValid() ? competencia : QVariant(QMetaType(QMetaType::QString))});
    }
    // February 2024 (a leap year): R 1.555,00, C 600,00, DF 1.100,00, DV 45,00, purchases 360,00,
    // stock 500,00, open receivables 311,00.
    void Fevereiro() {
        // Items 10 x 150 plus the service of 200 make 1.700; less 10% is 1.530, less 30 is 1.500,
        // plus freight 50 is 1.550. The 5 of order b completes R at 1.555. The date is the last
        // day of the month, so an end fixed at the 28th would lose the whole order.
        const int a = Pedido("29/02/2024", 91, {{"Desconto", 10}, {"VlrDescFin", 30}, {"ValFrete", 50}});
        Item(a, 1, 10, 150, 60);
        ExecutaSQL("Insert into PedidosServicos (CodPed, Item, Qtd, Valor, Desconto) values (?, 1, 1, 200, 0)", {a});
        const int b = Pedido("10/02/2024", 92, {{"ValDespAce", 5}});   // no GIROAUTO: its adjustment only
        Item(b, 2, 1, 1000, 400);
        // A cancelled order must drop out entirely, its freight of 1.000 included.
        const int c = Pedido("15/02/2024", 91, {{"Cancelado", "S"}, {"ValFrete", 1000}});
        Item(c, 2, 1, 999, 1);
        // The first day of March guards the upper edge of the range.
        const int d = Pedido("01/03/2024", 91);
        Item(d, 2, 1, 777, 1);
        Lanc("05/02/2024", 11, -1000);
        Lanc("02/03/2024", 11, -100, "02/2024");   // its competence, not its date
        // Dated in February but belonging to January, so it stays out. DF is therefore 1.000 + 100
        // = 1.100.
        Lanc("20/02/2024", 11, -50, "01/2024");
        Lanc("21/02/2024", 11, 70);                 // an inflow
        Lanc("29/02/2024", 12, -45);
        Lanc("10/02/2024", 13, -300);
        Lanc("10/02/2024", 14, -20);
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEntrada) values (3, '100', '2024-02-12')");
        ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (3, '100', 1, 1, 10, 36)");
        // An invoice that entered in March; counting it would add 990 to the purchases of 360.
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEntrada) values (3, '101', '2024-03-12')");
        ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (3, '101', 1, 1, 10, 99)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (7, 'D1', 1711)");
        // Of the three instalments just this one is open. The second has a payment date and the
        // third was moved into a group document, so 311 remains of the 1.711 billed.
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (7, 'D1', 1, 'D1/1', 311, '2030-01-01')");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, DataPagto) "
                   "values (7, 'D1', 2, 'D1/2', 1000, '2024-01-01', '2024-01-02')");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, DocGrupo) "
                   "values (7, 'D1', 3, 'D1/3', 400, '2024-01-01', 'AGRUP1')");
    }
    static QStringList Valores(const TDRE& d) {
        QStringList v;
        for (const auto& l : d.Linhas) v << l.Valor;
        return v;
    }
    // Reads the stored rows directly, bypassing LeDRE, so a test can tell what is in the table
    // from what the reader makes of it. The result is sorted by item name, not in statement order.
    static QStringList Gravados(int mesAno) {
        QStringList v;
        QSqlQuery q = ExecutaSQL("Select ItemDRE || '=' || Valor From DRE Where MesAno = ? Order By ItemDRE", {mesAno});
        while (q.next()) v << q.value(0).toString();
        return v;
    }
};

}  // namespace

// The statement of a fixture month line by line: payment forms with and without GIROAUTO, the order
// adjustments, 29/02 of a leap year, the expense rule, and taxes that lower the ratios while the
// stored variable expenses stay as the ledger gives them.
TEST_F(DemonstrativoResultadoDb, FevereiroLinhaALinha) {
    // With taxes of 55 the net result is 955 - 1.100 - 45 - 55 = -245, or -15,76% of R. The
    // contribution is 955 - 45 - 55 = 855, or 54,98% of R. Break-even is 1.100 / 855 = 128,66%,
    // which is 2.000,59 of revenue, and the safety margin is 100% less that. The three day counts
    // use a month of 30 days: 360 / 600 gives 18, 500 / 600 gives 25 and 311 / 1.555 gives 6.
    Fevereiro();
    struct Caso {
        const char* impostos;
        QStringList valores;
    } casos[] = {
        {"55,00",
         {"1555,00", "600,00", "955,00 (159,17%)", "1100,00", "45,00", "55,00", "-245,00 (-15,76%)", "-15,76%", "54,98%",
          "128,66%", "2000,59", "-28,66%", "18", "25", "6"}},
        {"",
         {"1555,00", "600,00", "955,00 (159,17%)", "1100,00", "45,00", "0,00", "-190,00 (-12,22%)", "-12,22%", "58,52%",
          "120,88%", "1879,67", "-20,88%", "18", "25", "6"}},
        {"1.000,00",
         {"1555,00", "600,00", "955,00 (159,17%)", "1100,00", "45,00", "1000,00", "-1190,00 (-76,53%)", "-76,53%", "-5,79%",
          "-1222,22%", "-19005,56", "1322,22%", "18", "25", "6"}},
    };
    for (const Caso& c : casos) {
        const TDRE d = GeraDRE(*PeriodoDRE("02/2024"), c.impostos);
        ASSERT_EQ(d.Linhas.size(), 15);
        EXPECT_EQ(d.Linhas.at(4).Item, "DESPESAS VARIÁVEIS");
        EXPECT_EQ(Valores(d), c.valores) << c.impostos;
        EXPECT_TRUE(d.Notas.isEmpty());
        // The stored month must give back exactly the texts that were generated, since reading
        // does not start again from the orders.
        const TDRE lido = LeDRE(*PeriodoDRE("02/2024"));
        EXPECT_EQ(Valores(lido), c.valores) << c.impostos;
    }
    // The month was generated three times, so fifteen rows prove that each run replaces the
    // previous one instead of adding to it.
    EXPECT_EQ(Gravados(22024).size(), 15);
}

// Orders without GIROAUTO leave R made of the adjustments; a huge gross margin is stored cut to 20
// characters; an empty month gives 0 for every ratio with a note for each zero divisor.
TEST_F(DemonstrativoResultadoDb, SemGiroTextoCortadoEDivisoresZero) {
    // R is 1.500 - 250 + 10 - 10 = 1.250, and the item of 5.000 is ignored along with its cost. C
    // is then 0, which makes the gross margin 0,00% and yields the single note.
    const int a = Pedido("10/01/2024", 92, {{"ValFrete", 1500}, {"VlrDescTR", 250}, {"VlrAcrescTR", 10}, {"VlrDescAgrup", 10}});
    Item(a, 1, 1, 5000, 10);
    TDRE d = CalculaDRE(*PeriodoDRE("01/2024"), "0,00");
    EXPECT_EQ(d.Linhas.at(0).Valor, "1250,00");
    EXPECT_EQ(d.Linhas.at(1).Valor, "0,00");
    EXPECT_EQ(d.Linhas.at(2).Valor, "1250,00 (0,00%)");
    EXPECT_EQ(d.Notas.size(), 1);

    const int b = Pedido("11/05/2024", 91);
    Item(b, 1, 1, 100000, 1);
    d = GeraDRE(*PeriodoDRE("05/2024"), "");
    // The full text would be "99999,00 (9999900,00%)", 22 characters, so the cut drops the closing
    // "%)". The returned statement carries the same cut text as the table.
    EXPECT_EQ(d.Linhas.at(2).Valor, "99999,00 (9999900,00");
    EXPECT_TRUE(Gravados(52024).contains("LUCRO BRUTO=99999,00 (9999900,00"));

    d = GeraDRE(*PeriodoDRE("07/2023"), "");
    // The safety margin is 100% minus a break-even of 0%, hence 100,00% in a month without
    // movement. The day counts are 0 although there is stock on hand, because their divisors are
    // 0.
    EXPECT_EQ(Valores(d), QStringList({"0,00", "0,00", "0,00 (0,00%)", "0,00", "0,00", "0,00", "0,00 (0,00%)", "0,00%", "0,00%",
                                       "0,00%", "0,00", "100,00%", "0", "0", "0"}));
    EXPECT_EQ(d.Notas.size(), 3);
    // The notes must survive a round trip: a reader of the stored month sees the same warnings as
    // whoever generated it.
    EXPECT_EQ(LeDRE(*PeriodoDRE("07/2023")).Notas, d.Notas);

    // Taxes that are not a number are refused with a message, unlike an empty text, which counts
    // as 0.
    try {
        CalculaDRE(*PeriodoDRE("07/2023"), "12x");
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgImpostosInvalido);
    }
}

// The expense rule: outflows only, GRUPODRE 2 and 3 only, the competence before the date.
TEST_F(DemonstrativoResultadoDb, RegraDasDespesas) {
    Fevereiro();
    struct Caso {
        const char* periodo;
        int grupo;
        QList<QPair<QString, double>> contas;
    } casos[] = {
        {"02/2024", 2, {{"ALUGUEL", 1100}}},
        {"02/2024", 3, {{"COMISSOES", 45}}},
        {"02/2024", 1, {{"FORNECEDOR", 300}}},
        {"03/2024", 2, {}},
        {"01/2024", 2, {{"ALUGUEL", 50}}},
    };
    for (const Caso& c : casos) {
        QList<QPair<QString, double>> r;
        for (const auto& x : ContasDespesa(*PeriodoDRE(c.periodo), c.grupo)) r << qMakePair(x.Conta, x.Valor);
        EXPECT_EQ(r, c.contas) << c.periodo << " " << c.grupo;
    }
    // The entries behind the 1.100 of ALUGUEL, with outflows shown as positive values. The second
    // is dated in March and still listed, in line with the account total.
    const auto l = LancamentosDespesa(*PeriodoDRE("02/2024"), 2, 11);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l.at(0).Data, QDate(2024, 2, 5));
    EXPECT_DOUBLE_EQ(l.at(0).Valor, 1000);
    EXPECT_EQ(l.at(1).Data, QDate(2024, 3, 2));
}

// A generation that fails midway keeps the month stored before; a month stored with fewer than
// fifteen lines is refused with the system's words.
TEST_F(DemonstrativoResultadoDb, RegeracaoComFalhaMantemOMesAnterior) {
    Fevereiro();
    GeraDRE(*PeriodoDRE("02/2024"), "55,00");
    const QStringList antes = Gravados(22024);
    // The trigger is created after the first generation, which has to succeed. It rejects one of
    // the fifteen items, so the second run breaks off while storing. Its taxes differ from those
    // of the first run, so any row left over from it would show in the comparison with antes.
    ExecutaSQL("Create Exception E_TESTE_DRE 'falha no meio'");
    ExecutaSQL("Create Trigger DRE_FALHA For DRE Before Insert As Begin "
               "If (New.ItemDRE = 'MARGEM DE SEGURANÇA') Then Exception E_TESTE_DRE; End");
    EXPECT_THROW(GeraDRE(*PeriodoDRE("02/2024"), "0,00"), EOrvalis);
    EXPECT_EQ(Gravados(22024), antes);

    // Fourteen rows are an error, but a month with no rows at all, as 03/2024 below, is simply an
    // empty statement.
    ExecutaSQL("Delete From DRE Where MesAno = 22024 And ItemDRE = 'CMV'");
    try {
        LeDRE(*PeriodoDRE("02/2024"));
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgIncompleto);
    }
    EXPECT_TRUE(LeDRE(*PeriodoDRE("03/2024")).Linhas.isEmpty());
}

// The comparison over a range across a year: months read by item name, the TOTAL row, an incomplete
// month left out with a note, and the spreadsheet read back.
TEST_F(DemonstrativoResultadoDb, ComparativoComTotalEPlanilha) {
    // Stores a month from ready-made texts without any calculation, so the comparison can be
    // tested on chosen numbers. The list must hold fifteen values in the order of ItensDRE.
    auto grava = [](const char* periodo, const QStringList& v) {
        QList<TLinhaDRE> l;
        for (int i = 0; i < 15; ++i) l.append({ItensDRE().at(i), v.at(i)});
        GravaDRE(*PeriodoDRE(periodo), l);
    };
    grava("11/2023", {"1000,00", "400,00", "600,00 (150,00%)", "300,00", "100,00", "50,00", "150,00 (15,00%)", "15,00%", "45,00%",
                      "66,67%", "666,67", "33,33%", "30", "60", "10"});
    grava("02/2024", {"3000,00", "1600,00", "1400,00 (87,50%)", "500,00", "200,00", "150,00", "550,00 (18,33%)", "18,33%",
                      "35,00%", "47,62%", "1428,57", "52,38%", "20", "40", "5"});
    grava("01/2024", {"0,00", "0,00", "0,00 (0,00%)", "0,00", "0,00", "0,00", "0,00 (0,00%)", "0,00%", "0,00%", "0,00%", "0,00",
                      "100,00%", "0", "0", "0"});
    // Leaves 01/2024 with fourteen rows, inside the range to be compared. The month stored next,
    // 03/2024, is complete but lies outside it.
    ExecutaSQL("Delete From DRE Where MesAno = 12024 And ItemDRE = 'RECEITA'");
    grava("03/2024", {"9,00", "9,00", "0,00 (0,00%)", "9,00", "0,00", "0,00", "0,00", "0,00%", "0,00%", "0,00%", "0,00", "100,00%",
                      "0", "0", "0"});

    // The range crosses the year end, where MesAno runs backwards: 112023 for the first month and
    // 22024 for the last. Selecting or sorting by that number would go wrong, and the rows must
    // still come out by date.
    const TComparativo c = ComparativoDRE(*PeriodoDRE("11/2023"), *PeriodoDRE("02/2024"));
    ASSERT_EQ(c.Linhas.size(), 3);
    EXPECT_EQ(c.Linhas.at(0).Periodo, "11/2023");
    EXPECT_EQ(c.Linhas.at(1).Periodo, "02/2024");
    EXPECT_EQ(c.Linhas.at(0).LucroBruto, "600,00 (150,00%)");
    EXPECT_EQ(c.Linhas.at(1).DespVar, 200);
    const TLinhaComparativo& t = c.Linhas.at(2);
    EXPECT_EQ(t.Periodo, "TOTAL");
    QStringList total;
    for (int col = 0; col < TitulosComparativo().size(); ++col) total << TextoComparativo(t, col);
    // LB 2.000,00 over C 2.000,00; contribution 2.000 - 300 - 200 = 1.500; PE 800 / 1.500.
    EXPECT_EQ(total, QStringList({"TOTAL", "4000,00", "2000,00", "2000,00 (100,00%)", "800,00", "300,00", "200,00",
                                  "700,00 (17,50%)", "17,50%", "37,50%", "2133,33", "53,33%", "46,67%", "25", "50,00", "7,00"}));
    ASSERT_EQ(c.Notas.size(), 1);
    EXPECT_TRUE(c.Notas.at(0).contains("01/2024"));

    // A TOTAL whose divisors are 0 shows 0 with a note, never a division by zero.
    const TComparativo z = ComparativoDRE(*PeriodoDRE("03/2024"), *PeriodoDRE("03/2024"));
    ASSERT_EQ(z.Linhas.size(), 2);
    EXPECT_EQ(z.Linhas.at(1).PontoEqPerc, "0,00%");
    // R and C are both 9, so just the contribution is 0 here, and the break-even gives the one
    // note.
    EXPECT_EQ(z.Notas.size(), 1);
    // Without a single stored month there is no TOTAL row either.
    EXPECT_TRUE(ComparativoDRE(*PeriodoDRE("04/2024"), *PeriodoDRE("06/2024")).Linhas.isEmpty());

    const QString arquivo = banco->Pasta() + "/Comparativo.xlsx";
    ExportaComparativo(arquivo, c);
    QProcess p;
    // An xlsx file is a zip archive, and -p writes the sheet's XML to standard output. The test
    // needs the unzip program on the machine; without it folha stays empty and the checks fail.
    p.start("unzip", {"-p", arquivo, "xl/worksheets/sheet1.xml"});
    p.waitForFinished();
    const QString folha = QString::fromUtf8(p.readAllStandardOutput());
    // Amounts go as numbers, the stored texts as texts.
    EXPECT_TRUE(folha.contains("<c r=\"B2\" s=\"2\"><v>1000</v></c>")) << folha.toStdString();
    EXPECT_TRUE(folha.contains("<c r=\"B4\" s=\"2\"><v>4000</v></c>")) << folha.toStdString();
    // Row 1 holds the titles, so the two months are rows 2 and 3 and TOTAL is row 4. N is the
    // first of the day counts, which goes out as a plain number without the style of the amounts.
    EXPECT_TRUE(folha.contains("<c r=\"N4\"><v>25</v></c>")) << folha.toStdString();
    EXPECT_TRUE(folha.contains("<t>TOTAL</t>") && folha.contains("<t>Desp.variáveis</t>") && folha.contains("<t>2000,00 (100,00%)</t>"));
    try {
        // A folder that does not exist must surface as an EOrvalis with a readable message.
        ExportaComparativo("/nao/existe/pasta/C.xlsx", c);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível")) << e.Mensagem().toStdString();
    }
}

// The statement's page and both expense listings as printed.
TEST_F(DemonstrativoResultadoDb, PaginasImpressas) {
    Fevereiro();
    // The clock of the reports is fixed so that the printed date and time match the stored pages
    // on any day. It outlives this call, which is why the last line of the test resets it with a
    // null QDateTime.
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15)));
    const TPeriodo p = *PeriodoDRE("02/2024");
    const TDRE d = GeraDRE(p, "55,00");
    TImpressoraTexto rdp;
    ImprimeDRE(rdp, "02/2024", d.Linhas);
    auto doc = rdp.Documento();
    ASSERT_EQ(doc->QuantidadePaginas(), 1);
    EXPECT_EQ(doc->Config.TamanhoQteColunas, 80);
    QByteArray texto = doc->TextoPagina(0).toUtf8() + '\n';
    EXPECT_EQ(texto, orvteste::Golden("finance/banks/dre_pagina.txt", texto));

    // Added after the statement was generated, so they affect just the expense listings. The
    // history is 4 x 29 = 116 characters, longer than a line of 80 columns.
    Lanc("06/02/2024", 11, -2000, QVariant(), QString("PAGAMENTO DO ALUGUEL DA LOJA ").repeated(4));
    Lanc("07/02/2024", 12, -1234.5);
    // Both listings use the same accounts, fixed ones first and variable ones after. The callback
    // fetches the entries of one account, and each account carries its own GrupoDre so that it
    // works across the joined list.
    for (const bool analitico : {true, false}) {
        TImpressoraTexto r;
        const QList<TContaDespesa> contas = ContasDespesa(p, 2) + ContasDespesa(p, 3);
        ImprimeDespesas(r, true, "02/2024", analitico, contas,
                        [&](const TContaDespesa& c) { return LancamentosDespesa(p, c.GrupoDre, c.CodConta); });
        texto = r.Documento()->TextoPagina(0).toUtf8() + '\n';
        EXPECT_EQ(texto, orvteste::Golden(analitico ? "finance/banks/despesas_analitico.txt" : "finance/banks/despesas_sintetico.txt",
                                          texto));
    }
    DefineAgoraRelatorio(QDateTime());
}
