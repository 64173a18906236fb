#include "../sales/TerminalTeste.h"

#include "foundation/BiblioBanco.h"
#include "logistics/Entregas.h"
#include "logistics/FluxoPedido.h"
#include "sales/FechamentoPedido.h"
#include "sales/pedidos/CancelamentoPedido.h"

using namespace orv;
using namespace orv::logistica;

namespace {

TConfigFluxo Config(const char* temEntrSep, const char* confere = "N", const char* clienteRet = "N") {
    TConfigFluxo c;
    c.TemEntrSep = QString::fromLatin1(temEntrSep);
    c.ConfereSep = QString::fromLatin1(confere);
    c.ClienteRetEntr = QString::fromLatin1(clienteRet);
    return c;
}

// The three "after picking" rules over the settings that decide them.
TEST(FluxoPedidoRegras, FaseDepoisDaSeparacao) {
    const struct {
        const char *tem, *confere, *clienteRet, *tipo;
        const char *completa, *parcial, *conferencia;
    } casos[] = {
        {"S", "N", "N", "E", "FN", "FN", "FN"},
        {"S", "S", "N", "E", "EC", "EC", "FN"},
        {"A", "N", "N", "E", "AR", "AR", "AR"},
        // picked up by the customer: finished after a complete picking, yet AR through the partial tab
        {"A", "N", "N", "C", "FN", "AR", "FN"},
        {"A", "N", "S", "C", "AR", "AR", "AR"},
        {"E", "N", "N", "E", "AR", "AR", "AR"},
        {"A", "S", "S", "C", "EC", "EC", "AR"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tem) + c.confere + c.clienteRet + c.tipo);
        const TConfigFluxo cfg = Config(c.tem, c.confere, c.clienteRet);
        EXPECT_EQ(FaseAposSeparacao(cfg, c.tipo), c.completa);
        EXPECT_EQ(FaseAposParcial(cfg), c.parcial);
        EXPECT_EQ(FaseAposConferencia(cfg, c.tipo), c.conferencia);
    }
}

TEST(FluxoPedidoRegras, ConjuntosQueBloqueiam) {
    const struct {
        TTransicao t;
        const char* fase;
        QString aviso;
    } casos[] = {
        {TTransicao::P1, "ES", kMsgJaEmSeparacao}, {TTransicao::P1, "EE", kMsgJaEmSeparacao}, {TTransicao::P1, "SC", ""},
        {TTransicao::P2, "AR", kMsgSepFinalizada}, {TTransicao::P2, "SP", ""},                 {TTransicao::P3, "SP", kMsgSepFinalizada},
        {TTransicao::P4, "EC", kMsgJaEmConferencia}, {TTransicao::P4, "SF", kMsgSepFinalizada}, {TTransicao::P5, "EC", ""},
        {TTransicao::P6, "IR", kMsgSepFinalizada}, {TTransicao::P7, "EE", kMsgSepFinalizada},  {TTransicao::P7, "SF", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.fase) + " P" + std::to_string(int(c.t) + 1));
        EXPECT_EQ(AvisoBloqueio(c.t, c.fase), c.aviso);
    }
}

// Quantity 3 ticks on the third scan; a fourth says so; a fractional quantity never passes its
// amount; two items with one barcode fill the first one only.
TEST(FluxoPedidoRegras, LeituraDeCodigoDeBarras) {
    QList<TItemLeitura> itens{{1, "789100", 3}, {2, "789200", 1.5}, {3, "789300", 1}, {4, "789300", 1}};
    const struct {
        const char* codigo;
        QString msg;
        int item;
        double qtd;
        bool marcado;
    } passos[] = {
        {"789100", "", 0, 1, false},
        {"789100", "", 0, 2, false},
        {" 789100 ", "", 0, 3, true},
        {"789100", kMsgProdutoJaSeparado, 0, 3, true},
        {"789200", "", 1, 1, false},
        {"789200", kMsgQtdFracionada, 1, 1, false},
        {"789300", "", 2, 1, true},
        {"789300", kMsgProdutoJaSeparado, 3, 0, false},
        {"78930", kMsgProdutoNaoEncontradoPV, 3, 0, false},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.codigo);
        EXPECT_EQ(LeCodigoBarras(itens, p.codigo), p.msg);
        EXPECT_DOUBLE_EQ(itens[p.item].QtdSep, p.qtd);
        EXPECT_EQ(itens[p.item].Marcado, p.marcado);
    }
}

class FluxoPedidoDb : public orvteste::LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (900, 'CAMPINAS', 'SP')");
        ExecutaSQL("Update Clientes Set EndCli = 'RUA DAS FLORES', NumEndCli = '120', BairroCli = 'CAMBUI', CodCidade = 900, "
                   "CEPCli = '13025000', Tel1Cli = '1932324444' Where CodCli = 10");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS DE OLIVEIRA SANTOS FILHO', 'S')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'AFASTADO', 'N')");
    }
    // An order of customer 10 with products 1 (3 units) and 2 (1,5), its first phase written as
    // the closing of a sale writes it.
    static int Pedido(int codPed, const QString& fase, const char* tipoEntrega = "E") {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TipoEntrega) "
                   "values (?, 1, 10, 1, 1, Current_Date, 'N', 1250, ?)",
                   {codPed, tipoEntrega});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (?, 1, 3, 100)", {codPed});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (?, 2, 1.5, 20)", {codPed});
        detalhe::FaseDoPedido(detalhe::InsereLinha(codPed, fase, "ANA", QString(), 0, zcnOrvalis()), zcnOrvalis());
        return codPed;
    }
    static TFaseVista Visto(int codPed, QSqlDatabase db = zcnOrvalis()) {
        QSqlQuery q = ExecutaSQL("Select Fase, CodFluxo From Pedidos Where CodPed = ?", {codPed}, db);
        q.next();
        return {codPed, q.value(0).toString(), q.value(1).toInt()};
    }
    static QString Fase(int codPed) { return Visto(codPed).Fase; }
    static QStringList Historico(int codPed) {
        QStringList l;
        QSqlQuery q = ExecutaSQL("Select Fase, Coalesce(Finalizacao, ''), Usuario From PedidosFluxo Where CodPed = ? Order By CodFluxo", {codPed});
        while (q.next()) l << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        return l;
    }
    // What a refused step must leave untouched.
    static QString Estado() {
        QStringList l;
        for (const char* sql : {"Select CodPed, Fase, CodFluxo, Coalesce(PvSub, 0) From Pedidos Order By CodPed",
                                "Select CodPed, CodPro, Coalesce(Separado, '-') From PedidosItens Order By CodPed, CodPro",
                                "Select CodFluxo From PedidosFluxo Order By CodFluxo",
                                "Select CodOrdemEntr, Status, Coalesce(CodEntr, 0), Coalesce(Observacao, '') From OrdemEntrega Order By 1",
                                "Select CodOrdemEntr, CodRota, Coalesce(Status, -1), Coalesce(CodPed, 0) From Rotas Order By 1, 2"}) {
            QSqlQuery q = ExecutaSQL(sql);
            while (q.next()) {
                QStringList r;
                for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
                l << r.join(',');
            }
            l << "/";
        }
        return l.join(';');
    }
    // Every column of every row of the tables, for a refusal that must change nothing at all.
    static QStringList Conteudo(std::initializer_list<const char*> tabelas) {
        QStringList l;
        for (const char* t : tabelas) {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select * From %1 Order By 1, 2").arg(QLatin1String(t)));
            while (q.next()) {
                QStringList r;
                for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
                l << r.join('|');
            }
            l << QStringLiteral("/");
        }
        return l;
    }
    template <class F>
    static QString Recusa(F&& f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
        return "(aceito)";
    }
    // A run with the given orders (already AR) on it, released when `sai`.
    static int RotaCom(QList<int> pedidos, bool sai) {
        const int r = IncluiRota("MANHA");
        for (int p : pedidos) IncluiPVNaRota(r, Visto(p), *ParadaDoPedido(p), "ANA");
        if (sai) IniciaEntrega(r, "1", "", "ANA");
        return r;
    }
};

// One order through picking, conference and delivery under each shape of the settings.
TEST_F(FluxoPedidoDb, SeparacaoCompletaConformeConfiguracao) {
    const struct {
        const char *tem, *confere, *tipo;
        QStringList historico;
    } casos[] = {
        {"S", "N", "E", {"AS||ANA", "ES||ANA", "FN||BIA"}},
        {"S", "S", "E", {"AS||ANA", "ES||ANA", "EC||BIA", "FN|Conferente: CARLOS|CARLOS"}},
        {"A", "N", "C", {"AS||ANA", "ES||ANA", "FN||BIA"}},
        {"A", "S", "E", {"AS||ANA", "ES||ANA", "EC||BIA", "AR|Conferente: CARLOS|CARLOS"}},
    };
    int cod = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.tem) + c.confere + c.tipo);
        const TConfigFluxo cfg = Config(c.tem, c.confere);
        Pedido(++cod, "AS", c.tipo);
        const auto p1 = IniciaSeparacao(Visto(cod), "ANA");
        ASSERT_EQ(p1.size(), 1);
        EXPECT_EQ(Visto(cod).CodFluxo, p1[0].CodFluxo);
        FinalizaSeparacao(Visto(cod), {1, 2}, "BIA", cfg);
        if (Fase(cod) == "EC") ConfereSeparacao(Visto(cod), "CARLOS", cfg);
        EXPECT_EQ(Historico(cod), c.historico);
        EXPECT_EQ(ValorSQL("Select Count(*) From PedidosItens Where CodPed = ? And Separado = 'S'", {cod}).toInt(), 2);
    }
}

// A partial picking: settled item by item, refused while one is open, restarted, completed.
TEST_F(FluxoPedidoDb, SeparacaoParcial) {
    const TConfigFluxo cfg = Config("A");
    Pedido(7, "AS", "C");
    IniciaSeparacao(Visto(7), "ANA");
    FinalizaSeparacao(Visto(7), {1}, "ANA", cfg);
    EXPECT_EQ(Fase(7), "SP");
    EXPECT_EQ(Recusa([] { FinalizaSeparacaoParcial(Visto(7), "ANA", Config("A")); }), kMsgItensNaoSeparados);
    EXPECT_EQ(Recusa([] { MarcaItemSeparacao(Visto(7), 2, "A", "", ""); }), "Informe fornecedor ou observação!");
    MarcaItemSeparacao(Visto(7), 2, "A", "5", "buscar na matriz");
    EXPECT_EQ(ValorSQL("Select CodForApanha || ObsApanha From PedidosItens Where CodPed = 7 And CodPro = 2").toString(),
              "5BUSCAR NA MATRIZ");
    // Restart: every mark cleared, the fetch data kept, the order in the queue under an SN row.
    ReiniciaSeparacaoParcial(Visto(7), "ANA");
    EXPECT_EQ(Fase(7), "AS");
    EXPECT_EQ(ValorSQL("Select Fase From PedidosFluxo Where CodFluxo = (Select CodFluxo From Pedidos Where CodPed = 7)").toString(), "SN");
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosItens Where CodPed = 7 And Separado Is Not Null").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select CodForApanha From PedidosItens Where CodPed = 7 And CodPro = 2").toInt(), 5);
    IniciaSeparacao(Visto(7), "ANA");
    FinalizaSeparacao(Visto(7), {2}, "ANA", cfg);
    MarcaItemSeparacao(Visto(7), 1, "S", "", "");
    // A customer pick-up finished through the partial tab still goes to AR.
    const auto l = FinalizaSeparacaoParcial(Visto(7), "BIA", cfg);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Fase, "SF");
    EXPECT_EQ(l[1].Fase, "AR");
    EXPECT_EQ(Visto(7).CodFluxo, l[1].CodFluxo);
    // The item marks act on SP orders only.
    EXPECT_EQ(Recusa([] { MarcaItemSeparacao(Visto(7), 1, "", "", ""); }).left(27), "PV alterado por outro usuár");
}

// Two workstations on one order: the one that acts second writes nothing, its order is
// resynchronised and the warning of the newest row is given.
TEST_F(FluxoPedidoDb, DuasEstacoesNoMesmoPedido) {
    Pedido(7, "AS");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    const TFaseVista aqui = Visto(7), ali = Visto(7, outra);
    IniciaSeparacao(ali, "BIA", outra);
    EXPECT_EQ(Recusa([&] { IniciaSeparacao(aqui, "ANA"); }), kMsgJaEmSeparacao);
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where CodPed = 7 And Fase = 'ES'").toInt(), 1);
    EXPECT_EQ(Historico(7).last(), "ES||BIA");

    // A cancelled picking against a later finish; the reason is the one chosen.
    const int mot = IncluiMotivoNaoSep("falta de estoque");
    const TFaseVista es = Visto(7);
    FinalizaSeparacao(es, {1, 2}, "BIA", Config("S"), outra);
    // FN is outside the cancel step's blocking set: the plain refusal of the checked update.
    EXPECT_EQ(Recusa([&] { CancelaSeparacao(es, mot, "ANA"); }), kMsgErroStatusSep);
    EXPECT_EQ(Fase(7), "FN");

    // The order's own phase left behind (an older writer) is repaired from the history.
    ExecutaSQL("Update Pedidos Set Fase = 'AS', CodFluxo = Null Where CodPed = 7");
    SincronizaFasePedido(7);
    EXPECT_EQ(Fase(7), "FN");
    // Cancelled at the counter: said so, nothing written.
    Pedido(8, "AS");
    const TFaseVista v8 = Visto(8);
    ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 8");
    EXPECT_EQ(Recusa([&] { IniciaSeparacao(v8, "ANA"); }), kMsgPedidoCancelado);
    EXPECT_EQ(Historico(8).size(), 1);
}

// An order as the counter closes a sale (the closing writes its first phase), then started at
// two workstations within the same second: the one that acts second gets the picking's own warning,
// not the plain refusal, because every writer dates the history by the server's clock to the whole
// second and the newest row is read right. Nothing of the refused step is written.
TEST_F(FluxoPedidoDb, FechamentoDaVendaEDuasEstacoesNoMesmoSegundo) {
    ExecutaSQL("Update Config Set TemEntrSep = 'A', FormaPagTV = 0");
    cdsConfig().Carrega();
    const auto fechaVenda = [] {
        vendas::TPedidoFechamento p;
        p.CodOrc = ValorSQL("Insert Into Orcamentos (CodVen, CodCli, TipoOrc, Data, CodFinal, CodCondPag) "
                            "Values (1, 10, 'O', Current_Date, 1, 1) Returning CodOrc")
                       .toInt();
        p.CodVen = 1;
        p.CodCli = 10;
        p.CodFinal = p.CodCondPag = 1;
        p.TipoEntrega = "E";
        p.DataOrc = QDate::currentDate();
        ExecutaSQL("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf, Desconto) Values (?, 2, 1, 20, 20, 0)", {p.CodOrc});
        vendas::TLinhaFechamento l;
        l.CodPro = 2;   // negative stock allowed: every round sells again
        l.CodProFabr = "F-20";
        l.Qtd = 1;
        l.PreVenda = l.PrecoInf = 20;
        p.Linhas << l;
        p.TotalProdutos = p.ValorOrcamento = p.ValorLiquido = 20;
        return vendas::GravaPedido(p, vendas::TConfigFechamento::Le());
    };
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    for (int rodada = 0; rodada < 5; ++rodada) {
        SCOPED_TRACE(rodada);
        const int cod = fechaVenda();
        ASSERT_EQ(Historico(cod), QStringList{"AS||ANA"});
        const TFaseVista aqui = Visto(cod);
        IniciaSeparacao(Visto(cod, outra), "BIA", outra);
        const QStringList antes = Conteudo({"PEDIDOS", "PEDIDOSITENS", "PEDIDOSFLUXO"});
        EXPECT_EQ(Recusa([&] { IniciaSeparacao(aqui, "ANA"); }), kMsgJaEmSeparacao);
        EXPECT_EQ(Conteudo({"PEDIDOS", "PEDIDOSITENS", "PEDIDOSFLUXO"}), antes);
        EXPECT_EQ(UltimaLinhaFluxo(cod)->Fase, "ES");
        EXPECT_EQ(Fase(cod), "ES");
    }
    // The cancellation at the counter writes its finishing row the same way.
    const int cancelado = fechaVenda();
    vendas::TCancelamento c;
    c.Pedido.CodPed = cancelado;
    c.Pedido.CodCli = 10;
    c.Pedido.Produtos = {{2, "F-20", 1}};
    c.Motivo = "DESISTIU";
    c.Supervisor = "ANA";
    vendas::GravaCancelamento(c);
    EXPECT_EQ(UltimaLinhaFluxo(cancelado)->Fase, "FN");
    // One precision for every row, whoever wrote it.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo").toInt(), 12);
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where Extract(Millisecond From Hora) <> 0").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where Data <> Current_Date").toInt(), 0);
}

TEST_F(FluxoPedidoDb, UltimaLinhaEReSincronizacao) {
    Pedido(7, "AS");
    // Equal date and time: the higher key is the row written last.
    ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (900, 7, 'X', '2030-01-01', '10:00:00', 'ES')");
    ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (901, 7, 'X', '2030-01-01', '10:00:00', 'SP')");
    ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (899, 7, 'X', '2030-01-01', '09:59:59', 'EC')");
    EXPECT_EQ(UltimaLinhaFluxo(7)->CodFluxo, 901);
    // A restarted partial picking puts the order back in the queue, where the lists find it.
    ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) values (902, 7, 'X', '2030-01-01', '10:00:00', 'SN')");
    SincronizaFasePedido(7);
    EXPECT_EQ(Visto(7).Fase, "AS");
    EXPECT_EQ(Visto(7).CodFluxo, 902);
}

TEST_F(FluxoPedidoDb, MotivosDeCancelamento) {
    Pedido(7, "AS");
    IniciaSeparacao(Visto(7), "ANA");
    const int a = IncluiMotivoNaoSep("cliente desistiu");
    const int b = IncluiMotivoNaoSep("sem estoque");
    EXPECT_EQ(b, a + 1);
    AlteraMotivoNaoSep(b, "produto avariado");
    EXPECT_EQ(ValorSQL("Select DesMot From MotNaoSep Where CodMot = ?", {b}).toString(), "PRODUTO AVARIADO");
    CancelaSeparacao(Visto(7), b, "ANA");
    EXPECT_EQ(ValorSQL("Select CodMot From PedidosFluxo Where CodFluxo = (Select CodFluxo From Pedidos Where CodPed = 7)").toInt(), b);
    EXPECT_EQ(Fase(7), "SC");
    // In use: stays, with the system's words.
    EXPECT_EQ(Recusa([&] { ExcluiMotivoNaoSep(b); }), "Motivo já utilizado em separações canceladas. Exclusão não permitida!");
    ExcluiMotivoNaoSep(a);
    EXPECT_EQ(Recusa([&] { AlteraMotivoNaoSep(a, "X"); }).isEmpty(), false);
}

// Assembling, releasing and finishing a run; refusals on the way leave the run as it was.
TEST_F(FluxoPedidoDb, RotaDoComecoAoFim) {
    const TConfigFluxo cfg = Config("A");
    Pedido(7, "AR");
    Pedido(8, "AR");
    Pedido(9, "AR", "C");
    const int r = IncluiRota("manha");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Recusa([&] { IniciaEntrega(r, "1", "", "ANA"); }), kMsgRotaSemItens);
    EXPECT_EQ(Recusa([&] { IncluiPVNaRota(r, Visto(9), *ParadaDoPedido(9), "ANA"); }), kMsgRetiradoCliente);
    TParada semNumero = *ParadaDoPedido(7);
    semNumero.Numero.clear();
    EXPECT_EQ(Recusa([&] { IncluiPVNaRota(r, Visto(7), semNumero, "ANA"); }), "Número deve ser informado!");
    ExecutaSQL("Update PedidosItens Set CodForApanha = 5 Where CodPed = 8 And CodPro = 2");
    EXPECT_FALSE(IncluiPVNaRota(r, Visto(7), *ParadaDoPedido(7), "ANA").TemApanha);
    const auto i8 = IncluiPVNaRota(r, Visto(8), *ParadaDoPedido(8), "ANA");
    EXPECT_TRUE(i8.TemApanha);
    EXPECT_EQ(i8.CodRota, 2);
    TParada avulso;
    avulso.Nome = "deposito central";
    EXPECT_EQ(IncluiParadaAvulsa(r, avulso), 3);
    // A purchase order is fetched on one stop only, whichever run.
    TParada compra;
    compra.CodFor = 5;
    compra.Nome = "DISTRIBUIDORA SUL";
    compra.CodOrdem = 77;
    const int outra = IncluiRota("");
    IncluiParadaAvulsa(outra, compra);
    EXPECT_EQ(Recusa([&] { IncluiParadaAvulsa(r, compra); }), "Ordem de compra já incluída em uma rota!");
    ExcluiParada(outra, 1, "ANA");
    ExcluiRota(outra);
    EXPECT_EQ(ValorSQL("Select Endereco || '/' || Cidade || '/' || UF From Rotas Where CodOrdemEntr = 1 And CodRota = 1").toString(),
              "RUA DAS FLORES/CAMPINAS/SP");
    EXPECT_EQ(Fase(7), "IR");
    EXPECT_EQ(Recusa([&] { ExcluiRota(r); }), kMsgRotaComItens);

    const QString antes = Estado();
    const struct {
        const char* codigo;
        QString msg;
    } entregadores[] = {{"", kMsgInformeEntregador},
                        {"1a", "Código do entregador não é um valor válido!"},
                        {"77", "Entregador não cadastrado!"},
                        {"2", "Entregador inativo!"}};
    for (const auto& e : entregadores) EXPECT_EQ(Recusa([&] { IniciaEntrega(r, e.codigo, "", "ANA"); }), e.msg) << e.codigo;
    EXPECT_EQ(Estado(), antes);

    IniciaEntrega(r, "1", "levar troco", "ANA");
    EXPECT_EQ(Historico(7).last(), "EE|Entregador: JOSE CARLOS DE OLIVEIRA SANTOS|ANA");
    // The run has left: no stop comes or goes any more.
    EXPECT_EQ(Recusa([&] { IncluiParadaAvulsa(r, avulso); }).left(12), "A rota nº 1 ");
    EXPECT_EQ(Recusa([&] { ExcluiParada(r, 1, "ANA"); }).left(12), "A rota nº 1 ");

    const QString nota = QString("CLIENTE PEDIU PARA DEIXAR NA PORTARIA DO PREDIO COMERCIAL AO LADO");
    TFinalizacao f{"1", "15000", "15042,5", nota,
                   {{1, "PV-7", "SEPARAÇÃO INCORRETA"}, {2, "PV-8", "OUTROS"}, {3, "AVULSO", "CLIENTE AUSENTE"}}};
    const auto linhas = FinalizaEntrega(r, f, "ANA", cfg);
    EXPECT_EQ(linhas.size(), 3);
    EXPECT_EQ(Historico(7).mid(3), QStringList({"FN|SEPARAÇÃO INCORRETA|ANA", "AS||ANA"}));
    EXPECT_EQ(Fase(7), "AS");
    // The closing text carries the note's first 50 characters, the run the whole note.
    EXPECT_EQ(Historico(8).last(), "FN|" + nota.left(50) + "|ANA");
    EXPECT_EQ(ValorSQL("Select Observacao From OrdemEntrega Where CodOrdemEntr = 1").toString(), nota);
    EXPECT_EQ(ValorSQL("Select List(Status, ',') From (Select Status From Rotas Order By CodRota)").toString(), "1,5,3");
    EXPECT_EQ(ValorSQL("Select Status || KmChegada From OrdemEntrega Where CodOrdemEntr = 1").toString().left(6), "F15042");
}

// Purchase orders fetched on a run: only those marked as orders to a supplier and on no stop are
// offered; the stop takes the supplier's address and is checked before anything is written.
TEST_F(FluxoPedidoDb, OrdensDeCompraNaRota) {
    ExecutaSQL("Update Fornecedores Set EndFor = 'AV BRASIL', NumEndFor = '900', BairroFor = 'CENTRO', CodCidade = 900, "
               "CEPFor = '13010000', TelFor = '1933334444' Where CodFor = 5");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (6, 'AUTO PECAS NORTE')");
    const struct {
        int cod;
        const char *data, *ordem;
        int codFor;
    } ordens[] = {{70, "2026-12-01 10:00", "S", 5}, {71, "2026-12-10 09:00", "S", 5}, {72, "2026-12-15 08:00", nullptr, 5},
                  {73, "2026-12-12 11:00", "S", 6}};
    for (const auto& o : ordens)
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor, CodVen) values (?, ?, ?, ?, 1)",
                   {o.cod, QDateTime::fromString(o.data, "yyyy-MM-dd hh:mm"), o.ordem ? QVariant(o.ordem) : QVariant(QMetaType(QMetaType::QString)),
                    o.codFor});
    const auto codigos = [](const QList<TOrdemLivre>& l) {
        QList<int> c;
        for (const auto& o : l) c << o.Codigo;
        return c;
    };
    EXPECT_EQ(codigos(OrdensCompraLivres(std::nullopt, 0)), (QList<int>{73, 71, 70}));
    EXPECT_EQ(codigos(OrdensCompraLivres(std::nullopt, 5)), (QList<int>{71, 70}));
    EXPECT_EQ(codigos(OrdensCompraLivres(70, 0)), QList<int>{70});
    EXPECT_TRUE(OrdensCompraLivres(72, 0).isEmpty());
    EXPECT_EQ(OrdensCompraLivres(73, 0).value(0).Fornecedor, "AUTO PECAS NORTE");

    EXPECT_FALSE(ParadaDaOrdem(72).has_value());
    const TParada p = *ParadaDaOrdem(71);
    EXPECT_EQ(p.CodFor, 5);
    EXPECT_EQ(p.CodOrdem, 71);
    EXPECT_EQ(DocumentoParada(p), "OC-71");
    EXPECT_EQ(QStringList({p.Nome, p.Endereco, p.Numero, p.Bairro, p.Cidade, p.UF, p.CEP}).join('|'),
              "DISTRIBUIDORA SUL|AV BRASIL|900|CENTRO|CAMPINAS|SP|13010000");

    const int r = IncluiRota("");
    const struct {
        QString TParada::*campo;
        const char* msg;
    } faltas[] = {{&TParada::Nome, "Nome do fornecedor deve ser informado!"}, {&TParada::Endereco, "Endereço deve ser informado!"},
                  {&TParada::Numero, "Número deve ser informado!"},             {&TParada::Bairro, "Bairro deve ser informado!"},
                  {&TParada::Cidade, "Cidade deve ser informada!"}};
    for (const auto& f : faltas) {
        TParada sem = p;
        (sem.*f.campo).clear();
        EXPECT_EQ(Recusa([&] { IncluiParadaOC(r, sem); }), QString::fromUtf8(f.msg));
    }
    TParada naoOrdem = p;
    naoOrdem.CodOrdem = 72;
    EXPECT_EQ(Recusa([&] { IncluiParadaOC(r, naoOrdem); }), kMsgOrdemNaoEncontrada);
    EXPECT_EQ(ValorSQL("Select Count(*) From Rotas").toInt(), 0);

    EXPECT_EQ(IncluiParadaOC(r, p), 1);
    EXPECT_EQ(ValorSQL("Select CodFor || '|' || CodOrdem || '|' || Telefone From Rotas Where CodOrdemEntr = ?", {r}).toString(),
              "5|71|1933334444");
    EXPECT_EQ(codigos(OrdensCompraLivres(std::nullopt, 5)), QList<int>{70});
    EXPECT_EQ(Recusa([&] { IncluiParadaOC(r, p); }), kMsgOrdemEmRota);
    // Without an order the dialog's stop is a loose one at the supplier.
    TParada semOrdem = p;
    semOrdem.CodOrdem = 0;
    EXPECT_EQ(IncluiParadaOC(r, semOrdem), 2);
    EXPECT_EQ(DocumentoParada(ParadasDasRotas({r}).value(1)), "AVULSO");
}

TEST_F(FluxoPedidoDb, ConferenciaDaFinalizacao) {
    const QList<TResultadoParada> paradas{{1, "PV-7", "ENTREGUE"}};
    const struct {
        TFinalizacao f;
        QString msg;
    } casos[] = {
        {{"", "", "", "", paradas}, kMsgInformeEntregador},
        {{"1", "quinze", "", "", paradas}, "Quilometragem de saída inválida!"},
        {{"1", "15000", "", "", paradas}, "Informe a quilometragem de chegada!"},
        {{"1", "", "15000", "", paradas}, "Informe a quilometragem de saída!"},
        {{"1", "15000", "15000", "", paradas}, "Quilometragem de chegada deve ser maior que quilometragem de saída!"},
        {{"1", "15000", "15000,4", "", paradas}, "Quilometragem de chegada deve ser maior que quilometragem de saída!"},
        {{"1", "1.500", "1.000", "", paradas}, "Quilometragem de chegada deve ser maior que quilometragem de saída!"},
        {{"1", "", "", "", {{1, "PV-7", "PERDIDO"}}}, "Status inválido!: PERDIDO"},
        {{"1", "", "", " ", {{1, "OC-3", "OUTROS"}}}, "Descreva o status do item OC-3 na observação"},
        {{"1", "", "", "", paradas}, ""},
        {{"1", "15000", "15000,6", "", paradas}, ""},
    };
    for (const auto& c : casos) {
        const auto falha = ValidaFinalizacao(c.f);
        EXPECT_EQ(falha ? falha->Mensagem : QString(), c.msg) << c.msg.toStdString();
    }
}

// Two dispatchers finishing (or restarting) one run: exactly one succeeds.
TEST_F(FluxoPedidoDb, DuasEstacoesNaMesmaRota) {
    Pedido(7, "AR");
    const int r = RotaCom({7}, true);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    const TFinalizacao f{"1", "", "", "", {{1, "PV-7", "ENTREGUE"}}};
    FinalizaEntrega(r, f, "BIA", Config("A"), outra);
    EXPECT_EQ(Recusa([&] { FinalizaEntrega(r, f, "ANA", Config("A")); }).left(12), "A rota nº 1 ");
    EXPECT_EQ(Recusa([&] { ReiniciaRota(r, "ANA"); }).left(12), "A rota nº 1 ");
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where CodPed = 7 And Fase = 'FN'").toInt(), 1);
    EXPECT_EQ(Historico(7).last(), "FN|ENTREGUE|BIA");
}

// Restart, wrong order and its substitute, back to picking, pick-up by the customer.
TEST_F(FluxoPedidoDb, SaidasDoFluxoDeEntrega) {
    const TConfigFluxo cfg = Config("A");
    Pedido(7, "AR");
    const int r = RotaCom({7}, true);
    ReiniciaRota(r, "ANA");
    EXPECT_EQ(Fase(7), "IR");
    EXPECT_EQ(ValorSQL("Select Status || Coalesce(CodEntr, 'sem') From OrdemEntrega Where CodOrdemEntr = ?", {r}).toString(), "Asem");
    IniciaEntrega(r, "1", "", "ANA");
    FinalizaEntrega(r, {"1", "", "", "", {{1, "PV-7", "PEDIDO INCORRETO"}}}, "ANA", cfg);
    EXPECT_EQ(Fase(7), "PI");
    // The wrong order is kept off a run; its substitute rides instead, once.
    Pedido(8, "AR");
    const int r2 = IncluiRota("");
    EXPECT_EQ(Recusa([&] { IncluiPVNaRota(r2, Visto(7), *ParadaDoPedido(7), "ANA"); }), kMsgPVIncorretoNaRota);
    const TFaseVista errado = Visto(7);
    TrocaPV(errado, r2, Visto(8), *ParadaDoPedido(8), "ANA");
    EXPECT_EQ(ValorSQL("Select PvSub From Pedidos Where CodPed = 7").toInt(), 8);
    EXPECT_EQ(Fase(8), "IR");
    Pedido(9, "AR");
    EXPECT_EQ(Recusa([&] { TrocaPV(errado, r2, Visto(9), *ParadaDoPedido(9), "ANA"); }).left(8), "O PV 7 f");
    EXPECT_EQ(Fase(9), "AR");
    // D6 and D7 act on the phase the list showed.
    const TFaseVista v9 = Visto(9);
    VoltaSeparacao(v9, "ANA", cfg);
    EXPECT_EQ(Historico(9).mid(1), QStringList({"SI|SEPARAÇÃO INCORRETA|ANA", "AS||ANA"}));
    EXPECT_EQ(Recusa([&] { ClienteRetira(v9, "ANA"); }).left(8), "O PV 9 f");
    EXPECT_EQ(Recusa([&] { VoltaSeparacao(Visto(8), "ANA", Config("E")); }), "A separação não está em uso!");
    Pedido(10, "AR", "C");
    ClienteRetira(Visto(10), "ANA");
    EXPECT_EQ(Historico(10).last(), "FN|ENTREGUE AO CLIENTE|ANA");
    // A stop removed gives its order back to AR; then the empty run can go.
    ExcluiParada(r2, 1, "ANA");
    EXPECT_EQ(Fase(8), "AR");
    ExcluiRota(r2);
    EXPECT_FALSE(ValorSQL("Select 1 From OrdemEntrega Where CodOrdemEntr = ?", {r2}).isValid());
}

// Every step that writes several rows or orders, made to fail at its last history row: nothing of
// it remains.
TEST_F(FluxoPedidoDb, TudoOuNada) {
    ExecutaSQL("Create Exception FALHA_TESTE 'falha provocada'");
    ExecutaSQL("Create Trigger PEDIDOSFLUXO_FALHA For PedidosFluxo Active Before Insert Position 0 As "
               "Begin If (New.Fase = Rdb$Get_Context('USER_SESSION', 'FALHA_FASE') And "
               "(Rdb$Get_Context('USER_SESSION', 'FALHA_PED') Is Null Or New.CodPed = Rdb$Get_Context('USER_SESSION', 'FALHA_PED'))) "
               "Then Exception FALHA_TESTE; End");
    const TConfigFluxo cfg = Config("A");
    const auto falha = [](const char* fase, int ped) {
        // Evaluated when the row is fetched.
        ValorSQL("Select Rdb$Set_Context('USER_SESSION', 'FALHA_FASE', ?) + Rdb$Set_Context('USER_SESSION', 'FALHA_PED', ?) "
                   "From Rdb$Database",
                   {fase, ped ? QVariant(ped) : QVariant(QMetaType(QMetaType::Int))});
    };
    // P4
    Pedido(1, "AS");
    IniciaSeparacao(Visto(1), "ANA");
    FinalizaSeparacao(Visto(1), {1}, "ANA", cfg);
    MarcaItemSeparacao(Visto(1), 2, "A", "", "BUSCAR");
    // P7
    Pedido(2, "EC");
    // D3, D4, D5 over two orders, failing on the second
    Pedido(3, "AR");
    Pedido(4, "AR");
    const int emEntrega = RotaCom({3, 4}, true);
    Pedido(5, "AR");
    Pedido(6, "AR");
    const int aberta = RotaCom({5, 6}, false);
    Pedido(10, "AR");
    Pedido(11, "AR");
    const int paraReiniciar = RotaCom({10, 11}, true);
    // D8 and D6
    Pedido(7, "PI");
    Pedido(8, "AR");
    Pedido(9, "AR");
    const int vazia = IncluiRota("");

    const struct {
        const char* passo;
        const char* fase;
        int ped;
        std::function<void()> f;
    } casos[] = {
        {"P4", "AR", 0, [&] { FinalizaSeparacaoParcial(Visto(1), "ANA", cfg); }},
        {"P7", "AS", 0, [&] { SeparacaoIncorretaConferencia(Visto(2), "ANA"); }},
        {"D3", "EE", 6, [&] { IniciaEntrega(aberta, "1", "SAIU", "ANA"); }},
        {"D4", "PI", 4, [&] { FinalizaEntrega(emEntrega, {"1", "1", "9", "", {{1, "", "ENTREGUE"}, {2, "", "PEDIDO INCORRETO"}}}, "ANA", cfg); }},
        {"D5", "IR", 11, [&] { ReiniciaRota(paraReiniciar, "ANA"); }},
        {"D6", "AS", 0, [&] { VoltaSeparacao(Visto(9), "ANA", cfg); }},
        {"D8", "IR", 0, [&] { TrocaPV(Visto(7), vazia, Visto(8), *ParadaDoPedido(8), "ANA"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.passo);
        const QString antes = Estado();
        falha(c.fase, c.ped);
        EXPECT_THROW(c.f(), EOrvalis);
        falha("", 0);
        EXPECT_EQ(Estado(), antes);
        EXPECT_NO_THROW(c.f());  // and the same step goes through once nothing fails
        EXPECT_NE(Estado(), antes);
    }
}

TEST_F(FluxoPedidoDb, CadastroDeEntregadores) {
    TEntregador e;
    e.Nome = "  paulo roberto ";
    e.CPF = "123456789-09";
    e.UF = "SP";
    EXPECT_EQ(GravaEntregador('I', e), 3);
    auto lido = CarregaEntregador(3);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->Nome, "PAULO ROBERTO");
    EXPECT_EQ(lido->CPF, "12345678909");
    EXPECT_TRUE(lido->Ativo);
    lido->Ativo = false;
    GravaEntregador('A', *lido);
    EXPECT_EQ(ValorSQL("Select Ativo From Entregadores Where CodEntr = 3").toString(), "N");
    e.Nome.clear();
    EXPECT_EQ(Recusa([&] { GravaEntregador('I', e); }), "Nome do entregador deve ser informada!");
    // Deleted at another workstation between the load and the save.
    ExecutaSQL("Delete From Entregadores Where CodEntr = 3");
    EXPECT_EQ(Recusa([&] { GravaEntregador('A', *lido); }), "Registro excluído por outra estação!");
    // Named on a run: stays.
    Pedido(7, "AR");
    RotaCom({7}, true);
    EXPECT_EQ(Recusa([] { ExcluiEntregador(1); }), kMsgEntregadorEmUso);
    ExcluiEntregador(2);
    EXPECT_FALSE(CarregaEntregador(2));
}

}  // namespace
