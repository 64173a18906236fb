#pragma once
// Cells of the purchasing windows' own grids: text, editable or not, numbers against the right.
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace orv::compras {

inline QTableWidgetItem* Celula(const QString& texto, bool editavel, bool direita) {
    auto* i = new QTableWidgetItem(texto);
    if (!editavel) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The cell's item kept when there is one: a cell is redrawn from inside its own change signal.
inline QTableWidgetItem* PoeCelula(QTableWidget* g, int l, int c, const QString& texto, bool editavel, bool direita) {
    QTableWidgetItem* i = g->item(l, c);
    if (!i) {
        i = Celula(texto, editavel, direita);
        g->setItem(l, c, i);
        return i;
    }
    // Only what changed: a change to the item closes an editor still open on it.
    if (i->text() != texto) i->setText(texto);
    const Qt::ItemFlags f = editavel ? (i->flags() | Qt::ItemIsEditable) : (i->flags() & ~Qt::ItemIsEditable);
    if (f != i->flags()) i->setFlags(f);
    return i;
}

// A column at least as wide as the width the window gives it and as its title: a title cut short
// reads as another column.
inline void LarguraColuna(QTableWidget* g, int c, int largura) {
    g->setColumnWidth(c, std::max(largura, g->horizontalHeader()->sectionSizeHint(c)));
}

}  // namespace orv::compras
