// The hand-kept sales and entries lists: the list's filters as a table, the entry written,
// changed and deleted with the rows as loaded, two workstations on one list, and the printed
// lists against golden pages.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "partners/Clientes.h"
#include "reports/finance/RelatorioTextoDb.h"
#include "reports/sales/LojaRelacoes.h"
#include "reports/sales/RelacaoLancamentos.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::relacao;

namespace {

// Every test begins with the four sales that PreparaLojaRelacoes leaves in RelVendas (NF100,
// NF101, OS7 and BAL9) and with an empty RelEntradas. The counts, keys and totals expected below
// rest on those rows, so a change to the prepared data shifts them all.
class RelacaoLancamentosDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be tested
        // again here; otherwise the preparation would run without a database.
        if (IsSkipped()) return;
        try {
            orvteste::PreparaLojaRelacoes();
        } catch (const EBancoDados& e) {
            // FAIL marks a fatal failure in SetUp, so the test body does not run on half-prepared
            // tables, and the server's own text tells which statement was rejected.
            FAIL() << e.TextoServidor().toStdString();
        }
    }
    // Keeps the order of the list, so one comparison checks both which rows a filter selects and
    // how they are sorted.
    static QStringList Docs(const QVector<TLancamento>& v) {
        QStringList r;
        for (const auto& l : v) r << l.NumDoc;
        return r;
    }
    // Turns a refusal into its message. An operation that goes through gives "<aceito>", which
    // equals no message, so a missing refusal fails the comparison instead of passing unnoticed.
    static QString Recusa(const std::function<void()>& f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
        return QStringLiteral("<aceito>");
    }
    // A valid entry in the order entry date, issue date, payment date, partner, document, value,
    // classification, note. It carries both kinds of quotes, a thousands separator, a lower-case
    // classification and a line break, because those are what the round trip through the database
    // has to preserve or convert.
    static TLancamentoDigitado Digitado() {
        return {"15/12/2026", "14/12/2026", "", "2", "NF 'A' \"B\"", "1.234,50", "revenda", "entregue\nna loja"};
    }
};

// A classification is compared as a pattern: "PECAS" finds only NF100, "PECAS%" adds NF101, and
// "_" stands for exactly one character, so "SERVIC_" finds OS7. The four alternatives are joined
// by OR and blank ones are ignored. A date holding only the mask's slashes sets no limit.
TEST_F(RelacaoLancamentosDb, FiltrosDaLista) {
    const struct {
        const char* caso;
        TFiltroRelacao filtro;
        QStringList docs;
    } casos[] = {
        {"sem filtro, por lançamento", {}, {"NF100", "NF101", "OS7", "BAL9"}},
        {"classificação exata não pega o prefixo", {.Classificacoes = {"PECAS"}}, {"NF100"}},
        {"curinga do usuário", {.Classificacoes = {"PECAS%"}}, {"NF100", "NF101"}},
        {"A% na primeira e B na terceira", {.Classificacoes = {"PE%", "", "SERVICO", ""}}, {"NF100", "NF101", "OS7"}},
        {"quatro alternativas, sublinhado de um caractere", {.Classificacoes = {"X", "Y", "SERVIC_", "PECAS _"}}, {"NF101", "OS7"}},
        {"data de lançamento", {.DataLancIni = "02/12/2026", .DataLancFin = "05/12/2026"}, {"NF101", "OS7"}},
        {"data de emissão só o início", {.DataVencIni = "05/12/2026", .DataVencFin = "  /  /    "}, {"OS7", "BAL9"}},
        {"pagamento: sem data de pagamento não entra", {.DataPagtoIni = "01/12/2026"}, {"NF100"}},
        {"prefixo do documento", {.NumDoc = "NF1"}, {"NF100", "NF101"}},
        {"cliente", {.CodParceiro = "1"}, {"NF100", "OS7"}},
        {"ordem por valor", {.Ordem = 5}, {"OS7", "NF101", "BAL9", "NF100"}},
        {"ordem por nome do cliente", {.Ordem = 4}, {"NF100", "OS7", "NF101", "BAL9"}},
        {"aspas no documento não quebram a consulta", {.NumDoc = "NF'"}, {}},
    };
    for (const auto& c : casos) {
        // The cases share one expectation, so the trace is what names the failing one.
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(Docs(ListaLancamentos(TRelacao::Vendas, c.filtro)), c.docs);
    }
    // An empty filter takes in all four sales. The total is a sum of doubles, hence the comparison
    // with a small tolerance; the printed text below has a decimal comma and no thousands
    // separator.
    EXPECT_DOUBLE_EQ(TotalLancamentos(ListaLancamentos(TRelacao::Vendas, {})), 3064.56);
    EXPECT_EQ(TextoTotal(3064.56), "TOTAL : 3064,56");
}

// No prepared sale belongs to customer 4, so filtering by that code returns just the 450 rows
// inserted here. Their value, 1000.25, is exact in binary, which keeps the sum free of rounding:
// 450 x 1000.25 = 450112.5.
TEST_F(RelacaoLancamentosDb, GradeLeUmaTelaDeCadaVez) {
    for (int i = 0; i < 450; ++i)
        ExecutaSQL("Insert into RelVendas (DataLanc, CodCli, NumDoc, Valor, DataVenc) values ('2026-12-15', 4, ?, 1000.25, '2026-12-15')",
                   {QStringLiteral("G%1").arg(i)});
    TModeloLancamentos m(TRelacao::Vendas);
    const TFiltroRelacao f{.CodParceiro = "4"};
    m.Abre(f);
    EXPECT_EQ(m.rowCount(), 200);   // no blank row while rows remain
    EXPECT_TRUE(m.canFetchMore());
    // Reads the remaining 250 rows. Only then does the blank row for a new entry appear at the
    // end, which makes 451.
    m.LeTudo();
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_EQ(m.rowCount(), 451);
    // Index 450 is that blank row. It has no entry behind it, so callers of Linha must be ready
    // for a null pointer.
    EXPECT_EQ(m.Linha(450), nullptr);
    EXPECT_EQ(m.data(m.index(449, 7), Qt::DisplayRole).toString(), "G449");
    // The total is asked for with the filter, not the loaded rows, so it is complete even while
    // the grid has read one screen. It must still agree with the sum of the rows once all are
    // read.
    EXPECT_DOUBLE_EQ(TotalRelacao(TRelacao::Vendas, f), 450112.5);
    EXPECT_DOUBLE_EQ(TotalRelacao(TRelacao::Vendas, f), TotalLancamentos(m.Linhas()));
    // Opening again drops the rows of the earlier filter; with nothing found, only the blank row
    // is left.
    m.Abre({.NumDoc = "NADA"});
    EXPECT_EQ(m.rowCount(), 1);
}

// A refusal carries the message, the control that should get the focus and whether it is just a
// warning. The relation decides the wording and the control: an unknown partner is "Cliente" with
// mseCodCli in sales and "Fornecedor" with mseCodFor in entries.
TEST_F(RelacaoLancamentosDb, FiltrosRecusados) {
    const struct {
        TFiltroRelacao filtro;
        TRelacao relacao;
        const char* mensagem;
        const char* controle;
        bool aviso;
    } casos[] = {
        {{.DataLancIni = "31/02/2026"}, TRelacao::Vendas, "Data de lançamento inicial é inválida!", "mseDataLancIni", false},
        {{.DataVencIni = "45/12/2026"}, TRelacao::Entradas, "Data de vencimento inicial é inválida!", "mseDataVencIni", true},
        {{.DataPagtoFin = "00/00/2026"}, TRelacao::Vendas, "Data de pagamento final é inválida!", "mseDataPagtoFin", false},
        {{.CodParceiro = "99"}, TRelacao::Vendas, "Cliente inválido!", "mseCodCli", false},
        {{.CodParceiro = "abc"}, TRelacao::Entradas, "Fornecedor inválido!", "mseCodFor", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        const auto r = ValidaFiltro(c.relacao, c.filtro);
        // Has to be fatal, as r is dereferenced right after.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->Mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r->Controle, c.controle);
        EXPECT_EQ(r->Aviso, c.aviso);
    }
    // An accepted filter gives an empty result. A start date without an end date is enough.
    EXPECT_FALSE(ValidaFiltro(TRelacao::Vendas, {.DataLancIni = "01/12/2026", .CodParceiro = "3"}).has_value());
}

TEST_F(RelacaoLancamentosDb, IncluiAlteraComPagamentoLimpoEExclui) {
    TLancamento l;
    // ValidaLancamento fills l from the typed text and returns nothing when it accepts, so l may
    // be used only after this check.
    ASSERT_FALSE(ValidaLancamento(TRelacao::Vendas, Digitado(), l).has_value());
    const int k = IncluiLancamento(TRelacao::Vendas, l);
    // The four prepared sales come first, so a new key has to lie beyond them.
    EXPECT_GT(k, 4);
    auto c = CarregaLancamento(TRelacao::Vendas, k);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->NumDoc, "NF 'A' \"B\"");
    // "1.234,50" is read with the dot as thousands separator and the comma as decimal mark.
    EXPECT_DOUBLE_EQ(c->Valor, 1234.5);
    EXPECT_EQ(c->Classificacao, "REVENDA");
    EXPECT_EQ(c->Observacao, "entregue\nna loja");
    EXPECT_TRUE(c->DataPagto.isNull());
    EXPECT_EQ(c->NomeParceiro, "JOAO DA SILVA MECANICA");

    // Paid, then the payment date cleared: stored as empty again.
    TLancamentoDigitado d = Digitado();
    d.DataPagto = "16/12/2026";
    TLancamento n;
    ASSERT_FALSE(ValidaLancamento(TRelacao::Vendas, d, n).has_value());
    // The typed fields carry no key, so the row to change is identified by the entry as loaded,
    // *c, while n brings only the new contents.
    AlteraLancamento(TRelacao::Vendas, *c, n);
    // The next change must start from the row as now stored; the copy loaded before this one would
    // be refused as altered elsewhere.
    c = CarregaLancamento(TRelacao::Vendas, k);
    EXPECT_EQ(c->DataPagto, QDate(2026, 12, 16));
    d.DataPagto = "  /  /    ";
    d.Classificacao = "";
    // n still holds the payment of 16/12 from the first pass, so validation has to clear that
    // field and not merely leave it alone.
    ASSERT_FALSE(ValidaLancamento(TRelacao::Vendas, d, n).has_value());
    AlteraLancamento(TRelacao::Vendas, *c, n);
    // Read straight from the table, because the point is that NULL is stored and not an empty
    // text.
    EXPECT_TRUE(ValorSQL("Select DataPagto From RelVendas Where CodLanc = ?", {k}).isNull());
    EXPECT_TRUE(ValorSQL("Select Classificacao From RelVendas Where CodLanc = ?", {k}).isNull());

    // c is out of date after the last change, so the delete is given a fresh copy.
    ExcluiLancamento(TRelacao::Vendas, *CarregaLancamento(TRelacao::Vendas, k));
    EXPECT_FALSE(CarregaLancamento(TRelacao::Vendas, k).has_value());
}

TEST_F(RelacaoLancamentosDb, EditorRecusaAntesDeGravar) {
    const struct {
        const char* caso;
        // Each case spoils one field of an otherwise valid entry, so the refusal can come only
        // from that field. The lambdas capture nothing, which lets them convert to a plain
        // function pointer.
        void (*muda)(TLancamentoDigitado&);
        const char* mensagem;
        const char* controle;
    } casos[] = {
        {"data impossível", [](TLancamentoDigitado& d) { d.DataVenc = "30/02/2026"; }, "Data inválida!", "mseDataVenc"},
        {"lançamento vazio", [](TLancamentoDigitado& d) { d.DataLanc = "  /  /    "; }, "Data Lançamento não informada!", "mseDataLanc"},
        {"emissão vazia", [](TLancamentoDigitado& d) { d.DataVenc = "__/__/____"; }, "Data Emissão não informada!", "mseDataVenc"},
        {"cliente vazio", [](TLancamentoDigitado& d) { d.CodParceiro = " "; }, "Cliente não informado!", "mseCodCli"},
        {"cliente desconhecido", [](TLancamentoDigitado& d) { d.CodParceiro = "77"; }, "Cliente inválido!", "mseCodCli"},
        {"documento vazio", [](TLancamentoDigitado& d) { d.NumDoc = ""; }, "Número do Documento não informado!", "mseNumDoc"},
        {"valor que não é número", [](TLancamentoDigitado& d) { d.Valor = "12,3,4"; }, "Valor inválido!", "mseValor"},
    };
    // Compared again at the end: validation alone must not write a row.
    const QVariant antes = ValorSQL("Select Count(*) From RelVendas");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TLancamentoDigitado d = Digitado();
        c.muda(d);
        TLancamento l;
        const auto r = ValidaLancamento(TRelacao::Vendas, d, l);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->Mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r->Controle, c.controle);
    }
    TLancamentoDigitado e = Digitado();
    e.CodParceiro = "2";
    TLancamento l;
    // The fourth field, the partner, is blank here. The same omission that reads "Cliente" in
    // sales must read "Fornecedor" in entries.
    const auto r = ValidaLancamento(TRelacao::Entradas, TLancamentoDigitado{e.DataLanc, e.DataVenc, "", "", "X", "1", "", ""}, l);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Mensagem, "Fornecedor não informado!");
    EXPECT_EQ(ValorSQL("Select Count(*) From RelVendas"), antes);
}

TEST_F(RelacaoLancamentosDb, DuasEstacoes) {
    // Calls that pass outra act as the second workstation; those without it use the main
    // connection.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TLancamento l;
    ASSERT_FALSE(ValidaLancamento(TRelacao::Entradas, {"15/12/2026", "14/12/2026", "", "1", "4455", "2.000,00", "", ""}, l).has_value());
    // Both insert inside open transactions: the generator gives each its own key.
    TTransacao t1(zcnOrvalis());
    const int a = IncluiLancamento(TRelacao::Entradas, l);
    const int b = IncluiLancamento(TRelacao::Entradas, l, outra);
    // Entry a has to be committed before the other connection can see it, and that connection
    // changes it further down.
    t1.Confirma();
    EXPECT_NE(a, b);
    EXPECT_EQ(ValorSQL("Select Count(*) From RelEntradas").toInt(), 2);

    // Both loaded the same entry; the second to confirm is refused and nothing of its is written.
    const TLancamento carregado = *CarregaLancamento(TRelacao::Entradas, a);
    TLancamento x = carregado, y = carregado;
    x.Valor = 2100;
    y.Valor = 9999;
    AlteraLancamento(TRelacao::Entradas, carregado, x, outra);
    // carregado still says 2000 while the row now holds 2100, so the stored row no longer matches
    // what this station loaded.
    EXPECT_EQ(Recusa([&] { AlteraLancamento(TRelacao::Entradas, carregado, y); }), kMsgAlteradoOutraEstacao);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From RelEntradas Where CodLanc = ?", {a}).toDouble(), 2100);
    EXPECT_EQ(Recusa([&] { ExcluiLancamento(TRelacao::Entradas, carregado); }), kMsgAlteradoOutraEstacao);
    ExcluiLancamento(TRelacao::Entradas, *CarregaLancamento(TRelacao::Entradas, a), outra);
    // x equals the last stored contents, but the row has been deleted. A missing row is reported
    // like a changed one.
    EXPECT_EQ(Recusa([&] { AlteraLancamento(TRelacao::Entradas, x, y); }), kMsgAlteradoOutraEstacao);

    // A row the invoice closing wrote (no note, no payment date) is altered like any other.
    ExecutaSQL("Insert into RelEntradas (CodFor, NumDoc, Valor, DataLanc, DataVenc) values (2, '1001', 1050, '2026-12-18', '2026-12-01')");
    const int nf = ValorSQL("Select CodLanc From RelEntradas Where NumDoc = '1001'").toInt();
    const TLancamento fechamento = *CarregaLancamento(TRelacao::Entradas, nf);
    // The omitted columns are NULL, and in SQL NULL = NULL is not true. The check against the
    // loaded row must therefore treat two empty fields as equal, or such a row could never be
    // changed.
    TLancamento pago = fechamento;
    pago.DataPagto = QDate(2026, 12, 20);
    AlteraLancamento(TRelacao::Entradas, fechamento, pago);
    EXPECT_EQ(CarregaLancamento(TRelacao::Entradas, nf)->DataPagto, QDate(2026, 12, 20));
}

TEST_F(RelacaoLancamentosDb, ClienteDaListaNaoSeExclui) {
    EXPECT_EQ(Recusa([] { ExcluiCliente("3"); }),
              "Cliente possui lançamentos na relação de vendas. Exclua-os em Movimentações > Relação de Vendas antes de excluir o cliente.");
    // The refusal must leave the customer in place; once the sales are gone, the same call
    // succeeds.
    EXPECT_EQ(ValorSQL("Select Count(*) From Clientes Where CodCli = 3").toInt(), 1);
    ExecutaSQL("Delete From RelVendas Where CodCli = 3");
    ExcluiCliente("3");
    EXPECT_EQ(ValorSQL("Select Count(*) From Clientes Where CodCli = 3").toInt(), 0);
}

TEST_F(RelacaoLancamentosDb, PaginasDosRelatorios) {
    ExecutaSQL("Insert into RelEntradas (CodFor, NumDoc, Valor, DataLanc, DataVenc, Classificacao) values (1, '1001', 1050.0, '2026-12-18', '2026-12-01', 'MERCADORIA PARA REVENDA')");
    ExecutaSQL("Insert into RelEntradas (CodFor, NumDoc, Valor, DataLanc, DataVenc) values (2, 'NF-2002-LONGA-DEMAIS', 310.4, '2026-12-17', '2026-12-10')");
    const struct {
        const char* golden;
        TRelacao relacao;
        TFiltroRelatorioRelacao filtro;
    } casos[] = {
        {"reports/relacao_vendas_periodo.txt", TRelacao::Vendas, {.DataLancIni = "01/12/2026", .DataLancFin = "  /  /    "}},
        {"reports/relacao_vendas_vazia.txt", TRelacao::Vendas, {.DataLancFin = "01/01/2020"}},
        {"reports/relacao_entradas.txt", TRelacao::Entradas, {.Ordem = 4}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        ASSERT_FALSE(ValidaRelatorio(c.relacao, c.filtro).has_value());
        // An empty selection still prints: the second case ends in 2020, before any sale, and has
        // its own golden page.
        ASSERT_TRUE(ImprimeRelatorioRelacao(c.relacao, c.filtro));
        EXPECT_EQ(Bytes(), orvteste::Golden(c.golden, Bytes()));
    }
    // The prefix of a classification.
    TLeituraSQL l = ConsultaRelatorioRelacao(TRelacao::Vendas, {.Classificacao = "PE"}).Abre();
    int n = 0;
    while (l.Proxima()) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ValidaRelatorio(TRelacao::Entradas, {.DataVencFin = "31/13/2026"})->Mensagem, "Data de emissão final inválida!");
    EXPECT_EQ(ValidaRelatorio(TRelacao::Entradas, {.CodParceiro = "9"})->Mensagem, "Fornecedor inválido");
}

TEST_F(RelacaoLancamentosDb, QuebraDePaginaDoRelatorio) {
    // 57 rows: page 1 holds rows on lines 9 to 60 with a period line; the rest go under the header
    // one line lower.
    for (int i = 0; i < 53; ++i)
        ExecutaSQL("Insert into RelVendas (DataLanc, CodCli, NumDoc, Valor, DataVenc) values ('2026-12-15', 4, ?, 1000.0, '2026-12-15')",
                   {QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'))});
    ASSERT_TRUE(ImprimeRelatorioRelacao(TRelacao::Vendas, {.DataLancIni = "01/12/2026", .DataLancFin = "31/12/2026"}));
    ASSERT_EQ(visto->QuantidadePaginas(), 2);
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/relacao_vendas_quebra.txt", Bytes()));
}

}  // namespace
