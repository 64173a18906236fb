#pragma once
// Check digits of CNPJ, CPF and EAN-13. A CNPJ is text: its first twelve characters may be capital
// letters, each counting as its character code minus 48 in the check digits; CPF stays numeric.
// The text versions here report through Dialogos() and exceptions; the widget versions (focus,
// clearing the edit) are in foundation/windows/BiblioDigitosQt.h.
//
//   if (!orv::ValidaCNPJ(texto, true)) return;   // "Cnpj não confere!" already shown
//   orv::ValidaCPF(texto);                        // throws EOrvalis("CPF não confere!")
//   QString dv = orv::DigitoEAN13("789100031550");
#include <QString>

namespace orv {

enum class TResultadoCNPJ { Valido, Invalido, InvalidoLimpar };

// Avisa shows "Cnpj não confere!" as an error. The empty text and the untouched mask are valid.
// Lower-case letters count as their capitals. InvalidoLimpar: something other than a digit or a
// letter among the first twelve (the edit is then cleared by the adapter).
TResultadoCNPJ VerificaCNPJ(const QString& Texto, bool Avisa);
inline bool ValidaCNPJ(const QString& Texto, bool Avisa) { return VerificaCNPJ(Texto, Avisa) == TResultadoCNPJ::Valido; }

// The CNPJ as it is stored, searched and compared: the mask's points, bar and hyphen and any blanks
// dropped, letters in capitals ("12.abc.345/01de-35" -> "12ABC34501DE35"). Anything else is kept,
// so that a check still refuses it.
QString CNPJSemMascara(const QString& Texto);
// Fourteen characters, twelve digits or capital letters and then two digits (check digits unchecked).
bool FormaCNPJ(const QString& SemMascara);
// "12ABC34501DE35" -> "12.ABC.345/01DE-35"; a text of another length comes back as it is.
QString CNPJComMascara(const QString& SemMascara);
// The input mask of every CNPJ edit: digits or letters in the first twelve (typed lower case shows
// as capitals), digits in the check.
inline constexpr const char* kMascaraCNPJ = ">NN.NNN.NNN/NNNN-99;_";

// True when valid or empty; a wrong CPF throws EOrvalis("CPF não confere!").
bool ValidaCPF(const QString& Texto);

// Check digit of the first twelve digits; EConversao when there are fewer than twelve or a non-digit.
QString DigitoEAN13(const QString& Codigo);

}  // namespace orv
