// The quotation window's printouts: the quotation form for the supplier to fill by hand, the
// quotation in the grid, and the cheapest item of each product by supplier.
#include "CompraTeste.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/PaginaRD.h"
#include "purchasing/orders/Cotacoes.h"
#include "purchasing/orders/DocumentosPedidoCompra.h"
#include "purchasing/orders/PedidosCompra.h"
#include "purchasing/orders/RelatoriosCotacao.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::compras;

namespace {

// Pages and lines both count from 0, so index 10 in the checks below is the eleventh printed line.
QStringList Pagina(const TImpressoraTexto& rdp, int i) { return rdp.Documento()->TextoPagina(i).split('\n'); }

TItemPedidoCompra Item(int cod, const QString& ref, double qtde) {
    TItemPedidoCompra i;
    i.CodPro = cod;
    i.CodProFabr = ref;
    i.ReferenciaInterna = "RI" + QString::number(cod);
    i.CodigoAlternativo = "ALT" + QString::number(cod);
    i.Descricao = "VELA DE IGNICAO RESISTIVA LONGA";
    i.Fabricante = "BOSCH DO BRASIL";
    i.Qtde = qtde;
    i.Precus = 99;   // the order's cost never reaches the quotation form
    return i;
}

// Clock of the page headers fixed for the golden pages.
class RelogioFixo : public ::testing::Test {
protected:
    // The clock is set for the whole program, so TearDown clears it to keep the fixed time out of
    // later tests.
    void SetUp() override { DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 5))); }
    void TearDown() override { DefineAgoraRelatorio(QDateTime()); }
};

}  // namespace

TEST(FormularioCotacao, PrecoCotadoNotaLongaEPaginas) {
    TPedidoCompra p;
    p.Codigo = 58;
    p.Data = QDate(2026, 12, 10);
    QString nota;
    // Each piece is numbered and filled with dots to ten characters, "NOTA00 ...", twenty of them
    // making 200. A piece lost or printed twice at a line break would show in the comparison.
    for (int k = 0; k < 20; ++k) nota += QString("NOTA%1 ").arg(k, 2, 10, QChar('0')).left(10).leftJustified(10, '.');
    ASSERT_EQ(nota.size(), 200);
    p.Observacao = nota;
    std::vector<TItemPedidoCompra> itens;
    for (int k = 1; k <= 52; ++k) itens.push_back(Item(100 + k, QString("REF%1").arg(k), k));
    // Only the first two products have a price; 103, printed at index 12, has none. Item 101 has
    // quantity 1, so its line total equals its price.
    const QHash<int, double> precos{{101, 1234.5}, {102, 7.25}};

    TImpressoraTexto rdp;
    // The date is passed in, so this test does not need the fixed clock. The alternative code is
    // asked for, which is why the rows begin with ALT and not REF.
    ImprimeFormularioCotacao(rdp, p, itens, precos, TCodigoImpressao::CodigoAlternativo, true, "AUTO PECAS MODELO",
                             QDate(2026, 12, 17));
    rdp.Fecha();
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), 2);
    const QStringList p1 = Pagina(rdp, 0);
    EXPECT_EQ(p1[3].mid(39, 7), "COTAÇÃO");
    EXPECT_TRUE(p1[4].startsWith("COTAÇÃO : 58  DATA : 10/12/2026")) << p1[4].toStdString();
    // The note on three lines, no character twice and none lost.
    const QString juntada = p1[5].mid(14) + p1[6].mid(14) + p1[7].mid(14);
    EXPECT_EQ(juntada.trimmed(), nota.trimmed());
    // The quoted price and its line total, the alternative code, the hand-written price's place.
    EXPECT_TRUE(p1[10].startsWith("ALT101"));
    EXPECT_EQ(p1[10].mid(55, 8), FormataAlinhado("####0.00", 1234.5));
    EXPECT_EQ(p1[10].mid(71, 9), FormataAlinhado("#####0.00", 1234.5));
    EXPECT_EQ(p1[10].mid(82, 14), QString(14, '_'));
    // An item without a quoted price prints zero.
    EXPECT_EQ(p1[12].mid(55, 8), FormataAlinhado("####0.00", 0));
    const QByteArray texto = rdp.Documento()->TextoSimples().toUtf8();
    // The checks above point at single columns; this one compares the whole text with the stored
    // page.
    EXPECT_EQ(texto, orvteste::Golden("purchasing/formulario_cotacao.txt", texto));

    // Without the price ticked every price and the sum print zero.
    TImpressoraTexto sem;
    // The same prices are passed again, so the zeros come from the flag and not from a lack of
    // quotes. With one item, the sum lands two lines below it, at index 12.
    ImprimeFormularioCotacao(sem, p, {itens[0]}, precos, TCodigoImpressao::CodigoFabricante, false, "X", QDate(2026, 12, 17));
    sem.Fecha();
    const QStringList s1 = Pagina(sem, 0);
    EXPECT_TRUE(s1[10].startsWith("REF1"));
    EXPECT_EQ(s1[10].mid(55, 8), FormataAlinhado("####0.00", 0));
    EXPECT_EQ(s1[12].mid(72, 8), FormataAlinhado("####0.00", 0));
}

TEST_F(RelogioFixo, OrcamentoCorrenteQuebraPaginaESoma) {
    std::vector<TLinhaCotacao> linhas;
    double soma = 0;
    for (int k = 1; k <= 60; ++k) {
        TLinhaCotacao l;
        l.CodPro = k;
        l.CodProFabr = QString("REF%1").arg(k);
        l.Descricao = "PASTILHA DE FREIO DIANTEIRA CERAMICA";
        l.Qtd = 2;
        l.VlrUnit = 1000 + k;
        l.Desconto = 10;
        l.IPI = 5;
        linhas.push_back(l);
        // The expected sum uses the row's own Total(), so discount and IPI are not worked out a
        // second time in the test.
        soma += l.Total();
    }
    TImpressoraTexto rdp;
    ImprimeOrcamentoCorrente(rdp, 58, "DISTRIBUIDORA SUL", linhas);
    rdp.Fecha();
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), 2);
    const QStringList p1 = Pagina(rdp, 0), p2 = Pagina(rdp, 1);
    EXPECT_EQ(p1[3].trimmed(), "DISTRIBUIDORA SUL");
    EXPECT_TRUE(p1[5].startsWith("Cód.Prod. Cód.Fabricante Produto"));
    EXPECT_TRUE(p1[6].startsWith("1         REF1           PASTILHA DE FREIO DIANTEIRA"));
    EXPECT_EQ(p1[6].mid(81, 12), FormataAlinhado("########0.00", linhas[0].Total()));
    // Rows up to line 62, then "Página : 2" right-aligned in 93 columns and the titles on line 3.
    EXPECT_TRUE(p1[61].startsWith("56 "));
    EXPECT_EQ(p2[0], CompletaTexto(1, 93, "Página : 2", " "));
    EXPECT_TRUE(p2[2].startsWith("Cód.Prod."));
    EXPECT_TRUE(p2[3].startsWith("57 "));
    // Items 57 to 60 take indexes 3 to 6 of the second page, which puts the dashes at 7 and the
    // total at 8. The dashes are as many as the characters of the formatted sum.
    const QString s = FormataFloat("#0.00", soma);
    EXPECT_EQ(p2[7], CompletaTexto(1, 93, QString(s.size(), '-'), " "));
    EXPECT_EQ(p2[8], CompletaTexto(1, 93, "Total ----> " + s, " "));
    const QByteArray texto = rdp.Documento()->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("purchasing/orcamento_corrente.txt", texto));

    TImpressoraTexto vazio;
    try {
        // An empty grid must be refused with a message rather than give a page with only titles.
        ImprimeOrcamentoCorrente(vazio, 58, "X", {});
        ADD_FAILURE() << "imprimiu uma grade vazia";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Nenhum orçamento carregado!");
    }
}

TEST(ItensMaisBaratos, MenorPrecoAcimaDeZeroPorProdutoOrdenadoPorFornecedor) {
    auto i = [](int cod, const char* forn, double preco) {
        TItemCotado x;
        x.CodPro = cod;
        x.NomeFor = forn;
        x.VlrUnit = preco;
        x.Qtde = 1;
        return x;
    };
    // As read: by product, then price.
    const std::vector<TItemCotado> lidos = {
        i(1, "ZETA", 0), i(1, "BETA", 10), i(1, "ALFA", 12),   // 0 passed over: BETA
        i(2, "ZETA", 5), i(2, "ALFA", 5),                      // tie: the first met
        i(3, "ALFA", 0), i(3, "BETA", 0),                      // never quoted: nothing
        i(4, "ALFA", 7),
    };
    // The input order matters: prices rise within a product, and on a tie the first one read wins,
    // so ZETA keeps product 2 although ALFA comes first by name.
    const auto r = ItensMaisBaratos(lidos);
    // Four products go in and three come out, since product 3 has only zero prices. The result
    // follows the supplier name, which puts product 4 first.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].NomeFor, "ALFA");
    EXPECT_EQ(r[0].CodPro, 4);
    EXPECT_EQ(r[1].NomeFor, "BETA");
    EXPECT_EQ(r[1].CodPro, 1);
    EXPECT_EQ(r[2].NomeFor, "ZETA");
    EXPECT_EQ(r[2].CodPro, 2);
}

namespace {

class RelatoriosCotacaoDb : public orvteste::PedidoCotacaoDb {
protected:
    // The base fixture is set up first and torn down last, with the clock set and cleared inside
    // that span.
    void SetUp() override {
        PedidoCotacaoDb::SetUp();
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 5)));
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        PedidoCotacaoDb::TearDown();
    }
    // Records a quotation of both products of the order, 2 of the first and 3 of the second. The
    // grand total is passed separately from the sum of the lines, so a test can make one supplier
    // cheaper overall and another cheaper on an item.
    void Cota(int codFor, double preco1, double preco2, double total) {
        TLinhaCotacao a, b;
        a.CodPro = p1;
        a.Qtd = 2;
        a.VlrUnit = preco1;
        b.CodPro = p2;
        b.Qtd = 3;
        b.VlrUnit = preco2;
        TCotacao c;
        c.CodPedCompra = pedido;
        c.CodFor = codFor;
        c.CodCondPag = 1;
        c.VlrParcial = a.Total() + b.Total();
        c.VlrTotal = total;
        IncluiCotacao(c, {a, b});
    }
};

}  // namespace

TEST_F(RelatoriosCotacaoDb, MenorOrcamentoEItensMaisBaratosDoPedido) {
    // Before anything is quoted there is no cheapest supplier and the item list is empty, without
    // an error.
    EXPECT_FALSE(FornecedorMenorOrcamento(pedido));
    EXPECT_TRUE(ItensCotados(pedido).empty());
    // Supplier 3 is cheaper on the first product, 1200 against 1250.50, and leaves the second at
    // 0, which counts as not quoted. Supplier 4 has the lower grand total, 4800 against 5000, and
    // is the one expected as the cheapest quotation.
    Cota(3, 1200, 0, 5000);
    Cota(4, 1250.5, 9.9, 4800);
    EXPECT_EQ(FornecedorMenorOrcamento(pedido), 4);
    // The names come in alphabetical order, although supplier 3, DISTRIBUIDORA SUL, was quoted
    // first.
    EXPECT_EQ(FornecedoresCotacao(pedido), (QStringList{"AUTO NORTE", "DISTRIBUIDORA SUL"}));

    // A product taken out of the order after it was quoted is not reported.
    const int p3 = NovoProduto("W712");
    // The row goes straight into the table for a product that is not in the order. Its price of 1
    // is above zero, so it would appear among the cheapest if the order were not consulted.
    ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (1, ?, 1)", {p3});
    const auto baratos = ItensMaisBaratos(ItensCotados(pedido));
    ASSERT_EQ(baratos.size(), 2u);
    EXPECT_EQ(baratos[0].NomeFor, "AUTO NORTE");   // the second product: the first did not quote it
    EXPECT_EQ(baratos[0].CodPro, p2);
    EXPECT_EQ(baratos[1].NomeFor, "DISTRIBUIDORA SUL");
    EXPECT_DOUBLE_EQ(baratos[1].VlrUnit, 1200);

    TImpressoraTexto todos;
    ImprimeItensMaisBaratos(todos, pedido, baratos, QString());
    todos.Fecha();
    const QByteArray texto = todos.Documento()->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("purchasing/itens_mais_baratos.txt", texto));
    const QStringList l = Pagina(todos, 0);
    EXPECT_EQ(l[3].trimmed(), "Itens mais baratos por fornecedor");
    EXPECT_EQ(l[5], "");
    // The supplier blocks follow the order of the list passed in, so AUTO NORTE heads the first
    // one.
    EXPECT_EQ(l[6], "AUTO NORTE");
    EXPECT_TRUE(l[7].startsWith("Cód.Prod."));

    TImpressoraTexto um;
    // With a supplier named, only its items are printed and added up: 2 at 1200 give 2400,00,
    // without the product won by AUTO NORTE.
    ImprimeItensMaisBaratos(um, pedido, baratos, "DISTRIBUIDORA SUL");
    um.Fecha();
    const QString t = um.Documento()->TextoSimples();
    EXPECT_FALSE(t.contains("AUTO NORTE"));
    EXPECT_TRUE(t.contains("Total ----> 2400,00"));
}
