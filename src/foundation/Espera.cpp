#include "foundation/Espera.h"

#include <condition_variable>
#include <curl/curl.h>
#include <exception>
#include <thread>

static_assert(orv::kCurlCancelado == CURLE_ABORTED_BY_CALLBACK, "the cancelled call's code is libcurl's own");

namespace orv {

namespace {
IEspera* g_espera = nullptr;
thread_local TCancelamento* g_atual = nullptr;

// The wait the thread works for while the work runs.
class TEscopo {
public:
    explicit TEscopo(TCancelamento* c) : m_anterior(g_atual) { g_atual = c; }
    ~TEscopo() { g_atual = m_anterior; }
    TEscopo(const TEscopo&) = delete;
    TEscopo& operator=(const TEscopo&) = delete;

private:
    TCancelamento* m_anterior;
};

int ProgressoCancelavel(void* c, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const TCancelamento*>(c)->Cancelado() ? 1 : 0;
}

// The easy handle through a multi handle of its own, so that "Cancelar" wakes the poll at once
// instead of waiting for the transfer's next look. The transfer itself is ended through its
// progress call: libcurl then drops the connection as aborted, where removing a handle in the
// middle of a protocol's greeting would first say goodbye to a server that does not answer.
// `inteira`: the transfer ended whole, whether or not the user cancelled meanwhile.
CURLcode ExecutaComMulti(CURL* curl, TCancelamento& c, bool& inteira) {
    inteira = false;
    CURLM* m = curl_multi_init();
    if (!m) return CURLE_OUT_OF_MEMORY;
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ProgressoCancelavel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &c);
    if (curl_multi_add_handle(m, curl) != CURLM_OK) {
        curl_multi_cleanup(m);
        return CURLE_FAILED_INIT;
    }
    c.DefineInterrupcao([m] { curl_multi_wakeup(m); });
    CURLcode rc = CURLE_OK;
    int voltasCancelado = 0;
    for (bool fim = false; !fim;) {
        // Cancelled and still running after a few rounds (a state without progress calls): dropped.
        if (c.Cancelado() && ++voltasCancelado > 20) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int ativos = 0;
        const CURLMcode mc = curl_multi_perform(m, &ativos);
        if (mc != CURLM_OK) {
            rc = mc == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
            break;
        }
        int restantes = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &restantes))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) {
                rc = msg->data.result;
                fim = true;
            }
        if (fim) break;
        if (ativos == 0) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        curl_multi_poll(m, nullptr, 0, c.Cancelado() ? 10 : 1000, nullptr);
    }
    c.LimpaInterrupcao();
    curl_multi_remove_handle(m, curl);
    curl_multi_cleanup(m);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, nullptr);
    inteira = rc == CURLE_OK;
    return c.Cancelado() && !inteira ? CURLE_ABORTED_BY_CALLBACK : rc;
}
}  // namespace

void TCancelamento::Verifica() const {
    if (Cancelado()) throw EOperacaoCancelada();
}

void TCancelamento::Texto(const QString& texto) {
    std::lock_guard<std::mutex> g(m_trava);
    m_texto = texto;
}

void TCancelamento::Andamento(int feitos, int total) {
    std::lock_guard<std::mutex> g(m_trava);
    m_feitos = feitos;
    m_total = total;
}

void TCancelamento::DefineInterrupcao(std::function<void()> interrompe) {
    std::lock_guard<std::mutex> g(m_trava);
    m_interrompe = std::move(interrompe);
    // Cancelled before the blocking call began: it ends as soon as it starts.
    if (m_interrompe && m_cancelado.load()) m_interrompe();
}

void TCancelamento::Cancela() {
    m_cancelado.store(true);
    std::lock_guard<std::mutex> g(m_trava);
    if (m_interrompe) m_interrompe();
}

TCancelamento::TEstado TCancelamento::Estado() const {
    std::lock_guard<std::mutex> g(m_trava);
    return TEstado{m_texto, m_feitos, m_total, m_cancelado.load()};
}

void DefineEspera(IEspera* espera) { g_espera = espera; }

TCancelamento* CancelamentoAtual() { return g_atual; }

void Aguarda(const QString& oQue, const std::function<void(TCancelamento&)>& trabalho) {
    if (TCancelamento* externo = g_atual) {
        trabalho(*externo);
        externo->Verifica();
        return;
    }
    TCancelamento c(oQue);
    const auto executa = [&] {
        TEscopo escopo(&c);
        trabalho(c);
    };
    try {
        if (g_espera) g_espera->Executa(c, executa);
        else executa();
    } catch (...) {
        // What a cancelled call threw (an aborted transfer, a cancelled statement) is the cancel.
        if (c.Cancelado()) throw EOperacaoCancelada();
        throw;
    }
    c.Verifica();
}

void ExecutaSeparado(std::function<void()> trabalho) {
    TCancelamento* c = CancelamentoAtual();
    if (!c) {
        trabalho();
        return;
    }
    struct TEstado {
        std::mutex Trava;
        std::condition_variable Aviso;
        bool Fim = false;
        std::exception_ptr Erro;
    };
    const auto e = std::make_shared<TEstado>();
    std::thread([e, trabalho = std::move(trabalho)] {
        std::exception_ptr erro;
        try {
            trabalho();
        } catch (...) {
            erro = std::current_exception();
        }
        std::lock_guard<std::mutex> g(e->Trava);
        e->Fim = true;
        e->Erro = erro;
        e->Aviso.notify_all();
    }).detach();
    c->DefineInterrupcao([e] {
        std::lock_guard<std::mutex> g(e->Trava);
        e->Aviso.notify_all();
    });
    bool fim = false;
    std::exception_ptr erro;
    {
        std::unique_lock<std::mutex> l(e->Trava);
        e->Aviso.wait(l, [&] { return e->Fim || c->Cancelado(); });
        fim = e->Fim;
        erro = e->Erro;
    }
    c->LimpaInterrupcao();
    if (!fim) throw EOperacaoCancelada();
    if (erro) std::rethrow_exception(erro);
}

int ExecutaCurl(void* curl, const QString& oQue) {
    CURLcode rc = CURLE_OK;
    bool inteira = false;
    try {
        Aguarda(oQue, [&](TCancelamento& c) { rc = ExecutaComMulti(static_cast<CURL*>(curl), c, inteira); });
    } catch (const EOperacaoCancelada&) {
        // A transfer that had ended whole before the cancel took hold did what it was asked (a mail
        // sent, an order in the network's cart): the caller hears that, not a cancel.
        return inteira ? CURLE_OK : kCurlCancelado;
    }
    return rc;
}

}  // namespace orv
