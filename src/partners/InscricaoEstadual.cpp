/*
 * Checks a state registration against its state's check-digit rule and writes it in the state's
 * punctuation. ValidaIE cleans the text, lets empty and exempt ones through, and picks the rule
 * from the table in Regras by state. The rules share a few helpers: Soma weighs the digits, and
 * M11, M1110 or X10 turn the sum into the expected digit. D and Soma index without checking, so a
 * rule must test length and digits first. FormataIE works from MascaraIE alone and does not
 * validate.
 */
#include "partners/InscricaoEstadual.h"

#include <QHash>
#include <initializer_list>

namespace orv {
namespace {

// Accepts just "0" to "9", because D gets the value by subtracting the code of "0". Empty text
// fails.
bool SoDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Digit at 1-based position.
int D(const QString& t, int pos) { return t.at(pos - 1).unicode() - '0'; }

// Sum of the digits from position `inicio` times the weights in order.
int Soma(const QString& t, std::initializer_list<int> pesos, int inicio = 1) {
    // The text must reach the last weighted position. The digits 2 and 4 with weights 9 and 8 give
    // 18 + 32 = 50.
    int s = 0, i = inicio;
    for (int p : pesos) s += D(t, i++) * p;
    return s;
}

// Remainders 0 and 1 both give 0. For 50 the remainder is 6 and the digit 5.
int M11(int s) {
    const int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

// Differs from M11 at remainder 0, which gives 11 and then 1; remainder 1 gives 10 and then 0.
int M1110(int s) {
    int v = 11 - s % 11;
    if (v >= 10) v -= 10;
    return v;
}

// Multiplying by 10 modulo 11 negates the remainder, so the digit equals M11's: 50 gives 500 % 11
// = 5.
int X10(int s) {
    const int v = (10 * s) % 11;
    return v == 10 ? 0 : v;
}

#define PESOS_9A2 {9, 8, 7, 6, 5, 4, 3, 2}

// The tests run left to right, so D and Soma see nine digits. 123456789 passes: the sum is 156,
// 156 % 11 is 2, and 11 - 2 is the final 9.
bool NoveDigitosM11(const QString& t) { return t.size() == 9 && SoDigitos(t) && D(t, 9) == M11(Soma(t, PESOS_9A2)); }

// The second check digit's sum takes in the first one, at position 12. DF uses this rule too.
bool ValidaAC(const QString& t) {
    return t.size() == 13 && SoDigitos(t) && D(t, 12) == M11(Soma(t, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           D(t, 13) == M11(Soma(t, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaAL(const QString& t) {
    return t.size() == 9 && SoDigitos(t) && t.startsWith(QLatin1String("24")) && D(t, 9) == X10(Soma(t, PESOS_9A2));
}

bool ValidaAP(const QString& t) {
    if (t.size() != 9 || !SoDigitos(t)) return false;
    // The first eight digits as a number choose p, which is added to the sum, and e, the digit
    // used when the result is 11. Outside both ranges the two stay 0.
    const int n = t.left(8).toInt();
    int p = 0, e = 0;
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
        e = 0;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        e = 1;
    }
    // For 03000001 the sum is 26, plus p = 5 makes 31; 31 % 11 is 9, so the digit must be 2.
    int v = 11 - (p + Soma(t, PESOS_9A2)) % 11;
    if (v == 10) v = 0;
    else if (v == 11) v = e;
    return D(t, 9) == v;
}

bool ValidaAM(const QString& t) {
    if (t.size() != 9 || !SoDigitos(t)) return false;
    const int s = Soma(t, PESOS_9A2);
    // Sums 0 and 1 would need 11 or 10, which are not digits, so they fail here, where M11 would
    // give 0. Nine zeros are therefore refused.
    if (s < 11) {
        const int v = 11 - s;
        return v < 10 && D(t, 9) == v;
    }
    return D(t, 9) == M11(s);
}

bool ValidaBA(const QString& t) {
    if (t.size() != 8 || !SoDigitos(t)) return false;
    const int d1 = D(t, 1);
    // The first digit chooses the modulus for both check digits.
    const int m = (d1 == 6 || d1 == 7 || d1 == 9) ? 11 : 10;
    auto digito = [m](int s) {
        const int r = s % m;
        if (m == 10) return r == 0 ? 0 : 10 - r;
        return r < 2 ? 0 : 11 - r;
    };
    // The last digit is checked first because the seventh one's sum includes it with weight 2. In
    // 12345663 the sum 77 gives 3, then 98 + 2 x 3 = 104 gives 6.
    if (D(t, 8) != digito(Soma(t, {7, 6, 5, 4, 3, 2}))) return false;
    return D(t, 7) == digito(Soma(t, {8, 7, 6, 5, 4, 3}) + 2 * D(t, 8));
}

bool ValidaCE(const QString& t) {
    if (t.size() > 9 || !SoDigitos(t)) return false;
    // Leading zeros add nothing to the sum but line the digits up with their weights.
    return NoveDigitosM11(t.rightJustified(9, QLatin1Char('0')));
}

bool ValidaGO(const QString& t) {
    if (t.size() != 9 || !SoDigitos(t)) return false;
    if (!(t.startsWith(QLatin1String("10")) || t.startsWith(QLatin1String("11")) || t.startsWith(QLatin1String("15"))))
        return false;
    const int n = t.left(8).toInt();
    // This one number is accepted with either 0 or 1 as its check digit.
    if (n == 11094402 && (D(t, 9) == 0 || D(t, 9) == 1)) return true;
    const int r = Soma(t, PESOS_9A2) % 11;
    int v;
    // Remainder 1 gives digit 1 inside the listed range and 0 outside it.
    if (r == 0) v = 0;
    else if (r == 1) v = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    else v = 11 - r;
    return D(t, 9) == v;
}

bool ValidaMT(const QString& t) {
    if (t.size() < 9 || !SoDigitos(t)) return false;
    // Shorter text is padded to eleven digits; longer text is judged by its first eleven.
    const QString n = t.size() > 11 ? t.left(11) : t.rightJustified(11, QLatin1Char('0'));
    return D(n, 11) == M11(Soma(n, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaMG(const QString& t) {
    if (t.startsWith(QLatin1String("PR"))) return true;
    if (t.size() != 13 || !SoDigitos(t)) return false;
    // The first check digit works on twelve digits: a zero goes in after the third, shifting which
    // of the later ones are doubled.
    const QString doze = t.left(3) + QLatin1Char('0') + t.mid(3, 8);
    int s = 0;
    for (int i = 1; i <= 12; ++i) {
        int p = D(doze, i) * (i % 2 == 1 ? 1 : 2);
        // Taking 9 from a two-digit product equals adding its digits: 16 becomes 7.
        if (p >= 10) p -= 9;
        s += p;
    }
    // The digit completes the sum to a multiple of ten: 43 asks for 7, 40 for 0.
    if (D(t, 12) != (10 - s % 10) % 10) return false;
    // The second sum uses the text as given, without the inserted zero but with the first check
    // digit.
    return D(t, 13) == M11(Soma(t, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ComPrefixoM11(const QString& t, const char* prefixo) {
    return t.startsWith(QLatin1String(prefixo)) && NoveDigitosM11(t);
}

bool ValidaPR(const QString& t) {
    return t.size() == 10 && SoDigitos(t) && D(t, 9) == M11(Soma(t, {3, 2, 7, 6, 5, 4, 3, 2})) &&
           D(t, 10) == M11(Soma(t, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

bool ValidaPE(const QString& t) {
    return t.size() == 14 && SoDigitos(t) && D(t, 14) == M1110(Soma(t, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaRJ(const QString& t) {
    return t.size() == 8 && SoDigitos(t) && D(t, 8) == M11(Soma(t, {2, 7, 6, 5, 4, 3, 2}));
}

bool ValidaRN(const QString& t) { return t.size() == 9 && SoDigitos(t) && D(t, 9) == X10(Soma(t, PESOS_9A2)); }

bool ValidaRS(const QString& t) {
    if (t.size() != 10 || !SoDigitos(t)) return false;
    const int n = t.left(3).toInt();
    return n >= 1 && n <= 467 && D(t, 10) == M11(Soma(t, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ValidaRO(const QString& t) {
    // The nine-digit form weighs positions 4 to 8 and ignores the first three. If it fails, the
    // text is still tried in the fourteen-digit form below.
    if (t.size() == 9 && SoDigitos(t) && D(t, 9) == M1110(Soma(t, {6, 5, 4, 3, 2}, 4))) return true;
    QString digitos;
    for (QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
    if (digitos.isEmpty() || digitos.size() > 14) return false;
    const QString n = digitos.rightJustified(14, QLatin1Char('0'));
    return D(n, 14) == M1110(Soma(n, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// Weights rise from 1 to 8 and the modulus is 9: 24000000 sums to 10, so the ninth digit must be
// 1.
bool ValidaRR(const QString& t) {
    return t.size() == 9 && SoDigitos(t) && t.startsWith(QLatin1String("24")) &&
           D(t, 9) == Soma(t, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool ValidaSP(const QString& t) {
    // Remainder 10 becomes 0.
    auto mod = [](int s) { return (s % 11) % 10; };
    if (t.startsWith(QLatin1Char('P'))) {
        // The form starting with "P" checks the nine characters after it; a shorter text fails the
        // size test.
        const QString e = t.mid(1, 9);
        return e.size() == 9 && SoDigitos(e) && D(e, 9) == mod(Soma(e, {1, 3, 4, 5, 6, 7, 8, 10}));
    }
    if (t.size() < 12 || !SoDigitos(t)) return false;
    // The digit at 12 covers the eleven before it, the check digit at 9 included.
    return D(t, 9) == mod(Soma(t, {1, 3, 4, 5, 6, 7, 8, 10})) &&
           D(t, 12) == mod(Soma(t, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

using TRegra = bool (*)(const QString&);

// Built once, at the first call. Keys are in upper case, so the caller must convert the state
// before looking it up.
const QHash<QString, TRegra>& Regras() {
    static const QHash<QString, TRegra> r = {
        {"AC", ValidaAC}, {"AL", ValidaAL}, {"AP", ValidaAP}, {"AM", ValidaAM}, {"BA", ValidaBA},
        {"CE", ValidaCE}, {"DF", ValidaAC}, {"ES", NoveDigitosM11}, {"GO", ValidaGO}, {"MA", NoveDigitosM11},
        {"MT", ValidaMT}, {"MS", [](const QString& t) { return ComPrefixoM11(t, "28"); }}, {"MG", ValidaMG},
        {"PA", [](const QString& t) { return ComPrefixoM11(t, "15"); }}, {"PB", NoveDigitosM11}, {"PR", ValidaPR},
        {"PE", ValidaPE}, {"PI", NoveDigitosM11}, {"RJ", ValidaRJ}, {"RN", ValidaRN}, {"RS", ValidaRS},
        {"RO", ValidaRO}, {"RR", ValidaRR}, {"SC", NoveDigitosM11}, {"SP", ValidaSP}, {"SE", NoveDigitosM11},
        {"TO", NoveDigitosM11},
    };
    return r;
}

// Blanks and control characters at both ends go, as the typed text is cleaned everywhere else.
QString Apara(const QString& s) {
    int i = 0, f = s.size();
    while (i < f && s.at(i).unicode() <= ' ') ++i;
    while (f > i && s.at(f - 1).unicode() <= ' ') --f;
    return s.mid(i, f - i);
}

}  // namespace

bool ValidaIE(const QString& IE, const QString& UF) {
    if (IE.trimmed() == QLatin1String(".")) return false;
    const QString t = Apara(IE).toUpper();
    // Decided before the state is looked up, so empty and exempt texts pass even with an unknown
    // state.
    if (t.isEmpty() || t.startsWith(QLatin1String("ISENT"))) return true;
    const TRegra regra = Regras().value(UF.trimmed().toUpper(), nullptr);
    return regra && regra(t);
}

QString MascaraIE(const QString& UF) {
    static const QHash<QString, QString> m = {
        {"AC", "**.***.***/***-**"}, {"AL", "*********"},       {"AP", "*********"},
        {"AM", "**.***.***-*"},      {"BA", "******-**"},       {"CE", "********-*"},
        {"DF", "***********-**"},    {"ES", "*********"},       {"GO", "**.***.***-*"},
        {"MA", "*********"},         {"MT", "**********-*"},    {"MS", "*********"},
        {"MG", "***.***.***/****"},  {"PA", "**-******-*"},     {"PB", "********-*"},
        {"PR", "********-**"},       {"PE", "**.*.***.*******-*"}, {"PI", "*********"},
        {"RJ", "**.***.**-*"},       {"RN", "**.***.***-*"},    {"RS", "***/*******"},
        {"RO", "***.*****-*"},       {"RR", "********-*"},      {"SC", "***.***.***"},
        {"SP", "***.***.***.***"},   {"SE", "*********-*"},     {"TO", "***********"},
    };
    // The lookup is exact: a state in lower case or with blanks gets an empty mask, and FormataIE
    // then leaves the text unpunctuated.
    return m.value(UF);
}

QString FormataIE(const QString& IE, const QString& UF) {
    if (IE.trimmed().isEmpty()) return IE.trimmed();
    if (IE == QLatin1String("ISENTO")) return IE;
    const QString mascara = MascaraIE(UF);
    // A state without a mask: the registration is stored as shown, so it is shown whole.
    if (mascara.isEmpty()) return IE.trimmed();
    QString r;
    int i = 0;
    for (QChar m : mascara) {
        if (m == QLatin1Char('*')) {
            if (i < IE.size()) r += IE.at(i++);
        } else {
            r += m;
        }
    }
    // What lies beyond the mask is kept as typed: callers store what they show.
    r += IE.mid(i);
    return r.trimmed();
}

}  // namespace orv
