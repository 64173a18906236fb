#pragma once
// Keys drawn as the greatest + 1 (ProximoCodigo) race between workstations: the primary key refuses
// the loser. A process that draws one runs whole again, in a fresh transaction, when that key (and
// only that key) refused it or another workstation held its rows, a bounded number of times.
#include "foundation/Conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace orv::compras {

// Runs `passo` in a transaction of its own and commits it. `chave` is the constraint name whose
// refusal means "the number was taken" (for example "PK_PEDIDODECOMPRA"). Other errors pass.
void RepeteEmChaveDuplicada(QSqlDatabase db, const QString& chave, const std::function<void()>& passo,
                            int tentativas = 10);

}  // namespace orv::compras
