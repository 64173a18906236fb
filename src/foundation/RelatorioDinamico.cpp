/*
 * Finds the typed parameters in a report's SQL, converts the text typed for them, parses package
 * lines into reports and stores reports in the Relatorios table. One scanner, Ocorrencias, feeds
 * both the parameter list and the prepared statement, so the two agree on what is a parameter.
 * Package text goes from LinhasPacote through LePacoteRelatorios to ImportaRelatorios, which
 * inserts or overwrites one report at a time. Nothing is remembered between calls: the database
 * functions work on the connection they are given.
 */
#include "foundation/RelatorioDinamico.h"

#include "foundation/LeituraDigitada.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>

namespace orv {
namespace {

bool CaractereNome(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// One occurrence of a parameter in the text: where it starts (the colon), its length, the token.
struct TOcorrencia {
    int Inicio = 0;
    // Counts the colon and the suffix too: 14 for ":DataInicial&d".
    int Tamanho = 0;
    QString Token;  // "DataInicial&d"
};

// Walks the SQL text and finds the parameters outside literals, quoted names and comments.
QList<TOcorrencia> Ocorrencias(const QString& sql) {
    QList<TOcorrencia> r;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quotes inside are doubled; the literal ends at the first single one.
            ++i;
            // In 'it''s' the first inner quote is followed by another, so both are skipped and the
            // scan goes on to the last one.
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps over the closing quote. An unterminated literal leaves i at n + 1 here, which
            // still ends the outer loop.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int fim = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
        } else if (c == QLatin1Char(':')) {
            int j = i + 1;
            while (j < n && CaractereNome(sql[j])) ++j;
            // A colon with no name after it, as in ":=", is ordinary text; only the colon is
            // skipped and the scan resumes right behind it.
            if (j == i + 1) {
                ++i;
                continue;
            }
            // An optional type suffix: '&' and letters.
            if (j < n && sql[j] == QLatin1Char('&')) {
                int k = j + 1;
                while (k < n && sql[k].isLetter()) ++k;
                // At least one letter must follow the '&'. In ":a&1" or ":a & b" the '&' stays in
                // the SQL as an operator, and the token is just "a".
                if (k > j + 1) j = k;
            }
            r.append({i, j - i, sql.mid(i + 1, j - i - 1)});
            i = j;
        } else {
            ++i;
        }
    }
    return r;
}

// "DataInicial&D" gives the name "DataInicial" and the type "&d"; a bare "pCod" gets "&s". The
// type is put in lower case, the name keeps its spelling.
TParametro ParametroDoToken(const QString& token) {
    TParametro p;
    const int e = token.indexOf(QLatin1Char('&'));
    p.Rotulo = e < 0 ? token : token.left(e);
    p.Nome = p.Rotulo;
    p.Tipo = e < 0 ? QStringLiteral("&s") : token.mid(e).toLower();
    return p;
}

}  // namespace

QList<TParametro> ParametrosRelatorio(const QString& sql) {
    QList<TParametro> r;
    QStringList vistos;
    for (const TOcorrencia& o : Ocorrencias(sql)) {
        // The whole token is compared, suffix included: ":x&d" and ":X&D" are one parameter in the
        // first spelling, while ":x&d" and ":x&i" are two that share a name.
        if (vistos.contains(o.Token, Qt::CaseInsensitive)) continue;
        vistos << o.Token;
        r << ParametroDoToken(o.Token);
    }
    return r;
}

TSentencaPreparada PreparaSentenca(const QString& sql) {
    TSentencaPreparada s;
    int desde = 0;
    // Copies the text between parameters unchanged and puts one '?' for each occurrence, repeated
    // ones included, so that the positions in Nomes match the placeholders. "a = :x&d and b = :y"
    // becomes "a = ? and b = ?" with the names "x" and "y".
    for (const TOcorrencia& o : Ocorrencias(sql)) {
        s.Sql += sql.mid(desde, o.Inicio - desde);
        s.Sql += QLatin1Char('?');
        s.Nomes << ParametroDoToken(o.Token).Nome;
        desde = o.Inicio + o.Tamanho;
    }
    s.Sql += sql.mid(desde);
    return s;
}

QVariant ValorParametro(const TParametro& p, const QString& texto) {
    const QString t = texto.trimmed();
    const QString tipo = p.Tipo.toLower();
    auto erro = [&](const QString& oque) {
        return EConversao(QStringLiteral("'%1' não é %2 válido para o parâmetro %3!").arg(t, oque, p.Rotulo));
    };
    // Text goes back as typed, blanks at either end included; only the other types work on the
    // trimmed copy.
    if (tipo == QLatin1String("&s")) return texto;
    if (tipo == QLatin1String("&i")) {
        if (t.isEmpty()) return 0;
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (!ok) throw erro(QStringLiteral("um número inteiro"));
        return v;
    }
    if (tipo == QLatin1String("&f")) {
        if (t.isEmpty()) return 0.0;
        double v = 0;
        if (!TentaLerValor(t, v)) throw erro(QStringLiteral("um valor"));
        return v;
    }
    if (tipo == QLatin1String("&d")) {
        // The untouched mask ("//", "__/__/____") is no date given; "01/02/24" completes as the
        // date edits do.
        bool valida = true;
        const QString completa = CompletaDataTexto(t, QDate::currentDate(), valida);
        // Valid but empty means that no date was given. This test must come before the parsing
        // below, which would reject the empty text.
        if (valida && completa.isEmpty()) return QDate::currentDate();
        const QDate d = QDate::fromString(completa, QStringLiteral("dd/MM/yyyy"));
        // The second test catches text that has the shape of a date but names no real day, such as
        // "31/02/2024".
        if (!valida || !d.isValid())
            throw EConversao(QStringLiteral("'%1' não é uma data válida para o parâmetro %2!").arg(t, p.Rotulo));
        return d;
    }
    return QVariant();
}

// ---- Package files ---------------------------------------------------------------------------------

TPacoteRelatorios LePacoteRelatorios(const QStringList& linhas) {
    TPacoteRelatorios pac;
    // State of the line reader: Livre ignores lines that are not markers, Titulo and Categoria
    // wait for a single line, and Sql collects lines until a marker.
    enum { Livre, Titulo, Categoria, Sql } estado = Livre;
    TRelatorioPacote atual;
    QStringList sql;
    for (QString linha : linhas) {
        if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
        // Markers are recognised in either case and with blanks around them, so " [fim] " ends a
        // statement. The line itself is left alone, because the SQL keeps its indentation.
        const QString marca = linha.trimmed().toUpper();
        const bool ehMarca = marca == QLatin1String("[RELATORIO]") || marca == QLatin1String("[CATEGORIA]") ||
                             marca == QLatin1String("[SQL]") || marca == QLatin1String("[FIM]");
        if (estado == Sql) {
            if (marca == QLatin1String("[FIM]")) {
                atual.Sentenca = sql.join(QLatin1Char('\n'));
                // The parts are checked only here, at the end of the report, so the title and the
                // category may come in either order before the statement.
                if (atual.Descricao.trimmed().isEmpty() || atual.Categoria.trimmed().isEmpty() ||
                    atual.Sentenca.trimmed().isEmpty())
                    ++pac.Incompletos;
                else
                    pac.Relatorios << atual;
                estado = Livre;
                continue;
            }
            if (!ehMarca) {
                sql << linha;
                continue;
            }
            // Another part begins before "[FIM]": the report was cut short.
            ++pac.Incompletos;
            // No "continue" here: the marker that interrupted the statement goes on to the chain
            // below and opens its own part. A "[RELATORIO]" in the middle of the SQL thus starts
            // the next report, and only the cut one is lost.
            estado = Livre;
        } else if (estado == Titulo || estado == Categoria) {
            if (!ehMarca) {
                (estado == Titulo ? atual.Descricao : atual.Categoria) = linha.trimmed();
                // One line is taken even when it is blank; a title or category left blank makes
                // the report count as incomplete at its "[FIM]".
                estado = Livre;
                continue;
            }
            estado = Livre;  // a marker where the title or category should be: read it as a marker
        }
        // A "[FIM]" outside a statement matches none of these and leaves the state at Livre.
        if (marca == QLatin1String("[RELATORIO]")) {
            estado = Titulo;
        } else if (marca == QLatin1String("[CATEGORIA]")) {
            estado = Categoria;
        } else if (marca == QLatin1String("[SQL]")) {
            estado = Sql;
            sql.clear();
        }
    }
    // The lines ran out before "[FIM]", the only marker that delivers a report.
    if (estado == Sql) ++pac.Incompletos;
    return pac;
}

QStringList LinhasPacote(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EOrvalis(QStringLiteral("Não foi possível ler o arquivo \"%1\"!").arg(arquivo));
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    // The error flag is known only after the whole text is decoded. Latin-1 gives every byte a
    // character, so the fallback cannot fail.
    if (utf8.hasError()) texto = QString::fromLatin1(bytes);
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList l = texto.split(QLatin1Char('\n'));
    // A final line break makes split return an extra empty item: "a\nb\n" gives "a", "b" and "".
    // Only that one is dropped; blank lines before it stay.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// ---- Registry ---------------------------------------------------------------------------------------

std::optional<TRelatorio> LeRelatorio(int idRel, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select IdRel, DescRelatorio, Categoria, Sentenca, Inativo From Relatorios "
                                            "Where IdRel = ?"),
                             {idRel}, db);
    if (!q.next()) return std::nullopt;
    TRelatorio r;
    r.IdRel = q.value(0).toInt();
    r.DescRelatorio = q.value(1).toString();
    r.Categoria = q.value(2).toString();
    r.Sentenca = q.value(3).toString();
    // Anything but "S", NULL included, reads as active; the trim allows for a value padded with
    // blanks.
    r.Inativo = q.value(4).toString().trimmed() == QLatin1String("S");
    return r;
}

int IncluiRelatorio(const TRelatorio& r, QSqlDatabase db) {
    // The number comes from here alone: an IdRel already set in r is ignored, and the caller
    // learns the new one from the return value.
    const int id = ProximoCodigo(QStringLiteral("RELATORIOS"), QStringLiteral("IDREL"), QString(), db);
    ExecutaSQL(QStringLiteral("Insert into Relatorios (IdRel, DescRelatorio, Categoria, Sentenca, Inativo) "
                              "Values (?, ?, ?, ?, ?)"),
               {id, r.DescRelatorio.trimmed(), r.Categoria.trimmed(), r.Sentenca,
                r.Inativo ? QStringLiteral("S") : QStringLiteral("N")},
               db);
    return id;
}

bool AlteraRelatorio(const TRelatorio& r, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Relatorios Set DescRelatorio = ?, Sentenca = ?, Inativo = ?, "
                                            "Categoria = ? Where IdRel = ?"),
                             {r.DescRelatorio.trimmed(), r.Sentenca, r.Inativo ? QStringLiteral("S") : QStringLiteral("N"),
                              r.Categoria.trimmed(), r.IdRel},
                             db);
    return q.numRowsAffected() > 0;
}

TGravacaoRelatorio GravaAlteracaoRelatorio(const TRelatorio& lido, const TRelatorio& novo, QSqlDatabase db) {
    const auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    struct TColuna {
        const char* nome;
        QString antes, depois;
        bool aparado;   // compared without blanks at either end, as written
    };
    const TColuna colunas[] = {
        {"DescRelatorio", lido.DescRelatorio, novo.DescRelatorio.trimmed(), true},
        {"Categoria", lido.Categoria, novo.Categoria.trimmed(), true},
        {"Sentenca", lido.Sentenca, novo.Sentenca, false},
        {"Inativo", sn(lido.Inativo), sn(novo.Inativo), false},
    };
    QStringList atribuicoes, condicoes;
    QVariantList valores, conferidos;
    // One pass builds the Set list, the conditions and both value lists, so they stay in step.
    // When only the title goes from "A" to "B", the statement is "Set DescRelatorio = ? Where
    // IdRel = ? And Coalesce(DescRelatorio, '') = ?" with "B", the number and "A".
    for (const TColuna& c : colunas) {
        // The old text is trimmed just for this test: blanks stored around an otherwise equal
        // title are not a change by the user.
        if ((c.aparado ? c.antes.trimmed() : c.antes) == c.depois) continue;
        atribuicoes << QStringLiteral("%1 = ?").arg(QLatin1String(c.nome));
        valores << c.depois;
        // The stored value is still the one read (NULL read as empty text).
        condicoes << QStringLiteral("Coalesce(%1, '') = ?").arg(QLatin1String(c.nome));
        // Untrimmed, since it must equal what the table holds, blanks included.
        conferidos << c.antes;
    }
    const auto existe = [&] { return ValorSQL(QStringLiteral("Select 1 From Relatorios Where IdRel = ?"), {lido.IdRel}, db).isValid(); };
    // Without this return the statement below would have an empty Set list and a dangling "And".
    if (atribuicoes.isEmpty()) return existe() ? TGravacaoRelatorio::Gravado : TGravacaoRelatorio::NaoExiste;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Relatorios Set ") + atribuicoes.join(QStringLiteral(", ")) +
                                 QStringLiteral(" Where IdRel = ? And ") + condicoes.join(QStringLiteral(" And ")),
                             valores + QVariantList{lido.IdRel} + conferidos, db);
    if (q.numRowsAffected() == 1) return TGravacaoRelatorio::Gravado;
    // No row updated has two causes, a deleted report or a changed column; looking the number up
    // again tells them apart.
    return existe() ? TGravacaoRelatorio::AlteradoEmOutraEstacao : TGravacaoRelatorio::NaoExiste;
}

bool ExcluiRelatorio(int idRel, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Relatorios Where IdRel = ?"), {idRel}, db);
    return q.numRowsAffected() > 0;
}

QStringList CategoriasRelatorios(QSqlDatabase db) {
    QStringList r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Distinct Categoria from Relatorios Where Categoria is not null "
                                            "Order By 1"),
                             {}, db);
    while (q.next()) r << q.value(0).toString();
    return r;
}

TResultadoImportacao ImportaRelatorios(const QList<TRelatorioPacote>& relatorios, QSqlDatabase db) {
    TResultadoImportacao r;
    for (const TRelatorioPacote& p : relatorios) {
        try {
            // LePacoteRelatorios delivers title and category trimmed and IncluiRelatorio stores
            // them trimmed, so importing a package again finds the reports it added before.
            const QVariant existente = ValorSQL(QStringLiteral("Select IdRel from Relatorios Where DescRelatorio = ? "
                                                               "and Categoria = ?"),
                                                {p.Descricao, p.Categoria}, db);
            // Inativo keeps its default, so a report that is overwritten becomes active, as a new
            // one is.
            TRelatorio rel;
            rel.DescRelatorio = p.Descricao;
            rel.Categoria = p.Categoria;
            rel.Sentenca = p.Sentenca;
            if (existente.isValid()) {
                // Asked before anything is written: no transaction waits for the answer.
                if (!Confirma(QStringLiteral("Relatório \"%1\" já existe.\nDeseja sobrescrever?").arg(p.Descricao))) {
                    ++r.Ignorados;
                    continue;
                }
                rel.IdRel = existente.toInt();
                // False here means that the report was gone by the time the user had answered.
                if (AlteraRelatorio(rel, db))
                    ++r.Alterados;
                else
                    ++r.Falhas;
            } else {
                IncluiRelatorio(rel, db);
                ++r.Incluidos;
            }
        } catch (const EOrvalis&) {
            // The try block covers a single report, so the loop goes on with the next one. An
            // exception not derived from EOrvalis leaves the function, and the counts are lost.
            ++r.Falhas;
        }
    }
    return r;
}

// ---- Menu ------------------------------------------------------------------------------------------

QList<TCategoriaMenu> MenuRelatorios(QSqlDatabase db) {
    QList<TCategoriaMenu> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select distinct Categoria from Relatorios Where Inativo = 'N' "
                                            "Order by Categoria"),
                             {}, db);
    while (q.next()) r.append({q.value(0).toString(), {}});
    // The categories are read to the end before this loop runs a query for each, and the reference
    // lets it fill the entries in place.
    for (TCategoriaMenu& c : r) {
        QSqlQuery s = ExecutaSQL(QStringLiteral("Select IdRel, DescRelatorio From Relatorios Where Categoria = ? "
                                                "Order By DescRelatorio"),
                                 {c.Categoria}, db);
        while (s.next()) c.Relatorios.append({s.value(0).toInt(), s.value(1).toString()});
    }
    return r;
}

QSet<int> RelatoriosLiberados(const QString& usuario, QSqlDatabase db) {
    QSet<int> r;
    // The name is trimmed and put in upper case before the lookup: " maria " searches for "MARIA".
    // A user without grants gets an empty set.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select A.IdRel From AcessoRD A Where A.Usuario = ? Order By A.IdRel"),
                             {usuario.trimmed().toUpper()}, db);
    while (q.next()) r.insert(q.value(0).toInt());
    return r;
}

}  // namespace orv
