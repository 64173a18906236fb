/*
 * Computes the check digits of CNPJ and CPF with weighted sums modulo 11 and that of EAN-13 modulo
 * 10, and adds or strips the CNPJ mask. The two verifiers strip punctuation, test the shape,
 * compute the first digit and append it to compute the second. The shape test must come first,
 * because the sum helpers index the text without checking its length. VerificaCNPJ reports by its
 * result and an optional message, while ValidaCPF and DigitoEAN13 throw.
 */
#include "foundation/BiblioDigitos.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"

#include <algorithm>

namespace orv {

namespace {
int DigitoModulo11(const QString& digitos, const int* pesos, int n) {
    int soma = 0;
    for (int i = 0; i < n; ++i) soma += digitos.at(i).digitValue() * pesos[i];
    const int d = 11 - soma % 11;
    // Remainders 0 and 1 give 11 and 10, which both become 0.
    return d >= 10 ? 0 : d;
}
// A CNPJ character's value in its check digits: its code minus 48, so digits keep theirs and 'A' is 17.
int ValorCNPJ(QChar c) { return c.unicode() - '0'; }
int DigitoCNPJ(const QString& t, const int* pesos, int n) {
    int soma = 0;
    for (int i = 0; i < n; ++i) soma += ValorCNPJ(t.at(i)) * pesos[i];
    const int d = 11 - soma % 11;
    return d >= 10 ? 0 : d;
}
bool CaractereCNPJ(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
// Looks at the first n characters; what follows is left to the caller. The comparison admits ASCII
// digits alone, unlike QChar::isDigit().
bool SaoDigitos(const QString& t, int n) {
    if (t.size() < n) return false;
    for (int i = 0; i < n; ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9')) return false;
    return true;
}
}  // namespace

TResultadoCNPJ VerificaCNPJ(const QString& Texto, bool Avisa) {
    if (Texto.isEmpty() || Texto == QLatin1String("__.___.___/____-__") || Texto == QLatin1String("  .   .   /    -  "))
        return TResultadoCNPJ::Valido;
    QString t = Texto;
    t.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    t = t.toUpper();
    auto recusa = [&](TResultadoCNPJ r) {
        if (Avisa) MostraErro(QStringLiteral("Cnpj não confere!"));
        return r;
    };
    // The length is tested first so that the range of twelve exists; a shorter text is
    // InvalidoLimpar too.
    if (t.size() < 12 || !std::all_of(t.cbegin(), t.cbegin() + 12, CaractereCNPJ)) return recusa(TResultadoCNPJ::InvalidoLimpar);
    // Repeated characters need their own refusal: fourteen zeros sum to 0 and would yield the
    // matching check digits 00.
    if (t.size() == 14 && t == QString(14, t.at(0))) return recusa(TResultadoCNPJ::Invalido);
    static const int p1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const int d1 = DigitoCNPJ(t, p1, 12);
    const QString com1 = t.left(12) + QString::number(d1);
    // Worked for "12ABC34501DE": the first sum is 459, remainder 8, digit 3; with that 3 appended
    // the second is 424, remainder 6, digit 5, so the ending must be "35".
    const int d2 = DigitoCNPJ(com1, p2, 13);
    if (t.size() >= 14 && t.mid(12, 2) == QString::number(d1) + QString::number(d2)) return TResultadoCNPJ::Valido;
    return recusa(TResultadoCNPJ::Invalido);
}

QString CNPJSemMascara(const QString& Texto) {
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (c != QLatin1Char('.') && c != QLatin1Char('/') && c != QLatin1Char('-') && c != QLatin1Char('_') && !c.isSpace())
            r += c.toUpper();
    return r;
}

bool FormaCNPJ(const QString& SemMascara) {
    return SemMascara.size() == 14 && std::all_of(SemMascara.cbegin(), SemMascara.cbegin() + 12, CaractereCNPJ) &&
           SaoDigitos(SemMascara.mid(12), 2);
}

QString CNPJComMascara(const QString& SemMascara) {
    if (SemMascara.size() != 14) return SemMascara;
    return SemMascara.left(2) + QLatin1Char('.') + SemMascara.mid(2, 3) + QLatin1Char('.') + SemMascara.mid(5, 3) + QLatin1Char('/') +
           SemMascara.mid(8, 4) + QLatin1Char('-') + SemMascara.mid(12, 2);
}

bool ValidaCPF(const QString& Texto) {
    QString t = Texto;
    t.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    t = t.trimmed();
    if (t.isEmpty()) return true;
    const QString erro = QStringLiteral("CPF não confere!");
    if (!SaoDigitos(t, 9)) throw EOrvalis(erro);
    static const int p1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const int d1 = DigitoModulo11(t, p1, 9);
    // For 111444777 the sums are 162 and 204, giving the digits 3 and 5.
    const int d2 = DigitoModulo11(t.left(9) + QString::number(d1), p2, 10);
    if (t.size() >= 11 && t.mid(9, 2) == QString::number(d1) + QString::number(d2)) return true;
    throw EOrvalis(erro);
}

QString DigitoEAN13(const QString& Codigo) {
    if (!SaoDigitos(Codigo, 12))
        throw EConversao(QStringLiteral("'%1' não é um código EAN-13 válido!").arg(Codigo));
    int soma = 0;
    for (int i = 0; i < 12; ++i) soma += Codigo.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    // For 789100031550 the sum is 22 + 3 * 17 = 73, so the digit is 7. The outer modulo turns 10
    // into 0 when the sum ends in 0.
    return QString::number((10 - soma % 10) % 10);
}

}  // namespace orv
