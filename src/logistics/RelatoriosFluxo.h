#pragma once
// The picking report: the items of finished ("SF") and wrongly picked ("SI") pickings, grouped by
// picker, customer or seller, with quantities, net values and the share of wrong pickings.
//
//   orv::logistica::TFiltroRelSeparacao f;
//   f.De = QDate(2026, 12, 1); f.Agrupar = 0;
//   auto doc = orv::logistica::MontaRelSeparacao(f);
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <memory>

namespace orv::logistica {

struct TFiltroRelSeparacao {
    QDate De, Ate;         // null: open
    int CodCli = 0;        // 0: any
    QString Separador;     // empty: any
    int CodVen = 0;        // 0: any
    int Agrupar = 0;       // 0 picker, 1 customer, 2 seller
};

void MontaRelSeparacao(TImpressoraTexto& rdp, const TFiltroRelSeparacao& f, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaRelSeparacao(const TFiltroRelSeparacao& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::logistica
