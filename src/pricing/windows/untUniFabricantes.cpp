/*
 * Supplies the manufacturer merge window: a thin TfrmUniRegistro whose enum argument selects
 * titles, table and rules, opened through the key mamUniFabr registered here.
 */
#include "pricing/windows/untUniFabricantes.h"

#include "foundation/windows/RegistroJanelas.h"

namespace orv {

TfrmUniFabricantes* frmUniFabricantes = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamUniFabr"), [] { AbreFormulario(frmUniFabricantes); });
}

TfrmUniFabricantes::TfrmUniFabricantes(QWidget* parent) : TfrmUniRegistro(TRegistroUnificado::Fabricantes, parent) {
    setObjectName(QStringLiteral("frmUniFabricantes"));
}

}  // namespace orv
