// The stock count sheet: the plain and movement layouts against golden files, the blind count
// that leaves the database as it was, the user's sort keys, entries in stock units from closed
// invoices only, and a movement sheet whose last products are left out ending on a full page.
#include "foundation/BiblioBanco.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelatorioTextoDb.h"
#include "reports/stock/LojaEstoqueRelatorios.h"
#include "reports/stock/RelContEst.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::estoque;

namespace {

// Adds sales orders to the purchase data and reads the printed sheet back from `visto`, so the
// tests check the product lines as they appear on paper.
class RelContEstDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        // A skip in the base SetUp returns only from that function; without this check the inserts
        // would run on a setup that was not completed.
        if (IsSkipped()) return;
        orvteste::PreparaEntradasRelatorios();
        ExecutaSQL("Insert into Pedidos (CodPed, Data, Cancelado) values (500, '2026-12-04', 'N')");
        ExecutaSQL("Insert into Pedidos (CodPed, Data, Cancelado) values (501, '2026-12-04', 'S')");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (500, 4, 2, 55.5)");
        // Belongs to the cancelled order: if it counted, product 2 would print 5,00 sold instead
        // of the 0,00 expected below.
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (501, 2, 5, 19.9)");
    }
    // Collects the product codes in printed order over all pages, so one comparison checks both
    // the selection and the sorting.
    QStringList Codigos() const {
        QStringList r;
        for (int p = 0; p < visto->QuantidadePaginas(); ++p) {
            const QStringList l = visto->LinhasPagina(p);
            for (int i = 7; i < l.size(); ++i)
                if (!l[i].isEmpty()) r << l[i].section(' ', 0, 0);
        }
        return r;
    }
    // Covers the whole of December 2026 and leaves ApenasComES at its default, which keeps only
    // products with an entry or a sale.
    static TFiltroContEst Movimento() {
        TFiltroContEst f;
        f.ComMovimentacao = true;
        f.DataIni = "01/12/2026";
        f.DataFin = "31/12/2026";
        return f;
    }
};

TEST_F(RelContEstDb, FolhasContraGoldenEContagemCega) {
    // Folds the stock of all products into one string of code=stock pairs, with the rows fed in by
    // code so that two readings can be compared. A null Estoque would make its pair null, and List
    // leaves nulls out.
    const QString estoques = "Select List(CodPro || '=' || Estoque, ';') From (Select CodPro, Estoque From Produtos Order By CodPro)";
    const QString antes = ValorSQL(estoques).toString();
    ASSERT_TRUE(ImprimeContEst({}));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/contagem.txt", Bytes()));
    // The negative stock has to show here, or its absence from the blind sheet below would prove
    // nothing.
    EXPECT_TRUE(Texto().contains("     -3,00")) << Texto().toStdString();

    TFiltroContEst cega;
    cega.ZerarEstoque = true;
    // Brings in product 3, which the cases without this flag do not list.
    cega.Inativos = true;
    cega.Ordem = {"Cód. Interno"};
    ASSERT_TRUE(ImprimeContEst(cega));
    EXPECT_FALSE(Texto().contains("-3,00"));
    EXPECT_FALSE(Texto().contains("25,00"));
    EXPECT_EQ(Codigos(), QStringList({"1", "2", "3", "4"}));
    // ZerarEstoque may only hide the stock on paper; any write to Estoque by either print would
    // change this string.
    EXPECT_EQ(ValorSQL(estoques).toString(), antes);

    ASSERT_TRUE(ImprimeContEst(Movimento()));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/contagem_movimento.txt", Bytes()));
}

TEST_F(RelContEstDb, FiltrosOrdemEMovimento) {
    const struct {
        const char* nome;
        TFiltroContEst filtro;
        QStringList codigos;
    } casos[] = {
        {"ordem local e descricao", [] { TFiltroContEst f; f.Ordem = {"Local", "Descrição"}; return f; }(), {"1", "4", "2"}},
        {"ordem fabricante e codigo", [] { TFiltroContEst f; f.Ordem = {"Fabricante", "Cód. Interno"}; return f; }(), {"2", "4", "1"}},
        {"faixa de produtos", [] { TFiltroContEst f; f.CodProIni = "2"; f.CodProFin = "4"; return f; }(), {"2", "4"}},
        {"local", [] { TFiltroContEst f; f.LocalIni = "B"; f.LocalFin = "D"; f.Inativos = true; return f; }(), {"3", "4"}},
        {"grupo", [] { TFiltroContEst f; f.CodGrupo = "10"; f.Ordem = {"Cód. Interno"}; return f; }(), {"1", "2", "4"}},
        // 1 only in the open invoice and with no quantity in 1300; 2's cancelled sale does not count.
        {"so com entrada ou saida", Movimento(), {"2", "4"}},
        {"todos do movimento", [] { auto f = Movimento(); f.ApenasComES = false; return f; }(), {"1", "2", "4"}},
        {"sem data final", [] { auto f = Movimento(); f.DataIni = "02/12/2026"; f.DataFin = ""; return f; }(), {"2", "4"}},
        {"periodo sem movimento", [] { auto f = Movimento(); f.DataIni = "01/01/2027"; f.DataFin = ""; return f; }(), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Drops the previous sheet so that no case can pass on the pages of the one before.
        visto.reset();
        // Also holds for the period without movement: the print must succeed and leave a sheet to
        // read, just with no product lines.
        ASSERT_TRUE(ImprimeContEst(c.filtro));
        EXPECT_EQ(Codigos(), c.codigos);
    }
    // Ten packs of two and a hundred units: 120 in stock units; 4: two entries, two sold.
    ASSERT_TRUE(ImprimeContEst(Movimento()));
    const QStringList l = visto->LinhasPagina(0);
    // The cut spans the entry and sale columns with their padding, so a shifted column fails as
    // well as a wrong number.
    EXPECT_EQ(l[7].mid(66, 16), " 120,00    0,00 ") << l[7].toStdString();
    EXPECT_EQ(l[8].mid(66, 16), "   2,00    2,00 ") << l[8].toStdString();
}

TEST_F(RelContEstDb, PaginaCheiaSeguidaDeProdutosSemMovimentoNaoDeixaPaginaVazia) {
    ExecutaSQL("Insert into Pedidos (CodPed, Data, Cancelado) values (502, '2026-12-05', 'N')");
    // Creates 61 products, 2000 to 2060, and sells one unit of each of the first 52 in order 502,
    // which is not cancelled and falls inside the period.
    ExecutaSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 2000; BEGIN WHILE (I < 2061) DO BEGIN "
               "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, CODDESCPRO, CODUN, ESTOQUE, INATIVO) "
               "VALUES (:I, 2, 'M' || :I, 100, 'PC', 1, 'N'); "
               "IF (:I < 2052) THEN INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA) VALUES (502, :I, 1, 10); "
               "I = I + 1; END END");
    // 2, 4 and 2000-2051 fill lines 8 to 61; 2052-2060 have no movement.
    ASSERT_TRUE(ImprimeContEst(Movimento()));
    // The page is exactly full when the products without movement come up. Breaking the page
    // before knowing that another line will be printed would add a second one with no products.
    EXPECT_EQ(visto->QuantidadePaginas(), 1);
    // Products 2 and 4 plus the 52 sold ones.
    EXPECT_EQ(Codigos().size(), 54);
    EXPECT_TRUE(visto->LinhasPagina(0)[60].startsWith("2051 "));
}

// A code that is not a number and a date that does not exist must both throw before printing
// starts.
TEST_F(RelContEstDb, ValoresInvalidosAntesDoJob) {
    for (const TFiltroContEst& f : {[] { TFiltroContEst f; f.CodProIni = "1x"; return f; }(),
                                    [] { auto f = Movimento(); f.DataIni = "31/02/2026"; return f; }()}) {
        visto.reset();
        EXPECT_THROW(ImprimeContEst(f), EOrvalis);
        // Still null after the reset above, so the failed call delivered no sheet; the next check
        // makes sure it left no job open either.
        EXPECT_EQ(visto, nullptr);
        EXPECT_FALSE(ExisteImpressaoAberta());
    }
}

}  // namespace
