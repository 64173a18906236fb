/*
 * Checks two reports on sales orders, the list of an order's returns and the sales statement,
 * against a database, and the statement's filter builder without one. The fixture fixes the report
 * clock and completes the rows its base class provides, so that the printed text does not vary
 * with the day of the run. The report tests add returns, services or orders, build the document,
 * and compare its whole text with a stored copy or single lines by position. The filter test
 * compares the SQL text and the bound values exactly, including their order.
 */
#include "PedidoTeste.h"

#include "foundation/PaginaRD.h"
#include "sales/pedidos/ExtratoVendas.h"
#include "sales/pedidos/RelatorioDevolucoes.h"

using namespace orv;
using namespace orv::vendas;

namespace {

class RelatoriosPedidoDb : public orvteste::PedidoPVDb {
protected:
    void SetUp() override {
        PedidoPVDb::SetUp();
        // A skip raised inside the base SetUp ends only that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        DefineAgoraRelatorio(QDateTime(QDate(2026, 7, 1), QTime(9, 30, 0)));
        ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS LTDA'");
        // The configuration is read again after the update, so that the reports see the company
        // name just written.
        cdsConfig().Carrega();
        if (!ValorSQL("Select 1 From UF Where CodUF = 'RS'").isValid())
            ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('RS', 'RIO GRANDE DO SUL')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'PORTO ALEGRE', 'RS')");
        ExecutaSQL("Update Clientes Set EndCli = 'AV IPIRANGA 1200', BairroCli = 'AZENHA', CodCidade = 1, CodUF = 'RS', "
                   "Tel1Cli = '5133334444', CnpjCli = '12345678000195' Where CodCli = 10");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (1, 'VELA DE IGNICAO', 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (9, 'ALINHAMENTO', 1)");
        // The reference is built from the product code: product 1 gets RI1 and product 2 gets RI2.
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = 1, ReferenciaInterna = 'RI' || CodPro, CodUn = 'PC' "
                   "Where CodPro In (1, 2)");
        // Code -1 stands for an item without a catalogue entry: the order line points to this row,
        // and its description, maker and reference come from PedidosPD under the same order and
        // code.
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna) values (-1, '0', '0')");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, -1, 2, 15, 15, 0)");
        ExecutaSQL("Insert into PedidosPD (CodPed, CodPro, Descricao, Fabricante, CodProFabr) "
                   "values (500, -1, 'TAMPA ESPECIAL', 'GENERICO', 'TP-1')");
        // Service 3 has no text of its own; CodDesc 9 leads to ALINHAMENTO in DescProd.
        ExecutaSQL("Insert into Servicos (CodServico, CodDesc) values (3, 9)");
        ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic) values (1, 'CARLOS')");
        ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic) values (2, 'PAULO')");
        ExecutaSQL("Update Pedidos Set Desconto = 10, Hora = '10:15:30' Where CodPed = 500");
    }
    void TearDown() override {
        // The null date-time withdraws the fixed clock, which would otherwise stay set for the
        // tests that run later in the same process.
        DefineAgoraRelatorio(QDateTime());
        PedidoPVDb::TearDown();
    }
    // Adds one returned line to order 500, dated 2026-06-25. An empty reason is stored as a typed
    // SQL null, not as an empty text, so the report also meets a return without a reason.
    static void Devolve(int item, int codPro, double qtd, double preco, double desc, const char* motivo) {
        ExecutaSQL("Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev, MotivoDev) "
                   "values (500, ?, ?, ?, ?, ?, '2026-06-25', ?)",
                   {item, codPro, qtd, preco, desc, *motivo ? QVariant(motivo) : QVariant(QMetaType(QMetaType::QString))});
    }
};

TEST_F(RelatoriosPedidoDb, RelatorioDeDevolucoes) {
    // One catalogue item at full price and one uncatalogued item with a 10 % discount and no
    // reason, so both kinds of line reach the stored text.
    Devolve(1, 1, 2, 100, 0, "DEFEITO DE FABRICA");
    Devolve(2, -1, 1, 15, 10, "");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, CodAplic, CodAplic2, Qtd, Valor, PrecoInf, Desconto, Cancelado) "
               "values (500, 1, 3, 1, 2, 1, 60, 60, 5, 'S')");
    // A cancelled service without a first installer is not listed.
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, Valor, PrecoInf, Cancelado) "
               "values (500, 2, 'LAVAGEM', 1, 20, 20, 'S')");
    const auto doc = MontaRelatorioDevolucoes(500, 120, 6);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->QuantidadePaginas(), 1);
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("sales/devolucoes_pedido.txt", texto));
    // Tested apart from the stored copy, so that the rule still holds if that copy is ever
    // renewed.
    EXPECT_FALSE(texto.contains("LAVAGEM"));
}

TEST_F(RelatoriosPedidoDb, RelatorioDeDevolucoesSemItensDocumentosELista) {
    // Nothing returned: headings, a total of 0,00 without a discount line, the signatures.
    {
        const auto doc = MontaRelatorioDevolucoes(500, 320, 0);
        // Pages and lines count from 0. The fixed positions below depend on the layout of an empty
        // list, so a heading line added or removed shifts them.
        const QStringList l = doc->LinhasPagina(0);
        EXPECT_EQ(l[9], "");
        EXPECT_FALSE(doc->TextoPagina(0).contains("Desconto"));
        EXPECT_TRUE(l[25].trimmed() == "0,00") << l[25].toStdString();
        EXPECT_TRUE(l[30].contains("FINANCEIRO") && l[30].contains("CONSUMIDOR FINAL"));
    }
    // Fourteen digits print as 12345678/0001-95 and eleven as 123456789-09. With neither number
    // the label is left out too.
    const struct {
        const char* cnpj;
        const char* cpf;
        const char* esperado;
    } documentos[] = {{"12345678000195", "", "CNPJ: 12345678/0001-95"}, {"", "12345678909", "CPF: 123456789-09"}, {"", "", ""}};
    for (const auto& d : documentos) {
        // The first character decides between a value and a null: an empty text in the table above
        // reaches the database as null.
        ExecutaSQL("Update Clientes Set CnpjCli = ?, CpfCli = ? Where CodCli = 10",
                   {*d.cnpj ? QVariant(d.cnpj) : QVariant(QMetaType(QMetaType::QString)),
                    *d.cpf ? QVariant(d.cpf) : QVariant(QMetaType(QMetaType::QString))});
        const QString linha = MontaRelatorioDevolucoes(500, 320, 0)->LinhasPagina(0)[2];
        // The document number sits in the 26 columns from 59 on; trimming removes the padding of
        // that field.
        EXPECT_EQ(linha.mid(59, 26).trimmed(), d.esperado);
    }
    // A long list goes on to a second page that repeats the title.
    for (int i = 1; i <= 14; ++i) Devolve(i, 1, 0.1, 100, 0, "TROCA");
    // Fourteen rows are enough to pass the end of the first page with these arguments.
    const auto doc = MontaRelatorioDevolucoes(500, 320, 0);
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    EXPECT_TRUE(doc->LinhasPagina(1)[0].startsWith("RELAÇÃO DE DEVOLUÇÕES DO PV - AUTO PECAS ORVALIS LTDA"));
    EXPECT_TRUE(doc->LinhasPagina(1)[0].endsWith("Página 2"));
}

TEST(ExtratoVendas, FiltrosComValoresLigados) {
    // Each case changes a fresh filter and gives the SQL and values expected. Every condition
    // begins with " And ", so the result can be appended to an existing Where clause, and an empty
    // result adds nothing.
    const struct {
        const char* caso;
        std::function<void(TFiltroExtrato&)> muda;
        const char* sql;
        QVariantList valores;
    } casos[] = {
        {"padrao", [](TFiltroExtrato&) {}, " And P.Cancelado = 'N'", {}},
        {"todos", [](TFiltroExtrato& f) { f.Status = TStatusExtrato::Todos; }, "", {}},
        {"periodo e numeros",
         [](TFiltroExtrato& f) {
             f.Status = TStatusExtrato::Cancelados;
             f.DataIni = QDate(2026, 6, 1);
             f.PedidoFim = 900;
         },
         " And P.Cancelado = 'S' And P.Data >= ? And P.CodPed <= ?", {QDate(2026, 6, 1), 900}},
        {"listas",
         [](TFiltroExtrato& f) {
             // The values follow the question marks in the SQL, not the order of assignment here:
             // external sellers (4) come before the payment types (1, 2). Swapping two conditions
             // in the builder without their values would bind the wrong codes.
             f.Status = TStatusExtrato::Todos;
             f.Vendedores = {3};
             f.Finalizadoras = {1, 2};
             f.VendedoresExternos = {4};
             f.CondPags = {7};
         },
         " And P.CodVen In (?) And C.CodVenExterno In (?) And P.CodFinal In (?, ?) And P.CodCondPag In (?)", {3, 4, 1, 2, 7}},
        {"cliente, origem, atividade exceto e indicador",
         [](TFiltroExtrato& f) {
             // Excluding an activity also needs the Is Null branch: in SQL a null compared with <>
             // is not true, so customers without an activity would drop out.
             f.Status = TStatusExtrato::Todos;
             f.CodCli = 10;
             f.Origem = TOrigemExtrato::Pedido;
             f.Atividade = 5;
             f.ExcetoAtividade = true;
             f.Indicador = 11;
         },
         " And P.CodCli = ? And O.TipoOrc <> 'S' And (C.CodAtivCli <> ? Or C.CodAtivCli Is Null) And P.Indicador = ?", {10, 5, 11}},
        {"ordem de servico", [](TFiltroExtrato& f) { f.Status = TStatusExtrato::Todos; f.Origem = TOrigemExtrato::OrdemServico; },
         " And O.TipoOrc = 'S'", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TFiltroExtrato f;
        c.muda(f);
        const TCondicoesExtrato r = MontaFiltrosExtrato(f);
        EXPECT_EQ(r.Sql, c.sql);
        EXPECT_EQ(r.Valores, c.valores);
    }
    // The code is right-aligned in five columns, so 12 gets three leading spaces; the next check
    // reads the code back from that same text.
    EXPECT_EQ(EntradaLista(12, "JOAO"), "   12 - JOAO");
    EXPECT_EQ(CodigoEntradaLista("   12 - JOAO"), 12);
}

TEST_F(RelatoriosPedidoDb, ExtratoDeVendas) {
    // Order 500: products (with 10 % order discount), a service, freight 15 and a cashier discount
    // of 5. Order 501: services only, one with no discount of its own. Order 502: cancelled.
    ExecutaSQL("Update Pedidos Set ValFrete = 15, VlrDescTr = 5 Where CodPed = 500");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Qtd, Valor, PrecoInf, Desconto, Cancelado) "
               "values (500, 1, 3, 1, 60, 60, 0, 'N')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, Desconto, VlrDescFin) "
               "values (501, 2, 11, 2, 1, '2026-06-21', 'N', 0, 4)");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, Valor, PrecoInf, Desconto, Cancelado) "
               "values (501, 1, 'GUINCHO', 1, 100, 100, Null, 'N')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, Desconto) "
               "values (502, 1, 10, 1, 1, '2026-06-22', 'S', 0)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (502, 1, 1, 100, 0)");
    TFiltroExtrato f;
    f.Secoes = TSecoesExtrato::ProdutosEServicos;
    // The period is given twice: as text, and as the dates from which the conditions are built.
    f.TextoDataIni = "01/06/2026";
    f.TextoDataFim = "30/06/2026";
    f.DataIni = QDate(2026, 6, 1);
    f.DataFim = QDate(2026, 6, 30);
    const auto doc = MontaExtrato(f);
    ASSERT_EQ(doc->QuantidadePaginas(), 1);
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("sales/extrato_vendas.txt", texto));
    EXPECT_TRUE(texto.contains("Numero de Pedidos: 1"));
    // The line break before 502 ties the search to the start of a line, so the same digits inside
    // an amount or a date do not count. The filter keeps its default status, which leaves
    // cancelled orders out.
    EXPECT_FALSE(texto.contains("\n502 "));

    // No order matches: the page header only.
    f.DataIni = f.DataFim = QDate(2020, 1, 1);
    // Only the dates were moved; the rest of the filter is as before, so the empty result comes
    // from the period alone.
    const QString vazio = MontaExtrato(f)->TextoPagina(0);
    EXPECT_TRUE(vazio.contains("Vlr liquido"));
    EXPECT_FALSE(vazio.contains("RESUMO") || vazio.contains("Numero de Pedidos"));
    EXPECT_EQ(vazio.trimmed().split('\n').size(), 8);   // the eight header lines and nothing else
}

}  // namespace
