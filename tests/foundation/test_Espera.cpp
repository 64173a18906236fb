// Waits the user may cancel, without windows: a stand-in for the window library's wait that runs
// the work on a thread of its own and presses "Cancelar" once the call has reached the service.
#include "catalog/RedeAncora.h"
#include "foundation/Espera.h"
#include "support/ServicoSubstituto.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace orv;
using orvteste::TServicoSubstituto;

namespace {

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

class TEsperaEmThread : public IEspera {
public:
    std::function<bool()> CancelaQuando;  // empty: never cancelled
    int Vezes = 0;
    QStringList Textos;
    void Executa(TCancelamento& c, const std::function<void()>& trabalho) override {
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
        if (erro) std::rethrow_exception(erro);
    }
};

class Espera : public ::testing::Test {
protected:
    void SetUp() override { DefineEspera(&espera); }
    void TearDown() override { DefineEspera(nullptr); }
    TEsperaEmThread espera;
};

}  // namespace

TEST_F(Espera, CancelarEncerraAChamadaQueOServicoSegura) {
    // Far beyond the test's own limit: only the cancel can end the call in time.
    TServicoSubstituto s("", true);
    espera.CancelaQuando = [&] { return s.Pedidos() == 1; };
    EXPECT_THROW(ChamaAncora(s.Url(), "<x/>", 3600 * 1000), EOperacaoCancelada);
    EXPECT_TRUE(Ate([&] { return !s.Ligado(); }));
    EXPECT_EQ(espera.Textos, QStringList{QString::fromUtf8("Consultando a Rede Âncora...")});
}

TEST_F(Espera, ChamadasDentroDeUmaEsperaSaoDelaEOErroDoTrabalhoPassa) {
    TServicoSubstituto s(orvteste::RespostaAncora("<Retorno/>", ""));
    int chamadas = 0;
    Aguarda(QStringLiteral("Consultando tudo"), [&](TCancelamento& c) {
        EXPECT_EQ(CancelamentoAtual(), &c);
        for (int i = 0; i < 3; ++i, ++chamadas) ChamaAncora(s.Url(), "<x/>", 10000);
    });
    EXPECT_EQ(chamadas, 3);
    EXPECT_EQ(espera.Vezes, 1);   // one wait for the three calls, under its own words
    EXPECT_EQ(espera.Textos, QStringList{"Consultando tudo"});
    EXPECT_EQ(CancelamentoAtual(), nullptr);
    try {
        Aguarda("x", [](TCancelamento&) { throw EOrvalis("Falhou do outro lado!"); });
        FAIL();
    } catch (const EOperacaoCancelada&) {
        FAIL() << "an error of the work taken for a cancel";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Falhou do outro lado!");
    }
    // Cancelled while a call runs: whatever the call then threw, the caller hears the cancel.
    TServicoSubstituto segura("", true);
    espera.CancelaQuando = [&] { return segura.Pedidos() == 1; };
    EXPECT_THROW(Aguarda("y", [&](TCancelamento&) { ChamaAncora(segura.Url(), "<x/>", 3600 * 1000); }), EOperacaoCancelada);
}

TEST(EsperaSemJanelas, OTrabalhoCorreNoLugar) {
    DefineEspera(nullptr);
    const std::thread::id aqui = std::this_thread::get_id();
    std::thread::id onde;
    Aguarda("x", [&](TCancelamento& c) {
        onde = std::this_thread::get_id();
        EXPECT_FALSE(c.Cancelado());
    });
    EXPECT_EQ(onde, aqui);
}
