#pragma once
// The check lists of the report windows: items "  code - name" filled from a query of code and
// name, the codes of the marked items, and all marked or unmarked at once.
#include <QAbstractButton>
#include <QCheckBox>
#include <QList>
#include <QListWidget>
#include <QString>

namespace orv::relatorios {

// Clears the list and adds one unmarked item per row of `sql` (code, name).
void PreencheListaMarcavel(QListWidget* lista, const QString& sql);
// The codes of the marked items, whole whatever their length.
QList<int> CodigosMarcados(const QListWidget* lista);
void MarcaTodos(QListWidget* lista, bool marca);

// A filter list with its "Mostrar inativos" box and its mark-all and unmark-all buttons. `sql`
// holds "%1" where the active-only condition goes when the box is clear.
struct TListaFiltro {
    QListWidget* Lista;
    QCheckBox* Inativos;
    QAbstractButton* Todos;
    QAbstractButton* Nenhum;
    QString Sql;
};
// Fills the list now and again, with its marks dropped, whenever the box is clicked.
void LigaListaFiltro(QObject* dono, const TListaFiltro& l);
inline const QString kSqlVendedores = QStringLiteral("Select CodVen, NomeVen From Vendedores%1 Order by NomeVen");
inline const QString kSqlFinalizadoras = QStringLiteral("Select CodFinal, DesFinal from Finalizadoras%1 Order by CodFinal");
inline const QString kSqlCondPag = QStringLiteral("Select CodCondPag, DesCondPag from CondPag%1 Order by CodCondPag");

}  // namespace orv::relatorios
