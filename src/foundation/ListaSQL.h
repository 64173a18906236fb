#pragma once
// Pieces of the generic list that work on text alone: cutting a SELECT into tokens and clauses,
// knowing its current order, writing it again with a new ORDER BY, and turning the conditions of
// the filter dialog into a row-filter expression and its words for the status bar.
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <vector>

namespace orv {

// Tokens of a SELECT: only the blank separates words; quotes and parentheses keep their blanks
// and commas; a comma outside them is a token of its own. Quote and parenthesis state carries
// from line to line.
void SeparaCampos(const QStringList& linhas, QStringList& tokens);

// Entries of each clause, each followed by one blank. An alias written with AS is dropped from
// the select entries.
void SeparaClausulasSQL(const QStringList& tokens, QStringList& camposSelect, QStringList& tabelasFrom,
                        QStringList& camposGroupBy, QStringList& camposOrderBy, QStringList& condicoesWhere);

// Field names the ORDER BY sorts by; empty unless every entry names a result field by its bare name.
void MapeiaOrdenacao(const QStringList& camposOrderBy, const QStringList& nomesCampos, QStringList& ordemAtual);

// The SELECT written again from its clauses. With camposOrdem empty the original ORDER BY (if any)
// is kept; otherwise the statement is ordered by those field names, ascending.
QStringList MontaSQLOrdenado(const QStringList& camposSelect, const QStringList& tabelasFrom,
                             const QStringList& condicoesWhere, const QStringList& camposGroupBy,
                             const QStringList& camposOrderBy, const QStringList& camposOrdem);

// ---- Filter conditions ----------------------------------------------------------------------------
struct TCampoLista {
    QString Nome;
    QMetaType::Type Tipo = QMetaType::QString;
    QString Rotulo;
};

// Text-like values go between quotes in a filter; numbers and flags go bare.
bool TipoEntreAspas(QMetaType::Type tipo);
bool TipoTexto(QMetaType::Type tipo);
bool TipoNumerico(QMetaType::Type tipo);
bool TipoDataHora(QMetaType::Type tipo);

struct TCondicaoFiltro {
    QString Campo;     // the field's display label, as chosen in the dialog
    QString Operador;  // "=", ">", "<", ">=", "<=", "#"
    QString Valor;     // as typed
    QString Ligacao;   // "E", "OU" or empty
};

struct TFiltroMontado {
    QString Expressao;  // for the row filter: NOMECLI like 'SIL*' and CODCLI > 3
    QString Selecao;    // for the status bar: Nome ='SIL' E Código >3
};

// Throws EOrvalis("Valor inválido para o campo X!") when a numeric field's value is not a number.
TFiltroMontado MontaFiltro(const std::vector<TCondicaoFiltro>& condicoes, const std::vector<TCampoLista>& campos,
                           bool pesquisaExata);

// ---- Number masks ----------------------------------------------------------------------------------
// The mask of the totals dialog: thousands grouped, two to four decimals.
QString FormataTotal(double valor);

}  // namespace orv
