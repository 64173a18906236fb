// The finance desk's order and customer reports over one shop: which orders never passed the
// cashier, sales by payment form, credit-limit changes, active and inactive customers, credits,
// customers with and without credit and customers below the minimum billing; their computations
// as tables of cases, their pages against golden files, their refusals.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/LojaClientesFinanceiro.h"
#include "reports/finance/RelCreditoClientes.h"
#include "reports/finance/RelPedidosFinalizadoras.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::pedidosfinal;
using namespace orv::relatorios::clientes;
using orvteste::kHojeClientes;

namespace {

// Fixture for the tests of this group. The viewer installed in SetUp keeps the last printed
// document in visto, so pages are read from memory. Tests that print several reports clear visto
// between them, otherwise a report that delivers no document would be judged by the pages of the
// one before.
class RelClientesFinanceiroDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // Skipping inside the base SetUp returns from that method alone. Without this check the
        // preparation would go on against a database the base did not set up.
        if (IsSkipped()) return;
        orvteste::PreparaClientesFinanceiro();
        // The lambda captures this, which ties the viewer to the life of the fixture: TearDown has
        // to remove it.
        DefineVisualizador([this](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        // Taken out before the base cleans up, since a viewer left behind would write into a
        // destroyed fixture at the next print.
        DefineVisualizador(nullptr);
        DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    // With no document the marker text stands in for the pages: a golden comparison then fails
    // with a readable difference instead of dereferencing a null pointer.
    QByteArray Texto() const { return visto ? visto->TextoSimples().toUtf8() : QByteArray("<nada impresso>"); }
    std::shared_ptr<TDocumentoTexto> visto;
};

// Keeps the order of the list, so comparing the codes checks the sorting as well as who is in it.
QStringList Codigos(const QVector<TClienteCredito>& v) {
    QStringList r;
    for (const auto& c : v) r << QString::number(c.CodCli);
    return r;
}

// ---- Orders not received -------------------------------------------------------------------------

TEST_F(RelClientesFinanceiroDb, PedidoRecebidoPeloNumeroOuPeloDocumentoDoGrupo) {
    // The customer is part of the group match: 602 and 603 both have a received group document,
    // but only the one received for the order's own customer settles the order.
    const struct {
        int pedido;
        bool recebido;
        const char* porque;
    } casos[] = {
        {600, true, "its own number at the cashier"},
        {601, false, "grouped, the group not received"},
        {602, true, "its group document received for its customer"},
        {603, false, "its group document received for another customer"},
        {605, false, "no instalment and no cashier entry"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(PedidoRecebido(c.pedido), c.recebido);
    }
    // Filter fields are start date, end date and payment forms. A mask holding just blanks and
    // slashes counts as no date, so the last case runs from 02/12 with no end. Lists are compared
    // in query order, and column 0 must be the order number.
    const struct {
        const char* nome;
        TFiltroPedidosNaoRec filtro;
        QStringList pedidos;
    } listas[] = {
        {"todas as formas, sem o cancelado", {}, {"601", "603", "605", "606"}},
        {"so cartao: o unico foi recebido pelo grupo", {{}, {}, {101}}, {}},
        {"dinheiro e periodo aberto no fim", {"02/12/2026", "  /  /    ", {100}}, {"601", "603"}},
    };
    for (const auto& c : listas) {
        SCOPED_TRACE(c.nome);
        QStringList r;
        TLeituraSQL l = ConsultaPedidosNaoRec(c.filtro).Abre();
        while (l.Proxima()) r << QString::number(l.Inteiro(0));
        EXPECT_EQ(r, c.pedidos);
    }
}

TEST_F(RelClientesFinanceiroDb, PaginasDosPedidosNaoRecebidos) {
    // On failure the dialog texts are added to the output, because a refused print gives its
    // reason there and returns just false.
    ASSERT_TRUE(ImprimePedidosNaoRec({})) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(), orvteste::Golden("reports/finance/pedidos_nao_recebidos.txt", Texto()));
    // A period without orders is not a failure: the print returns true and delivers a page of its
    // own, compared with a separate golden file.
    ASSERT_TRUE(ImprimePedidosNaoRec({"01/01/2020", "31/01/2020", {}}));
    EXPECT_EQ(Texto(), orvteste::Golden("reports/finance/pedidos_nao_recebidos_vazio.txt", Texto()));
}

// 60 more orders not received: page 1 takes order lines 8 to 61, page 2 starts over its header.
TEST_F(RelClientesFinanceiroDb, PedidosNaoRecebidosQuebramDepoisDaLinha61) {
    for (int i = 0; i < 60; ++i)
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, TotalPed) values (?, 1, 5, ?, 'N', 100, 1234.5)",
                   {1000 + i, QDate(2026, 12, 10)});
    ASSERT_TRUE(ImprimePedidosNaoRec({}));
    ASSERT_EQ(visto->QuantidadePaginas(), 2);
    const QStringList p1 = visto->LinhasPagina(0), p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p1[7].startsWith("601 "));
    EXPECT_TRUE(p1[60].startsWith("1049 "));
    EXPECT_TRUE(p1.size() < 62 || p1[61].isEmpty());
    EXPECT_TRUE(p2[6].startsWith("Pedido"));
    EXPECT_TRUE(p2[7].startsWith("1050 "));
}

// ---- Sales by payment form -----------------------------------------------------------------------

TEST_F(RelClientesFinanceiroDb, ValorDoPedidoComAParteDoCaixa) {
    // Discounts and surcharge are taken as shares of the order total and applied together to the
    // items' value. In the last case 250/2500 is 10% off and 50/2500 is 2% on, so 2000 x 0.92 =
    // 1840; applying them one after the other would give 1836. A zero total has no share to
    // compute and leaves the items' value as it is.
    const struct {
        const char* nome;
        double itens, total, descAgrup, descTR, acrescTR, esperado;
    } casos[] = {
        {"desconto do caixa de 10 em 100", 100, 100, 0, 10, 0, 90},
        {"acrescimo do caixa na mesma proporcao", 1000, 1000, 0, 0, 55, 1055},
        {"desconto de agrupamento", 1000, 1000, 100, 0, 0, 900},
        {"total zero: sem ajuste", 111, 0, 30, 5, 0, 111},
        {"desconto e acrescimo juntos", 2000, 2500, 0, 250, 50, 1840},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(ValorPedidoFinalizadora(c.itens, c.total, c.descAgrup, c.descTR, c.acrescTR), c.esperado, 1e-9);
    }
}

TEST_F(RelClientesFinanceiroDb, VendasPorVendedorAgrupamPorCodigo) {
    TFiltroVendasFinal f;
    f.DataIni = "01/12/2026";
    f.DataFin = "31/12/2026";
    // The result has one row for a pair of seller and payment form, ordered by seller code and
    // then form code. Seller 3 therefore has two rows, for forms 100 and 103.
    const QVector<TVendaFinalizadora> r = VendasPorVendedor(f);
    // Two sellers named ANA PAULA and two forms named DINHEIRO stay apart; the cancelled order is out.
    ASSERT_EQ(r.size(), 4);
    const struct {
        int ven, fin;
        double valor;
    } esperado[] = {{1, 100, 1090}, {2, 101, 1500}, {3, 100, 1155}, {3, 103, 111}};
    // The size assertion above must come first, as this loop indexes four rows without checking.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].CodVen, esperado[i].ven);
        EXPECT_EQ(r[i].CodFinal, esperado[i].fin);
        EXPECT_NEAR(r[i].Valor, esperado[i].valor, 1e-6);
    }
    // The period stays in f and the new filters add to it. Form 101 is allowed but customer 1 has
    // no row for it, so the single row left is the 1090 of form 100.
    f.CodCli = "1";
    f.Finalizadoras = {100, 101};
    const QVector<TVendaFinalizadora> s = VendasPorVendedor(f);
    ASSERT_EQ(s.size(), 1);
    EXPECT_NEAR(s[0].Valor, 1090, 1e-6);
}

TEST_F(RelClientesFinanceiroDb, PaginasDasVendasPorFinalizadora) {
    TFiltroVendasFinal f;
    f.DataIni = "01/12/2026";
    f.DataFin = "31/12/2026";
    // The end date stays at 31/12 in these cases. Moving the start to 20/12 leaves no sales, and
    // by seller that still returns true and prints a page.
    const struct {
        const char* golden;
        TTipoVendasFinal tipo;
        const char* dataIni;
    } casos[] = {
        {"reports/finance/vendas_final_vendedor.txt", TTipoVendasFinal::PorVendedor, "01/12/2026"},
        {"reports/finance/vendas_final_pv.txt", TTipoVendasFinal::PorPV, "01/12/2026"},
        {"reports/finance/vendas_final_vendedor_vazio.txt", TTipoVendasFinal::PorVendedor, "20/12/2026"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        // Cleared for each case so that a print without a document shows up as the marker text and
        // not as the previous layout.
        visto.reset();
        f.Tipo = c.tipo;
        f.DataIni = c.dataIni;
        ASSERT_TRUE(ImprimeVendasFinal(f)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
    // "Por PV" with no order places nothing, not even the header.
    f.Tipo = TTipoVendasFinal::PorPV;
    f.DataIni = "20/12/2026";
    visto.reset();
    // The return value is left out of the check: no document at all and a document without the
    // header both satisfy the assertion below.
    ImprimeVendasFinal(f);
    EXPECT_FALSE(Texto().contains("RELATORIO")) << Texto().constData();
}

TEST_F(RelClientesFinanceiroDb, VendasPorFinalizadoraRecusas) {
    // A refusal carries the message, the control it belongs to and whether it is a mere warning.
    // Missing dates are warnings, a bad seller is not. The bad sellers come with valid dates, so
    // the seller alone causes the refusal; an empty seller is accepted and lets the check reach
    // the dates. A valid filter returns the whole refusal empty.
    const struct {
        const char* nome;
        TFiltroVendasFinal filtro;
        QString mensagem, controle;
        bool aviso;
    } casos[] = {
        {"vendedor que nao existe", {"9", "01/12/2026", "31/12/2026", {}, {}, {}}, kMsgVendedorInvalido, "mseCodVen", false},
        {"vendedor com letras", {"X", "01/12/2026", "31/12/2026", {}, {}, {}}, kMsgVendedorInvalido, "mseCodVen", false},
        {"sem data inicial", {"", "  /  /    ", "31/12/2026", {}, {}, {}}, kMsgDataIniInformada, "mseDataIni", true},
        {"sem data final", {"1", "01/12/2026", "", {}, {}, {}}, kMsgDataFinInformada, "mseDataFin", true},
        {"tudo certo", {"1", "01/12/2026", "31/12/2026", {}, {}, {}}, {}, {}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const TRecusaVendasFinal r = ValidaVendasFinal(c.filtro);
        EXPECT_EQ(r.Mensagem, c.mensagem);
        EXPECT_EQ(r.Controle, c.controle);
        EXPECT_EQ(r.Aviso, c.aviso);
    }
}

// ---- Credit-limit changes ------------------------------------------------------------------------

TEST_F(RelClientesFinanceiroDb, PaginasDosLimitesAlterados) {
    // An empty filter selects the last change of each customer's limit. Customer 5 has no history
    // in the data, and the report still returns true and prints its page.
    const struct {
        const char* golden;
        TFiltroLimite filtro;
    } casos[] = {
        {"reports/finance/limite_ultima.txt", {}},
        {"reports/finance/limite_historico.txt", {{}, {}, {}, TTipoLimite::Historico}},
        {"reports/finance/limite_historico_vazio.txt", {"5", {}, {}, TTipoLimite::Historico}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        ASSERT_TRUE(ImprimeLimite(c.filtro)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
        EXPECT_EQ(visto->QuantidadePaginas(), 1);   // no page left empty at the end
    }
}

TEST_F(RelClientesFinanceiroDb, FiltrosDosLimites) {
    // The last-change query gives one row for a customer, the history one row for a change, hence
    // 1 and 3 twice. From 06/11 to 30/11 customer 1 keeps the change of 10/11 and loses that of
    // 05/11, while both changes of customer 3 fall outside.
    const struct {
        const char* nome;
        TFiltroLimite filtro;
        QStringList clientes;
    } casos[] = {
        {"acima do padrao, por nome", {}, {"1", "3"}},
        {"periodo da ultima alteracao", {{}, "01/12/2026", "  /  /    "}, {"3"}},
        {"cliente no padrao nunca aparece", {"2"}, {}},
        {"historico por cliente, data e hora", {{}, {}, {}, TTipoLimite::Historico}, {"1", "1", "3", "3"}},
        {"historico do periodo", {{}, "06/11/2026", "30/11/2026", TTipoLimite::Historico}, {"1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs the statement itself without printing, which checks filters and row order apart
        // from the page layout.
        const TConsultaRelatorio q =
            c.filtro.Tipo == TTipoLimite::Historico ? ConsultaHistoricoLimites(c.filtro) : ConsultaUltimaAtualizacao(c.filtro);
        QStringList r;
        TLeituraSQL l = q.Abre();
        while (l.Proxima()) r << QString::number(l.Inteiro(0));
        EXPECT_EQ(r, c.clientes);
    }
    // The history's first customer: 05/11 before 10/11 although inserted after it.
    TLeituraSQL l = ConsultaHistoricoLimites({{}, {}, {}, TTipoLimite::Historico}).Abre();
    ASSERT_TRUE(l.Proxima());
    EXPECT_EQ(l.Data(2), QDate(2026, 11, 5));
}

// ---- Active and inactive customers ---------------------------------------------------------------

TEST_F(RelClientesFinanceiroDb, AtivosEInativosPelaUltimaCompraValida) {
    // The limit goes back whole months and stops at the last day of a shorter month: 31/03 less
    // one month is 28/02, and 31/05/2024 less three is 29/02 in a leap year. Zero months gives the
    // day itself.
    const struct {
        QDate hoje;
        int meses;
        QDate limite;
    } limites[] = {
        {QDate(2026, 12, 18), 3, QDate(2026, 9, 18)},
        {QDate(2026, 3, 31), 1, QDate(2026, 2, 28)},
        {QDate(2024, 5, 31), 3, QDate(2024, 2, 29)},
        {QDate(2026, 1, 15), 0, QDate(2026, 1, 15)},
    };
    for (const auto& c : limites) EXPECT_EQ(LimiteAtividade(c.hoje, c.meses), c.limite) << c.hoje.toString().toStdString();

    // The reference day is passed in, so the lists do not change with the day the tests run.
    const auto codigos = [](const TFiltroAtividade& f) {
        QStringList r;
        for (const auto& c : ClientesAtividade(f, kHojeClientes)) r << QString::number(c.CodCli);
        return r;
    };
    // Filter fields are months inactive, months active, payment form, activity and seller. Both
    // comparisons leave the limit day out. Asking for 4 months moves the limit a month back, so
    // customer 6 becomes active and comes first, the active list running from the oldest purchase.
    // Customer 7 has no valid purchase and is still listed as inactive.
    const struct {
        const char* nome;
        TFiltroAtividade filtro;
        QStringList clientes;
    } casos[] = {
        // ZECA (6) bought exactly three months ago: in neither list. LUIZ (7) only cancelled.
        {"ativos em 3 meses, pela data", {"", "3"}, {"1", "2", "3", "4"}},
        {"inativos ha 3 meses, pelo nome", {"3", ""}, {"7", "5"}},
        {"inativos ha 4 meses inclui o do limite anterior", {"4", ""}, {"7", "5"}},
        {"ativos em 4 meses", {"", "4"}, {"6", "1", "2", "3", "4"}},
        {"atividade do cliente", {"", "3", "", "1", ""}, {"1", "3"}},
        {"vendedor do cliente", {"", "3", "", "", "3"}, {"2", "3", "4"}},
        {"finalizadora do cliente", {"3", "", "101", "", ""}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(codigos(c.filtro), c.clientes);
    }
    // Blanks count as an empty field. At least one of the two month fields must be filled, and
    // what is filled must be a whole number, so "2a" is refused instead of being read as 2.
    EXPECT_EQ(ValidaAtividade({"", " "}), kMsgNenhumParametro);
    EXPECT_EQ(ValidaAtividade({"", "2a"}), kMsgMesesInvalido);
    EXPECT_TRUE(ValidaAtividade({"1", ""}).isEmpty());
}

TEST_F(RelClientesFinanceiroDb, PaginasDosAtivosEInativos) {
    const struct {
        const char* golden;
        TFiltroAtividade filtro;
    } casos[] = {
        {"reports/finance/ativos.txt", {"", "3"}},
        {"reports/finance/inativos_1_mes.txt", {"1", ""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        ASSERT_TRUE(ImprimeAtividade(c.filtro, kHojeClientes)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
}

// ---- Customer credits ----------------------------------------------------------------------------

TEST_F(RelClientesFinanceiroDb, CreditosUsadosENaoUsados) {
    // Either a payment date or a group mark makes a credit used. A mark of blanks is no mark,
    // which keeps credits with a padded empty column among the unused.
    const struct {
        QDate pagto;
        const char* grupo;
        bool usado;
    } regras[] = {{{}, "", false}, {{}, "  ", false}, {{}, "AG2", true}, {QDate(2026, 11, 20), "", true}};
    for (const auto& r : regras) EXPECT_EQ(CreditoUtilizado(r.pagto, r.grupo), r.usado) << r.grupo;

    // Each lambda is called on the spot and sets just the fields under test, leaving the others at
    // their defaults. The used and unused lists together make up the full one. CR4 is used through
    // its group and has no payment date, so the filter on the date of use keeps CR2 alone. Equal
    // start and end dates still find that day, as both ends are included.
    const struct {
        const char* nome;
        TFiltroCreditos filtro;
        QStringList documentos;
    } casos[] = {
        {"todos", {}, {"CR1", "CR2", "CR3", "CR4"}},
        {"utilizados: pago ou agrupado", [] { TFiltroCreditos f; f.Creditos = TCreditos::Utilizados; return f; }(), {"CR2", "CR4"}},
        {"nao utilizados: marca vazia nao e grupo", [] { TFiltroCreditos f; f.Creditos = TCreditos::NaoUtilizados; return f; }(),
         {"CR1", "CR3"}},
        {"data de uso deixa de fora os sem pagamento", [] { TFiltroCreditos f; f.DataUtIni = "01/11/2026"; return f; }(), {"CR2"}},
        {"observacao contida em maiusculas", [] { TFiltroCreditos f; f.Observacao = "DEVOLUCAO"; return f; }(), {"CR1", "CR4"}},
        {"atividade do cliente", [] { TFiltroCreditos f; f.CodAtivCli = "1"; return f; }(), {"CR1", "CR2", "CR3"}},
        {"emissao", [] { TFiltroCreditos f; f.DataIni = "05/11/2026"; f.DataFin = "05/11/2026"; return f; }(), {"CR2", "CR3"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList r;
        // Column 1 of this query must be the document; changing the select list breaks the
        // comparison.
        TLeituraSQL l = ConsultaCreditos(c.filtro).Abre();
        while (l.Proxima()) r << l.Texto(1);
        EXPECT_EQ(r, c.documentos);
    }
}

TEST_F(RelClientesFinanceiroDb, PaginasDosCreditos) {
    const struct {
        const char* golden;
        TCreditos creditos;
    } casos[] = {
        {"reports/finance/creditos_todos.txt", TCreditos::Todos},
        {"reports/finance/creditos_nao_utilizados.txt", TCreditos::NaoUtilizados},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        TFiltroCreditos f;
        f.Creditos = c.creditos;
        ASSERT_TRUE(ImprimeCreditos(f)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
    // Nothing found: the warning and no job.
    visto.reset();
    TFiltroCreditos f;
    f.CodCli = "5";
    EXPECT_FALSE(ImprimeCreditos(f));
    EXPECT_EQ(visto, nullptr);
    // One message in the whole test means that the two prints above raised none. The assertion
    // also guards the reads of index 0 below.
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto, kMsgNenhumCredito);
    EXPECT_EQ(dialogos.Mensagens[0].Tipo, TTipoMensagem::Aviso);
}

// ---- Customers with and without credit -----------------------------------------------------------

TEST_F(RelClientesFinanceiroDb, CorteDeBloqueioDoBalcao) {
    const QDate hoje(2026, 12, 18);
    // The cut-off is today less the days: 18/12 less the customer's 10 is 08/12, less the
    // setting's 5 is 13/12. Zero means different things in the two places: in the customer it
    // hands over to the setting, in the setting it is a real value that puts the cut-off at today.
    // With neither number there is no cut-off at all.
    const struct {
        const char* nome;
        std::optional<int> cliente, config;
        std::optional<QDate> corte;
    } casos[] = {
        {"dias do cliente", 10, 5, QDate(2026, 12, 8)},
        {"cliente 0 usa a configuracao", 0, 5, QDate(2026, 12, 13)},
        {"sem dias do cliente", std::nullopt, 5, QDate(2026, 12, 13)},
        {"configuracao 0: qualquer vencido antes de hoje", std::nullopt, 0, hoje},
        {"sem nenhum numero: nunca em atraso", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(CorteBloqueio(hoje, c.cliente, c.config), c.corte);
    }
}

TEST_F(RelClientesFinanceiroDb, ClientesComESemCredito) {
    // The defaults are order by name and all customers, so a case names only what it changes.
    const auto lista = [](TListarCredito l, TOrdemCredito o = TOrdemCredito::Nome, const QString& cli = {}) {
        TFiltroComSemCred f;
        f.Listar = l;
        f.Ordem = o;
        f.CodCli = cli;
        return ClientesComSemCredito(f, kHojeClientes);
    };
    // The lists are computed while this table is built, before the loop sets its trace. With and
    // without limit split the full list in two, and so do available and exceeded. Customer 3 has a
    // limit but is past it, so it stands among those with a limit and among the exceeded.
    const struct {
        const char* nome;
        QVector<TClienteCredito> linhas;
        QStringList clientes;
    } casos[] = {
        {"todos, pelo nome", lista(TListarCredito::Todos), {"1", "2", "7", "3", "4", "5", "6"}},
        {"com limite", lista(TListarCredito::ComLimite), {"1", "2", "3", "5", "6"}},
        {"sem limite (nulo e zero)", lista(TListarCredito::SemLimite), {"7", "4"}},
        {"com disponivel; o quitado mantem o limite", lista(TListarCredito::ComDisponivel), {"1", "2", "5", "6"}},
        {"ultrapassado", lista(TListarCredito::Ultrapassado), {"7", "3", "4"}},
        // 1: 1.200,00 due before its cut-off (13/12); 3: over its limit; 2: due on its own cut-off
        // day (08/12), not yet overdue; 4 and 7: credit 'N'.
        {"bloqueados", lista(TListarCredito::Bloqueados), {"1", "3"}},
        {"ordem do disponivel", lista(TListarCredito::Todos, TOrdemCredito::Disponivel), {"7", "4", "3", "2", "6", "5", "1"}},
        {"um cliente", lista(TListarCredito::Todos, TOrdemCredito::Nome, "6"), {"6"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Codigos(c.linhas), c.clientes);
    }
    // Customer 1 owes 2000, of which 1200 fell due before the cut-off and 800 did not. Customer 3
    // has nothing overdue and is blocked by the amount alone: 1150 used leaves -150 available.
    const QVector<TClienteCredito> b = lista(TListarCredito::Bloqueados);
    ASSERT_EQ(b.size(), 2);
    EXPECT_NEAR(b[0].CredUsado, 2000, 1e-6);   // AG1's two instalments; 601 went into the group
    EXPECT_NEAR(b[0].Atrasado, 1200, 1e-6);
    EXPECT_NEAR(b[1].CredUsado, 1150, 1e-6);   // the surcharge counts
    EXPECT_NEAR(b[1].Disponivel, -150, 1e-6);
    EXPECT_NEAR(b[1].Atrasado, 0, 1e-6);
    const QVector<TClienteCredito> t = lista(TListarCredito::Todos, TOrdemCredito::Nome, "4");
    EXPECT_NEAR(t[0].CredUsado, 250, 1e-6);   // the discount counts

    // One day later JOAO's instalment is overdue by his own 10 days.
    TFiltroComSemCred f;
    f.Listar = TListarCredito::Bloqueados;
    // On 19/12 customer 2's ten days put the cut-off at 09/12, so the instalment due on 08/12 now
    // lies before it.
    EXPECT_EQ(Codigos(ClientesComSemCredito(f, kHojeClientes.addDays(1))), QStringList({"1", "2", "3"}));
    // Without the setting, customers with no own days are never overdue.
    ExecutaSQL("Update Config Set DiasBloqCred = Null");
    // Customer 1 relied on the setting and leaves the list. Customer 2 keeps his own days, and 3
    // is blocked by the limit, which needs no cut-off.
    EXPECT_EQ(Codigos(ClientesComSemCredito(f, kHojeClientes.addDays(1))), QStringList({"2", "3"}));
}

// -1 days never block, the customer's own or the setting, as at the counter: the list and the
// sale agree on who is overdue.
TEST_F(RelClientesFinanceiroDb, BloqueadosPelaRegraDoBalcao) {
    // A customer's -1 is final and does not fall back to the setting, unlike 0. With 3 days the
    // cut-off of customer 1 moves from 13/12 to 15/12, which takes in the remaining 800 and raises
    // the overdue amount from 1200 to 2000. Customer 3 stays blocked throughout because of the
    // limit.
    const struct {
        const char* nome;
        const char* sql;
        QStringList clientes;
        double atrasadoDo1;
    } casos[] = {
        {"como cadastrado", "Update Config Set DiasBloqCred = 5", {"1", "3"}, 1200},
        {"cliente com -1", "Update Clientes Set DiasBloqCred = -1 Where CodCli = 1", {"3"}, 0},
        {"cliente com 3 dias: a data dele", "Update Clientes Set DiasBloqCred = 3 Where CodCli = 1", {"1", "3"}, 2000},
        {"configuracao -1", "Update Config Set DiasBloqCred = -1", {"3"}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The changes of one case stay in the database for the next, so both fields go back to
        // their starting values before the case's own statement runs.
        ExecutaSQL("Update Clientes Set DiasBloqCred = Null Where CodCli = 1");
        ExecutaSQL("Update Config Set DiasBloqCred = 5");
        ExecutaSQL(c.sql);
        TFiltroComSemCred f;
        f.Listar = TListarCredito::Bloqueados;
        const QVector<TClienteCredito> b = ClientesComSemCredito(f, kHojeClientes);
        EXPECT_EQ(Codigos(b), c.clientes);
        // Asks for customer 1 among all customers, since in the cases where he is not blocked the
        // first list has no row to read his overdue amount from.
        TFiltroComSemCred um;
        um.CodCli = "1";
        um.Listar = TListarCredito::Todos;
        const QVector<TClienteCredito> t = ClientesComSemCredito(um, kHojeClientes);
        ASSERT_EQ(t.size(), 1);
        EXPECT_NEAR(t[0].Atrasado, c.atrasadoDo1, 1e-6);
    }
}

TEST_F(RelClientesFinanceiroDb, PaginasDosClientesComESemCredito) {
    // The list test above covers the orders by name and by available credit; these pages add the
    // orders by used credit and by limit.
    const struct {
        const char* golden;
        TListarCredito listar;
        TOrdemCredito ordem;
    } casos[] = {
        {"reports/finance/com_sem_credito_todos.txt", TListarCredito::Todos, TOrdemCredito::Usado},
        {"reports/finance/com_sem_credito_bloqueados.txt", TListarCredito::Bloqueados, TOrdemCredito::Nome},
        {"reports/finance/com_sem_credito_ultrapassado.txt", TListarCredito::Ultrapassado, TOrdemCredito::Limite},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        TFiltroComSemCred f;
        f.Listar = c.listar;
        f.Ordem = c.ordem;
        ASSERT_TRUE(ImprimeComSemCred(f, kHojeClientes)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
}

// ---- Customers below the minimum billing ---------------------------------------------------------

TEST_F(RelClientesFinanceiroDb, ClientesAbaixoDoFaturamentoMinimo) {
    // Writes each row as code and amount with two decimals, so order, customers and amounts are
    // compared in one go and without a tolerance.
    const auto linhas = [](const QString& dataRef, double minimo) {
        QStringList r;
        for (const auto& c : ClientesAbaixoMinimo({dataRef}, minimo))
            r << QString::number(c.CodCli) + "=" + QString::number(c.Faturado, 'f', 2);
        return r;
    };
    // Rows run from the highest total to the lowest. Customer 1 has 1550 open in all but -450 up
    // to 10/12, because 2000 falls due later and the credits do not. Customer 3 has nothing due by
    // then and is left out, not shown with zero. The comparison with the minimum is strict, so
    // 1500 is not below 1500.
    const struct {
        const char* nome;
        QString dataRef;
        double minimo;
        QStringList esperado;
    } casos[] = {
        // Grouped debt counts through its group document; the inactive 5.000,00 and the credit
        // gathered into AG2 do not; two MARIA OLIVEIRA of one phone stay apart.
        {"todas as parcelas em aberto", "", 2000, {"1=1550.00", "2=1500.00", "3=1150.00", "4=250.00"}},
        {"vencidas ate 10/12", "10/12/2026", 2000, {"2=1500.00", "4=250.00", "1=-450.00"}},
        {"minimo zero: so totais negativos", "10/12/2026", 0, {"1=-450.00"}},
        {"minimo zero sem data: ninguem", "", 0, {}},
        {"no minimo exato nao entra", "", 1500, {"3=1150.00", "4=250.00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(c.dataRef, c.minimo), c.esperado);
    }
    EXPECT_DOUBLE_EQ(FaturamentoMinimo(), 2000);
    // A setting without a value reads as zero, not as an error, and with a zero minimum only
    // negative totals can qualify.
    ExecutaSQL("Update Config Set FatMinimo = Null");
    EXPECT_DOUBLE_EQ(FaturamentoMinimo(), 0);
}

TEST_F(RelClientesFinanceiroDb, PaginasDoFaturamentoMinimo) {
    ASSERT_TRUE(ImprimeCliFat({}));
    EXPECT_EQ(Texto(), orvteste::Golden("reports/finance/faturamento_minimo.txt", Texto()));
    // The minimum becomes zero and no customer has a negative total over all open instalments, so
    // the report has no rows; it still returns true and prints a page.
    ExecutaSQL("Update Config Set FatMinimo = Null");
    ASSERT_TRUE(ImprimeCliFat({}));
    EXPECT_EQ(Texto(), orvteste::Golden("reports/finance/faturamento_minimo_vazio.txt", Texto()));
}

// ---- Bad input -----------------------------------------------------------------------------------

TEST_F(RelClientesFinanceiroDb, EntradaRuimRecusadaAntesDoTrabalho) {
    // The reports take different filters, so each call is wrapped in a function without parameters
    // and all go through the same checks. The message is a fragment to be found in the dialog's
    // text, not the whole of it.
    const struct {
        const char* nome;
        std::function<bool()> imprime;
        const char* mensagem;
    } casos[] = {
        {"data impossivel nos pedidos", [] { return ImprimePedidosNaoRec({"31/02/2026", "", {}}); }, "não é uma data válida"},
        {"cliente com letras nas vendas",
         [] { TFiltroVendasFinal f; f.DataIni = "01/12/2026"; f.DataFin = "31/12/2026"; f.CodCli = "1x"; return ImprimeVendasFinal(f); },
         "não é um número inteiro válido"},
        {"cliente com letras no historico", [] { return ImprimeLimite({"abc", {}, {}, TTipoLimite::Historico}); },
         "Ocorreu um erro ao gerar o relatório!"},
        {"vendedor com letras nos ativos", [] { return ImprimeAtividade({"", "2", "", "", "V"}, kHojeClientes); },
         "não é um número inteiro válido"},
        {"documento fora de data nos creditos", [] { TFiltroCreditos f; f.DataUtFin = "99/99/9999"; return ImprimeCreditos(f); },
         "não é uma data válida"},
        {"cliente com letras no credito", [] { TFiltroComSemCred f; f.CodCli = "um"; return ImprimeComSemCred(f, kHojeClientes); },
         "não é um número inteiro válido"},
        {"data de referencia impossivel", [] { return ImprimeCliFat({"30/02/2026"}); }, "não é uma data válida"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages and document are cleared first, so that the single message and the missing
        // document belong to this case alone.
        dialogos.Mensagens.clear();
        visto.reset();
        EXPECT_FALSE(c.imprime());
        EXPECT_EQ(visto, nullptr);
        // A refused report must not leave a print job open behind it.
        EXPECT_FALSE(ExisteImpressaoAberta());
        ASSERT_EQ(dialogos.Mensagens.size(), 1u);
        EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains(QString::fromUtf8(c.mensagem))) << dialogos.Mensagens[0].Texto.toStdString();
    }
    // The check returns the message and reports the control through the pointer, which may be left
    // out as in the call further down. A blank date mask is as acceptable as an empty date.
    QString controle;
    EXPECT_EQ(ValidaPedidosNaoRec({"", "32/12/2026", {}}, &controle), "Data final inválida!");
    EXPECT_EQ(controle, "mseDataFin");
    EXPECT_TRUE(ValidaPedidosNaoRec({"  /  /    ", "", {}}).isEmpty());
    EXPECT_FALSE(CodigoExiste("Clientes", "CodCli", "99"));
    // Blanks around a typed code are ignored when it is looked up.
    EXPECT_TRUE(CodigoExiste("Clientes", "CodCli", " 3 "));
}

}  // namespace
