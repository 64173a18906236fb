#pragma once
// The one formatting and parsing layer for amounts, quantities and percentages.
//
// Masks are the system's number formats: "#0.00", "###,###,##0.00", "###,###,###,##0.00##", "#0.",
// "#######0.00", "##.00" ... In a mask '0' is a digit that is always written, '#' a digit written only
// when needed, the first '.' is the decimal point (written as the decimal comma) and a ',' in the
// integer part asks for thousands grouped with '.'. Digits after the point: the '0's are always
// written, the '#'s only when not zero ("#0.00##" shows 2 to 4 decimals). A mask may hold up to three
// sections "positive;negative;zero" (the negative section is written without a sign). Characters
// other than placeholders before or after them are copied as they are.
//
// Rounding rule (every rounding of the system goes through it):
//   1. the double is first read as its shortest decimal of 15 significant digits, so that the binary
//      noise of 2.675 (2.67499999...) or of 0.1 + 0.2 does not decide anything;
//   2. that decimal is rounded HALF AWAY FROM ZERO at the last decimal the mask writes:
//      2.675 -> "2,68", -2.675 -> "-2,68", 0.125 -> "0,13", -0.005 -> "-0,01";
//   3. a negative value that rounds to zero is written without its sign ("0,00", never "-0,00").
// Reading back (LeValor) accepts exactly what FormataFloat writes, so ArredondaMascara(v, m) is
// "format with m and read back", the way several processes round.
//
//   QString t = orv::FormataFloat("###,###,##0.00", 1234.5);   // "1.234,50"
//   double v  = orv::ArredondaMascara(10.0 / 3.0, "#0.00");    // 3.33
//   double p  = orv::TruncaDuasCasas(100.0 / 3.0);             // 33.33 (instalments)
#include <QString>
#include <QVector>

namespace orv {

// Formats the value with the mask (see above). An empty mask gives the shortest text of the value.
QString FormataFloat(const QString& mascara, double valor);

// Reads a number written with the decimal comma and, optionally, thousands grouped by '.'
// ("1.234,56", "-0,5", "12"). Blanks around are ignored. Throws EConversao with
// "'<texto>' não é um valor numérico válido!" for anything else (empty text included).
double LeValor(const QString& texto);
// Same, without throwing: false when the text is not a number.
bool TentaLerValor(const QString& texto, double& valor);

// Formats with the mask and reads the result back: the rounded amount as the user sees it.
double ArredondaMascara(double valor, const QString& mascara);
// Rounds to a number of decimals by the rule above (half away from zero on the 15-digit decimal).
double Arredonda(double valor, int casas = 2);

// Cuts the value to `casas` decimals toward zero on the 15-digit decimal, so 0.29 * 100 / 100 stays
// 0.29 and 100.005 / 2 gives 50.00 (instalments: 100 / 3 -> 33.33, -100 / 3 -> -33.33).
double TruncaDecimais(double valor, int casas = 2);
double TruncaDuasCasas(double valor);  // TruncaDecimais(valor, 2)

// Which instalment takes what the even division leaves over.
enum class TRestoParcelas { Primeira, Ultima };

// Divides a total into n instalments: each is total / n cut to two decimals (TruncaDecimais), and one
// instalment (the first unless told otherwise) takes the rest, so the instalments add up exactly to
// the total cut to cents: 100 / 3 -> 33.34, 33.33, 33.33; 100.005 / 2 -> 50.00, 50.00. n < 1 gives none.
QVector<double> DivideParcelas(double total, int n, TRestoParcelas resto = TRestoParcelas::Primeira);

}  // namespace orv
