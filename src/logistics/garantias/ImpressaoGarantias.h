#pragma once
// Printed warranty claims: the claim sheet that goes with the product (a half sheet of 33 lines by
// 80 columns) and the claims report (pages of 66 lines by 145 columns, totals of quantity and cost).
//
//   auto ficha = orv::garantias::MontaFichaGarantia(*orv::garantias::CarregaGarantia(12));
//   orv::garantias::TFiltroRelGarantias f; f.Status = 1;
//   auto rel = orv::garantias::MontaRelGarantias(f);
#include "foundation/Conexao.h"
#include "logistics/garantias/Garantias.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <memory>
#include <optional>

namespace orv::garantias {

// The quantity as the window shows it: whole numbers bare, fractions with a decimal comma.
QString TextoQtd(double q);

void MontaFichaGarantia(TImpressoraTexto& rdp, const TGarantia& g, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaFichaGarantia(const TGarantia& g, QSqlDatabase db = zcnOrvalis());

struct TFiltroRelGarantias {
    std::optional<int> CodCli, CodPed, CodPro, CodFor;
    QDate DataGarIni, DataGarFim, DataPVIni, DataPVFim, DataFinIni, DataFinFim;
    std::optional<int> Status;          // 0..5
    std::optional<int> DiasEnviado;     // sent at least so many days ago
    std::optional<int> Concessao;       // 0..2; NULL reads as 0
    int Trocas = 0;                     // 0 all, 1 with receivable, 2 without
    QDate Hoje;                         // null: the server's day
};
// Rows in claim-number order.
void MontaRelGarantias(TImpressoraTexto& rdp, const TFiltroRelGarantias& f, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaRelGarantias(const TFiltroRelGarantias& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::garantias
