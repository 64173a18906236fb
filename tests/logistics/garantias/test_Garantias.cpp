/*
 * Checks warranty claims from the arithmetic of prices and credits, through the table of enabled
 * buttons, to whole operations on a database. The database tests share one seeded shop: a claim is
 * inserted or created, loaded as a view, and that view is handed to the operation under test.
 * Because operations compare the view with the stored claim, the tests load it again after each
 * change, or keep an old one on purpose to see it refused. Refusals are compared by message, and a
 * text snapshot of the tables taken before and after shows that a refused or failed operation
 * wrote nothing.
 */
#include "sales/TerminalTeste.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "logistics/garantias/Garantias.h"
#include "logistics/garantias/ImpressaoGarantias.h"

using namespace orv;
using namespace orv::garantias;
using orvteste::LojaVendasDb;

namespace {

// ---- Pure rules ----------------------------------------------------------------------------------

TEST(GarantiasFormulas, ValoresLiquidosDoItem) {
    // P 100, Q 2 in an order of items 400 with a 5 % general discount (the Part's exchange case),
    // then the other discounts, and orders whose totals are 0.
    struct {
        const char* caso;
        TItemOrigem i;
        // The first figure is a unit price, the other three are amounts for quantity 2. In the
        // first row 5 % of 400 is 20, or 5 % of the items, hence 95. The 190.5 equals 200 less
        // 4.75 %, which is 5 % of the 380 total (19) over 400, while the last two equal 200 x 380
        // / 400 = 190. The half unit between them is expected, so the formulas must not be merged.
        double u, finalizacao, credito, ajuste;
    } casos[] = {
        {"5 % geral", {100, 0, 380, 400, 5, 0, 0, 0, 0}, 95, 190.5, 190, 190},
        {"sem descontos", {100, 0, 400, 400, 0, 0, 0, 0, 0}, 100, 200, 200, 200},
        {"desconto do item e do caixa", {100, 10, 360, 400, 0, 40, 36, 0, 0}, 81, 162, 162, 162},
        {"total do pedido zero", {100, 0, 0, 400, 5, 0, 10, 0, 0}, 92.5, 195, 190, 200},
        {"total dos itens zero", {100, 0, 380, 0, 5, 0, 0, 0, 0}, 100, 200, 190, 190},
    };
    // The tolerance of 1e-9 means the functions must return unrounded values; rounding belongs to
    // whoever stores or prints them. The two rows with a zero total also make sure that no
    // division by zero reaches the result.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_NEAR(PrecoTroca(c.i), c.u, 1e-9);
        EXPECT_NEAR(CreditoFinalizacao(c.i, 2), c.finalizacao, 1e-9);
        EXPECT_NEAR(CreditoFinanceiro(c.i, 2), c.credito, 1e-9);
        EXPECT_NEAR(ValorAjuste(c.i, 2), c.ajuste, 1e-9);
    }
}

TEST(GarantiasBotoes, TabelaDeEstadosEDireitos) {
    // Both numbers are optional because null has a meaning of its own: a claim without an order is
    // a free-standing one, and its concession may be null where an order's claim has 0. The table
    // expects a null concession to leave an open claim editable, just as 0 does.
    auto garantia = [](std::optional<int> codPed, int status, std::optional<int> concessao) {
        TGarantia g;
        g.CodGarantia = 1;
        g.CodPed = codPed;
        g.Status = status;
        g.TipoConcessao = concessao;
        return g;
    };
    // Default rights grant everything the table needs, so semTroca takes away just one. Comparing
    // its row with "aberta de pedido" shows a single digit changing, the fourth, from 1 to 0.
    const TDireitosGarantia todos;
    TDireitosGarantia semTroca;
    semTroca.Troca = false;
    // Avulsa DadosProduto Financeiro Troca DadosEnvio Finalizar Cancelar PedGarantia Pesquisar Salvar NumGarantia
    struct {
        const char* caso;
        std::optional<TGarantia> g;
        TDireitosGarantia d;
        TModoGarantia modo;
        const char* esperado;
    } casos[] = {
        {"nada carregado", std::nullopt, todos, TModoGarantia::Nenhum, "10000000101"},
        {"aberta de pedido", garantia(7, 0, 0), todos, TModoGarantia::Nenhum, "01111011100"},
        {"avulsa aberta (concessão nula)", garantia(std::nullopt, 0, std::nullopt), todos, TModoGarantia::Nenhum, "01001011100"},
        {"enviada", garantia(7, 1, 0), todos, TModoGarantia::Nenhum, "01111111100"},
        {"trocada e enviada", garantia(7, 1, 1), todos, TModoGarantia::Nenhum, "01101111100"},
        {"finalizada", garantia(7, 2, 2), todos, TModoGarantia::Nenhum, "00100011100"},
        {"cancelada", garantia(std::nullopt, 5, 0), todos, TModoGarantia::Nenhum, "00000001100"},
        {"sem direito de troca", garantia(7, 0, 0), semTroca, TModoGarantia::Nenhum, "01101011100"},
        {"editando", garantia(7, 0, 0), todos, TModoGarantia::DadosEnvio, "00000000010"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const TBotoesGarantia b = EstadoBotoes(c.g, c.d, c.modo);
        QString s;
        // The list must keep the order of the column line above the table, since a digit is known
        // only by its position. For example "01111111100" for a sent claim differs from the open
        // one in the sixth digit, Finalizar. While editing, only the tenth, Salvar, stays on.
        for (bool x : {b.GarantiaAvulsa, b.DadosProduto, b.Financeiro, b.Troca, b.DadosEnvio, b.Finalizar, b.Cancelar, b.PedGarantia,
                       b.Pesquisar, b.Salvar, b.NumGarantia})
            s += x ? '1' : '0';
        EXPECT_EQ(s, QString::fromLatin1(c.esperado));
    }
}

// ---- On a database -------------------------------------------------------------------------------

// Order 7 of customer 10: 2 x product 1 at 100 and 10 x product 2 at 20, items 400, 5 % general
// discount, total 380, receivable 380 in two instalments. Order 8: only 2 x product 1, total 200,
// one instalment. Supplier 5 with purchase invoice "1234" of 2 units of product 1.
class GarantiasDb : public LojaVendasDb {
protected:
    // A skip raised in the base SetUp ends only that function, so this one has to ask IsSkipped()
    // itself; otherwise the inserts would run without a prepared database.
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        // A stock of 50 for every product is the base for later figures: a claim of 3 leaves 47,
        // and cancelling it must return exactly to 50.
        ExecutaSQL("Update Produtos Set PermiteNeg = 'S', Estoque = 50");
        ExecutaSQL("Update CondPag Set FormaCalc = 'N'");
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
                   "values (4, '30/60', 0, 0, 'S', 'N', 'N')");
        // Term 4 gets two instalment rows and term 1 a single one. The exchange test relies on
        // this: the same 190 becomes 95 + 95 under term 4 and one instalment of 190 under term 1.
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (4, 1, 30)");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (4, 2, 60)");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (1, 1, 0)");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalItens, TotalPed, Desconto, "
                   "VlrDescItens, VlrDescTr, VlrDescFin, VlrDescAgrup) values (7, 1, 10, 1, 1, '2026-06-20', 'N', 400, 380, 5, 0, 0, 0, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (7, 1, 2, 100, 100, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (7, 2, 10, 20, 20, 0)");
        // ValFat must equal the sum of the instalments, 190 + 190 = 380, and also the order's
        // TotalPed. The adjustment test subtracts from these amounts and expects header and
        // instalments to still agree.
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodPed) values (10, '7', '2026-06-20', 380, 7)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, '7', 1, '7/A', 190, '2026-07-20')");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, '7', 2, '7/B', 190, '2026-08-20')");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalItens, TotalPed, Desconto) "
                   "values (8, 1, 10, 1, 1, '2026-06-21', 'N', 200, 200, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (8, 1, 2, 100, 100, 0)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodPed) values (10, '8', '2026-06-21', 200, 8)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, '8', 1, '8', 200, '2026-07-21')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, TotalItens, VIPI, Desconto, DespAce, VSeguro, VFrete, VRetido, "
                   "OutrosAcrescimos) values (5, '1234', '2026-05-01', '2026-05-02', 100, 0, 0, 0, 0, 0, 0, 0)");
        // Qtd 2 is the limit for claims against this invoice; QtdEmb 10 does not multiply it, as a
        // third unit is refused later. The unit value of 600 divided by 10 is the cost of 60,00
        // expected on the printed sheet.
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, ValUnit, QtdEmb, Qtd, PerDesc, PerIPI, PerICMS, DifICMS, SubTrib, "
                   "FormaCalc, AltPreCusto) values (5, '1234', 1, 1, 600, 10, 2, 0, 0, 0, 0, 0, 'NORMAL', 'D')");
        // The number "12345" contains "1234" on purpose. Its 5 units must not be counted for the
        // shorter number, or the claim that exceeds invoice "1234" would wrongly pass.
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, TotalItens, VIPI, Desconto, DespAce, VSeguro, VFrete, VRetido, "
                   "OutrosAcrescimos) values (5, '12345', '2026-05-03', '2026-05-03', 100, 0, 0, 0, 0, 0, 0, 0)");
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, ValUnit, QtdEmb, Qtd, PerDesc, PerIPI, PerICMS, DifICMS, SubTrib, "
                   "FormaCalc, AltPreCusto) values (5, '12345', 1, 1, 500, 10, 5, 0, 0, 0, 0, 0, 'NORMAL', 'D')");
    }
    // Inserts the row directly, so no stock moves and no audit line is written, and a test can
    // count just what the operation under test adds. The claim is open, for product 1, with
    // concession 0. The number comes from the generator, which rollbacks do not turn back, so
    // tests use the returned value and never assume one.
    static int Claim(int codPed, double qtd) {
        return ValorSQL("Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd, DataGarantia, Status, Defeito, TipoConcessao) "
                        "values (Gen_Id(Gen_Garantias, 1), ?, 1, ?, '2026-06-25', 0, 'NAO LIGA', 0) Returning CodGarantia",
                        {codPed, qtd})
            .toInt();
    }
    // Dereferences the result without a check, so the claim must exist. Each call reads the
    // database anew through the given connection; keeping the returned object is how a test holds
    // an outdated view.
    static TGarantia Vista(int cod, QSqlDatabase db = zcnOrvalis()) { return *CarregaGarantia(cod, db); }
    static QString Num(const char* sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toString(); }
    // Everything a claim process can touch.
    static QStringList Retrato() {
        // Two snapshots are compared as plain text, so each query must give the same text for the
        // same data. The inner selects sort the rows because List follows the order it receives
        // them in. Nullable columns go through Coalesce because one null would turn the whole
        // concatenated row into null; a null concession becomes -1 so that it differs from 0.
        QStringList r;
        for (const char* sql :
             {"Select List(CodGarantia || ':' || Status || ':' || Coalesce(TipoConcessao, -1) || ':' || Coalesce(CodPed, 0) || ':' || "
              "Coalesce(CodPedTroca, 0) || ':' || Coalesce(Credito, '') || ':' || Coalesce(FinancExc, '') || ':' || Coalesce(CodFor, 0) || ':' || "
              "Coalesce(NFCompra, '') || ':' || Defeito, ',') From (Select * From Garantias Order by CodGarantia)",
              "Select Count(*) || '/' || Coalesce(Sum(TotalPed), 0) From Pedidos", "Select Count(*) From PedidosItens",
              "Select List(Estoque, ',') From (Select Estoque From Produtos Order by CodPro)", "Select Count(*) From ProdutosMov",
              "Select Count(*) || '/' || Coalesce(Sum(ValFat), 0) From CtReceb",
              "Select Count(*) || '/' || Coalesce(Sum(ValPrest), 0) From CtItRec", "Select Count(*) From Auditoria"})
            r << ValorSQL(sql).toString();
        return r;
    }
    // Makes any row written to the table fail with a known message, which puts a failure in the
    // middle of an operation. Exception and trigger have fixed names, so only one table can be
    // blocked at a time and SemFalha must run before the next call. The trigger works per row: a
    // statement that touches no row does not fail.
    static void FalhaEm(const char* tabela) {
        ExecutaSQL("Create Exception E_TESTE_GARANTIA 'falha provocada'");
        ExecutaSQL(QStringLiteral("Create Trigger TESTE_GARANTIA For %1 Before Insert Or Update Or Delete As Begin Exception E_TESTE_GARANTIA; End")
                       .arg(QLatin1String(tabela)));
    }
    // The trigger goes first because it depends on the exception, and the database refuses to drop
    // an exception still in use.
    static void SemFalha() {
        ExecutaSQL("Drop Trigger TESTE_GARANTIA");
        ExecutaSQL("Drop Exception E_TESTE_GARANTIA");
    }
    // Turns a refusal into a value that can be compared. An operation that wrongly succeeds yields
    // "<aceito>", which matches no expected message, so the test fails with a readable text.
    // Exceptions of other types are not caught and fail the test by themselves.
    template <class F>
    static QString Recusa(F f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
        return QStringLiteral("<aceito>");
    }
};

TEST_F(GarantiasDb, AvulsaIncluidaECanceladaMovendoEstoque) {
    TNovaAvulsa n;
    n.CodPro = 1;
    n.Qtd = 3;
    n.Defeito = "ruido no rolamento";
    // Order 8 is only a reference here and belongs to customer 10, while the claim names customer
    // 11. The claim must stay free-standing all the same, and the name shown must be that of
    // customer 11.
    n.CodPedAvulsa = 8;
    n.CodCliAvulsa = 11;
    const int cod = IncluiGarantiaAvulsa(n, "ANA");
    TGarantia g = Vista(cod);
    EXPECT_TRUE(g.Avulsa());
    EXPECT_EQ(g.Defeito, "RUIDO NO ROLAMENTO");
    EXPECT_EQ(g.CodPedAvulsa, 8);
    EXPECT_EQ(g.NomeCliAvulsa, "AUTO PECAS BOA");
    EXPECT_FALSE(g.TipoConcessao.has_value());
    EXPECT_EQ(Num("Select Estoque From Produtos Where CodPro = 1"), "47");
    EXPECT_EQ(Num("Select Historico From ProdutosMov Order by CodMov Desc Rows 1"), QStringLiteral("INCLUSÃO GARANTIA AVULSA Nº %1").arg(cod));
    // Cancelling needs a reason, then gives the stock back.
    EXPECT_EQ(Recusa([&] { CancelaGarantia(g, "  ", "ANA"); }), "Motivo deve ser informado!");
    CancelaGarantia(g, "CLIENTE DESISTIU", "ANA");
    // Loading again matters: with the old view the second cancellation would be a conflict with a
    // changed claim, not the "já está cancelada" refusal expected below.
    g = Vista(cod);
    EXPECT_EQ(g.Status, Cancelada);
    EXPECT_EQ(Num("Select Estoque From Produtos Where CodPro = 1"), "50");
    EXPECT_EQ(Num("Select Historico From ProdutosMov Order by CodMov Desc Rows 1"), QStringLiteral("EXCLUSÃO GARANTIA AVULSA Nº %1").arg(cod));
    // Relato is read as bytes and decoded as UTF-8 here, since it holds accented text. Its lines
    // are separated by a lone carriage return, which the expected string must repeat.
    EXPECT_EQ(QString::fromUtf8(ValorSQL("Select Relato From Auditoria Where Modulo = 'GARANTIAS' Order by CodAuditoria Desc Rows 1").toByteArray()),
              QStringLiteral("GARANTIA Nº %1\rCANCELAMENTO DE GARANTIA\rMOTIVO CANC: CLIENTE DESISTIU").arg(cod));
    EXPECT_EQ(Recusa([&] { CancelaGarantia(g, "DE NOVO", "ANA"); }), "Garantia já está cancelada!");
}

TEST_F(GarantiasDb, AvulsaRecusadaNadaGravado) {
    // One snapshot serves both the refused inputs and the provoked failure, so none of them may
    // leave a trace before it is compared.
    const QStringList antes = Retrato();
    struct {
        const char* caso;
        int codPro;
        double qtd;
        const char* defeito;
        std::optional<int> pedido;
        const char* mensagem;
    } casos[] = {
        {"0,4 arredonda para zero", 1, 0.4, "X", std::nullopt, "Informe a quantidade!"},
        {"sem produto", 0, 1, "X", std::nullopt, "Informe o produto!"},
        {"sem defeito", 1, 1, " ", std::nullopt, "Informe o defeito do produto!"},
        {"pedido que não existe", 1, 1, "X", 999, "Pedido de venda não encontrado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TNovaAvulsa n{c.codPro, c.qtd, c.defeito, "", c.pedido, std::nullopt};
        EXPECT_EQ(Recusa([&] { IncluiGarantiaAvulsa(n, "ANA"); }), QString::fromUtf8(c.mensagem));
    }
    // A failure at the last step leaves neither stock, movement nor claim.
    FalhaEm("Auditoria");
    // The input has to be valid to get as far as the audit: 0.6 rounds to 1 and passes the check
    // that stops 0.4, which rounds to 0. Rounding only decides whether there is a quantity; what
    // is stored remains 0.6.
    EXPECT_EQ(Recusa([&] { IncluiGarantiaAvulsa({1, 0.6, "X", "", std::nullopt, std::nullopt}, "ANA"); }), "falha provocada");
    SemFalha();
    EXPECT_EQ(Retrato(), antes);
    // 0,6 passes and is stored as it is.
    const int cod = IncluiGarantiaAvulsa({1, 0.6, "X", "", std::nullopt, std::nullopt}, "ANA");
    EXPECT_DOUBLE_EQ(Vista(cod).Qtd, 0.6);
}

TEST_F(GarantiasDb, EnvioConfereNotaDeCompra) {
    // Both claims are for product 1, so they compete for the same purchase. The first uses up the
    // 2 units of invoice "1234"; adding the second would make 3 of 2, which is the first refusal
    // in the table.
    const int a = Claim(7, 2);
    const int b = Claim(8, 1);
    TDadosEnvio e;
    e.CodFor = 5;
    e.DataEnvio = QDate(2026, 7, 1);
    e.NFEnvio = 55;
    e.NFCompra = "1234";
    EXPECT_EQ(PerguntasEnvio(Vista(a), e), QStringList{"Deseja enviar garantia para o fornecedor?"});
    SalvaDadosEnvio(Vista(a), e, "ANA");   // 2 of 2 bought: exactly at the limit
    EXPECT_EQ(Vista(a).Status, Enviado);
    EXPECT_EQ(Vista(a).NomeFor, "DISTRIBUIDORA SUL");
    // Taken after the first claim was sent, because that change is meant to stay; only the
    // refusals that follow must leave nothing.
    const QStringList antes = Retrato();
    struct {
        const char* caso;
        std::optional<int> codFor;
        const char* nf;
        std::optional<int> nfEnvio;
        QDate data;
        const char* mensagem;
    } casos[] = {
        {"um a mais que a nota trouxe", 5, "1234", std::nullopt, QDate(), "Quantidade em garantia maior que a quantidade adquirida com essa nota!"},
        {"parte do número: outra nota", 5, "123", std::nullopt, QDate(), "Quantidade em garantia maior que a quantidade adquirida com essa nota!"},
        {"nota de outro fornecedor", 5, "999", std::nullopt, QDate(), "NF não encontrada para o produto e o fornecedor informados!"},
        {"sem fornecedor", std::nullopt, "", std::nullopt, QDate(), "Informe o fornecedor!"},
        {"fornecedor apagado", 6, "", std::nullopt, QDate(), "Fornecedor não encontrado!"},
        {"NF de envio sem data", 5, "", 77, QDate(), "Informe a data de envio para o fornecedor!"},
    };
    // Number "123" is stored for no seeded invoice but is part of both, and it is refused for
    // quantity, whereas "999" is refused as not found. The two messages must stay apart. Sending
    // without an invoice number is not refused for that, so the rows with an empty one reach the
    // checks on supplier and date.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TDadosEnvio x{c.codFor, c.data, c.nf, c.nfEnvio, std::nullopt, std::nullopt};
        EXPECT_EQ(Recusa([&] { SalvaDadosEnvio(Vista(b), x, "ANA"); }), QString::fromUtf8(c.mensagem));
    }
    EXPECT_EQ(Retrato(), antes);
    // The invoice with room passes; the unchanged number of a sent claim is not checked again.
    TDadosEnvio ok{5, QDate(2026, 7, 2), "12345", std::nullopt, std::nullopt, std::nullopt};
    SalvaDadosEnvio(Vista(b), ok, "ANA");
    // With every purchased quantity at 0, a new check would refuse any claim. That the same data
    // is saved again therefore proves the check was skipped.
    ExecutaSQL("Update ItemNF Set Qtd = 0");
    SalvaDadosEnvio(Vista(b), ok, "ANA");
    EXPECT_TRUE(PerguntasEnvio(Vista(b), ok).isEmpty());
    // The question appears only because the supplier differs from the stored one; the call before,
    // with the same supplier, asks nothing. Asking writes nothing, so the claim keeps supplier 5.
    ok.CodFor = 1;
    EXPECT_EQ(PerguntasEnvio(Vista(b), ok), QStringList{"Deseja alterar o fornecedor para o qual foi enviada a garantia?"});
}

TEST_F(GarantiasDb, EdicaoSoDoQueFoiCarregado) {
    const int cod = Claim(7, 1);
    // Kept unchanged on purpose while the other connection saves, so that it goes out of date.
    // Both the edit and the cancellation made with it must be refused, as the rule covers every
    // operation that takes a view.
    const TGarantia vista = Vista(cod);
    // Another workstation changes the defect first: this one is told and writes nothing.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    SalvaDadosProduto(Vista(cod, outra), {"BARULHO", "", std::nullopt, std::nullopt}, "BIA", outra);
    EXPECT_EQ(Recusa([&] { SalvaDadosProduto(vista, {"QUEBRADO", "", std::nullopt, std::nullopt}, "ANA"); }), kMsgGarantiaAlterada);
    EXPECT_EQ(Recusa([&] { CancelaGarantia(vista, "ERRO", "ANA"); }), kMsgGarantiaAlterada);
    EXPECT_EQ(Vista(cod).Defeito, "BARULHO");
    // A failed save leaves neither the change nor its audit line.
    const QStringList antes = Retrato();
    FalhaEm("Auditoria");
    // A fresh view is loaded here, otherwise the call would stop at the conflict check and never
    // reach the blocked audit table.
    EXPECT_EQ(Recusa([&] { SalvaDadosProduto(Vista(cod), {"OUTRO", "OBS", std::nullopt, std::nullopt}, "ANA"); }), "falha provocada");
    SemFalha();
    EXPECT_EQ(Retrato(), antes);
    // Saved in lower case and read back as "OBS": the text is put in capitals on saving, so
    // comparisons with stored text must expect capitals.
    SalvaDadosProduto(Vista(cod), {"outro", "obs", std::nullopt, std::nullopt}, "ANA");
    EXPECT_EQ(Vista(cod).Obs, "OBS");
}

TEST_F(GarantiasDb, TrocaGeraPedidoEstoqueEFinanceiro) {
    const int cod = Claim(7, 2);
    struct {
        const char* caso;
        int cond;
        bool financeiro;
        QStringList duplicatas;
        QList<double> valores;
    } casos[] = {
        {"duas parcelas", 4, true, {"%1/A", "%1/B"}, {95, 95}},
        {"uma parcela", 1, true, {"%1"}, {190}},
        {"sem financeiro", 4, false, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Lets one claim be exchanged three times by clearing only its own marks. Orders,
        // receivables and stock of earlier passes remain, which is why the stock is read anew in
        // each pass and the new order is looked up as the highest number.
        ExecutaSQL("Update Garantias Set TipoConcessao = 0, CodPedTroca = Null, GeraFinTroca = 'N' Where CodGarantia = ?", {cod});
        const double estoque = ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble();
        const int pv = TrocaProduto(Vista(cod), {2, c.cond, 1, c.financeiro}, "ANA");
        EXPECT_EQ(pv, ValorSQL("Select Max(CodPed) From Pedidos Where Observacao Starting With 'PV REF. TROCA'").toInt());
        const TGarantia g = Vista(cod);
        EXPECT_EQ(g.CodPedTroca, pv);
        EXPECT_EQ(g.Concessao(), ProdutoTrocado);
        EXPECT_EQ(g.GeraFinTroca, c.financeiro ? "S" : "N");
        EXPECT_EQ(Num("Select CodCli || '/' || Observacao From Pedidos Where CodPed = ?", {pv}),
                  QStringLiteral("10/PV REF. TROCA DA GARANTIA Nº %1").arg(cod));
        // The 190 is 2 units at the exchange price of 95, that is 100 less the 5 % general
        // discount of the origin order. The replacement order carries the net price in its item,
        // and its total must agree with it.
        EXPECT_DOUBLE_EQ(ValorSQL("Select TotalPed From Pedidos Where CodPed = ?", {pv}).toDouble(), 190);
        // Issued at the server's moment, its time to the minute ("HH:mm"), as the counter shows it.
        const QDateTime agora = ValorSQL("Select Current_Timestamp From Rdb$Database").toDateTime();
        EXPECT_EQ(ValorSQL("Select Data From Pedidos Where CodPed = ?", {pv}).toDate(), agora.date());
        const QTime hora = ValorSQL("Select Hora From Pedidos Where CodPed = ?", {pv}).toTime();
        EXPECT_EQ(hora.second(), 0);
        EXPECT_EQ(hora.msec(), 0);
        const int diferenca = qAbs(hora.secsTo(agora.time()));
        // The smaller of the difference and its complement to 86400 copes with midnight: 23:59:00
        // against 00:00:05 gives 86335 seconds, and 86400 - 86335 = 65. The limit of 120 leaves
        // room for the seconds cut from the stored hour, up to 59, and for the run itself.
        EXPECT_LE(qMin(diferenca, 86400 - diferenca), 120) << hora.toString().toStdString();
        EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From PedidosItens Where CodPed = ?", {pv}).toDouble(), 95);
        EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble(), estoque - 2);
        EXPECT_EQ(Num("Select Historico From ProdutosMov Order by CodMov Desc Rows 1"), QStringLiteral("PV %1-ATEND.GARANTIA %2").arg(pv).arg(cod));
        QStringList dup;
        QList<double> val;
        // Sorting by NPrest makes the position in both lists meaningful. Several instalments carry
        // the order number with /A, /B and so on, while a single one carries the bare number.
        QSqlQuery q = ExecutaSQL("Select Duplicata, ValPrest, Especie From CtItRec Where Documento = ? Order by NPrest", {QString::number(pv)});
        while (q.next()) {
            dup << q.value(0).toString();
            val << q.value(1).toDouble();
            EXPECT_EQ(q.value(2).toString(), "GARANTIA");
        }
        QStringList esperadas;
        for (const QString& d : c.duplicatas) esperadas << d.arg(pv);
        EXPECT_EQ(dup, esperadas);
        EXPECT_EQ(val, c.valores);
        // Without financial entries the header must be missing too, not just the instalments, or
        // an empty receivable would remain for the order.
        EXPECT_EQ(ValorSQL("Select Count(*) From CtReceb Where Documento = ?", {QString::number(pv)}).toInt(), c.financeiro ? 1 : 0);
    }
    // An exchanged claim is not exchanged again.
    EXPECT_EQ(Recusa([&] { TrocaProduto(Vista(cod), {2, 4, 1, true}, "ANA"); }), "Troca não permitida para essa garantia!");
}

TEST_F(GarantiasDb, TrocaQueFalhaNoMeioNaoDeixaNada) {
    const int cod = Claim(7, 2);
    const QStringList antes = Retrato();
    // Blocks a table early in the work, one in the receivables and the audit, so the rollback is
    // tried at different depths. The exchange uses term 4 with financial entries switched on
    // because otherwise nothing would be written to CtItRec and its trigger would never fire.
    for (const char* tabela : {"PedidosItens", "CtItRec", "Auditoria"}) {
        SCOPED_TRACE(tabela);
        FalhaEm(tabela);
        EXPECT_EQ(Recusa([&] { TrocaProduto(Vista(cod), {2, 4, 1, true}, "ANA"); }), "falha provocada");
        SemFalha();
        EXPECT_EQ(Retrato(), antes);
    }
    // The origin order cancelled meanwhile.
    ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 7");
    EXPECT_EQ(Recusa([&] { TrocaProduto(Vista(cod), {2, 4, 1, true}, "ANA"); }), "O pedido 7 está cancelado!");
}

// Two workstations exchanging one claim: one replacement order.
TEST_F(GarantiasDb, DuasEstacoesTrocamAMesmaGarantia) {
    const int cod = Claim(7, 2);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Both views are loaded before either station writes; that order creates the conflict. The
    // later station must be refused even though its own view still shows an open claim, and a
    // single audit line confirms that only one exchange went through.
    const TGarantia aqui = Vista(cod);
    const TGarantia la = Vista(cod, outra);
    const int pedidos = ValorSQL("Select Count(*) From Pedidos").toInt();
    TrocaProduto(la, {2, 4, 1, true}, "BIA", outra);
    EXPECT_EQ(Recusa([&] { TrocaProduto(aqui, {2, 4, 1, true}, "ANA"); }), kMsgGarantiaAlterada);
    EXPECT_EQ(ValorSQL("Select Count(*) From Pedidos").toInt(), pedidos + 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'GARANTIAS'").toInt(), 1);
}

TEST_F(GarantiasDb, FinalizacaoECredito) {
    const int a = Claim(7, 2);
    const int b = Claim(7, 1);
    // Marks both claims as sent directly in the table, skipping the invoice checks, because the
    // button table allows finalizing from this status on.
    ExecutaSQL("Update Garantias Set Status = 1, CodFor = 5");
    // Denied and credited: status 4, credit of Q x P x (1 - D2) negative, kind 2.
    EXPECT_EQ(FinalizaGarantia(Vista(a), {QDate(2026, 8, 3), 321, Negado, true}, "ANA"), "CRED00000001");
    TGarantia g = Vista(a);
    EXPECT_EQ(g.Status, Negado);
    EXPECT_EQ(g.Concessao(), CreditoConcedido);
    EXPECT_EQ(g.DataFinFor, QDate(2026, 8, 3));
    EXPECT_EQ(g.Credito, "CRED00000001");
    // The inner select must yield a single row or the database raises an error, so this query also
    // proves that the credit has exactly one instalment.
    EXPECT_EQ(Num("Select Cast(ValFat As Numeric(12, 2)) || '/' || (Select Cast(ValPrest As Numeric(12, 2)) || '/' || Especie || '/' || PedOrigem "
                  "From CtItRec i Where i.CodCli = r.CodCli And i.Documento = r.Documento) From CtReceb r Where Documento = 'CRED00000001'"),
              QStringLiteral("-190.50/-190.50/CRÉDITO/7"));
    // An exchanged claim: no second compensation, and its kind stays "exchanged".
    TrocaProduto(Vista(b), {2, 1, 1, false}, "ANA");
    EXPECT_FALSE(PodeConcederCredito(Vista(b)));
    EXPECT_EQ(Recusa([&] { FinalizaGarantia(Vista(b), {QDate(2026, 8, 3), std::nullopt, ConcedidoTroca, true}, "ANA"); }).left(33),
              "Cliente já foi atendido nessa gar");
    // No credit is asked for from here on, so the earlier refusal no longer applies and the checks
    // on date and status can be seen. Refused calls leave the claim sent, which is why the last
    // call can still finalize it.
    EXPECT_EQ(Recusa([&] { FinalizaGarantia(Vista(b), {QDate(), std::nullopt, ConcedidoTroca, false}, "ANA"); }), "Informe a data de finalização!");
    EXPECT_EQ(Recusa([&] { FinalizaGarantia(Vista(b), {QDate(2026, 8, 3), std::nullopt, 0, false}, "ANA"); }), "Informe o status da garantia!");
    EXPECT_EQ(FinalizaGarantia(Vista(b), {QDate(2026, 8, 3), std::nullopt, ConcedidoTroca, false}, "ANA"), "");
    EXPECT_EQ(Vista(b).Concessao(), ProdutoTrocado);
    EXPECT_EQ(Vista(b).Status, ConcedidoTroca);
    // A finished claim with a standing credit is not cancelled.
    EXPECT_EQ(Recusa([&] { CancelaGarantia(Vista(a), "ERRO", "ANA"); }), "Cancele o crédito CRED00000001 antes de cancelar a garantia!");
    EXPECT_EQ(Recusa([&] { CancelaGarantia(Vista(b), "ERRO", "ANA"); }), "Cancele o PV referente a troca antes de cancelar a garantia!");
}

TEST_F(GarantiasDb, CreditoDoFinanceiro) {
    const int cod = Claim(7, 2);
    // The next number was taken by a document the credit list does not show yet: the next one.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (10, 'CRED00000001', '2026-06-01', -1)");
    EXPECT_EQ(PerguntasCredito(Vista(cod)), QStringList{"Deseja incluir crédito para o cliente?"});
    EXPECT_EQ(LancaCreditoGarantia(Vista(cod), "ANA"), "CRED00000002");
    // This credit is 190, from 200 x 380 / 400, and not the 190.50 given on finalization: the two
    // paths use different formulas.
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItRec Where Documento = 'CRED00000002'").toDouble(), -190);
    EXPECT_EQ(Recusa([&] { PerguntasCredito(Vista(cod)); }), "Já foi incluído crédito para essa garantia!");
    // A standing credit bars a second credit but not the adjustment, so here it only adds a
    // warning before the usual question. The caller is expected to put both questions, in this
    // order.
    EXPECT_EQ(PerguntasAjuste(Vista(cod), ParcelasOrigem(Vista(cod))),
              (QStringList{"Já foi incluído crédito para essa garantia!\rDeseja ajustar financeiro?", "Deseja ajustar o financeiro da garantia?"}));
}

TEST_F(GarantiasDb, AjusteDoFinanceiro) {
    // Order 7: 380 less the item's 190 taken from the last instalment; order 8 drops to zero.
    const int a = Claim(7, 2);
    const int b = Claim(8, 2);
    // Returns what is left of the receivable, 380 - 190 = 190. The second instalment falls from
    // 190 to 0 and is deleted rather than kept at zero, so only number 1 remains, and the header
    // drops to the same 190.
    EXPECT_DOUBLE_EQ(AjustaFinanceiro(Vista(a), "ANA"), 190);
    EXPECT_EQ(Num("Select List(NPrest || '=' || Cast(ValPrest As Numeric(12, 2))) From CtItRec Where Documento = '7'"), "1=190.00");
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtReceb Where Documento = '7'").toDouble(), 190);
    // This mark ties the operations together: once it is "S", another adjustment, a credit and the
    // cancellation are each refused with their own message.
    EXPECT_EQ(Vista(a).FinancExc, "S");
    EXPECT_EQ(Recusa([&] { PerguntasAjuste(Vista(a), {}); }), "Financeiro para essa garantia já foi ajustado!");
    EXPECT_EQ(Recusa([&] { PerguntasCredito(Vista(a)); }), "Não é possível lançar crédito! Financeiro para essa garantia já foi excluído!");
    EXPECT_EQ(Recusa([&] { CancelaGarantia(Vista(a), "ERRO", "ANA"); }).left(20), "Financeiro do PV 7 f");
    // Paid or grouped meanwhile: refused, nothing written.
    const QStringList antes = Retrato();
    struct {
        const char* caso;
        const char* sql;
        const char* mensagem;
    } casos[] = {
        {"paga", "Update CtItRec Set DataPagto = '2026-07-01', ValPagto = 200 Where Documento = '8'", "Não é possível ajustar o financeiro pago!"},
        {"agrupada", "Update CtItRec Set DocGrupo = 'AG1' Where Documento = '8'", "Financeiro está agrupado e não pode ser alterado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutaSQL(c.sql);
        EXPECT_EQ(Recusa([&] { AjustaFinanceiro(Vista(b), "ANA"); }), QString::fromUtf8(c.mensagem));
        // Undoes the payment or grouping so that the next case fails for its own reason only. The
        // snapshot comparison and the successful adjustment after the loop depend on this as well.
        ExecutaSQL("Update CtItRec Set DataPagto = Null, ValPagto = 0, DocGrupo = Null Where Documento = '8'");
    }
    EXPECT_EQ(Retrato(), antes);
    EXPECT_TRUE(ParcelasOrigem(Vista(b)).value(0).Paga == false);
    // The claim covers the whole of order 8, 200 - 200 = 0. With nothing left to receive, header
    // and instalment are both removed.
    EXPECT_DOUBLE_EQ(AjustaFinanceiro(Vista(b), "ANA"), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From CtReceb Where Documento = '8'").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where Documento = '8'").toInt(), 0);
}

TEST_F(GarantiasDb, PesquisaFichaERelatorio) {
    // The printed texts are compared with stored ones, so the moment of printing has to be pinned
    // before any sheet or report is built.
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
    ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'ROLAMENTO DE RODA DIANTEIRA', 1, 1, 0)");
    ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = 1");
    const int a = Claim(7, 2);
    const int b = IncluiGarantiaAvulsa({2, 1, "TRINCADO", "", 8, 11}, "ANA");
    const int c = Claim(8, 1.5);
    // The free-standing claim was created without passing a date, so all three are set to the same
    // day to keep the printed text independent of the day of the run.
    ExecutaSQL("Update Garantias Set DataGarantia = '2026-06-25'");
    SalvaDadosEnvio(Vista(a), {5, QDate(2026, 7, 1), "1234", 55, std::nullopt, std::nullopt}, "ANA");
    // Search: by customer (an order's or a claim without one), by product (order items only).
    auto codigos = [](const QVector<TLinhaPesquisa>& l) {
        QList<int> r;
        for (const auto& x : l) r << x.CodGarantia;
        return r;
    };
    TFiltroGarantias f;
    f.CodCli = 11;
    EXPECT_EQ(codigos(PesquisaGarantias(f)), QList<int>{b});
    f = {};
    // The second claim is for product 2 and still is not found, because this filter looks at order
    // items and that claim has no order of its own.
    f.CodPro = 2;
    EXPECT_TRUE(PesquisaGarantias(f).isEmpty());
    f = {};
    // Filtering by 0 must also find the free-standing claim, whose concession is null. The search
    // lists the newest first, c, b, a, while the report below runs the other way.
    f.Concessao = 0;
    EXPECT_EQ(codigos(PesquisaGarantias(f)), (QList<int>{c, b, a}));
    // The sheet of a sent claim, and the report of all three, in claim order.
    const auto ficha = MontaFichaGarantia(Vista(a));
    EXPECT_EQ(ficha->Config.TamanhoQteLinhas, 33);
    EXPECT_EQ(ficha->LinhasPagina(0).value(13), "  Qtde: 2               Custo: 60,00");
    QByteArray texto = ficha->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("logistics/ficha_garantia.txt", texto));
    TFiltroRelGarantias r;
    const auto rel = MontaRelGarantias(r);
    // Indexes start at 0, so value(6) is the seventh printed line. Past the end value() gives an
    // empty string, which lets a page that is too short fail the comparison instead of crashing.
    const QStringList l = rel->LinhasPagina(0);
    EXPECT_TRUE(l.value(6).startsWith(QString::number(a)));
    EXPECT_TRUE(l.value(8).startsWith(QString::number(c)));
    texto = rel->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("logistics/rel_garantias.txt", texto));
    // "Status cliente" waiting takes the claim without an order too.
    r.Concessao = 0;
    EXPECT_EQ(MontaRelGarantias(r)->LinhasPagina(0).value(7).left(3).trimmed(), QString::number(b));
    // Rows down to line 62, then a new page whose header starts on line 2.
    for (int i = 0; i < 60; ++i) Claim(7, 0.01);
    const auto longo = MontaRelGarantias({});
    // Stops the test here if the count is wrong, since the lines below read the second page.
    ASSERT_EQ(longo->QuantidadePaginas(), 2);
    EXPECT_EQ(longo->LinhasPagina(0).value(61).isEmpty(), false);
    EXPECT_EQ(longo->LinhasPagina(0).value(62), "");
    EXPECT_TRUE(longo->LinhasPagina(1).value(1).startsWith("ORVALIS VERSAO 6"));
    EXPECT_TRUE(longo->LinhasPagina(1).value(6).startsWith("Nº    Pedido"));
    DefineAgoraRelatorio(QDateTime());
}

}  // namespace
