#pragma once
// The check lists of the report windows: items "  code - name" filled from a query of code and
// name, the codes of the marked items, and all marked or unmarked at once.
#include <QList>
#include <QListWidget>
#include <QString>

namespace orv::relatorios {

// Clears the list and adds one unmarked item per row of `sql` (code, name).
void PreencheListaMarcavel(QListWidget* lista, const QString& sql);
// The codes of the marked items, whole whatever their length.
QList<int> CodigosMarcados(const QListWidget* lista);
void MarcaTodos(QListWidget* lista, bool marca);

}  // namespace orv::relatorios
