#include "foundation/Instalacao.h"
#include "foundation/RotinasSistema.h"
#include "support/BancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <memory>
#include <thread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

TEST(RotinasSistema, VersaoDoArquivoVemDoCarimboDoPrograma) {
    QTemporaryDir d;
    auto escreve = [&](const QString& nome, const QByteArray& dados) {
        QFile f(d.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
        return d.filePath(nome);
    };
    EXPECT_EQ(VersaoArquivo(escreve("prog", QByteArray("\x7f" "ELF....@@ORVALIS-VERSAO@@402@@....", 34))), "402");
    EXPECT_EQ(VersaoArquivo(escreve("outro", "sem carimbo")), "");
    EXPECT_EQ(VersaoArquivo(d.filePath("nao-existe")), "");
    EXPECT_FALSE(NomeComputador().contains('.'));
}

TEST(RotinasSistema, BaixaArquivoGravaTudoOuNada) {
    QTemporaryDir d;
    QFile origem(d.filePath("origem.txt"));
    ASSERT_TRUE(origem.open(QIODevice::WriteOnly));
    origem.write("conteudo baixado");
    origem.close();
    EXPECT_TRUE(BaixaArquivo("file://" + d.filePath("origem.txt"), d.filePath("destino.txt")));
    QFile destino(d.filePath("destino.txt"));
    ASSERT_TRUE(destino.open(QIODevice::ReadOnly));
    EXPECT_EQ(destino.readAll(), QByteArray("conteudo baixado"));
    EXPECT_FALSE(BaixaArquivo("file://" + d.filePath("nao-existe.txt"), d.filePath("falhou.txt")));
    EXPECT_FALSE(QFile::exists(d.filePath("falhou.txt")));
    EXPECT_FALSE(BaixaArquivo("http://127.0.0.1:1/x", d.filePath("falhou.txt")));
}

TEST(RotinasSistema, EmailComServidorForaDoArDizOErro) {
    orvteste::TDialogosRoteiro dialogos;
    DefineDialogos(&dialogos);
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    livre.close();  // nobody listens there now
    TConfigEmail c{"loja@exemplo.com.br", "127.0.0.1", porta, "senha", false, false};
    EXPECT_FALSE(EnviaEmail(c, "cliente@exemplo.com.br", "Teste", {"linha 1"}));
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_EQ(dialogos.Textos()[0], "Ocorreu um erro ao enviar o e-mail: \rNão foi possível conectar com o servidor de e-mail!\r\n"
                                    "Verifique a conexão com a internet.");
    DefineDialogos(nullptr);
}

// A mail server that refuses the login: the user reads it in Portuguese, the library's words go to
// the log.
TEST(RotinasSistema, EmailComSenhaRecusadaDizEmPortugues) {
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    orvteste::TDialogosRoteiro dialogos;
    DefineDialogos(&dialogos);
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    std::atomic<bool> fim{false};
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = servidor.nextPendingConnection();
        s->write("220 teste ESMTP\r\n");
        QObject::connect(s, &QTcpSocket::readyRead, [s] {
            while (s->canReadLine()) {
                const QByteArray l = s->readLine();
                if (l.startsWith("EHLO")) s->write("250-teste\r\n250 AUTH PLAIN LOGIN\r\n");
                else if (l.startsWith("AUTH")) s->write("535 5.7.8 Authentication credentials invalid\r\n");
                else if (l.startsWith("QUIT")) {
                    s->write("221 tchau\r\n");
                    s->disconnectFromHost();
                } else s->write("250 OK\r\n");
            }
        });
    });
    TConfigEmail c{"loja@exemplo.com.br", "127.0.0.1", servidor.serverPort(), "errada", false, false};
    bool ok = true;
    std::thread t([&] {
        ok = EnviaEmail(c, "cliente@exemplo.com.br", "Teste", {"linha 1"});
        fim = true;
    });
    while (!fim) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t.join();
    EXPECT_FALSE(ok);
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_EQ(dialogos.Textos()[0], "Ocorreu um erro ao enviar o e-mail: \rUsuário ou senha recusados na comunicação com o "
                                    "servidor de e-mail!");
    QFile log(QDir(pasta.path()).filePath("Erros.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Comunicação com o servidor de e-mail"));
    DefineDialogos(nullptr);
    DefinePastaPrograma(QString());
}

// A minimal SMTP server in this process: records what the client sends.
TEST(RotinasSistema, EmailEntregueAoServidorSmtp) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    QByteArray recebido;
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = servidor.nextPendingConnection();
        s->write("220 teste ESMTP\r\n");
        auto dados = std::make_shared<bool>(false);
        QObject::connect(s, &QTcpSocket::readyRead, [s, dados, &recebido] {
            while (s->canReadLine()) {
                const QByteArray l = s->readLine();
                recebido += l;
                if (*dados) {
                    if (l == ".\r\n") {
                        *dados = false;
                        s->write("250 OK\r\n");
                    }
                    continue;
                }
                if (l.startsWith("EHLO")) s->write("250-teste\r\n250 OK\r\n");
                else if (l.startsWith("DATA")) {
                    *dados = true;
                    s->write("354 fim com .\r\n");
                } else if (l.startsWith("QUIT")) {
                    s->write("221 tchau\r\n");
                    s->disconnectFromHost();
                } else s->write("250 OK\r\n");
            }
        });
    });
    QTemporaryDir d;
    QFile anexo(d.filePath("boleto.txt"));
    ASSERT_TRUE(anexo.open(QIODevice::WriteOnly));
    anexo.write("anexo");
    anexo.close();
    TConfigEmail c{"loja@exemplo.com.br", "127.0.0.1", servidor.serverPort(), "", false, false};
    bool ok = false;
    std::thread t([&] { ok = EnviaEmail(c, "cliente@exemplo.com.br", "Cotação nº 5", {"Olá,", "segue."},
                                        {d.filePath("boleto.txt")}, {"copia@exemplo.com.br"}); });
    while (!ok && t.joinable()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (recebido.contains("QUIT")) break;
    }
    t.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(recebido.contains("MAIL FROM:<loja@exemplo.com.br>"));
    EXPECT_TRUE(recebido.contains("RCPT TO:<cliente@exemplo.com.br>"));
    EXPECT_TRUE(recebido.contains("RCPT TO:<copia@exemplo.com.br>"));
    EXPECT_TRUE(recebido.contains("Subject: =?UTF-8?B?"));
    EXPECT_TRUE(recebido.contains("boleto.txt"));
}
