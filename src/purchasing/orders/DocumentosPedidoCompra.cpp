/*
 * Lays out a purchase order's items as printed forms and as an export table. The order and the
 * quotation share one page routine, ImprimeFormulario; each public function only chooses the title
 * and a price function, and an empty price function means printing zeros. For the spreadsheet,
 * SimilaresCotados looks up the similar codes first and its result is passed to
 * TabelaExportacaoPedido, which returns a table whose cells are computed on request.
 * CodigoImpresso decides the product code for the forms and for the table without similars.
 */
#include "purchasing/orders/DocumentosPedidoCompra.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"

#include <QSqlQuery>
#include <algorithm>
#include <functional>

namespace orv::compras {

namespace {

constexpr int kLarguraCabecalho = 96;
// The last line an item may use; the rule and the total below it need two more of the page's 66.
constexpr int kLimiteLinhas = 60;
// The label "OBSERVAÇÕES : " takes 14 columns, so the text starts at column 15, the same as
// kColunaObs. Changing the label means changing that constant.
constexpr int kObsPrimeira = 65;
constexpr int kColunaObs = 15;   // continuation lines stand under the text after the label

void Cabecalho(TImpressoraTexto& rdp, int& linha, int pagina, const QString& titulo, const TPedidoCompra& p,
               const QString& empresa, const QDate& hoje) {
    const QString traco(kLarguraCabecalho, QLatin1Char('-'));
    rdp.Imprime(linha++, 1, traco);
    rdp.Imprime(linha, 1, QStringLiteral("PAG.: ") + QString::number(pagina));
    rdp.Imprime(linha++, 76, QStringLiteral("DATA : ") + hoje.toString(kFormatoData));
    // Centres the company name within 96 columns: 20 characters start at column 38. The lower
    // bound of 1 matters for names of 95 characters or more, whose computed column would be 0 or
    // negative.
    rdp.Imprime(linha++, std::max(1, int((kLarguraCabecalho - empresa.size()) / 2)), empresa);
    rdp.Imprime(linha++, 40, titulo);
    rdp.Imprime(linha++, 1, titulo + QStringLiteral(" : ") + QString::number(p.Codigo) + QStringLiteral("  DATA : ") +
                                 p.Data.toString(kFormatoData));
    const QString obs = p.Observacao;
    rdp.Imprime(linha++, 1, QStringLiteral("OBSERVAÇÕES : ") + obs.left(kObsPrimeira));
    const int largura = 100 - kColunaObs + 1;
    // At most two continuation lines of 86 characters, up to column 100. A note of 200 characters
    // prints as 65, 86 and 49; anything past 237 characters is left off the paper.
    for (int i = 0, pos = kObsPrimeira; i < 2 && pos < obs.size(); ++i, pos += largura)
        rdp.Imprime(linha++, kColunaObs, obs.mid(pos, largura));
    rdp.Imprime(linha++, 1, traco);
    rdp.Imprime(linha, 1, QStringLiteral("Referência"));
    rdp.Imprime(linha, 21, QStringLiteral("Produto"));
    rdp.Imprime(linha, 44, QStringLiteral("Fabricante"));
    rdp.Imprime(linha, 56, QStringLiteral("Pr.Custo"));
    rdp.Imprime(linha, 67, QStringLiteral("Qtde."));
    rdp.Imprime(linha++, 76, QStringLiteral("Total"));
}

}  // namespace

// Returns the chosen field as it is, with no fallback to another code when it is empty.
QString CodigoImpresso(const TItemPedidoCompra& item, TCodigoImpressao codigo) {
    switch (codigo) {
    case TCodigoImpressao::CodigoAlternativo: return item.CodigoAlternativo;
    case TCodigoImpressao::ReferenciaInterna: return item.ReferenciaInterna;
    default: return item.CodProFabr;
    }
}

namespace {

// The order's items on the order form and on the quotation form: the same page, another title and
// the price each line shows.
void ImprimeFormulario(TImpressoraTexto& rdp, const QString& titulo, const TPedidoCompra& pedido,
                       const std::vector<TItemPedidoCompra>& itens, TCodigoImpressao codigo,
                       const std::function<double(const TItemPedidoCompra&)>& preco, const QString& empresa,
                       const QDate& hoje) {
    // Checked before Abre, so an order without items opens no report.
    if (itens.empty()) throw EOrvalis(QStringLiteral("Nenhum item incluído!"));
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 100;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Cotação de produtos");
    rdp.Config.CaptionPreview = QStringLiteral("Cotação de produtos");
    rdp.Abre();
    // Starting past the limit makes the first item print the heading through the same branch as
    // later pages, and the page count of 0 keeps that first pass from skipping a page.
    int linha = kLimiteLinhas + 1, pagina = 0;
    double total = 0;
    for (const TItemPedidoCompra& i : itens) {
        if (linha > kLimiteLinhas) {
            if (pagina > 0) rdp.NovaPagina();
            ++pagina;
            linha = 1;
            Cabecalho(rdp, linha, pagina, titulo, pedido, empresa, hoje);
        }
        // An empty function stands for "no prices": the cost, the line total and hence the grand
        // total become 0, while the columns stay in place.
        const double custo = preco ? preco(i) : 0;
        const double totalLinha = custo * i.Qtde;
        total += totalLinha;
        // The left() limits keep each text short of the next column: 19 characters from column 1
        // end before 21, and 21 from column 21 end before 44.
        rdp.Imprime(linha, 1, CodigoImpresso(i, codigo).left(19));
        rdp.Imprime(linha, 21, i.Descricao.left(21));
        rdp.Imprime(linha, 44, i.Fabricante.left(11));
        rdp.Imprime(linha, 56, FormataAlinhado(QStringLiteral("####0.00"), custo));
        rdp.Imprime(linha, 66, FormataAlinhado(QStringLiteral("##0.00"), i.Qtde));
        rdp.Imprime(linha, 72, FormataAlinhado(QStringLiteral("#####0.00"), totalLinha));
        // The 14 underscores run from column 83 to 96, ending level with the heading's rules.
        rdp.Imprime(linha++, 83, QString(14, QLatin1Char('_')));
    }
    if (linha > 65) {
        rdp.NovaPagina();
        ++pagina;
        linha = 1;
        Cabecalho(rdp, linha, pagina, titulo, pedido, empresa, hoje);
    }
    rdp.Imprime(linha++, 73, QStringLiteral("--------"));
    rdp.Imprime(linha, 73, FormataAlinhado(QStringLiteral("####0.00"), total));
}

}  // namespace

void ImprimePedidoCompra(TImpressoraTexto& rdp, const TPedidoCompra& pedido, const std::vector<TItemPedidoCompra>& itens,
                         TCodigoImpressao codigo, bool imprimeCusto, const QString& empresa, const QDate& hoje) {
    // Left empty when the cost is not wanted, which ImprimeFormulario reads as a price of 0.
    std::function<double(const TItemPedidoCompra&)> preco;
    if (imprimeCusto) preco = [](const TItemPedidoCompra& i) { return i.Precus; };
    ImprimeFormulario(rdp, QStringLiteral("PEDIDO DE COMPRA"), pedido, itens, codigo, preco, empresa, hoje);
}

void ImprimeFormularioCotacao(TImpressoraTexto& rdp, const TPedidoCompra& pedido, const std::vector<TItemPedidoCompra>& itens,
                              const QHash<int, double>& precos, TCodigoImpressao codigo, bool imprimePreco,
                              const QString& empresa, const QDate& hoje) {
    std::function<double(const TItemPedidoCompra&)> preco;
    // The map is captured by reference, which holds because the function is called only while
    // ImprimeFormulario runs. Prices go by product, so two lines of the same product show the same
    // one.
    if (imprimePreco) preco = [&precos](const TItemPedidoCompra& i) { return precos.value(i.CodPro, 0.0); };
    ImprimeFormulario(rdp, QStringLiteral("COTAÇÃO"), pedido, itens, codigo, preco, empresa, hoje);
}

QHash<int, QString> SimilaresCotados(const std::vector<TItemPedidoCompra>& itens, QSqlDatabase db) {
    QHash<int, QString> r;
    // Prepared once and executed again for each product with a new bound code.
    QSqlQuery q = Prepara(QStringLiteral("Select First 1 CodSim From Similares Where CodPro = ? and Cotar = 'S' "
                                         "and CodSim <> '' Order By CodSim"),
                          db);
    for (const TItemPedidoCompra& i : itens) {
        // Items with a code of 0 or less are not looked up, and a product already found is not
        // queried again when it repeats in the order.
        if (i.CodPro <= 0 || r.contains(i.CodPro)) continue;
        q.bindValue(0, i.CodPro);
        Executa(q);
        // A product without a marked similar gets no entry, which the export later shows as an
        // empty cell.
        if (q.next()) r.insert(i.CodPro, q.value(0).toString());
    }
    return r;
}

TTabelaExportacao TabelaExportacaoPedido(const std::vector<TItemPedidoCompra>& itens, bool comSimilar,
                                         TCodigoImpressao codigo, bool comCusto, const QHash<int, QString>& similares) {
    TTabelaExportacao t;
    t.Linhas = int(itens.size());
    // The titles and the switch cases below are matched by position only: moving or adding a
    // column needs the same change in both.
    if (comSimilar)
        t.Titulos = {QStringLiteral("Qtd"), QStringLiteral("Referência"), QStringLiteral("CNA"), QStringLiteral("Produto"),
                     QStringLiteral("Similar"), QStringLiteral("Fabricante"), QStringLiteral("Custo"), QStringLiteral("Total"),
                     QStringLiteral("Últ.entrada"), QStringLiteral("Último fornecedor"),
                     QStringLiteral("Informações complementares")};
    else
        t.Titulos = {QStringLiteral("CodInt"), QStringLiteral("Referência"), QStringLiteral("CNA"), QStringLiteral("Produto"),
                     QStringLiteral("Fabricante"), QStringLiteral("Qtd"), QStringLiteral("Custo"), QStringLiteral("Total"),
                     QStringLiteral("Últ.entrada"), QStringLiteral("Último fornecedor"),
                     QStringLiteral("Informações complementares")};
    // The items and similares are captured by value, so the table stays valid after the caller's
    // lists are gone. Rows run from 0 to Linhas - 1 and are not checked here. The declared
    // QVariant return type lets the cases return numbers and texts alike.
    t.Valor = [itens, comSimilar, codigo, comCusto, similares](int l, int c) -> QVariant {
        const TItemPedidoCompra& i = itens[size_t(l)];
        // Zeroing the cost here clears both the cost and the total column while their titles
        // remain.
        const double custo = comCusto ? i.Precus : 0;
        // An invalid date becomes an empty text.
        const QVariant ult = i.DtUltEntrada.isValid() ? QVariant(i.DtUltEntrada.toString(kFormatoData)) : QVariant(QString());
        if (comSimilar) {
            switch (c) {
            case 0: return i.Qtde;
            case 1: return i.CodProFabr;
            case 2: return i.CNA;
            case 3: return i.Descricao.left(20);
            case 4: return similares.value(i.CodPro);
            case 5: return i.Fabricante.left(12);
            case 6: return custo;
            case 7: return custo * i.Qtde;
            case 8: return ult;
            case 9: return i.UltForn;
            default: return i.InfCompl;
            }
        }
        // The layout without similars, with the quantity in column 5 instead of column 0.
        switch (c) {
        case 0: return i.CodPro;
        case 1: return CodigoImpresso(i, codigo);
        case 2: return i.CNA;
        case 3: return i.Descricao.left(20);
        case 4: return i.Fabricante.left(12);
        case 5: return i.Qtde;
        case 6: return custo;
        case 7: return custo * i.Qtde;
        case 8: return ult;
        case 9: return i.UltForn;
        default: return i.InfCompl;
        }
    };
    return t;
}

}  // namespace orv::compras
