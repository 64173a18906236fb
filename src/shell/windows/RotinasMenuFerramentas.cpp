// Menu entries of the shell that run a routine instead of opening a window of their own.
#include "foundation/windows/RegistroJanelas.h"
#include "platform/ImpressoraTexto.h"
#include "shell/RelPlanoContas.h"

namespace {

// "Plano de contas" (Relatórios / Financeiro): printed at once, into the preview.
const bool registradoPlanoContas = orv::RegistraJanela(QStringLiteral("menRelPlanoCtContas"), [] {
    orv::TImpressoraTexto rdpPC;
    orv::ImprimePlanoContas(rdpPC);
});

}  // namespace
