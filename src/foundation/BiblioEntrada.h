#pragma once
// Keyboard and input routines as plain functions over text (and a given "today", so tests fix the
// date). The Qt adapters that windows call from their key, change and exit handlers are in
// foundation/windows/BiblioEntradaQt.h:
//
//   edt->setText(orv::FiltraNumeroDigitado(edt->text(), tudoSelecionado, "#0.00", false));
//   mse->setText(orv::CompletaData(mse->text()));          // asks / warns through Dialogos()
#include <QDate>
#include <QString>

namespace orv {

enum class TMovimentoFoco { Nenhum, Proximo, Anterior };

// Enter, Return and Down arrow: next control; Up arrow: previous one. A handled key is set to 0.
// Key is a Qt::Key code.
TMovimentoFoco NavegaTeclas(int& Key);

// The text a numeric edit should hold after a change (same text when nothing is to change).
// TudoSelecionado: the edit's whole text is selected (just entered): nothing is filtered then.
// Mascara: "#0." whole numbers, "#0.00" two decimals, "#0.0000" ...; PermiteVazio: an empty
// result stays empty (else "0").
QString FiltraNumeroDigitado(const QString& Texto, bool TudoSelecionado, const QString& Mascara, bool PermiteVazio);

// Leaving a value edit: empty text stays empty; else the first '.' becomes ',' and the number is
// shown as "#0.00". Valido is false (and the result empty) when the text is not a number: the
// caller shows "Valor inválido!".
QString FormataValorTexto(const QString& Texto, bool& Valido);

// Completes a typed date ("1 /  /    ", "01/04/  ", "01/04/27") from Hoje. Empty result for the
// empty mask; "Data inválida" (warning) and empty for a bad date; a date more than 365 days ahead
// asks "Confirma data? <date>" and is kept only on Yes.
QString CompletaData(const QString& Texto, const QDate& Hoje);
QString CompletaData(const QString& Texto);  // today from the clock

bool ValidaData(const QString& Texto);     // the empty mask is valid; year not starting with 0, not 3 digits
bool ValidaValor(const QString& Texto);    // empty or a currency amount with decimal comma
bool ValidaInteiro(const QString& Texto);  // empty or a 64-bit whole number
bool ValidaNumero(const QString& Texto);   // digits only, at most 2147483647; empty is not a number

// Looks of a highlighted field (used by the Qt adapter): silver background and bold font.
inline constexpr unsigned kCorRealce = 0xC0C0C0;
inline constexpr unsigned kCorNormal = 0xFFFFFF;

}  // namespace orv
