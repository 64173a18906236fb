/*
 * Supplies the vehicle model merge window: a thin TfrmUniRegistro whose enum argument selects
 * titles, table and rules, opened through the key mamUniModelos.
 */
#include "pricing/windows/untUniModelos.h"

#include "foundation/windows/RegistroJanelas.h"

namespace orv {

TfrmUniModelos* frmUniModelos = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamUniModelos"), [] { AbreFormulario(frmUniModelos); });
}

TfrmUniModelos::TfrmUniModelos(QWidget* parent) : TfrmUniRegistro(TRegistroUnificado::Modelos, parent) {
    setObjectName(QStringLiteral("frmUniModelos"));
}

}  // namespace orv
