#pragma once
// The name look-ups of the older chart's levels, restricted to the parent codes typed on the
// window: groups of the cost unit, subgroups of the group, accounts of the subgroup. The parents
// enter the search as bound parameters.
#include "finance/banks/PlanoContasAntigo.h"
#include "foundation/windows/untDbzLookupEdit.h"

#include <functional>

class QLineEdit;

namespace orv::bancos {

// A parent the look-up needs and the message when it is not typed.
struct TPaiBusca {
    QLineEdit* Codigo = nullptr;
    QString Mensagem;        // empty: the parent is optional (left out of the search when empty)
};

// `codigo` is the companion code edit. `pais` in key order (unit, group, subgroup), as many as
// the level has parents. A missing required parent stops the search with its message and puts
// the focus on it.
void ConfiguraBuscaPC(TDBZLookUpEdit* d, TNivelPC nivel, QLineEdit* codigo, const QString& titulo,
                      const QVector<TPaiBusca>& pais);

// The text of a code edit as a whole number; empty when it is not one.
std::optional<int> CodigoEdit(const QLineEdit* e);

}  // namespace orv::bancos
