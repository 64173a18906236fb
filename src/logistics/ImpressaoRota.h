#pragma once
// What goes with the delivery man: the route sheet of a run (its stops, kilometre fields and note)
// and the list of the products its sales orders carry, on half sheets of 33 lines by 110 columns.
//
//   auto doc = orv::logistica::MontaRota(12);              // for tests or a preview
//   orv::logistica::ImprimeRota(12);                       // the preview, then the printer
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <functional>
#include <memory>

namespace orv::logistica {

TConfigImpressao ConfigRota();
// The pages `monta` lays into a printer of its own, without printing them.
std::shared_ptr<TDocumentoTexto> DocumentoMontado(const std::function<void(TImpressoraTexto&)>& monta);
// Lays the sheet into `rdp`, opened here and left open for the caller to close.
void MontaRota(TImpressoraTexto& rdp, int codOrdemEntr, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaRota(int codOrdemEntr, QSqlDatabase db = zcnOrvalis());
void MontaRelacaoProdutos(TImpressoraTexto& rdp, int codOrdemEntr, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaRelacaoProdutos(int codOrdemEntr, QSqlDatabase db = zcnOrvalis());
// Preview first, as the window prints them.
void ImprimeRota(int codOrdemEntr, QSqlDatabase db = zcnOrvalis());
void ImprimeRelacaoProdutos(int codOrdemEntr, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::logistica
