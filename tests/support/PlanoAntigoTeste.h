#pragma once
// The older chart both the books' logic tests and their window tests start from: cost units 1
// "MATRIZ" and 2 "FILIAL", each with group 1, subgroup 1, a credit account 1 "VENDAS" and a debit
// account 2 "ALUGUEL".
#include "foundation/BiblioBanco.h"

namespace orvteste {

inline void CriaPlanoAntigo() {
    orv::ExecutaSQL(QStringLiteral("Insert into UnidadeCusto (CodUC, DesUC) values (1, 'MATRIZ')"));
    orv::ExecutaSQL(QStringLiteral("Insert into UnidadeCusto (CodUC, DesUC) values (2, 'FILIAL')"));
    for (int uc : {1, 2}) {
        orv::ExecutaSQL(QStringLiteral("Insert into PCGrupo (CodUC, CodGru, DesGru) values (?, 1, 'RECEITAS')"), {uc});
        orv::ExecutaSQL(QStringLiteral("Insert into PCSubGrupo (CodUC, CodGru, CodSubGru, DesSubGru) values (?, 1, 1, 'OPERACIONAIS')"), {uc});
        orv::ExecutaSQL(QStringLiteral("Insert into PCConta (CodUC, CodGru, CodSubGru, CodConta, DesConta, Natureza) "
                                       "values (?, 1, 1, 1, 'VENDAS', 'C')"), {uc});
        orv::ExecutaSQL(QStringLiteral("Insert into PCConta (CodUC, CodGru, CodSubGru, CodConta, DesConta, Natureza) "
                                       "values (?, 1, 1, 2, 'ALUGUEL', 'D')"), {uc});
    }
}

}  // namespace orvteste
