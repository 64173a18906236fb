#pragma once
// Waits the user may cancel, in logic tests: a stand-in for the window library's wait that runs the
// work on a thread of its own and presses "Cancelar" when a condition the test gives holds (a call
// that has reached the service), or once the work has ended (a cancel that comes as the answer
// arrives). Header only, free of widgets.
#include "foundation/Espera.h"

#include <QElapsedTimer>
#include <QStringList>
#include <atomic>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace orvteste {

// Yields until the condition holds; false after a generous limit.
template <class F>
bool Ate(F condicao) {
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > 60000) return condicao();
        std::this_thread::yield();
    }
    return true;
}

class TEsperaEmThread : public orv::IEspera {
public:
    std::function<bool()> CancelaQuando;  // empty: never cancelled
    bool CancelaNoFim = false;            // cancelled once the work has ended
    int Vezes = 0;
    QStringList Textos;
    void Executa(orv::TCancelamento& c, const std::function<void()>& trabalho) override {
        ++Vezes;
        Textos << c.Estado().Texto;
        std::exception_ptr erro;
        std::atomic<bool> fim{false};
        std::thread t([&] {
            try {
                trabalho();
            } catch (...) {
                erro = std::current_exception();
            }
            fim = true;
        });
        if (CancelaQuando) {
            EXPECT_TRUE(Ate([&] { return fim || CancelaQuando(); }));
            c.Cancela();
        }
        t.join();
        if (CancelaNoFim) c.Cancela();
        if (erro) std::rethrow_exception(erro);
    }
};

// The wait installed for the logic while it exists.
class TEsperaInstalada {
public:
    explicit TEsperaInstalada(orv::IEspera* espera) { orv::DefineEspera(espera); }
    ~TEsperaInstalada() { orv::DefineEspera(nullptr); }
    TEsperaInstalada(const TEsperaInstalada&) = delete;
    TEsperaInstalada& operator=(const TEsperaInstalada&) = delete;
};

}  // namespace orvteste
