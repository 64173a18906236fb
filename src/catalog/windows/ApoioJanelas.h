#pragma once
// Small pieces the catalogue windows share: Enter/arrow navigation between fields, a list to pick
// one row of a lookup, numeric field normalisation and the settings they read.
#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

namespace orv {

// Enter and Down move to the next field, Up to the previous, in the widget's tab order.
// Installed on line edits (and, for Enter only, on combo boxes).
class TNavegaTeclas : public QObject {
public:
    using QObject::QObject;
    // A handler that runs before moving on; returns true when it handled the key itself.
    std::function<bool(QWidget*)> AntesDeAvancar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
void InstalaNavegacao(QWidget* raiz, TNavegaTeclas* filtro);
// The next (or previous) widget after de in the tab order that takes the focus from the keyboard:
// labels and disabled or hidden fields are passed over. nullptr when there is none.
QWidget* ProximoCampo(QWidget* de, bool anterior = false);
// Tab and Ctrl+Tab (with Shift, backwards) leave a multi-line field instead of typing a tab.
void TabSaiDoCampo(QPlainTextEdit* memo);

// Rows of a lookup: shown in a modal list when there are several, chosen directly when one.
// Returns the chosen row or nullopt (none found, or cancelled). Tests replace the chooser.
using TEscolheLinha =
    std::function<std::optional<QVariantList>(const QString& titulo, const QStringList& colunas,
                                              const QList<QVariantList>& linhas)>;
TEscolheLinha& EscolheLinha();
std::optional<QVariantList> EscolheLinhaPadrao(const QString& titulo, const QStringList& colunas,
                                               const QList<QVariantList>& linhas);
// The same over a statement (values bound in order), with no cap: the list reads its rows as it
// scrolls, so a short typed start over a large table costs one screen. `nenhuma` tells a search
// that found nothing from a list that was cancelled. A chooser put in EscolheLinha() by a test is
// given every row.
std::optional<QVariantList> EscolheLinhaSQL(const QString& titulo, const QStringList& colunas, const QString& sql,
                                            const QVariantList& valores, bool* nenhuma = nullptr);

// "12.5" -> "12,50"; empty -> "0,00" when vazioZero; false (message "Valor inválido!", field
// emptied) when not a number.
bool NormalizaValor(QLineEdit* e, bool vazioZero = true, const QString& mascara = QStringLiteral("#0.00"));
// Typed '.' becomes ',' in a numeric field.
void TrocaPontoPorVirgula(QLineEdit* e);

// A column of the settings row as text; empty when the row or the column is not there.
QString ConfigTexto(const QString& coluna);

// Fills a grid from row 1 (row 0 left for the titles' margin as the windows show it: one empty row
// when there is nothing).
void PreencheGrade(QTableWidget* grade, const QList<QStringList>& linhas);
QString TextoCelula(QTableWidget* grade, int linha, int coluna);

}  // namespace orv
