/*
 * Feeds a list view from a SELECT, with filter, search, totals and spreadsheet export on top.
 * TResultadoLista owns the reader and copies its rows page by page into one flat vector;
 * TModeloLista is the proxy over it that adds labels, masks, visibility and the compiled
 * TFiltroLista. Abre must succeed before the rest has rows to work on. Filtering, searching,
 * totals and export first read the remaining rows through BuscaTodos. A failed fetch does not
 * throw: the source model stores the error, and Abre and Totaliza check for it and raise it. Row
 * numbers in the public methods are those of the filtered list.
 */
#include "foundation/ModeloLista.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/FormatacaoLista.h"
#include "foundation/LeituraSQL.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <xlsxwriter.h>

namespace orv {
namespace {

const QString kValorInvalido = QStringLiteral("Valor inválido !");

// The list's own words before the system's words for the refusal (already logged where it was read).
EBancoDados MesmoErro(const EBancoDados& e) {
    return EBancoDados(QStringLiteral("Erro ao acessar o banco de dados !\r\n") + e.Mensagem(), e.TextoServidor(), e.Codigo());
}

// First column of the first row, or a null QVariant when the statement gives no row.
QVariant ValorLeituraNomeada(const QString& sql, const QVariantMap& parametros, QSqlDatabase db) {
    TLeituraSQL l(sql, parametros, db);
    return l.Proxima() ? l.Valor(0) : QVariant();
}
const QString kPesquisaInvalida = QStringLiteral("Valor para pesquisa inválido !");

bool LeNumero(const QString& texto, double& valor) {
    QString t = texto.trimmed();
    // A comma marks the Brazilian form, where dots group thousands: "1.234,56" becomes 1234.56.
    // Without a comma the dot is the decimal point, so "1.5" is 1.5.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    valor = t.toDouble(&ok);
    return ok && !t.isEmpty();
}

// Tries the formats in order and takes the first that fits the whole text. A date without a time
// means midnight. On failure valor is left untouched.
bool LeDataHora(const QString& texto, QDateTime& valor) {
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "HH:mm:ss", "HH:mm"}) {
        const QString fmt = QString::fromLatin1(f);
        // Time formats go through QTime, because QDateTime would fill in Qt's own default day. The
        // day set here must equal the one in ComoDataHora, or a typed time would not match a time
        // column.
        if (fmt.startsWith(QLatin1String("HH"))) {
            const QTime h = QTime::fromString(t, fmt);
            if (h.isValid()) {
                valor = QDateTime(QDate(1899, 12, 30), h);
                return true;
            }
            continue;
        }
        const QDateTime d = QDateTime::fromString(t, fmt);
        if (d.isValid()) {
            valor = d;
            return true;
        }
    }
    return false;
}

// Brings date, time and timestamp values to one type so that they can be compared with what
// LeDataHora returns.
QDateTime ComoDataHora(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime) return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

bool LeLogico(const QString& texto, bool& valor) {
    const QString t = texto.trimmed().toUpper();
    // The comma operator sets valor and then returns true. Accepted in either case: TRUE, S, 1 and
    // FALSE, N, 0.
    if (t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("1")) return valor = true, true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("N") || t == QLatin1String("0")) return valor = false, true;
    return false;
}

// Converts a typed value for a field of the given type; false when it does not suit.
bool ConverteValor(QMetaType::Type tipo, const QString& texto, QVariant& destino) {
    // Numbers become double, and dates and times QDateTime, whatever the exact column type;
    // Compara relies on this.
    if (TipoNumerico(tipo)) {
        double d;
        if (!LeNumero(texto, d)) return false;
        destino = d;
    } else if (TipoDataHora(tipo)) {
        QDateTime d;
        if (!LeDataHora(texto, d)) return false;
        destino = d;
    } else if (tipo == QMetaType::Bool) {
        bool b;
        if (!LeLogico(texto, b)) return false;
        destino = b;
    } else {
        // Text suits as typed, blanks included.
        destino = texto;
    }
    return true;
}

// -1, 0 or 1; the caller has converted `valor` for the field's type.
int Compara(QMetaType::Type tipo, const QVariant& campo, const QVariant& valor, Qt::CaseSensitivity caixa) {
    if (TipoNumerico(tipo)) {
        const double a = campo.toDouble(), b = valor.toDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (TipoDataHora(tipo)) {
        // Only the field needs ComoDataHora, since it may still be a QDate or QTime; valor is
        // already a QDateTime.
        const QDateTime a = ComoDataHora(campo), b = valor.toDateTime();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // False counts as 0 and true as 1, so the difference is already -1, 0 or 1.
    if (tipo == QMetaType::Bool) return int(campo.toBool()) - int(valor.toBool());
    const int c = QString::compare(campo.toString(), valor.toString(), caixa);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Reads the filter expression into words: names, operators, quoted texts (quotes doubled inside).
QStringList PalavrasFiltro(const QString& e) {
    // For example, NOMECLI like 'D''AVILA*' and CODCLI>=3 gives seven words: NOMECLI, like,
    // 'D'AVILA*', and, CODCLI, >=, 3. The outer quotes stay on a quoted word so that Compila can
    // tell it from a bare one.
    QStringList palavras;
    int i = 0;
    const int n = e.size();
    while (i < n) {
        const QChar c = e[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            QString t = QStringLiteral("'");
            ++i;
            bool fechou = false;
            while (i < n) {
                if (e[i] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote inside the text and do not close it.
                    if (i + 1 < n && e[i + 1] == QLatin1Char('\'')) {
                        t += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    fechou = true;
                    break;
                }
                t += e[i++];
            }
            if (!fechou) throw EOrvalis(kValorInvalido);
            palavras << t + QLatin1Char('\'');
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            QString op(c);
            ++i;
            // Joins "<=", ">=" and "<>". "==" is joined as well and then refused by Compila, which
            // does not list it.
            if (i < n && (e[i] == QLatin1Char('=') || (c == QLatin1Char('<') && e[i] == QLatin1Char('>')))) op += e[i++];
            palavras << op;
        } else {
            QString t;
            // Comparison signs end a word as blanks do, so CODCLI>3 needs no blanks. The first
            // character is none of these, so the loop takes at least one and the scan moves on.
            while (i < n && !e[i].isSpace() && e[i] != QLatin1Char('<') && e[i] != QLatin1Char('>') && e[i] != QLatin1Char('='))
                t += e[i++];
            palavras << t;
        }
    }
    return palavras;
}

}  // namespace

// The rows of a statement read page by page as the view asks for them: the first screen costs one
// small page, not the whole result. Each value is built once, straight from the read buffer, into
// the table of values.
class TResultadoLista : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    static constexpr int kPrimeiraPagina = 64;
    // Rows added each time the view asks for more; BuscaTodos goes past both page sizes.
    static constexpr int kPagina = 512;

    // Takes over the reader and starts the list again. The first page is read only after
    // endResetModel, because Busca announces its rows as an insertion, which must not happen
    // inside a reset. An error in that page is left in Erro() for the caller to check.
    void Define(std::unique_ptr<TLeituraSQL> l) {
        beginResetModel();
        m_leitura = std::move(l);
        m_colunas = m_leitura->NumColunas();
        m_valores.clear();
        m_linhas = 0;
        m_fim = false;
        m_erro.reset();
        endResetModel();
        Busca(kPrimeiraPagina);
    }
    void Limpa() {
        beginResetModel();
        m_leitura.reset();
        m_valores.clear();
        m_linhas = 0;
        m_colunas = 0;
        // With no reader left, this flag is what keeps Busca from using one.
        m_fim = true;
        endResetModel();
    }
    // Appends up to n rows and announces them in one step. Stops early at the end of the result or
    // on an error, and releases the reader in both cases.
    void Busca(int n) {
        if (m_fim) return;
        const size_t colunas = size_t(m_colunas);
        // Reserves ahead for ordinary pages only; BuscaTodos asks for the largest int, which must
        // not become a reservation. With 10 columns the first page reserves 640 values, the second
        // 5760. The third needs 10880 but gets 11520, double the capacity, so copies stay rare.
        if (n < (1 << 20)) {
            const size_t preciso = (size_t(m_linhas) + size_t(n)) * colunas;
            if (m_valores.capacity() < preciso) m_valores.reserve(std::max(m_valores.capacity() * 2, preciso));
        }
        // The rows go in behind the ones the view knows of and are announced together.
        int lidas = 0;
        try {
            while (lidas < n) {
                if (!m_leitura->Proxima()) {
                    m_fim = true;
                    m_leitura.reset();
                    break;
                }
                for (int c = 0; c < m_colunas; ++c) m_valores.push_back(m_leitura->Valor(c));
                ++lidas;
            }
        } catch (const EBancoDados& e) {
            // Kept instead of thrown, since the view may be the caller through fetchMore.
            m_erro = std::make_unique<EBancoDados>(e);
            m_fim = true;
            m_leitura.reset();
            // Drops all values of this page, complete rows too, because none was announced. With
            // 64 known rows and a failure at the 100th, the vector goes back to 64 rows.
            m_valores.resize(size_t(m_linhas) * colunas);
            return;
        }
        // An insertion of zero rows must not be announced: its last index would come before its
        // first.
        if (lidas == 0) return;
        beginInsertRows(QModelIndex(), m_linhas, m_linhas + lidas - 1);
        m_linhas += lidas;
        endInsertRows();
    }
    // Row by row: with 10 columns, row 3 and column 2 sit at index 32. There is no range check,
    // and the reference holds only until the next Busca, Define or Limpa, which may move or clear
    // the vector.
    const QVariant& Valor(int linha, int coluna) const { return m_valores[size_t(linha) * m_colunas + coluna]; }
    const EBancoDados* Erro() const { return m_erro.get(); }

    int rowCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : m_linhas; }
    int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : m_colunas; }
    // Gives the raw value for both roles; masks are applied in the proxy.
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return Valor(i.row(), i.column());
    }
    bool canFetchMore(const QModelIndex& p) const override { return !p.isValid() && !m_fim; }
    void fetchMore(const QModelIndex& p) override {
        if (!p.isValid()) Busca(kPagina);
    }

private:
    std::unique_ptr<TLeituraSQL> m_leitura;
    // Outside Busca its size is m_linhas times m_colunas.
    std::vector<QVariant> m_valores;
    int m_linhas = 0;
    int m_colunas = 0;
    // Starts true so that nothing is fetched before the first Define.
    bool m_fim = true;
    std::unique_ptr<EBancoDados> m_erro;
};

// Reads the words in groups of three (field, operator, value) with AND or OR between groups.
// Returns a complete filter or throws EOrvalis. For CODCLI > 3 or NOMECLI like 'SIL*' it builds
// two terms, the second with Ou set and Prefixo on "SIL". An empty expression gives no terms, and
// Aceita then passes each row.
TFiltroLista TFiltroLista::Compila(const QString& expressao, const QSqlRecord& campos, bool comparacaoParcial,
                                   bool semCaixa) {
    TFiltroLista f;
    f.m_caixa = semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QStringList p = PalavrasFiltro(expressao);
    int i = 0;
    bool ou = false;
    static const QStringList operadores = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                           QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="),
                                           QStringLiteral("LIKE")};
    while (i < p.size()) {
        if (i + 2 >= p.size()) throw EOrvalis(kValorInvalido);
        TTermo t;
        t.Ou = ou;
        // The term stores the column's position, so a compiled filter fits only the result it was
        // compiled for.
        t.Coluna = campos.indexOf(p[i]);
        if (t.Coluna < 0) throw EOrvalis(kValorInvalido);
        t.Tipo = QMetaType::Type(campos.field(t.Coluna).metaType().id());
        const QString op = p[i + 1].toUpper();
        if (!operadores.contains(op)) throw EOrvalis(kValorInvalido);
        // LIKE is plain equality here; only a final asterisk turns it into a prefix test.
        t.Operador = op == QLatin1String("LIKE") ? QStringLiteral("=") : op;
        QString valor = p[i + 2];
        const bool entreAspas = valor.size() >= 2 && valor.startsWith(QLatin1Char('\'')) && valor.endsWith(QLatin1Char('\''));
        if (entreAspas) {
            valor = valor.mid(1, valor.size() - 2);
            // The asterisk is special only in partial comparison on a text column; otherwise it
            // stays as an ordinary character of the value.
            if (comparacaoParcial && TipoTexto(t.Tipo) && valor.endsWith(QLatin1Char('*'))) {
                valor.chop(1);
                t.Prefixo = true;
            }
        } else if (TipoTexto(t.Tipo) || TipoDataHora(t.Tipo)) {
            // Text and dates must be quoted. Numbers and flags are accepted with or without
            // quotes.
            throw EOrvalis(kValorInvalido);
        }
        // Converted once here, so testing a row needs no parsing.
        if (!ConverteValor(t.Tipo, valor, t.Valor)) throw EOrvalis(kValorInvalido);
        f.m_termos.push_back(t);
        i += 3;
        if (i < p.size()) {
            const QString lig = p[i].toUpper();
            if (lig == QLatin1String("AND"))
                ou = false;
            else if (lig == QLatin1String("OR"))
                ou = true;
            else
                throw EOrvalis(kValorInvalido);
            ++i;
            // A connective must be followed by another condition.
            if (i >= p.size()) throw EOrvalis(kValorInvalido);
        }
    }
    return f;
}

bool TFiltroLista::Testa(const TTermo& t, const QVariant& v) const {
    // As in SQL, a null field fails whatever the operator, "<>" included.
    if (v.isNull()) return false;
    // Only "=" and "<>" use the prefix. Other operators go on to Compara with the asterisk already
    // removed, so > 'SIL*' compares with "SIL".
    if (t.Prefixo) {
        const bool comeca = v.toString().startsWith(t.Valor.toString(), m_caixa);
        if (t.Operador == QLatin1String("=")) return comeca;
        if (t.Operador == QLatin1String("<>")) return !comeca;
    }
    const int c = Compara(t.Tipo, v, t.Valor, m_caixa);
    if (t.Operador == QLatin1String("=")) return c == 0;
    if (t.Operador == QLatin1String("<>")) return c != 0;
    if (t.Operador == QLatin1String("<")) return c < 0;
    if (t.Operador == QLatin1String(">")) return c > 0;
    if (t.Operador == QLatin1String("<=")) return c <= 0;
    // Only ">=" is left, since Compila admits no other operator.
    return c >= 0;
}

bool TFiltroLista::Aceita(const std::function<QVariant(int)>& valor) const {
    // "and" binds tighter than "or": the row passes when any and-group passes.
    bool grupo = true;
    for (size_t i = 0; i < m_termos.size(); ++i) {
        const TTermo& t = m_termos[i];
        // An "or" closes the group before it. Take CODCLI > 3 or NOMECLI like 'SIL*' and ATIVO =
        // 1, on a row with 2, SILVA and 1: the first group fails, the second starts true, passes
        // both terms and accepts the row.
        if (t.Ou) {
            if (grupo) return true;
            grupo = true;
        }
        // Once a group has failed, its remaining terms are skipped without reading their values.
        if (grupo) grupo = Testa(t, valor(t.Coluna));
    }
    return grupo;
}

// ---- TModeloLista ------------------------------------------------------------------------------

TModeloLista::TModeloLista(QObject* parent) : QSortFilterProxyModel(parent), m_fonte(new TResultadoLista(this)) {
    setSourceModel(m_fonte);
    // The methods that change the filter call invalidateFilter themselves.
    setDynamicSortFilter(false);
}

TModeloLista::~TModeloLista() = default;

void TModeloLista::Abre(const QStringList& sql, const QVariantMap& parametros, QSqlDatabase db) {
    if (!db.isValid()) db = zcnOrvalis();
    if (!db.isOpen()) throw EBancoDados(QStringLiteral("Não há conexão aberta com o banco de dados!"), QString(), 0);
    std::unique_ptr<TLeituraSQL> l;
    try {
        // Built before any member changes, so a refused statement leaves the list that was open as
        // it was.
        l = std::make_unique<TLeituraSQL>(sql.join(QLatin1Char('\n')), parametros, db);
    } catch (const EBancoDados& e) {
        throw MesmoErro(e);
    }
    // A filter set on the list stays on when the same list is opened again (a new order).
    const QString filtroAnterior = m_textoFiltro;
    // Cleared before the new rows arrive: its terms hold column positions of the previous result,
    // and filterAcceptsRow would apply them to the new one.
    m_filtro.reset();
    m_textoFiltro.clear();
    m_db = db;
    m_sql = sql;
    m_parametros = parametros;
    m_campos = l->Campos();
    m_fonte->Define(std::move(l));
    // Define does not throw on a failed first page, so the error is collected here.
    if (m_fonte->Erro()) throw MesmoErro(*m_fonte->Erro());
    const int n = m_campos.count();
    // With the same number of columns, labels, masks and visibility survive the reopening.
    // Otherwise they start again from the field names, with every column visible.
    if (m_rotulos.size() != n) {
        m_rotulos.clear();
        m_formatos.clear();
        for (int i = 0; i < n; ++i) {
            m_rotulos << m_campos.fieldName(i);
            m_formatos << QString();
        }
        m_visiveis.assign(n, true);
    }
    m_aberto = true;
    invalidateFilter();
    if (!filtroAnterior.isEmpty()) {
        try {
            // Compiled anew against the new columns. This also reads all the rows, so reopening a
            // filtered list costs the whole result.
            AplicaFiltro(filtroAnterior, m_filtroParcial, m_filtroSemCaixa);
        } catch (const EOrvalis&) {
            // the columns changed under the filter: the list shows every row
        }
    }
}

void TModeloLista::Fecha() {
    m_fonte->Limpa();
    m_filtro.reset();
    m_textoFiltro.clear();
    m_campos = QSqlRecord();
    m_rotulos.clear();
    m_formatos.clear();
    m_visiveis.clear();
    // Lets go of the connection; Qt warns that a connection is still in use if it is removed while
    // such a copy exists.
    m_db = QSqlDatabase();
    m_aberto = false;
    invalidateFilter();
}

QMetaType::Type TModeloLista::TipoCampo(int coluna) const {
    return QMetaType::Type(m_campos.field(coluna).metaType().id());
}

int TModeloLista::IndiceCampo(const QString& nome) const { return m_campos.indexOf(nome); }

// Gives an empty text for a column outside the list, as Formato does.
QString TModeloLista::Rotulo(int coluna) const { return m_rotulos.value(coluna); }

void TModeloLista::DefineRotulo(int coluna, const QString& rotulo) {
    if (coluna < 0 || coluna >= m_rotulos.size()) return;
    m_rotulos[coluna] = rotulo;
    emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

QString TModeloLista::Formato(int coluna) const { return m_formatos.value(coluna); }

void TModeloLista::DefineFormato(int coluna, const QString& mascara) {
    // An empty mask is ignored, so it does not clear one already set.
    if (coluna < 0 || coluna >= m_formatos.size() || mascara.isEmpty()) return;
    const QMetaType::Type t = TipoCampo(coluna);
    if (!TipoNumerico(t) && !TipoDataHora(t)) return;
    m_formatos[coluna] = mascara;
}

bool TModeloLista::Visivel(int coluna) const {
    return coluna >= 0 && coluna < int(m_visiveis.size()) && m_visiveis[coluna];
}

// Only records the flag. The model still reports the column, and no signal is sent.
void TModeloLista::DefineVisivel(int coluna, bool visivel) {
    if (coluna >= 0 && coluna < int(m_visiveis.size())) m_visiveis[coluna] = visivel;
}

QList<int> TModeloLista::ColunasVisiveis() const {
    QList<int> r;
    for (int i = 0; i < int(m_visiveis.size()); ++i)
        if (m_visiveis[i]) r << i;
    return r;
}

// Lists hidden columns as well, in the form MontaFiltro takes.
std::vector<TCampoLista> TModeloLista::DescricaoCampos() const {
    std::vector<TCampoLista> r;
    for (int i = 0; i < NumCampos(); ++i) r.push_back({NomeCampo(i), TipoCampo(i), Rotulo(i)});
    return r;
}

// linha counts the rows shown, so it is mapped to the source first. A position outside the list
// gives a null QVariant.
QVariant TModeloLista::Valor(int linha, int coluna) const {
    const QModelIndex i = mapToSource(index(linha, coluna));
    return i.isValid() ? m_fonte->Valor(i.row(), i.column()) : QVariant();
}

QString TModeloLista::TextoExibicao(int linha, int coluna) const {
    return FormataValorLista(Valor(linha, coluna), Formato(coluna));
}

QString TModeloLista::TextoEdicao(int linha, int coluna) const { return FormataValorLista(Valor(linha, coluna), QString()); }

QVariant TModeloLista::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid()) return {};
    // Asks for the raw value and formats it here, with the same function and mask as
    // TextoExibicao.
    if (role == Qt::DisplayRole) return FormataValorLista(QSortFilterProxyModel::data(idx, Qt::EditRole), Formato(idx.column()));
    if (role == Qt::TextAlignmentRole) {
        if (TipoNumerico(TipoCampo(idx.column()))) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return QSortFilterProxyModel::data(idx, role);
}

QVariant TModeloLista::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return Rotulo(section);
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags TModeloLista::flags(const QModelIndex& index) const {
    return QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
}

bool TModeloLista::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!m_filtro || m_filtro->Vazio()) return true;
    // sourceRow already counts source rows, so the value comes straight from m_fonte; Valor of
    // this class would map it a second time.
    return m_filtro->Aceita([&](int col) { return m_fonte->Valor(sourceRow, col); });
}

// Reads until the result ends or a fetch fails. It does not throw; callers that need a complete
// result must look at m_fonte->Erro().
void TModeloLista::BuscaTodos() {
    m_fonte->Busca(std::numeric_limits<int>::max());
}

qint64 TModeloLista::ContaRegistros() {
    if (!m_aberto) return 0;
    if (m_filtro && !m_filtro->Vazio()) {
        // The filter runs on this side and the server knows nothing of it, so the rows have to be
        // read to be counted.
        BuscaTodos();
        return rowCount();
    }
    // With everything read the answer is at hand, and no statement is sent.
    if (!m_fonte->canFetchMore(QModelIndex())) return rowCount();
    // Lets the server count instead of fetching the rest. The line break before the closing
    // parenthesis keeps it out of a "--" comment at the end of the SELECT.
    const QVariant n = ValorLeituraNomeada(
        QStringLiteral("SELECT COUNT(1) FROM (\n") + m_sql.join(QLatin1Char('\n')) + QStringLiteral("\n)"), m_parametros, m_db);
    return n.toLongLong();
}

// Returns the first shown row where all the keys match, or -1. Fields and values are paired up to
// the shorter list. An unknown field or unsuitable value throws before any row is read.
int TModeloLista::Localiza(const QStringList& campos, const QStringList& valores, bool exata, bool caixaDiferente) {
    struct TChave {
        int Coluna;
        QMetaType::Type Tipo;
        QVariant Valor;
    };
    std::vector<TChave> chaves;
    for (int i = 0; i < campos.size() && i < valores.size(); ++i) {
        const int c = IndiceCampo(campos[i]);
        if (c < 0) throw EOrvalis(kPesquisaInvalida);
        TChave k{c, TipoCampo(c), {}};
        if (!ConverteValor(k.Tipo, valores[i], k.Valor)) throw EOrvalis(kPesquisaInvalida);
        chaves.push_back(k);
    }
    if (chaves.empty()) return -1;
    BuscaTodos();
    // caixaDiferente set means that upper and lower case count as different.
    const Qt::CaseSensitivity caixa = caixaDiferente ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int n = rowCount();
    for (int linha = 0; linha < n; ++linha) {
        // Walks the proxy's rows, so rows hidden by the filter are not found.
        const int fonte = mapToSource(index(linha, 0)).row();
        bool ok = true;
        for (const TChave& k : chaves) {
            const QVariant& v = m_fonte->Valor(fonte, k.Coluna);
            if (v.isNull()) {
                ok = false;
            } else if (TipoTexto(k.Tipo) && !exata) {
                // In a search that is not exact, text matches by its beginning: "SIL" finds
                // "SILVA". Other types must be equal either way.
                ok = v.toString().startsWith(k.Valor.toString(), caixa);
            } else {
                ok = Compara(k.Tipo, v, k.Valor, caixa) == 0;
            }
            if (!ok) break;
        }
        if (ok) return linha;
    }
    return -1;
}

void TModeloLista::AplicaFiltro(const QString& expressao, bool comparacaoParcial, bool semCaixa) {
    // The previous filter goes first, so an expression that Compila refuses leaves the list
    // unfiltered.
    RemoveFiltro();
    auto f = std::make_unique<TFiltroLista>(TFiltroLista::Compila(expressao, m_campos, comparacaoParcial, semCaixa));
    BuscaTodos();  // the filter and the count it shows cover every row, not only those seen so far
    m_filtro = std::move(f);
    // The text and both options are kept so that Abre can apply the filter again.
    m_textoFiltro = expressao;
    m_filtroParcial = comparacaoParcial;
    m_filtroSemCaixa = semCaixa;
    invalidateFilter();
}

void TModeloLista::RemoveFiltro() {
    // Avoids filtering all the rows again when there is nothing to remove.
    if (!m_filtro && m_textoFiltro.isEmpty()) return;
    m_filtro.reset();
    m_textoFiltro.clear();
    invalidateFilter();
}

// Works on the rows that pass the filter. continua is asked before each row; when it returns
// false, the totals cover only the rows up to there, and Linhas tells how many.
TModeloLista::TTotais TModeloLista::Totaliza(const QList<int>& colunas, TOperacaoTotal op,
                                             const std::function<bool(int)>& continua) {
    TTotais t;
    t.Valores.assign(colunas.size(), 0.0);
    BuscaTodos();
    // Totals over the rows read before a failed fetch would be wrong totals shown as right ones.
    if (m_fonte->Erro()) throw MesmoErro(*m_fonte->Erro());
    const int n = rowCount();
    std::vector<int> fontes(colunas.begin(), colunas.end());
    for (int linha = 0; linha < n; ++linha) {
        if (continua && !continua(linha)) break;
        const int f = mapToSource(index(linha, 0)).row();
        ++t.Linhas;
        for (size_t i = 0; i < fontes.size(); ++i) {
            const QVariant& v = m_fonte->Valor(f, fontes[i]);
            // A null counts as zero and its row still counts. For 10, null and 20 the sum is 30,
            // the average 10 and the minimum 0.
            const double d = v.isNull() ? 0.0 : v.toDouble();
            double& acc = t.Valores[i];
            switch (op) {
            case TOperacaoTotal::Soma:
            case TOperacaoTotal::Media:
                acc += d;
                break;
            case TOperacaoTotal::Maximo:
                // The first row sets the value; compared with the initial 0.0, a column of
                // negative numbers would give a maximum of 0.
                if (t.Linhas == 1 || d > acc) acc = d;
                break;
            case TOperacaoTotal::Minimo:
                if (t.Linhas == 1 || d < acc) acc = d;
                break;
            }
        }
    }
    // Until here Media has only summed; with no rows it stays 0.
    if (op == TOperacaoTotal::Media)
        for (double& v : t.Valores) v = t.Linhas > 0 ? v / t.Linhas : 0.0;
    return t;
}

// Writes the filtered rows with the given columns in the given order, without a heading row: the
// first record goes to row 0.
void TModeloLista::ExportaPlanilha(const QString& arquivo, const QList<int>& colunas) {
    const QString falha = QStringLiteral("Não foi possível salvar a planilha em \"%1\"!").arg(arquivo);
    // Sheet names: at most 31 characters, none of []:*?/\ .
    QString nomeFolha = QFileInfo(arquivo).fileName();
    for (const QChar c : QStringLiteral("[]:*?/\\")) nomeFolha.replace(c, QLatin1Char('_'));
    // Cut after the replacement, which swaps one character for another and does not change the
    // length.
    nomeFolha = nomeFolha.left(31);
    if (nomeFolha.isEmpty()) nomeFolha = QStringLiteral("Lista");

    const QByteArray caminho = QFile::encodeName(arquivo);
    lxw_workbook* wb = workbook_new(caminho.constData());
    if (!wb) throw EOrvalis(falha);
    const QByteArray nomeUtf8 = nomeFolha.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, nomeUtf8.constData());
    lxw_format* fData = workbook_add_format(wb);
    format_set_num_format(fData, "dd/mm/yyyy");
    lxw_format* fDataHora = workbook_add_format(wb);
    format_set_num_format(fDataHora, "dd/mm/yyyy hh:mm:ss");
    BuscaTodos();
    // Widths in characters, starting at 4 so that a column of nulls stays readable.
    std::vector<int> larguras(colunas.size(), 4);
    const int n = rowCount();
    for (int linha = 0; linha < n; ++linha) {
        for (int c = 0; c < colunas.size(); ++c) {
            const QVariant v = Valor(linha, colunas[c]);
            if (v.isNull()) continue;
            const lxw_row_t r = lxw_row_t(linha);
            const lxw_col_t col = lxw_col_t(c);
            const QMetaType::Type t = TipoCampo(colunas[c]);
            const QString texto = TextoEdicao(linha, colunas[c]);
            // Capped at 80, so one long text does not stretch its column. With the 2 added below,
            // 12 characters give a width of 14, and 200 give 82.
            larguras[c] = std::max<int>(larguras[c], std::min<int>(texto.size(), 80));
            if (TipoNumerico(t)) {
                // The number itself, without its mask, so the spreadsheet can calculate with it.
                worksheet_write_number(ws, r, col, v.toDouble(), nullptr);
            } else if (t == QMetaType::QDate || t == QMetaType::QDateTime) {
                // Dates and timestamps become real spreadsheet dates, with milliseconds as a
                // fraction of the second: 30 s and 250 ms give 30.25. A time-only column goes to
                // the text branch below.
                const QDateTime d = ComoDataHora(v);
                lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                                d.time().second() + d.time().msec() / 1000.0};
                worksheet_write_datetime(ws, r, col, &dt, t == QMetaType::QDate ? fData : fDataHora);
            } else {
                const QByteArray b = texto.toUtf8();
                worksheet_write_string(ws, r, col, b.constData(), nullptr);
            }
        }
    }
    // Columns as wide as their longest text, the way a spreadsheet's auto-fit leaves them.
    for (int c = 0; c < colunas.size(); ++c) worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), larguras[c] + 2, nullptr);
    // Closing is what writes the file, so a bad path or full disk shows up here. It also frees the
    // workbook with its sheet and formats, which must not be used afterwards.
    if (workbook_close(wb) != LXW_NO_ERROR) throw EOrvalis(falha);
}

}  // namespace orv
