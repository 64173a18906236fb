#pragma once
// State registrations ("inscrição estadual"): whether one is valid for its state, and how it is
// written in the state's usual punctuation. Pure text arithmetic, no database.
//
//   if (!orv::ValidaIE(RemoveFormatacao(texto), uf)) MostraAviso("Inscrição estadual inválida!");
//   edtIE->setText(orv::FormataIE(RemoveFormatacao(texto), uf));
#include <QString>

namespace orv {

// IE without punctuation, UF the two-letter state (any case). True for a valid registration, for
// an empty one and for one beginning "ISENT"; false for ".", for an unknown state and for every
// malformed text.
bool ValidaIE(const QString& IE, const QString& UF);

// IE without punctuation, UF in upper case. The registration in the state's mask; "ISENTO" and an
// empty text come back unchanged. Nothing typed is ever dropped: characters beyond the mask are
// kept after it unformatted, and a state without a mask keeps the registration as it is.
QString FormataIE(const QString& IE, const QString& UF);

// The mask of a state ("**.***.***/***-**"), empty for an unknown one.
QString MascaraIE(const QString& UF);

}  // namespace orv
