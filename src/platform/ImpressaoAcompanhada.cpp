/*
 * Lays out a report with the accompanying preview on, closing the job on success and aborting it
 * if an exception leaves it open.
 */
#include "platform/ImpressaoAcompanhada.h"

namespace orv {

bool ImprimeAcompanhado(TImpressoraTexto& rdp, const std::function<void(TImpressoraTexto&)>& monta) {
    rdp.Acompanha = true;
    try {
        monta(rdp);
        rdp.Fecha();
        return true;
    } catch (const EImpressaoInterrompida&) {
        if (rdp.Aberto()) rdp.Aborta();
        return false;
    } catch (...) {
        if (rdp.Aberto()) rdp.Aborta();
        throw;
    }
}

}  // namespace orv
