/*
 * Checks how a list of sale orders becomes one pre-sale for the point of sale. AdicionaPedido puts
 * an order's rows and discounts in a TListaPV, LinhasKELD and LinhasTabelasPDV turn rows into
 * priced lines, and the Exporta functions write the pre-sale and mark its orders in
 * Pedidos.CodPedEcf. The first three tests use hand-made rows, while the others work on order 500
 * of the fixture and on orders they add. An export returns the new number, 0 when it is refused
 * beforehand, or kExportacaoFalhou when it breaks off while running.
 */
#include "PreVendaTeste.h"

#include "foundation/Erros.h"

using namespace orv;
using namespace orv::exportacao;

namespace {

// The quantity must not be zero, since the price is total / qtd. That price is left unrounded (10
// / 3 = 3,333...), so the rounding seen in the results comes from the functions under test.
TItemListaPV Linha(int codPro, double qtd, double total, double precus = 0, bool semEstoque = false) {
    TItemListaPV i;
    i.CodPro = codPro;
    i.CodProFabr = QString("F%1").arg(codPro);
    i.Qtd = qtd;
    i.PreVenda = total / qtd;
    i.TotalItem = total;
    i.Precus = precus;
    i.CodFiscal = "87083090";
    i.SemEstoque = semEstoque;
    return i;
}

// Writes a line as product:quantity x price = total, then d for discount and c for cost, so that
// one string compares a whole result. With precoLivre the price shows four decimals, without which
// 11,1127 would pass for 11,11.
QString Texto(const QVector<vendas::TItemPreVenda>& linhas, bool precoLivre = false) {
    QStringList r;
    for (const auto& l : linhas)
        r << QString("%1:%2x%3=%4 d%5 c%6")
                 .arg(l.CodPro)
                 .arg(l.Qtd)
                 .arg(l.PreVenda, 0, 'f', precoLivre ? 4 : 2)
                 .arg(l.TotalItem, 0, 'f', 2)
                 .arg(l.Desconto, 0, 'f', 2)
                 .arg(l.Precus, 0, 'f', 2);
    return r.join(' ');
}

// In the first case the price comes from the unrounded sum: (20,005 + 13,333) / 3 = 11,1127, where
// 33,34 / 3 would give 11,1133. The cost is weighted by quantity: (2 x 10 + 1 x 13) / 3 = 11.
TEST(PreVendaLinhas, PontoDeVendaSemArredondarOPreco) {
    const struct {
        const char* caso;
        QVector<TItemListaPV> itens;
        const char* esperado;
    } casos[] = {
        // 2 × cost 10,00 and 1 × cost 13,00 of one product make one line at cost 11,00.
        {"custo medio", {Linha(5, 2, 20.005, 10), Linha(5, 1, 13.333, 13)}, "5:3x11.1127=33.34 d0.00 c11.00"},
        // 3 × 3,3367 shows 10,02 against 10,01 charged: the residue goes to DESCONTO.
        {"residuo", {Linha(7, 3, 10.01, 1)}, "7:3x3.3367=10.01 d0.01 c1.00"},
        // Only consecutive rows merge: the rows arrive sorted by product.
        {"produtos distintos", {Linha(1, 1, 5, 2), Linha(2, 2, 8, 3), Linha(2, 1, 4, 3)},
         "1:1x5.0000=5.00 d0.00 c2.00 2:3x4.0000=12.00 d0.00 c3.00"},
    };
    for (const auto& c : casos) EXPECT_EQ(Texto(LinhasKELD(c.itens), true), c.esperado) << c.caso;
}

// D is what was charged minus what the lines come to at prices in cents. Two rows of 10,00 written
// as 3 x 3,33 leave 0,01 each, so a third row of 7,00 goes out as 7,02. A row without stock adds
// nothing to D: its 50,00 is not moved to the other lines.
TEST(PreVendaLinhas, TabelasDoPDVComDiferencaNaUltimaLinha) {
    const struct {
        const char* caso;
        QVector<TItemListaPV> itens;
        const char* esperado;
    } casos[] = {
        {"D zero", {Linha(1, 2, 20, 8)}, "1:2x10.00=20.00 d0.00 c8.00"},
        // 10,01 for 3 units: 3 × 3,34 = 10,02 is one cent too much, given back as discount.
        {"D abaixo de zero", {Linha(1, 3, 10.01)}, "1:3x3.34=10.02 d0.01 c0.00"},
        // 10,00 for 3 units: 3 × 3,33 = 9,99 misses a cent; the last line carries 10,00.
        {"D acima de zero", {Linha(1, 3, 10)}, "1:3x3.33=10.00 d0.01 c0.00"},
        // The difference runs over every line and lands on the last one written.
        {"D acumulado", {Linha(1, 3, 10), Linha(2, 3, 10), Linha(3, 1, 7)}, "1:3x3.33=9.99 d0.00 c0.00 2:3x3.33=9.99 d0.00 c0.00 3:1x7.02=7.02 d0.00 c0.00"},
        // The last product is out of stock: no line of it; the line before absorbs D.
        {"ultima sem estoque", {Linha(1, 3, 10), Linha(2, 1, 50, 0, true)}, "1:3x3.33=10.00 d0.01 c0.00"},
        {"tudo sem estoque", {Linha(2, 1, 50, 0, true)}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Texto(LinhasTabelasPDV(c.itens)), c.esperado) << c.caso;
}

TEST(PreVendaLinhas, DescontoAdicionalPorPedido) {
    TListaPV l;
    l.Itens = {Linha(1, 1, 1000), Linha(2, 2, 500)};
    // The amount is shared by each row's net: 300 x 1000 / 1500 = 200 and 300 x 500 / 1500 = 100.
    AplicaDescontoValor(l, 300);
    EXPECT_DOUBLE_EQ(l.Itens[0].DescontoAgrup, 200);
    EXPECT_DOUBLE_EQ(l.Itens[1].DescontoAgrup, 100);
    EXPECT_DOUBLE_EQ(TotaisLista(l).TotalItens, 1200);
    // A percentage starts again from each row's net: the amount above is gone.
    AplicaDescontoPercentual(l, 10);
    // 1.000,00 less 10 % is 900,00; applied on top of the 200,00 above it would have been 720,00.
    EXPECT_DOUBLE_EQ(l.Itens[0].TotalItem, 900);
    EXPECT_DOUBLE_EQ(TotaisLista(l).TotalItens, 1350);
    const struct {
        const char* caso;
        std::function<void()> aplica;
        const char* mensagem;
    } recusas[] = {
        {"valor acima do total", [&] { AplicaDescontoValor(l, 1500.01); }, "O desconto não pode ser maior que o total dos itens!"},
        {"valor negativo", [&] { AplicaDescontoValor(l, -1); }, "O desconto não pode ser negativo!"},
        {"percentual acima de 100", [&] { AplicaDescontoPercentual(l, 100.5); }, "O desconto não pode ser maior que 100%!"},
        {"percentual negativo", [&] { AplicaDescontoPercentual(l, -5); }, "O desconto não pode ser negativo!"},
    };
    // The limit is the net of 1.500,00 and not the 1.350,00 left by the discount in force. A
    // refused call must throw before it touches the rows, so the total is still 1.350,00 after
    // each one.
    for (const auto& r : recusas) {
        try {
            r.aplica();
            ADD_FAILURE() << r.caso;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), r.mensagem) << r.caso;
        }
        EXPECT_DOUBLE_EQ(TotaisLista(l).TotalItens, 1350) << r.caso;
    }
    AplicaDescontoValor(l, 1500);   // the whole net is allowed
    EXPECT_DOUBLE_EQ(TotaisLista(l).TotalItens, 0);
}

using orvteste::PreVendaDb;
// Gives these tests a suite name of their own over the shared fixture.
class PreVendaPDVDb : public PreVendaDb {};

TEST_F(PreVendaPDVDb, ListaComDescontosEAgrupamento) {
    // 3 products at 10,00 each; a grouping of 30,00 with 10,00 discount: 3,3333 each, the rest on the last.
    NovoPedido(501, 10, {{1, 1, 10, 0}, {2, 1, 10, 0}, {3, 1, 10, 0}});
    NovoPedido(502, 10, {{1, 2, 1000, 10}}, 15, 5, 5);
    TListaPV l;
    // The last value is Resto, which begins as the whole discount. Each row takes 10 x 10 / 30 =
    // 3,3333 from it, three rows take 9,9999, and AplicaRestoAgrupamento puts the 0,0001 left on
    // the last row. The struct goes in by address because Resto changes along the way.
    TAgrupamentoPV a{30, 10, 10};
    AdicionaPedido(l, 501, false, &a);
    AplicaRestoAgrupamento(l, a);
    ASSERT_EQ(l.Itens.size(), 3);
    EXPECT_DOUBLE_EQ(l.Itens[0].DescontoAgrup, 3.3333);
    EXPECT_NEAR(l.Itens[2].DescontoAgrup, 3.3334, 1e-9);
    EXPECT_DOUBLE_EQ(a.Resto, 0);
    EXPECT_DOUBLE_EQ(TotaisLista(l).TotalItens, 20);
    // 2 × 1.000,00 less 10 % (200,00), less 5 % general (90,00): 1.710,00, plus freight and expenses.
    AdicionaPedido(l, 502, false);
    EXPECT_DOUBLE_EQ(l.Itens[3].Desconto, 200);
    EXPECT_DOUBLE_EQ(l.Itens[3].DescontoGeral, 90);
    // 20,00 of order 501 and 1.710,00 of order 502 make 1.730,00; the 15,00 and 5,00 of order 502
    // enter only in TotalGeral.
    const TTotaisPV t = TotaisLista(l);
    EXPECT_DOUBLE_EQ(t.TotalItens, 1730);
    EXPECT_DOUBLE_EQ(t.TotalGeral, 1750);
    const struct {
        const char* caso;
        int pedido;
        bool porPedido;
        const char* prepara;
        const char* mensagem;
    } recusas[] = {
        {"ja na lista", 502, false, "", "Pedido já inserido na lista de exportação!"},
        {"exportado", 500, true, "Update Pedidos Set CodPedEcf = 44 Where CodPed = 500", "Pedido já foi exportado!\rNº da exportação: 44"},
        {"com NF-e por pedido", 500, true, "Update Pedidos Set CodPedEcf = Null, CodNF = 9 Where CodPed = 500",
         "Pedido já possui NF-e! Não é possível exportar para o ECF."},
    };
    // The cases run in sequence on one list. The second leaves CodPedEcf filled, so the third
    // clears it to reach the NF-e refusal. An empty prepara sends no SQL, and a refused order must
    // not stay in Pedidos.
    for (const auto& r : recusas) {
        if (*r.prepara) ExecutaSQL(r.prepara);
        try {
            AdicionaPedido(l, r.pedido, r.porPedido);
            ADD_FAILURE() << r.caso;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), r.mensagem) << r.caso;
        }
        EXPECT_EQ(l.Pedidos.size(), 2) << r.caso;
    }
}

TEST_F(PreVendaPDVDb, AgrupamentoRecusadoComPedidoJaExportado) {
    NovoPedido(501, 10, {{3, 1, 10, 0}});
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, 'G1', '2026-06-22', 1000, 1)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Inativa, DocGrupo, Desconto) "
               "values (10, 'G1', 1, 1000, '2026-07-22', 'N', 'GRUPO', 25)");
    // Orders 500 and 501 and the document NF-7 belong to the group through DocGrupo, while the
    // discount of 25 stands on the row of G1 itself.
    ExecutaSQL("Update CtItRec Set DocGrupo = 'G1' Where Documento = '500'");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, '501', '2026-06-22', 10, 1)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, 'NF-7', '2026-06-22', 10, 1)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Inativa, DocGrupo) values (10, '501', 1, 10, '2026-07-22', 'N', 'G1')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Inativa, DocGrupo) values (10, 'NF-7', 1, 10, '2026-07-22', 'N', 'G1')");
    const auto g = AgrupamentosOferecidos(10, "G");
    ASSERT_EQ(g.size(), 1);
    EXPECT_DOUBLE_EQ(g[0].Desconto, 25);
    // A document that is not all digits is no order.
    EXPECT_EQ(PedidosDoAgrupamento(10, "G1"), QVector<int>({500, 501}));
    ExecutaSQL("Update Pedidos Set CodNF = 3 Where CodPed = 501");
    try {
        // One invoiced member is enough to refuse the whole group. The members are found with
        // customer 0 as well.
        PedidosDoAgrupamento(0, "G1");
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgGrupoExportado);
    }
}

TEST_F(PreVendaPDVDb, TabelasDoPDVNumeraPeloGeradorEMarcaTodosOsPedidos) {
    NovoPedido(501, 10, {{1, 2, 1000, 0}, {3, 1, 10, 0}}, 15, 5);
    NovoPedido(502, 10, {}, 30);   // freight only: marked too, or it would be charged again
    // Moved by Gen_Id, which the ordinary user of a server may do (SET GENERATOR needs the owner); the
    // value is worked out as the row is fetched.
    ASSERT_TRUE(ExecutaSQL("Select Gen_Id(GEN_PDVPEDVENDA, 41 - Gen_Id(GEN_PDVPEDVENDA, 0)) From RDB$Database").next());
    ExecutaSQL("Update Config Set HabEstoqueF = 'S'");
    // Loads the settings again so that the HabEstoqueF just written reaches the export.
    cdsConfig().Carrega();
    // Fiscal stock for products 1 and 2 only: product 3 stays out and its 10,00 with it.
    ExecutaSQL("Insert into ProdutosMov2 (CodMov, CodPro, Tipo, QtdMov, QtdAtual) values (1, 1, 1, 10, 10)");
    ExecutaSQL("Insert into ProdutosMov2 (CodMov, CodPro, Tipo, QtdMov, QtdAtual) values (2, 2, 1, 10, 10)");
    TListaPV l = Lista({500, 501, 502});
    // Answers yes to the question about the products without stock; the export goes on without
    // them.
    dialogos.Respostas = {true};
    EXPECT_EQ(ExportaPVTabelasPDV(l), 43) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Perguntas.value(0), "Os produtos abaixo não possuem estoque e não serão migrados!\rConfirma exportação?\rP-30\r");
    EXPECT_EQ(ValorSQL("Select Gen_Id(GEN_PDVPEDVENDA, 0) From RDB$Database").toInt(), 42);
    // The items are 300,00 + 20,00 of order 500 and 2.000,00 of order 501. The total adds 15,00 +
    // 5,00 of order 501 and the 30,00 of order 502. CodPVRet holds 502, the last order of the
    // list.
    EXPECT_EQ(ValorSQL("Select CodCliente || '|' || Cast(ValItens As Numeric(15,2)) || '|' || Cast(TotalPed As Numeric(15,2)) || '|' "
                       "|| Status || '|' || CodPVRet || '|' || CodCondPag || '|' || Observacao From PDVPedVenda Where CodPed = 43")
                  .toString(),
              "10|2320.00|2370.00|O|502|2|BALCAO");
    // Product 1 is in two orders and becomes one line: 3 + 2 units, 300,00 + 2.000,00. The inner
    // query sorts by Item to give the text a steady order.
    EXPECT_EQ(ValorSQL("Select List(Ordem || ':' || CodPro || ':' || Cast(Qtd As Integer) || ':' || Cast(TotalItem As Numeric(15,2)), ' ') "
                       "From (Select * From PDVPedVendaItens Order By Item)")
                  .toString(),
              "1:1:5:2300.00 2:2:1:20.00");
    EXPECT_EQ(Marcas(), "500=43 501=43 502=43");
    EXPECT_EQ(dialogos.Textos().last(), "PV exportado com sucesso!\rNúmero orçamento gerado: 43");
    EXPECT_TRUE(l.Pedidos.isEmpty());
}

// These refusals come before any writing and return 0. The order stays in the list, so it can be
// exported once the record is corrected.
TEST_F(PreVendaPDVDb, RecusasNaoGravamNada) {
    const struct {
        const char* caso;
        const char* prepara;
        const char* mensagem;
    } casos[] = {
        {"sem CPF/CNPJ (em branco)", "Update Clientes Set CpfCli = '  ', CnpjCli = Null Where CodCli = 10",
         "Cliente sem CPF/CNPJ deve ser marcado como consumidor final!"},
        {"sem classificação fiscal", "Update Produtos Set CodFiscal = Null Where CodPro = 2", "Cadastro do produto F-20 sem classificação fiscal!"},
    };
    for (const auto& c : casos) {
        ExecutaSQL(c.prepara);
        TListaPV l = Lista({500});
        // Messages pile up from case to case, and value(0) below must be the first one of this
        // case.
        dialogos.Mensagens.clear();
        EXPECT_EQ(ExportaPVTabelasPDV(l), 0) << c.caso;
        EXPECT_EQ(dialogos.Textos().value(0), c.mensagem) << c.caso;
        EXPECT_EQ(l.Pedidos.size(), 1) << c.caso;
        EXPECT_EQ(Conta("Select Count(*) From PDVPedVenda"), 0) << c.caso;
        EXPECT_EQ(Marcas(), "500=-") << c.caso;
        // Both records are put right after each case, whichever was changed, so that the next one
        // meets just its own fault.
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Update Produtos Set CodFiscal = '87083090' Where CodPro = 2");
    }
}

TEST_F(PreVendaPDVDb, OutraEstacaoAgiuDepoisDaLista) {
    // Each list was made before another workstation acted on its order: refused by name, nothing written.
    const struct {
        const char* caso;
        const char* outra;
        const char* mensagem;
    } casos[] = {
        {"exportado", "Update Pedidos Set CodPedEcf = 7 Where CodPed = 500",
         "Pedido 500 já foi exportado, faturado ou cancelado por outro usuário!\rNada foi exportado."},
        {"faturado", "Update Pedidos Set CodNF = 7 Where CodPed = 500",
         "Pedido 500 já foi exportado, faturado ou cancelado por outro usuário!\rNada foi exportado."},
        {"quantidade alterada", "Update PedidosItens Set Qtd = 4 Where CodPed = 500 And CodPro = 1",
         "Pedido 500 foi alterado por outro usuário!\rLimpe a lista e inclua o pedido novamente."},
        {"item incluído", "Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, 3, 1, 10, 10, 0)",
         "Pedido 500 foi alterado por outro usuário!\rLimpe a lista e inclua o pedido novamente."},
    };
    QSqlDatabase outra = banco->AbreOutra("SegundaEstacao");
    for (const auto& c : casos) {
        // The list has to be made before the other connection writes. It keeps the quantities as
        // they were, which is how the export can tell that 3 units have become 4 or that an item
        // was added.
        TListaPV l = Lista({500});
        ExecutaSQL(c.outra, {}, outra);
        dialogos.Mensagens.clear();
        EXPECT_EQ(ExportaPVTabelasPDV(l), vendas::kExportacaoFalhou) << c.caso;
        EXPECT_EQ(dialogos.Textos().value(0), c.mensagem) << c.caso;
        EXPECT_EQ(Conta("Select Count(*) From PDVPedVenda"), 0) << c.caso;
        // Undoes the change of any of the cases; the Delete finds nothing unless product 3 was
        // added.
        ExecutaSQL("Update Pedidos Set CodPedEcf = Null, CodNF = Null Where CodPed = 500", {}, outra);
        ExecutaSQL("Update PedidosItens Set Qtd = 3 Where CodPed = 500 And CodPro = 1", {}, outra);
        ExecutaSQL("Delete From PedidosItens Where CodPed = 500 And CodPro = 3", {}, outra);
    }
    // Two workstations with the same order in their lists: the second writes nothing.
    TListaPV minha = Lista({500});
    TListaPV dela = Lista({500});
    dialogos.Mensagens.clear();
    const int n = ExportaPorPedido(dela, 0, outra);
    ASSERT_GT(n, 0) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Textos().last(), "Exportação realizada com sucesso!\rNúmero orçamento gerado: " + QString::number(n));
    EXPECT_EQ(ExportaPVTabelasPDV(minha), vendas::kExportacaoFalhou);
    EXPECT_EQ(Conta("Select Count(*) From PDVPedVenda"), 1);
    // The pre-sale in the table is the one from ExportaPorPedido, which carries customer 0 and no
    // CodPVRet.
    EXPECT_EQ(ValorSQL("Select CodCliente || '|' || Coalesce(CodPVRet, '-') From PDVPedVenda").toString(), "0|-");
    EXPECT_EQ(Marcas(), QString("500=%1").arg(n));
}

TEST_F(PreVendaPDVDb, BancoDoPDVComFalhaEntreOsDoisLadosExportaUmaVez) {
    NovoPedido(501, 10, {{1, 1, 1000, 0}, {2, 2, 20, 0}}, 12.5);
    // The generator stands behind the numbers in use: it is at 9 while a pre-sale 19 exists. The
    // export must still find a free number, 20.
    ExecutaSQL("Set Generator GEN_PEDVENDA To 9", {}, pdv);
    ExecutaSQL("Insert into PedVenda (CodPed, Status) values (19, 'P')", {}, pdv);
    ExecutaSQL("Update PedidosItens Set Precus = 50 Where CodPed = 500 And CodPro = 1");
    ExecutaSQL("Update PedidosItens Set Precus = 10 Where CodPed = 500 And CodPro = 2");
    TListaPV l = Lista({500, 501});
    // The orders and the pre-sales are in different databases, so one can be saved without the
    // other. Throwing at the step "PDV" stops the export with the pre-sale written and the orders
    // not yet marked.
    const int falhou = ExportaPVKELD(l, pdv, zcnOrvalis(), [](const QString& e) {
        if (e == "PDV") throw EOrvalis("queda da rede");
    });
    EXPECT_EQ(falhou, vendas::kExportacaoFalhou);
    EXPECT_EQ(dialogos.Textos().value(0), "queda da rede");
    // The two rows are the 19 inserted above and the new pre-sale, which outlives the failure.
    EXPECT_EQ(Conta("Select Count(*) From PedVenda", pdv), 2);
    EXPECT_EQ(Marcas(), "500=- 501=-");
    // The retry finds that pre-sale by the last order and only marks the orders.
    dialogos.Mensagens.clear();
    // Takes the same list again. The count of pre-sales stays at two; a second one here would
    // charge the customer twice.
    EXPECT_EQ(ExportaPVKELD(l, pdv), 20) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(Conta("Select Count(*) From PedVenda", pdv), 2);
    EXPECT_EQ(Marcas(), "500=20 501=20");
    // From 9 to 10 over both runs: the retry used up no further number.
    EXPECT_EQ(ValorSQL("Select Gen_Id(GEN_PEDVENDA, 0) From RDB$Database", {}, pdv).toInt(), 10);
    // The customer goes under the number 77 and CodPVRet is 501, the last order, by which the
    // retry recognised the pre-sale. 1.360,00 of items plus 12,50 of freight make 1.372,50.
    EXPECT_EQ(ValorSQL("Select CodCliente || '|' || CodPVRet || '|' || Status || '|' || Cast(ValItens As Numeric(15,2)) || '|' || "
                       "Cast(Frete As Numeric(15,2)) || '|' || Cast(TotalPed As Numeric(15,2)) From PedVenda Where CodPed = 20",
                       {}, pdv)
                  .toString(),
              "77|501|P|1360.00|12.50|1372.50");
    // Product 1 of both orders is one line: 4 units, cost (3 × 50,00 + 1 × 500,00) / 4.
    EXPECT_EQ(ValorSQL("Select List(Ordem || ':' || CodPro || ':' || Cast(Qtd As Integer) || ':' || Cast(TotalItem As Numeric(15,2)) "
                       "|| ':' || Cast(Precus As Numeric(15,2)), ' ') From (Select * From PedVendaItens Order By Item)",
                       {}, pdv)
                  .toString(),
              "-1:1:4:1300.00:162.50 -2:2:3:60.00:10.00");
    EXPECT_EQ(dialogos.Textos().last(), "PV exportado com sucesso!\rNúmero orçamento gerado: 20");
    // Exported orders are no longer offered.
    EXPECT_TRUE(PedidosOferecidos(true, 10, 0).isEmpty());
}

TEST_F(PreVendaPDVDb, BancoDoPDVInacessivelOuClienteForaDoPDV) {
    TListaPV l = Lista({500});
    // A default QSqlDatabase is not a valid connection. The refusal leaves the order unmarked and
    // in the list, so the same list can be exported further down.
    EXPECT_EQ(ExportaPVKELD(l, QSqlDatabase()), 0);
    EXPECT_EQ(dialogos.Textos().value(0), "Não foi possível conectar ao banco de dados do PDV!\rNada foi exportado.");
    EXPECT_EQ(Marcas(), "500=-");
    // A customer the point of sale does not know yet goes as 0.
    ExecutaSQL("Delete From Pessoas", {}, pdv);
    EXPECT_EQ(ExportaPVKELD(l, pdv), 1);
    EXPECT_EQ(ValorSQL("Select CodCliente From PedVenda", {}, pdv).toInt(), 0);
}

}  // namespace
