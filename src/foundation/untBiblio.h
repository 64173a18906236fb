#pragma once
// The routine library: one include for every shared routine.
#include "foundation/BiblioBanco.h"
#include "foundation/Cifra.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
