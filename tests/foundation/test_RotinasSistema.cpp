/*
 * Runs the system routines against real files and loopback servers: reading a program's version
 * stamp, downloading over HTTPS, sending e-mail over SMTP and keeping the error log. Each failure
 * is judged from outside, by the return value, the text given to the user, the bytes that reached
 * the server and what is left on disk. Two settings outlive a call and are shared by the tests:
 * the program folder, where the error log goes, and the dialog object that collects messages.
 * Tests that need them install a temporary folder or a local recorder first and put the setting
 * back at the end, before those locals are destroyed.
 */
#include "foundation/Instalacao.h"
#include "foundation/RotinasSistema.h"
#include "foundation/MensagensBanco.h"
#include "support/BancoTeste.h"
#include "support/ServidorTls.h"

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
#include <sys/stat.h>

using namespace orv;

TEST(RotinasSistema, VersaoDoArquivoVemDoCarimboDoPrograma) {
    QTemporaryDir d;
    // Returns the path only after the bytes are on disk: the local QFile closes when the lambda
    // ends, before VersaoArquivo opens the same path.
    auto escreve = [&](const QString& nome, const QByteArray& dados) {
        QFile f(d.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
        return d.filePath(nome);
    };
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // the E of ELF is one. The explicit length of 34 covers the stamp, which ends at byte 31 with
    // its closing @@; the version is what stands between the two marks, here 402.
    EXPECT_EQ(VersaoArquivo(escreve("prog", QByteArray("\x7f" "ELF....@@ORVALIS-VERSAO@@402@@....", 34))), "402");
    // A file without the stamp and a path that does not exist both give an empty version.
    EXPECT_EQ(VersaoArquivo(escreve("outro", "sem carimbo")), "");
    EXPECT_EQ(VersaoArquivo(d.filePath("nao-existe")), "");
    // The computer name is expected without a domain part, whatever machine runs the test.
    EXPECT_FALSE(NomeComputador().contains('.'));
}

// The remote-access tool from a loopback HTTPS stand-in: only HTTPS, redirects only to HTTPS, the
// size and time limits, and the file kept only when it arrived whole.
TEST(RotinasSistema, BaixaArquivoSoPorHttpsEInteiro) {
    orvteste::TServidorTls servidor({"https"});
    ASSERT_TRUE(servidor.Pronto());
    QTemporaryDir d;
    DefinePastaPrograma(d.path());
    TLimitesDownload limites;
    limites.CertificadoCA = servidor.CertificadoCA();
    // 1024 * 1024 bytes is what the refusal message shows as 1 MB.
    limites.TamanhoMaximo = 1024 * 1024;
    limites.TotalS = 2;   // the whole transfer, however slowly the bytes come
    const struct {
        QString url;
        bool ok;
        // Empty means the wording is not fixed, as for a cut transfer or a missing page; the loop
        // still demands some reason for every failure.
        const char* motivo;  // the start of the reason
    } casos[] = {
        {servidor.Url("/ferramenta.bin"), true, ""},
        {servidor.Url("/para-https"), true, ""},
        {servidor.Url("/para-http"), false, "O endereço encaminhou o download para uma conexão sem segurança!"},
        {QStringLiteral("http://127.0.0.1:%1/ferramenta.bin").arg(servidor.PortaClara()), false, "O download exige um endereço HTTPS!"},
        {"file://" + d.filePath("qualquer"), false, "O download exige um endereço HTTPS!"},
        {servidor.Url("/grande"), false, "O arquivo passa do limite de 1 MB!"},
        {servidor.Url("/grande-sem-tamanho"), false, "O arquivo passa do limite de 1 MB!"},
        {servidor.Url("/cortado"), false, ""},
        {servidor.Url("/parado"), false, "Tempo esgotado na comunicação com o servidor de download!"},
        {servidor.Url("/nao-existe"), false, ""},
    };
    for (const auto& c : casos) {
        const QString destino = d.filePath("AcessoRemoto.bin");
        // Clears what the previous case left, so that the file's existence afterwards speaks for
        // this call alone.
        QFile::remove(destino);
        QString motivo;
        EXPECT_EQ(BaixaArquivo(c.url, destino, limites, &motivo), c.ok) << c.url.toStdString() << motivo.toStdString();
        EXPECT_EQ(QFile::exists(destino), c.ok) << c.url.toStdString();
        if (*c.motivo) {
            EXPECT_TRUE(motivo.startsWith(QString::fromUtf8(c.motivo))) << c.url.toStdString() << motivo.toStdString();
        }
        if (c.ok) {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("ferramenta de acesso remoto"));
        } else {
            // These checks hold for every refused case, also those with no expected wording: the
            // user gets a reason, and it never names the transfer library.
            EXPECT_FALSE(motivo.isEmpty()) << c.url.toStdString();
            EXPECT_FALSE(motivo.contains("curl", Qt::CaseInsensitive)) << motivo.toStdString();
        }
    }
    // Nothing ever came over the plain connection the redirect pointed to.
    QString motivo;
    TLimitesDownload semVerificar = limites;
    semVerificar.CertificadoCA.clear();  // the system's authorities do not know the stand-in's
    EXPECT_FALSE(BaixaArquivo(servidor.Url("/ferramenta.bin"), d.filePath("x.bin"), semVerificar, &motivo));
    EXPECT_TRUE(motivo.startsWith("Certificado de segurança recusado")) << motivo.toStdString();
    // Asked after the cases with the plain address and the redirect to it, so the count of 0
    // covers both.
    ASSERT_TRUE(BaixaArquivo(servidor.Url("/contagem"), d.filePath("contagem.txt"), limites));
    QFile contagem(d.filePath("contagem.txt"));
    ASSERT_TRUE(contagem.open(QIODevice::ReadOnly));
    EXPECT_EQ(contagem.readAll(), QByteArray("0"));
    // A failed download leaves the file that was there before as it was.
    QFile antigo(d.filePath("antigo.bin"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("versao anterior");
    // Closed so that the old content is on disk before the failed download aims at the same path;
    // opening it again by name then reads whatever file stands there.
    antigo.close();
    EXPECT_FALSE(BaixaArquivo(servidor.Url("/cortado"), d.filePath("antigo.bin"), limites));
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("versao anterior"));
    DefinePastaPrograma(QString());
}

TEST(RotinasSistema, EmailComServidorForaDoArDizOErro) {
    orvteste::TDialogosRoteiro dialogos;
    DefineDialogos(&dialogos);
    QTcpServer livre;
    // With no port given the system picks a free one; closing the listener right after reading its
    // number leaves a port that refuses the connection at once.
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    livre.close();  // nobody listens there now
    // The fields are sender, host, port, password, SSL, TLS and certificate authority. With no
    // password, a plain connection is allowed, so the failure comes from the connection itself.
    TConfigEmail c{"loja@exemplo.com.br", "127.0.0.1", porta, "", false, false, {}};
    EXPECT_FALSE(EnviaEmail(c, "cliente@exemplo.com.br", "Teste", {"linha 1"}));
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_EQ(dialogos.Textos()[0], "Ocorreu um erro ao enviar o e-mail: \rNão foi possível conectar com o servidor de e-mail!\r\n"
                                    "Verifique a conexão com a internet.");
    DefineDialogos(nullptr);
}

// A mail server that refuses the login (over implicit TLS, the only way a password goes): the user
// reads it in Portuguese, the library's words go to the log.
TEST(RotinasSistema, EmailComSenhaRecusadaDizEmPortugues) {
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    orvteste::TDialogosRoteiro dialogos;
    DefineDialogos(&dialogos);
    orvteste::TServidorTls servidor({"smtp", "smtps"});
    ASSERT_TRUE(servidor.Pronto());
    TConfigEmail c{"loja@exemplo.com.br", "127.0.0.1", servidor.Porta(), "errada", true, false, servidor.CertificadoCA()};
    EXPECT_FALSE(EnviaEmail(c, "cliente@exemplo.com.br", "Teste", {"linha 1"}));
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_EQ(dialogos.Textos()[0], "Ocorreu um erro ao enviar o e-mail: \rUsuário ou senha recusados na comunicação com o "
                                    "servidor de e-mail!");
    // The log is looked for in the temporary program folder set above, which is why that folder is
    // set before the send.
    QFile log(QDir(pasta.path()).filePath("Erros.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Comunicação com o servidor de e-mail"));
    DefineDialogos(nullptr);
    DefinePastaPrograma(QString());
}

// The password reaches the server only inside TLS: implicit (SSL) or after STARTTLS (TLS). With
// neither, nothing at all is sent and the message names the setting; TLS asked of a server that
// does not offer it gets no login.
TEST(RotinasSistema, SenhaDoEmailSoPorConexaoSegura) {
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    orvteste::TDialogosRoteiro dialogos;
    DefineDialogos(&dialogos);
    const QString recusada = "Ocorreu um erro ao enviar o e-mail: \rUsuário ou senha recusados na comunicação com o servidor de e-mail!";
    const struct {
        const char* modo;   // the stand-in
        bool ssl, tls;
        bool conecta;       // a line reached the server
        bool autentica;     // AUTH reached it, after TLS
        QString mensagem;
    } casos[] = {
        {"claro", false, false, false, false,
         "Ocorreu um erro ao enviar o e-mail: \rA senha do e-mail só é enviada por conexão segura!\r"
         "Na página \"E-Mail\" das Configurações do sistema, escolha SIM em \"SSL\" ou em \"TLS\", conforme o servidor de e-mail."},
        {"claro", false, true, true, false, ""},
        {"starttls", false, true, true, true, recusada},
        {"smtps", true, false, true, true, recusada},
    };
    for (const auto& k : casos) {
        // Messages pile up in the recorder; clearing them lets each case demand exactly one.
        dialogos.Mensagens.clear();
        orvteste::TServidorTls servidor({"smtp", k.modo});
        ASSERT_TRUE(servidor.Pronto());
        TConfigEmail c{"loja@exemplo.com.br", "127.0.0.1", servidor.Porta(), "s3nh4", k.ssl, k.tls, servidor.CertificadoCA()};
        EXPECT_FALSE(EnviaEmail(c, "cliente@exemplo.com.br", "Teste", {"linha 1"})) << k.modo;
        const QByteArray r = servidor.Recebido();
        // First case: no SSL, no TLS and a password, so r stays empty and !r.isEmpty() is false,
        // as conecta says. In the second the client connects and talks, but r has no AUTH.
        EXPECT_EQ(!r.isEmpty(), k.conecta) << k.modo << r.constData();
        EXPECT_EQ(r.contains("AUTH"), k.autentica) << k.modo << r.constData();
        // Without an accepted login no case may go on to the message itself.
        EXPECT_FALSE(r.contains("MAIL FROM")) << k.modo;
        if (QString(k.modo) == "starttls") {
            EXPECT_LT(r.indexOf("STARTTLS"), r.indexOf("AUTH")) << r.constData();
        }
        ASSERT_EQ(dialogos.Textos().size(), 1) << k.modo;
        // Where the server offers no TLS the exact wording is left open; the single message and
        // the absence of the library's name are still checked.
        if (!k.mensagem.isEmpty()) {
            EXPECT_EQ(dialogos.Textos()[0], k.mensagem) << k.modo;
        }
        EXPECT_FALSE(dialogos.Textos()[0].contains("curl", Qt::CaseInsensitive));
    }
    DefineDialogos(nullptr);
    DefinePastaPrograma(QString());
}

// An address with a line break (typed or imported into a customer's or supplier's record) would
// become more commands and headers: it is refused before a byte is sent, as a list of several
// addresses in one field is.
TEST(RotinasSistema, EnderecoDeEmailComQuebraDeLinhaNaoEnviaNada) {
    orvteste::TDialogosRoteiro dialogos;
    DefineDialogos(&dialogos);
    orvteste::TServidorTls servidor({"smtp", "claro"});
    ASSERT_TRUE(servidor.Pronto());
    // Placed in RCPT TO:<...>, this closes the first command with its own > and opens a second
    // one, which the client's closing > completes: two valid recipients out of one field.
    const QString injetado = "cliente@exemplo.com.br>\r\nRCPT TO:<outro@exemplo.com.br";
    // The same trick for the message headers, where the second line would become a hidden copy.
    const QString cabecalho = "cliente@exemplo.com.br\r\nBcc: outro@exemplo.com.br";
    const struct {
        QString remetente, destinatario, copia;
        // A line break shows as one space and the zero character vanishes, so the message stays on
        // one line. An empty string is an expected empty address; a null pointer marks the sender
        // case, which has its own message.
        const char* texto;   // the address as the message shows it
    } casos[] = {
        {"loja@exemplo.com.br", injetado, "", "cliente@exemplo.com.br> RCPT TO:<outro@exemplo.com.br"},
        {"loja@exemplo.com.br", cabecalho, "", "cliente@exemplo.com.br Bcc: outro@exemplo.com.br"},
        {"loja@exemplo.com.br", "cliente@exemplo.com.br", cabecalho, "cliente@exemplo.com.br Bcc: outro@exemplo.com.br"},
        {"loja@exemplo.com.br", "a@exemplo.com.br, b@exemplo.com.br", "", "a@exemplo.com.br, b@exemplo.com.br"},
        {"loja@exemplo.com.br", "a@exemplo.com.br;b@exemplo.com.br", "", "a@exemplo.com.br;b@exemplo.com.br"},
        {"loja@exemplo.com.br", QString("cliente@exemplo.com.br") + QChar(0), "", "cliente@exemplo.com.br"},
        {"loja@exemplo.com.br", "", "", ""},
        {"loja@exemplo.com.br\r\nRCPT TO:<outro@exemplo.com.br>", "cliente@exemplo.com.br", "", nullptr},
    };
    for (const auto& k : casos) {
        dialogos.Mensagens.clear();
        // No password here, because one without SSL or TLS would be refused for that reason and
        // hide the address check.
        TConfigEmail c{k.remetente, "127.0.0.1", servidor.Porta(), "", false, false, {}};
        EXPECT_FALSE(EnviaEmail(c, k.destinatario, "Teste", {"linha 1"}, {}, {k.copia})) << k.destinatario.toStdString();
        ASSERT_EQ(dialogos.Textos().size(), 1);
        const QString m = dialogos.Textos()[0];
        if (k.texto) {
            EXPECT_EQ(m, QString("Ocorreu um erro ao enviar o e-mail: \rEndereço de e-mail inválido: \"%1\"!\r"
                                 "Informe um único endereço, sem espaços nem quebras de linha.").arg(QString::fromUtf8(k.texto)));
        } else {
            EXPECT_TRUE(m.contains("O e-mail do remetente")) << m.toStdString();
        }
    }
    // One server serves all the cases, so a single look at the end proves that none of them sent
    // anything.
    EXPECT_TRUE(servidor.Recebido().isEmpty()) << servidor.Recebido().constData();
    for (const char* bom : {"compras@pecas.com.br", " Compras.Sul+cotacao@auto-pecas.com.br "})
        EXPECT_TRUE(EnderecoEmailValido(bom)) << bom;
    for (const char* ruim : {"semarroba", "@exemplo.com.br", "a@", "a@@b.com", "a@b..com", "a@.b.com", "Nome <a@b.com>", "a b@c.com"})
        EXPECT_FALSE(EnderecoEmailValido(ruim)) << ruim;
    DefineDialogos(nullptr);
}

// The error log is its owner's alone, from its first line: a new one, and an older one that was
// open to every user of the computer.
TEST(RotinasSistema, LogDeErrosSoDoDono) {
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    // With this mask a file created the usual way gets mode 0644, readable by everyone, so a
    // closed log can only be the work of RegistraErro. The mask belongs to the whole process and
    // is put back at the end.
    const mode_t antes = ::umask(022);
    const QFile::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    RegistraErro("Teste", "texto do servidor", 1);
    EXPECT_EQ(QFile::permissions(ArquivoLogErros()) & outros, QFile::Permissions());
    // Opens the existing log to group and others, so the next call has to narrow an old file and
    // not just create a new one well.
    ASSERT_TRUE(QFile::setPermissions(ArquivoLogErros(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    RegistraErro("Teste", "outro texto", 1);
    EXPECT_EQ(QFile::permissions(ArquivoLogErros()) & outros, QFile::Permissions());
    QFile log(ArquivoLogErros());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    // Both texts must be there: tightening the permissions may not cost the earlier entries.
    EXPECT_TRUE(texto.contains("texto do servidor") && texto.contains("outro texto"));
    ::umask(antes);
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
        // Tells whether the client is inside the message body. It is shared because the readyRead
        // handler goes on using it after this connection handler has returned.
        auto dados = std::make_shared<bool>(false);
        QObject::connect(s, &QTcpSocket::readyRead, [s, dados, &recebido] {
            // One readyRead may bring several lines or part of one; only whole lines are taken,
            // and the rest waits for the next signal.
            while (s->canReadLine()) {
                const QByteArray l = s->readLine();
                recebido += l;
                if (*dados) {
                    // Inside the body nothing is read as a command, and only the line with a
                    // single dot ends it and earns a reply.
                    if (l == ".\r\n") {
                        *dados = false;
                        s->write("250 OK\r\n");
                    }
                    continue;
                }
                // The hyphen in 250- says more lines follow, and 250 with a space ends the reply.
                // Neither AUTH nor STARTTLS is offered, which suits a configuration without
                // password or TLS.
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
    TConfigEmail c{"loja@exemplo.com.br", "127.0.0.1", servidor.serverPort(), "", false, false, {}};
    bool ok = false;
    // EnviaEmail blocks until the server answers, and the server's handlers run from this thread's
    // event loop, so the send needs a thread of its own.
    std::thread t([&] { ok = EnviaEmail(c, "cliente@exemplo.com.br", "Cotação nº 5", {"Olá,", "segue."},
                                        {d.filePath("boleto.txt")}, {"copia@exemplo.com.br"}); });
    while (!ok && t.joinable()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (recebido.contains("QUIT")) break;
    }
    // The result is checked only after the join, when the sending thread has finished writing it.
    t.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(recebido.contains("MAIL FROM:<loja@exemplo.com.br>"));
    EXPECT_TRUE(recebido.contains("RCPT TO:<cliente@exemplo.com.br>"));
    EXPECT_TRUE(recebido.contains("RCPT TO:<copia@exemplo.com.br>"));
    // The subject has accented letters, so it must travel as a Base64 encoded word in UTF-8, not
    // as raw bytes.
    EXPECT_TRUE(recebido.contains("Subject: =?UTF-8?B?"));
    EXPECT_TRUE(recebido.contains("boleto.txt"));
}
