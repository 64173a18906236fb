#pragma once
// The quotation spreadsheet sent to a supplier and read back when he has filled the prices in:
// sheet "Cotação de produtos", headings in row 1, one row per order item from row 2 (A the code,
// C description, D maker, E the price, F quantity, G total), the SUM of G two rows below.
//
//   ExportaPlanilhaCotacao("/tmp/cot.xlsx", itens, TCodigoImpressao::CodigoFabricante, true);
//   const auto lidas = LePlanilhaCotacao("/tmp/cot.xlsx");           // throws EOrvalis on bad input
//   const auto r = CasaPlanilhaCotacao(lidas, itens, TCodigoImpressao::CodigoFabricante);
#include "purchasing/orders/DocumentosPedidoCompra.h"
#include "purchasing/orders/PedidosCompra.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orv::compras {

extern const QString kFolhaCotacao;   // "Cotação de produtos"

// Writes the workbook (whole or not at all). Without the cost, E and G carry 0 and no SUM row. The
// code kind written in column A is recorded in the workbook, so the import matches the same kind.
void ExportaPlanilhaCotacao(const QString& arquivo, const std::vector<TItemPedidoCompra>& itens,
                            TCodigoImpressao codigo, bool comCusto);

struct TLinhaPlanilha {
    int Linha = 0;       // the sheet's row number
    QString Codigo;      // column A, trimmed
    double Preco = 0;    // column E (0 when empty)
};
struct TPlanilhaLida {
    std::vector<TLinhaPlanilha> Linhas;
    std::optional<TCodigoImpressao> Codigo;   // the code kind the export recorded, when present
};
// Reads the sheet from row 2 down to the first row whose column A is blank. A file that is not a
// workbook or is cut short, another sheet name, other headings, a price that is not a number, an
// XML part with a DOCTYPE or an entity: EOrvalis with the Portuguese reason, nothing returned.
TPlanilhaLida LePlanilhaCotacao(const QString& arquivo);

struct TPrecosImportados {
    QHash<int, double> Precos;      // product code -> price
    QStringList NaoEncontrados;     // "linha N: código" of rows that match no item
};
// Matches the rows to the items by the code kind recorded in the sheet, else by `codigo`.
TPrecosImportados CasaPlanilhaCotacao(const TPlanilhaLida& planilha, const std::vector<TItemPedidoCompra>& itens,
                                      TCodigoImpressao codigo);

}  // namespace orv::compras
