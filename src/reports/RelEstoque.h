#pragma once
// The three stock-level lists: stock zero or negative, below the minimum, above the maximum. One
// query on the products with their manufacturer and description, one line per product.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>

namespace orv::relatorios {

enum class TNivelEstoque { ZeroOuNegativo, AbaixoMinimo, Excesso };
enum class TTipoEstoqueZero { Zero = 0, Negativo = 1, ZeroOuNegativo = 2 };

// The filters as typed (codes as text; empty leaves the condition out).
struct TFiltroEstoque {
    TNivelEstoque Nivel = TNivelEstoque::ZeroOuNegativo;
    QString CodFabr, CodDescPro, CodGrupo, CodSubGru, Curva;
    bool Inativos = false;
    TTipoEstoqueZero Tipo = TTipoEstoqueZero::Zero;   // zero/negative only
    bool ReferenciaInterna = false;                   // zero/negative only
    int Ordem = 0;                                    // item of "Ordem"
};

TConsultaRelatorio ConsultaEstoque(const TFiltroEstoque& f);
// The text printer's settings of the list (page, pitch, titles).
void ConfiguraEstoque(TImpressoraTexto& rdp, TNivelEstoque nivel);
// Places the pages on an open job.
void MontaEstoque(TImpressoraTexto& rdp, const TFiltroEstoque& f, QSqlDatabase db = zcnOrvalis());
// The whole print step: job, pages, preview; on an error the job is aborted and the message shown.
bool ImprimeEstoque(const TFiltroEstoque& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios
