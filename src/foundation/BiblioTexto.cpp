/*
 * Pads, cuts, wraps and cleans texts, and puts dates and amounts into Portuguese words. The
 * functions are independent of each other's state: each works on its arguments and returns a new
 * text or number, apart from QuebraTexto, which appends to the caller's list. Numbers are rounded
 * and laid out by FormataFloat, and ValorPorExtenso then works on the digits of that text rather
 * than on the double. Input outside a calendar function's range mostly gives an empty text instead
 * of an error.
 */
#include "foundation/BiblioTexto.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"

#include <QHash>

namespace orv {

QString AlinhaTexto(const QString& Texto, int Tamanho, const QString& Lado) {
    // The second trim matters when the cut falls just after a word: "ab cd" cut to 3 is "ab ", and
    // with "E" that blank would keep the text away from the right edge.
    const QString t = Texto.trimmed().left(qMax(0, Tamanho)).trimmed();
    const QString l = Lado.toUpper();
    if (l == QLatin1String("E")) return t.rightJustified(Tamanho, QLatin1Char(' '));
    if (l == QLatin1String("D")) return t.leftJustified(Tamanho, QLatin1Char(' '));
    return t;
}

// Nothing is cut when Texto is already longer, and a sign is treated like any character: "-5" to 4
// gives "00-5".
QString ZerosEsquerda(const QString& Texto, int Tamanho) { return Texto.rightJustified(Tamanho, QLatin1Char('0')); }

QString EspacosEsquerda(const QString& Texto, int Tamanho) { return Texto.rightJustified(Tamanho, QLatin1Char(' ')); }

QString CompletaTexto(int Tipo, int Tamanho, const QString& Texto, const QString& Preenchimento) {
    // An empty fill would never lengthen r, and the loop below would not end.
    if (Preenchimento.isEmpty()) {
        MostraErro(QStringLiteral("Erro! String vazia não pode ser passada como parâmetro!"));
        return Texto;
    }
    // The cut comes before the Tipo check, so a long text is shortened even when Tipo is not 1, 2
    // or 3.
    if (Texto.size() > Tamanho) return Texto.left(Tamanho);
    if (Tipo < 1 || Tipo > 3) return Texto;
    QString r = Texto;
    // The whole fill is added each round, so the result can pass Tamanho: "ab" to 5 with "*" on
    // both sides goes to 4 and then to 6 characters.
    while (r.size() < Tamanho) {
        if (Tipo == 1) r.prepend(Preenchimento);
        else if (Tipo == 2) r.append(Preenchimento);
        else r = Preenchimento + r + Preenchimento;
    }
    return r;
}

QString CentralizaTexto(const QString& Texto, int Largura) {
    // The halves are equal, so an odd difference leaves the result one short: 3 characters in 10
    // give 3 + 3 + 3 = 9.
    const int n = qMax(0, (Largura - int(Texto.size())) / 2);
    const QString b(n, QLatin1Char(' '));
    return b + Texto + b;
}

QString FormataAlinhado(const QString& Formato, double Valor) {
    return EspacosEsquerda(FormataFloat(Formato, Valor), Formato.section(QLatin1Char(';'), 0, 0).size());
}

// Each word keeps its separator, which counts towards the width. "aa bb cc" cut at blanks with
// Largura 5 gives "aa " and then "bb cc", since "aa " plus "bb " would be 6.
void QuebraTexto(const QString& Texto, QChar Separador, int Largura, QStringList& Linhas) {
    QString linha, palavra;
    auto poe = [&] {
        if (linha.size() + palavra.size() > Largura) {
            Linhas << linha;
            linha = palavra;
        } else {
            linha += palavra;
        }
        palavra.clear();
    };
    for (QChar c : Texto) {
        palavra += c;
        if (c == Separador) poe();
    }
    // The last word usually has no separator after it, so it is placed here; then the line still
    // being built is added unless it is blank.
    if (!palavra.isEmpty()) poe();
    if (!linha.trimmed().isEmpty()) Linhas << linha;
}

QString RemoveQuebras(const QString& Texto) {
    QString r = Texto;
    r.replace(QLatin1Char('\r'), QLatin1Char(' '));
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

QString RemoveAcentos(const QString& Texto) {
    static const QHash<QChar, QChar> tabela = [] {
        QHash<QChar, QChar> t;
        // The two strings pair up by position, so a character added to one needs its partner at
        // the same place in the other. Each replacement is a single character, which keeps the
        // text's length.
        const QString de = QStringLiteral("ÁÀÃÂÄÉÊÍÓÔÚÇáàãâéêíóôúçº");
        const QString para = QStringLiteral("AAAAAEEIOOUCaaaaeeioouc.");
        for (int i = 0; i < de.size(); ++i) t.insert(de.at(i), para.at(i));
        return t;
    }();
    QString r = Texto;
    for (QChar& c : r) {
        const auto it = tabela.constFind(c);
        if (it != tabela.constEnd()) c = *it;
    }
    return r;
}

QString RemoveFormatacao(const QString& Texto) {
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (!QStringLiteral(",.-/\\;: ").contains(c)) r += c;
    return r;
}

QString AplicaMascaraTexto(const QString& Padrao, const QString& Valor) {
    if (Valor.isEmpty()) return QString();
    QString r;
    int j = 0;
    for (QChar c : Padrao) {
        // Pattern "  .  " with "1234" gives "12.34", and with "123" gives "12.3 ". Characters of
        // Valor left over when the pattern ends are dropped.
        if (c == QLatin1Char(' ')) r += j < Valor.size() ? Valor.at(j++) : QLatin1Char(' ');
        else r += c;
    }
    return r;
}

QString BoolParaSN(bool Valor) { return Valor ? QStringLiteral("S") : QStringLiteral("N"); }

bool EhPar(int Numero) { return Numero % 2 == 0; }

QString NomeMesMisto(int Mes) {
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    if (Mes < 1 || Mes > 12) return QString();
    // The name of March has a non-ASCII letter, so these bytes are read as UTF-8; the short names
    // in NomeMes are plain ASCII.
    return QString::fromUtf8(nomes[Mes - 1]);
}

QString NomeMes(int Mes, int Tipo) {
    static const char* const curtos[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                         "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    if (Mes < 1 || Mes > 12) return QString();
    if (Tipo == 1) return QString::fromLatin1(curtos[Mes - 1]);
    if (Tipo == 2) return NomeMesMisto(Mes).toUpper();
    return QString();
}

QString DataPorExtenso(const QDate& Data) {
    return QStringLiteral("%1 de %2 de %3").arg(Data.day()).arg(NomeMesMisto(Data.month())).arg(Data.year(), 4, 10, QLatin1Char('0'));
}

// Builds the words from right to left: cents first, then each group of three digits is put in
// front of R. For 1234,56 R grows from "CINQUENTA E SEIS CENTAVOS" through "DUZENTOS E TRINTA E
// QUATRO REAIS E ..." to "UM MIL, DUZENTOS E ...". The step order therefore decides the result.
// Zero gives an empty text, and the sign is ignored.
QString ValorPorExtenso(double Valor, const QString& Moeda, const QString& MoedaSingular, const QString& Centavos,
                        const QString& CentavoSingular) {
    static const char* const unidade[] = {"", "HUM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};
    static const char* const dezAdezenove[] = {"DEZ", "ONZE", "DOZE", "TREZE", "CATORZE", "QUINZE",
                                               "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
    static const char* const dezena[] = {"", "DEZ", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA",
                                         "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
    static const char* const centena[] = {"", "CENTO", "DUZENTOS", "TREZENTOS", "QUATROCENTOS", "QUINHENTOS",
                                          "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
    auto U = [](int i) { return QString::fromLatin1(unidade[i]); };
    auto D = [](int i) { return QString::fromLatin1(dezena[i]); };
    auto DD = [](int i) { return QString::fromLatin1(dezAdezenove[i - 10]); };
    auto C = [](int i) { return QString::fromLatin1(centena[i]); };

    // Nine integer digits and two decimals, rounded by the system's rule.
    const QString texto = FormataFloat(QStringLiteral("000000000.00"), qAbs(Valor));
    const QString inteiro = texto.left(texto.indexOf(QLatin1Char(','))).right(9);
    int d[9];
    // d[0] is the units digit and d[8] the hundreds of millions, so each group is three
    // neighbours: 0 to 2, 3 to 5 and 6 to 8.
    for (int i = 0; i < 9; ++i) d[i] = inteiro.at(8 - i).digitValue();
    const int c = texto.mid(texto.indexOf(QLatin1Char(',')) + 1, 2).toInt();
    bool inteiroZero = true;
    for (int i = 0; i < 9; ++i)
        if (d[i] != 0) inteiroZero = false;
    // The singular is for a whole part of exactly 1; 1001 also ends in 1 but takes the plural.
    const bool inteiroUm = !inteiroZero && inteiro.toLongLong() == 1;

    // These names carry their own leading blank; the pieces joined to them below add more in
    // places, so a change of spacing here shows in the printed text.
    const QString P = QLatin1Char(' ') + Moeda, S = QLatin1Char(' ') + MoedaSingular;
    const QString CP = QLatin1Char(' ') + Centavos, CS = QLatin1Char(' ') + CentavoSingular;
    auto zeros = [&](int de, int ate) {
        for (int i = de; i <= ate; ++i)
            if (d[i] != 0) return false;
        return true;
    };
    QString R;
    // 1. cents
    if (c == 1) {
        R = QStringLiteral(" UM ") + CS;
    } else if (c >= 10 && c <= 19) {
        R = DD(c) + CP;
    } else if (c != 0) {
        const int a = c / 10, b = c % 10;
        R = D(a) + ((a != 0 && b != 0) ? QStringLiteral(" E ") : QString()) + U(b) + CP;
    }
    // 2.
    if (!inteiroZero && c != 0) R = QStringLiteral(" E ") + R;
    // 3. units group
    const int f = d[1] * 10 + d[0];
    if (f == 1) R = QStringLiteral("UM ") + (inteiroUm ? S : P) + R;
    else if (f >= 10 && f <= 19) R = DD(f) + P + R;
    else if (f != 0) R = D(d[1]) + ((d[1] != 0 && d[0] != 0) ? QStringLiteral(" E ") : QString()) + U(d[0]) + P + R;
    // 4.
    if (d[2] != 0) {
        // With tens and units at zero the currency has not been written yet, so the hundreds bring
        // it: 200 gives "DUZENTOS REAIS ".
        R = (f != 0 ? QStringLiteral(" E ") : P + QLatin1Char(' ')) + R;
        // "CEM" is for exactly 100 in the group; 101 takes "CENTO" and becomes "CENTO E UM".
        // Thousands and millions follow the same rule.
        R = ((f == 0 && d[2] == 1) ? QStringLiteral("CEM") : C(d[2])) + R;
    }
    // 5.
    if (zeros(0, 2) && !inteiroZero) R = P + QLatin1Char(' ') + R;
    // Remembers that the units group has words but no comma before it yet. In 1 000 200 the
    // thousands are empty, so the comma waits for step 10 and gives "UM MILHAO, DUZENTOS REAIS ".
    bool lembra = !zeros(0, 2);
    // 6.
    if (lembra && !zeros(3, 5)) {
        R = QStringLiteral(", ") + R;
        lembra = false;
    }
    // 7. thousands group
    const int g = d[4] * 10 + d[3];
    if (g == 1) R = QStringLiteral("UM MIL") + R;
    else if (g >= 10 && g <= 19) R = DD(g) + QStringLiteral(" MIL ") + R;
    else if (g != 0)
        R = D(d[4]) + ((d[4] != 0 && d[3] != 0) ? QStringLiteral(" E ") : QString()) + U(d[3]) + QStringLiteral(" MIL ") + R;
    // 8.
    if (d[5] != 0) {
        // When g is 0 the word for thousands has not been written, so the hundreds bring it, as
        // the currency was brought above.
        R = (g != 0 ? QStringLiteral(" E ") : QStringLiteral(" MIL  ")) + R;
        R = ((g == 0 && d[5] == 1) ? QStringLiteral("CEM") : C(d[5])) + R;
    }
    // 9.
    if (zeros(0, 5) && !inteiroZero) R = QStringLiteral(" DE ") + R;
    // 10.
    if ((!zeros(3, 5) || lembra) && !zeros(6, 8)) R = QStringLiteral(", ") + R;
    // 11. millions group
    const int v = d[7] * 10 + d[6];
    if (v == 1) R = QStringLiteral("UM MILHAO") + R;
    else if (v >= 10 && v <= 19) R = DD(v) + QStringLiteral(" MILHOES ") + R;
    else if (v != 0)
        R = D(d[7]) + ((d[7] != 0 && d[6] != 0) ? QStringLiteral(" E ") : QString()) + U(d[6]) + QStringLiteral(" MILHOES ") + R;
    // 12.
    if (d[8] != 0) {
        R = (v != 0 ? QStringLiteral(" E ") : QStringLiteral(" MILHOES ")) + R;
        R = ((v == 0 && d[8] == 1) ? QStringLiteral("CEM") : C(d[8])) + R;
    }
    return R;
}

QString DiasDoMes(int Mes) {
    if (Mes < 1 || Mes > 12) return QString();
    if (Mes == 4 || Mes == 6 || Mes == 9 || Mes == 11) return QStringLiteral("30");
    // No year is known here, so February has 28; DiasDoMesTexto handles leap years before calling
    // this.
    if (Mes == 2) return QStringLiteral("28");
    return QStringLiteral("31");
}

QString DiasDoMesTexto(const QString& MesAno) {
    bool okM = false, okA = false;
    const int mes = MesAno.left(2).toInt(&okM);
    // The year is read from position 3, so the month needs two digits: "02/2024" gives "29". The
    // separator itself is not checked.
    const int ano = MesAno.mid(3, 4).toInt(&okA);
    if (!okM || !okA) return QString();
    if (mes == 2 && AnoBissexto(ano)) return QStringLiteral("29");
    return DiasDoMes(mes);
}

// 2000 is a leap year because it divides by 400; 1900 is not.
bool AnoBissexto(int Ano) { return Ano % 4 == 0 && (Ano % 100 != 0 || Ano % 400 == 0); }

namespace {
QDate LeData(const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")); }
}  // namespace

QString InicioSemana(const QString& Data) {
    const QDate d = LeData(Data);
    if (!d.isValid()) return QString();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, and % 7 turns Sunday into 0. Wednesday
    // 04/03/2026 goes back 3 days to 01/03/2026, and a Sunday stays where it is.
    return d.addDays(-(d.dayOfWeek() % 7)).toString(QStringLiteral("dd/MM/yyyy"));
}

QString FimSemana(const QString& Data) {
    const QDate d = LeData(Data);
    if (!d.isValid()) return QString();
    return d.addDays(-(d.dayOfWeek() % 7) + 6).toString(QStringLiteral("dd/MM/yyyy"));
}

int DiasEntre(const QDate& DataInicial, const QDate& DataFinal) {
    // daysTo gives 0 when either date is invalid, so that case also returns 0.
    const qint64 n = DataInicial.daysTo(DataFinal);
    return n > 0 ? int(n) : 0;
}

int DiasEntre(const QDateTime& DataInicial, const QDateTime& DataFinal) {
    // Times are dropped: from 23:00 to 01:00 on the next day counts as 1 day.
    return DiasEntre(DataInicial.date(), DataFinal.date());
}

}  // namespace orv
