/*
 * Supplies the description merge window: a thin TfrmUniRegistro whose enum argument selects
 * titles, table and rules, opened through the key mamUniDescricoes registered here.
 */
#include "pricing/windows/untUniDescricoes.h"

#include "foundation/windows/RegistroJanelas.h"

namespace orv {

TfrmUniDescricoes* frmUniDescricoes = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamUniDescricoes"), [] { AbreFormulario(frmUniDescricoes); });
}

TfrmUniDescricoes::TfrmUniDescricoes(QWidget* parent) : TfrmUniRegistro(TRegistroUnificado::Descricoes, parent) {
    setObjectName(QStringLiteral("frmUniDescricoes"));
}

}  // namespace orv
