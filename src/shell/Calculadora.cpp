/*
 * Turns key presses into a display text and a running result, calculating strictly from left to
 * right. Tecla sends each key to a method; digits edit the display, and an operator first applies
 * the pending operation to the displayed number and then becomes the pending one.
 * m_resultadoMostrado says the display holds a result rather than typed input, which keeps it from
 * being applied twice, and m_novoNumero makes the next digit start afresh. Methods that show a
 * result must set these flags themselves, because Mostra does not.
 */
#include "shell/Calculadora.h"

#include <cmath>

namespace orv {
namespace {
// Also the mark of an untouched display: the code compares with this exact text, comma included,
// to know that nothing was typed.
const QString kZero = QStringLiteral("0,");
const QString kErro = QStringLiteral("Erro");
constexpr int kMaximo = 15;
}  // namespace

// Fifteen significant digits hide binary rounding, so 0,1 + 0,2 shows "0,3". From 1e15 up the text
// takes exponent form, "1e+15", which LeVisor can read back. Zero is handled apart so that a
// negative zero shows no sign.
QString TCalculadora::Texto(long double v) {
    if (v == 0) return QStringLiteral("0");
    QString t = QString::number(double(v), 'g', 15);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

long double TCalculadora::LeVisor() const {
    if (m_visor == kErro) return 0;
    QString t = m_visor;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t.toDouble();
}

void TCalculadora::Mostra(long double v) {
    m_visor = Texto(v);
    m_virgulaDigitada = false;
}

// After "8/0=" the running result is still 8. Since the display counts as a result, a following
// "+" does not apply "Erro" as a number but shows 8 again and goes on from there.
void TCalculadora::Erro() {
    // The running result stays; the operation that failed is dropped.
    m_visor = kErro;
    m_operacao.clear();
    m_novoNumero = true;
    m_resultadoMostrado = true;
    m_virgulaPendente = false;
    m_virgulaDigitada = false;
}

// Stores the new result only when it is valid, so a false return leaves the running result as it
// was. A power takes its base from m_base, not from the running result.
bool TCalculadora::Aplica(long double x) {
    long double r = m_acumulador;
    if (m_operacao == QLatin1String("+")) r = m_acumulador + x;
    else if (m_operacao == QLatin1String("-")) r = m_acumulador - x;
    else if (m_operacao == QLatin1String("X")) r = m_acumulador * x;
    else if (m_operacao == QLatin1String("/")) {
        if (x == 0) return false;
        r = m_acumulador / x;
    } else if (m_operacao == QLatin1String("POT")) r = std::pow(m_base, x);
    else r = x;  // no pending operation (or after "="): the new number starts the calculation
    // Tested as double because that is what the display can show: a long double may hold a value
    // that overflows there. It also catches a power with no real result, such as -8 to 0,5.
    if (!std::isfinite(double(r))) return false;
    m_acumulador = r;
    return true;
}

// Reads the typed digits as hundredths: typing 1, 2, 3 shows "0,01", "0,12", "1,23". A result is
// left alone, or "220" would turn into "2,20".
void TCalculadora::AjustaDecimal() {
    if (!m_modoDecimal || m_resultadoMostrado) return;
    QString d;
    for (QChar c : m_visor)
        if (c.isDigit()) d += c;
    while (d.startsWith(QLatin1Char('0'))) d.remove(0, 1);
    if (d.isEmpty()) m_visor = QStringLiteral("0,00");
    else if (d.size() == 1) m_visor = QStringLiteral("0,0") + d;
    else if (d.size() == 2) m_visor = QStringLiteral("0,") + d;
    else m_visor = d.left(d.size() - 2) + QLatin1Char(',') + d.right(2);
}

void TCalculadora::Digito(int d) {
    if (d == 0) {
        if (m_visor.size() >= kMaximo) return;
        if (m_novoNumero && !m_virgulaPendente) m_visor.clear();
        // Stops leading zeros from piling up, yet lets them follow a typed comma: the keys ",05"
        // give "0,", "0,0" and "0,05".
        if ((m_visor == kZero && m_virgulaPendente) || (m_visor != kZero && m_visor != QLatin1String("0")))
            m_visor += QLatin1Char('0');
        m_novoNumero = false;
        m_resultadoMostrado = false;
    } else {
        if (m_visor.size() >= kMaximo && !m_novoNumero) return;
        // A pending comma keeps the "0," in place, so ",5" gives "0,5", while 5 on an untouched
        // display gives "5".
        if ((m_visor == kZero || m_visor == QLatin1String("0") || m_novoNumero) && !m_virgulaPendente) m_visor.clear();
        m_visor += QChar(QLatin1Char('0' + d));
        m_novoNumero = false;
        m_resultadoMostrado = false;
        m_virgulaPendente = false;
    }
    AjustaDecimal();
}

void TCalculadora::Virgula() {
    if (m_modoDecimal) return;
    m_virgulaPendente = true;
    if (m_novoNumero || m_visor == kErro) {
        m_visor = kZero;
        m_novoNumero = false;
        m_resultadoMostrado = false;
    } else if (m_visor != kZero && !m_visor.contains(QLatin1Char(',')) && m_visor.size() < kMaximo) {
        m_visor += QLatin1Char(',');
    }
    if (m_operacao == QLatin1String("=")) m_operacao.clear();
    m_virgulaDigitada = true;
}

// "2+3*4=" gives 20: the "*" first turns 2+3 into 5. When no number was typed since the last
// operator, only the pending operation changes, so "5+-3=" gives 2.
void TCalculadora::Operacao(const QString& op) {
    m_operando = LeVisor();
    if (m_inicio) {
        m_acumulador = m_operando;
        m_inicio = false;
    } else if (!m_resultadoMostrado) {
        if (!Aplica(m_operando)) {
            Erro();
            return;
        }
    }
    m_novoNumero = true;
    m_resultadoMostrado = true;
    Mostra(m_acumulador);
    m_operacao = op;
}

// The base is read before Operacao, which rewrites the display. Another "p" while a power is
// pending is ignored.
void TCalculadora::Potencia() {
    if (m_operacao == QLatin1String("POT")) return;
    m_base = LeVisor();
    Operacao(QStringLiteral("POT"));
}

void TCalculadora::Igual() {
    // Pressing "=" again does not repeat the operation, and "5+=" keeps the "+" waiting: a
    // following "3=" gives 8.
    if (m_inicio || m_resultadoMostrado) return;
    if (!Aplica(LeVisor())) {
        Erro();
        return;
    }
    Mostra(m_acumulador);
    m_novoNumero = true;
    m_resultadoMostrado = true;
    m_operacao = QStringLiteral("=");
}

// The percentage is taken of the running result: with 200 and 10, "+" gives 220, "-" gives 180,
// "X" gives 20, and "/" gives 200 / 20 = 10.
void TCalculadora::Porcentagem() {
    const long double p = LeVisor();
    long double r = m_acumulador;
    if (m_operacao == QLatin1String("X")) r = p * m_acumulador / 100;
    else if (m_operacao == QLatin1String("+")) r = m_acumulador + p * m_acumulador / 100;
    else if (m_operacao == QLatin1String("-")) r = m_acumulador - p * m_acumulador / 100;
    else if (m_operacao == QLatin1String("/")) {
        const long double divisor = p * m_acumulador / 100;
        if (divisor == 0) {
            Erro();
            return;
        }
        r = m_acumulador / divisor;
    }
    m_acumulador = r;
    Mostra(m_acumulador);
    m_novoNumero = true;
    m_resultadoMostrado = true;
}

// Adds the running result, not the display: after "5+3=" it adds 8, but a number still being typed
// does not count.
void TCalculadora::MemoriaMais() {
    m_memoria += m_acumulador;
    m_resultadoMostrado = true;
    m_novoNumero = true;
}

void TCalculadora::MemoriaMenos() {
    m_memoria -= m_acumulador;
    m_resultadoMostrado = true;
    m_novoNumero = true;
}

void TCalculadora::MemoriaMostra() {
    Mostra(m_memoria);
    m_novoNumero = true;
}

void TCalculadora::MemoriaLimpa() {
    m_memoria = 0;
    m_visor = kZero;
}

void TCalculadora::Raiz() {
    const long double x = LeVisor();
    if (x < 0) {
        Erro();
        return;
    }
    m_acumulador = std::sqrt(x);
    // Marks the first operand as present, so the next operator continues from the root: "9v+1="
    // gives 4.
    m_inicio = false;
    Mostra(m_acumulador);
    m_novoNumero = true;
    m_resultadoMostrado = true;
}

void TCalculadora::Quadrado() {
    const long double x = LeVisor() * LeVisor();
    if (!std::isfinite(double(x))) {
        Erro();
        return;
    }
    m_acumulador = x;
    m_inicio = false;
    Mostra(m_acumulador);
    m_novoNumero = true;
    m_resultadoMostrado = true;
}

void TCalculadora::InverteSinal() {
    // Only a number being typed can change sign; the test for zero below also keeps "0,00" from
    // becoming "-0,00".
    if (m_visor == kZero || m_visor == kErro || m_resultadoMostrado) return;
    if (m_visor.startsWith(QLatin1Char('-'))) m_visor.remove(0, 1);
    else if (LeVisor() != 0) m_visor.prepend(QLatin1Char('-'));
}

// Resets the calculation but keeps the memory and the entry mode. AjustaDecimal comes last because
// it skips a shown result, and it turns "0," into "0,00" in two-decimal mode.
void TCalculadora::C() {
    m_inicio = true;
    m_acumulador = 0;
    m_operando = 0;
    m_visor = kZero;
    m_operacao.clear();
    m_resultadoMostrado = false;
    m_novoNumero = false;
    m_virgulaPendente = false;
    m_virgulaDigitada = false;
    AjustaDecimal();
}

// Drops only the number being typed: "5+7", CE, "3=" gives 8.
void TCalculadora::CE() {
    m_visor = kZero;
    m_virgulaPendente = false;
    m_virgulaDigitada = false;
    AjustaDecimal();
}

// In two-decimal mode the digits shift right: "1,23" becomes "0,12". A shown result cannot be
// edited.
void TCalculadora::Apaga() {
    if (m_resultadoMostrado) return;
    if (m_visor != kZero) m_visor.chop(1);
    if (m_visor.isEmpty() || m_visor == QLatin1String("-")) m_visor = kZero;
    AjustaDecimal();
}

void TCalculadora::AlternaDecimal() {
    // Switched before C, so that the cleared display already has the new mode's form.
    m_modoDecimal = !m_modoDecimal;
    C();
}

bool TCalculadora::Esc() {
    // A calculated zero shows as "0", which is neither of these texts, so it takes one Esc to
    // clear and another to close.
    if (m_visor != kZero && m_visor != QLatin1String("0,00")) {
        C();
        return false;
    }
    return true;
}

bool TCalculadora::Tecla(QChar k) {
    // A character outside Latin-1 becomes 0 and falls to the default, reported as unknown. A known
    // key returns true even when it changed nothing.
    const char c = k.toLatin1();
    if (c >= '0' && c <= '9') {
        Digito(c - '0');
        return true;
    }
    switch (c) {
    case '.':
    case ',': Virgula(); break;
    case '+': Operacao(QStringLiteral("+")); break;
    case '-': Operacao(QStringLiteral("-")); break;
    case '*': Operacao(QStringLiteral("X")); break;
    case '/': Operacao(QStringLiteral("/")); break;
    case '%': Porcentagem(); break;
    case 'v': Raiz(); break;
    case 'x': Quadrado(); break;
    case 'p': Potencia(); break;
    case 'z': InverteSinal(); break;
    case 'm': MemoriaMais(); break;
    case 'n': MemoriaMenos(); break;
    case 'r': MemoriaMostra(); break;
    case 'c': MemoriaLimpa(); break;
    case 'd': AlternaDecimal(); break;
    case '\r':
    case '=': Igual(); break;
    case '\b': Apaga(); break;
    case ' ': CE(); break;
    default: return false;
    }
    return true;
}

}  // namespace orv
