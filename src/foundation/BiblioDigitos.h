#pragma once
// Check digits of CNPJ, CPF and EAN-13. The text versions here report through Dialogos() and
// exceptions; the widget versions (focus, clearing the edit) are in foundation/windows/BiblioDigitosQt.h.
//
//   if (!orv::ValidaCNPJ(texto, true)) return;   // "Cnpj não confere!" already shown
//   orv::ValidaCPF(texto);                        // throws EOrvalis("CPF não confere!")
//   QString dv = orv::DigitoEAN13("789100031550");
#include <QString>

namespace orv {

enum class TResultadoCNPJ { Valido, Invalido, InvalidoLimpar };

// Avisa shows "Cnpj não confere!" as an error. The empty text and the untouched mask are valid.
// InvalidoLimpar: a non-digit among the first twelve (the edit is then cleared by the adapter).
TResultadoCNPJ VerificaCNPJ(const QString& Texto, bool Avisa);
inline bool ValidaCNPJ(const QString& Texto, bool Avisa) { return VerificaCNPJ(Texto, Avisa) == TResultadoCNPJ::Valido; }

// True when valid or empty; a wrong CPF throws EOrvalis("CPF não confere!").
bool ValidaCPF(const QString& Texto);

// Check digit of the first twelve digits; EConversao when there are fewer than twelve or a non-digit.
QString DigitoEAN13(const QString& Codigo);

}  // namespace orv
