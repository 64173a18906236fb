/*
 * Filters, completes and checks what is typed into edit fields: numbers, amounts with a decimal
 * comma and dates as dd/MM/yyyy. FiltraNumeroDigitado works on text that may still be half typed,
 * while FormataValorTexto and CompletaData give a field its finished form; the Valida functions
 * only answer yes or no. Amounts are checked for shape here before TentaLerValor turns them into a
 * double. Nothing is kept between calls but compiled patterns, and only CompletaData speaks to the
 * user.
 */
#include "foundation/BiblioEntrada.h"
#include "foundation/LeituraDigitada.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"

#include <QRegularExpression>
#include <limits>

namespace orv {

TMovimentoFoco NavegaTeclas(int& Key) {
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        Key = 0;
        return TMovimentoFoco::Proximo;
    case Qt::Key_Up:
        Key = 0;
        return TMovimentoFoco::Anterior;
    default:
        return TMovimentoFoco::Nenhum;
    }
}

QString FiltraNumeroDigitado(const QString& Texto, bool TudoSelecionado, const QString& Mascara, bool PermiteVazio) {
    // With everything selected the next key replaces the whole text, so filtering now would alter
    // a value nobody has edited yet.
    if (TudoSelecionado && !Texto.isEmpty()) return Texto;
    QString t;
    bool virgula = false;
    for (QChar c : Texto) {
        // isDigit also accepts digits of other scripts; the code limit keeps only 0 to 9. A dot
        // counts as the decimal comma, and separators after the first are dropped.
        if (c.isDigit() && c.unicode() < 128) {
            t += c;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && !virgula) {
            t += QLatin1Char(',');
            virgula = true;
        }
    }
    if (Mascara == QLatin1String("#0.")) t.remove(QLatin1Char(','));
    // "05" becomes "5", while "0,5" keeps its zero because Texto contains "0,".
    if (t.size() > 1 && t.startsWith(QLatin1Char('0')) && !Texto.contains(QLatin1String("0,"))) t.remove(0, 1);
    if (t.isEmpty()) return PermiteVazio ? QString() : QStringLiteral("0");
    if (t == QLatin1String(",")) return QStringLiteral("0,");
    const int v = t.indexOf(QLatin1Char(','));
    if (v < 0) return t;
    const int p = Mascara.indexOf(QLatin1Char('.'));
    // The room counts the comma itself: "#0.00" has 5 characters and its dot at 2, so 3 are
    // allowed. "12,345" has 4 from the comma on and loses its last one, giving "12,34". One
    // character goes per call, which fits a call after each key.
    const int permitido = p < 0 ? Mascara.size() : Mascara.size() - p;
    if (t.size() - v > permitido) t.chop(1);
    return t;
}

QString FormataValorTexto(const QString& Texto, bool& Valido) {
    Valido = true;
    // Blank text comes back as it is and counts as valid, so a field can be left empty.
    if (Texto.trimmed().isEmpty()) return Texto;
    QString t = Texto;
    const int p = t.indexOf(QLatin1Char('.'));
    if (p >= 0) t[p] = QLatin1Char(',');
    // Plain number only (no thousands): "1.234,5" becomes "1,234,5" above and is refused.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+,?\\d*|,\\d+)\\s*$"));
    double valor = 0;
    if (!re.match(t).hasMatch() || !TentaLerValor(t, valor)) {
        Valido = false;
        return QString();
    }
    return FormataFloat(QStringLiteral("#0.00"), valor);
}

// Reads an amount that may carry "R$", a sign, blanks and thousands dots. A comma, when there is
// one, is the decimal mark. Without it, dots that form full groups of three are thousands, so
// "1.234" is 1234 with no decimals, while the single dot of "1.23" is a decimal mark. Valor and
// Decimais are written only on success.
bool LeValorDigitado(const QString& Texto, double& Valor, int* Decimais) {
    QString t = Texto;
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    if (t.startsWith(QLatin1String("R$"), Qt::CaseInsensitive)) t.remove(0, 2);
    QString sinal;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        sinal = t.left(1);
        t.remove(0, 1);
    }
    static const QRegularExpression grupos(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    static const QRegularExpression digitos(QStringLiteral("^\\d*$"));
    QString inteiro, fracao;
    if (t.contains(QLatin1Char(','))) {
        if (t.count(QLatin1Char(',')) > 1) return false;
        inteiro = t.section(QLatin1Char(','), 0, 0);
        fracao = t.section(QLatin1Char(','), 1);
        // "1.234,5" passes, but "12.34,5" is refused since its dots do not form groups of three.
        if (inteiro.contains(QLatin1Char('.')) && !grupos.match(inteiro).hasMatch()) return false;
    } else if (grupos.match(t).hasMatch()) {
        inteiro = t;
    } else if (t.count(QLatin1Char('.')) == 1) {
        inteiro = t.section(QLatin1Char('.'), 0, 0);
        fracao = t.section(QLatin1Char('.'), 1);
    } else if (t.contains(QLatin1Char('.'))) {
        return false;
    } else {
        inteiro = t;
    }
    inteiro.remove(QLatin1Char('.'));
    if (!digitos.match(inteiro).hasMatch() || !digitos.match(fracao).hasMatch()) return false;
    // Catches texts with no digit at all, such as "R$", "-" or a lone comma.
    if (inteiro.isEmpty() && fracao.isEmpty()) return false;
    double v = 0;
    // The text is rebuilt in one plain form for TentaLerValor: ".5" has an empty whole part and
    // goes in as "0,5".
    if (!TentaLerValor(sinal + (inteiro.isEmpty() ? QStringLiteral("0") : inteiro) + QLatin1Char(',') + fracao, v)) return false;
    Valor = v;
    if (Decimais) *Decimais = int(fracao.size());
    return true;
}

QString CompletaDataTexto(const QString& Texto, const QDate& Hoje, bool& Valida) {
    Valida = true;
    // An untouched mask reads as "//" from a masked field: no date, nothing to complain about.
    if (QString(Texto).remove(QLatin1Char('/')).remove(QLatin1Char('_')).trimmed().isEmpty()) return QString();
    // Day, month and year are cut from fixed positions 0, 3 and 6, so a short text is padded to
    // the 10 characters of the full mask.
    const QString t = QString(Texto).replace(QLatin1Char('_'), QLatin1Char(' ')).leftJustified(10, QLatin1Char(' '));
    // Valida stays false through each early return below and turns true only once the full date
    // has been accepted.
    Valida = false;
    bool ok = false;
    const QString textoDia = t.left(2).trimmed();
    const int dia = textoDia.toInt(&ok);
    if (!ok || textoDia.isEmpty()) return QString();
    QString mes = t.mid(3, 2).trimmed().rightJustified(2, QLatin1Char('0'));
    // A month left blank is padded to "00", so blank and a typed "00" both take the current month.
    if (mes == QLatin1String("00")) mes = QStringLiteral("%1").arg(Hoje.month(), 2, 10, QLatin1Char('0'));
    QString ano = t.mid(6, 4).trimmed();
    const QString anoHoje = QStringLiteral("%1").arg(Hoje.year(), 4, 10, QLatin1Char('0'));
    // Missing year digits come from the front of the current year: in 2026, "27" becomes "2027"
    // and a blank year becomes "2026".
    if (ano.size() < 4) ano = anoHoje.left(4 - ano.size()) + ano;
    const QString resultado = QStringLiteral("%1/%2/%3").arg(dia, 2, 10, QLatin1Char('0')).arg(mes, ano);
    const QDate data = QDate::fromString(resultado, QStringLiteral("dd/MM/yyyy"));
    // fromString refuses days the month does not have, such as 31/02.
    if (!data.isValid() || resultado.size() != 10) return QString();
    Valida = true;
    return resultado;
}

QString CompletaData(const QString& Texto, const QDate& Hoje) {
    bool valida = true;
    const QString resultado = CompletaDataTexto(Texto, Hoje, valida);
    if (!valida) {
        MostraAviso(QStringLiteral("Data inválida"));
        return QString();
    }
    if (resultado.isEmpty()) return resultado;
    const QDate data = QDate::fromString(resultado, QStringLiteral("dd/MM/yyyy"));
    // Exactly 365 days ahead is accepted without a question; the question starts at 366. A refusal
    // returns the same empty text as a bad date, but without the warning.
    if (Hoje.daysTo(data) > 365 && !Confirma(QStringLiteral("Confirma data? ") + resultado)) return QString();
    return resultado;
}

QString CompletaData(const QString& Texto) { return CompletaData(Texto, QDate::currentDate()); }

bool ValidaData(const QString& Texto) {
    if (Texto == QLatin1String("  /  /    ")) return true;
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = re.match(Texto);
    if (!m.hasMatch()) return false;
    // This check and the next look for the year at position 6, its place when day and month have
    // two digits each.
    if (Texto.size() >= 7 && Texto.at(6) == QLatin1Char('0')) return false;
    if (Texto.mid(6, 4).trimmed().size() == 3) return false;
    int ano = m.captured(3).toInt();
    // Short years pivot at 50: "49" is 2049 and "50" is 1950. CompletaDataTexto follows another
    // rule and takes the century from Hoje.
    if (m.captured(3).size() <= 2) ano += ano < 50 ? 2000 : 1900;
    return QDate(ano, m.captured(2).toInt(), m.captured(1).toInt()).isValid();
}

// Unlike FormataValorTexto, no dot is turned into a comma, so "1.5" is refused here.
bool ValidaValor(const QString& Texto) {
    if (Texto.isEmpty()) return true;
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+,?\\d*|,\\d+)\\s*$"));
    double v = 0;
    if (!re.match(Texto).hasMatch() || !TentaLerValor(Texto, v)) return false;
    return qAbs(v) <= 922337203685477.5807;
}

bool ValidaInteiro(const QString& Texto) {
    if (Texto.isEmpty()) return true;
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+$"));
    if (!re.match(Texto).hasMatch()) return false;
    bool ok = false;
    // The pattern sets no limit on length; the conversion fails on numbers beyond 64 bits.
    Texto.trimmed().toLongLong(&ok);
    return ok;
}

bool ValidaNumero(const QString& Texto) {
    if (Texto.isEmpty()) return false;
    // Digits are tested first because toULongLong by itself would also take blanks around the
    // number or a plus sign.
    for (QChar c : Texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    bool ok = false;
    const qulonglong v = Texto.toULongLong(&ok);
    return ok && v <= qulonglong(std::numeric_limits<qint32>::max());
}

}  // namespace orv
