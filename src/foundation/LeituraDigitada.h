#pragma once
// Reading what people type or paste into amount and date fields, without a word to them: the money
// edit (foundation/windows/EditValor.h), the date edits and the filters that take typed texts
// (report parameters, label filters) read through here.
#include <QDate>
#include <QString>

namespace orv {

// An amount as people type or paste it: "1.234,56", "1234,56", "1234", "1.234" (a dot before
// groups of three digits separates thousands), "12.5" (a lone dot from the keypad is the decimal
// comma), blanks and a leading "R$" ignored, one leading sign. False for letters, two commas,
// misplaced dots or nothing to read. Decimais receives the number of decimals typed.
bool LeValorDigitado(const QString& Texto, double& Valor, int* Decimais = nullptr);

// CompletaData's completion ("5" -> "05/<month>/<year>", "01/02/24" -> "01/02/2024") without
// messages or questions: empty for the empty mask ("//", "__/__/____"), Valida false (and an empty
// result) for a date that does not exist.
QString CompletaDataTexto(const QString& Texto, const QDate& Hoje, bool& Valida);

}  // namespace orv
