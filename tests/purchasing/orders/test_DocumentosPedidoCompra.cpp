/*
 * Checks the two documents made from a purchase order: the printed text page and the exported
 * spreadsheet. Pedido, Item and Itens build the order in memory, so no database is needed. The
 * print tests look at fixed rows and columns of the pages, and one also compares the whole text
 * with a stored page. The export test writes real files and reads them back as tab-separated
 * lines.
 */
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "purchasing/orders/DocumentosPedidoCompra.h"
#include "support/BancoTeste.h"
#include "support/LePlanilha.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::compras;

namespace {

using orvteste::LinhasPlanilha;

const QDate kHoje(2026, 12, 17);

TPedidoCompra Pedido(const QString& obs) {
    TPedidoCompra p;
    p.Codigo = 58;
    p.Data = QDate(2026, 12, 10);
    p.Observacao = obs;
    return p;
}

// Each kind of code gets its own prefix, so the output shows which one was printed. The
// complementary information looks like a formula on purpose, to exercise the escaping in the
// spreadsheet.
TItemPedidoCompra Item(int cod, const QString& ref, const QString& desc, double qtde, double custo) {
    TItemPedidoCompra i;
    i.CodPro = cod;
    i.CodProFabr = ref;
    i.ReferenciaInterna = "RI" + QString::number(cod);
    i.CodigoAlternativo = "ALT" + QString::number(cod);
    i.Descricao = desc;
    i.Fabricante = "BOSCH DO BRASIL";
    i.CNA = "CNA" + QString::number(cod);
    i.InfCompl = "=SOMA(A1)";
    i.Qtde = qtde;
    i.Precus = custo;
    return i;
}

// The second item covers the gaps: a negative product code, no date of last entry and a supplier
// made only of dashes.
std::vector<TItemPedidoCompra> Itens() {
    std::vector<TItemPedidoCompra> r = {Item(12, "BP6ES", "VELA DE IGNICAO RESISTIVA LONGA", 3, 1234.5),
                                        Item(-1, "X-99", "JUNTA DO CABECOTE", 2, 17.25)};
    r[0].DtUltEntrada = QDate(2026, 11, 3);
    r[0].UltForn = "DISTRIBUIDORA SUL";
    r[1].UltForn = "-----";
    return r;
}

QStringList Pagina(const TImpressoraTexto& rdp, int i) { return rdp.Documento()->TextoPagina(i).split('\n'); }


}  // namespace

TEST(ImpressaoPedidoCompra, PaginaComCustoEObservacaoLonga) {
    QString obs;
    // Each piece is a different number padded with dots to 10 characters, so 20 of them fill
    // exactly 200 and any lost or repeated part of the note would be noticed.
    for (int i = 0; i < 20; ++i) obs += QString("OBS%1 ").arg(i, 2, 10, QChar('0')).left(10).leftJustified(10, '.');
    ASSERT_EQ(obs.size(), 200);
    TImpressoraTexto rdp;
    ImprimePedidoCompra(rdp, Pedido(obs), Itens(), TCodigoImpressao::CodigoFabricante, true, "AUTO PECAS ORVALIS", kHoje);
    rdp.Fecha();
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), 1);
    const QStringList l = Pagina(rdp, 0);
    EXPECT_EQ(l[0], QString(96, '-'));
    // The company name has 18 characters on a line of 96, so it starts at column 38, counting from
    // zero.
    EXPECT_EQ(l[2].indexOf("AUTO PECAS ORVALIS"), (96 - 18) / 2 - 1);
    // The note in three pieces, no character twice.
    const QString juntas = l[5].mid(14) + l[6].mid(14) + l[7].mid(14);
    EXPECT_EQ(juntas.trimmed(), obs.trimmed());
    EXPECT_EQ(l[10].left(5), "BP6ES");
    EXPECT_EQ(l[10].mid(55, 8), FormataAlinhado("####0.00", 1234.5));
    // The line total is 3 x 1234.5 = 3703.5; with the second item's 34.5 the page closes at 3738.
    EXPECT_EQ(l[10].mid(71, 9), FormataAlinhado("#####0.00", 3 * 1234.5));
    EXPECT_EQ(l[13].mid(72, 8), FormataAlinhado("####0.00", 3 * 1234.5 + 2 * 17.25));
    const QByteArray texto = rdp.Documento()->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("purchasing/pedido_compra.txt", texto));
}

TEST(ImpressaoPedidoCompra, SemCustoEComQuebraDePagina) {
    std::vector<TItemPedidoCompra> muitos;
    // Every item costs 1000, so the zeros expected below prove that the cost is hidden by the flag
    // and not merely missing.
    for (int i = 1; i <= 60; ++i) muitos.push_back(Item(i, QString("REF%1").arg(i), "PECA", 1, 1000));
    TImpressoraTexto rdp;
    ImprimePedidoCompra(rdp, Pedido(""), muitos, TCodigoImpressao::ReferenciaInterna, false, "LOJA", kHoje);
    rdp.Fecha();
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), 2);
    const QStringList p1 = Pagina(rdp, 0), p2 = Pagina(rdp, 1);
    EXPECT_TRUE(p2[1].startsWith("PAG.: 2"));
    EXPECT_EQ(p1[8].left(3), "RI1");
    for (const QString& l : p1 + p2)
        if (l.startsWith("RI")) {
            EXPECT_EQ(l.mid(55, 8), FormataAlinhado("####0.00", 0)) << l.toStdString();
        }
    // Rows are counted over both pages together, so an item dropped at the page break would make
    // the sum differ from 60.
    EXPECT_EQ(p2.filter(QRegularExpression("^RI")).size() + p1.filter(QRegularExpression("^RI")).size(), 60);
    EXPECT_TRUE(p2.join('\n').contains("--------\n" + QString(72, ' ') + FormataAlinhado("####0.00", 0)));

    // An order without items is refused with an exception instead of printing an empty page.
    TImpressoraTexto vazio;
    EXPECT_THROW(ImprimePedidoCompra(vazio, Pedido(""), {}, TCodigoImpressao::CodigoFabricante, true, "LOJA", kHoje),
                 EOrvalis);
}

TEST(ExportacaoPedidoCompra, PlanilhaSemEComSimilarLida) {
    QTemporaryDir dir;
    const auto itens = Itens();
    const QString sem = QDir(dir.path()).filePath("sem.xlsx");
    ExportaTabela(sem, TabelaExportacaoPedido(itens, false, TCodigoImpressao::CodigoAlternativo, true, {}));
    const QStringList a = LinhasPlanilha(sem);
    ASSERT_EQ(a.size(), 3) << a.join('|').toStdString();
    EXPECT_EQ(a[0], "CodInt\tReferência\tCNA\tProduto\tFabricante\tQtd\tCusto\tTotal\tÚlt.entrada\tÚltimo fornecedor\t"
                    "Informações complementares");
    QStringList c = a[1].split('\t');
    // Long texts are cut for the sheet: the description to 20 characters and the manufacturer to
    // 12.
    EXPECT_EQ(c.mid(0, 5), QStringList({"12", "ALT12", "CNA12", "VELA DE IGNICAO RESI", "BOSCH DO BRA"}));
    EXPECT_DOUBLE_EQ(c[6].replace(',', '.').toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(c[7].replace(',', '.').toDouble(), 3703.5);
    EXPECT_EQ(c[8], "03/11/2026");
    EXPECT_EQ(c[9], "DISTRIBUIDORA SUL");
    EXPECT_EQ(c[10], "'=SOMA(A1)");   // never a formula

    const QString com = QDir(dir.path()).filePath("com.xlsx");
    // With similars the columns are arranged differently and a similar code is looked up by
    // product code. Only product 12 is in the map, so the other item's cell stays empty. The cost
    // flag is off here, hence the zero cost.
    ExportaTabela(com, TabelaExportacaoPedido(itens, true, TCodigoImpressao::CodigoAlternativo, false, {{12, "9F-ALT"}}));
    const QStringList b = LinhasPlanilha(com);
    ASSERT_EQ(b.size(), 3);
    EXPECT_TRUE(b[0].startsWith("Qtd\tReferência\tCNA\tProduto\tSimilar\tFabricante\tCusto"));
    const QStringList c1 = b[1].split('\t'), c2 = b[2].split('\t');
    EXPECT_EQ(c1.mid(1, 2), QStringList({"BP6ES", "CNA12"}));
    EXPECT_EQ(c1[4], "9F-ALT");
    EXPECT_EQ(c1[6].toDouble(), 0);
    EXPECT_EQ(c2[1], "X-99");
    EXPECT_EQ(c2[4], "");
    EXPECT_EQ(c2[9], "'-----");   // a leading "-" is kept from being read as a formula
}
