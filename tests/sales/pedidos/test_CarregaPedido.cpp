/*
 * Database tests that load a stored order into one TPedidoCarregado, plus the small calls that
 * rewrite costs or look up quantities and order numbers. The fixture adds catalogue rows to the
 * shop data of its base, and each test then inserts its orders and whatever lines, receivables,
 * export or phase rows it needs straight into the tables. CarregaPedido runs after that, and the
 * test compares the totals, descriptions and marks it worked out. Several tests change a column
 * and load the same order again, so their steps build on one another and can't be reordered
 * freely.
 */
#include "../TerminalTeste.h"

#include "foundation/Erros.h"
#include "sales/pedidos/CarregaPedido.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

// Orders of the small shop: 100 on the "30/60/90" condition (10 % surcharge), the lines' informed
// prices kept apart from the charged ones.
class CarregaPedidoDb : public LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        // A skip raised in the base SetUp ends only that function, so without this return the
        // inserts below would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        // Only product 1 gets a maker, a description and the reference 'VI-1' (the prefix joined
        // to its code). The update relies on the base having created that product; the totals test
        // reads these names from its line.
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = 1, ReferenciaInterna = 'VI-' || CodPro, Local = 'A1' Where CodPro = 1");
    }
    // The header is stored with zero totals, so a total expected by a test has to come from the
    // lines or from a column set through extra. That text is pasted into an Update as its Set
    // list, with v bound to any placeholders in it; when it is empty no update runs.
    static void Pedido(int codPed, const QString& extra = QString(), const QVariantList& v = {}) {
        ExecutaSQL(QStringLiteral("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, "
                                  "ValFrete, ValDespAce, TotalPed, TotalItens, TotalServicos) "
                                  "values (?, 1, 10, 2, 2, '2026-06-20', '14:35:10', 'N', 0, 0, 0, 0, 0, 0)"),
                   {codPed});
        if (!extra.isEmpty()) ExecutaSQL(QStringLiteral("Update Pedidos Set ") + extra + QStringLiteral(" Where CodPed = ") + QString::number(codPed), v);
    }
    // precoInf is a QVariant so that a test can store Null by passing QVariant(), which is a
    // different case from an informed price of 0.
    static void Item(int codPed, int codPro, double qtd, double preVenda, double desconto, QVariant precoInf) {
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PrecoInf) values (?, ?, ?, ?, ?, ?)",
                   {codPed, codPro, qtd, preVenda, desconto, precoInf});
    }
};

TEST_F(CarregaPedidoDb, TotaisDasLinhasEDoPedido) {
    // 3 x 10,00 less 5 % is 28,50 (9,50 each); 2 x 55,00 is 110,00; a 10 % general discount on the
    // products only, services 45,00 apart; freight 15 and expenses 2,50.
    Pedido(50, "Desconto = 10, ValFrete = 15, ValDespAce = 2.5, TotalServicos = 45, TipoEntrega = 'E', Observacao = 'OBS'");
    // 10 / 1.1 is the informed price of about 9,09 that a 10 % surcharge turns into the charged
    // 10.
    Item(50, 1, 3, 10, 5, 10 / 1.1 * 1.0);
    Item(50, 2, 2, 55, 0, 50);
    const TPedidoCarregado p = CarregaPedido(50);
    ASSERT_EQ(p.Produtos.size(), 2);
    const TLinhaProdutoPV& a = p.Produtos[0];
    EXPECT_DOUBLE_EQ(a.TotalItem, 28.5);
    EXPECT_NEAR(a.PreLiq, 9.5, 1e-9);
    EXPECT_EQ(a.DescDescPro, "VELA DE IGNICAO");
    EXPECT_EQ(a.DesFabr, "BOSCH");
    EXPECT_EQ(a.ReferenciaInterna, "VI-1");
    // The rate comes from the first line: 10 % surcharge, so each line is re-priced from its
    // informed price to the same charged price.
    EXPECT_NEAR(p.TaxaCondicao, -10, 1e-9);
    EXPECT_NEAR(p.Produtos[1].PreVenda, 55, 1e-9);
    EXPECT_DOUBLE_EQ(p.SomaLinhas, 138.5);
    // The lines give 28,50 + 110,00 = 138,50, and the header's TotalServicos brings the gross to
    // 183,50 although the order has no service rows. The discount is 10 % of 138,50 = 13,85, and
    // the net is 183,50 - 13,85 + 15,00 + 2,50 = 187,15.
    EXPECT_DOUBLE_EQ(p.ValorBruto, 183.5);
    EXPECT_DOUBLE_EQ(p.ValorDesconto, 13.85);
    EXPECT_NEAR(p.ValorLiquido, 183.5 - 13.85 + 15 + 2.5, 1e-9);
    // The discount spread over the lines adds up to the amount.
    EXPECT_NEAR(p.Produtos[0].DescontoGeral + p.Produtos[1].DescontoGeral, 13.85, 1e-9);
    EXPECT_EQ(p.Entrega, "ENTREGAR");
    EXPECT_EQ(p.NomeCli, "OFICINA DO ZE");
    EXPECT_EQ(p.DesCondPag, "30/60/90");
    EXPECT_EQ(p.DesFinal, "CARTAO");
    EXPECT_EQ(p.NomeVen, "JOAO DA SILVA SAURO");
    // Without a quote the text is the bare letter; with one its number follows, as
    // ExportacaoENotas checks.
    EXPECT_EQ(p.Orcamento, "O");
}

TEST_F(CarregaPedidoDb, PedidosQueNaoAbriam) {
    // A free first line (informed price 0) does not set the rate: the next line does.
    Pedido(60);
    // The free line is inserted first and must come back first, since Produtos[0] is read below as
    // the free one. The rate then comes from 110 against 100, and the gross is 2 x 110 = 220.
    Item(60, 2, 1, 0, 0, 0);
    Item(60, 1, 2, 110, 0, 100);
    TPedidoCarregado p = CarregaPedido(60);
    EXPECT_NEAR(p.TaxaCondicao, -10, 1e-9);
    EXPECT_NEAR(p.ValorBruto, 220, 1e-9);
    EXPECT_DOUBLE_EQ(p.Produtos[0].TotalItem, 0);

    // Only free lines: rate 0, nothing divided by zero.
    Pedido(61);
    Item(61, 2, 1, 0, 0, 0);
    p = CarregaPedido(61);
    EXPECT_EQ(p.TaxaCondicao, 0);
    EXPECT_EQ(p.ValorLiquido, 0);

    // Lines stored without an informed price keep the price they were sold at.
    Pedido(62);
    // QVariant() stores Null, so there is no informed price to rework from: 30 stays and the gross
    // is 2 x 30 = 60.
    Item(62, 1, 2, 30, 0, QVariant());
    p = CarregaPedido(62);
    EXPECT_NEAR(p.Produtos[0].PreVenda, 30, 1e-9);
    EXPECT_NEAR(p.ValorBruto, 60, 1e-9);

    // An order without a payment condition still opens, without its description.
    Pedido(63, "CodCondPag = Null");
    // Informed and charged prices are both 100, so a net of 100 shows that the Null condition adds
    // nothing; its code reads as 0.
    Item(63, 1, 1, 100, 0, 100);
    p = CarregaPedido(63);
    EXPECT_TRUE(p.DesCondPag.isEmpty());
    EXPECT_EQ(p.CodCondPag, 0);
    EXPECT_NEAR(p.ValorLiquido, 100, 1e-9);

    // The message is checked as well, hence try and catch instead of EXPECT_THROW. ADD_FAILURE is
    // needed because a load that returned normally would otherwise let the test pass.
    try {
        CarregaPedido(999);
        ADD_FAILURE() << "an order that does not exist loaded";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Pedido 999 não encontrado!");
    }
}

TEST_F(CarregaPedidoDb, LinhaLivreEServicos) {
    // Product -3 hangs on generic catalogue rows of code 0. The order's own PedidosPD row holds
    // the typed description, maker and code, and these must replace the generic ones.
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (0, 'DESCRICAO DINAMICA', 1, 1, 0)");
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (0, 'FABRICANTE DINAMICO')");
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, PreVenda, Estoque) values (-3, '0', 0, 0, 0, 0)");
    Pedido(70, "CodVeiculo = 1, TotalServicos = 80");
    Item(70, -3, 1, 25, 0, 25);
    ExecutaSQL("Insert into PedidosPD (CodPed, CodPro, Descricao, Fabricante, CodProFabr) values (70, -3, 'PARAFUSO ESPECIAL', 'LOJA', 'PX-9')");
    ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic) values (1, 'CARLOS')");
    ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic) values (2, 'BETO')");
    // The first service leaves Qtd Null and fills CodAplic and CodAplic3, whose names come back
    // joined by a slash. The second is cancelled, so its 40 stays out and the gross is 25 + 80 =
    // 105.
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, Valor, PrecoInf, Desconto, Cancelado, CodAplic, CodAplic3) "
               "values (70, 1, 'ALINHAMENTO', Null, 80, 80, 0, 'N', 1, 2)");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, Valor, PrecoInf, Desconto, Cancelado) "
               "values (70, 2, 'BALANCEAMENTO', 1, 40, 40, 0, 'S')");
    TPedidoCarregado p = CarregaPedido(70);
    ASSERT_EQ(p.Produtos.size(), 1);
    EXPECT_EQ(p.Produtos[0].DescDescPro, "PARAFUSO ESPECIAL");
    EXPECT_EQ(p.Produtos[0].CodProFabr, "PX-9");
    EXPECT_EQ(p.Produtos[0].DesFabr, "LOJA");
    // Cancelled services never show; a service without quantity counts 1.
    ASSERT_EQ(p.Servicos.size(), 1);
    EXPECT_EQ(p.Servicos[0].Aplicadores, "CARLOS/BETO");
    EXPECT_EQ(p.Servicos[0].Qtd, 1);
    EXPECT_EQ(p.Servicos[0].DesServico, "ALINHAMENTO");
    EXPECT_NEAR(p.ValorBruto, 105, 1e-9);

    // Without a vehicle an order shows no services, even with rows.
    ExecutaSQL("Update Pedidos Set CodVeiculo = Null Where CodPed = 70");
    // The service rows are still stored; clearing the vehicle code is enough to empty the list.
    p = CarregaPedido(70);
    EXPECT_TRUE(p.Servicos.isEmpty());
}

TEST_F(CarregaPedidoDb, MarcaDeRecebimento) {
    // Cashier opening 12 is inserted once and isn't among the rows the loop deletes, so the cases
    // can refer to it.
    ExecutaSQL("Insert into TerRec (CodTR, Usuario, Fechado) values (12, 'ANA', 'S')");
    // Each case lists the statements that bring an open order to its state, then the mark and font
    // size expected. Paying one of the two installments is enough for a received mark, and a
    // TerRecItens row for the document replaces MANUAL with the cashier number. For a grouped
    // order the payment and the cashier entry sit on the group's document G1. The longest mark
    // expects size 12 instead of 16.
    struct {
        const char* caso;
        QStringList sql;
        const char* marca;
        int fonte;
    } casos[] = {
        {"em aberto", {}, "", 16},
        {"recebido fora do caixa", {"Update CtItRec Set DataPagto = '2026-06-21' Where Documento = '80' And NPrest = 1"}, "RECEBIDO - MANUAL", 16},
        {"recebido no caixa 12",
         {"Update CtItRec Set DataPagto = '2026-06-21' Where Documento = '80' And NPrest = 1",
          "Insert into TerRecItens (CodTR, CodLanc, CodCli, Documento) values (12, 1, 10, '80')"},
         "RECEBIDO - TR 12", 16},
        {"agrupado em aberto", {"Update CtItRec Set DocGrupo = 'G1' Where Documento = '80'"}, "AGRUPAMENTO", 16},
        {"grupo recebido no caixa 12",
         {"Update CtItRec Set DocGrupo = 'G1' Where Documento = '80'",
          "Update CtItRec Set DataPagto = '2026-06-21' Where Documento = 'G1'",
          "Insert into TerRecItens (CodTR, CodLanc, CodCli, Documento) values (12, 1, 10, 'G1')"},
         "AGRUPAMENTO(RECEBIDO TR 12)", 12},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The rows are rebuilt for each case because the statements of the one before changed
        // them. Rows that refer to others go first: CtReceb, for example, carries the order's code
        // and is deleted before Pedidos.
        ExecutaSQL("Delete From TerRecItens");
        ExecutaSQL("Delete From CtItRec");
        ExecutaSQL("Delete From CtReceb");
        ExecutaSQL("Delete From PedidosItens");
        ExecutaSQL("Delete From Pedidos");
        Pedido(80);
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, CodPed) values (10, '80', 100, 80)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, '80', 1, '80/A', 50, '2026-07-20')");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, '80', 2, '80/B', 50, '2026-08-20')");
        // G1 is present in each case, but the order belongs to it only when DocGrupo names it, so
        // the ungrouped cases also show that its mere presence changes nothing.
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (10, 'G1', 100)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, 'G1', 1, 'G1', 100, '2026-07-20')");
        for (const QString& s : c.sql) ExecutaSQL(s);
        const TRecebimentoPV r = CarregaPedido(80).Recebimento;
        EXPECT_EQ(r.Marca, c.marca);
        EXPECT_EQ(r.TamanhoFonte, c.fonte);
        // indexOf gives -1 when the mark doesn't mention a grouping, so DocGrupo must be empty in
        // exactly those cases.
        EXPECT_EQ(r.DocGrupo.isEmpty(), QString(c.marca).indexOf("AGRUPAMENTO") < 0);
    }
}

TEST_F(CarregaPedidoDb, ExportacaoENotas) {
    // The point-of-sale table belongs to the export; a database without it makes a small one here.
    if (!ValorSQL("Select 1 From Rdb$Relations Where Rdb$Relation_Name = 'PDVPEDVENDA'").isValid())
        ExecutaSQL("Create Table PdvPedVenda (CodPed Integer Not Null Primary Key, Coo Varchar(10))");
    ExecutaSQL("Insert into PdvPedVenda (CodPed, Coo) values (15, '000123')");
    Pedido(90, "CodPedEcf = 15");
    EXPECT_EQ(CarregaPedido(90).Exportado, "EXPORTADO ECF-N° 15-COO 000123");
    // CodPedEcf stays set when CodNF is added, and CodNF stays when CodNFSD is added. The steps
    // therefore prove a precedence: the series D note wins over the invoice, and the invoice over
    // the export.
    ExecutaSQL("Update Pedidos Set CodNF = 40 Where CodPed = 90");
    TPedidoCarregado p = CarregaPedido(90);
    EXPECT_EQ(p.Exportado, "NOTA FISCAL Nº 40");
    EXPECT_EQ(p.NumeroNota, "40");
    ExecutaSQL("Update Pedidos Set CodNFSD = 41 Where CodPed = 90");
    EXPECT_EQ(CarregaPedido(90).Exportado, "NOTA FISCAL SÉRIE D Nº 41");
    // Quotes: a service order reads "OS".
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (500, 1, 10, 'S')");
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (501, 1, 10, 'O')");
    ExecutaSQL("Update Pedidos Set CodOrc = 500 Where CodPed = 90");
    EXPECT_EQ(CarregaPedido(90).Orcamento, "OS500");
    ExecutaSQL("Update Pedidos Set CodOrc = 501 Where CodPed = 90");
    EXPECT_EQ(CarregaPedido(90).Orcamento, "O501");
}

TEST_F(CarregaPedidoDb, FluxoEDevolucaoTotal) {
    Pedido(100);
    // PvSub is stored on 101 alone, yet both orders must describe the substitution, each from its
    // own side.
    Pedido(101, "PvSub = 100");
    ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (1, 100, 'ANA', '2026-06-20', '10:00:00', 'AS')");
    ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (2, 100, 'BIA', '2026-06-20', '10:30:00', 'ES')");
    // With no picking or delivery in use, no phases at all.
    TPedidoCarregado p = CarregaPedido(100);
    EXPECT_FALSE(p.UsaFluxo);
    EXPECT_TRUE(p.Fluxo.isEmpty());
    // The substitution is already stored at this point, but its note stays empty until the setting
    // below is turned on.
    EXPECT_TRUE(p.NotaSubstituicao.isEmpty());

    ExecutaSQL("Update Config Set TemEntrSep = 'A'");
    // The settings are reloaded after the update so that the next CarregaPedido works with the new
    // value.
    cdsConfig().Carrega();
    p = CarregaPedido(100);
    ASSERT_EQ(p.Fluxo.size(), 2);
    // The latest phase comes first: row 2, of 10:30, is at index 0 and supplies the picker and the
    // time shown.
    EXPECT_EQ(p.Fluxo[0].Fase, "EM SEPARAÇÃO");
    EXPECT_EQ(p.Separador, "BIA");
    EXPECT_EQ(p.DataHoraFase, "20/06/2026 - 10:30:00");
    EXPECT_FALSE(p.BotoesIncorreto);
    EXPECT_EQ(p.NotaSubstituicao, "Pedido emitido em substituição ao PV 101");
    EXPECT_EQ(CarregaPedido(101).NotaSubstituicao, "Pedido substituido pelo PV 100");
    ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase, Finalizacao) "
               "values (3, 100, 'ANA', '2026-06-21', '09:00:00', 'EE', 'ENTREGUE')");
    // Once the latest phase is this one, closed with a Finalizacao, the picker goes blank and
    // BotoesIncorreto turns on.
    p = CarregaPedido(100);
    EXPECT_TRUE(p.BotoesIncorreto);
    EXPECT_TRUE(p.Separador.isEmpty());

    // An order left without lines: returned in full when it has returns or claims.
    EXPECT_TRUE(p.SemLinhas);
    EXPECT_FALSE(p.DevolvidoNaTotalidade);
    ExecutaSQL("Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd) values (1, 100, 1, 1)");
    EXPECT_TRUE(CarregaPedido(100).DevolvidoNaTotalidade);
}

TEST_F(CarregaPedidoDb, CustosReescritos) {
    Pedido(110, "CodVeiculo = 1");
    Item(110, 1, 1, 100, 0, 100);
    ExecutaSQL("Update Produtos Set Precus = 61.5 Where CodPro = 1");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, Valor, PrecoInf, Cancelado) values (110, 1, 'MAO DE OBRA', 1, 50, 50, 'N')");
    // AtualizaCustoItem is given no cost: it copies the product's current Precus to the line and
    // returns it, whereas AtualizaCustoServico stores the value passed in.
    EXPECT_DOUBLE_EQ(AtualizaCustoItem(110, 1), 61.5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Precus From PedidosItens Where CodPed = 110").toDouble(), 61.5);
    AtualizaCustoServico(110, 1, 12.34);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Precus From PedidosServicos Where CodPed = 110").toDouble(), 12.34);
    // A line gone meanwhile is said, not silently ignored.
    EXPECT_THROW(AtualizaCustoItem(110, 2), EOrvalis);
    EXPECT_THROW(AtualizaCustoServico(110, 9, 1), EOrvalis);
    EXPECT_EQ(QtdItemPedido(110, 1), 1);
    EXPECT_EQ(QtdItemPedido(110, 2), 0);
    // This holds only while the fixture's data has no order numbered above 110.
    EXPECT_EQ(MaiorPV(), 110);
}

}  // namespace
