/*
 * Exercises the customer card on fixed dates: the pure credit and interest rules run without a
 * database, and the rest through a fixture that seeds one customer and then adds orders,
 * instalments or cheques. The expected figures are worked out by hand from those rows and compared
 * with what the card, its lists and its prints return. Tests that insert instalments must first
 * call CompletaFinanceiro, because the insert helper writes columns the schema may not have yet.
 * The print test also sets the report clock, which is shared state, and puts it back at the end.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "partners/FichaCliente.h"
#include "support/BancoTeste.h"

using namespace orv;

namespace {
// Passed as today to the calls that need a reference day, so delays and month windows do not move
// with the real clock. Being mid-June, it makes May 2026 the last complete month and June 2025 the
// first of the twelve.
const QDate kHoje(2026, 6, 15);

// The columns the receivables and cheques subsystems own, as their tables carry them: the card must
// work on them as soon as they exist, whichever of them the schema already holds.
void Coluna(const char* tabela, const char* coluna, const char* tipo) {
    // Both names must be given in capitals, because Firebird keeps unquoted identifiers that way
    // in its system tables and the comparison is case sensitive. Asking first is what lets the
    // helper run on a schema that already has the column, where a second Add would fail.
    if (ValorSQL("Select Count(*) From RDB$RELATION_FIELDS Where RDB$RELATION_NAME = ? And Trim(RDB$FIELD_NAME) = ?",
                 {QString(tabela), QString(coluna)}).toInt() == 0)
        ExecutaSQL(QString("Alter Table %1 Add %2 %3").arg(tabela, coluna, tipo));
}

// Can be called whatever part of the schema exists: the columns are added one at a time when
// absent, and Cheques is created only when there is no such table. CTITREC and CTRECEB themselves
// must already be there, since they are altered and not created.
void CompletaFinanceiro() {
    // The first element spells out std::pair because the list's type is deduced from it; the later
    // bare braces convert to that same type.
    for (const auto& [coluna, tipo] : {std::pair{"DATAVENC", "Date"}, {"VALPREST", "Double Precision"}, {"DESCONTO", "Double Precision"},
                                       {"ACRESCIMO", "Double Precision"}, {"VALPAGTO", "Double Precision"}, {"DOCGRUPO", "VarChar(20)"},
                                       {"INATIVA", "VarChar(1)"}})
        Coluna("CTITREC", coluna, tipo);
    Coluna("CTRECEB", "DATAEMI", "Date");
    if (ValorSQL("Select Count(*) From RDB$RELATIONS Where RDB$RELATION_NAME = 'CHEQUES'").toInt() == 0)
        ExecutaSQL("Create Table Cheques (CodCli Integer, DataVenc Date, NumBco VarChar(3), NumAgencia VarChar(6), NumCheque VarChar(10), "
                   "Emitente VarChar(40), Valor Double Precision, DataEntr Date, DataBaixa Date, NumAut VarChar(10), Status VarChar(1))");
}
}  // namespace

class FichaClienteDb : public orvteste::BancoTesteDb {
protected:
    // Parent rows go in before the rows that refer to them. Customer 1 starts with credit 'S', a
    // limit of 1000 and DiasBloqCred 0, the values the status and credit tests count on.
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this test
        // the inserts below would run with no database prepared.
        if (IsSkipped()) return;
        // Update Or Insert, since the state may already be registered and a plain insert would
        // then break on its key.
        ExecutaSQL("Update Or Insert Into UF (CodUF) values ('PR')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'MARINGA', 'PR')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, EndCli, NumEndCli, CodCidade, CodUF, CepCli, Tel1Cli, Tel2Cli, "
                   "CNPJCli, LimiteCredito, Credito, DiasBloqCred, Contato1Cli) values "
                   "(1, 'ANA', 'LOJA DA ANA', 'RUA A', '12', 1, 'PR', '87000000', '4433', '4434', '11222333000181', 1000, 'S', 0, 'JOSE')");
        ExecutaSQL("Insert into Produtos (CodPro) values (1)");
        ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')");
    }
    // Returns the number the database gave the order, which Item and Servico need to attach their
    // rows. The total is stored as given and not derived from items: the header tests read it,
    // while the monthly tests pass 0 and expect their amounts from the items and services.
    int Pedido(const QString& data, double total, const QString& cancelado = "N", double desconto = 0, double descTr = 0,
               double acrescTr = 0) {
        return ValorSQL("Insert into Pedidos (CodCli, Data, Hora, Cancelado, TotalPed, Desconto, VlrDescTr, VlrAcrescTr) "
                        "values (1, ?, '10:30:00', ?, ?, ?, ?, ?) Returning CodPed",
                        {QDate::fromString(data, "yyyy-MM-dd"), cancelado, total, desconto, descTr, acrescTr})
            .toInt();
    }
    void Item(int ped, double qtd, double preco, double desconto = 0) {
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, 1, ?, ?, ?)", {ped, qtd, preco, desconto});
    }
    // Quantity and discount are variants so that a test can store NULL in them, which a double
    // could not express.
    void Servico(int ped, int item, const QVariant& qtd, double preco, const QVariant& desconto, const QString& cancelado = "N") {
        ExecutaSQL("Insert into PedidosServicos (CodPed, Item, Qtd, PrecoInf, Desconto, Cancelado) values (?, ?, ?, ?, ?, ?)",
                   {ped, item, qtd, preco, desconto, cancelado});
    }
    // Adds one instalment for customer 1. An empty payment date leaves it open, and a missing
    // group is stored as NULL.
    void Parcela(const QString& doc, int n, const QString& venc, double valor, const QString& pagto = {}, const QVariant& grupo = {},
                 double desconto = 0, double acrescimo = 0) {
        // Several instalments may share a document, so its CTReceb header is inserted only for the
        // first of them.
        if (!ValorSQL("Select 1 From CTReceb Where CodCli = 1 and Documento = ?", {doc}).isValid())
            ExecutaSQL("Insert into CTReceb (CodCli, Documento, DataEmi) values (1, ?, '2026-01-02')", {doc});
        // The empty values are typed nulls (date, text), so the parameter keeps its column's type
        // even when there is nothing to store.
        ExecutaSQL("Insert into CTitRec (CodCli, Documento, NPrest, DataVenc, ValPrest, DataPagto, DocGrupo, Desconto, Acrescimo, "
                   "CodLocalPag) values (1, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                   {doc, n, QDate::fromString(venc, "yyyy-MM-dd"),
                    valor, pagto.isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QDate::fromString(pagto, "yyyy-MM-dd")),
                    grupo.isValid() ? grupo : QVariant(QMetaType(QMetaType::QString)), desconto, acrescimo});
    }
};

// The customer's own number wins unless it is missing or 0, and then the setting applies; with
// neither, the result is -1. So {10, 30} gives 10 and {0, 30} gives 30, while a customer's -1
// stands even against a setting of 10.
TEST(FichaCliente, DiasDeBloqueioUmaRegraSo) {
    const std::optional<int> nulo;
    const struct {
        std::optional<int> cliente, config;
        int dias;
    } casos[] = {
        {5, 30, 5}, {0, 30, 30}, {nulo, 30, 30}, {0, -1, -1}, {nulo, nulo, -1}, {-1, 10, -1}, {0, 0, 0},
        // as the sale's credit check asks
        {10, 30, 10}, {nulo, 5, 5}, {0, nulo, -1},   // both empty: debts never block
    };
    // The -99 is just a label for a missing value in the failure message; it takes no part in the
    // check.
    for (const auto& c : casos)
        EXPECT_EQ(DiasBloqueioCredito(c.cliente, c.config), c.dias) << c.cliente.value_or(-99) << "/" << c.config.value_or(-99);
    // A negative limit never blocks, however long the delay. Otherwise the delay must exceed the
    // limit: with 10 allowed, day 10 still passes and day 11 blocks, and with 0 the first day late
    // blocks.
    EXPECT_FALSE(AtrasoBloqueia(1000, -1));
    EXPECT_TRUE(AtrasoBloqueia(1, 0));
    EXPECT_FALSE(AtrasoBloqueia(10, 10));
    EXPECT_TRUE(AtrasoBloqueia(11, 10));
}

TEST(FichaCliente, JurosCompostosPorDiasSobreTrinta) {
    // From 16 May to 15 June there are 30 days, one full period: 100 * 1.02 - 100 = 2. The
    // tolerance covers floating-point rounding; due today or later there is no interest, hence the
    // exact zeros below.
    EXPECT_NEAR(CalculaJuros(QDate(2026, 5, 16), 100, 2, kHoje), 2.0, 1e-9);
    EXPECT_EQ(CalculaJuros(kHoje, 100, 2, kHoje), 0);
    EXPECT_EQ(CalculaJuros(kHoje.addDays(3), 100, 2, kHoje), 0);
}

// Before the cheques subsystem creates its table, the card reads what exists and says the rest is
// not available: no engine error.
TEST_F(FichaClienteDb, SemChequesLeVazioSemErro) {
    // The cashier creates the cheques table; a database without it is made by dropping it here.
    ExecutaSQL("Drop Table ChequeCtRec");
    ExecutaSQL("Drop Table Cheques");
    // These three conditions are what the test is about, so it stops here if the schema is not in
    // the intended state.
    ASSERT_TRUE(ReceberDisponivel());
    ASSERT_FALSE(ChequesDisponiveis());
    ASSERT_TRUE(PedidosDisponiveis());
    Pedido("2026-05-10", 80);
    const auto f = CarregaFicha(1, kHoje);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ReceberDisponivel);
    EXPECT_EQ(f->CreditoUsado, 0);
    // The order has no items, so the 80 can only come from its stored total.
    EXPECT_EQ(f->MaiorCompra, 80);
    EXPECT_TRUE(f->Liberado);
    EXPECT_TRUE(TitulosCliente(1, {}, kHoje).isEmpty());
    EXPECT_TRUE(ChequesCliente(1, {}).isEmpty());
    EXPECT_TRUE(DocumentosEmAtraso(1, kHoje).isEmpty());
    EXPECT_EQ(CreditoEmConta(1), 0);
    // An unknown customer gives an empty result, not an exception.
    EXPECT_FALSE(CarregaFicha(99, kHoje));
}

TEST_F(FichaClienteDb, CabecalhoECompras) {
    const int p1 = Pedido("2025-01-10", 50);
    Pedido("2025-03-01", 300);
    Pedido("2025-04-01", 900, "S");  // cancelled: counts nowhere
    Pedido("2025-08-20", 299.999);   // shows as the largest amount too: its date is the later one
    Pedido("2026-02-01", 120);
    const auto f = CarregaFicha(1, kHoje);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Rua, "RUA A   Num..: 12");
    EXPECT_EQ(f->Cidade, "MARINGA - PR   CEP.: 87000000");
    EXPECT_EQ(f->Telefone, "4433     4434");
    EXPECT_EQ(f->DocFiscal, "11222333/0001-81");
    EXPECT_EQ(f->DataMaisAntiga, "10/01/2025 - 10:30");
    EXPECT_EQ(f->ValorMaisAntiga, 50);
    EXPECT_EQ(f->DataMaisRecente, "01/02/2026 - 10:30");
    // 299.999 is compared in cents, so it ties with the 300 of March and the later date is
    // reported.
    EXPECT_EQ(f->MaiorCompra, 300);
    EXPECT_EQ(f->DataMaiorCompra, "20/08/2025");
    EXPECT_GT(p1, 0);

    // The CNPJ is preferred to the CPF whenever it is filled, even when short: ten digits go
    // through the same mask and leave nothing after the dash. Once it is NULL the CPF is shown,
    // without a mask.
    ExecutaSQL("Update Clientes Set CNPJCli = '1122233300', CPFCli = '52998224725' Where CodCli = 1");
    EXPECT_EQ(CarregaFicha(1, kHoje)->DocFiscal, "11222333/00-");
    ExecutaSQL("Update Clientes Set CNPJCli = Null Where CodCli = 1");
    EXPECT_EQ(CarregaFicha(1, kHoje)->DocFiscal, "52998224725");
}

TEST_F(FichaClienteDb, SemPedidosDatasVaziasEValoresZero) {
    const auto f = CarregaFicha(1, kHoje);
    EXPECT_EQ(f->DataMaisAntiga, "");
    EXPECT_EQ(f->DataMaisRecente, "");
    EXPECT_EQ(f->DataMaiorCompra, "");
    EXPECT_EQ(f->MaiorCompra, 0);
    // The twelve months come back even with no orders, newest first: index 0 is the month before
    // the reference day and index 11 the same month a year back.
    const auto d = DesempenhoCliente(1, kHoje);
    ASSERT_EQ(d.size(), 12);
    EXPECT_EQ(d[0].Mes, "MAI/2026");
    EXPECT_EQ(d[11].Mes, "JUN/2025");
    EXPECT_EQ(MediaDesempenho(d), 0);
}

// Items with both discounts, live services (quantity 1 when missing, missing discount as 0), the
// cashier's discount and surcharge; cancelled orders and services and the current month left out.
TEST_F(FichaClienteDb, DesempenhoPorMes) {
    // The orders sit on the edges of the window: 31 May and 1 June 2025 must count, 1 June 2026
    // and 31 May 2025 must not. This one's 10% applies to items and services alike, after their
    // own discounts, while the 5 and the 2 are plain amounts.
    const int a = Pedido("2026-05-31", 0, "N", 10, 5, 2);
    Item(a, 2, 50, 10);                 // 100 * 0.9 * 0.9 = 81
    Servico(a, 1, QVariant(), 40, QVariant());  // 40 * 0.9 = 36
    Servico(a, 2, 1, 1000, 0, "S");     // cancelled service
    const int b = Pedido("2025-06-01", 0);
    Item(b, 1, 10);
    const int c = Pedido("2026-05-02", 0, "S");
    Item(c, 1, 999);
    const int d = Pedido("2026-06-01", 0);  // current month: not shown
    Item(d, 1, 777);
    const int e = Pedido("2025-05-31", 0);  // thirteen months ago
    Item(e, 1, 555);
    const auto m = DesempenhoCliente(1, kHoje);
    EXPECT_NEAR(m[0].Valor, 81 + 36 - 5 + 2, 1e-9);
    EXPECT_NEAR(m[11].Valor, 10, 1e-9);
    // The months between the two edges must stay at zero, which shows that nothing left out
    // slipped into a neighbouring month.
    for (int i = 1; i < 11; ++i) EXPECT_EQ(m[i].Valor, 0) << i;
    // The average divides by twelve, empty months included: 124 / 12 is about 10.33.
    EXPECT_NEAR(MediaDesempenho(m), (114 + 10) / 12.0, 1e-9);
}

TEST_F(FichaClienteDb, UltimasComprasDesdeADataComCanceladas) {
    const int a = Pedido("2026-01-05", 0, "N", 0, 3, 1);
    Item(a, 1, 100);
    Servico(a, 1, 2, 10, 50);
    const int b = Pedido("2026-03-05", 0, "S");
    Item(b, 1, 20);
    Pedido("2025-12-31", 0);
    // The newest order comes first, and a cancelled one is listed with its flag, unlike in the
    // monthly figures where it is dropped.
    auto l = UltimasCompras(1, QDate(2026, 1, 1));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].CodPed, b);
    EXPECT_TRUE(l[0].Cancelado);
    EXPECT_EQ(l[1].TotalItens, 100);
    // 2 * 10 less 50% is 10. The order's discount is shown net of its surcharge, 3 - 1 = 2, so the
    // total is 100 + 10 - 2 = 108.
    EXPECT_EQ(l[1].TotalServ, 10);
    EXPECT_EQ(l[1].DescontoTr, 2);
    EXPECT_EQ(l[1].TotalPed(), 108);
    EXPECT_EQ(l[1].Hora, "10:30");
    // A null date removes the lower bound, which brings back the order of December.
    EXPECT_EQ(UltimasCompras(1, QDate()).size(), 3);
}

// Overdue position and credit on a seeded receivable: grouped-away instalments count nowhere, the
// grouping's own do, credits (negative) stay out.
TEST_F(FichaClienteDb, PosicaoFinanceiraEStatus) {
    CompletaFinanceiro();
    Parcela("10", 1, "2026-06-05", 100, {}, {}, 10, 4);    // 10 days late, due 94
    Parcela("10", 2, "2026-07-05", 200);                   // open, not yet due
    Parcela("11", 1, "2026-05-01", 500, {}, "G1");         // replaced by a grouping: nowhere
    Parcela("G1", 1, "2026-06-10", 50, {}, "GRUPO");       // the grouping's own: counts
    Parcela("12", 1, "2026-03-01", 70, "2026-03-21");      // paid 20 days late
    Parcela("13", 1, "2026-01-01", -30);                    // a credit
    auto f = CarregaFicha(1, kHoje);
    ASSERT_TRUE(f->ReceberDisponivel);
    // The longest delay among open instalments: 10 days for the one due on 5 June against 5 for
    // the grouping's own. The replaced one, 45 days late, would win if it counted.
    EXPECT_EQ(f->DiasAtraso, 10);
    EXPECT_NEAR(f->ValorAtrasado, 94 + 50, 1e-9);
    // This one looks at paid instalments too, so the 20 days of document 12 exceed the 10 still
    // open.
    EXPECT_EQ(f->MaiorAtraso, 20);
    // Open amounts use up credit before they fall due, so the 200 of July is included here though
    // not in the overdue value.
    EXPECT_NEAR(f->CreditoUsado, 94 + 200 + 50, 1e-9);
    EXPECT_NEAR(f->CreditoDisponivel, 1000 - 344, 1e-9);
    // The credit is stored as -30 and returned as a positive amount.
    EXPECT_EQ(CreditoEmConta(1), 30);

    // Status: customer's 0 with the setting as the limit; the setting empty never blocks.
    const struct {
        QVariant config;
        QVariant cliente;
        double limite;
        QString credito;
        bool liberado;
    } casos[] = {
        {QVariant(QMetaType(QMetaType::Int)), 0, 1000, "S", true},
        {-1, 0, 1000, "S", true},
        {9, 0, 1000, "S", false},
        {10, 0, 1000, "S", true},
        {-1, 5, 1000, "S", false},
        {-1, 0, 344, "S", false},   // used equals the limit
        {-1, 0, 1000, "N", false},
    };
    // The position stays at 10 days late and 344 used, so only the settings decide. A setting of 9
    // blocks because 10 > 9 and one of 10 does not; the customer's 5 overrides the -1.
    for (const auto& c : casos) {
        ExecutaSQL("Update Config Set DiasBloqCred = ?", {c.config});
        ExecutaSQL("Update Clientes Set DiasBloqCred = ?, LimiteCredito = ?, Credito = ? Where CodCli = 1", {c.cliente, c.limite, c.credito});
        EXPECT_EQ(CarregaFicha(1, kHoje)->Liberado, c.liberado)
            << c.config.toString().toStdString() << " " << c.cliente.toString().toStdString() << " " << c.limite;
    }
    // With no instalments left, used and limit are both 0, and the rule that used must stay below
    // the limit still refuses.
    ExecutaSQL("Delete From CTitRec");
    ExecutaSQL("Update Clientes Set LimiteCredito = 0, Credito = 'S' Where CodCli = 1");
    EXPECT_FALSE(CarregaFicha(1, kHoje)->Liberado);   // limit 0 with nothing open
}

TEST_F(FichaClienteDb, ContasAReceberComAtrasoEJuros) {
    CompletaFinanceiro();
    ExecutaSQL("Update Config Set JurosMensal = 3");
    Parcela("20", 1, "2026-05-16", 100);                    // open, 30 days late: interest 3,00
    Parcela("20", 2, "2026-07-16", 100, {}, {}, 0, 5);      // open, not due
    Parcela("21", 1, "2026-04-01", 60, "2026-04-11");       // paid 10 days late: no interest
    ExecutaSQL("Update CTitRec Set Inativa = 'S' Where Documento = '20' and NPrest = 2");

    auto t = TitulosCliente(1, {}, kHoje);   // first showing: open and active
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].Atraso, 30);
    EXPECT_NEAR(t[0].Juros, 3, 1e-9);
    EXPECT_EQ(t[0].LocalPagamento, "CARTEIRA");

    TFiltroContas f;
    f.Filtrado = true;
    // With the filter on and the type left at its default, the list holds the open instalments,
    // overdue or not.
    EXPECT_EQ(TitulosCliente(1, f, kHoje).size(), 2);   // inactive ones included
    f.Tipo = TTipoConta::Recebidas;
    t = TitulosCliente(1, f, kHoje);
    ASSERT_EQ(t.size(), 1);
    // For a paid instalment the delay runs from the due date to the payment, 1 to 11 April, and
    // not to the reference day.
    EXPECT_EQ(t[0].Atraso, 10);
    EXPECT_EQ(t[0].Juros, 0);
    f.Tipo = TTipoConta::Inadimplentes;
    EXPECT_EQ(TitulosCliente(1, f, kHoje).size(), 1);
    f.Tipo = TTipoConta::Receber;
    f.VencimentoDe = QDate(2026, 6, 1);
    t = TitulosCliente(1, f, kHoje);
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].Vencimento, QDate(2026, 7, 16));

    // Starts from a clean filter, since the due date bound set above would otherwise still apply.
    // Both payment bounds are the same day, which shows that they are inclusive.
    f = {};
    f.Filtrado = true;
    f.Tipo = TTipoConta::Recebidas;
    f.PagamentoDe = QDate(2026, 4, 11);
    f.PagamentoAte = QDate(2026, 4, 11);
    EXPECT_EQ(TitulosCliente(1, f, kHoje).size(), 1);

    f = {};
    f.Filtrado = true;
    double total = 0, comJuros = 0;
    auto todos = TitulosCliente(1, f, kHoje);
    f.Tipo = TTipoConta::Recebidas;
    todos += TitulosCliente(1, f, kHoje);
    // The totals come back through the last two arguments. The 105 is the second instalment with
    // its surcharge of 5.
    TotaisTitulos(todos, total, comJuros);
    EXPECT_NEAR(total, 100 + 105 + 60, 1e-9);
    EXPECT_NEAR(comJuros, total + 3, 1e-9);   // interest of the open instalment only
}

TEST_F(FichaClienteDb, ListasDeAtraso) {
    CompletaFinanceiro();
    Parcela("30", 1, "2026-06-01", 10);
    Parcela("30", 2, "2026-05-01", 20);
    Parcela("31", 1, "2026-01-01", 30, "2026-01-04");
    Parcela("31", 2, "2026-02-01", 40, "2026-02-11");
    Parcela("31", 3, "2026-03-01", 50, "2026-02-20");   // paid early: not late
    // The longer delay comes first, whatever the order of insertion: 1 May to 15 June is 45 days,
    // 1 to 15 June is 14.
    const auto abertos = DocumentosEmAtraso(1, kHoje);
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(abertos[0].Atraso, 45);
    EXPECT_EQ(abertos[1].Atraso, 14);
    const auto pagos = DocumentosPagosComAtraso(1);
    ASSERT_EQ(pagos.size(), 2);
    EXPECT_EQ(pagos[0].Atraso, 10);
    EXPECT_EQ(pagos[0].Valor, 40);
    EXPECT_EQ(pagos[1].Atraso, 3);
}

TEST_F(FichaClienteDb, ChequesPorStatusEFaixas) {
    CompletaFinanceiro();
    // Item has to be supplied by the caller, so the next free number is asked for before each
    // insert.
    const auto cheque = [](const QString& venc, double valor, const QString& status) {
        ExecutaSQL("Insert into Cheques (Item, CodCli, DataVenc, NumBco, NumAgencia, NumCheque, Valor, DataEntr, Status) "
                   "values (?, 1, ?, '001', '1234', '55', ?, '2026-01-01', ?)",
                   {ProximoCodigo("Cheques", "Item"), QDate::fromString(venc, "yyyy-MM-dd"), valor, status});
    };
    cheque("2026-02-01", 10, "V");
    cheque("2026-03-01", 20, "C");
    cheque("2026-04-01", 30, "L");
    cheque("2026-05-01", 40, "X");
    // Without a filter only the 'V' cheque is listed; the filter, once on with no status chosen,
    // brings all four in due date order.
    auto l = ChequesCliente(1, {});
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Status, "Devolvido");
    TFiltroCheques f;
    f.Filtrado = true;
    l = ChequesCliente(1, f);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[2].Status, "Dev.Pago");
    // A letter with no description gives an empty text and the cheque is still listed.
    EXPECT_EQ(l[3].Status, "");
    f.Status = LetraStatusCheque(1);
    EXPECT_EQ(f.Status, "C");
    EXPECT_EQ(ChequesCliente(1, f).size(), 1);
    f.Status.clear();
    // Both bounds are inclusive: the cheques due exactly on 1 March and 1 April are the two found.
    f.VencimentoDe = QDate(2026, 3, 1);
    f.VencimentoAte = QDate(2026, 4, 1);
    EXPECT_EQ(ChequesCliente(1, f).size(), 2);
}

// The three prints, compared with their golden pages.
TEST_F(FichaClienteDb, Impressoes) {
    CompletaFinanceiro();
    // The reports show the moment they are printed, so it is fixed here; otherwise the pages would
    // differ from the golden ones at each run.
    DefineAgoraRelatorio(QDateTime(kHoje, QTime(9, 0)));
    ExecutaSQL("Update Clientes Set IECli = '9012345678', NomePai = 'JOAO', NomeMae = 'MARIA' Where CodCli = 1");
    // Odd numbers are paid, which leaves 60 received instalments, enough to carry the 66-line
    // report past one page.
    for (int i = 1; i <= 120; ++i) Parcela(QString::number(100 + i), 1, "2026-05-01", i * 1.5, i % 2 ? "2026-05-03" : QString());
    ExecutaSQL("Update CTitRec Set ValPagto = ValPrest Where DataPagto Is Not Null");
    ExecutaSQL("Insert into Cheques (Item, CodCli, DataVenc, NumBco, NumAgencia, NumCheque, Valor, DataEntr, Status) "
               "values (1, 1, '2026-02-01', '001', '1234', '000055', 1234.5, '2026-01-01', 'V')");
    const auto f = *CarregaFicha(1, kHoje);
    TFiltroContas filtro;
    filtro.Filtrado = true;
    filtro.Tipo = TTipoConta::Recebidas;
    const struct {
        const char* golden;
        std::function<void(TImpressoraTexto&)> imprime;
        int linhas, colunas;
    } casos[] = {
        {"partners/ficha_cliente.txt", [&](TImpressoraTexto& r) { ImprimeFichaCliente(r, f); }, 33, 96},
        {"partners/ficha_contas_recebidas.txt",
         [&](TImpressoraTexto& r) {
             ImprimeContasCliente(r, f, TTipoConta::Recebidas, {"", "", "01/01/2026", "31/12/2026", "", ""}, TitulosCliente(1, filtro, kHoje));
         },
         66, 113},
        {"partners/ficha_cheques.txt",
         [&](TImpressoraTexto& r) { ImprimeChequesCliente(r, f, {}, ChequesCliente(1, {})); }, 66, 113},
    };
    // Each print gets a new printer, with its page size set before Abre. The text is taken before
    // Aborta discards the document.
    for (const auto& c : casos) {
        TImpressoraTexto rdp;
        rdp.Config.TamanhoQteLinhas = c.linhas;
        rdp.Config.TamanhoQteColunas = c.colunas;
        rdp.Config.Preview = false;
        rdp.Abre();
        c.imprime(rdp);
        const QByteArray texto = rdp.Documento()->TextoSimples().toUtf8();
        rdp.Aborta();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
    }
    // A null moment lifts the fixed clock, so that later tests in the same process do not inherit
    // it.
    DefineAgoraRelatorio(QDateTime());
}
