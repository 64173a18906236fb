/*
 * Turns exceptions into text for the user and passes error texts to one replaceable global
 * handler; while none is set, or an empty one is given, MostraErro shows them.
 */
#include "foundation/TratadorErro.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"

namespace orv {
namespace {
TTratadorErro g_tratador;
}

QString TextoErro(const std::exception& e) {
    if (const auto* o = dynamic_cast<const EOrvalis*>(&e)) return o->Mensagem();
    return QString::fromUtf8(e.what());
}

void DefineTratadorErro(TTratadorErro tratador) { g_tratador = std::move(tratador); }

void TrataErroAplicacao(const QString& texto) {
    if (g_tratador)
        g_tratador(texto);
    else
        MostraErro(texto);
}

}  // namespace orv
