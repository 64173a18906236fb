#include "foundation/Formatacao.h"

#include "foundation/Erros.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orv {

namespace {

// A non-negative decimal: digits without a point, and the position of the point in them.
struct TDecimal {
    std::string digitos;  // most significant first, never empty
    int ponto = 0;        // number of integer digits (may be <= 0 or > size)
};

// The magnitude of v as a decimal of 15 significant digits.
TDecimal DecimalDe(double v) {
    TDecimal d;
    v = std::fabs(v);
    if (v == 0.0 || !std::isfinite(v)) {
        d.digitos = "0";
        d.ponto = 1;
        return d;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde+XX
    const char* e = std::strchr(buf, 'e');
    d.digitos.assign(1, buf[0]);
    d.digitos.append(buf + 2, size_t(e - buf - 2));
    d.ponto = std::atoi(e + 1) + 1;
    return d;
}

// Integer digits (no leading zeros but one) and exactly `casas` decimal digits of d, rounded half
// away from zero, or cut when `corta`.
void Corta(const TDecimal& d, int casas, bool corta, std::string& inteiro, std::string& fracao) {
    std::string todos = d.digitos;
    int ponto = d.ponto;
    if (ponto <= 0) {
        todos.insert(0, size_t(1 - ponto), '0');
        ponto = 1;
    }
    const int manter = ponto + casas;
    if (int(todos.size()) < manter) todos.append(size_t(manter - int(todos.size())), '0');
    const bool sobe = !corta && int(todos.size()) > manter && todos[size_t(manter)] >= '5';
    todos.resize(size_t(manter));
    if (sobe) {
        int i = manter - 1;
        for (; i >= 0; --i) {
            if (todos[size_t(i)] == '9') {
                todos[size_t(i)] = '0';
            } else {
                ++todos[size_t(i)];
                break;
            }
        }
        if (i < 0) {
            todos.insert(todos.begin(), '1');
            ++ponto;
        }
    }
    inteiro.assign(todos, 0, size_t(ponto));
    fracao.assign(todos, size_t(ponto), std::string::npos);
    size_t z = 0;
    while (z + 1 < inteiro.size() && inteiro[z] == '0') ++z;
    inteiro.erase(0, z);
}

double ParaDouble(const std::string& inteiro, const std::string& fracao) {
    const std::string t = inteiro + "." + fracao + "0";
    return std::strtod(t.c_str(), nullptr);
}

struct TSecao {
    QString prefixo, sufixo;
    int minInteiros = 0;
    int minDecimais = 0;
    int maxDecimais = 0;
    bool agrupa = false;
    bool temPonto = false;
};

bool Marcador(QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); }

TSecao LeSecao(const QString& m) {
    TSecao s;
    int primeiro = -1, ultimo = -1;
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (Marcador(c) || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (primeiro < 0) primeiro = i;
            ultimo = i;
        }
    }
    if (primeiro < 0) {
        s.prefixo = m;
        return s;
    }
    s.prefixo = m.left(primeiro);
    s.sufixo = m.mid(ultimo + 1);
    const QString corpo = m.mid(primeiro, ultimo - primeiro + 1);
    const int ponto = corpo.indexOf(QLatin1Char('.'));
    const QString parteInteira = ponto < 0 ? corpo : corpo.left(ponto);
    const QString parteDecimal = ponto < 0 ? QString() : corpo.mid(ponto + 1);
    s.temPonto = ponto >= 0;
    s.agrupa = parteInteira.contains(QLatin1Char(','));
    const int primeiroZero = parteInteira.indexOf(QLatin1Char('0'));
    if (primeiroZero >= 0)
        for (int i = primeiroZero; i < parteInteira.size(); ++i)
            if (Marcador(parteInteira.at(i))) ++s.minInteiros;
    int pos = 0;
    for (QChar c : parteDecimal) {
        if (!Marcador(c)) continue;
        ++pos;
        if (c == QLatin1Char('0')) s.minDecimais = pos;
    }
    s.maxDecimais = pos;
    return s;
}

QString Aplica(const TSecao& s, double valor, bool& zero) {
    std::string inteiro, fracao;
    Corta(DecimalDe(valor), s.maxDecimais, false, inteiro, fracao);
    zero = inteiro.find_first_not_of('0') == std::string::npos && fracao.find_first_not_of('0') == std::string::npos;
    while (int(fracao.size()) > s.minDecimais && fracao.back() == '0') fracao.pop_back();
    if (inteiro == "0") inteiro.clear();
    if (int(inteiro.size()) < s.minInteiros) inteiro.insert(0, size_t(s.minInteiros - int(inteiro.size())), '0');
    std::string corpo;
    corpo.reserve(inteiro.size() + inteiro.size() / 3 + fracao.size() + 2);
    const size_t n = inteiro.size();
    for (size_t i = 0; i < n; ++i) {
        if (s.agrupa && i > 0 && (n - i) % 3 == 0) corpo += '.';
        corpo += inteiro[i];
    }
    if (!fracao.empty()) {
        corpo += ',';
        corpo += fracao;
    }
    QString r = QString::fromLatin1(corpo.data(), qsizetype(corpo.size()));
    if (!s.prefixo.isEmpty()) r.prepend(s.prefixo);
    if (!s.sufixo.isEmpty()) r.append(s.sufixo);
    return r;
}

}  // namespace

QString FormataFloat(const QString& mascara, double valor) {
    if (!std::isfinite(valor)) return QString::number(valor);
    if (mascara.isEmpty()) {
        QString r = QString::number(valor, 'g', 15);
        return r.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    // Reports format the same few masks hundreds of thousands of times: parse each once per thread.
    thread_local QHash<QString, QVector<TSecao>> cache;
    auto it = cache.constFind(mascara);
    if (it == cache.constEnd()) {
        if (cache.size() > 256) cache.clear();
        QVector<TSecao> v;
        for (const QString& t : mascara.split(QLatin1Char(';'))) v.push_back(LeSecao(t));
        v.resize(3);
        const QStringList partes = mascara.split(QLatin1Char(';'));
        // An empty or missing section falls back to the first one (marked by an empty body).
        for (int i = 1; i < 3; ++i)
            if (i >= partes.size() || partes.at(i).isEmpty()) v[i].minInteiros = -1;
        it = cache.insert(mascara, v);
    }
    const QVector<TSecao>& secoes = *it;
    bool zero = false;
    const bool negativo = valor < 0;
    if (negativo && secoes.at(1).minInteiros >= 0) {
        const QString r = Aplica(secoes.at(1), valor, zero);
        if (!zero) return r;
    } else {
        const QString r = Aplica(secoes.at(0), valor, zero);
        if (!zero) return negativo ? QLatin1Char('-') + r : r;
        if (secoes.at(2).minInteiros < 0) return r;
    }
    if (secoes.at(2).minInteiros >= 0) return Aplica(secoes.at(2), 0.0, zero);
    return Aplica(secoes.at(0), 0.0, zero);
}

bool TentaLerValor(const QString& texto, double& valor) {
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    const QString t = texto.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch()) return false;
    const QString inteiro = QString(m.captured(2)).remove(QLatin1Char('.'));
    const QString fracao = m.captured(3);
    if (inteiro.isEmpty() && fracao.isEmpty()) return false;
    bool ok = false;
    const double v = (QStringLiteral("0") + inteiro + QLatin1Char('.') + fracao + QLatin1Char('0')).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    valor = m.captured(1) == QLatin1String("-") ? -v : v;
    if (valor == 0.0) valor = 0.0;  // no negative zero
    return true;
}

double LeValor(const QString& texto) {
    double v = 0;
    if (!TentaLerValor(texto, v))
        throw EConversao(QStringLiteral("'%1' não é um valor numérico válido!").arg(texto));
    return v;
}

double ArredondaMascara(double valor, const QString& mascara) {
    double v = 0;
    // Masks with literals or a negative section may not read back: fall back to the decimals they write.
    if (TentaLerValor(FormataFloat(mascara, valor), v)) return v;
    return Arredonda(valor, LeSecao(mascara.section(QLatin1Char(';'), 0, 0)).maxDecimais);
}

double Arredonda(double valor, int casas) {
    if (!std::isfinite(valor)) return valor;
    std::string inteiro, fracao;
    Corta(DecimalDe(valor), qMax(0, casas), false, inteiro, fracao);
    const double v = ParaDouble(inteiro, fracao);
    return valor < 0 && v != 0.0 ? -v : v;
}

double TruncaDecimais(double valor, int casas) {
    if (!std::isfinite(valor)) return valor;
    // Written with seven decimals first (rounded there), then cut: a sum of amounts that lands on
    // 1.99999999 is 2.00, not 1.99.
    std::string inteiro, fracao;
    Corta(DecimalDe(valor), 7, false, inteiro, fracao);
    TDecimal sete;
    sete.digitos = inteiro + fracao;
    sete.ponto = int(inteiro.size());
    Corta(sete, qBound(0, casas, 7), true, inteiro, fracao);
    const double v = ParaDouble(inteiro, fracao);
    return valor < 0 && v != 0.0 ? -v : v;
}

double TruncaDuasCasas(double valor) { return TruncaDecimais(valor, 2); }

QVector<double> DivideParcelas(double total, int n, TRestoParcelas resto) {
    QVector<double> r;
    if (n < 1) return r;
    // Whole cents of the total cut toward zero, so the division and the rest are exact integers:
    // binary noise can neither add a cent to the rest nor lose one.
    const double truncado = TruncaDecimais(total, 2);
    const long long centavos = std::llround(std::fabs(truncado) * 100.0);
    const long long parcela = centavos / n;  // each value cut to cents, as total / n cut would be
    const long long primeira = centavos - parcela * (n - 1);
    const double sinal = truncado < 0 ? -1.0 : 1.0;
    auto valor = [sinal](long long c) { return c == 0 ? 0.0 : sinal * double(c) / 100.0; };
    r.fill(valor(parcela), n);
    r[resto == TRestoParcelas::Ultima ? n - 1 : 0] = valor(primeira);
    return r;
}

}  // namespace orv
