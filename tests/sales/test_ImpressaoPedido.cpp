#include "TerminalTeste.h"

#include "foundation/Erros.h"
#include "sales/ImpressaoPedido.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

// An order written with fixed dates and times, so that its pages can be compared byte by byte.
class ImpressaoPedidoDb : public LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        if (!ValorSQL("Select 1 From UF Where CodUF = 'RS'").isValid()) ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('RS', 'RIO GRANDE DO SUL')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'PORTO ALEGRE', 'RS')");
        ExecutaSQL("Update Clientes Set EndCli = 'AV IPIRANGA', NumEndCli = '1200', BairroCli = 'AZENHA', CodCidade = 1, "
                   "CEPCli = '90160093', Tel1Cli = '5133334444', CNPJCli = '12345678000195', IECli = '0960001234', "
                   "Categoria = 'A' Where CodCli = 10");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'FILTRO DE OLEO', 1, 1, 0)");
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = CodPro, Local = 'A-01-' || CodPro Where CodPro In (1, 2)");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, "
                   "ValFrete, ValDespAce, TotalPed, TotalItens) "
                   "values (1234, 1, 10, 2, 2, '2026-06-20', '14:35:10', 'N', 10, 15, 0, 216, 240)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (1234, 1, 2, 110, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (1234, 2, 1.5, 20, 10)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, CodPed) values (10, '1234', 231, 1234)");
        // Written out of date order: the print must list them as they fall due.
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
                   "values (10, '1234', 1, '1234/A', 77, '2026-08-19')");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
                   "values (10, '1234', 2, '1234/B', 77, '2026-07-20')");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
                   "values (10, '1234', 3, '1234/C', 77, '2026-09-18')");
    }
    static TOpcoesPedido Opcoes() {
        TOpcoesPedido o;
        o.Cabecalho = "AUTO PECAS ORVALIS LTDA";
        o.Observacao = "ENTREGAR PELA MANHA";
        o.TipoEntregaTexto = "Entregar";
        o.Msg1 = "OBRIGADO PELA PREFERENCIA";
        o.Msg2 = "TROCAS EM ATE 7 DIAS";
        return o;
    }
};

TEST_F(ImpressaoPedidoDb, LayoutsDoPedido) {
    const struct {
        const char* caso;
        const char* tipoPV;
        const char* muda;
        const char* golden;
        bool parcelas;
    } casos[] = {
        {"pedido com parcelas", "I", "", "sales/pedido_folha_inteira.txt", true},
        // An order whose total is 0 still prints: the cashier's share is not divided by it.
        {"total zero", "X", "Update Pedidos Set TotalPed = 0, VlrDescTr = 5 Where CodPed = 1234", "sales/pedido_total_zero.txt", true},
        {"meia folha de ordem de servico", "M",
         "Update Pedidos Set TotalPed = 216, VlrDescTr = 0, CodVeiculo = 1, Km = 45000, TipoEntrega = 'E', "
         "ObsImpressao = 'CONFERIR OLEO' Where CodPed = 1234",
         "sales/pedido_meia_folha.txt", false},
        {"duas vias", "D", "", "sales/pedido_duas_vias.txt", false},
        // The lines at net prices add up to 222,30 while the items total less the order's 10 %
        // comes to 222,31: the last line takes the missing cent.
        {"sem desconto", "S", "Update Pedidos Set TotalItens = 247.0112 Where CodPed = 1234", "sales/pedido_sem_desconto.txt", false},
        // Products only, the payment form alone above a title of its own, a bold customer line.
        {"folha inteira modelo 2", "2", "Update Pedidos Set TotalItens = 247 Where CodPed = 1234", "sales/pedido_folha_inteira2.txt",
         true},
        // The terminal's own view of the sale: no maker, the installers beside the services.
        {"meia folha sem fabricante", "3", "", "sales/pedido_meia_folha_sem_fabr.txt", false},
        // 132 columns: the complementary information, the products' total less the discount and the
        // quote's own note above the print window's.
        {"oficina", "O", "Update Pedidos Set Observacao = 'CLIENTE AGUARDA', TotalServicos = 45 Where CodPed = 1234",
         "sales/pedido_oficina.txt", false},
    };
    ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic) values (7, 'CARLOS')");
    ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic) values (8, 'BETO')");
    ExecutaSQL("Update Produtos Set InfCompl = 'NGK LASER IRIDIUM' Where CodPro = 1");
    ExecutaSQL("Update Clientes Set FaxCli = '5133335555' Where CodCli = 10");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod) values (1, 'GOL 1.0')");
    ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, AnoFabr, AnoModelo, CidPlaca, CodUFPlaca, CodCli) "
               "values (1, 'ABC1D23', 1, 2015, 2016, 'PORTO ALEGRE', 'RS', 10)");
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (500, 1, 10, 'S')");
    ExecutaSQL("Update Pedidos Set CodOrc = 500 Where CodPed = 1234");
    // A registered service whose description differs from the text typed on the line, done by two
    // installers: the full sheet prints the registered description, the half sheets the typed
    // text, and every layout with services its installers.
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (3, 'TROCA OLEO MOTOR', 1, 1, 0)");
    ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor) values (5, 3, 45)");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, DescServ, Qtd, Valor, PrecoInf, Desconto, Cancelado, "
               "CodAplic, CodAplic2) values (1234, 1, 5, 'TROCA DE OLEO E FILTRO', 1, 45, 45, 0, 'N', 7, 8)");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.muda) ExecutaSQL(c.muda);
        TOpcoesPedido o = Opcoes();
        o.TipoPV = c.tipoPV;
        const auto doc = MontaPedido(1234, o);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->QuantidadePaginas(), 1);
        const QString pagina = doc->TextoPagina(0);
        EXPECT_FALSE(pagina.contains("nan", Qt::CaseInsensitive) || pagina.contains("inf", Qt::CaseInsensitive));
        // Instalments by due date: 20/07 before 19/08 before 18/09.
        const int a = int(pagina.indexOf("20/07/2026")), b = int(pagina.indexOf("19/08/2026")), d = int(pagina.indexOf("18/09/2026"));
        if (c.parcelas) { EXPECT_TRUE(a >= 0 && a < b && b < d) << pagina.toStdString(); }
        if (QString(c.tipoPV) != "2" && QString(c.tipoPV) != "S") { EXPECT_TRUE(pagina.contains("CARLOS/BETO")) << pagina.toStdString(); }
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
        // The printer's bytes as well: the text alone does not show which pieces are bold.
        const QByteArray bytes = doc->BytesEpson();
        const QString bin = QString(c.golden).replace(".txt", ".bin");
        EXPECT_EQ(bytes, orvteste::Golden(bin, bytes)) << bin.toStdString();
    }
}

// F8 of the print window: the order at the prices typed before the condition's rate, with every
// discount subtracted; only for a condition that gives a discount.
TEST_F(ImpressaoPedidoDb, PedidoSemDiferencaDaCondicao) {
    ExecutaSQL("Update PedidosItens Set PrecoInf = 100 Where CodPed = 1234 And CodPro = 1");
    ExecutaSQL("Update PedidosItens Set PrecoInf = 18.18 Where CodPed = 1234 And CodPro = 2");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, DescServ, Qtd, Valor, PrecoInf, Desconto, Cancelado) "
               "values (1234, 1, 'ALINHAMENTO', 1, 44, 40, 0, 'N')");
    ASSERT_TRUE(CondicaoComDesconto(1234));
    const auto doc = MontaPedidoSemDifCondPag(1234, Opcoes());
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->QuantidadePaginas(), 1);
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("sales/pedido_sem_dif_condpag.txt", texto));
    const QByteArray bytes = doc->BytesEpson();
    EXPECT_EQ(bytes, orvteste::Golden("sales/pedido_sem_dif_condpag.bin", bytes));

    // A condition without a discount rate: the warning and no preview.
    ExecutaSQL("Update Pedidos Set CodCondPag = 1 Where CodPed = 1234");
    EXPECT_FALSE(CondicaoComDesconto(1234));
    std::shared_ptr<TDocumentoTexto> visto;
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    VisualizaSemDifCondPag(1234, Opcoes());
    DefineVisualizador(nullptr);
    EXPECT_FALSE(visto);
    EXPECT_EQ(dialogos.Textos().last(), kMsgSemDifCondPag);
}

TEST_F(ImpressaoPedidoDb, EntregaEObservacaoGravadasAntesDaImpressao) {
    const auto gravado = [] { return ValorSQL("Select Coalesce(TipoEntrega, '-') || '|' || Coalesce(ObsImpressao, '-') From Pedidos Where CodPed = 1234").toString(); };
    TEntregaObs r = GravaEntregaObs(1234, LeEntregaObs(1234), "Cliente Retira", "  RETIRA NO BALCAO ");
    EXPECT_EQ(gravado(), "C|RETIRA NO BALCAO");
    EXPECT_EQ(r.Tipo + "|" + r.Observacao, "C|RETIRA NO BALCAO");
    GravaEntregaObs(1234, LeEntregaObs(1234), "", "");
    EXPECT_EQ(gravado(), "-|");
    // A cancelled order keeps what it had.
    ExecutaSQL("Update Pedidos Set Cancelado = 'S', TipoEntrega = 'E' Where CodPed = 1234");
    GravaEntregaObs(1234, LeEntregaObs(1234), "Cliente Retira", "X");
    EXPECT_EQ(gravado(), "E|");
    // A database refusal stops the print with a message of ours.
    ExecutaSQL("Update Pedidos Set Cancelado = 'N' Where CodPed = 1234");
    try {
        GravaEntregaObs(1234, LeEntregaObs(1234), "Entregar", QString(600, QLatin1Char('X')));
        ADD_FAILURE() << "a note too long for its column was accepted";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível gravar o tipo de entrega")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(gravado(), "E|");
}

// The print window read the order, another workstation changed it, then the user printed: only what
// the user changed in the window is written, over what it read; the delivery phase moves only from
// the phase the window checked.
TEST_F(ImpressaoPedidoDb, JanelaDeImpressaoComPedidoAlteradoEmOutraEstacao) {
    ExecutaSQL("Update Config Set TemEntrSep = 'A'");
    cdsConfig().Carrega();
    enum TOutra { Nada, Entrega, Observacao, Ambos, Fase };
    const struct {
        const char* caso;
        TOutra outra;                 // what the other workstation changed after the window read the order
        const char* tipo;             // the window's box and note when printing
        const char* obs;
        bool entraNaEntrega;
        QString recusa;               // empty: written
        const char* gravado;          // kind|note|phase afterwards
    } casos[] = {
        {"nada mudou na janela", Ambos, "Cliente Retira", "RETIRA AS 15H", false, "", "E|ENTREGAR NA OFICINA|SF"},
        {"so a observacao mudou", Entrega, "Cliente Retira", "LIGAR ANTES", false, "", "E|LIGAR ANTES|SF"},
        {"observacao mudada nas duas", Observacao, "Cliente Retira", "LIGAR ANTES", false, kMsgEntregaObsAlterada.arg(1234),
         "C|ENTREGAR NA OFICINA|SF"},
        {"entrega mudada nas duas", Entrega, "", "RETIRA AS 15H", false, kMsgEntregaObsAlterada.arg(1234), "E|RETIRA AS 15H|SF"},
        {"para entrega da fase vista", Nada, "Entregar", "RETIRA AS 15H", true, "", "E|RETIRA AS 15H|AR"},
        {"para entrega com outra fase", Fase, "Entregar", "RETIRA AS 15H", true, kMsgFaseAlterada.arg(1234), "C|RETIRA AS 15H|ES"},
    };
    QSqlDatabase outra = banco->AbreOutra("balcao2");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutaSQL("Delete From PedidosFluxo");
        ExecutaSQL("Insert Into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (Gen_ID(Gen_PedidosFluxo, 1), 1234, "
                   "'ANA', Current_Date, Current_Time, 'SF')");
        ExecutaSQL("Update Pedidos Set TipoEntrega = 'C', ObsImpressao = 'RETIRA AS 15H', Fase = 'SF', "
                   "CodFluxo = (Select Max(CodFluxo) From PedidosFluxo) Where CodPed = 1234");
        const TEntregaObs lido = LeEntregaObs(1234);
        const TFaseVista fase = UltimaFasePedido(1234);
        ASSERT_EQ(fase.Fase, "SF");
        switch (c.outra) {
        case Nada: break;
        case Entrega: ExecutaSQL("Update Pedidos Set TipoEntrega = 'E' Where CodPed = 1234", {}, outra); break;
        case Ambos:
            ExecutaSQL("Update Pedidos Set TipoEntrega = 'E', ObsImpressao = 'ENTREGAR NA OFICINA' Where CodPed = 1234", {}, outra);
            break;
        case Observacao: ExecutaSQL("Update Pedidos Set ObsImpressao = 'ENTREGAR NA OFICINA' Where CodPed = 1234", {}, outra); break;
        case Fase:
            ExecutaSQL("Insert Into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (Gen_ID(Gen_PedidosFluxo, 1), 1234, "
                       "'BETO', Current_Date, Current_Time, 'ES')",
                       {}, outra);
            ExecutaSQL("Update Pedidos Set Fase = 'ES', CodFluxo = (Select Max(CodFluxo) From PedidosFluxo) Where CodPed = 1234", {}, outra);
            break;
        }
        QString recusa;
        try {
            const TEntregaObs r =
                GravaEntregaObs(1234, lido, c.tipo, c.obs, c.entraNaEntrega ? std::optional<TFaseVista>(fase) : std::nullopt, "ANA");
            // What the print shows: the order as it now stands.
            const TEntregaObs agora = LeEntregaObs(1234);
            EXPECT_EQ(r.Tipo + "|" + r.Observacao, agora.Tipo + "|" + agora.Observacao);
        } catch (const EOrvalis& e) {
            recusa = e.Mensagem();
        }
        EXPECT_EQ(recusa, c.recusa);
        EXPECT_EQ(ValorSQL("Select Coalesce(TipoEntrega, '-') || '|' || ObsImpressao || '|' || Fase From Pedidos Where CodPed = 1234")
                      .toString(),
                  c.gravado);
        EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where Fase = 'AR'").toInt(), QString(c.gravado).endsWith("AR") ? 1 : 0);
    }
}


// "Folha inteira" with a shop's amounts: every amount column holds 9.999.999,99 and the quantity
// 99.999,999, right-aligned with a blank before the next column, so that a line total of 1.000,00 or
// more never runs into the discount ("0,002469,00"); the description is cut instead.
TEST_F(ImpressaoPedidoDb, FolhaInteiraComValoresDeUmaLoja) {
    ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic) values (7, 'CARLOS')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (3, 'TROCA OLEO MOTOR', 1, 1, 0)");
    ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor) values (5, 3, 45)");
    const struct {
        const char* caso;
        double qtd, preco, desconto;   // the first line (product 1); the second: 99.999,999 of product 2 when `qtdMaxima`
        bool qtdMaxima;
        double frete, despesas, descontoGeral, servico, parcela;
        const char* golden;
    } casos[] = {
        {"999,99", 1, 999.99, 0, false, 999.99, 999.99, 10, 999.99, 999.99, "sales/pedido_folha_inteira_999.txt"},
        {"1.000,00", 1, 1000, 0, false, 1000, 1000, 10, 1000, 1000, "sales/pedido_folha_inteira_1000.txt"},
        {"99.999,99", 1, 99999.99, 5, false, 99999.99, 99999.99, 10, 99999.99, 99999.99, "sales/pedido_folha_inteira_99999.txt"},
        {"9.999.999,99", 1, 9999999.99, 0, true, 0, 0, 0, 0, 9999999.99, "sales/pedido_folha_inteira_9999999.txt"},
        {"negativo", -2, 617.28, 0, false, 0, 0, 0, 0, -1234.56, "sales/pedido_folha_inteira_negativo.txt"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const char* t : {"Delete From PedidosItens", "Delete From PedidosServicos", "Delete From CtItRec"}) ExecutaSQL(t);
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (1234, 1, ?, ?, ?)", {c.qtd, c.preco, c.desconto});
        if (c.qtdMaxima) ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (1234, 2, 99999.999, 0, 0)");
        if (c.servico != 0)
            ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, DescServ, Qtd, Valor, PrecoInf, Desconto, Cancelado, CodAplic) "
                       "values (1234, 1, 5, 'TROCA', 1, ?, ?, 0, 'N', 7)",
                       {c.servico, c.servico});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, '1234', 1, '1234', ?, '2026-07-20')",
                   {c.parcela});
        const double itens = c.qtd * c.preco * (1 - c.desconto / 100.0);
        ExecutaSQL("Update Pedidos Set Desconto = ?, ValFrete = ?, ValDespAce = ?, TotalItens = ?, TotalServicos = ?, TotalPed = ? "
                   "Where CodPed = 1234",
                   {c.descontoGeral, c.frete, c.despesas, itens, c.servico, itens * (1 - c.descontoGeral / 100.0) + c.servico});
        TOpcoesPedido o = Opcoes();
        o.TipoPV = "I";
        const auto doc = MontaPedido(1234, o);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->QuantidadePaginas(), 1);
        const QStringList linhas = doc->TextoPagina(0).split('\n');
        for (const QString& l : linhas) {
            EXPECT_LE(l.size(), 96) << l.toStdString();
            // Item and service lines: a blank before every amount column, whatever the amounts.
            if (l.startsWith("A-01-") || l.startsWith("TROCA OLEO"))
                for (int coluna : {53, 63, 74, 85}) { EXPECT_EQ(l.mid(coluna - 1, 1), " ") << coluna << ": " << l.toStdString(); }
        }
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
    }
}

}  // namespace
