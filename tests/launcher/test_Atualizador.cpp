// The update check against a real FTP server on loopback.
#include "launcher/ApoioLancador.h"
#include "launcher/Assinatura.h"
#include "launcher/VersaoArquivo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace lancteste;
namespace arq = orv::arquivos;
namespace msg = orv::mensagens;

namespace {
// Adds the check shared by the tests in which the installed program has to survive. A typical test
// publishes a release, sets the markers, signs, optionally damages something, starts the server
// and runs the check, then reads the result flags and the recorded messages.
class AtualizadorFtp : public LancadorFtp {
public:
    // The installed management application is exactly the one installed before the check, and no
    // download target is left behind.
    void EsperaGestaoIntacta() {
        // Compares the full contents and not just the version stamp, so a partly overwritten file
        // is noticed too.
        EXPECT_EQ(LeArquivo(Programa(arq::Gestao)), m_gestaoOriginal);
        EXPECT_FALSE(QFile::exists(Programa(arq::GestaoAtu)));
        EXPECT_FALSE(QFile::exists(Programa(arq::LancadorAtu)));
        EXPECT_FALSE(QFile::exists(Programa(arq::LancadorAtu + QStringLiteral(".parcial"))));
    }
};
}  // namespace

// Two traps show how far the check goes: a newer program that must be ignored because no marker
// announces it, and a missing launcher marker that would raise an error if it were looked for.
TEST_F(AtualizadorFtp, MesmaVersaoNaoBaixaNemConsultaOLancador) {
    PublicaGestao(VersaoSeguinte());  // present on the server but not announced
    Marcadores({VersaoBuild() + QStringLiteral(".ver")});  // no "*.orv": listing it would fail
    AssinaVersao();
    IniciaServidor();
    TAndamentoGravado andamento;
    const auto r = Executa(andamento);
    // Without this line a server that could not be reached would look the same, since both update
    // flags are false in that case too.
    EXPECT_TRUE(r.Conectado);
    EXPECT_FALSE(r.GestaoAtualizada);
    EXPECT_FALSE(r.LancadorBaixado);
    EXPECT_TRUE(andamento.Erros.isEmpty()) << qPrintable(andamento.Erros.join(QLatin1Char('|')));
    EXPECT_TRUE(andamento.Avisos.isEmpty());
    EsperaGestaoIntacta();
}

TEST_F(AtualizadorFtp, GestaoNovaEBaixadaConferidaESubstituida) {
    PublicaGestao(VersaoSeguinte());
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoBuild() + QStringLiteral(".orv")});
    AssinaVersao();
    // Remains of an earlier run under the download's own name must neither block the new download
    // nor end up installed.
    GravaArquivo(Programa(arq::GestaoAtu), "sobra de uma execucao interrompida");
    IniciaServidor();
    TAndamentoGravado andamento;
    const auto r = Executa(andamento);
    EXPECT_TRUE(andamento.Erros.isEmpty()) << qPrintable(andamento.Erros.join(QLatin1Char('|')));
    EXPECT_TRUE(r.GestaoAtualizada);
    EXPECT_FALSE(r.LancadorBaixado);
    // Equality with the published bytes shows a complete transfer, and the stamp on the next line
    // shows that it is the announced version.
    EXPECT_EQ(LeArquivo(Programa(arq::Gestao)), LeArquivo(Publicado(arq::GestaoServidor)));
    EXPECT_EQ(orv::LeVersaoArquivo(Programa(arq::Gestao)), VersaoSeguinte());
    // FTP carries only the contents, so the execute right has to be given on this side. Without it
    // the updated program could not be started.
    EXPECT_TRUE(QFileInfo(Programa(arq::Gestao)).isExecutable());
    EXPECT_FALSE(QFile::exists(Programa(arq::GestaoAtu)));
    EXPECT_FALSE(QFile::exists(Programa(arq::LancadorAtu)));
    EXPECT_TRUE(andamento.Situacoes.contains(msg::AtualizandoGestao));
    // The percentage can reach 100 because this server announces the file size.
    // ServidorSemSizeBaixaComOGaugeParado covers the other case.
    EXPECT_EQ(andamento.MaiorProgresso, 100);
    EXPECT_FALSE(andamento.ProgressoVisivel) << "the gauge is hidden after the download";
}

TEST_F(AtualizadorFtp, LancadorNovoFicaComoOrvalisAtu) {
    PublicaGestao(VersaoSeguinte());
    PublicaLancador(VersaoSeguinte());
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoSeguinte() + QStringLiteral(".orv")});
    AssinaVersao();
    // Taken before the check, to show afterwards that the launcher's own file did not change.
    const QByteArray lancadorAntes = LeArquivo(Programa(arq::Lancador));
    // An old download under this name must give way to the published file, which the comparison of
    // contents below confirms.
    GravaArquivo(Programa(arq::LancadorAtu), "sobra");
    IniciaServidor();
    TAndamentoGravado andamento;
    const auto r = Executa(andamento);
    EXPECT_TRUE(andamento.Erros.isEmpty()) << qPrintable(andamento.Erros.join(QLatin1Char('|')));
    EXPECT_TRUE(r.GestaoAtualizada);
    EXPECT_TRUE(r.LancadorBaixado);
    // The launcher is only fetched and checked here. It waits under this second name, and its
    // installed file is left alone.
    EXPECT_EQ(LeArquivo(Programa(arq::LancadorAtu)), LeArquivo(Publicado(arq::LancadorServidor)));
    EXPECT_TRUE(QFileInfo(Programa(arq::LancadorAtu)).isExecutable());
    EXPECT_EQ(LeArquivo(Programa(arq::Lancador)), lancadorAntes) << "the running launcher is never replaced";
    EXPECT_TRUE(andamento.Situacoes.contains(msg::AtualizandoLancador));
}

// Every way a published file can fail its check: refused, the installed program kept.
TEST_F(AtualizadorFtp, ArquivoQueNaoConfereERecusado) {
    // estraga damages a release that is already complete and signed. trecho is the part of the
    // message that tells the reasons apart, so a refusal for the wrong reason fails as well.
    struct Caso {
        const char* nome;
        std::function<void(AtualizadorFtp&)> estraga;
        const char* trecho;
    };
    const Caso casos[] = {
        {"conteudo alterado depois de assinado",
         [](AtualizadorFtp& t) {
             QByteArray d = LeArquivo(t.Publicado(arq::GestaoServidor));
             // XOR with 0x55 changes the byte whatever its value: 0x00 becomes 0x55 and 0x55
             // becomes 0x00. The length stays the same, so a size comparison cannot notice it and
             // the signature has to.
             d[d.size() / 2] = char(d[d.size() / 2] ^ 0x55);
             GravaArquivo(t.Publicado(arq::GestaoServidor), d);
         },
         "não confere"},
        {"assinatura ausente", [](AtualizadorFtp& t) { QFile::remove(t.Publicado(arq::GestaoServidor + ".sig")); },
         "não encontrada"},
        {"assinatura malformada", [](AtualizadorFtp& t) { GravaArquivo(t.Publicado(arq::GestaoServidor + ".sig"), "isto nao e base64!!"); },
         "malformada"},
        {"assinatura curta", [](AtualizadorFtp& t) { GravaArquivo(t.Publicado(arq::GestaoServidor + ".sig"), QByteArray(10, 'A').toBase64()); },
         "malformada"},
        {"assinatura de outro arquivo",
         [](AtualizadorFtp& t) {
             // QFile::copy does not overwrite, so the old signature is removed first. The one put
             // in its place is well formed and made for a real file of the same release, but for
             // other contents.
             QFile::remove(t.Publicado(arq::GestaoServidor + ".sig"));
             QFile::copy(t.Publicado(arq::LancadorServidor + ".sig"), t.Publicado(arq::GestaoServidor + ".sig"));
         },
         "não confere"},
        {"arquivo assinado de outra versao",
         [](AtualizadorFtp& t) {
             // A genuine, signed older program announced as new: signed, but not what the marker says.
             QFile::remove(t.Publicado(QStringLiteral("%1.ver").arg(VersaoSeguinte())));
             // With a build version of 100 the marker would be "102.ver". The file and its
             // signature still match each other, so the refusal can come only from comparing the
             // version in the file with the marker. The first marker was removed so that just this
             // one announces a version.
             GravaArquivo(t.Publicado(QStringLiteral("%1.ver").arg(VersaoBuild().toLongLong() + 2)), QByteArray());
         },
         "não é a versão"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starting from an empty server folder keeps the damage done by one case out of the next.
        QDir(Publicado()).removeRecursively();
        QDir().mkpath(Publicado());
        PublicaGestao(VersaoSeguinte());
        PublicaLancador(VersaoSeguinte());
        Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoSeguinte() + QStringLiteral(".orv")});
        // Signing has to come before estraga. In the reverse order the altered contents would get
        // a matching signature and be accepted.
        AssinaVersao();
        c.estraga(*this);
        // A port of 0 means that the server has not been started. It is started in the first round
        // and then keeps running, serving the refilled folder to the cases that follow.
        if (m_servidor.Porta() == 0) IniciaServidor();
        TAndamentoGravado andamento;
        const auto r = Executa(andamento);
        EXPECT_FALSE(r.GestaoAtualizada);
        // The launcher published in this release is newer and, in these cases, undamaged, so it
        // would have been fetched if the check had gone on.
        EXPECT_FALSE(r.LancadorBaixado) << "the check stops at the refused file";
        // The test must stop here when the list is empty, because the lines below index its first
        // entry.
        ASSERT_EQ(andamento.Erros.size(), 1);
        EXPECT_TRUE(andamento.Erros[0].startsWith(msg::Recusada)) << qPrintable(andamento.Erros[0]);
        EXPECT_TRUE(andamento.Erros[0].contains(QString::fromUtf8(c.trecho))) << qPrintable(andamento.Erros[0]);
        EXPECT_TRUE(andamento.Erros[0].endsWith(QLatin1Char('!')));
        EsperaGestaoIntacta();
    }
}

// The counterpart of the cases above: the management application comes first and passes, then the
// launcher fails. The first update is kept and not undone.
TEST_F(AtualizadorFtp, LancadorAlteradoNaoViraOrvalisAtu) {
    PublicaGestao(VersaoSeguinte());
    PublicaLancador(VersaoSeguinte());
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoSeguinte() + QStringLiteral(".orv")});
    AssinaVersao();
    QByteArray d = LeArquivo(Publicado(arq::LancadorServidor));
    // Added after signing, so both the length and the contents differ from what was signed.
    d.append("codigo estranho");
    GravaArquivo(Publicado(arq::LancadorServidor), d);
    IniciaServidor();
    TAndamentoGravado andamento;
    const auto r = Executa(andamento);
    EXPECT_TRUE(r.GestaoAtualizada) << "the management application was fine";
    EXPECT_FALSE(r.LancadorBaixado);
    ASSERT_EQ(andamento.Erros.size(), 1);
    // The message names the file as it is called on the server, not as it is called in the program
    // folder.
    EXPECT_TRUE(andamento.Erros[0].contains(QStringLiteral("\"Orvalis.exe\" não confere")));
    EXPECT_FALSE(QFile::exists(Programa(arq::LancadorAtu)));
    EXPECT_FALSE(QFile::exists(Programa(arq::LancadorAtu + QStringLiteral(".parcial"))));
}

// A transfer cut in the middle: with the size known the client sees it; without it, the signature does.
TEST_F(AtualizadorFtp, TransferenciaCortadaNaoDeixaArquivoPelaMetade) {
    for (const bool semSize : {false, true}) {
        SCOPED_TRACE(semSize ? "sem SIZE" : "com SIZE");
        QDir(Publicado()).removeRecursively();
        QDir().mkpath(Publicado());
        PublicaGestao(VersaoSeguinte());
        Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoBuild() + QStringLiteral(".orv")});
        AssinaVersao();
        // The options are handed over when the server starts, so each round has to stop it and
        // start it again.
        m_servidor.Para();
        TServidorFtp::TOpcoes opcoes;
        opcoes.SemSize = semSize;
        // The setting names the management application's file, so that is the transfer which
        // breaks off.
        opcoes.Corta = arq::GestaoServidor + QStringLiteral(":20000");
        IniciaServidor(opcoes);
        TAndamentoGravado andamento;
        const auto r = Executa(andamento);
        EXPECT_FALSE(r.GestaoAtualizada);
        ASSERT_EQ(andamento.Erros.size(), 1);
        // With an announced size the client counts too few bytes and reports an interruption.
        // Without one the shortened file looks like a finished transfer, and only the signature
        // shows that the end is missing.
        EXPECT_TRUE(andamento.Erros[0].contains(semSize ? QStringLiteral("não confere") : QStringLiteral("interrompida")))
            << qPrintable(andamento.Erros[0]);
        EsperaGestaoIntacta();
    }
}

TEST_F(AtualizadorFtp, ServidorSemSizeBaixaComOGaugeParado) {
    PublicaGestao(VersaoSeguinte());
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoBuild() + QStringLiteral(".orv")});
    AssinaVersao();
    TServidorFtp::TOpcoes opcoes;
    opcoes.SemSize = true;
    IniciaServidor(opcoes);
    TAndamentoGravado andamento;
    // Built directly and not through Executa, because TamanhoArquivo() is asked for after the
    // check has ended.
    orv::TAtualizador atualizador(Config(), andamento);
    const auto r = atualizador.VerificaAtualizacoes();
    EXPECT_TRUE(andamento.Erros.isEmpty()) << qPrintable(andamento.Erros.join(QLatin1Char('|')));
    EXPECT_TRUE(r.GestaoAtualizada);
    // -1 stands for a size the server did not tell.
    EXPECT_EQ(atualizador.TamanhoArquivo(), -1);
    // Without a total there is no percentage to compute, so the gauge stays at 0 and the status
    // text carries the note about the unknown size instead.
    EXPECT_EQ(andamento.MaiorProgresso, 0);
    EXPECT_TRUE(andamento.Situacoes.contains(msg::AtualizandoGestao + msg::TamanhoDesconhecido));
    EXPECT_EQ(orv::LeVersaoArquivo(Programa(arq::Gestao)), VersaoSeguinte());
}

// Bad data on the server or in the folder: a clear message each, the installed program untouched.
TEST_F(AtualizadorFtp, EntradasRuinsParamAVerificacao) {
    // marcadores takes the place of the usual pair of markers. prepara may be empty, and calling
    // an empty std::function throws, which is why it is tested before the call.
    struct Caso {
        const char* nome;
        QStringList marcadores;
        std::function<void(AtualizadorFtp&)> prepara;
        const char* trecho;
    };
    const QString novo = VersaoSeguinte();
    // The cases follow the order of the check: the management marker, the stamp of the installed
    // program, then the launcher's stamp and marker. The last two therefore fail only after the
    // management application has been updated.
    const Caso casos[] = {
        {"marcador nao numerico", {QStringLiteral("abc.ver")}, nullptr, "Marcador de versão inválido no servidor: \"abc.ver\"!"},
        {"marcador negativo", {QStringLiteral("-5.ver")}, nullptr, "Marcador de versão inválido"},
        {"sem marcador", {}, nullptr, "Nenhum marcador de versão \"*.ver\" encontrado no servidor!"},
        {"gestao local sem carimbo", {novo + ".ver"},
         [](AtualizadorFtp& t) {
             // A script carries no version stamp, so there is nothing to compare with the marker.
             // The reference copy is renewed as well, because the comparison at the end has to
             // expect this script.
             GravaArquivo(t.Programa(arq::Gestao), "#!/bin/sh\nexit 0\n");
             t.m_gestaoOriginal = LeArquivo(t.Programa(arq::Gestao));
         },
         "Versão do arquivo \"OrvalisGestao\" não encontrada!"},
        {"lancador renomeado pelo usuario", {novo + ".ver", novo + ".orv"},
         [](AtualizadorFtp& t) { QFile::rename(t.Programa(arq::Lancador), t.Programa(QStringLiteral("MeuOrvalis"))); },
         "Versão do arquivo \"Orvalis\" não encontrada!"},
        {"marcador do lancador nao numerico", {novo + ".ver", QStringLiteral("x9.orv")}, nullptr,
         "Marcador de versão inválido no servidor: \"x9.orv\"!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(Publicado()).removeRecursively();
        QDir().mkpath(Publicado());
        PublicaGestao(novo);
        PublicaLancador(novo);
        Marcadores(c.marcadores);
        AssinaVersao();
        if (c.prepara) c.prepara(*this);
        if (m_servidor.Porta() == 0) IniciaServidor();
        TAndamentoGravado andamento;
        Executa(andamento);
        ASSERT_EQ(andamento.Erros.size(), 1);
        EXPECT_TRUE(andamento.Erros[0].startsWith(msg::ErroAtualizar)) << qPrintable(andamento.Erros[0]);
        EXPECT_TRUE(andamento.Erros[0].endsWith(QString::fromUtf8(c.trecho)) || andamento.Erros[0].contains(QString::fromUtf8(c.trecho)))
            << qPrintable(andamento.Erros[0]);
        EXPECT_FALSE(QFile::exists(Programa(arq::LancadorAtu)));
        // The name of the case selects the expectation: "lancador..." and "marcador do..." fail in
        // the launcher's part, when the management application is already new. "marcador nao
        // numerico" and "marcador negativo" do not match either prefix. Renaming a case can move
        // it to the other branch.
        if (QString::fromUtf8(c.nome).startsWith(QLatin1String("lancador")) || QString::fromUtf8(c.nome).startsWith(QLatin1String("marcador do")))
            EXPECT_EQ(orv::LeVersaoArquivo(Programa(arq::Gestao)), novo) << "the management application was updated first";
        else
            EXPECT_EQ(LeArquivo(Programa(arq::Gestao)), m_gestaoOriginal);
        // Reinstall for the next case.
        CopiaComVersao(QStringLiteral(ORVALIS_TESTE_SUBSTITUTA), Programa(arq::Gestao), VersaoBuild());
        // The cases share one program folder and some of them change it: the program is updated or
        // overwritten by a script, or the launcher is renamed. Both files are installed again at
        // the build's version.
        CopiaComVersao(QStringLiteral(ORVALIS_TESTE_LANCADOR), Programa(arq::Lancador), VersaoBuild());
        // The reference has to follow the reinstalled file, since one case replaced it with the
        // contents of a script.
        m_gestaoOriginal = LeArquivo(Programa(arq::Gestao));
    }
}

TEST_F(AtualizadorFtp, PastaSemGravacaoAvisaEMantemOPrograma) {
    PublicaGestao(VersaoSeguinte());
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoBuild() + QStringLiteral(".orv")});
    AssinaVersao();
    IniciaServidor();
    // The download target cannot be written: a folder stands in its place (root ignores file modes,
    // so read-only rights alone would not show it), and the folder itself is made read-only.
    ASSERT_TRUE(QDir().mkpath(Programa(arq::GestaoAtu) + QStringLiteral("/ocupado")));
    // Without the write right on the folder no entry can be created, renamed or removed in it,
    // which also rules out replacing the installed program.
    QFile::setPermissions(Programa(), QFile::ReadOwner | QFile::ExeOwner);
    TAndamentoGravado andamento;
    const auto r = Executa(andamento);
    // Given back straight after the check and before any ASSERT can leave the test, because the
    // temporary folder cannot be cleaned up without it.
    QFile::setPermissions(Programa(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(r.GestaoAtualizada);
    ASSERT_EQ(andamento.Erros.size(), 1);
    EXPECT_TRUE(andamento.Erros[0].contains(QStringLiteral("Sem permissão de gravação"))) << qPrintable(andamento.Erros[0]);
    EXPECT_EQ(LeArquivo(Programa(arq::Gestao)), m_gestaoOriginal);
}

// For libraries only absence counts. Neither version nor contents are compared, so the present one
// keeps its old contents although the server offers others.
TEST_F(AtualizadorFtp, BibliotecaAusenteEBaixadaEPresenteNao) {
    GravaArquivo(Publicado(QStringLiteral("libexemplo.so")), "biblioteca nova");
    GravaArquivo(Publicado(QStringLiteral("libpresente.so")), "biblioteca nova");
    // The marker names the installed version, which shows that missing libraries are fetched even
    // when no program has an update.
    Marcadores({VersaoBuild() + QStringLiteral(".ver")});
    AssinaVersao();
    GravaArquivo(Programa(QStringLiteral("libpresente.so")), "versao antiga");
    IniciaServidor();
    auto config = Config();
    // The list is set by hand because it is empty by default here, as ConfiguracaoDoIni expects.
    config.Bibliotecas = {QStringLiteral("libexemplo.so"), QStringLiteral("libpresente.so")};
    TAndamentoGravado andamento;
    const auto r = Executa(andamento, config);
    EXPECT_TRUE(andamento.Erros.isEmpty()) << qPrintable(andamento.Erros.join(QLatin1Char('|')));
    EXPECT_EQ(r.BibliotecasBaixadas, QStringList{QStringLiteral("libexemplo.so")});
    EXPECT_EQ(LeArquivo(Programa(QStringLiteral("libexemplo.so"))), QByteArray("biblioteca nova"));
    EXPECT_EQ(LeArquivo(Programa(QStringLiteral("libpresente.so"))), QByteArray("versao antiga"));
}

TEST_F(AtualizadorFtp, ServidorForaDoArEServidorMudo) {
    // Down: nothing listens on the port.
    {
        auto config = Config();
        // Set explicitly, as a connection to a port without a listener is refused at once and
        // needs no time limit.
        config.Porta = PortaLivre();
        TAndamentoGravado andamento;
        const auto r = Executa(andamento, config);
        EXPECT_FALSE(r.Conectado);
        EXPECT_EQ(andamento.Erros, QStringList{msg::SemConexao});
    }
    // Mute: the connection is accepted but the server never greets; the watchdog gives up.
    {
        // A plain socket is enough: the system completes the connection for a listening socket
        // even though accept() is never called. The client therefore gets connected and waits for
        // a greeting that does not come.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int porta = 0;
        // Takes the first port from 2121 to 2130 that can be bound. If 2121 is in use, porta
        // becomes 2122. It stays 0 when all ten are taken, and the ASSERT below then ends the
        // test.
        for (int p = 2121; p <= 2130 && !porta; ++p) {
            a.sin_port = htons(p);
            if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(s, 4) == 0) porta = p;
        }
        ASSERT_NE(porta, 0);
        auto config = Config();
        config.Porta = porta;
        // One second in place of the configured time keeps the test short. The limit of 5 seconds
        // below leaves room for a slow machine and still shows that this value is obeyed.
        config.VigiaMs = 1000;
        TAndamentoGravado andamento;
        QElapsedTimer relogio;
        relogio.start();
        const auto r = Executa(andamento, config);
        ::close(s);
        EXPECT_FALSE(r.Conectado);
        EXPECT_LT(relogio.elapsed(), 5000);
        // Giving up on a silent server is reported as a warning and not as an error, unlike the
        // refused connection above.
        EXPECT_EQ(andamento.Avisos, QStringList{msg::Vigia});
        EXPECT_TRUE(andamento.Erros.isEmpty()) << qPrintable(andamento.Erros.join(QLatin1Char('|')));
    }
    EXPECT_EQ(LeArquivo(Programa(arq::Gestao)), m_gestaoOriginal);
}

TEST_F(AtualizadorFtp, SenhaErradaEPastaAusente) {
    Marcadores({VersaoBuild() + QStringLiteral(".ver")});
    IniciaServidor();
    {
        auto config = Config();
        // Only the password differs from the working config, so the login is the step that fails.
        config.Senha = QStringLiteral("errada");
        TAndamentoGravado andamento;
        Executa(andamento, config);
        ASSERT_EQ(andamento.Erros.size(), 1);
        EXPECT_TRUE(andamento.Erros[0].contains(QStringLiteral("usuário ou senha recusados"))) << qPrintable(andamento.Erros[0]);
        EXPECT_FALSE(andamento.Erros[0].contains(QStringLiteral("errada"))) << "the password is never shown";
    }
    {
        // Only the update folder goes. The server keeps running and the login still works, so the
        // failure comes from entering the folder.
        QDir(QDir(m_dir.path()).filePath(QStringLiteral("servidor/Atualiza"))).removeRecursively();
        TAndamentoGravado andamento;
        Executa(andamento);
        ASSERT_EQ(andamento.Erros.size(), 1);
        EXPECT_TRUE(andamento.Erros[0].contains(QStringLiteral("abrir a pasta \"Atualiza\""))) << qPrintable(andamento.Erros[0]);
    }
}

TEST_F(AtualizadorFtp, SemChavePublicaNadaEBaixado) {
    PublicaGestao(VersaoSeguinte());
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver")});
    AssinaVersao();
    IniciaServidor();
    // A missing key, one that is too short and one that is not base64 all have to end in the same
    // message.
    for (const QString& chave : {QString(), QStringLiteral("curta=="), QStringLiteral("nao e base64")}) {
        auto config = Config();
        config.ChavePublica = chave;
        TAndamentoGravado andamento;
        const auto r = Executa(andamento, config);
        // The server is running and a newer release is waiting, so this shows that the key is
        // checked before any connection is made.
        EXPECT_FALSE(r.Conectado);
        ASSERT_EQ(andamento.Erros.size(), 1);
        EXPECT_TRUE(andamento.Erros[0].contains(QStringLiteral("Chave pública de atualização ausente ou inválida")));
    }
    EXPECT_EQ(LeArquivo(Programa(arq::Gestao)), m_gestaoOriginal);
}

TEST_F(AtualizadorFtp, ExigirTlsDeServidorSemTlsFalha) {
    Marcadores({VersaoBuild() + QStringLiteral(".ver")});
    IniciaServidor();
    auto config = Config();
    // The test server has no TLS and the other tests work with it as it is. Requiring TLS is the
    // only change here, so it is what makes the check fail.
    config.Tls = orv::TModoTls::Exigir;
    TAndamentoGravado andamento;
    Executa(andamento, config);
    ASSERT_EQ(andamento.Erros.size(), 1);
    EXPECT_TRUE(andamento.Erros[0].contains(QStringLiteral("TLS"))) << qPrintable(andamento.Erros[0]);
}

// An update file above the size limit is refused, whether the server announces its size or not,
// and nothing at all is written into the program folder; the temporary folder is left empty.
TEST_F(AtualizadorFtp, ArquivoAcimaDoLimiteRecusadoSemTocarAPastaDoPrograma) {
    PublicaGestao(VersaoSeguinte());
    Marcadores({VersaoSeguinte() + QStringLiteral(".ver"), VersaoBuild() + QStringLiteral(".orv")});
    AssinaVersao();
    // Hidden entries are included, so a temporary file whose name begins with a dot would also be
    // noticed.
    const QStringList antes = QDir(Programa()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const bool semSize : {false, true}) {
        SCOPED_TRACE(semSize ? "sem SIZE" : "com SIZE");
        m_servidor.Para();
        TServidorFtp::TOpcoes opcoes;
        opcoes.SemSize = semSize;
        IniciaServidor(opcoes);
        auto config = Config();
        // 4096 / 1024 = 4, the figure expected in the message below. The published program is
        // larger than that.
        config.TamanhoMaximo = 4096;
        TAndamentoGravado andamento;
        const auto r = Executa(andamento, config);
        EXPECT_FALSE(r.GestaoAtualizada);
        ASSERT_EQ(andamento.Erros.size(), 1);
        EXPECT_TRUE(andamento.Erros[0].contains(QStringLiteral("limite de 4 KB"))) << qPrintable(andamento.Erros[0]);
        EXPECT_TRUE(andamento.Erros[0].startsWith(msg::Recusada)) << qPrintable(andamento.Erros[0]);
        // Comparing the whole listing catches a file left under any name, while
        // EsperaGestaoIntacta looks only for the known ones.
        EXPECT_EQ(QDir(Programa()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), antes);
        EXPECT_TRUE(QDir(config.PastaTemporaria).isEmpty());
        EsperaGestaoIntacta();
    }
    // Within the limit the same release goes through.
    TAndamentoGravado andamento;
    // The server of the last round, which announces no sizes, is still running. Only the limit is
    // different, so the limit was what stopped the two rounds above.
    EXPECT_TRUE(Executa(andamento).GestaoAtualizada) << qPrintable(andamento.Erros.join(QLatin1Char('|')));
}

// The password never goes over a connection that did not switch to TLS unless the settings say so:
// "tentar" becomes "exigir", and "nunca" is refused before connecting.
TEST_F(AtualizadorFtp, SenhaSoPorTlsSalvoPermissaoExplicita) {
    Marcadores({VersaoBuild() + QStringLiteral(".ver")});
    IniciaServidor();
    // Pairs each TLS mode with the text its error must contain. For Nunca the message has to name
    // the setting that would permit the connection, so that the user learns what to change.
    const struct {
        orv::TModoTls tls;
        const char* trecho;
    } casos[] = {{orv::TModoTls::Tentar, "TLS"}, {orv::TModoTls::Nunca, "SenhaSemTLS=sim"}};
    for (const auto& c : casos) {
        auto config = Config();
        // The other tests log in to this server with a password and without TLS, so they depend on
        // the permission that is withdrawn here.
        config.SenhaSemTls = false;
        config.Tls = c.tls;
        TAndamentoGravado andamento;
        const auto r = Executa(andamento, config);
        EXPECT_FALSE(r.Conectado && r.GestaoAtualizada);
        ASSERT_EQ(andamento.Erros.size(), 1);
        EXPECT_TRUE(andamento.Erros[0].contains(QString::fromUtf8(c.trecho))) << qPrintable(andamento.Erros[0]);
    }
    // No password, nothing to protect: an anonymous account may go in clear.
    auto config = Config();
    config.SenhaSemTls = false;
    // With an empty password the rule has nothing to apply to, although SenhaSemTls is still
    // false.
    config.Senha.clear();
    config.Usuario = QStringLiteral("anonymous");
    TAndamentoGravado andamento;
    Executa(andamento, config);
    // Other errors are tolerated, since the server may turn this account away. What matters is
    // that none of them is about TLS.
    for (const QString& e : andamento.Erros) EXPECT_FALSE(e.contains(QStringLiteral("TLS"))) << qPrintable(e);
}
