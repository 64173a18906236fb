#pragma once
// The reports' page flow is the text printer's (platform/FluxoPagina.h).
#include "platform/FluxoPagina.h"

namespace orv::relatorios {
using orv::BlocoCabe;
using orv::TFluxoPagina;
}  // namespace orv::relatorios
