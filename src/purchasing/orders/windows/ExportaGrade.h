#pragma once
// The spreadsheet export of the purchasing windows' grids: the save dialog, then the rows written
// through ExportaTabela (.xlsx, .csv, .txt or .html by the name's extension; .xlsx when it has none).
#include "foundation/ModeloRelatorio.h"

#include <QWidget>

namespace orv::compras {

// True when the file was written ("Arquivo salvo com sucesso!" shown); errors are shown.
bool ExportaComDialogo(QWidget* pai, const QString& titulo, const QString& nomePadrao, const TTabelaExportacao& tabela);

}  // namespace orv::compras
