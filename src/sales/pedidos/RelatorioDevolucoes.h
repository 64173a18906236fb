#pragma once
// The returns report of one order (F7 of the order window): the returned products and the
// cancelled services with the order's header, the returned value net of the order's discounts,
// and the three signature lines. Half sheets of 33 lines by 96 columns on the text printer.
//
//   ImprimeRelatorioDevolucoes(123, brutoMostrado, descontoCaixaMostrado);   // preview
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <memory>

namespace orv::vendas {

inline const QString kMsgErroRelDevolucao =
    QStringLiteral("Não foi possível emitir o relatório de devolução!\r\nOcorreu o erro: ");

// Builds the pages into rdp (opened here). ValorBruto and DescontoCaixa are the order's gross and
// cashier discount as the window shows them. Throws; the job is aborted then.
void MontaRelatorioDevolucoes(TImpressoraTexto& rdp, int codPed, double ValorBruto, double DescontoCaixa,
                              QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaRelatorioDevolucoes(int codPed, double ValorBruto, double DescontoCaixa,
                                                          QSqlDatabase db = zcnOrvalis());
// The report in the preview; any failure shows kMsgErroRelDevolucao and the reason.
void ImprimeRelatorioDevolucoes(int codPed, double ValorBruto, double DescontoCaixa, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
