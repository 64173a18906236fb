#pragma once
// How far a long price or product process has gone, for a window that shows it while the work runs
// on a thread and attachment of its own; and the user's "Cancelar", which the work sees between
// steps and which ends at once a wait for a row another workstation holds.
//
//   TAndamento a;                                   // shared by the window and the work
//   worker:  a.Inicia(n); ... a.Avanca(k); a.VerificaCancelamento();
//   window:  const TAndamento::TEstado e = a.Estado();  ... a.Cancela();
//
// Every member is safe to call from either thread.
#include "foundation/Erros.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <cstdint>
#include <QString>
#include <atomic>
#include <mutex>

namespace orv {

// The user cancelled: what the work had done was rolled back.
class ECancelado : public EOrvalis {
public:
    ECancelado() : EOrvalis(QStringLiteral("Operação cancelada! Nada foi gravado.")) {}
};

class TAndamento {
public:
    struct TEstado {
        int Feitos = 0;
        int Total = 0;
        // The product another workstation holds and the work waits for; 0 when none.
        int Aguardando = 0;
        bool Cancelado = false;
    };

    // ---- The work's side ----
    void Inicia(int total);
    void Avanca(int feitos);
    // About to run a statement on one product (its code) or on a block of them (-1); FimComando
    // when it ended. A statement on one product that does not end at once is a wait for another
    // workstation.
    void Comando(int codPro);
    void FimComando();
    // A statement on the product met another workstation's hold and gave up: said until it passes.
    void Aguarda(int codPro);
    bool Cancelado() const { return m_cancelado.load(); }
    // Throws ECancelado once the user cancelled.
    void VerificaCancelamento() const;
    // Sleeps about `ms` milliseconds, less when the user cancels.
    void Pausa(int ms) const;
    // The attachment the work's statements run on, so that Cancela can end one that waits.
    void DefineConexao(const QSqlDatabase& db);
    void SemConexao();

    // ---- The window's side ----
    // Ends the work at its next step; a statement waiting on a row held elsewhere ends at once.
    void Cancela();
    TEstado Estado() const;

private:
    mutable std::mutex m_mutex;
    std::atomic<bool> m_cancelado{false};
    int m_feitos = 0, m_total = 0, m_comando = 0, m_aguarda = 0;
    QElapsedTimer m_inicioComando;
    unsigned int m_anexo = 0;   // the attachment's handle while the work runs; 0 without one
};

}  // namespace orv
