#pragma once
// "Plano de contas" of the reports menu: the chart of accounts printed straight away, every account
// under its group and every group under its kind (credit before debit), numbered by level
// ("01 - CREDITO", "01.03 - RECEITAS", "01.03.01 - VENDAS(VARIAVEL)"), on 66 x 96 pages at 17 cpi.
//
//   orv::TImpressoraTexto rdpPC;
//   orv::ImprimePlanoContas(rdpPC);     // the preview opens when the job closes
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QSqlDatabase>

namespace orv {

// Reads the chart (groups above 0 that have accounts) and prints it into rdpPC, which it configures
// and closes. A database error reaches the caller before the job opens: nothing is printed.
void ImprimePlanoContas(TImpressoraTexto& rdpPC, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
