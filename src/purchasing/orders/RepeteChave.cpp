/*
 * Runs a step in a transaction of its own and repeats it whole when a taken key or a concurrency
 * conflict refused it.
 */
#include "purchasing/orders/RepeteChave.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"

namespace orv::compras {

void RepeteEmChaveDuplicada(QSqlDatabase db, const QString& chave, const std::function<void()>& passo,
                            int tentativas) {
    for (int tentativa = 1;; ++tentativa) {
        try {
            TTransacao t(db);
            passo();
            t.Confirma();
            return;
        } catch (const EBancoDados& e) {
            // The closing quote keeps PK_ITEM from matching a longer name such as PK_ITEM2.
            const bool numero = e.ChaveDuplicada() && e.TextoServidor().contains(chave + QLatin1Char('"'));
            if (!(numero || ConflitoConcorrencia(e)) || tentativa >= tentativas) throw;
        }
    }
}

}  // namespace orv::compras
