#pragma once
// The stock count sheet: one line per product with an empty box for the quantity found on the
// shelf; the movement layout adds the period's entries by purchase invoice and sales by order.
// It reads only: a blind count ("Zerar Est.") changes what is printed, never the stock.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>
#include <QStringList>

namespace orv::relatorios::estoque {

struct TFiltroContEst {
    QString CodProIni, CodProFin, CodFabr, CodDescPro, CodGrupo, CodSubGru, LocalIni, LocalFin;
    bool Inativos = false;
    bool ZerarEstoque = false;
    bool ComMovimentacao = false;
    bool ApenasComES = true;      // movement layout only
    QString DataIni, DataFin;     // movement layout only
    QStringList Ordem;            // captions of the chosen sort keys, in order
};

// The captions of the sort keys, in the order the list offers them.
QStringList ChavesOrdemContagem();

TConsultaRelatorio ConsultaContEst(const TFiltroContEst& f);
void ConfiguraContEst(TImpressoraTexto& rdp);
void MontaContEst(TImpressoraTexto& rdp, const TFiltroContEst& f, QSqlDatabase db = zcnOrvalis());
// Errors go on to the caller once the job is aborted (the window catches none of its own).
bool ImprimeContEst(const TFiltroContEst& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::estoque
