// Inventory and movement: the working set against sums worked out by hand on the fixture, each
// detail page adding up to its column, the print against a golden page and the grid's workbook
// read back.
#include "foundation/BiblioBanco.h"
#include "reports/finance/RelatorioTextoDb.h"
#include "reports/stock/LojaInventarioMov.h"
#include "reports/stock/RelInventarioMov.h"
#include "support/LePlanilha.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::estoque;

namespace {

class RelInventarioMovDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        if (IsSkipped()) return;
        orvteste::PreparaInventarioMov();
    }
    static TPeriodoInventarioMov Dezembro() { return {QDate(2026, 11, 30), QDate(2026, 12, 1), QDate(2026, 12, 31)}; }
};

TEST_F(RelInventarioMovDb, ConjuntoContraSomasFeitasAMao) {
    QStringList status;
    const auto r = ColetaInventarioMov(Dezembro(), [&](const QString& s) { status << s; });
    struct TEsperado {
        int CodPro;
        double Inv, Ent, CF, Sai, EntNfe, Saldo;
    };
    // 1: two shelves on the date (10 + 5), receipts on the 10th and on the period's last evening,
    //    the cancelled one and the 5.929 line left out, the open invoice too.
    // 2: no count; packs of two (10 x 2) and 100 units; one receipt; the sent NF-e only.
    // 3: an item without packing count counts one unit a pack.
    // 4: a count of another date is no count; one incoming NF-e.
    // 5: moved only by a 5.929 invoice: not kept.
    const TEsperado esperado[] = {{1, 15, 0, 3, 0, 0, 12}, {2, 0, 120, 3, 4, 0, 113}, {3, 2.5, 4, 0, 0, 0, 6.5}, {4, 0, 2, 0, 0, 1, 3}};
    ASSERT_EQ(r.size(), std::size(esperado));
    for (int i = 0; i < r.size(); ++i) {
        const TEsperado& e = esperado[i];
        SCOPED_TRACE(e.CodPro);
        EXPECT_EQ(r[i].CodPro, e.CodPro);
        EXPECT_DOUBLE_EQ(r[i].Qtdinv, e.Inv);
        EXPECT_DOUBLE_EQ(r[i].QtdEnt, e.Ent);
        EXPECT_DOUBLE_EQ(r[i].QtdCF, e.CF);
        EXPECT_DOUBLE_EQ(r[i].QtdNfeSai, e.Sai);
        EXPECT_DOUBLE_EQ(r[i].QtdNfeEnt, e.EntNfe);
        EXPECT_DOUBLE_EQ(r[i].Saldo, e.Saldo);
    }
    EXPECT_EQ(r[1].CodProFabr, "0986AB1234");
    EXPECT_EQ(r[1].DesFabr, "BOSCH");
    EXPECT_TRUE(status.contains("Consultando nota fiscal eletrônica"));
    EXPECT_EQ(status.last(), "");
    EXPECT_TRUE(ExisteInventario(QDate(2026, 11, 30)));
    EXPECT_FALSE(ExisteInventario(QDate(2026, 12, 1)));
}

TEST_F(RelInventarioMovDb, CadaDetalheExplicaSuaColuna) {
    const auto r = ColetaInventarioMov(Dezembro());
    const std::pair<TDetalheInventarioMov, double TLinhaInventarioMov::*> paginas[] = {
        {TDetalheInventarioMov::Entradas, &TLinhaInventarioMov::QtdEnt},
        {TDetalheInventarioMov::CupomFiscal, &TLinhaInventarioMov::QtdCF},
        {TDetalheInventarioMov::NfeSaida, &TLinhaInventarioMov::QtdNfeSai},
        {TDetalheInventarioMov::NfeEntrada, &TLinhaInventarioMov::QtdNfeEnt}};
    for (const TLinhaInventarioMov& l : r)
        for (const auto& [pagina, coluna] : paginas) {
            SCOPED_TRACE(QString("%1/%2").arg(l.CodPro).arg(int(pagina)).toStdString());
            const TDetalheMov d = DetalheInventarioMov(pagina, l.CodPro, Dezembro());
            double soma = 0;
            for (const TLinhaDetalheMov& x : d.Linhas) soma += x.Qtde;
            EXPECT_DOUBLE_EQ(soma, l.*coluna);
        }
    const TDetalheMov ent = DetalheInventarioMov(TDetalheInventarioMov::Entradas, 2, Dezembro());
    EXPECT_EQ(ent.Titulos, QStringList({"Data", "Nº nota", "Qtde.", "Fornecedor"}));
    ASSERT_EQ(ent.Linhas.size(), 2);
    EXPECT_EQ(ent.Linhas[0].Data, QDate(2026, 12, 1));
    EXPECT_EQ(ent.Linhas[0].Numero, "1234");
    EXPECT_DOUBLE_EQ(ent.Linhas[0].Qtde, 20);
    EXPECT_EQ(ent.Linhas[0].Nome, "FORNECEDOR DE PECAS DO SUL LTDA");
    const TDetalheMov cf = DetalheInventarioMov(TDetalheInventarioMov::CupomFiscal, 1, Dezembro());
    ASSERT_EQ(cf.Linhas.size(), 2);
    EXPECT_EQ(cf.Linhas[1].Data, QDate(2026, 12, 31));
    EXPECT_EQ(cf.Celula(1, 2).toString(), "503");
    const TDetalheMov sai = DetalheInventarioMov(TDetalheInventarioMov::NfeSaida, 2, Dezembro());
    ASSERT_EQ(sai.Linhas.size(), 1);
    EXPECT_EQ(sai.Linhas[0].Numero, "900");
    EXPECT_EQ(sai.Linhas[0].Nome, "AUTO CENTER BOA VIAGEM");
}

TEST_F(RelInventarioMovDb, ImpressaoEPlanilha) {
    const auto r = ColetaInventarioMov(Dezembro());
    ASSERT_TRUE(ImprimeInventarioMov(r));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/inventario_movimento.txt", Bytes()));
    EXPECT_TRUE(Texto().contains("  15,00     0,00     3,00     0,00     0,00    12,00")) << Texto().toStdString();
    EXPECT_TRUE(Texto().contains("  17,50   126,00     6,00     4,00     1,00   134,50")) << Texto().toStdString();

    QTemporaryDir dir;
    const QString arq = dir.filePath("Inventario.xlsx");
    ExportaTabela(arq, TabelaInventarioMov(r));
    const QStringList l = orvteste::LinhasPlanilha(arq);
    ASSERT_EQ(l.size(), 5) << l.join("\n").toStdString();
    EXPECT_EQ(l[0], "Cód.produto\tRef.fabricante\tDescrição\tFabricante\tQtd.inv.\tQtd.entr.\tQtd.cupom\tQtd.nfe saida\tQtd.nfe entr.\tSaldo");
    EXPECT_EQ(l[3], "3\tX-1\tPASTILHA DE FREIO\tFABRICANTE DE NOME MUITO LONGO LTDA\t2.5\t4\t0\t0\t0\t6.5");
}

// Many products: the page breaks after line 64 with the page number and headings only, the
// totals sum every printed line.
TEST_F(RelInventarioMovDb, QuebraDePaginaSemCabecalho) {
    QVector<TLinhaInventarioMov> r;
    for (int i = 1; i <= 70; ++i) r << TLinhaInventarioMov{i, "R", "D", "F", 1.0, 0, 0, 0, 0, 1.0};
    ASSERT_TRUE(ImprimeInventarioMov(r));
    ASSERT_EQ(visto->QuantidadePaginas(), 2);
    const QStringList p1 = visto->LinhasPagina(0), p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p1[0].startsWith("ORVALIS VERSAO 6"));
    EXPECT_TRUE(p1[63].startsWith("58 ")) << p1[63].toStdString();
    EXPECT_EQ(p2[0].trimmed(), "Pagina: 2");
    EXPECT_TRUE(p2[1].startsWith("Cod.pr   Cod.fabr."));
    EXPECT_TRUE(p2[2].startsWith("59 "));
    EXPECT_TRUE(p2[15].endsWith("   70,00     0,00     0,00     0,00     0,00    70,00")) << p2[15].toStdString();
}

}  // namespace
