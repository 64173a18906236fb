// The payables report: its statement with every typed value and code bound, the refusals, the
// summary by payment form (negative instalments, documents without a form, paid values in the
// paid layouts) and the pages of the three layouts.
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelCtPagamentos.h"
#include "reports/finance/RelatorioTextoDb.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::ctpag;

namespace {

// Needs no database: the query object is built and its lines and bound values are compared, but it
// is not opened.
TEST(RelCtPag, LinhasEValoresDaConsulta) {
    TEstadoRelCtPag e;
    // The values are chosen so that typed and bound forms differ. The kind loses its blanks, the
    // choice 2 for the slip becomes 'N', position 3 of the supplier type is bound as code 2, and
    // the blank date mask adds neither line nor value.
    e.Especie = " DM ";
    e.BoletaChegou = 2;
    e.DataVenIni = "01/12/2026";
    e.DataPagFin = "  /  /    ";
    e.CodLocalPag = "2";
    e.CodFor = "5";
    e.TipoFor = 3;   // TRANSPORTADORA
    e.Finalizadoras = {100, 101};
    e.SemFinalizadora = true;
    e.Layout = TLayoutCtPag::Fornecedor;
    const TConsultaRelatorio q = ConsultaCtPag(e);
    // The first nine lines are the fixed part and are skipped; adding a line there means changing
    // this number. The parentheses around the forms matter because "and" binds tighter than "or":
    // without them, documents with no form would get past the other filters. The code in the order
    // keeps suppliers of one name from mixing.
    EXPECT_EQ(q.Linhas().mid(9), QStringList({"and c.Especie = :pEspecie", "and c.BoletaChegou = 'N'", "and c.DataVenc >= :pDataVenIni",
                                              "and c.DataPagto is Null", "and c.CodLocalPag = :pCodLocalPag", "and a.CodFor = :pCodFor",
                                              "and b.TipoFor = :pTipoFor", "and (a.CodFinal in (:pFinal0, :pFinal1) or a.CodFinal is Null)",
                                              "order by b.NomeFor, a.CodFor, c.DataVenc, c.Documento, c.NPrest"}));
    // Typed dates are bound as midnight of the day and codes as numbers, not as the text typed.
    // The map is compared by name, so the order of binding plays no part.
    EXPECT_EQ(q.Parametros(), QVariantMap({{"pEspecie", "DM"}, {"pDataVenIni", QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                                           {"pCodLocalPag", 2}, {"pCodFor", 5}, {"pTipoFor", 2}, {"pFinal0", 100}, {"pFinal1", 101}}));
    // By payment date the paid instalments, whatever the account kind shows.
    e = TEstadoRelCtPag();
    e.Layout = TLayoutCtPag::Pagamento;
    EXPECT_TRUE(ConsultaCtPag(e).Linhas().contains("and c.DataPagto is not Null"));
}

// Fixture with a small set of payables built for the report's special cases: two suppliers of the
// same name, an inactive form, a document without a form, a credit and an instalment gathered into
// a group. The totals expected by the tests are worked out from these rows.
class RelCtPagDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        // The inserts below need the database, and a skip in the base SetUp does not end this
        // method.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (100, 'DINHEIRO', 'N')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (101, 'BOLETO BANCARIO', 'N')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (102, 'CHEQUE PRE', 'S')");
        ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')");
        ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (2, 'BANCO DO BRASIL S/A')");
        const char* forn = "Insert into Fornecedores (CodFor, NomeFor, TipoFor) values (?, ?, ?)";
        ExecutaSQL(forn, {5, "DISTRIBUIDORA SUL", 0});
        ExecutaSQL(forn, {6, "DISTRIBUIDORA SUL", 2});
        ExecutaSQL(forn, {7, "ENERGISA", 4});
        const char* doc = "Insert into CtPagar (CodFor, Documento, DataEmi, ValFat, CodFinal) values (?, ?, ?, 0, ?)";
        const QVariant nulo;
        ExecutaSQL(doc, {5, "NF100", QDate(2026, 11, 20), 101});
        ExecutaSQL(doc, {6, "NF200", QDate(2026, 11, 25), 100});
        ExecutaSQL(doc, {7, "CONTA12", QDate(2026, 12, 1), nulo});
        ExecutaSQL(doc, {5, "DEV1", QDate(2026, 12, 2), 102});
        const char* it = "Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, DataVenc, ValPrest, Acrescimo, Desconto, DataPagto, ValPagto, "
                         "BoletaChegou, Especie, CodLocalPag, DocGrupo) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        ExecutaSQL(it, {5, "NF100", 1, "100/1", QDate(2026, 12, 10), 1500.0, nulo, nulo, QDate(2026, 12, 10), 1500.0, "S", "DM", 2, nulo});
        ExecutaSQL(it, {5, "NF100", 2, "100/2", QDate(2026, 12, 20), 1500.0, 15.0, nulo, nulo, 0.0, "N", "DM", 2, nulo});
        // The paid 1980 differs from 2200 less the discount of 200, so a paid layout that took the
        // instalment's value would show a wrong total.
        ExecutaSQL(it, {6, "NF200", 1, "200/1", QDate(2026, 12, 10), 2200.0, nulo, 200.0, QDate(2026, 12, 9), 1980.0, "S", "DM", 1, nulo});
        ExecutaSQL(it, {6, "NF200", 2, "200/2", QDate(2026, 12, 20), 2200.0, nulo, nulo, nulo, 0.0, "N", "DM", 1, nulo});
        ExecutaSQL(it, {7, "CONTA12", 1, nulo, QDate(2026, 12, 20), 1234.56, nulo, nulo, nulo, 0.0, "S", "CT", nulo, nulo});
        ExecutaSQL(it, {5, "DEV1", 1, nulo, QDate(2026, 12, 20), -300.0, nulo, nulo, nulo, 0.0, "N", "CR", nulo, nulo});   // a credit
        ExecutaSQL(it, {6, "NF200", 3, "200/3", QDate(2026, 12, 20), 999.0, nulo, nulo, nulo, 0.0, "N", "DM", 1, "AG9"});  // grouped away
    }
};

TEST_F(RelCtPagDb, Recusas) {
    // Each case changes a single field of a fresh state, so the refusal can come from that field
    // alone. The first page must be a whole number from 1 up: "0" and "1a" get the same refusal.
    const struct {
        const char* nome;
        std::function<void(TEstadoRelCtPag&)> muda;
        const char* mensagem;
        const char* controle;
    } casos[] = {
        {"vencimento impossivel", [](TEstadoRelCtPag& e) { e.DataVenFin = "31/02/2026"; }, "Data de vencimento final inválida!", "mseDataVenFin"},
        {"pagina com letra", [](TEstadoRelCtPag& e) { e.PagInicial = "1a"; }, "Página inicial inválida!", "edtPagInicial"},
        {"pagina zero", [](TEstadoRelCtPag& e) { e.PagInicial = "0"; }, "Página inicial inválida!", "edtPagInicial"},
        {"local que nao existe", [](TEstadoRelCtPag& e) { e.CodLocalPag = "9"; }, "Local de pagamento inválido!", "mseCodLocalPag"},
        {"fornecedor que nao existe", [](TEstadoRelCtPag& e) { e.CodFor = "99"; }, "Fornecedor não encontrado!", "mseCodFor"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TEstadoRelCtPag e;
        c.muda(e);
        const TRecusaPag r = ValidaCtPag(e);
        EXPECT_EQ(r.Mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.Controle, QString::fromLatin1(c.controle));
    }
    // A state left at its defaults passes: empty fields mean no filter and are not refused.
    EXPECT_TRUE(ValidaCtPag(TEstadoRelCtPag()).Vazia());
}

// The summary: a credit lowers its form (here below zero: left out), a document without a form
// counts as "SEM FINALIZADORA", inactive forms count; in the paid layouts the paid values, so the
// summary's total is "Total pago".
TEST_F(RelCtPagDb, ResumoPorFinalizadora) {
    TEstadoRelCtPag e;
    ASSERT_TRUE(ImprimeCtPag(e)) << dialogos.Textos().join("|").toStdString();
    // Cut from the summary's title on, so that the names and totals below are looked for in the
    // summary and not in the rows before it.
    QString t = Texto().mid(Texto().indexOf("Resumo por finalizadoras"));
    EXPECT_TRUE(Texto().contains("Total geral a pagar...:    4649,56")) << t.toStdString();   // 1515 + 2200 + 1234,56 - 300
    EXPECT_TRUE(t.contains("SEM FINALIZADORA                                                  1234,56")) << t.toStdString();
    EXPECT_TRUE(t.contains("DINHEIRO                                                          2200,00")) << t.toStdString();
    EXPECT_TRUE(t.contains("BOLETO BANCARIO                                                   1515,00")) << t.toStdString();
    EXPECT_FALSE(t.contains("CHEQUE PRE")) << t.toStdString();
    // 1234,56 + 2200 + 1515 = 4949,56, which is 300 above the general total because the form of
    // the credit is negative and left out of the summary. The grouped 999 is in neither total.
    EXPECT_TRUE(t.contains("Total                                                             4949,56")) << t.toStdString();

    visto.reset();
    e.Conta = TContaPag::Pagas;
    ASSERT_TRUE(ImprimeCtPag(e));
    t = Texto();
    // 1500 + 1980 = 3480, the values paid. No form is negative here, so this total and the
    // summary's agree.
    EXPECT_TRUE(t.contains("Total pago............:    3480,00")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total                                                             3480,00")) << t.toStdString();
}

TEST_F(RelCtPagDb, PaginasDeCadaLayout) {
    auto estado = [](TLayoutCtPag l, TContaPag c) {
        TEstadoRelCtPag e;
        e.Layout = l;
        e.Conta = c;
        return e;
    };
    // The payment layout is given the kind "to pay" on purpose: by payment date the report lists
    // paid instalments whatever the kind says.
    const struct {
        const char* golden;
        TEstadoRelCtPag estado;
    } casos[] = {
        {"reports/ctpag_venc_apagar.txt", estado(TLayoutCtPag::Vencimento, TContaPag::APagar)},
        {"reports/ctpag_venc_todas.txt", estado(TLayoutCtPag::Vencimento, TContaPag::Todas)},
        {"reports/ctpag_forn_apagar.txt", estado(TLayoutCtPag::Fornecedor, TContaPag::APagar)},
        {"reports/ctpag_forn_todas.txt", estado(TLayoutCtPag::Fornecedor, TContaPag::Todas)},
        {"reports/ctpag_pagamento.txt", estado(TLayoutCtPag::Pagamento, TContaPag::APagar)},
        {"reports/ctpag_filtros_pagina3.txt",
         [&] {
             // From 20/12, with form 101 or no form, two open instalments remain: 100/2 and the
             // one of CONTA12. The state is built by a lambda called at once because it needs more
             // fields than estado sets.
             auto e = estado(TLayoutCtPag::Vencimento, TContaPag::APagar);
             e.PagInicial = "3";
             e.Finalizadoras = {101};
             e.SemFinalizadora = true;
             e.DataVenIni = "20/12/2026";
             return e;
         }()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        ASSERT_TRUE(ImprimeCtPag(c.estado)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Bytes(), orvteste::Golden(c.golden, Bytes()));
    }
    // Two suppliers of the same name stay two groups.
    visto.reset();
    ASSERT_TRUE(ImprimeCtPag(estado(TLayoutCtPag::Fornecedor, TContaPag::APagar)));
    EXPECT_TRUE(Texto().contains("FORNECEDOR : 5 - DISTRIBUIDORA SUL"));
    EXPECT_TRUE(Texto().contains("FORNECEDOR : 6 - DISTRIBUIDORA SUL"));
    // Checked after the last of several prints: none of them may leave a job open.
    EXPECT_FALSE(ExisteImpressaoAberta());
}

// Within one due date the rows print in the order the engine would sort them to: a supplier
// without a name first, one name for two codes, names that differ only by trailing blanks, then
// document and instalment, whatever order the rows were written in.
TEST_F(RelCtPagDb, OrdemDentroDoVencimento) {
    // "ACME" and "ACME " compare as equal in the database, so the code decides and 11 comes before
    // 12. Code 9 is the lowest but its name sorts last, which tells an order by name from one by
    // code.
    const char* forn = "Insert into Fornecedores (CodFor, NomeFor, TipoFor) values (?, ?, 0)";
    ExecutaSQL(forn, {12, "ACME"});
    ExecutaSQL(forn, {11, "ACME "});
    ExecutaSQL(forn, {10, QVariant()});
    ExecutaSQL(forn, {9, "ACME PECAS"});
    const char* doc = "Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (?, ?, '2026-12-01', 0)";
    const std::pair<int, const char*> docs[] = {{9, "A"}, {12, "B"}, {11, "B"}, {11, "A"}, {10, "Z"}};
    for (const auto& d : docs) ExecutaSQL(doc, {d.first, d.second});
    const char* it = "Insert into CtItPag (CodFor, Documento, NPrest, DataVenc, ValPrest) values (?, ?, ?, '2026-12-28', 1000)";
    // The rows go in out of order, code 9 first and instalment 2 of 11 B before instalment 1, so
    // printing them as written would not pass.
    const struct {
        int codFor;
        const char* documento;
        int nprest;
    } linhas[] = {{9, "A", 1}, {12, "B", 1}, {11, "B", 2}, {11, "B", 1}, {11, "A", 1}, {10, "Z", 1}};
    for (const auto& l : linhas) ExecutaSQL(it, {l.codFor, l.documento, l.nprest});
    QStringList esperado;
    // The expected order comes from the database's own sort and is then pinned to a literal list.
    // The second check keeps an empty result, or a sort other than the one meant here, from
    // passing unnoticed. Document 11 B appears twice, once for each of its instalments.
    TLeituraSQL q("Select c.CodFor, c.Documento, c.NPrest From CtItPag c Join Fornecedores b On b.CodFor = c.CodFor "
                  "Where c.DataVenc = '2026-12-28' Order by b.NomeFor, c.CodFor, c.Documento, c.NPrest");
    while (q.Proxima()) esperado << QString("%1 %2").arg(q.Inteiro(0)).arg(q.Texto(1));
    ASSERT_EQ(esperado, QStringList({"10 Z", "11 A", "11 B", "11 B", "12 B", "9 A"}));

    TEstadoRelCtPag e;
    // The fixture's instalments fall due on 20/12 at the latest, so starting at 28/12 leaves just
    // the six rows of this test.
    e.DataVenIni = "28/12/2026";
    ASSERT_TRUE(ImprimeCtPag(e)) << dialogos.Textos().join("|").toStdString();
    QStringList impresso;
    // Picks the detail rows out of the page: they begin with the supplier's code, which ends at
    // the first hyphen, and have the document in the ten columns from index 34. The length is
    // tested first, so an empty line is not asked for its first character. Moving those columns in
    // the layout means changing these numbers.
    for (const QString& l : Texto().split('\n'))
        if (l.size() > 40 && l.at(0).isDigit()) impresso << l.left(l.indexOf('-')) + " " + l.mid(34, 10).trimmed();
    EXPECT_EQ(impresso, esperado) << Texto().toStdString();
}

}  // namespace
