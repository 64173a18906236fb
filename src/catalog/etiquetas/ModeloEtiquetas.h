#pragma once
// Label models: a sheet of labels for a page printer (labels across and down, lines per label,
// characters per line, font size) and the fields of every label position, designed on a ruled
// area of 694 x 1300 pixels (30 pixels across and 29 down make one printed centimetre).
//
// A field's expression comes only from the fixed catalogue of its source table (CamposCatalogo):
// the printing statement is built from that catalogue, never from stored text, so a model whose
// rows name anything else is refused.
#include "foundation/Conexao.h"
#include "platform/RelatorioGrafico.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

namespace orv {

struct TCampoCatalogo {
    QString Legenda;    // as the picking list shows it
    QString Expressao;  // stored in ETIQUETASITENS.CAMPO, with its table alias
};

// The source tables a model can read, in the order the window offers them.
const QStringList& TabelasEtiqueta();
// The catalogue of one source table ("CLIENTES", "FORNECEDORES", "PRODUTOS"); empty for others.
const QList<TCampoCatalogo>& CamposCatalogo(const QString& tabela);
// The catalogue entry of an expression (case and blanks ignored); nullopt when not in the catalogue.
std::optional<TCampoCatalogo> CampoDoCatalogo(const QString& tabela, const QString& expressao);

struct TCampoEtiqueta {
    int CodItem = 0;
    QString Descricao;      // wrapped in "*" when not printed
    QString Campo;          // catalogue expression
    int Esquerda = 0;       // designer pixels
    int Altura = 0;
    int Filtro = 0;         // 0 none, 1 equal, 2 between
    bool Imprimir = true;
    bool Mestre = false;
    bool PesqComEnter = false;
};

struct TModeloEtiqueta {
    int Codigo = 0;
    QString Descricao;
    QString Tabela;
    int NumEtiqVert = 0;
    int NumEtiqHoriz = 0;
    int NumLinEtiq = 0;
    int NumMaxCarac = 40;
    int TamFonte = 10;
    QVector<TCampoEtiqueta> Campos;  // in CODITEM order, master fields first
};

// Round to the nearest whole number, halves to the even neighbour.
int ArredondaPar(double x);

// The caption a field gets from the field dialog: wrapped in "*" when it is not printed.
QString LegendaCampo(const QString& descricao, bool imprimir);

// Checks the sheet measures in the order the window asks for them; throws EOrvalis with the
// window's message for the first one missing.
void ValidaMedidas(const QString& tabela, int vert, int horiz, int linhas);

// The fields of every other label position of the sheet, copied from the master label's fields:
// H labels across, V down, L lines per label on the 694 x 1300 designer. Item numbers continue after
// the masters. Throws EOrvalis for measures of zero.
QVector<TCampoEtiqueta> ReplicaMestre(const QVector<TCampoEtiqueta>& mestres, int H, int V, int L);

// Where the designer's ruling falls: column lines (x) and row lines (y), in pixels.
QList<int> LinhasVerticaisDesigner();
QList<int> LinhasHorizontaisDesigner();

// ---- Database ---------------------------------------------------------------------------------
// Refuses, before anything is written: an empty name, no fields, measures of zero, or a field whose
// expression is not in the catalogue of the model's table (the message names the field).
void ValidaModelo(const TModeloEtiqueta& m);
// "Inclusão": a new model (its code from ProximoCodigo, set into m.Codigo) with all its fields.
// "Alteração": writes only what changed from `lido` (the model as the window loaded it): fields
// removed, added, and the changed columns of the others, each only while the stored field still
// holds what was read (rows counted), so another workstation's change to the same model is never
// overwritten unseen ("alterado ou excluído em outra estação", nothing written); the header keeps
// its values. One transaction: every field, or nothing.
void IncluiModelo(TModeloEtiqueta& m, QSqlDatabase db = zcnOrvalis());
void AlteraModelo(const TModeloEtiqueta& lido, const TModeloEtiqueta& m, QSqlDatabase db = zcnOrvalis());
// Deletes the model and its fields. False when no such model exists any more.
bool ExcluiModelo(int codigo, QSqlDatabase db = zcnOrvalis());
// The model and its fields in CODITEM order; nullopt when the code does not exist.
std::optional<TModeloEtiqueta> CarregaModelo(int codigo, QSqlDatabase db = zcnOrvalis());
// Models whose name starts with the text (code, name, table), by name.
QList<QVariantList> ProcuraModelos(const QString& texto, QSqlDatabase db = zcnOrvalis());

// The calibration grid printed over a sheet of labels: where each centimetre falls.
TRelatorioGrafico GradeCalibracao();

}  // namespace orv
