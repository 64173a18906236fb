#pragma once
// The product entries report: the closed purchase invoices of the filters in four layouts, by
// invoice or by supplier, analytic or synthetic. The analytic layout by invoice lists the items
// with their cost in stock units, taxes and expenses included.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>

namespace orv::relatorios::estoque {

// The filters as typed; empty leaves the condition out. Modelo: -1 none chosen, 0 NF, 1 NFe,
// 2 Outros. The product-level ones (CodFabr, CodDescPro, CodGru, CodSubGru, CodPro, Local) are
// read by the analytic layouts only. Ordem is the item of "Ordem" of the synthetic layouts.
struct TFiltroEntProd {
    QString DataIni, DataFin, DataEntrIni, DataEntrFin;
    QString CodFor, CodFabr, CodDescPro, CodGru, CodSubGru, NumNF, Serie, CodPro, Local;
    int Modelo = -1;
    bool PorFornecedor = false, Sintetico = false;
    int Ordem = 2;
};

TConsultaRelatorio ConsultaEntProd(const TFiltroEntProd& f);
void ConfiguraEntProd(TImpressoraTexto& rdp, bool porFornecedor);
void MontaEntProd(TImpressoraTexto& rdp, const TFiltroEntProd& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeEntProd(const TFiltroEntProd& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::estoque
