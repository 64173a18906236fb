// The PDF page of an order to a supplier: texts at their inch positions in the built report, and
// the written file read back as text by pdftotext. In the window program because rendering needs
// fonts (a GUI application).
#include "purchasing/orders/ImpressaoOrdemCompra.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::compras;

namespace {

TDadosImpressaoOrdem Dados() {
    TDadosImpressaoOrdem d;
    d.Ordem.Codigo = 58;
    d.Ordem.CodFor = 3;
    d.Ordem.NomeFor = "DISTRIBUIDORA SUL";
    d.Ordem.NomeVen = "JOAO";
    d.Ordem.Emitido = QDateTime(QDate(2026, 12, 17), QTime(10, 30, 5));
    d.Empresa = "AUTO PECAS ORVALIS";
    return d;
}

std::vector<TItemOrdemCompra> Itens(int n) {
    std::vector<TItemOrdemCompra> r;
    for (int k = 1; k <= n; ++k) {
        TItemOrdemCompra i;
        i.CodPro = 100 + k;
        i.CodProFabr = QString("REF%1").arg(k);
        i.Descricao = "VELA DE IGNICAO RESISTIVA PLATINA";
        i.Fabricante = "BOSCH";
        i.CodUn = "PC";
        i.Qtde = 2;
        i.Precus = 1234.5;
        i.Obs = "URGENTE";
        r.push_back(i);
    }
    return r;
}

const TItemGrafico* Texto(const TRelatorioGrafico& rel, int pagina, const QString& t) {
    for (const TItemGrafico& i : rel.Pagina(pagina))
        if (i.Texto == t) return &i;
    return nullptr;
}

}  // namespace

TEST(PdfOrdemCompra, PosicoesEmPolegadasETextoLidoDeVolta) {
    const TRelatorioGrafico rel = RelatorioOrdemCompra(Dados(), Itens(57));
    ASSERT_EQ(rel.NumPaginas(), 2);   // 56 items a page
    const double cw = 0.6 * 8 / 72.0;   // Courier 8 pt advance, inches
    const TItemGrafico* cod = Texto(rel, 0, "101");
    ASSERT_NE(cod, nullptr);
    EXPECT_NEAR(cod->X, 0.1 * 2.54, 1e-9);
    EXPECT_EQ(cod->Fonte, "Courier New");
    EXPECT_EQ(cod->Tamanho, 8);
    const TItemGrafico* desc = Texto(rel, 0, "VELA DE IGNICAO RESIST");   // cut to 22
    ASSERT_NE(desc, nullptr);
    EXPECT_NEAR(desc->X, 1.7 * 2.54, 1e-9);
    // Right-aligned: the line total ends at 7.2 inches.
    const TItemGrafico* total = Texto(rel, 0, "2469,00");
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->X / 2.54 + 7 * cw, 7.2, 1e-9);
    const TItemGrafico* titulo = Texto(rel, 0, "Autorização de Fornecimento");
    ASSERT_NE(titulo, nullptr);
    EXPECT_TRUE(titulo->Negrito);
    EXPECT_EQ(titulo->Tamanho, 14);
    // The footer stands 11 inches from the top, on every page.
    const TItemGrafico* rodape = Texto(rel, 0, QString(120, '-'));
    ASSERT_NE(rodape, nullptr);
    bool achou11 = false;
    for (const TItemGrafico& i : rel.Pagina(0))
        if (i.Texto == QString(120, '-') && std::abs(i.Y - 11 * 2.54) < 1e-9) achou11 = true;
    EXPECT_TRUE(achou11);
    EXPECT_NE(Texto(rel, 1, "157"), nullptr);
    EXPECT_NE(Texto(rel, 1, "Pagina:  2"), nullptr);

    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("OrdemCompra.pdf");
    GravaPdf(rel, pdf);
    QProcess p;
    p.start("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains("Autorização de Fornecimento")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Ordem Nº 58"));
    EXPECT_TRUE(texto.contains("FORNECEDOR: 3-DISTRIBUIDORA SUL"));
    EXPECT_TRUE(texto.contains("Emitida em 17/12/2026 10:30:05"));
    // Page 1's total: 56 items of 2.469,00.
    EXPECT_TRUE(texto.contains("TOTAL R$138264,00")) << texto.toStdString();
    // The item line keeps its columns in order.
    QString linha;
    for (const QString& l : texto.split('\n'))
        if (l.trimmed().startsWith("101 ")) linha = l;
    ASSERT_FALSE(linha.isEmpty()) << texto.toStdString();
    const int pRef = linha.indexOf("REF1"), pDesc = linha.indexOf("VELA"), pFab = linha.indexOf("BOSCH"),
              pQtd = linha.indexOf("2,00"), pTot = linha.indexOf("2469,00"), pObs = linha.indexOf("URGENTE");
    EXPECT_TRUE(0 < pRef && pRef < pDesc && pDesc < pFab && pFab < pQtd && pQtd < pTot && pTot < pObs) << linha.toStdString();
}
