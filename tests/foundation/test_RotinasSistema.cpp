#include "foundation/RotinasSistema.h"
#include "support/BancoTeste.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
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
    EXPECT_TRUE(dialogos.Textos()[0].startsWith("Ocorreu um erro ao enviar o e-mail: \r"));
    DefineDialogos(nullptr);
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
