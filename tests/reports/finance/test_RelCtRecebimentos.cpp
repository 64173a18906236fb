// The receivables report: its statement and bound values per filter set, the interest of overdue
// instalments, the fiscal-document test, the refusals before any job, and every layout's pages
// against golden files.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/LojaCtReceb.h"
#include "reports/finance/RelCtRecebimentos.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::ctreceb;

namespace {

// Fixed reference date for the tests that need a "today", so overdue days and expected parameters
// do not move with the machine's clock.
const QDate kHoje(2026, 12, 18);

// The expected values follow valor * (1 + juros/100)^(dias/30), rounded to cents. For 100 at 2%
// over 45 days that is 100 * 1.02^1.5 = 103.0150, so 103.01; 60 days give 1.02^2, hence 104.04 and
// not the 104.00 of simple interest.
TEST(RelCtReceb, ValorAtualizadoComJurosCompostos) {
    const struct {
        double valor, juros;
        int dias;
        double esperado;
    } casos[] = {
        {100, 2, 30, 102.00},  {100, 2, 45, 103.01}, {100, 2, 60, 104.04}, {100, 2, 1, 100.07},
        {100, 0, 60, 100.00},  {100, 2, 0, 100.00},     // due on the reference date: not overdue
        {1500, 2, 30, 1530.00}, {1234.56, 2, 45, 1271.78},   // 1.271,7814
        {1000, 2, 15, 1009.95},                          // 1.009,9505
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.valor) + " " + std::to_string(c.dias));
        // The due date is counted back from kHoje, so a row with 0 days falls due on the reference
        // date itself. The comparison tolerates only the last bits of a double, so ValorAtualizado
        // must return the value already rounded: an unrounded 103.0150 would fail against 103.01.
        EXPECT_DOUBLE_EQ(ValorAtualizado(c.valor, c.juros, kHoje.addDays(-c.dias), kHoje), c.esperado);
    }
    // One day past due counts as 1, and a due date still to come gives 0 rather than -1. A
    // negative count would discount an instalment that is not yet due.
    EXPECT_EQ(DiasAtraso(QDate(2026, 12, 17), kHoje), 1);
    EXPECT_EQ(DiasAtraso(QDate(2026, 12, 19), kHoje), 0);
}

// Each row pairs a screen state with the exact filter lines and bound values it must produce. No
// database is used: the lists are compared as text, so the order of the lines is part of what is
// checked.
TEST(RelCtReceb, LinhasEValoresDaConsultaPorFiltro) {
    // Expected in every row below. It keeps ordinary instalments and the group's own row, marked
    // 'GRUPO', and drops instalments whose DocGrupo names the group that replaced them. Without it
    // a grouped debt would count twice, once in the group and once in the replaced documents.
    const QString grupo = "and (c.DocGrupo is Null or c.DocGrupo = '' or c.DocGrupo = 'GRUPO')";
    // Three payment forms whose list positions 0, 1 and 2 differ from their codes 100, 101 and
    // 102, so a query that bound the position instead of the code would be caught.
    auto comFins = [] {
        TEstadoRelCtReceb e;
        e.CarregaFinalizadoras({{100, "DINHEIRO", false}, {101, "CARTAO VISA", false}, {102, "BOLETO", false}});
        return e;
    };
    const struct {
        const char* nome;
        TLayoutCtReceb layout;
        // A function rather than a ready state, so each state is built when its row runs, under
        // that row's trace.
        std::function<TEstadoRelCtReceb()> estado;
        QList<int> cartoes;
        QStringList linhas;   // after the base SELECT
        QVariantMap valores;
    } casos[] = {
        {"padrao a receber por vencimento", TLayoutCtReceb::VencimentoAnalitico, [] { return TEstadoRelCtReceb(); }, {},
         {"and a.Documento = c.Documento", grupo, "and c.DataPagto is Null", "and c.Inativa = 'N'",
          "order by c.DataVenc, b.NomeCli, c.Documento, c.Duplicata"},
         {}},
        {"todos os filtros digitados, na ordem", TLayoutCtReceb::PagamentoAnalitico,
         [&] {
             // Fills nearly every filter at once. The customer is set first but its line is
             // expected near the end, which shows that the order comes from the query builder and
             // not from the order of the assignments. Only the text is checked: with DataPagto
             // required to be both null and within a limit, this statement could return no rows.
             TEstadoRelCtReceb e = comFins();
             // The blanks around typed values must go before binding: " 12 " is expected as the
             // integer 12, " 30 " as 30 and " DM " as "DM".
             e.CodCli = " 12 ";
             e.InadIni = "5";
             e.InadFin = " 30 ";
             e.Agrupamentos = TTriplo::Sim;
             e.Especie = " DM ";
             e.BoletaChegou = TTriplo::Nao;
             // Period limits are expected as date-times at midnight, so 31/10/2026 binds as
             // 2026-10-31 00:00, while the reference date further down binds as a plain date.
             e.DataEmiIni = "01/10/2026";
             e.DataEmiFin = "31/10/2026";
             e.DataVenIni = "01/11/2026";
             e.DataVenFin = "30/11/2026";
             // An untouched date mask counts as empty: no line and no pDataPagIni are expected,
             // only the upper limit of the payment period.
             e.DataPagIni = "  /  /    ";
             e.DataPagFin = "15/12/2026";
             // The account type comes before DataRef, and the date typed afterwards is the one
             // that must be bound: pDataRef is 10 December, not kHoje.
             e.EscolheTipoConta(kInadimplentes, kHoje);
             e.DataRef = "10/12/2026";
             e.CodLocalPag = "2";
             e.Inativas = TInativas::Somente;
             // A quote and an SQL word in the typed text. It must travel as the value of
             // pDocumento and leave the statement untouched, which the loop below checks by
             // looking for "drop".
             e.Documento = "10'; drop";
             e.ClicaSoCredito(true);
             // Positions 0 and 2 are ticked, so codes 100 and 102 are bound as pFinal0 and
             // pFinal1. The numbering follows the ticked items and leaves no gap for position 1.
             e.ClicaFinalizadora(0, true);
             e.ClicaFinalizadora(2, true);
             // Joined to the list with "or" inside the same parentheses. As a separate "and" it
             // would contradict the list, because a null CodFinal is never in it.
             e.SemFinalizadora = true;
             return e;
         },
         {},
         {"and Current_Date - c.DataVenc >= :pInadiplenciaIni", "and Current_Date - c.DataVenc <= :pInadiplenciaFin", grupo,
          "and (c.DocGrupo = 'GRUPO')", "and c.Especie = :pEspecie", "and c.BoletaChegou = 'N'", "and a.DataEmi >= :pDataEmiIni",
          "and a.DataEmi <= :pDataEmiFin", "and c.DataVenc >= :pDataVenIni", "and c.DataVenc <= :pDataVenFin",
          "and c.DataPagto <= :pDataPagFin", "and c.DataPagto is Null and c.DataVenc < :pDataRef", "and c.CodLocalPag = :pCodLocalPag",
          "and a.CodCli = :pCodCli", "and c.Inativa = 'S'", "and c.Documento Starting With :pDocumento", "And c.ValPrest < 0",
          "and (a.CodFinal in (:pFinal0, :pFinal1) or a.CodFinal is Null)", "order by c.DataPagto, b.NomeCli, c.Documento, c.Duplicata"},
         {{"pInadiplenciaIni", 5}, {"pInadiplenciaFin", 30}, {"pEspecie", "DM"},
          {"pDataEmiIni", QDateTime(QDate(2026, 10, 1), QTime(0, 0))}, {"pDataEmiFin", QDateTime(QDate(2026, 10, 31), QTime(0, 0))},
          {"pDataVenIni", QDateTime(QDate(2026, 11, 1), QTime(0, 0))}, {"pDataVenFin", QDateTime(QDate(2026, 11, 30), QTime(0, 0))},
          {"pDataPagFin", QDateTime(QDate(2026, 12, 15), QTime(0, 0))}, {"pDataRef", QDate(2026, 12, 10)}, {"pCodLocalPag", 2},
          {"pCodCli", 12}, {"pDocumento", "10'; drop"}, {"pFinal0", 100}, {"pFinal1", 102}}},
        {"cartao sem cliente: a lista dos clientes de cartao ligada", TLayoutCtReceb::ClienteAnalitico,
         [] {
             // With no customer typed, the card customers passed by the caller become the filter,
             // one parameter per code in the order given: 9 and then 7. Acrescentar adds inactive
             // instalments to the active ones, so no line on c.Inativa is expected.
             TEstadoRelCtReceb e;
             e.ClicaCartao(true);
             e.ClicaCreditos(true);
             e.Inativas = TInativas::Acrescentar;
             e.Agrupamentos = TTriplo::Nao;
             e.EscolheTipoConta(kTodasContas, kHoje);
             return e;
         },
         {9, 7},
         {"Where 1 = 1", "and Cast(b.CodCli as VarChar(12)) = Trim(d.ClienteCartao)", "and c.ValPrest > 0", grupo,
          "and (c.DocGrupo is null)", "and c.DataPagto is not Null", "and c.DataVenc <> c.DataPagto", "and a.CodCli in (:pCartao0, :pCartao1)",
          "order by b.NomeCli, c.CodCli, c.DataVenc, c.Documento, c.Duplicata"},
         {{"pCartao0", 9}, {"pCartao1", 7}}},
        {"cartao com cliente: o codigo, nao a lista", TLayoutCtReceb::VencimentoSintetico,
         [] {
             // The typed customer replaces the card list: only pCodCli is bound, although the list
             // also holds 9. The join on ClienteCartao stays.
             TEstadoRelCtReceb e;
             e.ClicaCartao(true);
             e.CodCli = "9";
             e.EscolheTipoConta(kTodasPrazo, kHoje);
             return e;
         },
         {9},
         {"and Cast(b.CodCli as VarChar(12)) = Trim(d.ClienteCartao)", grupo, "and a.DataEmi <> c.DataVenc", "and a.CodCli = :pCodCli",
          "and c.Inativa = 'N'", "group by c.DataVenc", "order by c.DataVenc"},
         {{"pCodCli", 9}}},
        {"juros: linha de inadimplentes e so positivas, apesar de apenas credito", TLayoutCtReceb::InadimplentesJuros,
         [] {
             // The same credit-only click that gives "c.ValPrest < 0" in the second row must give
             // "> 0" here, since the interest layout takes positive instalments whatever that box
             // says.
             TEstadoRelCtReceb e;
             e.EscolheTipoConta(kInadimplentesJuros, kHoje);
             e.DataRef = "17/12/2026";
             e.ClicaSoCredito(true);
             return e;
         },
         {},
         {grupo, "and c.DataPagto is Null and c.DataVenc < :pDataRef", "and c.Inativa = 'N'", "And c.ValPrest > 0",
          "order by b.NomeCli, c.CodCli, c.DataVenc, c.Documento, c.Duplicata"},
         {{"pDataRef", QDate(2026, 12, 17)}}},
        {"sintetico por cliente por valor pago", TLayoutCtReceb::ClienteSintetico,
         [] {
             // Instalments are summed per customer inside the subquery x and only then joined to
             // Clientes. The order is by column position, so a change in the column list of the
             // base SELECT must be carried into these numbers: received accounts sort by column 4,
             // open ones by column 3.
             TEstadoRelCtReceb e;
             e.EscolheModo(TModo::Sintetico);
             e.EscolheAgrupa(TAgrupa::Cliente);
             e.EscolheTipoConta(kContasRecebidas, kHoje);
             e.Ordenar = TOrdemCliente::Valor;
             return e;
         },
         {},
         {grupo, "and c.DataPagto is not Null", "and c.Inativa = 'N'", "group by c.CodCli) x inner join Clientes b on b.CodCli = x.CodCli",
          "order by 4 desc"},
         {}},
        {"sintetico por cliente a receber por valor; sem ordem nada", TLayoutCtReceb::ClienteSintetico,
         [] {
             // No account type is chosen here, so the default applies and gives "c.DataPagto is
             // Null", the accounts still to be received.
             TEstadoRelCtReceb e;
             e.EscolheModo(TModo::Sintetico);
             e.EscolheAgrupa(TAgrupa::Cliente);
             e.Ordenar = TOrdemCliente::Valor;
             return e;
         },
         {},
         {grupo, "and c.DataPagto is Null", "and c.Inativa = 'N'", "group by c.CodCli) x inner join Clientes b on b.CodCli = x.CodCli",
          "order by 3 desc"},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const TConsultaRelatorio q = ConsultaCtReceb(c.layout, c.estado(), c.cartoes);
        // The first line is the base SELECT, left out of the comparison so that only filters,
        // grouping and order are pinned down.
        EXPECT_EQ(q.Linhas().mid(1), c.linhas);
        // The whole map is compared, so a value bound without need fails the row just as a missing
        // one does.
        EXPECT_EQ(q.Parametros(), c.valores);
        EXPECT_FALSE(q.Sql().contains("drop"));
    }
}

// The derived table of balances repeats the filters with the same parameter names and leaves out
// the credit boxes and the card list.
TEST(RelCtReceb, TabelaDeSaldosUsaOsMesmosParametros) {
    TEstadoRelCtReceb e;
    e.EscolheAgrupa(TAgrupa::Cliente);
    // This choice brings in the derived table, which nets each customer's instalments and keeps
    // those who still owe. A customer with 100 and a credit of -120 nets to -20 and drops out of
    // the report.
    e.ClicaListarNeg(true);
    e.DataVenIni = "01/11/2026";
    e.CodCli = "2";
    const TConsultaRelatorio q = ConsultaCtReceb(TLayoutCtReceb::ClienteAnalitico, e, {});
    // The derived table is a single entry in the list, right after the base SELECT, and the
    // ordinary filters start again at "Where 1 = 1".
    const QString derivada = q.Linhas().value(1);
    EXPECT_TRUE(derivada.startsWith("Inner Join (Select c.CodCli, Sum(c.ValPrest - Coalesce(c.Desconto, 0) + Coalesce(c.Acrescimo, 0)) TotalCli"));
    EXPECT_TRUE(derivada.contains("and c.DataVenc >= :pDataVenIni"));
    EXPECT_TRUE(derivada.contains("and a.CodCli = :pCodCli"));
    // "Group By 1" points to c.CodCli, the first column of the derived table, so that column must
    // stay first. The join then keeps only totals above zero.
    EXPECT_TRUE(derivada.endsWith(" Group By 1 Order by 1) T On a.CodCli = T.CodCli And T.TotalCli > 0 "));
    EXPECT_EQ(q.Linhas().value(2), "Where 1 = 1");
    // Each name is listed once although both filters stand in two places of the statement: one
    // bound value serves both. The keys come out in alphabetical order because the map is sorted.
    EXPECT_EQ(q.Parametros().keys(), QStringList({"pCodCli", "pDataVenIni"}));
}

// The query builder converts typed text itself and must throw EConversao when it cannot, without
// relying on an earlier validation. The last row has nothing malformed: an overdue report simply
// cannot be built without its reference date.
TEST(RelCtReceb, ValoresDigitadosQueNaoSaoNumerosNemDatas) {
    const struct {
        const char* nome;
        std::function<void(TEstadoRelCtReceb&)> muda;
        const char* mensagem;
    } casos[] = {
        {"dias com decimais", [](TEstadoRelCtReceb& e) { e.InadIni = "1,5"; }, "Faixa de inadimplência inválida!"},
        {"dias com letras", [](TEstadoRelCtReceb& e) { e.InadFin = "dez"; }, "Faixa de inadimplência inválida!"},
        {"data que nao existe", [](TEstadoRelCtReceb& e) { e.DataVenFin = "31/02/2026"; }, "não é uma data válida"},
        {"local com letras", [](TEstadoRelCtReceb& e) { e.CodLocalPag = "A"; }, "não é um número inteiro válido"},
        {"inadimplentes sem data", [](TEstadoRelCtReceb& e) { e.EscolheTipoConta(kInadimplentes, kHoje); e.DataRef.clear(); },
         "Para contas inadimplentes a data de referência deve ser informada!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TEstadoRelCtReceb e;
        c.muda(e);
        try {
            ConsultaCtReceb(TLayoutCtReceb::VencimentoAnalitico, e, {});
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining rows still run.
            ADD_FAILURE() << "aceitou";
        } catch (const EConversao& x) {
            // Only part of the message is compared, which leaves room for other text around it,
            // such as the value that was typed.
            EXPECT_TRUE(x.Mensagem().contains(QString::fromUtf8(c.mensagem))) << x.Mensagem().toStdString();
        }
    }
}

// Base for the tests that print against a database. It replaces the report viewer with a function
// that keeps the finished document in visto, so the tests can read the pages as text.
class RelCtRecebDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the data would still be loaded into a database that is not there.
        if (IsSkipped()) return;
        orvteste::PreparaCtReceb();
        // The function holds this fixture's address and is stored outside it, so it has to be
        // removed before the fixture is destroyed.
        DefineVisualizador([this](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        // Both settings would outlive the test, so they are cleared here, the viewer first of all
        // because it still points to this object.
        DefineVisualizador(nullptr);
        DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    // When nothing was printed the placeholder goes into the comparison, which then fails with
    // readable text instead of reading a null pointer.
    QByteArray Texto() const { return visto ? visto->TextoSimples().toUtf8() : QByteArray("<nada impresso>"); }
    // Stays null until a report reaches the viewer. Tests that print more than once reset it
    // before each run, so an earlier document cannot pass for the new one.
    std::shared_ptr<TDocumentoTexto> visto;
};

TEST_F(RelCtRecebDb, DocumentoFiscalEmitido) {
    const struct {
        int cli;
        const char* doc;
        bool emitido;
    } casos[] = {
        {1, "12A", false},   // not an order number
        {1, "100", true},    // order with an invoice
        {2, "AG1", true},    // group: its lowest replaced order, 345, went to the point of sale
        {2, "346", false},   // that order alone has neither
        {2, "999", false},   // no such order
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.doc);
        EXPECT_EQ(DocumentoFiscalEmitido(c.cli, c.doc), c.emitido);
    }
    // The rule does not hang on the order the rows come in: another group whose replaced
    // documents were written in the other order decides the same way.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi) values (2, 'AG2', '2026-10-21')");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi) values (2, '347', '2026-10-21')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, DataVenc, ValPrest, DocGrupo, Inativa) values (2, '347', 1, '2026-11-21', 10, 'AG2', 'N')");
    // Moves 345, the order that went to the point of sale, out of AG1 and into AG2, after 347 was
    // written there. The answer is true only if the choice goes by the lowest number, 345, and not
    // by the first row found.
    ExecutaSQL("Update CtItRec Set DocGrupo = 'AG2' Where CodCli = 2 And Documento = '345'");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, DataVenc, ValPrest, DocGrupo, Inativa) values (2, 'AG2', 1, '2026-11-21', 10, 'GRUPO', 'N')");
    EXPECT_TRUE(DocumentoFiscalEmitido(2, "AG2"));
}

TEST_F(RelCtRecebDb, RecusasAntesDeImprimir) {
    // A customer with no accounts: enough to pass validation, and free of dependent rows when it
    // is deleted further down.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (4, 'CLIENTE SEM CONTAS')");
    const struct {
        const char* nome;
        std::function<void(TEstadoRelCtReceb&)> muda;
        const char* mensagem;
        const char* controle;
    } casos[] = {
        {"emissao inicial", [](TEstadoRelCtReceb& e) { e.DataEmiIni = "31/02/2026"; }, "Data de emissão inicial inválida!", "mseDataEmiIni"},
        {"pagamento final", [](TEstadoRelCtReceb& e) { e.DataPagFin = "00/13/2026"; }, "Data de pagamento final inválida!", "mseDataPagFin"},
        {"valor inicial", [](TEstadoRelCtReceb& e) { e.ValorIni = "abc"; }, "Valor inicial inválido!", "mseValorIni"},
        {"valor final", [](TEstadoRelCtReceb& e) { e.ValorFin = "1.2.3,4,5"; }, "Valor Final inválido!", "mseValorFin"},
        {"dias com decimais", [](TEstadoRelCtReceb& e) { e.InadIni = "2,5"; }, "Faixa de inadimplência inválida! Informe dias inteiros.",
         "mseInadiplenciaIni"},
        {"pagina inicial", [](TEstadoRelCtReceb& e) { e.PagInicial = "1a"; }, "Página inicial inválida!", "edtPagInicial"},
        {"local que nao existe", [](TEstadoRelCtReceb& e) { e.CodLocalPag = "77"; }, "Local de pagamento inválido!", "mseCodLocalPag"},
        {"cliente que nao existe", [](TEstadoRelCtReceb& e) { e.CodCli = "77"; }, "Cliente não encontrado!", "mseCodCli"},
        {"juros sem data", [](TEstadoRelCtReceb& e) { e.EscolheTipoConta(kInadimplentesJuros, kHoje); e.DataRef = "  /  /    "; },
         "Para contas inadimplentes a data de referência deve ser informada!", "mseDataRef"},
        {"juros com data invalida", [](TEstadoRelCtReceb& e) { e.EscolheTipoConta(kInadimplentesJuros, kHoje); e.DataRef = "30/02/2026"; },
         "Para contas inadimplentes a data de referência deve ser informada!", "mseDataRef"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new state for each row, so that exactly one field is wrong and the refusal cannot come
        // from an earlier row.
        TEstadoRelCtReceb e;
        c.muda(e);
        const TRecusa r = ValidaCtReceb(e);
        EXPECT_EQ(r.Mensagem, QString::fromUtf8(c.mensagem));
        // Besides the message, the refusal names the control at fault, so renaming a control on
        // the window means changing it here too.
        EXPECT_EQ(r.Controle, QString::fromLatin1(c.controle));
    }
    TEstadoRelCtReceb e;
    e.CodCli = "4";
    EXPECT_TRUE(ValidaCtReceb(e).Vazia());
    // Another workstation deletes the customer while the window holds its code.
    QSqlDatabase outra = banco->AbreOutra("outra");
    // Runs on the second connection while the state e keeps code 4. The refusal that follows shows
    // that each validation looks the customer up again instead of trusting an earlier answer.
    ExecutaSQL("Delete From Clientes Where CodCli = 4", {}, outra);
    EXPECT_EQ(ValidaCtReceb(e).Mensagem, kMsgCliente);
}

// A value that slipped past validation still never opens a job.
TEST_F(RelCtRecebDb, ValorRuimNaoAbreTrabalho) {
    TEstadoRelCtReceb e;
    e.InadFin = "x";
    // Calls the printing directly, without ValidaCtReceb, so the bad value gets as far as the
    // query builder. The failure must come back as false with one dialog, and with no document
    // shown or job left open.
    EXPECT_FALSE(ImprimeCtReceb(e));
    EXPECT_EQ(visto, nullptr);
    EXPECT_FALSE(ExisteImpressaoAberta());
    // Stops the test when the count is wrong, since the next line reads the first message.
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto, "Erro ao gerar relatório!\r\nFaixa de inadimplência inválida! Informe dias inteiros.");
}

TEST_F(RelCtRecebDb, PaginasDeCadaLayout) {
    // Builds the state in the order the choices depend on: mode, account type, grouping and last
    // the reference date. Analytic is not set explicitly, so these rows rely on it being the
    // initial mode.
    auto estado = [](TModo modo, TAgrupa agrupa, const QString& tipo) {
        TEstadoRelCtReceb e;
        e.CarregaFinalizadoras({{100, "DINHEIRO", false}, {101, "CARTAO VISA", false}});
        if (modo == TModo::Sintetico) e.EscolheModo(modo);
        e.EscolheTipoConta(tipo, kHoje);
        e.EscolheAgrupa(agrupa);
        // Both overdue types are refused without a date. The filter is "c.DataVenc < :pDataRef",
        // so an instalment due on 17/12 itself is not overdue in these pages.
        if (tipo == kInadimplentes || tipo == kInadimplentesJuros) e.DataRef = "17/12/2026";
        return e;
    };
    // Takes the state by value and returns the changed copy, so it can wrap any of the rows below.
    auto comCheques = [](TEstadoRelCtReceb e) {
        e.EscolheCheques(true);
        e.ClicaStatusCheque(3, true);   // "Depositado" besides "Em carteira"
        return e;
    };
    const struct {
        const char* golden;
        TEstadoRelCtReceb estado;
    } casos[] = {
        {"reports/ctreceb_venc_analitico_receber.txt", comCheques(estado(TModo::Analitico, TAgrupa::Vencimento, kContasReceber))},
        {"reports/ctreceb_venc_analitico_recebidas.txt", estado(TModo::Analitico, TAgrupa::Vencimento, kContasRecebidas)},
        {"reports/ctreceb_venc_analitico_inadimplentes.txt", estado(TModo::Analitico, TAgrupa::Vencimento, kInadimplentes)},
        {"reports/ctreceb_cli_analitico_receber.txt", comCheques(estado(TModo::Analitico, TAgrupa::Cliente, kContasReceber))},
        {"reports/ctreceb_cli_analitico_todas.txt",
         [&] { auto e = estado(TModo::Analitico, TAgrupa::Cliente, kTodasContas); e.Inativas = TInativas::Acrescentar; return e; }()},
        {"reports/ctreceb_pag_analitico_prazo.txt", comCheques(estado(TModo::Analitico, TAgrupa::Pagamentos, kTodasPrazo))},
        {"reports/ctreceb_pag_analitico_receber.txt", estado(TModo::Analitico, TAgrupa::Pagamentos, kContasReceber)},
        {"reports/ctreceb_venc_sintetico_receber.txt",
         [&] { auto e = estado(TModo::Sintetico, TAgrupa::Vencimento, kContasReceber); e.ValorIni = "1.000,00"; return e; }()},
        {"reports/ctreceb_venc_sintetico_recebidas.txt", estado(TModo::Sintetico, TAgrupa::Vencimento, kContasRecebidas)},
        {"reports/ctreceb_cli_sintetico_receber.txt",
         [&] { auto e = estado(TModo::Sintetico, TAgrupa::Cliente, kContasReceber); e.Ordenar = TOrdemCliente::Valor; return e; }()},
        {"reports/ctreceb_cli_sintetico_recebidas.txt", estado(TModo::Sintetico, TAgrupa::Cliente, kContasRecebidas)},
        {"reports/ctreceb_pag_sintetico_prazo.txt", estado(TModo::Sintetico, TAgrupa::Pagamentos, kTodasPrazo)},
        {"reports/ctreceb_pag_sintetico_recebidas.txt",
         [&] { auto e = estado(TModo::Sintetico, TAgrupa::Pagamentos, kContasRecebidas); e.ValorFin = "1.000,00"; return e; }()},
        {"reports/ctreceb_juros.txt", estado(TModo::Analitico, TAgrupa::Cliente, kInadimplentesJuros)},
        {"reports/ctreceb_juros_pagina3_emitidos.txt",
         [&] {
             // The same state as the row before, plus a starting page and the fiscal-document
             // filter, so differences between the two golden files come from these two settings
             // alone.
             auto e = estado(TModo::Analitico, TAgrupa::Cliente, kInadimplentesJuros);
             e.PagInicial = "3";
             e.DocFiscal = TTriplo::Sim;
             return e;
         }()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        // Stops at the first layout that does not print, and shows the dialog texts because they
        // carry the reason.
        ASSERT_TRUE(ImprimeCtReceb(c.estado)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
    EXPECT_FALSE(ExisteImpressaoAberta());
}

// What came in is the sum of the paid values, whatever the discounts and surcharges were.
TEST_F(RelCtRecebDb, TotalRecebidoSomaOsValoresPagos) {
    TEstadoRelCtReceb e;
    e.EscolheTipoConta(kContasRecebidas, kHoje);
    e.EscolheAgrupa(TAgrupa::Vencimento);
    ASSERT_TRUE(ImprimeCtReceb(e));
    const QString t = visto->TextoSimples();
    // Applying the discounts and surcharges again would give 3440 (3470 - 50 + 20). The padding
    // inside the expected text is part of the check, so the column width is fixed too.
    EXPECT_TRUE(t.contains("Total recebido........:    3470,00")) << t.toStdString();   // 1500 + 1020 + 950
    EXPECT_TRUE(t.contains("Descontos             :      50,00")) << t.toStdString();
    EXPECT_TRUE(t.contains("Acréscimos            :      20,00")) << t.toStdString();
}

// Many rows: the breaks repeat the header and the filter block, the starting page counts on, and
// the cheque section that would not fit starts a page of its own.
TEST_F(RelCtRecebDb, QuebrasDePaginaEChequesNaProximaPagina) {
    // All 55 instalments share customer and due date, so the document number alone decides their
    // order. Padding to two digits gives L00 to L54, which sort as text just as they do as
    // numbers; without it L10 would come before L2.
    for (int i = 0; i < 55; ++i) {
        const QString doc = QString("L%1").arg(i, 2, 10, QChar('0'));
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, CodFinal) values (3, ?, '2026-11-01', 100)", {doc});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, DataVenc, ValPrest, Inativa) values (3, ?, 1, '2026-12-24', 1000, 'N')",
                   {doc});
    }
    TEstadoRelCtReceb e;
    // The typed number is the one printed on the first page, so page indexes 0, 1 and 2 must read
    // 3, 4 and 5.
    e.PagInicial = "3";
    e.EscolheCheques(true);
    ASSERT_TRUE(ImprimeCtReceb(e)) << dialogos.Textos().join("|").toStdString();
    // Guards the reading of the second page just below; the exact count is checked once the page
    // breaks have been verified.
    ASSERT_GE(visto->QuantidadePaginas(), 2);
    const QStringList p1 = visto->LinhasPagina(0), p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p1[1].endsWith("Pagina : 3")) << p1[1].toStdString();
    EXPECT_TRUE(p2[1].endsWith("Pagina : 4")) << p2[1].toStdString();
    EXPECT_TRUE(p2[6].startsWith("CLIENTE : -")) << p2[6].toStdString();
    EXPECT_TRUE(p2[11].startsWith("-----"));
    // The summary ends on line 55 of page 4: the cheque title, headings and first cheque would
    // pass the break line, so the section opens page 5.
    ASSERT_EQ(visto->QuantidadePaginas(), 3);
    const QStringList p3 = visto->LinhasPagina(2);
    EXPECT_TRUE(p3[1].endsWith("Pagina : 5")) << p3[1].toStdString();
    EXPECT_TRUE(p3[2].contains("RELATORIO DE CONTAS A RECEBER"));
    EXPECT_TRUE(p3[8].contains("RELAÇÃO DE CHEQUES A RECEBER")) << p3[8].toStdString();
    EXPECT_EQ(Texto(), orvteste::Golden("reports/ctreceb_quebras.txt", Texto()));
}

}  // namespace

namespace {

// The synthetic layout by customer sums the instalments alone unless a condition names the
// document or its payment form: a period of issue that holds every document gives the same pages,
// and in each order the same customers come with the same totals.
TEST_F(RelCtRecebDb, SinteticoPorClienteComESemDocumento) {
    for (const TOrdemCliente ordem : {TOrdemCliente::Nenhuma, TOrdemCliente::Nome, TOrdemCliente::Valor}) {
        SCOPED_TRACE(int(ordem));
        QStringList paginas;
        // The first pass runs without a condition on the document and the second with one, so
        // paginas[0] and paginas[1] hold the two forms of the same report.
        for (const bool comDocumento : {false, true}) {
            visto.reset();
            TEstadoRelCtReceb e;
            e.EscolheModo(TModo::Sintetico);
            e.EscolheAgrupa(TAgrupa::Cliente);
            e.Ordenar = ordem;
            if (comDocumento) {
                // A condition on the issue date brings the document into the query, while the
                // period is wide enough to exclude no document that has a date.
                e.DataEmiIni = "01/01/2000";
                e.DataEmiFin = "31/12/2099";
            }
            ASSERT_TRUE(ImprimeCtReceb(e)) << dialogos.Textos().join("|").toStdString();
            // The header names the filters; the lines below it are what is compared.
            QString p = QString::fromUtf8(Texto());
            // Without the heading, indexOf would give -1 and the cut below would no longer start
            // at the column titles.
            ASSERT_TRUE(p.contains("CODCLI")) << p.toStdString();
            paginas << p.mid(p.indexOf("CODCLI"));
        }
        EXPECT_EQ(paginas[0], paginas[1]);
        // Two empty reports would also be equal, so one known customer must appear.
        EXPECT_TRUE(paginas[0].contains("AUTO PECAS BOA VIAGEM")) << paginas[0].toStdString();
    }
}

// "Lançamentos de cartão" lists the receivables of the customers that stand for a card operator,
// whatever the length of their code: operator 9 and operator 1234 both, in every shape that
// lists customers, and nobody else.
TEST_F(RelCtRecebDb, CartaoDeOperadoraComCodigoLongo) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1234, 'OPERADORA CARTAO MASTER')");
    // The code is stored with blanks around it, so the match depends on the Trim in the join: the
    // customer code is cast to text and compared with '1234'. The cast must also be wide enough
    // for every digit, or operator 9 would match and 1234 would not.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, ClienteCartao) values (103, 'CARTAO MASTER', 'N', 'S', "
               "' 1234 ')");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, CodFinal) values (1234, 'M1', '2026-11-20', 103)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, DataVenc, ValPrest, Inativa, Especie, BoletaChegou) "
               "values (1234, 'M1', 1, 'M1/1', '2026-12-20', 3000, 'N', 'CC', 'N')");
    const struct {
        const char* nome;
        TModo modo;
        TAgrupa agrupa;
    } casos[] = {
        {"analitico por cliente", TModo::Analitico, TAgrupa::Cliente},
        {"analitico por vencimento", TModo::Analitico, TAgrupa::Vencimento},
        {"sintetico por cliente", TModo::Sintetico, TAgrupa::Cliente},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        visto.reset();
        // No account type is chosen, so the default of open accounts applies, and the instalment
        // inserted above has no payment date.
        TEstadoRelCtReceb e;
        e.EscolheModo(c.modo);
        e.EscolheAgrupa(c.agrupa);
        e.ClicaCartao(true);
        ASSERT_TRUE(ImprimeCtReceb(e)) << dialogos.Textos().join("|").toStdString();
        const QString pagina = QString::fromUtf8(Texto());
        // The layouts cut the name; the code and the amounts say who is listed.
        for (const char* esperado : {"1234", "3000,00", "2000,00"}) EXPECT_TRUE(pagina.contains(esperado)) << esperado << pagina.toStdString();
        for (const char* fora : {"BOA VIAGEM", "JOAO", "MARIA"}) EXPECT_FALSE(pagina.contains(fora)) << fora << pagina.toStdString();
    }
}

}  // namespace
