/*
 * Keeps type-erased routines in one hash keyed by name, which RegistraEntrada fills and
 * ChamaEntrada reads back through the pointer given here.
 */
#include "foundation/windows/EntradasRegistradas.h"

#include "foundation/Erros.h"

#include <QHash>

namespace orv::detalhe {
namespace {
QHash<QString, std::any>& Entradas() {
    // Built on first use, so a static initializer of another unit finds the table ready.
    static QHash<QString, std::any> r;
    return r;
}
}  // namespace

void GuardaEntrada(const char* nome, std::any rotina) { Entradas().insert(QString::fromLatin1(nome), std::move(rotina)); }

const std::any* EntradaGuardada(const char* nome) {
    const auto it = Entradas().constFind(QString::fromLatin1(nome));
    return it == Entradas().constEnd() ? nullptr : &it.value();
}

void EntradaAusente(const char* nome) {
    throw EOrvalis(QStringLiteral("A rotina %1 não faz parte deste programa!").arg(QString::fromLatin1(nome)));
}

}  // namespace orv::detalhe
