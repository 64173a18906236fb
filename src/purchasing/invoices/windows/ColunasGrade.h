#pragma once
// The invoice grids read whole at the window's width: every column as wide as its title and what it
// shows, and one text column taking what is left (it is the one cut when the window is narrow).
#include <QHeaderView>
#include <QTableWidget>

namespace orv {

inline void AjustaColunas(QTableWidget* g, int elastica) {
    QHeaderView* h = g->horizontalHeader();
    for (int c = 0; c < g->columnCount(); ++c) {
        if (c == elastica || g->isColumnHidden(c)) continue;
        h->setSectionResizeMode(c, QHeaderView::Interactive);
        g->setColumnWidth(c, std::max(h->sectionSizeHint(c), static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c)) + 4);
    }
    h->setSectionResizeMode(elastica, QHeaderView::Stretch);
}

}  // namespace orv
