/*
 * Turns the user's answer into a save or a discard and tells whether the window may close.
 */
#include "foundation/windows/JanelaFechamento.h"

#include "foundation/Dialogos.h"

namespace orv {

bool PerguntaSalvarAoFechar(IJanelaFechamento& janela, const QString& titulo) {
    if (Confirma(QStringLiteral("Deseja salvar as alterações pendentes em ") + titulo + QStringLiteral("?"))) {
        janela.SalvaAlteracoes();
        // Edits still pending mean the save did not go through.
        return !janela.TemAlteracoesPendentes();
    }
    janela.DescartaAlteracoes();
    return true;
}

}  // namespace orv
