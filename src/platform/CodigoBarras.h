#pragma once
// Bar codes drawn by the program itself (page labels, graphic reports): the module patterns of
// EAN-13 and Code 128. A pattern is a string of '1' (bar) and '0' (space), one character per module,
// quiet zones not included.
#include <QString>

namespace orv {

// The 95 modules of an EAN-13 symbol. Twelve digits get their check digit appended; thirteen must
// carry the right one. Anything else throws EOrvalis ("Código de barras EAN-13 inválido: ...").
QString PadraoEAN13(const QString& codigo);

// The modules of a Code 128 symbol (start, data, check, stop). Digit strings use set C (an odd
// last digit in set B), everything else set B (printable ASCII 32-126); other characters throw.
QString PadraoCode128(const QString& texto);

// The modules of an Interleaved 2 of 5 symbol (start, digit pairs, stop), as boletos print their
// 44 digits. A wide element takes `largo` modules (2 or 3), a narrow one a single module. An odd
// digit count, a non-digit or an empty text throws EOrvalis: the symbology cannot carry them.
QString PadraoI2de5(const QString& digitos, int largo = 3);

// The 107 symbol widths of Code 128 (bar, space, bar, ... in modules); 106 is the stop symbol.
const char* LargurasCode128(int simbolo);

}  // namespace orv
