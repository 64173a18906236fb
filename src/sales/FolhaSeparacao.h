#pragma once
// The picking sheet of a sales order: a narrow sheet for the separation printer with the order's
// summary, a cut line, the summary again and the products to pick with their total quantity. The
// sheet is one page as long as its content.
//
//   auto doc = MontaSeparacao(123);          // the page, for tests or a preview
//   ImprimeSeparacao(123, "EPSON TM");        // straight to the printer
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <memory>

namespace orv::vendas {

// 56 columns at 20 characters per inch; the page length is set by the content.
TConfigImpressao ConfigSeparacao();

// Lays the sheet of order `codPed` into `rdp` (opened here, left open for the caller to close).
void MontaSeparacao(TImpressoraTexto& rdp, int codPed, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaSeparacao(int codPed, QSqlDatabase db = zcnOrvalis());

// Prints the sheet on `impressora` (empty: the default printer). Throws EOrvalis.
void ImprimeSeparacao(int codPed, const QString& impressora, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
