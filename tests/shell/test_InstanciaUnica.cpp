/*
 * Checks the single-instance guard with two real processes. The parent test holds a name, starts
 * its own executable again with a filter that picks the child test, and passes the name in an
 * environment variable. The child answers through its exit code, and the parent counts the signals
 * that reach it.
 */
#include "shell/InstanciaUnica.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

using namespace orv;

// Run as a second process by the test below: exit code 3 when it found the first instance.
TEST(InstanciaUnicaFilho, SegundoProcesso) {
    const QString nome = qEnvironmentVariable("ORVALIS_TESTE_INSTANCIA");
    if (nome.isEmpty()) GTEST_SKIP() << "só roda chamado pelo teste de duas instâncias";
    TInstanciaUnica i(nome);
    // Leaves at once, so that googletest's own exit code cannot replace the 3 or 4.
    std::_Exit(i.Primeira() ? 4 : 3);
}

TEST(InstanciaUnica, SegundoProcessoTrazOPrimeiroParaFrenteETermina) {
    const QString nome = "OrvalisTeste-" + QUuid::createUuid().toString(QUuid::Id128);
    TInstanciaUnica primeira(nome);
    ASSERT_TRUE(primeira.Primeira());
    int pedidos = 0;
    QObject::connect(&primeira, &TInstanciaUnica::MostrarSolicitado, [&] { ++pedidos; });

    auto rodaSegunda = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVALIS_TESTE_INSTANCIA", nome);
        // An inherited shard setting could leave the child's one filtered test out, and the exit
        // code would then be 0.
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=InstanciaUnicaFilho.SegundoProcesso"});
        QElapsedTimer t;
        t.start();
        // Events are handled between waits of up to 20 ms, since this process must stay responsive
        // while the child runs.
        while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
            QCoreApplication::processEvents();
            p.waitForFinished(20);
        }
        return p.exitCode();
    };
    EXPECT_EQ(rodaSegunda(), 3);
    QElapsedTimer t;
    // The signal may arrive after the child has ended, so it gets up to 3 seconds more.
    t.start();
    while (pedidos == 0 && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(pedidos, 1);
    // Another name is another session: that one starts.
    TInstanciaUnica outra(nome + "-x");
    EXPECT_TRUE(outra.Primeira());
}

TEST(InstanciaUnica, TravaDeUmProcessoMortoNaoImpedeONovo) {
    const QString nome = "OrvalisTeste-" + QUuid::createUuid().toString(QUuid::Id128);
    {
        TInstanciaUnica a(nome);
        ASSERT_TRUE(a.Primeira());
    }  // released as a process that ends releases it
    TInstanciaUnica b(nome);
    EXPECT_TRUE(b.Primeira());
}
