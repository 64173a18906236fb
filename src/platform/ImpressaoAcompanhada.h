#pragma once
// A long print whose preview opens on page 1 while the rest is laid out, for the prints that open
// their job themselves (the fixed reports' job guard does the same for its reports).
//
//   TImpressoraTexto rdp;
//   try {
//       ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelatorio(r, filtro); });
//   } catch (const EOrvalis& e) { MostraErro(e.Mensagem()); }
#include "platform/ImpressoraTexto.h"

#include <functional>

namespace orv {

// `monta` opens the job and places the pages; the job is closed here. False when the user closed
// the preview before the last page (the job dropped, nothing to say); an error aborts the job and
// goes on to the caller.
bool ImprimeAcompanhado(TImpressoraTexto& rdp, const std::function<void(TImpressoraTexto&)>& monta);

}  // namespace orv
