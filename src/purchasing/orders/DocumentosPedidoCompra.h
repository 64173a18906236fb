#pragma once
// The purchase order on paper (the text printer, 66 lines of 100 columns) and in a spreadsheet
// ("SEM SIMILAR" / "COM SIMILAR" tables for ExportaTabela).
#include "foundation/ModeloRelatorio.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/orders/PedidosCompra.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <vector>

namespace orv::compras {

// "Código de impressão": which code stands for the product on paper and in the "SEM SIMILAR" table.
enum class TCodigoImpressao { CodigoFabricante, CodigoAlternativo, ReferenciaInterna };
QString CodigoImpresso(const TItemPedidoCompra& item, TCodigoImpressao codigo);

// Builds the pages into rdp (opened here; the caller closes it, which shows the preview). Without
// the cost every cost, line total and the grand total print as zero. Throws "Nenhum item
// incluído!" for an order without items.
void ImprimePedidoCompra(TImpressoraTexto& rdp, const TPedidoCompra& pedido, const std::vector<TItemPedidoCompra>& itens,
                         TCodigoImpressao codigo, bool imprimeCusto, const QString& empresa, const QDate& hoje);

// The quotation form ("Imprimir" of the quotation window): the order form titled "COTAÇÃO", each line
// priced with the unit price quoted for its product in `precos` (0 when none) when `imprimePreco`.
void ImprimeFormularioCotacao(TImpressoraTexto& rdp, const TPedidoCompra& pedido, const std::vector<TItemPedidoCompra>& itens,
                              const QHash<int, double>& precos, TCodigoImpressao codigo, bool imprimePreco,
                              const QString& empresa, const QDate& hoje);

// The first similar code (by code) marked for quotation of each registered product of the items.
QHash<int, QString> SimilaresCotados(const std::vector<TItemPedidoCompra>& itens, QSqlDatabase db = zcnOrvalis());

// One row per item. "COM SIMILAR" always shows the manufacturer's reference and the item's first
// similar marked for quotation (`similares`).
TTabelaExportacao TabelaExportacaoPedido(const std::vector<TItemPedidoCompra>& itens, bool comSimilar,
                                         TCodigoImpressao codigo, bool comCusto, const QHash<int, QString>& similares);

}  // namespace orv::compras
