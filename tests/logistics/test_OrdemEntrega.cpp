/*
 * Follows the delivery order from its numbering to its closing. Two tests call the kilometre and
 * closing checks as plain functions; the others work on a database, where GravaOrdem saves the
 * header, InsereRota adds stops and carried orders, LiberaOrdem releases and FechaOrdem closes.
 * The sequence matters, because closing needs a stop and a release time. Refusals arrive as
 * EOrvalis with the text for the user, and a second connection plays the other workstation.
 */
#include "../sales/TerminalTeste.h"

#include "foundation/BiblioBanco.h"
#include "logistics/OrdemEntrega.h"

using namespace orv;
using namespace orv::logistica;

namespace {

// The kilometre checks of "Confirmar" as a pure function of the readings.
TEST(OrdemEntregaKm, ValidaOrdemPorLeituras) {
    // An earlier arrival of 0 and an earlier departure of nullopt mean there is no such reading.
    // Departure 45000 under the earlier arrival 45230 raises the question, and No refuses without
    // a message. Equal readings pass, while 45229 after 45230 does not. With the departure blank,
    // the arrival is held against the earlier departure: 43999 fails against 44000 and 44100
    // passes. Missing stops refuse the order but do not suppress the question.
    const struct {
        const char* caso;
        bool temRotas;
        const char *saida, *chegada;
        double chegadaAnterior;
        std::optional<double> saidaAnterior;
        bool resposta;
        bool valida;
        QStringList mensagens;
        bool perguntou;
    } casos[] = {
        {"primeira do dia, sem leituras anteriores", true, "45230", "", 0, std::nullopt, false, true, {}, false},
        {"chegada anterior acima da saída, Sim", true, "45000", "", 45230, 44000, true, true, {}, true},
        {"chegada anterior acima da saída, Não", true, "45000", "", 45230, 44000, false, false, {}, true},
        {"leituras iguais passam", true, "45230", "45230", 0, std::nullopt, false, true, {}, false},
        {"chegada abaixo da saída", true, "45230", "45229", 0, std::nullopt, false, false,
         {"Km de chegada deve ser maior que Km de saída!"}, false},
        {"só a chegada, abaixo da saída anterior", true, "", "43999", 0, 44000, false, false, {"Km de chegada menor que Km de saída!"},
         false},
        {"só a chegada, acima da saída anterior", true, "", "44100", 0, 44000, false, true, {}, false},
        {"sem rotas, e a pergunta ainda é feita", false, "45000", "", 45230, std::nullopt, true, false, {"Não há rotas inseridas!"},
         true},
        {"quilometragem com decimais", true, "45230,5", "", 0, std::nullopt, false, false, {kMsgKmInvalido}, false},
        {"quilometragem com letras", true, "", "4A", 0, std::nullopt, false, false, {kMsgKmInvalido}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TLeiturasOrdem l;
        l.TemRotas = c.temRotas;
        l.TemEntregador = true;
        l.KmSaida = c.saida;
        l.KmChegada = c.chegada;
        l.ChegadaAnterior = c.chegadaAnterior;
        l.SaidaAnterior = c.saidaAnterior;
        bool perguntou = false;
        QList<TFalhaParceiro> msgs;
        // The question is a callback, so the test can supply the answer and record whether it was
        // asked; a needless question fails the case too.
        const bool ok = ValidaOrdem(l, [&](const QString& p) {
            perguntou = true;
            EXPECT_EQ(p, "Km de saída menor que Km de chegada do dia anterior! Confirma?");
            return c.resposta;
        }, msgs);
        EXPECT_EQ(ok, c.valida);
        EXPECT_EQ(perguntou, c.perguntou);
        QStringList textos;
        for (const auto& m : msgs) textos << m.Mensagem;
        EXPECT_EQ(textos, c.mensagens);
    }
    // This warning is stricter than ValidaOrdem, which lets equal readings pass.
    EXPECT_EQ(AvisoSaidaKmChegada("45230", "45230"), "Quilometragem de chegada maior ou igual a saída!");
    EXPECT_EQ(AvisoSaidaKmChegada("45230", "45300"), "");
    EXPECT_EQ(AvisoKmParadas({"45230", "45250", ""}, "45230", "45300"), "Linha 1 com valor menor que dados de Saida!");
    EXPECT_EQ(AvisoKmParadas({"45240", "45300"}, "45230", "45300"), "Linha 2 com valor maior que dados de chegada!");
    EXPECT_EQ(AvisoKmParadas({"45240", ""}, "45230", "45300"), "");
}

// The closing checks in their order.
TEST(OrdemEntregaKm, VerificaFechamentoNaOrdem) {
    // The first row lacks all three things and gets just the message about the delivery man, so
    // the first failed check decides. The untouched time mask counts as empty.
    const struct {
        const char *entregador, *hora;
        bool rotas;
        const char* msg;
    } casos[] = {
        {"", "", false, "Você não inseriu o entregador!"},
        {"1", "", false, "Você não incluiu nenhuma rota!"},
        {"1", "  :  ", true, "Você não incluiu a hora de liberação do entregador!"},
        {"1", "08:15", true, ""},
    };
    for (const auto& c : casos) {
        const auto f = VerificaFechamento(c.entregador, c.rotas, c.hora);
        EXPECT_EQ(f ? f->Mensagem : QString(), QString(c.msg));
    }
}

// Supplies the registers, three sales orders and purchase order 70, but no delivery order; the
// tests create those with NovaOrdem or by SQL. Order 1003 belongs to customer 11, which allows a
// mismatch with the customer of a stop.
class OrdemEntregaDb : public orvteste::LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Update Clientes Set EndCli = 'RUA DAS FLORES', NumEndCli = '120', BairroCli = 'CAMBUI' Where CodCli = 10");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, EndFor) values (5, 'DISTRIBUIDORA SUL', 'AV BRASIL')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'MARIO', 'S')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (3, 'ANTIGO', 'N')");
        // Order 1001: 2 x 1.000,00 with 10% off the line, 5% off the order, freight 10, expenses 2,50.
        Pedido(1001, 10, 1000, 10, 5, 10, 2.5);
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (1001, 2, 3, 20, 0)");
        Pedido(1002, 10, 1250, 0, 0, 0, 0);
        Pedido(1003, 11, 300, 0, 0, 0, 0);
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor) values (70, Current_Timestamp, 'S', 5)");
        // The two lines give 4 x 250.25 = 1001 and 10 x 1.5 = 15, so purchase order 70 is worth
        // 1016.
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (70, 1, 4, 250.25)");
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (70, 2, 10, 1.5)");
    }
    // The quantity is fixed at 2 of product 1, so order 1002 at 1250 comes to 2500. Both discounts
    // are percentages, descItem on the line and descPed on the order.
    static void Pedido(int codPed, int codCli, double preco, double descItem, double descPed, double frete, double desp) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, Desconto, ValFrete, ValDespAce) "
                   "values (?, 1, ?, 1, 1, Current_Date, 'N', ?, ?, ?)",
                   {codPed, codCli, descPed, frete, desp});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, 1, 2, ?, ?)", {codPed, preco, descItem});
    }
    // Fills in a stop as typed, without looking the order up, so codCli may differ from the
    // order's real customer. The name follows codCli alone.
    static TParada Cliente(int codPed, int codCli = 10) {
        TParada p;
        p.CodCli = codCli;
        p.CodPed = codPed;
        p.Nome = codCli == 10 ? "OFICINA DO ZE" : "AUTO PECAS BOA";
        p.Endereco = "RUA DAS FLORES";
        return p;
    }
    // Returns the number under which GravaOrdem stored the order. A delivery man may have one open
    // order, so a test that needs a second must name another man.
    static int NovaOrdem(const QString& entregador = "1") {
        TDadosOrdem d;
        d.Codigo = ProximaOrdem();
        d.CodEntr = entregador;
        d.KmSaida = "45230";
        return GravaOrdem('I', d);
    }
};

// A second order for the same customer adds only a carried order; values of a sales order (line and
// order discounts, freight and expenses) and of a purchase order; another customer's order is 0.
TEST_F(OrdemEntregaDb, ParadasSemRepeticaoEValoresDosPedidos) {
    const int o = NovaOrdem();
    const auto a = InsereRota(o, TTipoDestino::Cliente, Cliente(1001));
    EXPECT_TRUE(a.RotaNova);
    // 2 x 1000 - 10% = 1800, - 5% = 1710; 3 x 20 - 5% = 57; + 10 + 2,50.
    EXPECT_DOUBLE_EQ(a.Valor, 1779.5);
    const auto b = InsereRota(o, TTipoDestino::Cliente, Cliente(1002));
    EXPECT_FALSE(b.RotaNova);
    EXPECT_EQ(b.CodRota, a.CodRota);
    EXPECT_DOUBLE_EQ(b.Valor, 2500);
    // Typed for customer 10, but the order is customer 11's.
    EXPECT_DOUBLE_EQ(InsereRota(o, TTipoDestino::Cliente, Cliente(1003)).Valor, 0);
    TParada f;
    f.CodFor = 5;
    f.CodOrdem = 70;
    f.Nome = "DISTRIBUIDORA SUL";
    f.Endereco = "AV BRASIL";
    EXPECT_DOUBLE_EQ(InsereRota(o, TTipoDestino::Fornecedor, f).Valor, 1016);
    TParada n;
    n.Nome = "oficina do ze";
    n.Endereco = "OUTRA RUA";
    // A destination not registered is matched by name against every stop of the order.
    try {
        InsereRota(o, TTipoDestino::NaoCadastrado, n);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgRotaJaInserida);
    }
    n.Nome = "PORTARIA";
    EXPECT_EQ(InsereRota(o, TTipoDestino::NaoCadastrado, n).CodItem, 0);
    // Six calls went in. The three typed for customer 10 share one stop, supplier 5 and PORTARIA
    // have their own, and the refused call leaves none. The four carried orders are the four
    // items.
    const auto paradas = ParadasDaOrdem(o);
    ASSERT_EQ(paradas.size(), 3);
    EXPECT_EQ(paradas.at(1).CodFor, 5);
    const auto itens = ItensDaOrdem(o);
    ASSERT_EQ(itens.size(), 4);
    // The item shows the customer of order 1003, not the one its stop was typed for.
    EXPECT_EQ(itens.at(2).Nome, "AUTO PECAS BOA");
    EXPECT_EQ(itens.at(3).CodOrdem, 70);
    EXPECT_EQ(itens.at(3).Nome, "DISTRIBUIDORA SUL");
    EXPECT_EQ(OrdemDoPedido(1002), o);
    EXPECT_EQ(OrdemDaCompra(70), o);
    EXPECT_FALSE(OrdemDaCompra(71));
}

// Carried orders refused: twice on one order, one that does not exist, one on another open order;
// nothing of the refused stop is written.
TEST_F(OrdemEntregaDb, PedidosRecusadosNaoDeixamNada) {
    const int o = NovaOrdem();
    InsereRota(o, TTipoDestino::Cliente, Cliente(1001));
    const int outra = NovaOrdem("2");
    TParada inexistente = Cliente(999);
    inexistente.Nome = "OUTRO NOME";
    TParada semEndereco = Cliente(1002);
    semEndereco.Endereco.clear();
    // An order already on the same delivery order and one on another open order get different
    // texts, the second naming that other order. The two empty stops show that a missing order
    // number is reported before a missing name or address.
    const struct {
        int ordem;
        TTipoDestino tipo;
        TParada p;
        QString msg;
    } casos[] = {
        {o, TTipoDestino::Cliente, Cliente(1001), kMsgPedidoJaInserido},
        {o, TTipoDestino::Cliente, inexistente, "Pedido de venda 999 não encontrado!"},
        {outra, TTipoDestino::Cliente, Cliente(1001), QString("O pedido 1001 já está na ordem de entrega nº %1, ainda aberta!").arg(o)},
        {o, TTipoDestino::Cliente, semEndereco, "Você precisa inserir, no mínimo,\ro nome e o endereço de destino!"},
        {o, TTipoDestino::Cliente, TParada{}, "Informe o pedido de venda!"},
        {o, TTipoDestino::Fornecedor, TParada{}, "Informe ordem/pedido de compra!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.msg.toStdString());
        try {
            InsereRota(c.ordem, c.tipo, c.p);
            ADD_FAILURE();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.msg);
        }
    }
    // The one stop and item are those of order 1001 above. The order outra had no stops, so one
    // left behind by its refused call would raise the count.
    EXPECT_EQ(Conta("Select Count(*) From Rotas"), 1);
    EXPECT_EQ(Conta("Select Count(*) From ItemOrdemEntrega"), 1);
}

// Deleting an order takes its stops and carried orders with it; the number reused starts empty.
TEST_F(OrdemEntregaDb, ExcluirLevaParadasEItens) {
    const int o = NovaOrdem();
    InsereRota(o, TTipoDestino::Cliente, Cliente(1001));
    TDadosOrdem d;
    d.Codigo = o;
    GravaOrdem('E', d);
    EXPECT_EQ(Conta("Select Count(*) From Rotas"), 0);
    EXPECT_EQ(Conta("Select Count(*) From ItemOrdemEntrega"), 0);
    // The number is free again, so stops or items left behind would turn up under the next order.
    EXPECT_EQ(ProximaOrdem(), o);
    EXPECT_TRUE(ItensDaOrdem(NovaOrdem()).isEmpty());
}

// Loaded open in "Excluir" here, closed at another workstation before "Confirmar": the delete is
// refused with the system's words and the order, its stops and carried orders stay as the other
// workstation left them.
TEST_F(OrdemEntregaDb, ExcluirOrdemFechadaEmOutraEstacaoRecusado) {
    const int o = NovaOrdem();
    InsereRota(o, TTipoDestino::Cliente, Cliente(1001));
    InsereRota(o, TTipoDestino::Cliente, Cliente(1002));
    // Turns the three tables into text, with fields joined by a bar and a slash after each table.
    // Sorting by key keeps two snapshots comparable.
    const auto conteudo = [] {
        QStringList l;
        for (const char* sql : {"Select * From OrdemEntrega Order By CodOrdemEntr", "Select * From Rotas Order By CodOrdemEntr, CodRota",
                                "Select * From ItemOrdemEntrega Order By CodOrdemEntr, CodItem"}) {
            QSqlQuery q = ExecutaSQL(sql);
            while (q.next()) {
                QStringList r;
                for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
                l << r.join('|');
            }
            l << "/";
        }
        return l;
    };
    TDadosOrdem vista;   // what the window loaded in "Excluir"
    vista.Codigo = o;
    vista.CodEntr = "1";
    ASSERT_TRUE(OrdemAberta(o));
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The release comes first because closing demands its time. Both run on the second connection,
    // so the first one can learn of them through the database alone.
    LiberaOrdem(o, outra);
    FechaOrdem(vista, outra);
    const QStringList fechada = conteudo();
    ASSERT_EQ(fechada.count("/"), 3);
    EXPECT_EQ(Conta("Select Count(*) From ItemOrdemEntrega"), 2);
    try {
        GravaOrdem('E', vista);
        ADD_FAILURE() << "excluiu a ordem fechada";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgOrdemAlterada.arg(o));
    }
    EXPECT_EQ(conteudo(), fechada);
    // The refusal must not leave a transaction open, or later work on this connection would fall
    // into it.
    EXPECT_FALSE(TransacaoAberta());
}

// The header: an emptied field clears its column; a closed order refuses a stale window unless the
// user may edit closed orders; closing checks the stored rows and is conditional on the order open.
TEST_F(OrdemEntregaDb, GravaFechaELibera) {
    const int o = NovaOrdem();
    TDadosOrdem d;
    d.Codigo = o;
    d.CodEntr = "1";
    // NovaOrdem stored 45230 here; saving an empty text has to clear the reading rather than keep
    // it.
    d.KmSaida = "";
    d.KmChegada = "45300";
    d.Observacao = "portao azul";
    GravaOrdem('A', d);
    auto lida = CarregaOrdem(o);
    ASSERT_TRUE(lida);
    EXPECT_FALSE(lida->KmSaida);
    EXPECT_EQ(lida->KmChegada, 45300);
    EXPECT_EQ(lida->Observacao, "PORTAO AZUL");
    try {
        // With neither a stop nor a release time, the missing stop is reported first; once a stop
        // is in, the next attempt names the release time.
        FechaOrdem(d);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Você não incluiu nenhuma rota!");
    }
    InsereRota(o, TTipoDestino::Cliente, Cliente(1001));
    try {
        FechaOrdem(d);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Você não incluiu a hora de liberação do entregador!");
    }
    EXPECT_TRUE(LiberaOrdem(o).isValid());
    EXPECT_THROW(LiberaOrdem(o), EOrvalis);
    FechaOrdem(d);
    lida = CarregaOrdem(o);
    EXPECT_EQ(lida->Status, "F");
    EXPECT_TRUE(lida->Fechada.isValid());
    EXPECT_FALSE(OrdemAberta(o));
    const QString alterada = kMsgOrdemAlterada.arg(o);
    // The order is now closed, while d does not carry that status. Closing again, saving, adding a
    // stop and entering a kilometre all end in the same refusal.
    for (auto passo : std::initializer_list<std::function<void()>>{
             [&] { FechaOrdem(d); }, [&] { GravaOrdem('A', d); }, [&] { InsereRota(o, TTipoDestino::Cliente, Cliente(1002)); },
             [&] { InsereKm(o, {{1, "45250"}}); }}) {
        try {
            passo();
            ADD_FAILURE();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), alterada);
        }
    }
    // Now the window has seen status F and the permission is passed as true, so the kind of save
    // refused above goes through.
    d.StatusVisto = "F";
    d.Observacao = "CONFERIDA";
    GravaOrdem('A', d, true);
    EXPECT_EQ(CarregaOrdem(o)->Observacao, "CONFERIDA");
    InsereKm(o, {{1, "45250"}}, true);
    EXPECT_EQ(ParadasDaOrdem(o).at(0).Km, 45250);
    InsereKm(o, {{1, " "}}, true);
    EXPECT_FALSE(ParadasDaOrdem(o).at(0).Km);
}

// One open order per delivery man, also when saving; an inactive one is refused; a whole reading.
TEST_F(OrdemEntregaDb, EntregadorComOrdemAbertaRecusado) {
    const int o = NovaOrdem();
    // The second argument is the order left out of the search: asked about o itself, its own open
    // state is no conflict.
    EXPECT_TRUE(EntregadorComOrdemAberta(1, o + 1));
    EXPECT_FALSE(EntregadorComOrdemAberta(1, o));
    // Delivery man 1 has order o open and 3 is inactive, while 2 is free and active, so his row
    // fails on the decimal in 100,5 alone.
    const struct {
        const char *entregador, *km;
        QString msg;
    } casos[] = {{"1", "100", kMsgEntregaEmAberto}, {"3", "100", "Entregador inativo!"}, {"2", "100,5", kMsgKmInvalido}};
    for (const auto& c : casos) {
        TDadosOrdem d;
        d.Codigo = ProximaOrdem();
        d.CodEntr = c.entregador;
        d.KmSaida = c.km;
        try {
            GravaOrdem('I', d);
            ADD_FAILURE();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.msg);
        }
    }
    EXPECT_EQ(Conta("Select Count(*) From OrdemEntrega"), 1);
    // Changing the order itself keeps its own delivery man.
    TDadosOrdem d;
    d.Codigo = o;
    d.CodEntr = "1";
    EXPECT_NO_THROW(GravaOrdem('A', d));
}

// Two workstations including at once: the number shown on both is taken by the first, the second
// gets the next one; the same delivery man on both is refused on the second.
TEST_F(OrdemEntregaDb, DuasEstacoesIncluindo) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    const int mostrado = ProximaOrdem();
    // Showing a number does not reserve it, so both connections see the same one.
    EXPECT_EQ(ProximaOrdem(outra), mostrado);
    TDadosOrdem d;
    d.Codigo = mostrado;
    d.CodEntr = "1";
    ASSERT_EQ(GravaOrdem('I', d), mostrado);
    d.CodEntr = "2";
    // This still asks for the number just taken. GravaOrdem moves on to the next and returns it,
    // so a caller must go by the result and not by d.Codigo.
    EXPECT_EQ(GravaOrdem('I', d, false, outra), mostrado + 1);
    d.Codigo = mostrado + 2;
    d.CodEntr = "1";
    try {
        GravaOrdem('I', d, false, outra);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgEntregaEmAberto);
    }
    // The other workstation deletes the first order while this one has it open.
    TDadosOrdem aberta;
    aberta.Codigo = mostrado;
    aberta.CodEntr = "1";
    GravaOrdem('E', aberta, false, outra);
    // The row is gone, and both changing and deleting it give the same refusal as an order altered
    // elsewhere.
    for (QChar modo : {QChar('A'), QChar('E')}) {
        try {
            GravaOrdem(modo, aberta);
            ADD_FAILURE();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgOrdemAlterada.arg(mostrado));
        }
    }
    EXPECT_THROW(InsereRota(mostrado, TTipoDestino::Cliente, Cliente(1001)), EOrvalis);
    EXPECT_EQ(Conta("Select Count(*) From Rotas"), 0);
}

// The first order of the day and the earlier order left without an arrival reading.
TEST_F(OrdemEntregaDb, PrimeiraDoDia) {
    // Yesterday's order has a departure but no arrival reading. It does not count for today, so
    // order 2 is still the first of the day, and AnteriorSemChegada is 1 until the arrival is
    // filled in.
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status, KmSaida) "
               "values (1, 1, Current_Timestamp - 1, 'F', 45000)");
    auto p = PrimeiraDoDia(1, 2);
    EXPECT_TRUE(p.Primeira);
    EXPECT_EQ(p.AnteriorSemChegada, 1);
    ExecutaSQL("Update OrdemEntrega Set KmChegada = 45200");
    EXPECT_EQ(PrimeiraDoDia(1, 2).AnteriorSemChegada, 0);
    const auto l = LeiturasAnteriores(1, 2);
    EXPECT_EQ(l.ChegadaAnterior, 45200);
    EXPECT_EQ(l.SaidaAnterior, 45000);
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status) values (2, 1, Current_Timestamp, 'A')");
    // Order 2, dated today, means that order 3 is no longer the first for delivery man 1; delivery
    // man 2 has none today and is unaffected.
    EXPECT_FALSE(PrimeiraDoDia(1, 3).Primeira);
    EXPECT_TRUE(PrimeiraDoDia(2, 3).Primeira);
}

// The search: one row per stop, the end date taking the whole day, a word of the note anywhere.
TEST_F(OrdemEntregaDb, PesquisaPorFiltros) {
    // Issued at 18:30 on the last day of the date filter, so it would be lost if the end date
    // meant midnight.
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status, Observacao) "
               "values (1, 1, '2026-12-10 18:30:00', 'F', 'ENTREGAR APOS AS 14H')");
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status) values (2, 2, '2026-12-11 08:00:00', 'A')");
    // Without a delivery man this order appears in none of the expected lists, not even under an
    // empty filter.
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, DataEmitida, Status) values (3, '2026-12-09 08:00:00', 'A')");
    for (int r = 1; r <= 3; ++r)
        ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, Nome, Endereco) values (1, ?, 10, 'OFICINA', 'RUA A')", {r});
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodFor, Nome, Endereco) values (2, 1, 5, 'DIST', 'AV BRASIL')");
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, Nome, Endereco) values (3, 1, 'SEM ENTREGADOR', 'RUA B')");
    const auto filtro = [](const std::function<void(TFiltroPesquisaEntrega&)>& ajusta) {
        TFiltroPesquisaEntrega f;
        ajusta(f);
        return f;
    };
    // The later order comes first with one row per stop, hence 2, 1, 1, 1. The lower-case apos
    // finds a word inside the note, while AV has to match the start of the address.
    const struct {
        const char* caso;
        TFiltroPesquisaEntrega f;
        QList<int> ordens;
    } casos[] = {
        {"tudo", filtro([](TFiltroPesquisaEntrega&) {}), {2, 1, 1, 1}},
        {"só a data final", filtro([](TFiltroPesquisaEntrega& f) { f.Ate = QDate(2026, 12, 10); }), {1, 1, 1}},
        {"entregador", filtro([](TFiltroPesquisaEntrega& f) { f.CodEntr = 2; }), {2}},
        {"fornecedor", filtro([](TFiltroPesquisaEntrega& f) { f.CodFor = 5; }), {2}},
        {"palavra da observação", filtro([](TFiltroPesquisaEntrega& f) { f.Observacao = "apos"; }), {1, 1, 1}},
        {"endereço pelo começo", filtro([](TFiltroPesquisaEntrega& f) { f.Endereco = "AV"; }), {2}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QList<int> ordens;
        for (const auto& l : PesquisaEntregas(c.f)) ordens << l.Codigo;
        EXPECT_EQ(ordens, c.ordens);
    }
    // Index 3 is the supplier case, so the position in casos matters. The stop was stored as DIST,
    // and the row shows the supplier's registered name instead.
    const auto l = PesquisaEntregas(casos[3].f);
    EXPECT_EQ(l.at(0).Nome, "DISTRIBUIDORA SUL");
    // A first screen of two orders lists every stop of both.
    EXPECT_EQ(PesquisaEntregas(TFiltroPesquisaEntrega{}, 2).size(), 4);
    // The limit counts orders and not rows: 2 brings 1 + 3 = 4 stops, and 1 brings the single stop
    // of order 2.
    EXPECT_EQ(PesquisaEntregas(TFiltroPesquisaEntrega{}, 1).size(), 1);
    EXPECT_EQ(l.at(0).Entregador, "MARIO");
}

}  // namespace
