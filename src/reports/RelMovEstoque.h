#pragma once
// The stock history of one product: every movement of PRODUTOSMOV in a period, optionally of one
// user, with the quantity before, moved and after.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>

namespace orv::relatorios {

struct TFiltroMovEstoque {
    QString DataIni, DataFin;   // "dd/mm/yyyy" or the empty mask
    QString Usuario;
    QString CodPro;             // required
};

inline const QString kMsgInformeProduto = QStringLiteral("Informe o produto!");

TConsultaRelatorio ConsultaMovEstoque(const TFiltroMovEstoque& f);
void ConfiguraMovEstoque(TImpressoraTexto& rdp);
void MontaMovEstoque(TImpressoraTexto& rdp, const TFiltroMovEstoque& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeMovEstoque(const TFiltroMovEstoque& f, QSqlDatabase db = zcnOrvalis());

// The product lookups of the window: the row a search by one column gives, and the statement
// (bound) that finds it.
struct TProdutoMov {
    int CodPro = 0;
    QString CodProFabr, ReferenciaInterna, DescDescPro, DesFabr, TravaProd, UsuarioAtivo;
};
enum class TBuscaProdutoMov { CodPro, CodProFabr, ReferenciaInterna, DescDescPro, DesFabr };
QList<TProdutoMov> BuscaProdutosMov(TBuscaProdutoMov por, const QString& texto, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios
