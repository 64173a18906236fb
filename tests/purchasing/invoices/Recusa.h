#pragma once
// The purchase-entry tests read a refusal as the text the user would see.
#include "foundation/Erros.h"

#include <QString>

namespace orvteste {

// The message of the EOrvalis `f` throws, or "" when it throws nothing.
template <class F>
QString Recusa(F&& f) {
    try {
        f();
    } catch (const orv::EOrvalis& e) {
        return e.Mensagem();
    }
    return QString();
}

}  // namespace orvteste
