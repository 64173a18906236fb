#pragma once
// The list a look-up edit opens, worked by keys: its rows read, one chosen by the arrows and Enter.
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace orvteste {

// A step for the roteiro: once the list is the active dialog, `vistas` gets its rows (the text of
// column `coluna`, the caption first), then row `linha` is chosen: Down from the search box into
// the list, Down to the row, Enter.
inline void EscolheNaLista(TRoteiro& roteiro, int linha, int coluna, QStringList* vistas) {
    roteiro.Quando<TfrmDbzLookupEditForm>(
        [linha, coluna, vistas](TfrmDbzLookupEditForm* l) {
            if (vistas) {
                *vistas << l->windowTitle();
                auto* m = l->dbgrList()->model();
                for (int r = 0; r < m->rowCount(); ++r) *vistas << m->data(m->index(r, coluna)).toString();
            }
            Tecla(Qt::Key_Down);
            for (int i = 0; i < linha; ++i) Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        },
        QStringLiteral("lista do campo"));
}

}  // namespace orvteste
