/*
 * Rebuilds a list's SELECT with another sort order and turns filter rows into a filter expression.
 * For the sort, SeparaCampos cuts the lines into tokens, SeparaClausulasSQL deals the tokens out
 * to one list per clause, MapeiaOrdenacao matches the order entries to known field names, and
 * MontaSQLOrdenado writes the statement back from the lists. MontaFiltro stands apart from that
 * path and relies on the Tipo functions to decide whether a value is checked as a number or put in
 * quotes. The functions share no state; the output lists are cleared before they are filled.
 */
#include "foundation/ListaSQL.h"

#include "foundation/Erros.h"
#include "foundation/FormatacaoLista.h"

namespace orv {

// "Select Cast(A as integer) X, B" gives the tokens Select, Cast(A as integer), X, a comma and B.
// The quote flags and the parenthesis count carry over from one line to the next, while the token
// being built ends with its line.
void SeparaCampos(const QStringList& linhas, QStringList& tokens) {
    tokens.clear();
    bool aspasDuplas = false;
    bool aspasSimples = false;
    int parenteses = 0;
    for (const QString& linha : linhas) {
        QString token;
        auto completa = [&] {
            if (!token.isEmpty()) tokens << token;
            token.clear();
        };
        for (const QChar c : linha) {
            // Taken before the character is handled. Spaces and commas inside quotes or
            // parentheses stay in the token, so a literal such as 'a  b' keeps both its spaces.
            const bool protegido = aspasDuplas || aspasSimples || parenteses > 0;
            if (c == QLatin1Char(' ')) {
                if (!token.isEmpty() && !protegido)
                    completa();
                else if (protegido)
                    token += c;
            } else if (c == QLatin1Char('"')) {
                token += c;
                aspasDuplas = !aspasDuplas;
            } else if (c == QLatin1Char('\'')) {
                token += c;
                // A doubled quote inside a literal flips the flag twice, so the literal goes on as
                // before.
                aspasSimples = !aspasSimples;
            } else if (c == QLatin1Char('(')) {
                ++parenteses;
                token += c;
            } else if (c == QLatin1Char(')')) {
                // Without the guard a stray ")" would take the count to -1; the next "(" would
                // only bring it back to 0 and its contents would be split.
                if (parenteses > 0) --parenteses;
                token += c;
            } else if (c == QLatin1Char(',')) {
                if (protegido) {
                    token += c;
                } else {
                    completa();
                    // An unprotected comma becomes a token of its own: that is how ColetaClausula
                    // tells the end of an entry from a comma inside "In (1, 2)".
                    tokens << QStringLiteral(",");
                }
            } else {
                token += c;
            }
        }
        // A parenthesis left open at the end of a line therefore spans several tokens;
        // ColetaClausula joins them again with a space.
        completa();
    }
}

namespace {

// Collects the entries of one clause from position i up to (not including) a token in `fim`.
// With cortaAlias, an entry loses everything from a bare AS token on: the alias is not a column of
// the tables. Only a token AS counts, so a "Cast(x as integer)" keeps its parentheses intact.
int ColetaClausula(const QStringList& tokens, int i, const QStringList& fim, QStringList& destino, bool cortaAlias) {
    QString entrada;
    bool cortado = false;
    auto fecha = [&] {
        if (!entrada.isEmpty()) destino << entrada;
        entrada.clear();
        cortado = false;
    };
    for (; i < tokens.size(); ++i) {
        const QString t = tokens[i];
        // The stop token is not consumed: the index returned points at it, so the loop in
        // SeparaClausulasSQL opens the next clause there.
        if (fim.contains(t.toUpper())) break;
        if (t == QLatin1String(",")) {
            fecha();
            continue;
        }
        // The cut lasts until the next comma. "B as Total" is kept as "B ", while an alias written
        // without AS stays in the entry.
        if (cortaAlias && t.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0 && !entrada.isEmpty()) cortado = true;
        if (!cortado) entrada += t + QLatin1Char(' ');
    }
    fecha();
    return i;
}

}  // namespace

// Words that open no clause here stay in the entry being collected: DISTINCT goes with the first
// select field, and "Group By A Having Sum(B) > 0" gives the single group entry "A Having Sum(B) >
// 0 ". Entries keep a trailing space. GROUP BY and ORDER BY are accepted in either order.
void SeparaClausulasSQL(const QStringList& tokens, QStringList& camposSelect, QStringList& tabelasFrom,
                        QStringList& camposGroupBy, QStringList& camposOrderBy, QStringList& condicoesWhere) {
    camposSelect.clear();
    tabelasFrom.clear();
    camposGroupBy.clear();
    camposOrderBy.clear();
    condicoesWhere.clear();
    const QString SELECT = QStringLiteral("SELECT"), FROM = QStringLiteral("FROM"), WHERE = QStringLiteral("WHERE"),
                  ORDER = QStringLiteral("ORDER"), GROUP = QStringLiteral("GROUP"), BY = QStringLiteral("BY");
    int i = 0;
    while (i < tokens.size()) {
        const QString t = tokens[i].toUpper();
        // ORDER and GROUP open a clause only when BY follows; collection then starts two tokens
        // on, past the BY.
        const bool seguidoDeBy = i + 1 < tokens.size() && tokens[i + 1].toUpper() == BY;
        if (t == SELECT)
            i = ColetaClausula(tokens, i + 1, {FROM}, camposSelect, true);
        else if (t == FROM)
            i = ColetaClausula(tokens, i + 1, {WHERE, ORDER, GROUP}, tabelasFrom, false);
        else if (t == WHERE)
            i = ColetaClausula(tokens, i + 1, {ORDER, GROUP}, condicoesWhere, false);
        else if (t == ORDER && seguidoDeBy)
            i = ColetaClausula(tokens, i + 2, {GROUP}, camposOrderBy, false);
        else if (t == GROUP && seguidoDeBy)
            i = ColetaClausula(tokens, i + 2, {ORDER}, camposGroupBy, false);
        else
            ++i;
    }
}

// Only the first word of an entry is compared, without regard to case, so "codpro desc " finds
// CodPro. The result takes its spelling from nomesCampos and carries no direction.
void MapeiaOrdenacao(const QStringList& camposOrderBy, const QStringList& nomesCampos, QStringList& ordemAtual) {
    ordemAtual.clear();
    for (const QString& entrada : camposOrderBy) {
        const int branco = entrada.indexOf(QLatin1Char(' '));
        const QString nome = (branco < 0 ? entrada : entrada.left(branco)).toUpper();
        QString achado;
        for (const QString& campo : nomesCampos) {
            if (campo.toUpper() == nome) {
                achado = campo;
                break;
            }
        }
        // All or nothing: one entry that is not a known field, such as an expression, empties the
        // whole result, so a partial order is not reported.
        if (achado.isEmpty()) {
            ordemAtual.clear();
            return;
        }
        ordemAtual << achado;
    }
}

// Returns the statement as lines, with a comma after each entry but the last. WHERE, GROUP BY and
// ORDER BY are left out when their lists are empty.
QStringList MontaSQLOrdenado(const QStringList& camposSelect, const QStringList& tabelasFrom,
                             const QStringList& condicoesWhere, const QStringList& camposGroupBy,
                             const QStringList& camposOrderBy, const QStringList& camposOrdem) {
    QStringList sql;
    auto linhas = [&sql](const QStringList& entradas) {
        for (int i = 0; i < entradas.size(); ++i)
            sql << (i < entradas.size() - 1 ? entradas[i] + QLatin1Char(',') : entradas[i]);
    };
    sql << QStringLiteral("SELECT");
    linhas(camposSelect);
    sql << QStringLiteral("FROM");
    linhas(tabelasFrom);
    if (!condicoesWhere.isEmpty()) {
        sql << QStringLiteral("WHERE");
        linhas(condicoesWhere);
    }
    auto junta = [](const QStringList& l) {
        QStringList limpos;
        for (const QString& s : l) limpos << s.trimmed();
        return limpos.join(QStringLiteral(", "));
    };
    if (!camposGroupBy.isEmpty()) sql << QStringLiteral("GROUP BY") << junta(camposGroupBy);
    // The chosen order replaces the statement's own rather than adding to it; the original ORDER
    // BY returns when camposOrdem is empty.
    if (!camposOrdem.isEmpty())
        sql << QStringLiteral("ORDER BY") << junta(camposOrdem);
    else if (!camposOrderBy.isEmpty())
        sql << QStringLiteral("ORDER BY") << junta(camposOrderBy);
    return sql;
}

bool TipoTexto(QMetaType::Type tipo) { return tipo == QMetaType::QString; }

bool TipoDataHora(QMetaType::Type tipo) {
    return tipo == QMetaType::QDate || tipo == QMetaType::QTime || tipo == QMetaType::QDateTime;
}

// Byte arrays are quoted like text but are not TipoTexto, so MontaFiltro adds no "*" to them.
bool TipoEntreAspas(QMetaType::Type tipo) {
    return TipoTexto(tipo) || TipoDataHora(tipo) || tipo == QMetaType::QByteArray;
}

bool TipoNumerico(QMetaType::Type tipo) {
    switch (tipo) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

namespace {

// The same readings the row filter accepts: "1234.5", "1.234,5", "-3".
bool NumeroValido(const QString& texto) {
    QString t = texto.trimmed();
    if (t.contains(QLatin1Char(','))) {
        // The points must go before the comma is turned into one: "1.234,5" becomes "1234,5" and
        // then "1234.5"; the other way round it would end as "12345". Without a comma a point is
        // the decimal sign. Only this copy is changed, not the value the caller holds.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    t.toDouble(&ok);
    return ok && !t.isEmpty();
}

}  // namespace

// Builds two texts side by side: Expressao with the field's Nome, and Selecao with its label and
// the value as typed. For a text field DesPro labelled Produto, "=" and D'Or in a non-exact search
// give "DesPro like 'D''Or*'" and "Produto ='D'Or'". An empty value in a numeric field also
// throws.
TFiltroMontado MontaFiltro(const std::vector<TCondicaoFiltro>& condicoes, const std::vector<TCampoLista>& campos,
                           bool pesquisaExata) {
    TFiltroMontado f;
    for (size_t i = 0; i < condicoes.size(); ++i) {
        const TCondicaoFiltro& c = condicoes[i];
        if (c.Campo.isEmpty()) continue;
        const TCampoLista* campo = nullptr;
        for (const TCampoLista& k : campos)
            if (k.Rotulo == c.Campo) campo = &k;  // with repeated labels the last one counts
        if (!campo) continue;
        // A numeric value goes bare into the expression: anything but a number would change its meaning.
        if (TipoNumerico(campo->Tipo) && !NumeroValido(c.Valor))
            throw EOrvalis(QStringLiteral("Valor inválido para o campo %1!").arg(c.Campo));
        QString valorExpr = c.Valor.trimmed();
        QString valorSel = c.Valor;
        if (TipoEntreAspas(campo->Tipo)) {
            // Quotes typed inside the value are doubled so that they stay part of the text.
            QString v = c.Valor;
            v.replace(QLatin1Char('\''), QStringLiteral("''"));
            // The "*" makes a non-exact text search match by prefix. An empty value gets none, so
            // it stays a comparison with ''.
            const bool prefixo = TipoTexto(campo->Tipo) && !pesquisaExata && !c.Valor.isEmpty();
            valorExpr = QLatin1Char('\'') + v + (prefixo ? QStringLiteral("*") : QString()) + QLatin1Char('\'');
            valorSel = QLatin1Char('\'') + c.Valor + QLatin1Char('\'');
        }
        QString op = c.Operador == QLatin1String("#") ? QStringLiteral("<>") : c.Operador;
        if (c.Operador == QLatin1String("=") && !pesquisaExata) op = QStringLiteral("like");
        f.Expressao += campo->Nome + QLatin1Char(' ') + op + QLatin1Char(' ') + valorExpr;
        f.Selecao += c.Campo + QLatin1Char(' ') + c.Operador + valorSel;
        const bool proximoTemCampo = i + 1 < condicoes.size() && !condicoes[i + 1].Campo.isEmpty();
        // Ligacao belongs to the row before the link, so the last row's is ignored and the
        // expression does not end in "and" or "or".
        if (proximoTemCampo) {
            const QString lig = c.Ligacao == QLatin1String("E")    ? QStringLiteral("and")
                                : c.Ligacao == QLatin1String("OU") ? QStringLiteral("or")
                                                                   : QString();
            f.Expressao += QLatin1Char(' ') + lig + QLatin1Char(' ');
            f.Selecao += QLatin1Char(' ') + c.Ligacao + QLatin1Char(' ');
        }
    }
    return f;
}

QString FormataTotal(double valor) { return FormataMascaraLista(valor, QStringLiteral("###,###,###,##0.00##")); }

}  // namespace orv
