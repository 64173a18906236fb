// Waits the user may cancel, without windows (the wait of support/EsperaTeste.h).
#include "catalog/RedeAncora.h"
#include "foundation/Espera.h"
#include "support/EsperaTeste.h"
#include "support/ServicoSubstituto.h"

#include <QElapsedTimer>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace orv;
using orvteste::TServicoSubstituto;

namespace {

using orvteste::Ate;
using orvteste::TEsperaEmThread;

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

TEST_F(Espera, RespostaQueChegouAntesDoCancelamentoValeEOQueNadaInterrompeFicaParaTras) {
    // "Cancelar" as the answer comes in: the call did what it was asked, its caller hears so.
    TServicoSubstituto s(orvteste::RespostaAncora("<Retorno/>", ""));
    espera.CancelaNoFim = true;
    EXPECT_NO_THROW(ChamaAncora(s.Url(), "<x/>", 10000));
    EXPECT_EQ(s.Pedidos(), 1);
    espera.CancelaNoFim = false;

    // A blocking call nothing can interrupt: the wait ends at once on "Cancelar" while the call still
    // runs; the call ends later on its own, its result dropped. Released by the test, not by time.
    struct TPortao {
        std::mutex m;
        std::condition_variable cv;
        bool entrou = false, solto = false, saiu = false;
    };
    auto portao = std::make_shared<TPortao>();
    espera.CancelaQuando = [portao] {
        std::lock_guard<std::mutex> g(portao->m);
        return portao->entrou;
    };
    const auto bloqueia = [portao] {
        std::unique_lock<std::mutex> l(portao->m);
        portao->entrou = true;
        portao->cv.wait(l, [&] { return portao->solto; });
        portao->saiu = true;
        return 42;
    };
    EXPECT_THROW(Aguarda("loja", [&](TCancelamento&) { AguardaSeparado<int>(bloqueia); }), EOperacaoCancelada);
    {
        std::lock_guard<std::mutex> g(portao->m);
        EXPECT_TRUE(portao->entrou);
        EXPECT_FALSE(portao->saiu) << "the wait waited for the call";
        portao->solto = true;
    }
    portao->cv.notify_all();
    EXPECT_TRUE(Ate([&] {
        std::lock_guard<std::mutex> g(portao->m);
        return portao->saiu;
    }));

    // Not cancelled: the call's result, or its error, reaches the caller.
    espera.CancelaQuando = {};
    int r = 0;
    Aguarda("loja", [&](TCancelamento&) { r = AguardaSeparado<int>([] { return 7; }); });
    EXPECT_EQ(r, 7);
    try {
        Aguarda("loja", [&](TCancelamento&) { AguardaSeparado<int>([]() -> int { throw EOrvalis("Loja fechada!"); }); });
        ADD_FAILURE() << "the call's error was lost";
    } catch (const EOperacaoCancelada&) {
        ADD_FAILURE() << "an error taken for a cancel";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Loja fechada!");
    }
}
