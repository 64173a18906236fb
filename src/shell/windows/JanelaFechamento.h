#pragma once
// The closing interface lives with the other window routines, so that every subsystem's windows
// can take part in the closing without reaching into the shell.
#include "foundation/windows/JanelaFechamento.h"
