#pragma once
// Printing sheets of labels from a label model: the statement built from the model's master fields
// (expressions taken from the field catalogue, typed filter values bound), the list of records with
// their copies, and the pages (each page one pass over the model's printed items).
#include "catalog/etiquetas/ModeloEtiquetas.h"
#include "platform/RelatorioGrafico.h"

#include <QVariantList>

namespace orv {

enum class TTipoColuna { Texto, Inteiro, Decimal, Data };

// The column name of a field: the expression without blanks and without alias and point.
QString ColunaDoCampo(const QString& expressao);

// The model's master fields in item order (the columns of the list and of the statement).
QVector<TCampoEtiqueta> CamposMestres(const TModeloEtiqueta& m);
// The printed items of the sheet (IMPRIMIR 'S') in item order.
QVector<TCampoEtiqueta> ItensImpressos(const TModeloEtiqueta& m);

// "Select <master expressions> From ... Where ..." of the model's source. Throws EOrvalis naming a
// field whose expression is not in the catalogue (nothing is run then).
QString ComandoBase(const TModeloEtiqueta& m);
// The types of the master fields' columns, learnt by running the base statement with no rows.
QVector<TTipoColuna> TiposColunas(const TModeloEtiqueta& m, QSqlDatabase db = zcnOrvalis());

// A filter the user typed for one master field (its index among CamposMestres).
struct TFiltroEtiqueta {
    int Campo = 0;
    QString Valor1;   // kind 1: the value; kind 2: from
    QString Valor2;   // kind 2: to
};

struct TComandoEtiquetas {
    QString SQL;
    QVariantList Parametros;
    bool ComFiltro = false;
};

// The search: base statement, one condition per filled filter (typed values bound in the column's
// kind; a text equality is a prefix match), then the order by the chosen master field (1-based).
// A value that is not a number or a date of its column throws EOrvalis naming the field.
TComandoEtiquetas MontaPesquisa(const TModeloEtiqueta& m, const QVector<TTipoColuna>& tipos,
                                const QList<TFiltroEtiqueta>& filtros, int ordem, bool decrescente);

// One record of the list: copies and the displayed values of the master fields.
struct TRegistroEtiqueta {
    int Qtde = 1;
    QStringList Valores;
};
// Runs a search and gives its rows with Qtde 1.
QList<TRegistroEtiqueta> ExecutaPesquisa(const TComandoEtiquetas& c, const QVector<TTipoColuna>& tipos,
                                         QSqlDatabase db = zcnOrvalis());

// The customers of collection letters: only a customer model; the codes are bound. Throws EOrvalis
// for another source or an empty list; gives no rows when none of the customers exists.
QList<TRegistroEtiqueta> RegistrosClientes(const TModeloEtiqueta& m, const QList<int>& codigosClientes,
                                           QSqlDatabase db = zcnOrvalis());

// The pages: from label position `posicao` (1-based), each record `Qtde` times, each visible field
// consuming one printed item; fields of items with the same top print as one line cut to maxCarac.
// A last page left empty by a run that filled the previous one exactly is not produced.
TRelatorioGrafico MontaFolhasEtiquetas(const TModeloEtiqueta& m, const QList<TRegistroEtiqueta>& registros,
                                       int posicao, int maxCarac, int tamFonte);

}  // namespace orv
