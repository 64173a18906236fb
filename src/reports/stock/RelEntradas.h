#pragma once
// What came in by purchase invoice: the ICMS credit of a period's invoices, and the entries of a
// period grouped by the fiscal operation (CFOP) of their items.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>

namespace orv::relatorios::estoque {

// ICMS credit: dates as typed, either end may be empty. Only closed invoices count, by the date
// they entered the books (the credit is taken in the period of the entry).
struct TFiltroCreditoICMS {
    QString DataIni, DataFin;
};
TConsultaRelatorio ConsultaCreditoICMS(const TFiltroCreditoICMS& f);
void ConfiguraCreditoICMS(TImpressoraTexto& rdp);
void MontaCreditoICMS(TImpressoraTexto& rdp, const TFiltroCreditoICMS& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeCreditoICMS(const TFiltroCreditoICMS& f, QSqlDatabase db = zcnOrvalis());

// Entries by CFOP: both dates required; Modelo is the item of "Modelo" (0 NF, 1 NFE, 2 OUTROS,
// 3 TODOS).
struct TFiltroEntradasCFOP {
    QString DataIni, DataFin;
    int Modelo = 3;
};
inline const QString kMsgInformeDataInicial = QStringLiteral("Informe a data inicial!");
inline const QString kMsgInformeDataFinal = QStringLiteral("Informe a data final!");
TConsultaRelatorio ConsultaEntradasCFOP(const TFiltroEntradasCFOP& f);
void ConfiguraEntradasCFOP(TImpressoraTexto& rdp);
void MontaEntradasCFOP(TImpressoraTexto& rdp, const TFiltroEntradasCFOP& f, QSqlDatabase db = zcnOrvalis());
// Errors go on to the caller once the job is aborted (the window has no dialog of its own).
bool ImprimeEntradasCFOP(const TFiltroEntradasCFOP& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::estoque
