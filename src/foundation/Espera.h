#pragma once
// Waits the user sees: a call to an outside service (the distributor network, the tax service, the
// mail server, another store) runs as a wait that says what it waits for and that the user may end
// with "Cancelar". The window library shows the wait and runs the work on a thread of its own, so
// the window keeps answering; without windows (logic tests, tools) the work runs where it is called.
//
//   Aguarda(QStringLiteral("Consultando a Rede Âncora..."), [&](TCancelamento& c) {
//       for (...) { c.Andamento(feitos, total); ... ExecutaCurl(curl, ...); }
//   });                                    // EOperacaoCancelada once the user cancelled
//
// The work of a wait touches no database connection and asks the user nothing: what it gathers is
// written by the caller, on its own thread, after the wait ended. Waits started inside a wait's work
// (a network call of a longer exchange) belong to that wait and run in place.
#include "foundation/Erros.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orv {

// The user ended the wait: the caller writes nothing of what the work gathered.
class EOperacaoCancelada : public EOrvalis {
public:
    explicit EOperacaoCancelada(const QString& mensagem = QStringLiteral("Operação cancelada! Nada foi gravado."))
        : EOrvalis(mensagem) {}
};

// Shared by the wait's window and its work; every member is safe from either thread.
class TCancelamento {
public:
    struct TEstado {
        QString Texto;
        int Feitos = 0, Total = 0;  // Total 0: no count to show
        bool Cancelado = false;
    };
    explicit TCancelamento(const QString& texto = QString()) : m_texto(texto) {}

    // ---- The work's side ----
    bool Cancelado() const { return m_cancelado.load(); }
    // Throws EOperacaoCancelada once the user cancelled.
    void Verifica() const;
    void Texto(const QString& texto);
    void Andamento(int feitos, int total);
    // What ends a blocking call at once (a socket woken, a statement cancelled); Cancela runs it
    // while it is set. Cleared before what it reaches goes away.
    void DefineInterrupcao(std::function<void()> interrompe);
    void LimpaInterrupcao() { DefineInterrupcao({}); }

    // ---- The window's side ----
    void Cancela();
    TEstado Estado() const;

private:
    mutable std::mutex m_trava;
    std::atomic<bool> m_cancelado{false};
    QString m_texto;
    int m_feitos = 0, m_total = 0;
    std::function<void()> m_interrompe;
};

// How waits are shown: the window library installs one; none runs the work in place.
class IEspera {
public:
    virtual ~IEspera() = default;
    // Runs trabalho and returns when it ended (rethrowing what it threw); the user may cancel it
    // meanwhile through c.
    virtual void Executa(TCancelamento& c, const std::function<void()>& trabalho) = 0;
};
void DefineEspera(IEspera* espera);  // nullptr: in place

// The wait the calling thread works for; null outside one.
TCancelamento* CancelamentoAtual();

// Runs trabalho as a wait for `oQue` (see above). Throws EOperacaoCancelada when the user cancelled,
// whatever the work got to; rethrows what the work threw.
void Aguarda(const QString& oQue, const std::function<void(TCancelamento&)>& trabalho);

// For a blocking call that nothing can end from outside (an engine's attach to another store):
// runs `trabalho` on a thread of its own and waits for it; on "Cancelar" returns at once, throwing
// EOperacaoCancelada, and leaves that thread to end by its own time limit, its result dropped.
// The work owns everything it touches (copies, not references to the caller's things), since it
// may outlive the caller; it reads and writes no database of this program. Outside a wait it runs
// in place.
void ExecutaSeparado(std::function<void()> trabalho);
template <class T>
T AguardaSeparado(std::function<T()> trabalho) {
    auto r = std::make_shared<std::optional<T>>();
    ExecutaSeparado([r, trabalho = std::move(trabalho)] { *r = trabalho(); });
    return std::move(**r);
}

// A libcurl easy handle performed as a wait for `oQue` (inside a wait, as part of it): the call
// ends at once on "Cancelar", returning CURLE_ABORTED_BY_CALLBACK (kCurlCancelado); a transfer
// that had ended whole when the cancel came returns its success. The handle's own time limits still
// hold; its progress call is this routine's while it runs.
int ExecutaCurl(void* curl, const QString& oQue);
inline constexpr int kCurlCancelado = 42;  // CURLE_ABORTED_BY_CALLBACK

}  // namespace orv
