// The product entries report: its four layouts against golden files, which invoices and items each
// filter keeps, the item cost in stock units, and invoice blocks that never pass a page's end.
#include "foundation/BiblioBanco.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelatorioTextoDb.h"
#include "reports/stock/LojaEstoqueRelatorios.h"
#include "reports/stock/RelEntProd.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::estoque;

namespace {

class RelEntProdDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        if (IsSkipped()) return;
        orvteste::PreparaEntradasRelatorios();
    }
    // The lines of every page that start with the text, in order.
    QStringList Linhas(const QString& inicio) const {
        QStringList r;
        for (int p = 0; p < visto->QuantidadePaginas(); ++p)
            for (const QString& l : visto->LinhasPagina(p))
                if (l.trimmed().startsWith(inicio)) r << l.trimmed();
        return r;
    }
    static TFiltroEntProd Layout(bool porFornecedor, bool sintetico, int ordem = 2) {
        TFiltroEntProd f;
        f.PorFornecedor = porFornecedor;
        f.Sintetico = sintetico;
        f.Ordem = ordem;
        return f;
    }
};

TEST_F(RelEntProdDb, QuatroLayoutsContraGolden) {
    const struct {
        const char* golden;
        TFiltroEntProd filtro;
    } casos[] = {
        {"reports/stock/entradas_analitico_nf.txt", Layout(false, false)},
        {"reports/stock/entradas_sintetico_nf.txt", Layout(false, true)},
        {"reports/stock/entradas_analitico_fornecedor.txt", Layout(true, false)},
        {"reports/stock/entradas_sintetico_fornecedor.txt", Layout(true, true)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        ASSERT_TRUE(ImprimeEntProd(c.filtro)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Bytes(), orvteste::Golden(c.golden, Bytes()));
        // Invoice 77 is still open: no layout lists it.
        EXPECT_FALSE(Texto().contains("DISTRIBUIDORA NORTE") && Texto().contains(" 77 ")) << Texto().toStdString();
    }
}

TEST_F(RelEntProdDb, AnaliticoPorNotaCustoEFiltrosDeProduto) {
    ASSERT_TRUE(ImprimeEntProd(Layout(false, false)));
    // Ten packs of two at 100,00: 20 units at 50,00 plus their share of the substitution.
    EXPECT_TRUE(Texto().contains("20,00       50,9900         1019,80")) << Texto().toStdString();
    // No quantity: the invoice's unit value, a zero total.
    EXPECT_TRUE(Texto().contains("0,00       55,5000            0,00")) << Texto().toStdString();
    EXPECT_EQ(Linhas("NOTA :").size(), 3);

    const struct {
        const char* nome;
        TFiltroEntProd filtro;
        QStringList notas;
        int itens;
    } casos[] = {
        // BOSCH: 1300 keeps its BOSCH item only; the invoice totals stay whole.
        {"fabricante", [] { auto f = Layout(false, false); f.CodFabr = "1"; return f; }(), {"1234", "1300", "80"}, 4},
        // Product 1 sits only in the open invoice and in 1300.
        {"descricao", [] { auto f = Layout(false, false); f.CodDescPro = "100"; return f; }(), {"1300"}, 1},
        // C3 holds product 4: the invoices with it, with all their items.
        {"local", [] { auto f = Layout(false, false); f.Local = " C3 "; return f; }(), {"1234", "1300"}, 4},
        {"produto", [] { auto f = Layout(false, false); f.CodPro = "2"; return f; }(), {"1234", "80"}, 2},
        {"numero e serie", [] { auto f = Layout(false, false); f.NumNF = "1300"; f.Serie = "2"; return f; }(), {"1300"}, 2},
        {"modelo NF", [] { auto f = Layout(false, false); f.Modelo = 0; return f; }(), {"80"}, 1},
        {"entrada", [] { auto f = Layout(false, false); f.DataEntrIni = "02/12/2026"; f.DataEntrFin = "02/12/2026"; return f; }(), {"1300"}, 2},
        {"emissao", [] { auto f = Layout(false, false); f.DataIni = "01/12/2026"; return f; }(), {"80"}, 1},
        {"nada", [] { auto f = Layout(false, false); f.CodFor = "99"; return f; }(), {}, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        visto.reset();
        ASSERT_TRUE(ImprimeEntProd(c.filtro)) << dialogos.Textos().join("|").toStdString();
        QStringList notas;
        for (const QString& l : Linhas("NOTA :")) notas << l.section(' ', 2, 2);
        EXPECT_EQ(notas, c.notas);
        int itens = 0;
        for (int p = 0; p < visto->QuantidadePaginas(); ++p)
            for (const QString& l : visto->LinhasPagina(p)) itens += !l.isEmpty() && l[0].isDigit() && l.size() > 60;
        EXPECT_EQ(itens, c.itens);
        EXPECT_EQ(Linhas("TOTAL GERAL").size(), 4);
    }
    ASSERT_TRUE(ImprimeEntProd([] { auto f = Layout(false, false); f.CodFabr = "1"; return f; }()));
    EXPECT_EQ(Linhas("TOTAL GERAL NF").value(0).simplified(), "TOTAL GERAL NF 4700,00");
}

TEST_F(RelEntProdDb, ResumosPorFornecedor) {
    // By value: supplier 1 (2.500,00 + 1.200,00) before supplier 2 (80 only: its 1300 has no item,
    // and its 77 is open).
    ASSERT_TRUE(ImprimeEntProd(Layout(true, true, 2)));
    EXPECT_TRUE(Texto().contains("       1      FORNECEDOR DE PECAS DO SUL LTDA")) << Texto().toStdString();
    EXPECT_TRUE(Texto().indexOf("FORNECEDOR DE PECAS") < Texto().indexOf("DISTRIBUIDORA NORTE"));
    EXPECT_TRUE(Texto().contains("DISTRIBUIDORA NORTE                                                 1000,00")) << Texto().toStdString();
    EXPECT_EQ(Linhas("TOTAL GERAL").value(0).simplified(), "TOTAL GERAL 4700,00");
    // By name: DISTRIBUIDORA first.
    ASSERT_TRUE(ImprimeEntProd(Layout(true, true, 1)));
    EXPECT_TRUE(Texto().indexOf("FORNECEDOR DE PECAS") > Texto().indexOf("DISTRIBUIDORA NORTE"));
    // An invoice number: each supplier sums its own invoices of that number only.
    ASSERT_TRUE(ImprimeEntProd([] { auto f = Layout(true, true, 0); f.NumNF = "1300"; return f; }()));
    EXPECT_TRUE(Texto().contains("FORNECEDOR DE PECAS DO SUL LTDA                                     1200,00")) << Texto().toStdString();
    EXPECT_FALSE(Texto().contains("DISTRIBUIDORA NORTE")) << Texto().toStdString();

    // Analytic by supplier with nothing found: the empty supplier line, a zero subtotal and total.
    ASSERT_TRUE(ImprimeEntProd([] { auto f = Layout(true, false); f.CodFor = "99"; return f; }()));
    const QStringList p = visto->LinhasPagina(0);
    EXPECT_EQ(p[5].simplified(), "CODIGO : FORNECEDOR :");
    EXPECT_TRUE(p[6].startsWith("NumNF"));
    EXPECT_TRUE(p[8].endsWith("0,00"));
    EXPECT_EQ(p[12].simplified(), "TOTAL GERAL: 0,00");
}

TEST_F(RelEntProdDb, SinteticoPorNotaComParcelas) {
    ASSERT_TRUE(ImprimeEntProd(Layout(false, true, 0)));
    const QStringList p = visto->LinhasPagina(0);
    EXPECT_TRUE(p[3].startsWith("-----")) << p[3].toStdString();
    // 1234 with two instalments, the first on its own line, then two blank lines; 1300 has none.
    EXPECT_TRUE(p[7].startsWith("1234")) << p[7].toStdString();
    EXPECT_TRUE(p[7].contains("10/12/2026")) << p[7].toStdString();
    EXPECT_TRUE(p[8].contains("10/01/2027")) << p[8].toStdString();
    EXPECT_TRUE(p[9].isEmpty() && p[10].isEmpty());
    EXPECT_TRUE(p[11].startsWith("1300")) << p[11].toStdString();
    EXPECT_TRUE(p[12].isEmpty());
    EXPECT_TRUE(p[13].startsWith("80")) << p[13].toStdString();
    EXPECT_EQ(Linhas("TOTAIS").value(0).simplified(), "TOTAIS 4700,00 2500,00");
}

TEST_F(RelEntProdDb, BlocosDeNotaNaoPassamDoFimDaPagina) {
    ExecutaSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= 40) DO BEGIN "
               "INSERT INTO NF (CODFOR, NUMNF, DTEMISSAO, DTENTRADA, TOTALNOTA, TOTALITENS, STATUS) "
               "VALUES (2, 'B' || LPAD(:I, 3, '0'), '2026-12-20', '2026-12-20', 300, 300, 'S'); J = 1; "
               "WHILE (J <= MOD(:I, 4) + 1) DO BEGIN "
               "INSERT INTO ITEMNF (CODFOR, NUMNF, NUMITEM, CODPRO, QTD, QTDEMB, VALUNIT, TOTALITEM) "
               "VALUES (2, 'B' || LPAD(:I, 3, '0'), :J, 4, 1, 1, 100, 100); J = J + 1; END "
               "I = I + 1; END END");
    ASSERT_TRUE(ImprimeEntProd(Layout(false, false)));
    ASSERT_GT(visto->QuantidadePaginas(), 3);
    int notas = 0, fechamentos = 0;
    for (int p = 0; p < visto->QuantidadePaginas(); ++p) {
        const QStringList l = visto->LinhasPagina(p);
        ASSERT_LE(l.size(), 66);
        for (int i = 0; i < l.size(); ++i) {
            if (l[i].startsWith("NOTA :")) {
                ++notas;
                ASSERT_LT(i + 2, l.size());
                EXPECT_TRUE(l[i + 1].startsWith("Código")) << "page " << p + 1 << " line " << i + 1;
                EXPECT_TRUE(!l[i + 2].isEmpty() && l[i + 2][0].isDigit()) << "page " << p + 1 << " line " << i + 1;   // never a heading alone
            }
            if (l[i].trimmed().startsWith("Total Nota Fiscal")) {
                ++fechamentos;
                EXPECT_TRUE(l[i - 1].trimmed().startsWith("Total Itens c/ Custo")) << "page " << p + 1;
                EXPECT_TRUE(l[i - 4].trimmed().startsWith("--------")) << "page " << p + 1 << " line " << i + 1;
            }
        }
    }
    EXPECT_EQ(notas, 43);
    EXPECT_EQ(fechamentos, 43);
    EXPECT_EQ(Linhas("TOTAL GERAL").size(), 4);
}

}  // namespace
