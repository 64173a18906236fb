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

// The delivery report: stops of closed runs grouped by delivery man (0), customer (1) or seller (2)
// with values, undelivered stops and kilometres; 3 counts the stops of every run per delivery man
// and day.
struct TFiltroRelEntrega {
    QDate De, Ate;
    int CodCli = 0, CodEntr = 0, CodVen = 0;
    int Tipo = 0;
};
void MontaRelEntrega(TImpressoraTexto& rdp, const TFiltroRelEntrega& f, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaRelEntrega(const TFiltroRelEntrega& f, QSqlDatabase db = zcnOrvalis());
// The report's statement alone, read to its first row or to its last; the rows read (the
// benchmark's bare statement).
int LeRelEntregaSelecao(const TFiltroRelEntrega& f, bool soPrimeira, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::logistica
