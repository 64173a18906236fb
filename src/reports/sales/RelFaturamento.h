#pragma once
// The billing trace: each sale from its quote through the sales order to the point-of-sale
// pre-sale (PDVPEDVENDA, by the order's CODPEDECF) and the document that billed it: the fiscal
// coupon the pre-sale names (its COO, the valid coupon of that number and day in CUPOMFISCAL) or
// the order's invoice (NFVENDA). One statement pairs every order with its own pre-sale and
// document, so rows never shift and no count of orders can break it. The value printed for a
// document is the document's own total.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>

namespace orv::relatorios::faturamento {

inline const QString kMsgNenhumRegistro = QStringLiteral("Nenhum registro encontrado!");

struct TFiltroFaturamento {
    QString CodCli{}, CodPed{}, DataIni{}, DataFin{}, CodVen{};
    bool NaoExportados = false;   // "Mostrar pedidos não exportados"
};

TConsultaRelatorio ConsultaFaturamento(const TFiltroFaturamento& f);
void ConfiguraFaturamento(TImpressoraTexto& rdp);
void MontaFaturamento(TImpressoraTexto& rdp, const TFiltroFaturamento& f, QSqlDatabase db = zcnOrvalis());
// A filter that is no number or date: the message and no job. Nothing found: the warning.
bool ImprimeFaturamento(const TFiltroFaturamento& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::faturamento
