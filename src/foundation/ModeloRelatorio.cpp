/*
 * Runs a report query, keeps the fetched rows in memory as a table model, and filters, totals,
 * pivots and exports them. Opening loads a first page; later rows arrive when a view scrolls or
 * when an operation needs the complete result. Setting a filter text, totalling, pivoting and
 * exporting a model first read the query to its end, because a row count covers just what has been
 * fetched. A read that fails after opening does not throw: the rows already held stay and the
 * model is marked incomplete. Exports pass through a table of titles, a row count and a cell
 * callback, so the same writers serve a model and a pivot.
 */
#include "foundation/ModeloRelatorio.h"

#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cmath>
#include <xlsxwriter.h>

namespace orv {

// ---- Model ---------------------------------------------------------------------------------------------

TModeloRelatorio::TModeloRelatorio(QObject* parent) : QAbstractTableModel(parent) {}
TModeloRelatorio::~TModeloRelatorio() = default;

// Binds by position: valores follows the order of s.Nomes, so entry i is the value for name i.
// Names are compared without regard to case. The previous result is closed first, so a failure
// while opening leaves an empty model rather than the old rows.
void TModeloRelatorio::Abre(const QString& sentenca, const QList<TParametro>& parametros, const QString& conexao) {
    Fecha();
    const TSentencaPreparada s = PreparaSentenca(sentenca);
    QVariantList valores;
    for (const QString& nome : s.Nomes) {
        // A name with no valid parameter is still bound, as a null QString, which keeps one value
        // per name. If the list repeats a parameter, the last valid one wins, because the search
        // does not stop at the first match.
        QVariant v = QString();
        for (const TParametro& p : parametros)
            if (p.Nome.compare(nome, Qt::CaseInsensitive) == 0 && p.Valor.isValid()) v = p.Valor;
        valores << v;
    }
    m_consulta.Abre(s.Sql, valores, conexao);
    // The columns change inside a reset, so views drop their old layout. The reset starts after
    // the query has opened; an exception from opening therefore cannot leave it half done.
    beginResetModel();
    m_colunas = m_consulta.NumColunas();
    for (int c = 0; c < m_colunas; ++c) {
        m_nomes << m_consulta.NomeColuna(c);
        m_tipos.push_back(m_consulta.TipoColuna(c));
    }
    // Fecha left m_fim true, which makes Busca return at once; it must be cleared before the first
    // page is read.
    m_fim = false;
    endResetModel();
    try {
        // Called after endResetModel because Busca announces its own row insertion, which must not
        // be nested in a reset. Unlike later pages, a failure here closes the model and reaches
        // the caller.
        Busca(kPrimeiraPagina);
    } catch (...) {
        Fecha();
        throw;
    }
}

// Returns the model to no columns and no rows. Leaving m_fim true turns Busca, fetchMore and
// BuscaTodos into no-ops until Abre succeeds in opening another query.
void TModeloRelatorio::Fecha() {
    beginResetModel();
    m_consulta.Fecha();
    m_valores.clear();
    m_nomes.clear();
    m_tipos.clear();
    m_colunas = 0;
    m_linhas = 0;
    m_fim = true;
    m_incompleto = false;
    endResetModel();
}

// Goes by the column type recorded at opening, not by a cell's value. c must be between 0 and
// m_colunas - 1, since m_tipos is indexed without a check.
bool TModeloRelatorio::ColunaNumerica(int c) const {
    const QMetaType::Type t = m_tipos[size_t(c)];
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double;
}

bool TModeloRelatorio::ColunaInteira(int c) const {
    const QMetaType::Type t = m_tipos[size_t(c)];
    return t == QMetaType::Int || t == QMetaType::LongLong;
}

// The text that the grid, the filter, the pivot keys and the exports share, so a change here
// reaches them too. A date of 5 March 2024 gives 05/03/2024, and an integer 7 takes the default
// branch and gives 7 with no decimals.
QString TModeloRelatorio::TextoValor(const QVariant& v) {
    if (v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double: return FormataFloat(QStringLiteral("0.00"), v.toDouble());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default: return v.toString();
    }
}

// Reads up to n rows into a separate buffer before touching the model, so an exception from the
// query leaves the rows and the count as they were.
void TModeloRelatorio::Busca(int n) {
    if (m_fim) return;
    std::vector<QVariant> novos;
    const int lidas = m_consulta.Busca(n, novos);
    // Tested before the return for zero rows, so a query that yields nothing is also closed and
    // marked as finished.
    if (m_consulta.Fim()) {
        m_fim = true;
        m_consulta.Fecha();  // the read-only transaction and the attachment end with the rows
    }
    if (lidas == 0) return;
    // Qt expects an inclusive range: with 200 rows held and 50 read, it announces 200 to 249. Zero
    // rows must have returned above, or the last index would fall before the first.
    beginInsertRows(QModelIndex(), m_linhas, m_linhas + lidas - 1);
    m_valores.insert(m_valores.end(), std::make_move_iterator(novos.begin()), std::make_move_iterator(novos.end()));
    m_linhas += lidas;
    endInsertRows();
}

// Used on the paths that Qt views trigger, where an exception must not pass through Qt's own code.
// An EOrvalis becomes the FalhaLeitura signal and a false result; other exceptions still
// propagate.
bool TModeloRelatorio::BuscaSemLancar(int n) {
    try {
        Busca(n);
        return true;
    } catch (const EOrvalis& e) {
        // The rows read stay, marked as not the whole result; the grid never reads as complete.
        m_fim = true;
        // Separates this end from a normal one, since m_fim is true in both cases. Setting m_fim
        // also stops views and BuscaTodos from reading the closed query again.
        m_incompleto = true;
        m_consulta.Fecha();
        emit FalhaLeitura(e.Mensagem());
        return false;
    }
}

void TModeloRelatorio::fetchMore(const QModelIndex& p) {
    // A table has rows under the root alone, so a request for a cell's children reads nothing.
    if (p.isValid()) return;
    BuscaSemLancar(kPagina);
}

void TModeloRelatorio::BuscaTodos() {
    // Reads in batches until the end or the first failure; 120000 rows can arrive as 50000, 50000
    // and 20000, with an insertion announced for each batch. A failure ends the loop without
    // throwing, so a caller that needs a complete result must check for that itself.
    while (!m_fim && BuscaSemLancar(50000)) {
    }
}

QVariant TModeloRelatorio::data(const QModelIndex& i, int role) const {
    if (!i.isValid()) return {};
    const QVariant& v = Valor(i.row(), i.column());
    if (role == Qt::DisplayRole) return TextoValor(v);
    // The raw typed value, which totals and exports ask for so that numbers and dates do not pass
    // through their rounded display text.
    if (role == Qt::EditRole) return v;
    if (role == Qt::TextAlignmentRole && ColunaNumerica(i.column()))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TModeloRelatorio::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return m_nomes.value(section);
    return section + 1;
}

// ---- Filter, totals, pivot -----------------------------------------------------------------------------

namespace {
// Follows the chain of proxies down to the base model and reads it to the end. Without this,
// rowCount would cover just the pages fetched so far. A base model of another type is left as it
// is.
void LeTudo(QAbstractItemModel& m) {
    QAbstractItemModel* fonte = &m;
    while (auto* p = qobject_cast<QAbstractProxyModel*>(fonte)) fonte = p->sourceModel();
    if (auto* r = qobject_cast<TModeloRelatorio*>(fonte)) r->BuscaTodos();
}
}  // namespace

// Rows not yet fetched cannot match, so a non-empty text first forces the complete read; clearing
// the filter does not. The read happens while the old filter is still in force, and
// invalidateFilter then tests the rows against the new one.
void TFiltroRelatorio::DefineFiltro(int coluna, const QString& texto) {
    if (auto* r = qobject_cast<TModeloRelatorio*>(sourceModel()); r && !texto.isEmpty()) r->BuscaTodos();
    m_coluna = coluna;
    m_texto = texto;
    invalidateFilter();
}

// A negative m_coluna searches across the columns, and one match is enough. The comparison uses
// display text, so a date is found by 05/03 and not by its ISO form.
bool TFiltroRelatorio::filterAcceptsRow(int linha, const QModelIndex& pai) const {
    if (m_texto.isEmpty()) return true;
    QAbstractItemModel* m = sourceModel();
    for (int c = 0; c < m->columnCount(pai); ++c) {
        if (m_coluna >= 0 && c != m_coluna) continue;
        if (m->data(m->index(linha, c, pai), Qt::DisplayRole).toString().contains(m_texto, Qt::CaseInsensitive)) return true;
    }
    return false;
}

// Sums the rows the given model exposes, so passing the filter proxy totals the filtered rows.
// Null values and text that is not a number count as 0.
double TotalColuna(QAbstractItemModel& modelo, int coluna) {
    LeTudo(modelo);
    double t = 0;
    for (int l = 0; l < modelo.rowCount(); ++l) t += modelo.data(modelo.index(l, coluna), Qt::EditRole).toDouble();
    return t;
}

QString TextoTotal(double valor, bool inteira) {
    return QStringLiteral("Total: ") + FormataFloat(inteira ? QStringLiteral("#0") : QStringLiteral("#0.00"), valor);
}

// Groups by display text. A negative colLinha or colColuna puts the rows under one empty key, and
// a negative colValor counts rows instead of summing. Rows (A, X, 10), (A, Y, 5) and (B, X, 2)
// give values 10, 5 and 2, 0, line totals 15 and 2, column totals 12 and 5, and a total of 17.
TCubo MontaCubo(QAbstractItemModel& modelo, int colLinha, int colColuna, int colValor) {
    LeTudo(modelo);
    TCubo c;
    QMap<QString, QMap<QString, double>> soma;
    QMap<QString, bool> linhas, colunas;
    for (int l = 0; l < modelo.rowCount(); ++l) {
        const QString kl = colLinha >= 0 ? modelo.data(modelo.index(l, colLinha)).toString() : QString();
        const QString kc = colColuna >= 0 ? modelo.data(modelo.index(l, colColuna)).toString() : QString();
        const double v = colValor >= 0 ? modelo.data(modelo.index(l, colValor), Qt::EditRole).toDouble() : 1.0;
        soma[kl][kc] += v;
        linhas[kl] = true;
        colunas[kc] = true;
    }
    // QMap returns its keys sorted as text, so 10 comes before 9, and dates are ordered by day
    // before month and year.
    c.Linhas = linhas.keys();
    c.Colunas = colunas.keys();
    c.Valores.assign(size_t(c.Linhas.size()), std::vector<double>(size_t(c.Colunas.size()), 0.0));
    c.TotalLinha.assign(size_t(c.Linhas.size()), 0.0);
    c.TotalColuna.assign(size_t(c.Colunas.size()), 0.0);
    for (int i = 0; i < c.Linhas.size(); ++i)
        for (int j = 0; j < c.Colunas.size(); ++j) {
            // A pair that did not occur in the rows reads as 0, and value() does not insert it
            // into the map.
            const double v = soma.value(c.Linhas[i]).value(c.Colunas[j]);
            c.Valores[i][j] = v;
            c.TotalLinha[i] += v;
            c.TotalColuna[j] += v;
            c.Total += v;
        }
    return c;
}

// ---- Export ------------------------------------------------------------------------------------------

namespace {

// The leading characters that make spreadsheet programs read a text cell as a formula when they
// open a text file.
bool PareceFormula(const QString& t) {
    return !t.isEmpty() && (t[0] == QLatin1Char('=') || t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-') ||
                            t[0] == QLatin1Char('@') || t[0] == QLatin1Char('\t') || t[0] == QLatin1Char('\r'));
}

// Judges the cell itself, unlike ColunaNumerica, so a null in a numeric column is not a number and
// is written as empty text.
bool Numero(const QVariant& v) {
    const int t = v.typeId();
    return !v.isNull() && (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double);
}

QString Celula(const QVariant& v) { return TModeloRelatorio::TextoValor(v); }

// How many characters a number takes as a spreadsheet shows it with thousands and two decimals.
int LarguraNumero(double v, int decimais, bool agrupa) {
    // The sign is left out here so that it does not count as a digit for grouping. For
    // -1234567.891 with two decimals and grouping, the text has 10 characters, 7 integer digits
    // add 2 separators, and the sign brings the result to 13.
    QString s = QString::number(std::fabs(v), 'f', decimais);
    const int inteiros = int(s.indexOf(QLatin1Char('.')) < 0 ? s.size() : s.indexOf(QLatin1Char('.')));
    return int(s.size()) + (agrupa ? (inteiros - 1) / 3 : 0) + (v < 0 ? 1 : 0);
}

void EscreveXlsx(const QString& destino, const TTabelaExportacao& t) {
    lxw_workbook_options op{};
    // In this mode libxlsxwriter keeps just the current row in memory, so cells must be written
    // row by row from the top, as the loops below do. Filling the sheet column by column would
    // lose cells.
    op.constant_memory = LXW_TRUE;
    // The library's working files live here and QTemporaryDir deletes the directory when
    // destroyed, so it must outlast workbook_close.
    QTemporaryDir tmp;
    QByteArray dirTmp = tmp.path().toUtf8();
    op.tmpdir = dirTmp.data();
    const QByteArray caminho = QFile::encodeName(destino);
    lxw_workbook* wb = workbook_new_opt(caminho.constData(), &op);
    if (!wb) throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(destino));
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Relatorio");
    lxw_format* negrito = workbook_add_format(wb);
    format_set_bold(negrito);
    lxw_format* fValor = workbook_add_format(wb);
    format_set_num_format(fValor, "#,##0.00");
    lxw_format* fDinheiro = workbook_add_format(wb);
    // The second section is for negative amounts and puts the minus sign before the currency
    // symbol.
    format_set_num_format(fDinheiro, "[$R$-416] #,##0.00;-[$R$-416] #,##0.00");
    lxw_format* fData = workbook_add_format(wb);
    format_set_num_format(fData, "dd/mm/yyyy");
    lxw_format* fDataHora = workbook_add_format(wb);
    format_set_num_format(fDataHora, "dd/mm/yyyy hh:mm:ss");
    const int colunas = int(t.Titulos.size());
    // Formatos may be shorter than Titulos; the columns beyond its end are treated as Automatico.
    auto formato = [&](int c) { return c < t.Formatos.size() ? t.Formatos[c] : TFormatoCelula::Automatico; };
    // Each column's width: its title (bold) or its widest cell as shown, whichever is wider.
    QVector<int> largura(colunas, 0);
    for (int c = 0; c < colunas; ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), t.Titulos[c].toUtf8().constData(), negrito);
        largura[c] = int(t.Titulos[c].size()) + 1;
    }
    for (int l = 0; l < t.Linhas; ++l) {
        // Sheet row 0 holds the titles, so table row 0 goes to sheet row 1.
        const lxw_row_t r = lxw_row_t(l + 1);
        for (int c = 0; c < colunas; ++c) {
            const QVariant v = t.Valor(l, c);
            const lxw_col_t col = lxw_col_t(c);
            if (v.isNull() || !v.isValid()) continue;
            int mostra = 0;
            if (Numero(v)) {
                const TFormatoCelula f = formato(c);
                // An integer shows two decimals when its column has an explicit format; in an
                // Automatico column it gets no number format. An integer 1234 under Dinheiro is
                // measured as 7 characters for 1234.00, 1 separator and 3 for the symbol and
                // space, 11 in total.
                const bool real = v.typeId() == QMetaType::Double || f != TFormatoCelula::Automatico;
                lxw_format* fmt = f == TFormatoCelula::Dinheiro ? fDinheiro : real ? fValor : nullptr;
                worksheet_write_number(ws, r, col, v.toDouble(), fmt);
                mostra = real ? LarguraNumero(v.toDouble(), 2, true) + (f == TFormatoCelula::Dinheiro ? 3 : 0)
                              : LarguraNumero(v.toDouble(), 0, false);
            } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                const QDateTime d = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                                double(d.time().second())};
                worksheet_write_datetime(ws, r, col, &dt, v.typeId() == QMetaType::QDate ? fData : fDataHora);
                // The lengths of dd/mm/yyyy and dd/mm/yyyy hh:mm:ss.
                mostra = v.typeId() == QMetaType::QDate ? 10 : 19;
            } else {
                // A string cell is never a formula in a workbook; the apostrophe keeps it so when the
                // sheet is saved again as text and opened elsewhere.
                QString s = Celula(v);
                if (PareceFormula(s)) s.prepend(QLatin1Char('\''));
                worksheet_write_string(ws, r, col, s.toUtf8().constData(), nullptr);
                mostra = int(s.size());
            }
            // Leaves one spare character. When the widths are applied they are capped at 80 and
            // get one more, so 11 shown characters give a width of 13 and a 200-character text
            // gives 81.
            largura[c] = std::max(largura[c], mostra + 1);
        }
    }
    // The widths go in the sheet's column list, written when the workbook closes.
    for (int c = 0; c < colunas; ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::min(largura[c], 80) + 1, nullptr);
    // The library assembles and writes the file at this point, so an error such as a full disk
    // shows up here. The call also frees the workbook, after which wb and its formats must not be
    // used.
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(destino));
}

QByteArray TextoCsv(const TTabelaExportacao& t) {
    auto campo = [](QString s) {
        // The apostrophe goes in before the quoting, so it ends up inside the quotes: =a;b becomes
        // "'=a;b".
        if (PareceFormula(s)) s.prepend(QLatin1Char('\''));
        if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')))
            s = QLatin1Char('"') + s.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        return s;
    };
    QString out;
    QStringList l;
    for (const QString& ti : t.Titulos) l << campo(ti);
    out += l.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (int r = 0; r < t.Linhas; ++r) {
        l.clear();
        for (int c = 0; c < t.Titulos.size(); ++c) {
            const QVariant v = t.Valor(r, c);
            // Numbers stay numbers (a negative amount is not a formula).
            l << (Numero(v) ? Celula(v) : campo(Celula(v)));
        }
        out += l.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding and show accented
    // letters correctly.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray TextoHtml(const TTabelaExportacao& t) {
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Relatório</title></head>"
                                 "<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const QString& ti : t.Titulos) out += QStringLiteral("<th>") + ti.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (int r = 0; r < t.Linhas; ++r) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < t.Titulos.size(); ++c) {
            const QVariant v = t.Valor(r, c);
            // Text is escaped so that characters such as < and & appear as written instead of
            // being read as markup. A null cell becomes an empty, left-aligned one.
            out += (Numero(v) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                   Celula(v).toHtmlEscaped() + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body></html>\n");
    return out.toUtf8();
}

QByteArray TextoTxt(const TTabelaExportacao& t) {
    // Tabs and line feeds separate columns and rows in this format, which has no quoting, so
    // inside a value they become spaces.
    auto limpa = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); };
    QString out;
    QStringList l;
    for (const QString& ti : t.Titulos) l << limpa(ti);
    out += l.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (int r = 0; r < t.Linhas; ++r) {
        l.clear();
        for (int c = 0; c < t.Titulos.size(); ++c) l << limpa(Celula(t.Valor(r, c)));
        out += l.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

}  // namespace

// The extension picks the format without regard to case, and an unknown one throws before a file
// is touched. A workbook is written by its library straight to a path; the other formats are built
// in memory as bytes and then saved.
void ExportaTabela(const QString& arquivo, const TTabelaExportacao& tabela) {
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(arquivo);
    if (ext == QLatin1String("xlsx")) {
        // The workbook is written beside the target and renamed when whole.
        const QString tmp = arquivo + QStringLiteral(".tmp");
        QFile::remove(tmp);
        try {
            EscreveXlsx(tmp, tabela);
        } catch (...) {
            QFile::remove(tmp);
            throw;
        }
        // QFile::rename does not overwrite an existing file, so the old target has to go first.
        QFile::remove(arquivo);
        if (!QFile::rename(tmp, arquivo)) {
            QFile::remove(tmp);
            throw EOrvalis(falha);
        }
        return;
    }
    QByteArray bytes;
    if (ext == QLatin1String("csv")) bytes = TextoCsv(tabela);
    else if (ext == QLatin1String("html") || ext == QLatin1String("htm")) bytes = TextoHtml(tabela);
    else if (ext == QLatin1String("txt")) bytes = TextoTxt(tabela);
    else throw EOrvalis(QStringLiteral("Formato de arquivo não suportado: \"%1\"!").arg(ext));
    QSaveFile f(arquivo);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed open or
    // write leaves an existing file unchanged.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) throw EOrvalis(falha);
}

// Copies no cells: the callback reads the model when the writer asks. The model must therefore
// outlive the table and keep its rows unchanged until the export ends, because Linhas is fixed
// here.
TTabelaExportacao TabelaDoModelo(QAbstractItemModel& modelo, const QList<int>& colunas) {
    LeTudo(modelo);
    TTabelaExportacao t;
    for (int c : colunas) t.Titulos << modelo.headerData(c, Qt::Horizontal).toString();
    t.Linhas = modelo.rowCount();
    QAbstractItemModel* m = &modelo;
    // Maps a position in the export to a model column: with colunas 4, 1, export column 1 reads
    // model column 1 and export column 0 reads model column 4.
    t.Valor = [m, colunas](int l, int c) { return m->data(m->index(l, colunas[c]), Qt::EditRole); };
    return t;
}

// Lays the pivot out with a label column in front, a total column at the end and a total row at
// the bottom. A cube of 2 by 2 becomes 3 rows by 4 columns, with the grand total at row 2, column
// 3. The callback holds its own copy of the cube, so the original may be destroyed before the
// export.
TTabelaExportacao TabelaDoCubo(const TCubo& cubo, const QString& tituloLinhas) {
    TTabelaExportacao t;
    t.Titulos << tituloLinhas << cubo.Colunas << QStringLiteral("Total");
    t.Linhas = int(cubo.Linhas.size()) + 1;
    t.Valor = [cubo](int l, int c) -> QVariant {
        const bool totalLinha = l == cubo.Linhas.size();
        if (c == 0) return totalLinha ? QStringLiteral("Total") : cubo.Linhas[l];
        const bool totalCol = c == cubo.Colunas.size() + 1;
        // Column 0 holds the labels, so table column c is cube column c - 1.
        if (totalLinha) return totalCol ? cubo.Total : cubo.TotalColuna[size_t(c - 1)];
        return totalCol ? cubo.TotalLinha[size_t(l)] : cubo.Valores[size_t(l)][size_t(c - 1)];
    };
    return t;
}

}  // namespace orv
