/*
 * Tests how a quote becomes an order, with its stock movements, receivable, instalments and
 * payment rows, in a single transaction. FechaPedido starts from a terminal, runs the questions
 * and checks, and reports an order number, a field to focus or an already closed quote;
 * GravaPedido does the writing from a prepared structure and calls a hook at named stages. The
 * tests use that hook to make a stage fail or to hold a transaction open while another connection
 * tries to close. Rastro, taken before and after, shows whether a refused closing left anything
 * behind. The concurrent tests need a separate database connection for each thread and wait for a
 * visible lock wait instead of sleeping.
 */
#include "TerminalTeste.h"

#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "support/EstoqueConcorrente.h"
#include "sales/FechamentoPedido.h"
#include "sales/TotaisVenda.h"
#include "foundation/Formatacao.h"

#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <atomic>
#include <memory>

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

class FechamentoPedidoDb : public LojaVendasDb {
protected:
    void TearDown() override {
        // The payment split test installs a callback that refers to its local variables; it must
        // not remain after the test has ended.
        DefineDivisaoPagamento({});
        LojaVendasDb::TearDown();
    }

    // A quote of the seller written straight into the tables, with its lines at their prices.
    struct TItem {
        int CodPro;
        double Qtd, Preco;
    };
    // Writes a quote and builds the matching structure without a terminal. The two must agree,
    // because GravaPedido refuses a quote whose stored items differ from the lines it was given.
    // The defaults are condition 2, customer 10 and the main connection.
    TPedidoFechamento Orcamento(int codVen, const QVector<TItem>& itens, int condPag = 2, int codCli = 10,
                                QSqlDatabase db = zcnOrvalis()) {
        TPedidoFechamento p;
        // The key comes from the insert itself through Returning, so nobody else's quote can be
        // picked up by mistake.
        p.CodOrc = ValorSQL("Insert Into Orcamentos (CodVen, CodCli, TipoOrc, Data, CodFinal, CodCondPag) "
                            "Values (?, ?, 'O', Current_Date, 1, ?) Returning CodOrc",
                            {codVen, codCli, condPag}, db)
                       .toInt();
        p.CodVen = codVen;
        p.CodCli = codCli;
        p.CodFinal = 1;
        p.CodCondPag = condPag;
        p.TipoEntrega = "E";
        p.DataOrc = QDate::currentDate();
        for (const TItem& i : itens) {
            ExecutaSQL("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf, Desconto) Values (?, ?, ?, ?, ?, 0)",
                       {p.CodOrc, i.CodPro, i.Qtd, i.Preco, i.Preco}, db);
            TLinhaFechamento l;
            l.CodPro = i.CodPro;
            l.CodProFabr = "REF";
            l.Qtd = i.Qtd;
            // Both prices are equal and the discount is 0, so the line total is plainly quantity
            // times price: 2 x 100 and 1 x 20 give 220.
            l.PreVenda = l.PrecoInf = i.Preco;
            p.Linhas << l;
            p.TotalProdutos += i.Qtd * i.Preco;
        }
        p.ValorOrcamento = p.ValorLiquido = p.TotalProdutos;
        return p;
    }

    // What an order leaves behind, table by table (the quote's link and the seller's reset aside).
    static QString Rastro(int codOrc, QSqlDatabase db = zcnOrvalis()) {
        // The result is one text with the row count of ten tables, so a comparison that fails
        // shows which table changed. It sees added or removed rows, not changed values inside a
        // row, which is why the tests check stock separately.
        QStringList r;
        for (const char* t : {"Pedidos", "PedidosItens", "PedidosPD", "PedidosServicos", "CtReceb", "CtItRec", "FormaPag",
                              "PedidosFluxo", "ProdutosMov", "Auditoria"})
            r << QString("%1=%2").arg(t).arg(ValorSQL(QString("Select Count(*) From %1").arg(t), {}, db).toInt());
        // The quote's link to its order is part of the trace, with 0 for a quote that is still
        // open.
        r << "CodPed=" + ValorSQL("Select Coalesce(CodPed, 0) From Orcamentos Where CodOrc = ?", {codOrc}, db).toString();
        return r.join(' ');
    }
    static double Estoque(int codPro) { return ValorSQL("Select Estoque From Produtos Where CodPro = ?", {codPro}).toDouble(); }
};

TEST_F(FechamentoPedidoDb, TerminalFechaOrcamentoDeProdutos) {
    ExecutaSQL("Update Config Set TemEntrSep = 'S', FormaPagTV = 0, BaixaCrVista = 'N'");
    ExecutaSQL("Update CondPag Set FormaCalc = 'N' Where CodCondPag = 2");
    // Terminal and closing read the cached configuration, so it is loaded again after the update
    // and before the terminal is created.
    cdsConfig().Carrega();
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    ASSERT_TRUE(t.NovoOrcamento());
    ASSERT_TRUE(t.DefineCondPag(2));     // 30/60/90 with a 10 % surcharge
    ASSERT_TRUE(t.AdicionaProduto(kProdA, 2));
    ASSERT_TRUE(t.AdicionaProduto(kProdB, 1));
    t.TipoEntrega = "E";
    t.Frete = 10;
    const int codOrc = t.OrcamentoAtual;
    const double liquido = t.ValorLiquido();
    // The surcharge turns 100 into 110 and 20 into 22: 2 x 110 + 22 = 242 for the goods, plus 10
    // of freight, makes 252.
    ASSERT_NEAR(liquido, 2 * 110 + 22 + 10, 0.001);

    // A single yes answers the one question a normal closing asks. The older messages and
    // questions are cleared so that the checks below see this closing alone.
    dialogos.Respostas = {true};
    dialogos.Mensagens.clear();
    dialogos.Perguntas.clear();
    const TResultadoFechamento r = FechaPedido(t);
    // The order number is the key to all the queries that follow, so the test stops here when
    // there is none and prints the messages shown.
    ASSERT_GT(r.CodPed, 0) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList{kMsgDesejaFechar});
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join('|').toStdString();
    const QString n = QString::number(r.CodPed);

    TLeituraSQL ped("Select CodVen, CodCli, CodOrc, TotalPed, TotalItens, ValFrete, TipoEntrega, Fase, Cancelado, CodFluxo "
                    "From Pedidos Where CodPed = ?",
                    {r.CodPed});
    ASSERT_TRUE(ped.Proxima());
    EXPECT_EQ(ped.Inteiro(0), 1);
    EXPECT_EQ(ped.Inteiro(1), 10);
    EXPECT_EQ(ped.Inteiro(2), codOrc);
    EXPECT_NEAR(ped.Real(3), 242, 0.001);   // freight is not part of the order total ...
    EXPECT_NEAR(ped.Real(4), 242, 0.001);
    EXPECT_NEAR(ped.Real(5), 10, 0.001);
    EXPECT_EQ(ped.Texto(6), "E");
    EXPECT_EQ(ped.Texto(7), "AS");
    EXPECT_EQ(ped.Texto(8), "N");
    // The order points to its stage row through CodFluxo, and that row must carry both the order's
    // number and the same stage.
    EXPECT_EQ(ValorSQL("Select Fase From PedidosFluxo Where CodFluxo = ? And CodPed = ?", {ped.Inteiro(9), r.CodPed}).toString(), "AS");
    ped.Fecha();

    EXPECT_EQ(Conta("Select Count(*) From PedidosItens Where CodPed = ?", {r.CodPed}), 2);
    // Product A goes from 5 to 3. Product B starts at 0 and ends at -1, so it is sold without
    // stock.
    EXPECT_NEAR(Estoque(kProdA), 3, 1e-9);
    EXPECT_NEAR(Estoque(kProdB), -1, 1e-9);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov Where Historico = ?", {"VENDA PV " + n}), 2);
    // The movement also keeps the stock left after it, which must agree with the product row.
    EXPECT_NEAR(ValorSQL("Select QtdAtual From ProdutosMov Where CodPro = ? And Historico = ?", {kProdA, "VENDA PV " + n}).toDouble(),
                3, 1e-9);

    // ... while the receivable and its instalments carry it.
    EXPECT_NEAR(ValorSQL("Select ValFat From CtReceb Where CodCli = 10 And Documento = ? And CodPed = ?", {n, r.CodPed}).toDouble(),
                252, 0.001);
    // Read in instalment order, since the due dates and the letters below are checked by position.
    TLeituraSQL par("Select Duplicata, ValPrest, DataVenc, DataPagto From CtItRec Where Documento = ? Order By NPrest", {n});
    QStringList dup;
    double soma = 0;
    const QDate hoje = QDate::currentDate();
    int i = 0;
    while (par.Proxima()) {
        dup << par.Texto(0);
        soma += par.Real(1);
        // The counter is raised inside the expression, once for each row, which gives 30, 60 and
        // 90 days from today.
        EXPECT_EQ(par.Data(2), hoje.addDays(30 * ++i));
        EXPECT_TRUE(par.Nulo(3));
    }
    EXPECT_EQ(dup, QStringList({n + "/A", n + "/B", n + "/C"}));
    // The sum is checked instead of each share, so that the instalments together must give the
    // full 252 however the cents are spread.
    EXPECT_NEAR(soma, 252, 0.001);
    EXPECT_NEAR(ValorSQL("Select Valor From FormaPag Where CodPed = ? And CodFinal = 1", {r.CodPed}).toDouble(), 252, 0.001);
    EXPECT_EQ(ValorSQL("Select CodPed From Orcamentos Where CodOrc = ?", {codOrc}).toInt(), r.CodPed);
    // The seller no longer has a current quote, in the table as well as in the terminal.
    EXPECT_EQ(Conta("Select OrcamentoCorrente From Vendedores Where CodVen = 1"), 0);
    EXPECT_EQ(t.OrcamentoAtual, 0);

    // A second F8 on what the screen still shows ends at the guard: nothing more is written, and
    // the terminal is told to move on to a new quote.
    const QString antes = Rastro(codOrc);
    // The successful closing had set this to 0; putting the number back imitates a screen that
    // still shows the closed quote.
    t.OrcamentoAtual = codOrc;
    dialogos.Respostas = {true};
    dialogos.Mensagens.clear();
    const TResultadoFechamento deNovo = FechaPedido(t);
    EXPECT_EQ(deNovo.CodPed, 0);
    EXPECT_TRUE(deNovo.JaFechado);
    EXPECT_EQ(dialogos.Textos(), QStringList{kMsgOrcamentoJaFechado});
    EXPECT_EQ(Rastro(codOrc), antes);
}

// The total the terminal shows is the order's and the receivable's, whatever the condition's rate
// does to the cents of each service line.
TEST_F(FechamentoPedidoDb, TotalDaTelaEODoPedidoEDoReceber) {
    ExecutaSQL("Update Config Set TemEntrSep = 'S', FormaPagTV = 0, BaixaCrVista = 'N'");
    cdsConfig().Carrega();
    ExecutaSQL("Update Or Insert Into UF (CodUF) Values ('SP') Matching (CodUF)");
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'VW')");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 1)");
    ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca, CodCli) values (1, 'ABC1234', 1, 'X', 'SP', 10)");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
               "values (6, 'TAXA', 0, 0, 'S', 'N', 'N')");
    // Three instalments at 30, 60 and 90 days make the division of the odd cents part of the test.
    for (int i = 1; i <= 3; ++i) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (6, ?, ?)", {i, 30 * i});
    // Each pass adds another receivable for this same customer, so the credit limit is set far
    // above their sum.
    ExecutaSQL("Update Clientes Set LimiteCredito = 1000000 Where CodCli = 10");
    struct TServ {
        double Preco, Qtd, Desconto;
    };
    // Besides the service lines, each quote holds one product B at 20,00. With a surcharge of 3,3
    // % that is 20,66, and 2 x 46,485 = 92,97, together 113,63.
    const struct {
        const char* caso;
        double acre, desc;
        QVector<TServ> servicos;
        // For 3 x 45,00 at 3,3 % off and a 5 % discount: 43,515 x 3 x 0,95 = 124,01775, rounded to
        // 124,02, plus 19,34 for the product gives 143,36. The three services of 0,35 give
        // 1,03425, so 1,03, plus 19,70 makes 20,73; rounding each to 0,34 would lose a cent.
        const char* total;
    } casos[] = {
        // 20,00 x 0,967 = 19,34; 2 x 43,515 = 87,03 (each line rounded would give 87,04)
        {"dois serviços de 45,00 a 3,3 %", 0, 3.3, {{45, 1, 0}, {45, 1, 0}}, "106,37"},
        {"acréscimo de 3,3 %", 3.3, 0, {{45, 1, 0}, {45, 1, 0}}, "113,63"},
        {"quantidade e desconto no serviço", 0, 0, {{33.33, 3, 10}}, "109,99"},
        {"taxa, quantidade e desconto", 0, 3.3, {{45, 3, 5}}, "143,36"},
        {"três serviços de 0,35 a 1,5 %", 0, 1.5, {{0.35, 1, 0}, {0.35, 1, 0}, {0.35, 1, 0}}, "20,73"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The rates change before the terminal selects condition 6, so the product is priced under
        // the new ones.
        ExecutaSQL("Update CondPag Set TaxaAcre = ?, TaxaDesc = ? Where CodCondPag = 6", {c.acre, c.desc});
        TTerminalVendas t(QStringLiteral("BALCAO-1"));
        t.DefineVendedor(Vendedor(1), false);
        ASSERT_TRUE(t.NovoOrcamento());
        ASSERT_TRUE(t.DefineCondPag(6));
        ASSERT_TRUE(t.AdicionaProduto(kProdB, 1));
        int item = 0;
        // The services are written straight into the table, with the price under the rate in Valor
        // and the price before it in PrecoInf. The rated price is not rounded by the test, since
        // the cents under test arise exactly there.
        for (const TServ& s : c.servicos)
            ExecutaSQL("Insert into OrcamentosServicos (CodOrc, Item, CodAplic, CodServico, DescServ, Qtd, Valor, PrecoInf, Desconto) "
                       "values (?, ?, -1, -1, 'SERVICO', ?, ?, ?, ?)",
                       {t.OrcamentoAtual, ++item, s.Qtd, PrecoComTaxa(s.Preco, t.TaxaCondPag()), s.Preco, s.Desconto});
        ExecutaSQL("Update Orcamentos Set CodVeiculo = 1, Km = 1000, DataSaida = Current_Date, HoraSaida = '10:00' Where CodOrc = ?",
                   {t.OrcamentoAtual});
        // The services and the vehicle data were written behind the terminal's back, so the quote
        // is loaded again before its totals are read.
        t.CarregaOrcamento();
        // Set after the load, so that loading the stored header cannot replace it.
        t.TipoEntrega = "E";
        // Amounts are compared as text with two decimals, as they are shown, so a difference of
        // one cent fails while noise in the last binary digits does not.
        const QString tela = FormataFloat("#0.00", t.Totais().ValorLiquido);
        EXPECT_EQ(tela, c.total);
        dialogos.Respostas = {true};
        const TResultadoFechamento r = FechaPedido(t);
        ASSERT_GT(r.CodPed, 0) << dialogos.Textos().join('|').toStdString();
        const QString n = QString::number(r.CodPed);
        EXPECT_EQ(FormataFloat("#0.00", ValorSQL("Select TotalPed From Pedidos Where CodPed = ?", {r.CodPed}).toDouble()), tela);
        EXPECT_EQ(FormataFloat("#0.00", ValorSQL("Select ValFat From CtReceb Where CodPed = ?", {r.CodPed}).toDouble()), tela);
        EXPECT_EQ(FormataFloat("#0.00", ValorSQL("Select Sum(ValPrest) From CtItRec Where Documento = ? And CodCli = 10", {n}).toDouble()),
                  tela);
        // Goods and services are stored as separate sums, and these two must also add up to the
        // total without a cent over or short.
        EXPECT_EQ(FormataFloat("#0.00", ValorSQL("Select TotalItens + TotalServicos From Pedidos Where CodPed = ?", {r.CodPed}).toDouble()),
                  tela);
    }
}

TEST_F(FechamentoPedidoDb, DivisaoDoPagamentoEParcelas) {
    // FORMAPAGTV 2 asks the split before the transaction; a condition without instalment rows
    // writes no receivable at all; an instalment due at once is written paid with BAIXACRVISTA.
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
               "values (5, 'ENTRADA+30', 0, 0, 'S', 'N', 'N')");
    ExecutaSQL("Insert Into ParCondPag (CodCondPag, NumPar, NumDias) Values (5, 1, 0)");
    ExecutaSQL("Insert Into ParCondPag (CodCondPag, NumPar, NumDias) Values (5, 2, 30)");
    // The price of 100,01 cannot be halved evenly: the first instalment takes the odd cent, 50,01
    // and 50,00. FormaPagTV 1 writes no payment rows, 0 writes one with the full amount, and 2
    // writes the split that the callback returns.
    const struct {
        const char* caso;
        int formaPagTV, condPag;
        bool baixa;
        QStringList formaPag;      // CodFinal=Valor
        QStringList parcelas;      // Duplicata ValPrest pago?
    } casos[] = {
        {"a vista sem parcelas, dividido", 2, 1, false, {"1=60.00", "2=40.01"}, {}},
        {"entrada e 30 dias, baixa a vista", 0, 5, true, {"1=100.01"}, {"#/A 50.01 S", "#/B 50.00 N"}},
        {"entrada e 30 dias, sem baixa", 1, 5, false, {}, {"#/A 50.01 N", "#/B 50.00 N"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutaSQL("Update Config Set FormaPagTV = ?, BaixaCrVista = ?", {c.formaPagTV, c.baixa ? "S" : "N"});
        cdsConfig().Carrega();
        TTerminalVendas t(QStringLiteral("BALCAO-1"));
        t.DefineVendedor(Vendedor(1), false);
        ASSERT_TRUE(t.NovoOrcamento());
        ASSERT_TRUE(t.DefineCondPag(c.condPag));
        ASSERT_TRUE(t.AdicionaProduto(kProdB, 1));
        // The odd price goes into the stored item and, in the next step, into the terminal's line;
        // a difference between the two would be refused as an item changed elsewhere.
        ExecutaSQL("Update OrcamentosItens Set PreVenda = 100.01, PrecoInf = 100.01 Where CodOrc = ?", {t.OrcamentoAtual});
        t.Linhas[0].PreVenda = t.Linhas[0].PrecoInf = 100.01;
        t.TipoEntrega = "C";
        // Starts at -1, a value no order has, so a callback that never ran fails the check for the
        // split case.
        double pedido = -1;
        // Stands in for the payment split dialog. It notes the amount it was asked to divide and
        // returns 60,00 and 40,01, which add up to the order's 100,01.
        DefineDivisaoPagamento([&](int codFinal, double valor) -> std::optional<QVector<TLinhaFormaPag>> {
            pedido = valor;
            EXPECT_EQ(codFinal, 1);
            return QVector<TLinhaFormaPag>{{1, 60.0}, {2, 40.01}};
        });
        dialogos.Respostas = {true};
        dialogos.Mensagens.clear();
        const TResultadoFechamento r = FechaPedido(t);
        ASSERT_GT(r.CodPed, 0) << dialogos.Textos().join('|').toStdString();
        if (c.formaPagTV == 2) { EXPECT_NEAR(pedido, 100.01, 1e-9); }
        const QString n = QString::number(r.CodPed);
        QStringList fp, pa;
        TLeituraSQL f("Select CodFinal, Valor From FormaPag Where CodPed = ? Order By CodFinal", {r.CodPed});
        while (f.Proxima()) fp << QString("%1=%2").arg(f.Inteiro(0)).arg(f.Real(1), 0, 'f', 2);
        TLeituraSQL p("Select Duplicata, ValPrest, DataPagto, ValPagto From CtItRec Where Documento = ? Order By NPrest", {n});
        while (p.Proxima()) {
            // The document number is generated, so it is replaced by # to let the expected texts
            // stay constant.
            QString d = p.Texto(0);
            d.replace(n, "#");
            // An instalment counts as paid when it has a payment date; the amount paid must then
            // equal the amount due.
            pa << QString("%1 %2 %3").arg(d).arg(p.Real(1), 0, 'f', 2).arg(p.Nulo(2) ? "N" : "S");
            if (!p.Nulo(2)) { EXPECT_NEAR(p.Real(3), p.Real(1), 1e-9); }
        }
        EXPECT_EQ(fp, c.formaPag);
        EXPECT_EQ(pa, c.parcelas);
        // No instalments also means no receivable header, not an empty one.
        EXPECT_EQ(Conta("Select Count(*) From CtReceb Where Documento = ?", {n}), c.parcelas.isEmpty() ? 0 : 1);
    }
}

TEST_F(FechamentoPedidoDb, VerificacoesAntesDaTransacao) {
    // Makes the indicator compulsory, so that its absence can be tested. The cases for the payment
    // type, the condition and the customer leave it empty as well and still expect their own
    // message, which fixes the order: those checks come before the indicator's.
    ExecutaSQL("Update Config Set ObrigaIndicador = 'S'");
    cdsConfig().Carrega();
    const struct {
        const char* caso;
        std::function<void(TTerminalVendas&)> altera;
        // Answers in the order of the questions. The first is the wish to close; the last case
        // adds a no to the release of missing stock.
        std::vector<bool> respostas;
        QString mensagem;
        QString foco;
    } casos[] = {
        {"nao quis fechar", [](TTerminalVendas&) {}, {false}, "", ""},
        {"sem finalizadora", [](TTerminalVendas& t) { t.CodFinal.reset(); }, {true}, kMsgFinalizadoraObrigatoria, "mseCodFinal"},
        {"finalizadora apagada", [](TTerminalVendas& t) { t.CodFinal = 77; }, {true}, kMsgFinalizadoraInvalida, "mseCodFinal"},
        {"condicao inexistente", [](TTerminalVendas& t) { t.CodCondPag = 77; }, {true}, kMsgCondPagInvalida, "mseCodCondPag"},
        {"sem indicador", [](TTerminalVendas&) {}, {true}, kMsgIndicadorObrigatorio, "mseIndicador"},
        {"sem entrega", [](TTerminalVendas& t) { t.Indicador = 11; t.TipoEntrega.clear(); }, {true}, kMsgTipoEntregaObrigatorio,
         "cbbTipoEntrega"},
        {"sem cliente", [](TTerminalVendas& t) { t.CodCli = 0; t.NomeCli.clear(); }, {true}, kMsgClienteObrigatorio, "mseCodCli"},
        {"sem estoque e sem liberacao", [](TTerminalVendas& t) { t.Indicador = 11; t.Linhas[0].Qtd = 6; }, {true, false},
         "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TTerminalVendas t(QStringLiteral("BALCAO-1"));
        t.DefineVendedor(Vendedor(1), false);
        // None of these closings succeeds, so the seller's quote can stay open and be taken up by
        // the next pass's terminal. A new one is made only when there is none.
        if (t.OrcamentoAtual == 0) {
            ASSERT_TRUE(t.NovoOrcamento());
            ASSERT_TRUE(t.AdicionaProduto(kProdA, 1));
        }
        t.TipoEntrega = "E";
        // The change comes after the terminal is otherwise ready to close, so that the case's own
        // defect is what stops it.
        c.altera(t);
        dialogos.Respostas = c.respostas;
        dialogos.Mensagens.clear();
        const TResultadoFechamento r = FechaPedido(t);
        EXPECT_EQ(r.CodPed, 0);
        EXPECT_EQ(dialogos.Textos().join('|'), c.mensagem);
        EXPECT_EQ(r.Foco, c.foco);
        // Checks that end before the transaction leave no order, and the next check shows the
        // stock still at 5.
        EXPECT_EQ(Conta("Select Count(*) From Pedidos"), 0);
        EXPECT_NEAR(Estoque(kProdA), 5, 1e-9);
    }
}

TEST_F(FechamentoPedidoDb, FalhaEmQualquerEtapaNaoDeixaNada) {
    ExecutaSQL("Update Config Set TemEntrSep = 'A', FormaPagTV = 0");
    ExecutaSQL("Update Produtos Set PermiteNeg = 'S'");   // every iteration sells again
    cdsConfig().Carrega();
    // The names are the stages that GravaPedido reports to its hook. A stage renamed there would
    // never match, the closing would succeed, and the message check below would fail.
    for (const char* etapa : {"ORCAMENTOS", "PEDIDOS", "AUDITORIA", "PEDIDOSITENS", "ESTOQUE", "PEDIDOSSERVICOS", "CTRECEB",
                              "CTITREC", "FORMAPAG", "VENDEDORES", "PEDIDOSFLUXO"}) {
        SCOPED_TRACE(etapa);
        TPedidoFechamento p = Orcamento(1, {{kProdA, 2, 100}, {kProdB, 1, 20}});
        // The item number 7 is deliberately not 1, so that the renumbering in the order can be
        // seen further down.
        ExecutaSQL("Insert Into OrcamentosServicos (CodOrc, Item, DescServ, Qtd, Valor) Values (?, 7, 'TROCA DE OLEO', 1, 30)",
                   {p.CodOrc});
        p.NotaLiberacao = "O CLIENTE X NÃO POSSUIA CRÉDITO.";
        // Taken after the quote is complete and before the attempt; earlier passes have left
        // orders behind, so only a comparison before and after is meaningful.
        const QString antes = Rastro(p.CodOrc);
        const double estoqueA = Estoque(kProdA), estoqueB = Estoque(kProdB);
        const TConfigFechamento cfg = TConfigFechamento::Le();
        QString mensagem;
        try {
            // Runs an invalid query on the connection that is writing the order, so a real
            // database error breaks off the open transaction at the chosen stage.
            GravaPedido(p, cfg, zcnOrvalis(), [&](const QString& e) {
                if (e == QLatin1String(etapa)) ExecutaSQL("Select Nada From TabelaQueNaoExiste");
            });
        } catch (const EOrvalis& e) {
            mensagem = e.Mensagem();
        }
        EXPECT_TRUE(mensagem.startsWith(kMsgErroFechamento)) << mensagem.toStdString();
        // The user's message starts with the general text and must not show the database's own
        // wording, recognised here by the table name.
        EXPECT_FALSE(mensagem.contains("TABELAQUENAOEXISTE", Qt::CaseInsensitive)) << mensagem.toStdString();
        // The rollback has to be complete when the exception arrives, otherwise the queries below
        // would still read inside the broken transaction.
        EXPECT_FALSE(TransacaoAberta());
        EXPECT_EQ(Rastro(p.CodOrc), antes);
        EXPECT_NEAR(Estoque(kProdA), estoqueA, 1e-9);
        EXPECT_NEAR(Estoque(kProdB), estoqueB, 1e-9);
        // The same quote then closes whole, its services numbered from 1.
        const int codPed = GravaPedido(p, cfg);
        EXPECT_EQ(ValorSQL("Select Item From PedidosServicos Where CodPed = ?", {codPed}).toInt(), 1);
        // The release note is written to the audit with the new order's number added, so it can
        // only be completed once that number exists.
        EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Relato = ?", {p.NotaLiberacao + " PARA O PEDIDO " + QString::number(codPed)}),
                  1);
        EXPECT_NEAR(Estoque(kProdA), estoqueA - 2, 1e-9);
        // An empty text means that the product's chain of stock movements has no mismatch.
        EXPECT_EQ(orvteste::ConfereCorrente(kProdA), "");
    }
}

TEST_F(FechamentoPedidoDb, RecusasDentroDaTransacaoMantemOOrcamento) {
    // What changed between the checks and the transaction is refused by the writes' own guards.
    const struct {
        const char* caso;
        // Run after the structure is built, so GravaPedido receives a picture of the quote that
        // the tables no longer match.
        const char* muda;
        QString inicio;
    } casos[] = {
        {"produto travado para alteracao", "Update Produtos Set TravaProd = 'S', UsuarioAtivo = 'BETO' Where CodPro = 1",
         "Não foi possível fechar o pedido! Produtos em alteração.\r\rProduto R-10 - BETO"},
        {"estoque vendido em outro terminal", "Update Produtos Set Estoque = 1 Where CodPro = 1",
         "Não foi possível fechar o pedido!\rO Item R-10 só possui 1,00 em estoque!"},
        {"item apagado em outro terminal", "Delete From OrcamentosItens Where CodPro = 2",
         "Os itens do orçamento foram alterados em outro terminal!"},
        {"orcamento assumido por outro vendedor", "Update Orcamentos Set CodVen = 2", kMsgOrcamentoJaFechado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TPedidoFechamento p = Orcamento(1, {{kProdA, 2, 100}, {kProdB, 1, 20}});
        ExecutaSQL(c.muda);
        // Taken after the outside change, so the comparison shows only what the refused closing
        // itself did.
        const QString antes = Rastro(p.CodOrc);
        QString mensagem;
        try {
            GravaPedido(p, TConfigFechamento::Le());
        } catch (const EFechamentoRecusado& e) {
            mensagem = e.Mensagem();
        }
        EXPECT_TRUE(mensagem.startsWith(c.inicio)) << mensagem.toStdString();
        EXPECT_EQ(Rastro(p.CodOrc), antes);
        // Undoes the changes of all cases at once, with product A back at 5 and the others at 0.
        // The items are deleted before the quotes they belong to.
        ExecutaSQL("Update Produtos Set TravaProd = 'N', UsuarioAtivo = Null, Estoque = Case CodPro When 1 Then 5 Else 0 End");
        ExecutaSQL("Delete From OrcamentosItens");
        ExecutaSQL("Delete From Orcamentos");
    }
}

// F8 at a terminal whose quote another terminal has closed meanwhile: the message, nothing written,
// and the terminal told to move on; also when its header had changed since.
TEST_F(FechamentoPedidoDb, F8NoOrcamentoFechadoEmOutroTerminal) {
    for (const bool alterado : {false, true}) {
        SCOPED_TRACE(alterado ? "cabecalho alterado" : "cabecalho gravado");
        TTerminalVendas t(QStringLiteral("BALCAO-1"));
        t.DefineVendedor(Vendedor(1), false);
        ASSERT_TRUE(t.NovoOrcamento());
        ASSERT_TRUE(t.AdicionaProduto(kProdA, 1));
        t.TipoEntrega = "E";
        // The other counter's closing of the same quote.
        TPedidoFechamento p;
        // Describes the quote already open at the terminal; the Orcamento helper would have
        // created a second one.
        p.CodOrc = t.OrcamentoAtual;
        p.CodVen = 1;
        p.CodCli = 10;
        p.CodFinal = 1;
        p.CodCondPag = 1;
        p.TipoEntrega = "C";
        TLinhaFechamento l;
        l.CodPro = kProdA;
        l.CodProFabr = "R-10";
        l.Qtd = 1;
        l.PreVenda = l.PrecoInf = 100;
        p.Linhas = {l};
        p.ValorOrcamento = p.TotalProdutos = p.ValorLiquido = 100;
        ASSERT_GT(GravaPedido(p, TConfigFechamento::Le()), 0);
        if (alterado) {
            // An unsaved change in the header gives the closing something to store first, which
            // must not reach a quote that is already closed.
            t.Obs = "OUTRA OBS";
            t.CabecalhoAlterado = true;
        }
        const QString antes = Rastro(p.CodOrc);
        dialogos.Mensagens.clear();
        // More answers than the normal path needs, so that a further question would not be what
        // ends the closing.
        dialogos.Respostas = {true, true, true};
        TResultadoFechamento r;
        EXPECT_NO_THROW(r = FechaPedido(t));
        EXPECT_TRUE(r.JaFechado);
        EXPECT_EQ(r.CodPed, 0);
        EXPECT_EQ(dialogos.Textos().join('|'), kMsgOrcamentoJaFechado);
        EXPECT_EQ(Rastro(p.CodOrc), antes);
        // The remark typed at the terminal must not have been written to the closed quote.
        EXPECT_EQ(ValorSQL("Select Coalesce(Obs, '') From Orcamentos Where CodOrc = ?", {p.CodOrc}).toString(), "");
    }
}

// Two workstations close at once: the first holds the product row (stopped right after its stock
// write) until the second is seen waiting on it, then commits; the second must start its
// transaction again and decide on what the first left.
class FechamentoConcorrenteDb : public FechamentoPedidoDb {
protected:
    // Returns the message of the second closing, or an empty text if it succeeded, and both order
    // numbers through the references. The parameter espera is a piece of the SQL on which the
    // second closing is expected to wait.
    QString FechaEmParalelo(const TPedidoFechamento& primeiro, const TPedidoFechamento& segundo, const char* espera,
                            int& codPed1, int& codPed2) {
        const auto param = banco->Parametros();
        std::unique_ptr<QThread> outra;
        QString erro;
        std::atomic<bool> terminou{false};
        // A third connection does the watching: the first is inside its transaction and the second
        // is blocked.
        QSqlDatabase observa = banco->AbreOutra("observa");
        const QString usuario = UsuarioAtual;
        const TConfigFechamento cfg = TConfigFechamento::Le();
        codPed1 = GravaPedido(primeiro, cfg, zcnOrvalis(), [&](const QString& etapa) {
            // The hook is called for other stages as well, and the thread must be started only
            // once, even if the stock stage is reported again.
            if (etapa != QLatin1String("ESTOQUE") || outra) return;
            outra.reset(QThread::create([&] {
                {
                    // The connection is opened in the thread that uses it, as Qt requires. The
                    // inner block ends the life of this handle before removeDatabase, which needs
                    // all handles to be gone.
                    QSqlDatabase db = AbreConexao(param, "segunda");
                    try {
                        codPed2 = GravaPedido(segundo, cfg, db);
                    } catch (const EOrvalis& e) {
                        erro = e.Mensagem();
                    }
                }
                FechaConexao("segunda");
                QSqlDatabase::removeDatabase("segunda");
                // Set last, after the connection has been removed, so the waiting side does not
                // take a thread that is still working for a finished one.
                terminou = true;
            }));
            outra->start();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    // A second closing that ends without waiting would otherwise cost the full
                    // minute.
                    if (terminou) return true;
                    // Firebird's monitoring tables keep the same picture for a whole transaction,
                    // so each look needs a new one.
                    IniciaTransacao(observa);
                    // Looks for a statement in progress on another connection whose text contains
                    // the expected piece; that is the second closing blocked by the first.
                    const int n = ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 And Mon$Attachment_Id <> "
                                           "Current_Connection And Mon$Sql_Text Containing ?",
                                           {QString::fromLatin1(espera)}, observa)
                                      .toInt();
                    ConfirmaTransacao(observa);
                    return n > 0;
                },
                60000));
        });
        // Fails when the stock stage was never reached, and otherwise waits until the thread is
        // done, since it writes to local variables and references of this function.
        EXPECT_TRUE(outra && outra->wait(60000));
        // Opening and using the second connection must not change the current user of the first.
        EXPECT_EQ(UsuarioAtual, usuario);
        return erro;
    }
};

TEST_F(FechamentoConcorrenteDb, UltimaUnidadeEmDoisTerminais) {
    // One unit for two buyers. Where negative stock is not permitted the second is refused with
    // 0,00 left, so it has read the stock again after waiting; where it is permitted the stock
    // ends at -1.
    const struct {
        const char* permiteNeg;
        bool segundoFecha;
        double estoqueFinal;
    } casos[] = {{"N", false, 0}, {"S", true, -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.permiteNeg);
        ExecutaSQL("Update Produtos Set Estoque = 1, PermiteNeg = ? Where CodPro = 1", {c.permiteNeg});
        const TPedidoFechamento a = Orcamento(1, {{kProdA, 1, 100}});
        // Another seller and another customer, so the two closings meet at the product row and not
        // at a shared quote.
        const TPedidoFechamento b = Orcamento(2, {{kProdA, 1, 100}}, 2, 11);
        int p1 = 0, p2 = 0;
        const QString erro = FechaEmParalelo(a, b, "Estoque = Estoque", p1, p2);
        EXPECT_GT(p1, 0);
        EXPECT_EQ(p2 > 0, c.segundoFecha) << erro.toStdString();
        if (!c.segundoFecha) {
            EXPECT_TRUE(erro.startsWith("Não foi possível fechar o pedido!\rO Item R-10 só possui 0,00 em estoque!"))
                << erro.toStdString();
            // The refused quote stays open and can be closed later.
            EXPECT_TRUE(ValorSQL("Select CodPed From Orcamentos Where CodOrc = ?", {b.CodOrc}).isNull());
        }
        EXPECT_NEAR(Estoque(kProdA), c.estoqueFinal, 1e-9);
        EXPECT_EQ(Conta("Select Count(*) From ProdutosMov Where CodPro = 1"), c.segundoFecha ? 2 : 1);
        EXPECT_EQ(orvteste::ConfereCorrente(kProdA), "");
        EXPECT_EQ(Conta("Select Count(*) From CtReceb"), c.segundoFecha ? 2 : 1);
        // Clears the pass for the next one. The dependent rows go first, and the link from the
        // quotes is emptied before the orders are deleted.
        for (const char* t : {"Delete From CtReceb", "Delete From FormaPag", "Delete From PedidosItens", "Update Orcamentos Set CodPed = Null",
                              "Delete From Pedidos", "Delete From ProdutosMov", "Delete From Orcamentos"})
            ExecutaSQL(t);
    }
}

// The same quote closed at two counters in the same moment: the second's checks write nothing and
// wait for nothing, its transaction waits for the first's and then finds the quote closed.
TEST_F(FechamentoConcorrenteDb, F8EnquantoOutroTerminalFechaOMesmoOrcamento) {
    const TPedidoFechamento p = Orcamento(1, {{kProdA, 1, 100}}, 1);
    // Makes the quote the seller's current one, so that the second terminal opens it as soon as
    // the seller is set.
    ExecutaSQL("Update Vendedores Set OrcamentoCorrente = ? Where CodVen = 1", {p.CodOrc});
    TTerminalVendas t(QStringLiteral("BALCAO-2"));
    ASSERT_TRUE(t.DefineVendedor(Vendedor(1), false));
    ASSERT_EQ(t.OrcamentoAtual, p.CodOrc);
    t.TipoEntrega = "E";

    const auto param = banco->Parametros();
    const TConfigFechamento cfg = TConfigFechamento::Le();
    // These two are read and written from different threads while both run. The order number and
    // the error text can be plain variables, because they are read only after the thread has
    // ended.
    std::atomic<bool> segurando{false}, viuEspera{false};
    int codPed = 0;
    QString erro;
    std::unique_ptr<QThread> primeiro(QThread::create([&] {
        {
            QSqlDatabase db = AbreConexao(param, "segunda");
            // The watching connection is opened in this same thread, because its queries run from
            // the hook, while the closing's own connection is in the middle of its transaction.
            QSqlDatabase vigia = AbreConexao(param, "vigia");
            // The closing's own statements also mention the quotes table, so its connection number
            // is needed to leave it out of the search.
            const int propria = ValorSQL("Select Current_Connection From RDB$Database", {}, db).toInt();
            try {
                codPed = GravaPedido(p, cfg, db, [&](const QString& etapa) {
                    if (etapa != QLatin1String("ESTOQUE") || segurando) return;
                    // Tells the main thread that the quote is now held; the second F8 must not
                    // start before this.
                    segurando = true;
                    // Holds the quote until the other counter is seen waiting on it.
                    viuEspera = QTest::qWaitFor(
                        [&] {
                            IniciaTransacao(vigia);
                            const bool espera =
                                ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 And Mon$Attachment_Id Not In "
                                         "(Current_Connection, ?) And Mon$Sql_Text Containing 'Orcamentos'",
                                         {propria}, vigia)
                                    .toInt() > 0;
                            ConfirmaTransacao(vigia);
                            return espera;
                        },
                        60000);
                });
            } catch (const EOrvalis& e) {
                erro = e.Mensagem();
            }
        }
        FechaConexao("vigia");
        QSqlDatabase::removeDatabase("vigia");
        FechaConexao("segunda");
        QSqlDatabase::removeDatabase("segunda");
    }));
    primeiro->start();
    // Continues as soon as the first closing holds the quote, or at once if it ended early through
    // an error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return segurando.load() || primeiro->isFinished(); }, 60000));
    dialogos.Respostas = {true, true, true};
    TResultadoFechamento r;
    // This call blocks in the main thread until the first closing has seen it waiting and commits;
    // it then has to report a closed quote, not a database conflict.
    EXPECT_NO_THROW(r = FechaPedido(t));
    ASSERT_TRUE(primeiro->wait(60000));
    // Without this check the test would also pass if the two closings had merely run one after the
    // other.
    EXPECT_TRUE(viuEspera);
    EXPECT_GT(codPed, 0) << erro.toStdString();
    EXPECT_TRUE(r.JaFechado);
    EXPECT_EQ(r.CodPed, 0);
    EXPECT_EQ(dialogos.Textos().join('|'), kMsgOrcamentoJaFechado);
    EXPECT_EQ(Conta("Select Count(*) From Pedidos"), 1);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov"), 1);
    // One unit left the stock of 5, not two.
    EXPECT_NEAR(Estoque(kProdA), 4, 1e-9);
}

TEST_F(FechamentoConcorrenteDb, DoisF8NoMesmoOrcamentoFazemUmPedido) {
    const TPedidoFechamento p = Orcamento(1, {{kProdA, 1, 100}});
    int p1 = 0, p2 = 0;
    // The same quote is passed for both sides, so the second waits at the quote itself, recognised
    // by this piece of its statement, before it comes to the stock.
    const QString erro = FechaEmParalelo(p, p, "CodVen = CodVen", p1, p2);
    EXPECT_GT(p1, 0);
    // The second number keeps its starting value of 0, because the refusal is thrown before one is
    // assigned.
    EXPECT_EQ(p2, 0);
    EXPECT_EQ(erro, kMsgOrcamentoJaFechado);
    EXPECT_EQ(Conta("Select Count(*) From Pedidos"), 1);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov"), 1);
    EXPECT_EQ(Conta("Select Count(*) From CtReceb"), 1);
    EXPECT_NEAR(Estoque(kProdA), 4, 1e-9);
}

}  // namespace
