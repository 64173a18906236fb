// The ICMS credit and the entries by CFOP: which invoices count, the sums against hand sums, the
// pages against golden files and the page flow.
#include "foundation/BiblioBanco.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelatorioTextoDb.h"
#include "reports/stock/LojaEstoqueRelatorios.h"
#include "reports/stock/RelEntradas.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orv;
using namespace orv::relatorios::estoque;

namespace {

class RelEntradasDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        if (IsSkipped()) return;
        orvteste::PreparaEntradasRelatorios();
    }
    // First words of the lines from line `desde` on, over every page.
    QStringList Primeiros(int desde) const {
        QStringList r;
        for (int p = 0; p < visto->QuantidadePaginas(); ++p) {
            const QStringList l = visto->LinhasPagina(p);
            for (int i = desde - 1; i < l.size(); ++i)
                if (!l[i].isEmpty() && !l[i][0].isSpace()) r << l[i].section(' ', 0, 0);
        }
        return r;
    }
};

TEST_F(RelEntradasDb, CreditoDeICMSSoDeNotasFechadasPelaDataDeEntrada) {
    const struct {
        const char* nome;
        TFiltroCreditoICMS filtro;
        QStringList notas;
        const char *total, *credito;
    } casos[] = {
        // 77 is still open; 1300 carries no ICMS; 1234 was issued in November, entered in December.
        {"dezembro", {"01/12/2026", "31/12/2026"}, {"1234", "80"}, "3500,00", "420,00"},
        {"novembro pela entrada", {"01/11/2026", "30/11/2026"}, {}, "0,00", "0,00"},
        {"so a data inicial", {"02/12/2026", ""}, {"80"}, "1000,00", "120,00"},
        {"sem datas", {"", ""}, {"1234", "80"}, "3500,00", "420,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        visto.reset();
        ASSERT_TRUE(ImprimeCreditoICMS(c.filtro)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Primeiros(8), c.notas);
        const QStringList linhas = visto->LinhasPagina(0);
        const auto total = std::find_if(linhas.begin(), linhas.end(), [](const QString& l) { return l.contains("TOTAL GERAL"); });
        ASSERT_NE(total, linhas.end());
        EXPECT_EQ(total->mid(74, 10).trimmed(), c.total);
        EXPECT_EQ(total->mid(95).trimmed(), c.credito);
    }
    ASSERT_TRUE(ImprimeCreditoICMS({"01/12/2026", "31/12/2026"}));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/credito_icms.txt", Bytes()));
}

TEST_F(RelEntradasDb, CreditoDeICMSQuebraComTituloSemAcento) {
    ExecutaSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 60) DO BEGIN "
               "INSERT INTO NF (CODFOR, NUMNF, DTEMISSAO, DTENTRADA, TOTALNOTA, VICMS, STATUS) "
               "VALUES (2, 'L' || :I, '2026-12-10', '2026-12-10', 1000, 10, 'S'); I = I + 1; END END");
    ASSERT_TRUE(ImprimeCreditoICMS({"01/12/2026", "31/12/2026"}));
    ASSERT_EQ(visto->QuantidadePaginas(), 2);
    const QStringList p1 = visto->LinhasPagina(0), p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p1[2].contains("RELAT")) << p1[2].toStdString();
    EXPECT_TRUE(p1[60].startsWith("L")) << p1[60].toStdString();   // line 61
    EXPECT_TRUE(p1[61].isEmpty());
    EXPECT_NE(p1[2], p2[2]);   // "CRÉDITO" on page 1 only
    EXPECT_TRUE(p2[6].startsWith("NF"));
    EXPECT_TRUE(p2[7].isEmpty());
    EXPECT_FALSE(p2[8].isEmpty());   // rows of later pages from line 9
    EXPECT_TRUE(Texto().contains("63500,00")) << Texto().toStdString();   // 3.500,00 + 60 x 1.000,00
}

TEST_F(RelEntradasDb, EntradasPorCFOPSomamOsImpostosUmaVezPorNota) {
    ASSERT_TRUE(ImprimeEntradasCFOP({"01/12/2026", "31/12/2026", 3}));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/entradas_cfop.txt", Bytes()));
    // 1234 lists under both of its items' CFOPs; its ICMS 300, substitution 50 and IPI 25 count once.
    EXPECT_TRUE(Texto().contains("Total entradas:          5090,00")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("Total ICMS:               468,00")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("Total subst.trib.:         50,00")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("Total IPI:                 35,00")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("CFOP 1102 - Qtde. de lançamentos: 3")) << Texto().toStdString();

    // Model "NF" (index 0): only invoice 80.
    ASSERT_TRUE(ImprimeEntradasCFOP({"01/12/2026", "31/12/2026", 0}));
    EXPECT_TRUE(Texto().contains("Total entradas:           990,00")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("Qtde. de lançamentos: 1")) << Texto().toStdString();

    // A period without entries: the title line " - ", a count of 0, zero totals.
    ASSERT_TRUE(ImprimeEntradasCFOP({"01/01/2027", "31/01/2027", 3}));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/entradas_cfop_vazio.txt", Bytes()));
}

TEST_F(RelEntradasDb, EntradasPorCFOPQuebraDentroDaTrocaDeCFOP) {
    // 55 lines of 1102 bring the counter near the end; the change to 2403 then takes a new page.
    ExecutaSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 52) DO BEGIN "
               "INSERT INTO NF (CODFOR, NUMNF, DTEMISSAO, DTENTRADA, TOTALNOTA, VICMS, STATUS) "
               "VALUES (1, 'A' || LPAD(:I, 3, '0'), '2026-12-10', '2026-12-10', 1000, 0, 'S'); "
               "INSERT INTO ITEMNF (CODFOR, NUMNF, NUMITEM, CODPRO, QTD, QTDEMB, CODNAT, TOTALITEM) "
               "VALUES (1, 'A' || LPAD(:I, 3, '0'), 1, 2, 1, 1, 1, 1000.0001); I = I + 1; END END");
    ASSERT_TRUE(ImprimeEntradasCFOP({"01/12/2026", "31/12/2026", 3}));
    ASSERT_EQ(visto->QuantidadePaginas(), 2);
    const QStringList p1 = visto->LinhasPagina(0), p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p1[62].startsWith("CFOP 1102 - Qtde. de lançamentos: 55")) << visto->TextoSimples().toStdString();
    EXPECT_TRUE(p2[0].contains("Pagina 2"));
    EXPECT_TRUE(p2[1].startsWith("2403 - COMPRA COM SUBSTITUICAO TRIBUTARIA")) << p2[1].toStdString();
    EXPECT_TRUE(p2[2].startsWith("Emissao"));
    EXPECT_TRUE(p2[3].startsWith("28/11/2026"));
    // Each addition kept at four decimals: 52 x 0,0001 reach 0,0052, a cent once printed.
    EXPECT_TRUE(Texto().contains("Valor total:     54600,01")) << Texto().toStdString();
}

}  // namespace
