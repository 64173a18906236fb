// The splash window and the launcher program from start to end: the stand-in management
// application records how it was started.
#include "launcher/ApoioLancador.h"
#include "launcher/VersaoArquivo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QThread>
#include <sodium.h>

using namespace lancteste;
namespace arq = orv::arquivos;
namespace msg = orv::mensagens;

namespace {
// The whole list is compared, so an extra or missing argument fails a test just as a wrong one
// does.
const QStringList kArgumento{QString::fromLatin1(orv::kArgumentoInicioPadrao)};

// Adds what is needed to run the launcher as a separate process: a settings file in the program
// folder and a run of the built executable. Tests that use the window directly pass a config built
// in memory instead.
class AberturaFtp : public LancadorFtp {
public:
    // QSettings writes its pending values at the latest when it is destroyed, at the end of this
    // method, so the file is complete before RodaLancador starts a process that reads it.
    void EscreveIni(const QString& servidor, int porta) {
        QSettings s(Programa(QStringLiteral("Orvalis.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Atualizacao/Servidor"), servidor);
        s.setValue(QStringLiteral("Atualizacao/Porta"), porta);
        s.setValue(QStringLiteral("Atualizacao/Senha"), QStringLiteral("orv123"));
        // The child process shares no memory with the test, so the key that checks the signatures
        // has to reach it through the settings file.
        s.setValue(QStringLiteral("Atualizacao/ChavePublica"), s_chavePublica);
        // the loopback server has no TLS: said explicitly, as an installation would have to
        s.setValue(QStringLiteral("Atualizacao/SenhaSemTLS"), QStringLiteral("sim"));
    }
    // Runs the built launcher program from the installation's folder.
    int RodaLancador(QByteArray* erros = nullptr) {
        // Returns the program's exit code, or -1 when it could not be started or is still running
        // after 30 seconds. The tests expect 0, so neither case can pass as a success.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Values inherited from the developer's own shell must not influence the run, so both
        // variables are dropped from the copy of the environment given to the child.
        env.remove(QStringLiteral("ORVALIS_INI"));
        env.remove(QStringLiteral("ORVALIS_PASTA"));
        // Qt's offscreen platform lets the window program run on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(Programa(arq::Lancador), {});
        if (!p.waitForFinished(30000)) {
            // kill() does not wait for the end, hence the second wait: the QProcess must not be
            // destroyed while its child is still running.
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (erros) *erros = p.readAllStandardError();
        return p.exitCode();
    }
};
}  // namespace

TEST_F(AberturaFtp, SemAtualizacaoIniciaAGestaoComOArgumento) {
    // The marker names the version already installed, so there is nothing to fetch and the window
    // should go straight on to starting the management application.
    Marcadores({VersaoBuild() + QStringLiteral(".ver")});
    IniciaServidor();
    TDialogosGravados dialogos;
    bool iniciou = false;
    ExecutaJanela(Config(), dialogos, &iniciou);
    EXPECT_TRUE(iniciou);
    EXPECT_TRUE(dialogos.Erros.isEmpty()) << qPrintable(dialogos.Erros.join(QLatin1Char('|')));
    // The record is written by the started process itself, so it confirms the start independently
    // of what the window reported in iniciou.
    EXPECT_EQ(ArgumentosRegistrados(Programa()), kArgumento);
}

TEST_F(AberturaFtp, GestaoNovaEIniciadaDepoisDeSubstituida) {
    PublicaGestao(VersaoSeguinte());
    // Only the ".ver" marker is ahead of the build. The ".orv" one still names the current
    // version, so the launcher itself has no update in this test.
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoBuild() + QStringLiteral(".orv")});
    AssinaVersao();
    IniciaServidor();
    TDialogosGravados dialogos;
    ExecutaJanela(Config(), dialogos);
    EXPECT_TRUE(dialogos.Erros.isEmpty()) << qPrintable(dialogos.Erros.join(QLatin1Char('|')));
    EXPECT_EQ(orv::LeVersaoArquivo(Programa(arq::Gestao)), VersaoSeguinte());
    EXPECT_EQ(ArgumentosRegistrados(Programa()), kArgumento);
}

// Whatever goes wrong in the check, the program in place is started; only the message differs.
TEST_F(AberturaFtp, FalhaNaVerificacaoAvisaEIniciaOProgramaAtual) {
    // inicioMensagem is compared as a prefix, which leaves the details after it free to vary.
    struct Caso {
        const char* nome;
        bool servidorNoAr;
        bool estragaArquivo;
        QString inicioMensagem;
    };
    const Caso casos[] = {
        {"servidor fora do ar", false, false, msg::SemConexao},
        {"arquivo adulterado", true, true, msg::Recusada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A record left by the previous case would satisfy the last check of this one even if
        // nothing had been started.
        QFile::remove(Programa(QStringLiteral("OrvalisGestao.argumentos")));
        QDir(Publicado()).removeRecursively();
        QDir().mkpath(Publicado());
        PublicaGestao(VersaoSeguinte());
        Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoBuild() + QStringLiteral(".orv")});
        AssinaVersao();
        // The extra byte is added after AssinaVersao, so the signature no longer fits the
        // contents. Done before signing, the altered file would simply be signed as it is.
        if (c.estragaArquivo) GravaArquivo(Publicado(arq::GestaoServidor), LeArquivo(Publicado(arq::GestaoServidor)) + "x");
        m_servidor.Para();
        // The config is taken before the server is started, so the port is set by hand in both
        // branches: the running server's, or a free one on which nothing listens.
        auto config = Config();
        if (c.servidorNoAr) {
            IniciaServidor();
            config.Porta = m_servidor.Porta();
        } else {
            config.Porta = PortaLivre();
        }
        TDialogosGravados dialogos;
        ExecutaJanela(config, dialogos);
        // An ASSERT, because the next line indexes Erros[0]. When it fails it leaves the whole
        // test, so the remaining cases are not run.
        ASSERT_EQ(dialogos.Erros.size(), 1);
        EXPECT_TRUE(dialogos.Erros[0].startsWith(c.inicioMensagem)) << qPrintable(dialogos.Erros[0]);
        EXPECT_EQ(LeArquivo(Programa(arq::Gestao)), m_gestaoOriginal);
        EXPECT_EQ(ArgumentosRegistrados(Programa()), kArgumento);
    }
}

// The rule is the text "desktop" anywhere in the path, in upper or lower case, even inside a
// longer name such as "MyDesktopFiles". "Desk top" with a space and the Portuguese folder name do
// not contain it and are accepted. The paths need not exist for this.
TEST(PastaDesktop, QualquerCaminhoComDesktopERecusado) {
    struct Caso {
        const char* pasta;
        bool recusada;
    };
    const Caso casos[] = {
        {"/home/ana/Desktop/orvalis", true},
        {"/home/ana/desktop", true},
        {"/srv/MyDesktopFiles/orvalis", true},
        {"/opt/DESKTOP", true},
        {"/opt/orvalis", false},
        {"/home/ana/Desk top/orvalis", false},
        {"/home/ana/Área de Trabalho", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(orv::PastaRecusada(QString::fromUtf8(c.pasta)), c.recusada) << c.pasta;
}

TEST_F(AberturaFtp, PastaNaAreaDeTrabalhoNaoIniciaNada) {
    const QString pasta = QDir(m_dir.path()).filePath(QStringLiteral("MeuDesktop"));
    QDir().mkpath(pasta);
    // A startable program is placed in the refused folder, so a missing record at the end comes
    // from the refusal and not from a missing program.
    CopiaComVersao(QStringLiteral(ORVALIS_TESTE_SUBSTITUTA), QDir(pasta).filePath(arq::Gestao), VersaoBuild());
    auto config = Config();
    config.Pasta = pasta;
    TDialogosGravados dialogos;
    orv::TfrmAbertura janela(config, &dialogos);
    // Checked right after construction, before any event is processed: the refusal and its message
    // come from the constructor itself.
    EXPECT_TRUE(janela.Recusado());
    EXPECT_EQ(dialogos.Erros, QStringList{msg::PastaRecusada});
    // A start put off with a timer would come due during the sleep and be delivered by
    // processEvents, so it would show up in the two checks that follow.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(janela.Concluido());
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath(QStringLiteral("OrvalisGestao.argumentos"))));
}

TEST_F(AberturaFtp, JanelaComoOsControlesNomeados) {
    auto config = Config();
    config.Servidor.clear();
    TDialogosGravados dialogos;
    orv::TfrmAbertura janela(config, &dialogos);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Orvalis Gestão"));
    EXPECT_EQ(janela.size(), QSize(282, 331));
    // The controls are looked up by object name and type, so renaming one in the window makes
    // findChild return null and fails the ASSERT below before the pointers are used.
    auto* lbl = janela.findChild<QLabel*>(QStringLiteral("lblCarregando"));
    auto* gauge = janela.findChild<QProgressBar*>(QStringLiteral("Gauge1"));
    auto* imagem = janela.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_TRUE(lbl && gauge && imagem);
    EXPECT_EQ(lbl->text(), QStringLiteral("Carregando..."));
    // The window is never shown, so isVisible() would be false for any child and prove nothing.
    // isVisibleTo() tells whether the gauge would appear if the window were shown.
    EXPECT_FALSE(gauge->isVisibleTo(&janela));
    EXPECT_EQ(gauge->maximum(), 100);
    // The picture is as wide as the window and leaves 331 - 280 = 51 pixels of its height for the
    // rest.
    EXPECT_EQ(imagem->pixmap().size(), QSize(282, 280));
    // Setting this variable to a file name saves a picture of the window for inspection. Unset, it
    // changes nothing.
    const QString captura = qEnvironmentVariable("ORVALIS_CAPTURA_ABERTURA");
    if (!captura.isEmpty()) janela.grab().save(captura);
}

TEST_F(AberturaFtp, ProgramaSemServidorConfiguradoDizEIniciaAGestao) {
    QByteArray erros;
    // EscreveIni is not called, so no server is configured. The program still ends with 0, because
    // a missing configuration is reported on standard error and does not stop the start.
    EXPECT_EQ(RodaLancador(&erros), 0);
    EXPECT_TRUE(QString::fromUtf8(erros).contains(msg::NaoConfigurado)) << erros.constData();
    EXPECT_EQ(ArgumentosRegistrados(Programa()), kArgumento);
}

TEST_F(AberturaFtp, ProgramaLeOIniAtualizaEIniciaAGestao) {
    PublicaGestao(VersaoSeguinte());
    PublicaLancador(VersaoSeguinte());
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoSeguinte() + QStringLiteral(".orv")});
    AssinaVersao();
    IniciaServidor();
    // Has to follow IniciaServidor, since the port written to the file is the one the running
    // server uses.
    EscreveIni(QStringLiteral("127.0.0.1"), m_servidor.Porta());
    QByteArray erros;
    EXPECT_EQ(RodaLancador(&erros), 0) << erros.constData();
    EXPECT_EQ(orv::LeVersaoArquivo(Programa(arq::Gestao)), VersaoSeguinte());
    // The new launcher is stored under a second name, while the file that was run keeps the
    // build's version.
    EXPECT_EQ(orv::LeVersaoArquivo(Programa(arq::LancadorAtu)), VersaoSeguinte());
    EXPECT_EQ(orv::LeVersaoArquivo(Programa(arq::Lancador)), VersaoBuild());
    EXPECT_EQ(ArgumentosRegistrados(Programa()), kArgumento);
}

// The steps share one program folder and build on each other: defaults without settings, an
// encrypted password, the same password under a wrong key, then a plain password with a bad port.
TEST_F(AberturaFtp, ConfiguracaoDoIni) {
    const QString ini = Programa(QStringLiteral("Orvalis.ini"));
    {
        const auto c = orv::LeConfigLancador(Programa());
        EXPECT_EQ(c.Usuario, QStringLiteral("quorvane"));
        EXPECT_EQ(c.Porta, 21);
        EXPECT_TRUE(c.Servidor.isEmpty());
        EXPECT_EQ(c.ArgumentoInicio, QString::fromLatin1(orv::kArgumentoInicioPadrao));
        EXPECT_EQ(c.Tls, orv::TModoTls::Tentar);
        EXPECT_FALSE(c.SenhaSemTls) << "the password goes in clear only when the settings say so";
        // 256 * 1024 * 1024 = 268435456 bytes.
        EXPECT_EQ(c.TamanhoMaximo, 256LL * 1024 * 1024);
        EXPECT_TRUE(c.Bibliotecas.isEmpty()) << "run-time libraries are system packages here";
        EXPECT_TRUE(c.ErroConfig.isEmpty());
    }
    // A password kept encrypted with the installation key, as the management application keeps its own.
    ASSERT_GE(sodium_init(), 0);
    // The 32 random bytes are stored as 64 hexadecimal digits, which is the form LeConfigLancador
    // has to read back.
    QByteArray chave(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(chave.data(), chave.size());
    GravaArquivo(Programa(QStringLiteral("Orvalis.key")), chave.toHex());
    const QByteArray claro = "s3nh@,com virgula";
    // The nonce comes first, then the authentication tag with the encrypted text. For this 17-byte
    // password that is 24 + 16 + 17 = 57 bytes. The nonce is stored because decryption needs the
    // same one.
    QByteArray cifrado(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + claro.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(cifrado.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(claro.constData()),
                          claro.size(), nonce, reinterpret_cast<const unsigned char*>(chave.constData()));
    {
        // The inner block destroys the QSettings object, so the values are in the file before
        // LeConfigLancador reads it.
        QSettings s(ini, QSettings::IniFormat);
        // The "ORV1:" prefix marks an encrypted value. The password written by EscreveIni has no
        // prefix and is used as it stands.
        s.setValue(QStringLiteral("Atualizacao/Senha"), QString::fromLatin1("ORV1:" + cifrado.toBase64()));
        s.setValue(QStringLiteral("Atualizacao/Usuario"), QStringLiteral("outro"));
        s.setValue(QStringLiteral("Sistema/ArgumentoLancamento"), QStringLiteral("--outro"));
    }
    {
        const auto c = orv::LeConfigLancador(Programa());
        EXPECT_EQ(c.Senha, QString::fromUtf8(claro));
        EXPECT_EQ(c.Usuario, QStringLiteral("outro"));
        EXPECT_EQ(c.ArgumentoInicio, QStringLiteral("--outro"));
        EXPECT_TRUE(c.ErroConfig.isEmpty()) << qPrintable(c.ErroConfig);
    }
    // Another installation's key cannot read it; bad values are named before anything is fetched.
    GravaArquivo(Programa(QStringLiteral("Orvalis.key")), QByteArray(64, 'a'));
    // The replacement key also has 64 valid hexadecimal digits, so its form is fine and it is the
    // authenticated decryption that fails. The failure is reported through ErroConfig.
    EXPECT_TRUE(orv::LeConfigLancador(Programa()).ErroConfig.contains(QStringLiteral("senha de atualização")));
    {
        QSettings s(ini, QSettings::IniFormat);
        // The wrong key is still in place. A plain password does not need it, which leaves the
        // port as the only error in the message below.
        s.setValue(QStringLiteral("Atualizacao/Senha"), QStringLiteral("clara"));
        s.setValue(QStringLiteral("Atualizacao/Porta"), QStringLiteral("vinte e um"));
    }
    EXPECT_EQ(orv::LeConfigLancador(Programa()).ErroConfig,
              QStringLiteral("Porta do servidor de atualização inválida: \"vinte e um\"!"));
}

TEST_F(AberturaFtp, SenhaGravadaCifradaPelaFerramenta) {
    QProcess p;
    // The password is sent through standard input and not as an argument, since command lines can
    // be read by other processes.
    p.start(QStringLiteral(ORVALIS_TESTE_ASSINA), {QStringLiteral("senha"), Programa()});
    p.write("orv123\n");
    // Closing the channel gives the tool an end of input, so it cannot wait for more.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QByteArray ini = LeArquivo(Programa(QStringLiteral("Orvalis.ini")));
    EXPECT_FALSE(ini.contains("orv123")) << "the password is not kept in clear";
    EXPECT_TRUE(ini.contains("ORV1:"));
    EXPECT_EQ(QFile::permissions(Programa(QStringLiteral("Orvalis.ini"))) & (QFile::ReadOther | QFile::ReadGroup), 0);
    // Reading back with the launcher's own function shows that the tool and the launcher agree on
    // the key file and the encrypted format.
    const auto c = orv::LeConfigLancador(Programa());
    EXPECT_TRUE(c.ErroConfig.isEmpty()) << qPrintable(c.ErroConfig);
    EXPECT_EQ(c.Senha, QStringLiteral("orv123"));
}

// A program of the management application's name on the search path is never started: only the
// one in the program folder.
TEST(IniciaGestao, SoDaPastaDoPrograma) {
    // The folder programa stays empty, so the correct result is a failed start, although a
    // runnable program of the right name exists elsewhere.
    QTemporaryDir programa, outra;
    const QString estranho = QDir(outra.path()).filePath(arq::Gestao);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVALIS_TESTE_SUBSTITUTA), estranho));
    // The execute right is set explicitly, so that a failed start cannot be put down to the copy's
    // permissions.
    QFile::setPermissions(estranho, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray caminho = qgetenv("PATH");
    // The foreign folder goes first, so a search by bare name would find this copy before any
    // other.
    qputenv("PATH", QFile::encodeName(outra.path()) + ':' + caminho);
    orv::TConfigLancador c;
    c.Pasta = programa.path();
    c.ArgumentoInicio = QString::fromLatin1(orv::kArgumentoInicioPadrao);
    const bool iniciou = orv::IniciaGestao(c);
    // PATH belongs to the whole test process, so it is put back before the result is checked and
    // later tests see the original value.
    qputenv("PATH", caminho);
    EXPECT_FALSE(iniciou);
}
