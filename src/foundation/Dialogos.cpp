/*
 * Keeps one process-wide pointer to the dialogs in use, with a console object standing in while it
 * is null.
 */
#include "foundation/Dialogos.h"

#include <cstdio>

namespace orv {
namespace {

class TDialogosConsole : public IDialogos {
public:
    void Mensagem(const QString& texto, TTipoMensagem) override {
        std::fprintf(stderr, "%s\n", qPrintable(texto));
    }
    bool Pergunta(const QString& texto) override {
        std::fprintf(stderr, "%s [Não]\n", qPrintable(texto));
        // No input is read, so Confirma gets a refusal.
        return false;
    }
};

TDialogosConsole g_console;
IDialogos* g_dialogos = nullptr;

}  // namespace

// Not owned: the object must outlive its installation.
void DefineDialogos(IDialogos* dialogos) { g_dialogos = dialogos; }
IDialogos& Dialogos() { return g_dialogos ? *g_dialogos : g_console; }

}  // namespace orv
