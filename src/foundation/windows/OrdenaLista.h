#pragma once
// A list a window keeps itself (its rows and their marks) and shows in a QTableWidget, sorted by the
// column whose title was clicked, as OrdenaPorColuna sorts a grid over a data set: first click
// ascending, a click on the column in use turns it round, a column sorted before comes back in its
// last direction; the column's title goes bold. The rows and the marks move together, so that a
// mark stays on its row; the window shows the list again afterwards.
//
//   connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
//       if (orv::OrdenaLista(grade, m_coluna, m_direcoes, c, m_lista, m_marcas,
//                            [](const TLinha& l, bool marca, int coluna) -> QVariant { ... }))
//           MostraLista();
//   });
#include <QFont>
#include <QMap>
#include <QTableWidget>
#include <QVariant>
#include <QVector>

#include <algorithm>

namespace orv {

template <class T, class Chave>
bool OrdenaLista(QTableWidget* grade, int& colunaOrdem, QMap<int, bool>& direcoes, int coluna, QVector<T>& lista,
                 QVector<bool>& marcas, Chave chave) {
    if (lista.isEmpty() || coluna < 0 || coluna >= grade->columnCount() || marcas.size() != lista.size()) return false;
    bool asc = direcoes.value(coluna, true);
    if (direcoes.contains(coluna) && coluna == colunaOrdem) asc = !asc;
    direcoes[coluna] = asc;
    colunaOrdem = coluna;
    QVector<int> ordem(lista.size());
    for (int i = 0; i < ordem.size(); ++i) ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
        const QPartialOrdering c = QVariant::compare(chave(lista[a], marcas[a], coluna), chave(lista[b], marcas[b], coluna));
        return asc ? c == QPartialOrdering::Less : c == QPartialOrdering::Greater;
    });
    QVector<T> novaLista;
    QVector<bool> novasMarcas;
    for (const int i : ordem) {
        novaLista << lista[i];
        novasMarcas << marcas[i];
    }
    lista = novaLista;
    marcas = novasMarcas;
    for (int c = 0; c < grade->columnCount(); ++c)
        if (QTableWidgetItem* t = grade->horizontalHeaderItem(c)) {
            QFont f = t->font();
            f.setBold(c == coluna);
            t->setFont(f);
        }
    return true;
}

// The order back to none: every title regular, every direction forgotten.
inline void LimpaOrdemLista(QTableWidget* grade, int& colunaOrdem, QMap<int, bool>& direcoes) {
    colunaOrdem = -1;
    direcoes.clear();
    for (int c = 0; c < grade->columnCount(); ++c)
        if (QTableWidgetItem* t = grade->horizontalHeaderItem(c)) {
            QFont f = t->font();
            f.setBold(false);
            t->setFont(f);
        }
}

}  // namespace orv
