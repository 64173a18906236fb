// Products without turnover and without a price change: which products each filter keeps, the
// pages against golden files, the page flow of a long list and the refusals of typed values.
#include "foundation/BiblioBanco.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelatorioTextoDb.h"
#include "reports/stock/LojaEstoqueRelatorios.h"
#include "reports/stock/RelProdSemGiro.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::estoque;

namespace {

// Runs ImprimeSemGiro and ImprimeSemAlteracao with filters whose dates, codes and prices are text
// as typed, and judges them by the printed pages. SetUp loads the fixture, Giro builds a base
// filter that the cases alter, and Codigos turns the document in visto into product codes in print
// order. A refused filter is seen through dialogos instead, since the print function then returns
// false and leaves a message. Both visto and dialogos outlast a single print, so a test that loops
// over cases resets what it is about to check.
class RelProdSemGiroDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        if (IsSkipped()) return;
        orvteste::PreparaEntradasRelatorios();
    }
    // The codes of the product lines (below the headings) of every page.
    QStringList Codigos() const {
        QStringList r;
        for (int p = 0; p < visto->QuantidadePaginas(); ++p) {
            const QStringList l = visto->LinhasPagina(p);
            // Starts false on each page, so digits in the page header are ignored until the column
            // headings pass. A page without a line beginning with "Código" would therefore give no
            // codes.
            bool corpo = false;
            for (const QString& s : l) {
                if (s.startsWith(QStringLiteral("Código"))) corpo = true;
                else if (corpo && !s.isEmpty() && s[0].isDigit()) r << s.section(' ', 0, 0);
            }
        }
        return r;
    }
    // TextoTipo and TextoOrdem are captions for the page header; the choice and the sorting come
    // from Tipo and Ordem. That is why cases below can change those two and leave the captions
    // alone.
    static TFiltroSemGiro Giro(const char* data) {
        TFiltroSemGiro f;
        f.Data = QString::fromLatin1(data);
        f.TextoTipo = QStringLiteral("Todos");
        f.TextoOrdem = QStringLiteral("&Código Interno");
        return f;
    }
};

TEST_F(RelProdSemGiroDb, FiltrosEscolhemOsProdutosParados) {
    // The base date 10/12/2026 alone gives 1, 2 and 4, the set that the stock, manufacturer,
    // subgroup, price and place cases cut down. Typed prices carry a thousands point: "1.000,00"
    // to "2.000,00" keeps product 1 at 1234,56 and drops product 2 at 19,90.
    const struct {
        const char* nome;
        TFiltroSemGiro filtro;
        // Compared in print order, so the case by stock value expects 4, 1, 2 where the same
        // products otherwise come as 1, 2, 4.
        QStringList codigos;
    } casos[] = {
        // 1 sold on 20/11, 4 used in a service order on 05/12, 2 never sold, 3 inactive.
        {"vendido antes da data fica", Giro("01/12/2026"), {"1", "2"}},
        {"vendido depois da data sai", Giro("15/11/2026"), {"2"}},
        {"produto de OS conta como venda", Giro("10/12/2026"), {"1", "2", "4"}},
        {"inativos", [] { auto f = Giro("01/12/2026"); f.Inativos = true; return f; }(), {"1", "2", "3"}},
        // 2's last entry is the reference date itself: left out.
        {"entrada na propria data", [] { auto f = Giro("01/12/2026"); f.DesconsideraEntradas = true; return f; }(), {"1"}},
        // 2 was registered on 15/12, after the date.
        {"cadastrados depois", [] { auto f = Giro("10/12/2026"); f.DesconsideraCadastrados = true; return f; }(), {"1", "4"}},
        {"sem analise de preco ou antes", [] { auto f = Giro("10/12/2026"); f.DataAna = "01/11/2026"; return f; }(), {"1", "2"}},
        {"com estoque", [] { auto f = Giro("10/12/2026"); f.Tipo = TTipoSemGiro::ComEstoque; return f; }(), {"4"}},
        {"sem estoque", [] { auto f = Giro("10/12/2026"); f.Tipo = TTipoSemGiro::SemEstoque; return f; }(), {"1", "2"}},
        {"fabricante", [] { auto f = Giro("10/12/2026"); f.CodFabr = " 1 "; return f; }(), {"2", "4"}},
        {"grupo", [] { auto f = Giro("10/12/2026"); f.CodGrupo = "10"; return f; }(), {"1", "2", "4"}},
        {"subgrupo", [] { auto f = Giro("10/12/2026"); f.CodSubGru = "11"; return f; }(), {"1"}},
        {"preco de venda digitado com milhar",
         [] { auto f = Giro("10/12/2026"); f.PreVenIni = "1.000,00"; f.PreVenFin = "2.000,00"; return f; }(), {"1"}},
        {"preco de custo so inicial", [] { auto f = Giro("10/12/2026"); f.PreCusIni = "1.000,00"; return f; }(), {"4"}},
        {"local", [] { auto f = Giro("10/12/2026"); f.LocalIni = " B "; f.LocalFin = "Z"; return f; }(), {"2", "4"}},
        {"valor de estoque decrescente", [] { auto f = Giro("10/12/2026"); f.Ordem = 5; return f; }(), {"4", "1", "2"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        visto.reset();
        // The print function explains a refusal only by message, so the messages are added to the
        // failure text.
        ASSERT_TRUE(ImprimeSemGiro(c.filtro)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Codigos(), c.codigos);
    }
}

TEST_F(RelProdSemGiroDb, PaginasContraGolden) {
    ASSERT_TRUE(ImprimeSemGiro(Giro("10/12/2026")));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/sem_giro.txt", Bytes()));
    // The header names the filters; the order caption keeps its accelerator mark.
    auto f = Giro("10/12/2026");
    f.CodFabr = "1";
    f.DesFabr = "BOSCH";
    // Choice and caption are set separately here, for the type and for the order, because the
    // header prints the caption it is given.
    f.Tipo = TTipoSemGiro::SemEstoque;
    f.TextoTipo = "Sem estoque";
    f.Ordem = 5;
    f.TextoOrdem = "&Val. estoque decrescente";
    ASSERT_TRUE(ImprimeSemGiro(f));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/sem_giro_filtros.txt", Bytes()));
    EXPECT_TRUE(Texto().contains("ORDENADO POR &VAL. ESTOQUE DECRESCENTE"));

    TFiltroSemAlteracao a;
    a.DataAltPreVenda = "01/12/2026";
    a.TextoTipo = "Todos";
    a.TextoOrdem = "Código Interno";
    ASSERT_TRUE(ImprimeSemAlteracao(a));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/sem_alteracao.txt", Bytes()));
    // Inactive products never; a product without a price date neither.
    EXPECT_EQ(Codigos(), QStringList({"1", "2"}));
    EXPECT_TRUE(Texto().contains("SEM MUDANCA DE PRECO DESDE 01/12/2026"));
}

TEST_F(RelProdSemGiroDb, ListaLongaQuebraNaLinha61ETotaisSomamOsPrecos) {
    // Adds the active products 1000 to 1099, with no sales, so all of them count as without
    // turnover. Each has two units in stock and a price of 1000.
    ExecutaSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < 1100) DO BEGIN "
               "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, CODDESCPRO, CODUN, ESTOQUE, PREVENDA, PRECUS, INATIVO) "
               "VALUES (:I, 2, 'L' || :I, 100, 'PC', 2, 1000, 600, 'N'); I = I + 1; END END");
    ASSERT_TRUE(ImprimeSemGiro(Giro("01/12/2026")));
    ASSERT_EQ(visto->QuantidadePaginas(), 2);
    const QStringList p1 = visto->LinhasPagina(0), p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p1[5].startsWith("Código"));
    EXPECT_TRUE(p1[6].startsWith("1 "));
    // Indexes 6 to 60 hold 55 products: 1, 2 and 1000 to 1052. The other 47 go to page two, which
    // makes the 102 codes counted below.
    EXPECT_TRUE(p1[60].startsWith("1052 ")) << p1[60].toStdString();   // line 61: the last product line
    EXPECT_TRUE(p2[1].contains("RELATORIO DE PRODUTOS SEM GIRO"));
    EXPECT_TRUE(p2[2].endsWith("Pagina : 2"));
    EXPECT_TRUE(p2[6].startsWith("1053 "));
    EXPECT_EQ(Codigos().size(), 102);
    // 100 x 1.000,00 + 1.234,56 + 19,90 of unit prices; stock 200 + 0 - 3.
    EXPECT_TRUE(Texto().contains(" 197,00")) << Texto().toStdString();
    // Prices are added once per product, not multiplied by stock, which would give 200000 for the
    // inserted rows alone. The leading space keeps the figure from matching the tail of a longer
    // number.
    EXPECT_TRUE(Texto().contains(" 101254,46")) << Texto().toStdString();
}

TEST_F(RelProdSemGiroDb, ValoresDigitadosInvalidosNaoAbremOJob) {
    const struct {
        const char* nome;
        TFiltroSemGiro filtro;
    } casos[] = {
        {"data impossivel", Giro("31/02/2026")},
        {"codigo com letras", [] { auto f = Giro("01/12/2026"); f.CodGrupo = "1A"; return f; }()},
        {"preco com letras", [] { auto f = Giro("01/12/2026"); f.PreCusIni = "abc"; return f; }()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without the reset, a document from an earlier print could make the nullptr check below
        // fail for the wrong reason.
        visto.reset();
        dialogos.Mensagens.clear();
        EXPECT_FALSE(ImprimeSemGiro(c.filtro));
        EXPECT_EQ(visto, nullptr);
        EXPECT_FALSE(ExisteImpressaoAberta());
        // Exactly one message is required before it is read by index; the list was cleared for
        // this case, so earlier refusals do not count.
        ASSERT_EQ(dialogos.Textos().size(), 1);
        EXPECT_TRUE(dialogos.Textos()[0].startsWith("Erro ao gerar relatório!")) << dialogos.Textos()[0].toStdString();
        // The user should get the report's own words, not the text of a failed database statement.
        EXPECT_FALSE(dialogos.Textos()[0].contains("SQL")) << dialogos.Textos()[0].toStdString();
    }
}

// A plain TEST, since no database is needed. Accented letters and the "&" pass through unchanged,
// which is what the order caption in the report header relies on: "&Val." becomes "&VAL.", while
// "ó" stays small.
TEST(MaiusculasAZ, SoLetrasDeAaZ) {
    EXPECT_EQ(MaiusculasAZ("&Val. estoque decrescente"), "&VAL. ESTOQUE DECRESCENTE");
    EXPECT_EQ(MaiusculasAZ("&Código Interno"), "&CóDIGO INTERNO");
    EXPECT_EQ(MaiusculasAZ("Referência &Interna"), "REFERêNCIA &INTERNA");
}

}  // namespace
