/*
 * Builds a report's SQL from lines and keeps the typed values apart as named parameters. Each
 * filter method tests for emptiness, converts the text and hands line and value to Vincula; Abre
 * then joins the lines and opens them with the parameters. A conversion error leaves the query as
 * it was, because it is thrown before anything is added.
 */
#include "reports/ConsultaRelatorio.h"

#include "foundation/Erros.h"

#include <QRegularExpression>

namespace orv::relatorios {

namespace {

// The parameter a filter line names (":pCodFabr" -> "pCodFabr"); a line without one is a fault
// of the caller, never of the user.
QString NomeParametro(const QString& linha) {
    static const QRegularExpression re(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    const QRegularExpressionMatch m = re.match(linha);
    if (!m.hasMatch()) throw EOrvalis(QStringLiteral("Linha de filtro sem parâmetro: ") + linha);
    return m.captured(1);
}

}  // namespace

// The mask characters go first, so "__/__/____" and "  /  /    " both end up empty.
bool TextoVazio(const QString& texto) {
    QString t = texto;
    t.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return t.trimmed().isEmpty();
}

int InteiroDigitado(const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok) throw EConversao(QStringLiteral("'%1' não é um número inteiro válido.").arg(texto.trimmed()));
    return v;
}

// A comma makes the points thousands separators: "1.234,56" becomes "1234.56". Without a comma the
// point is the decimal mark.
double RealDigitado(const QString& texto) {
    QString t = texto.trimmed();
    if (t.contains(QLatin1Char(','))) t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || t.isEmpty()) throw EConversao(QStringLiteral("'%1' não é um valor válido.").arg(texto.trimmed()));
    return v;
}

QDate DataDigitada(const QString& texto) {
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) throw EConversao(QStringLiteral("'%1' não é uma data válida.").arg(texto.trimmed()));
    return d;
}

void TConsultaRelatorio::Limpa() {
    m_linhas.clear();
    m_parametros.clear();
}

void TConsultaRelatorio::Adiciona(const QString& linha) { m_linhas << linha; }

// A parameter name must be unique within the query: a second line using it would replace the first
// line's value.
void TConsultaRelatorio::Vincula(const QString& linha, const QVariant& valor) {
    m_parametros.insert(NomeParametro(linha), valor);
    m_linhas << linha;
}

bool TConsultaRelatorio::FiltroInteiro(const QString& linha, const QString& texto) {
    if (TextoVazio(texto)) return false;
    Vincula(linha, InteiroDigitado(texto));
    return true;
}

bool TConsultaRelatorio::FiltroTexto(const QString& linha, const QString& texto) {
    if (texto.trimmed().isEmpty()) return false;
    Vincula(linha, texto.trimmed());
    return true;
}

bool TConsultaRelatorio::FiltroReal(const QString& linha, const QString& texto) {
    if (TextoVazio(texto)) return false;
    Vincula(linha, RealDigitado(texto));
    return true;
}

// Bound at midnight, a "<=" condition leaves out later hours of that day. A half-filled mask is
// not empty and throws.
bool TConsultaRelatorio::FiltroData(const QString& linha, const QString& texto) {
    if (TextoVazio(texto)) return false;
    Vincula(linha, QDateTime(DataDigitada(texto), QTime(0, 0)));
    return true;
}

bool TConsultaRelatorio::FiltroValor(const QString& linha, const QVariant& valor) {
    if (!valor.isValid()) return false;
    Vincula(linha, valor);
    return true;
}

// Two lists in one query need different prefixes, or the second overwrites the first's values.
bool TConsultaRelatorio::FiltroLista(const QString& linha, const QString& prefixo, const QList<int>& codigos) {
    if (codigos.isEmpty()) return false;
    QStringList marcas;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString nome = prefixo + QString::number(i);
        marcas << QLatin1Char(':') + nome;
        m_parametros.insert(nome, codigos[i]);
    }
    m_linhas << linha.arg(marcas.join(QStringLiteral(", ")));
    return true;
}

TLeituraSQL TConsultaRelatorio::Abre(QSqlDatabase db) const { return TLeituraSQL(Sql(), m_parametros, db); }

// Discounts compound: 3 at 10.00 with 10% and then 5% gives 30 * 0.9 * 0.95 = 25.65.
QString SqlValorLinhaVendida(const QString& i, const QString& p) {
    return QStringLiteral("(%1.PreVenda * %1.Qtd * (1 - Coalesce(%1.Desconto, 0) / 100.0) * (1 - Coalesce(%2.Desconto, 0) / 100.0))")
        .arg(i, p);
}

TConexaoPropria::TConexaoPropria(const TParametrosConexao& p, const QString& nome) : m_nome(nome) { m_db = AbreConexao(p, m_nome); }

TConexaoPropria::~TConexaoPropria() {
    // Qt wants no live handle when a connection is removed, so the member is released first;
    // copies taken through Db() must be gone too.
    m_db = QSqlDatabase();
    FechaConexao(m_nome);
    QSqlDatabase::removeDatabase(m_nome);
}

}  // namespace orv::relatorios
