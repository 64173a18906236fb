// Service orders at the terminal: the due mark of the vehicle history, the reception checks, the
// header with its vehicle fields, the vehicle data written on closing, and service lines removed.
#include "TerminalTeste.h"

#include "foundation/Erros.h"
#include "sales/OrdemServico.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

// The mark takes two conditions together: the vehicle's km strictly above the due km, and the due
// date strictly after today. With today 15/06/2026, 12000 km against 10000 and a date one month
// ahead is marked; 10000 against 10000 is not, nor is a service due today or already past its
// date.
TEST(OrdemServico, MarcaDeVencimento) {
    const QDate hoje(2026, 6, 15);
    const struct {
        const char* caso;
        // The two empty values act differently. An unknown current km gives no mark, while a
        // missing due km is taken as 0, so a vehicle with 1 km already passes it.
        std::optional<int> km, vencKm;
        QDate vencData;
        bool marca;
    } casos[] = {
        {"km passou, data a vencer", 12000, 10000, hoje.addMonths(1), true},
        {"data ja passou", 12000, 10000, hoje.addDays(-1), false},
        {"vence hoje: nao esta antes", 12000, 10000, hoje, false},
        {"km nao informado", std::nullopt, 10000, hoje.addMonths(1), false},
        {"km igual ao vencimento", 10000, 10000, hoje.addMonths(1), false},
        {"km abaixo do vencimento", 9000, 10000, hoje.addMonths(1), false},
        {"servico sem data de vencimento", 12000, 10000, QDate(), false},
        {"sem km de vencimento conta como 0", 1, std::nullopt, hoje.addDays(1), true},
    };
    for (const auto& c : casos) EXPECT_EQ(MarcaVencimento(c.km, c.vencKm, c.vencData, hoje), c.marca) << c.caso;
}

// ValidaRecepcao gets the fields as typed text and returns nothing when the reception can go on,
// or else the field at fault with its message. A refused row has a single bad field, so Campo
// shows which check answered.
TEST(OrdemServico, RecepcaoRecusaEntradaInvalida) {
    // One character over the limit: the first row passes with 300, and with fuel level 8, the
    // highest accepted. Empty texts pass too.
    const QString longo(301, QLatin1Char('A'));
    const struct {
        const char* caso;
        QString km, prisma;
        int nivel;
        QString defeito, entrada, saida, data;
        const char* campo;   // nullptr: accepted
    } casos[] = {
        {"tudo certo", "12000", "7", 8, QString(300, QLatin1Char('A')), "08:30", "17:45", "20/06/2026", nullptr},
        {"campos vazios", "", "", 0, "", "", "", "", nullptr},
        {"km com letras", "12O00", "", 4, "", "", "", "", "Km"},
        {"km negativo", "-5", "", 4, "", "", "", "", "Km"},
        {"prisma com letras", "", "A1", 4, "", "", "", "", "Prisma"},
        {"combustivel acima de 8", "", "", 9, "", "", "", "", "NivelComb"},
        {"combustivel negativo", "", "", -1, "", "", "", "", "NivelComb"},
        {"defeito com 301", "", "", 4, longo, "", "", "", "Defeito"},
        {"hora de entrada 25h", "", "", 4, "", "25:00", "", "", "Entrada"},
        {"hora de saida 10:61", "", "", 4, "", "", "10:61", "", "Saida"},
        {"data de saida 31/02", "", "", 4, "", "", "", "31/02/2026", "DataSaida"},
    };
    for (const auto& c : casos) {
        const auto f = ValidaRecepcao(c.km, c.prisma, c.nivel, c.defeito, c.entrada, c.saida, c.data);
        // An accepted row has no result to read, so the loop moves on before the lines that look
        // into f.
        if (!c.campo) {
            EXPECT_FALSE(f.has_value()) << c.caso << ": " << (f ? f->Mensagem.toStdString() : "");
            continue;
        }
        // ASSERT and not EXPECT, because the next lines dereference f; a failure here ends the
        // whole test, not just this row.
        ASSERT_TRUE(f.has_value()) << c.caso;
        EXPECT_EQ(f->Campo, c.campo) << c.caso;
        EXPECT_FALSE(f->Mensagem.isEmpty()) << c.caso;
    }
}

namespace {

// Fixture for the tests that need the database: service orders switched on, three vehicles with
// different owners, one registry service and one worker. OrdemComServico builds the order the
// tests start from, and Cabecalho reads its stored header back as one text.
class OrdemServicoDb : public LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the
        // statements below would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Update Config Set TemOS = 'S'");
        // Loaded after the update, so that the configuration in memory has TemOS as 'S' before a
        // terminal is created.
        cdsConfig().Carrega();
        ExecutaSQL("Update Or Insert Into UF (CodUF) Values ('SP') Matching (CodUF)");
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'VW')");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 1)");
        // Vehicle 1 is customer 10's, 2 belongs to nobody, 3 to customer 11.
        ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, Renavam, Chassi, Motor, CodModelo, AnoFabr, AnoModelo, CidPlaca, "
                   "CodUFPlaca, CodCli) values (1, 'ABC1234', '111', '9BW1', '1.0', 1, 2010, 2011, 'SAO PAULO', 'SP', 10)");
        // This plate shares its first two letters with ABC1234 and the third vehicle's does not,
        // which gives the plate search two hits out of three.
        ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (2, 'ABD9999', 1, 'X', 'SP')");
        ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca, CodCli) values (3, 'XYZ0001', 1, 'X', 'SP', 11)");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (9, 'SER', 'SERVICOS')");
        // Service 101 has no text of its own: ALINHAMENTO reaches the order's line through this
        // description, by CodDesc 9.
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru) values (9, 'ALINHAMENTO', 9, 9)");
        ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor) values (101, 9, 100)");
        ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic, Ativo) values (1, 'CARLOS', 'S')");
    }
    // Seller 1's new service order for customer 10, with a service line so that its header is saved.
    std::unique_ptr<TTerminalVendas> OrdemComServico() {
        auto t = std::make_unique<TTerminalVendas>(QStringLiteral("BALCAO-1"));
        t->DefineVendedor(Vendedor(1), false);
        EXPECT_TRUE(t->NovoOrcamento(QLatin1Char('S')));
        EXPECT_TRUE(t->GravaCabecalho() == false);   // nothing to save yet: no line
        // A header without lines is not saved, so a product line is put in memory just to get the
        // order its number. It is cleared afterwards and leaves no row in OrcamentosItens.
        TLinhaOrcamento x;
        x.CodPro = kProdA;
        t->Linhas << x;
        t->CabecalhoAlterado = true;
        EXPECT_TRUE(t->GravaCabecalho());
        t->Linhas.clear();
        // The service lines go straight into the table under the number the header save has just
        // given, so they have to come after it.
        ExecutaSQL("Insert into OrcamentosServicos (CodOrc, Item, CodServico, CodAplic, Qtd, Valor, PrecoInf) "
                   "values (?, 1, 101, 1, 1, 100, 100)",
                   {t->OrcamentoAtual});
        // Code -1 stands outside the registry, so the line carries its own text in DescServ; its
        // worker is -1 as well.
        ExecutaSQL("Insert into OrcamentosServicos (CodOrc, Item, CodServico, DescServ, CodAplic, Qtd, Valor, PrecoInf) "
                   "values (?, 2, -1, 'RETIFICA', -1, 1, 250, 250)",
                   {t->OrcamentoAtual});
        // The two rows were written without the terminal's knowledge; this brings them into
        // OS.Servicos.
        t->RecarregaLinhas();
        return t;
    }
    // Joins vehicle, km, fuel level, status, entry time and defect with slashes. In SQL one null
    // makes the whole concatenation null, hence the Coalesce calls; a missing fuel level reads -9,
    // apart from a real 0. StatusOS has none, so a null status would leave the text empty and fail
    // the comparison.
    static QString Cabecalho(int codOrc) {
        return ValorSQL("Select Coalesce(CodVeiculo, 0) || '/' || Coalesce(Km, 0) || '/' || Coalesce(NivelComb, -9) || '/' || "
                        "StatusOS || '/' || Coalesce(HoraEntrada, '') || '/' || Coalesce(DefeitoVeic, '') From Orcamentos Where CodOrc = ?",
                        {codOrc})
            .toString();
    }
};

}  // namespace

// Follows a vehicle through search, choice, header save and reload, and then its removal.
// AplicaVeiculo and LimpaVeiculo change the order in memory, and GravaCabecalho stores the result.
TEST_F(OrdemServicoDb, VeiculoEscolhidoGravaComOCabecalhoEPlacaVaziaLimpa) {
    auto t = OrdemComServico();
    ASSERT_NE(t->OrcamentoAtual, 0);
    ASSERT_EQ(t->OS.Servicos.size(), 2);
    EXPECT_EQ(t->OS.Servicos[0].DesServico, "ALINHAMENTO");
    EXPECT_EQ(t->OS.Servicos[0].Aplicadores, "CARLOS");
    EXPECT_EQ(t->OS.Servicos[1].DesServico, "RETIFICA");

    // Typed in lower case, yet it finds ABC1234 and ABD9999, in plate order.
    const QVector<TVeiculoOS> achados = PesquisaVeiculos(TCampoVeiculo::Placa, QStringLiteral("ab"));
    ASSERT_EQ(achados.size(), 2);
    EXPECT_EQ(achados[0].Placa, "ABC1234");
    EXPECT_EQ(achados[0].Modelo, "GOL");
    AplicaVeiculo(*t, achados[0], QStringLiteral("08:15"));
    EXPECT_EQ(t->OS.StatusOS, kStatusAberta);
    t->OS.Km = 12000;
    t->OS.Defeito = QStringLiteral("BARULHO NA SUSPENSAO");
    ASSERT_TRUE(t->GravaCabecalho());
    // Km and defect were set above. The vehicle, the status 0 and the time 08:15 come from
    // AplicaVeiculo, and the 4 is a fuel level this test does not set.
    EXPECT_EQ(Cabecalho(t->OrcamentoAtual), "1/12000/4/0/08:15/BARULHO NA SUSPENSAO");

    // Loaded again by another terminal object of the same counter: every field comes back.
    TTerminalVendas outra(QStringLiteral("BALCAO-1"));
    // No order number is passed: naming the seller is enough for the terminal to load the order he
    // has open.
    outra.DefineVendedor(Vendedor(1), false);
    EXPECT_EQ(outra.OS.Placa, "ABC1234");
    EXPECT_EQ(outra.OS.Km, 12000);
    EXPECT_EQ(outra.OS.StatusOS, 0);
    EXPECT_EQ(outra.OS.Servicos.size(), 2);

    // The plate emptied: status -1 and no vehicle, written with the header.
    LimpaVeiculo(*t);
    ASSERT_TRUE(t->GravaCabecalho());
    // Vehicle and entry time are gone (null, read as 0 and as empty), while km, fuel level and
    // defect stay as they were.
    EXPECT_EQ(Cabecalho(t->OrcamentoAtual), "0/12000/4/-1//BARULHO NA SUSPENSAO");
    EXPECT_TRUE(t->OS.Placa.isEmpty());
}

// The order is customer 10's and vehicle 3 is customer 11's. The refusal comes as an exception
// from AplicaVeiculo, before anything is saved.
TEST_F(OrdemServicoDb, VeiculoDeOutroClienteRecusado) {
    auto t = OrdemComServico();
    const std::optional<TVeiculoOS> alheio = LocalizaVeiculo(3);
    ASSERT_TRUE(alheio.has_value());
    try {
        AplicaVeiculo(*t, *alheio, QStringLiteral("09:00"));
        ADD_FAILURE() << "aceitou veiculo de outro cliente";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgVeiculoOutroCliente);
    }
    // The refused call must leave the order as it was: no vehicle, and the status -1 of an order
    // without one.
    EXPECT_FALSE(t->OS.CodVeiculo.has_value());
    EXPECT_EQ(t->OS.StatusOS, -1);
    // A vehicle that belongs to nobody is taken.
    AplicaVeiculo(*t, *LocalizaVeiculo(2), QStringLiteral("09:00"));
    EXPECT_EQ(t->OS.CodVeiculo, 2);
}

// GravaDadosVeiculo writes the vehicle fields by itself, with no GravaCabecalho, and it does so
// while the stored order still belongs to this terminal.
TEST_F(OrdemServicoDb, DadosDoVeiculoGravadosAoFecharSoNoOrcamentoDoTerminal) {
    auto t = OrdemComServico();
    AplicaVeiculo(*t, *LocalizaVeiculo(1), QStringLiteral("10:00"));
    t->OS.Km = 54321;
    t->OS.NivelComb = 8;
    t->OS.Prisma = 17;
    t->OS.DataSaida = QDate(2026, 7, 1);
    t->OS.HoraSaida = QStringLiteral("18:00");
    GravaDadosVeiculo(*t);
    EXPECT_FALSE(t->OS.DadosVeiculoAlterados);
    // There is no Coalesce here on purpose of the comparison: a single field left null would empty
    // the whole text.
    EXPECT_EQ(ValorSQL("Select CodVeiculo || '/' || Km || '/' || NivelComb || '/' || Prisma || '/' || HoraSaida || '/' || DataSaida "
                       "From Orcamentos Where CodOrc = ?",
                       {t->OrcamentoAtual})
                  .toString(),
              "1/54321/8/17/18:00/2026-07-01");
    // Another terminal took the quote meanwhile: said, nothing written.
    ExecutaSQL("Update Orcamentos Set TerminalOrc = 'BALCAO-2' Where CodOrc = ?", {t->OrcamentoAtual});
    // A value unlike the stored 54321, so that a write slipping through would show in the last
    // check.
    t->OS.Km = 1;
    EXPECT_THROW(GravaDadosVeiculo(*t), EOrvalis);
    EXPECT_EQ(ValorSQL("Select Km From Orcamentos Where CodOrc = ?", {t->OrcamentoAtual}).toInt(), 54321);
}

TEST_F(OrdemServicoDb, HistoricoDoVeiculoComMarcaDeVencimento) {
    auto t = OrdemComServico();
    // The real date and not a fixed one: AplicaVeiculo takes no date, and the history it loads at
    // the end is marked against the current day.
    const QDate hoje = QDate::currentDate();
    // Two sold services of vehicle 1: one still due by date and passed in km, one past its date.
    ExecutaSQL("Insert into Orcamentos (CodOrc, TipoOrc, CodVen, CodCli) values (900, 'S', 1, 10)");
    // The history hangs on the sale: order 500 names the vehicle and leads back to quote 900, and
    // both numbers are expected in the result.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, CodOrc, CodVeiculo) values (500, 1, 10, ?, 900, 1)", {hoje.addYears(-1)});
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Qtd, VencData, VencKm) values (500, 1, 101, 1, ?, 10000)",
               {hoje.addMonths(1)});
    // 12000 km is well past these 5000, but the date went by ten days ago, so this service stays
    // unmarked.
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Qtd, VencData, VencKm) values (500, 2, 101, 1, ?, 5000)",
               {hoje.addDays(-10)});
    // A service whose registry row is gone does not appear.
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Qtd) values (500, 3, 999, 1)");

    QVector<THistoricoVeiculo> h = HistoricoVeiculo(1, 12000, hoje);
    ASSERT_EQ(h.size(), 2);
    // Ordered by due date: the past one first.
    EXPECT_EQ(h[0].VencKm, 5000);
    EXPECT_FALSE(h[0].Vence);
    EXPECT_EQ(h[1].VencKm, 10000);
    EXPECT_TRUE(h[1].Vence);
    EXPECT_EQ(h[1].CodPed, 500);
    EXPECT_EQ(h[1].CodOrc, 900);
    EXPECT_EQ(h[1].Servico, "ALINHAMENTO");
    // Recalculates the marks on the rows already loaded, as when the km field changes. With the km
    // unknown, the row marked a moment ago loses its mark.
    RemarcaHistorico(h, std::nullopt, hoje);
    EXPECT_FALSE(h[1].Vence);
    // Choosing the vehicle loads its history at once.
    t->OS.Km = 12000;
    AplicaVeiculo(*t, *LocalizaVeiculo(1), QStringLiteral("10:00"));
    ASSERT_EQ(t->OS.Historico.size(), 2);
    EXPECT_TRUE(t->OS.Historico[1].Vence);
}

// The line is found by its item number and not by the service code, which is -1 here.
TEST_F(OrdemServicoDb, ExcluirServicoTiraSoAquelaLinha) {
    auto t = OrdemComServico();
    ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf) values (?, 2, 1, 20, 20)", {t->OrcamentoAtual});
    t->RecarregaLinhas();
    // The outsourced line (code -1) goes; the registry service and the product stay.
    ExcluiServicoOrcamento(*t, 2);
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosServicos"), 1);
    // The remaining row is item 1: the other line keeps its number and is not renumbered.
    EXPECT_EQ(Conta("Select Item From OrcamentosServicos"), 1);
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosItens"), 1);
    // The list and the counter in memory follow the deletion without a further RecarregaLinhas.
    ASSERT_EQ(t->OS.Servicos.size(), 1);
    EXPECT_EQ(t->NumServicos, 1);
    // Gone meanwhile: said, nothing else touched.
    try {
        ExcluiServicoOrcamento(*t, 2);
        ADD_FAILURE() << "excluiu de novo";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Item excluído por outro terminal");
    }
    EXPECT_EQ(Conta("Select Count(*) From OrcamentosServicos"), 1);
}

// Another counter takes the open service order over ("Assumir") while it is on this screen: the
// deletion of a service line writes nothing and says who has the order now, never that it closed.
TEST_F(OrdemServicoDb, ExcluirServicoDeOrdemAssumidaDizQuemATem) {
    const struct {
        const char* caso;
        int codVen;                  // the seller who takes it over
        const char* abertoEm;        // the counter where he opened it since (empty: not yet)
        // The %1 takes the order's number. The comparison below uses startsWith, so the message
        // may go on after this text.
        const char* esperado;
    } casos[] = {
        {"outro vendedor, ainda nao aberta", 2, "", "O orçamento %1 foi assumido pelo vendedor MARIA em outro terminal!"},
        {"outro vendedor em outro balcao", 2, "BALCAO-2", "O orçamento %1 foi assumido pelo vendedor MARIA no terminal BALCAO-2!"},
        {"o mesmo vendedor em outro balcao", 1, "BALCAO-2", "Orçamento em uso no terminal BALCAO-2!"},
    };
    // A connection of its own plays the other counter, so the terminal under test learns of the
    // takeover from the database alone.
    QSqlDatabase outra = banco->AbreOutra("balcao2");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Frees the sellers from the order of the previous row, which is deleted at the end of the
        // loop, so that a new one can be opened.
        ExecutaSQL("Update Vendedores Set OrcamentoCorrente = 0");
        auto t = OrdemComServico();
        const int orc = t->OrcamentoAtual;
        AssumeOrcamento(orc, c.codVen, "BALCAO-1", outra);
        // Tests the first character: with an empty text the new seller has not opened the order
        // yet, and the message cannot name a terminal.
        if (*c.abertoEm) ExecutaSQL("Update Orcamentos Set TerminalOrc = ? Where CodOrc = ?", {c.abertoEm, orc}, outra);
        // The item numbers as one list, read again after the refusal; an equal text means no line
        // was removed.
        const QString antes = ValorSQL("Select List(Item) From OrcamentosServicos Where CodOrc = ?", {orc}).toString();
        QString mensagem;
        try {
            ExcluiServicoOrcamento(*t, 2);
        } catch (const EOrvalis& e) {
            mensagem = e.Mensagem();
        }
        EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8(c.esperado).arg(orc))) << mensagem.toStdString();
        EXPECT_NE(mensagem, kMsgOrcamentoFechado);
        EXPECT_EQ(ValorSQL("Select List(Item) From OrcamentosServicos Where CodOrc = ?", {orc}).toString(), antes);
        // The failed deletion also turns the screen read-only, since the order is no longer this
        // terminal's.
        EXPECT_TRUE(t->SomenteLeitura);
        // The terminal's own check after an error says the same, not "fechado em outro terminal".
        EXPECT_EQ(t->OrcamentoAssumido().has_value(), c.codVen != 1);
        ExecutaSQL("Delete From Orcamentos");
    }
}
