/*
 * Holds the process-wide state behind the menu: the openers by target name, the installed window
 * list and the count of shortcut suspensions.
 */
#include "foundation/windows/RegistroJanelas.h"

#include <QHash>

namespace orv {
namespace {
QHash<QString, TAbreJanela>& Registro() {
    static QHash<QString, TAbreJanela> r;
    return r;
}
IListaJanelas* g_lista = nullptr;
int g_suspensoes = 0;
const char* const kAtalhosProprios = "AtalhosProprios";
}  // namespace

bool RegistraJanela(const QString& alvo, TAbreJanela abrir) {
    // A second opener under the same target replaces the first.
    Registro().insert(alvo, std::move(abrir));
    return true;
}

bool JanelaRegistrada(const QString& alvo) { return Registro().contains(alvo); }

bool AbreJanelaRegistrada(const QString& alvo) {
    auto it = Registro().constFind(alvo);
    if (it == Registro().constEnd()) return false;
    it.value()();
    return true;
}

void DefineListaJanelas(IListaJanelas* lista) { g_lista = lista; }
IListaJanelas* ListaJanelas() { return g_lista; }

// A count and not a flag, so scopes may nest: two give 2, and ending the inner one leaves 1, still
// suspended.
TSuspendeAtalhos::TSuspendeAtalhos() { ++g_suspensoes; }
TSuspendeAtalhos::~TSuspendeAtalhos() { --g_suspensoes; }
bool AtalhosSuspensos() { return g_suspensoes > 0; }
void DefineAtalhosProprios(QWidget* janela) { janela->setProperty(kAtalhosProprios, true); }
bool TemAtalhosProprios(const QWidget* janela) { return janela && janela->property(kAtalhosProprios).toBool(); }

}  // namespace orv
