/*
 * Builds the surroundings in which the launcher's tests run: stamped copies of programs, a local
 * FTP server in a child process, a signing key pair and a temporary installation. SetUpTestSuite
 * makes the keys once, and SetUp then lays out the program folder and the empty release folder for
 * each test. A test publishes files, signs them, starts the server and only then asks for Config,
 * which carries the server's port. Executa runs the updater alone, ExecutaJanela the whole splash
 * window.
 */
#include "launcher/ApoioLancador.h"

#include "launcher/VersaoArquivo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lancteste {

// A file that cannot be opened gives the same empty result as an empty one, so callers that need
// content must check for it.
QByteArray LeArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders and replaces an existing file. A failed ASSERT leaves only this
// function; the caller goes on with the test marked as failed.
void GravaArquivo(const QString& caminho, const QByteArray& dados) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(caminho);
    f.write(dados);
}

QString VersaoBuild() { return QStringLiteral(ORVALIS_TESTE_VERSAO); }

// Adds one to the number: 41 gives 42. From 99 it would give 100, one digit longer, which
// CopiaComVersao refuses.
QString VersaoSeguinte() { return QString::number(VersaoBuild().toLongLong() + 1); }

// Rewrites the version stamp inside the program's bytes. The length must not change, or everything
// behind the stamp would shift and the executable would break.
void CopiaComVersao(const QString& origem, const QString& destino, const QString& versao) {
    ASSERT_EQ(versao.size(), VersaoBuild().size()) << "the stamp is patched in place";
    QByteArray dados = LeArquivo(origem);
    ASSERT_FALSE(dados.isEmpty()) << qPrintable(origem);
    const QByteArray de = "@@ORVALIS-VERSAO@@" + VersaoBuild().toLatin1() + "@@";
    const QByteArray para = "@@ORVALIS-VERSAO@@" + versao.toLatin1() + "@@";
    // Without this check a source lacking the build's stamp would be copied unchanged and pass for
    // the new version.
    ASSERT_TRUE(dados.contains(de)) << qPrintable(origem);
    dados.replace(de, para);
    GravaArquivo(destino, dados);
    // A file written through QFile is not executable by itself, and these copies are meant to be
    // run.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// Polls every 20 ms for the file in which the started program leaves its arguments, one per line.
// The marker text means that nothing appeared in time, which keeps it apart from an empty list, a
// start without arguments.
QStringList ArgumentosRegistrados(const QString& pasta, int esperaMs) {
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("OrvalisGestao.argumentos"));
    QDeadlineTimer prazo(esperaMs);
    while (!QFile::exists(arquivo) && !prazo.hasExpired()) QThread::msleep(20);
    if (!QFile::exists(arquivo)) return {QStringLiteral("<não iniciado>")};
    return QString::fromUtf8(LeArquivo(arquivo)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Tries to bind each port on loopback, from 2130 down to 2121, and returns the first that accepts.
// The probe is closed before returning, so the port is free at that moment but not reserved.
int PortaLivre() {
    for (int p = 2130; p >= 2121; --p) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(p);
        const bool livre = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (livre) return p;
    }
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and a
    // port of the range is returned anyway.
    ADD_FAILURE() << "no free port in 2121-2130";
    return 2130;
}

// Stops the server even when a test leaves early through a failed ASSERT.
TServidorFtp::~TServidorFtp() { Para(); }

// Starts the server script and learns the port from its first output line. Until that succeeds
// Porta() keeps its former value, 0 on a new object.
void TServidorFtp::Inicia(const QString& raiz, const TOpcoes& opcoes) {
    QStringList args{QStringLiteral(ORVALIS_TESTE_SERVIDOR_FTP), QStringLiteral("--raiz"), raiz,
                     QStringLiteral("--usuario"), QStringLiteral("quorvane"), QStringLiteral("--senha"),
                     QStringLiteral("orv123")};
    if (opcoes.SemSize) args << QStringLiteral("--sem-size");
    if (!opcoes.Corta.isEmpty()) args << QStringLiteral("--corta") << opcoes.Corta;
    // Keeps error output out of the stream in which the port line is expected.
    m_processo.setProcessChannelMode(QProcess::SeparateChannels);
    m_processo.start(QStringLiteral(ORVALIS_TESTE_PYTHON), args);
    ASSERT_TRUE(m_processo.waitForStarted(5000)) << "python3 could not be started";
    QDeadlineTimer prazo(15000);
    QByteArray saida;
    // The line may arrive in pieces, so output is gathered until a line break, for at most 15 s,
    // or until the process ends.
    while (!saida.contains('\n') && !prazo.hasExpired() && m_processo.state() == QProcess::Running) {
        m_processo.waitForReadyRead(200);
        saida += m_processo.readAllStandardOutput();
    }
    ASSERT_TRUE(saida.startsWith("PORTA ")) << "FTP test server did not start: " << saida.constData()
                                            << m_processo.readAllStandardError().constData();
    // Skips the six characters of "PORTA ": "PORTA 2121" gives 2121.
    m_porta = saida.mid(6).trimmed().toInt();
}

// Asks the process to end, waits 3 s, then kills it. Does nothing when none is running, so an
// explicit call and the destructor can follow each other.
void TServidorFtp::Para() {
    if (m_processo.state() != QProcess::NotRunning) {
        m_processo.terminate();
        if (!m_processo.waitForFinished(3000)) {
            m_processo.kill();
            m_processo.waitForFinished(3000);
        }
    }
}

QString LancadorFtp::s_chaveSecreta;
QString LancadorFtp::s_chavePublica;
QTemporaryDir* LancadorFtp::s_chaves = nullptr;

void LancadorFtp::SetUpTestSuite() {
    // Every suite derived from this fixture calls this again; the guard keeps them on one key
    // pair.
    if (s_chaves) return;
    s_chaves = new QTemporaryDir;
    s_chaveSecreta = QDir(s_chaves->path()).filePath(QStringLiteral("fabricante.chave"));
    QProcess p;
    p.start(QStringLiteral(ORVALIS_TESTE_ASSINA), {QStringLiteral("chaves"), s_chaveSecreta});
    p.waitForFinished(10000);
    // The tool prints the public key. If it fails the text stays empty, which SetUp reports in
    // each test.
    s_chavePublica = QString::fromLatin1(p.readAllStandardOutput().trimmed());
}

void LancadorFtp::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_FALSE(s_chavePublica.isEmpty()) << "orvalis_assina chaves failed";
    ASSERT_TRUE(QDir().mkpath(Publicado()));
    ASSERT_TRUE(QDir().mkpath(Programa()));
    // Patching the build's version onto itself changes no byte, but still checks the stamp and
    // sets the execute permission.
    CopiaComVersao(QStringLiteral(ORVALIS_TESTE_SUBSTITUTA), Programa(orv::arquivos::Gestao), VersaoBuild());
    CopiaComVersao(QStringLiteral(ORVALIS_TESTE_LANCADOR), Programa(orv::arquivos::Lancador), VersaoBuild());
    // Kept so that a test can tell whether the installed program was replaced.
    m_gestaoOriginal = LeArquivo(Programa(orv::arquivos::Gestao));
}

QString LancadorFtp::Programa(const QString& nome) const {
    const QString pasta = QDir(m_dir.path()).filePath(QStringLiteral("programa"));
    return nome.isEmpty() ? pasta : QDir(pasta).filePath(nome);
}

// Lies below the "servidor" folder that IniciaServidor gives the server as its root, so clients
// see it as Atualiza/OrvalisGestao.
QString LancadorFtp::Publicado(const QString& nome) const {
    const QString pasta = QDir(m_dir.path()).filePath(QStringLiteral("servidor/Atualiza/OrvalisGestao"));
    return nome.isEmpty() ? pasta : QDir(pasta).filePath(nome);
}

void LancadorFtp::PublicaGestao(const QString& versao) {
    CopiaComVersao(QStringLiteral(ORVALIS_TESTE_SUBSTITUTA), Publicado(orv::arquivos::GestaoServidor), versao);
}

void LancadorFtp::PublicaLancador(const QString& versao) {
    CopiaComVersao(QStringLiteral(ORVALIS_TESTE_LANCADOR), Publicado(orv::arquivos::LancadorServidor), versao);
}

// Markers are empty files whose name is all they carry.
void LancadorFtp::Marcadores(const QStringList& nomes) {
    for (const QString& n : nomes) GravaArquivo(Publicado(n), QByteArray());
}

// Signs the folder as it stands now, so it belongs after the files have been published.
void LancadorFtp::AssinaVersao() {
    QProcess p;
    p.start(QStringLiteral(ORVALIS_TESTE_ASSINA), {QStringLiteral("assina"), s_chaveSecreta, Publicado()});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
}

void LancadorFtp::IniciaServidor(const TServidorFtp::TOpcoes& opcoes) {
    m_servidor.Inicia(QDir(m_dir.path()).filePath(QStringLiteral("servidor")), opcoes);
}

// Call it after IniciaServidor, since the port is copied here. User and password must match those
// given to the server in Inicia. Although const, it creates the arrival folder on disk.
orv::TConfigLancador LancadorFtp::Config() const {
    orv::TConfigLancador c;
    c.Pasta = Programa();
    c.Servidor = QStringLiteral("127.0.0.1");
    c.Porta = m_servidor.Porta();
    c.Usuario = QStringLiteral("quorvane");
    c.Senha = QStringLiteral("orv123");
    c.ChavePublica = s_chavePublica;
    c.Tls = orv::TModoTls::Tentar;
    // The loopback server has no TLS: the settings say in as many words that the password may go
    // in clear.
    c.SenhaSemTls = true;
    c.PastaTemporaria = QDir(m_dir.path()).filePath(QStringLiteral("chegada"));
    QDir().mkpath(c.PastaTemporaria);
    c.VigiaMs = 3000;
    c.TempoSemDadosS = 10;
    c.ArgumentoInicio = QString::fromLatin1(orv::kArgumentoInicioPadrao);
    return c;
}

orv::TResultadoAtualizacao LancadorFtp::Executa(TAndamentoGravado& andamento) { return Executa(andamento, Config()); }

orv::TResultadoAtualizacao LancadorFtp::Executa(TAndamentoGravado& andamento, const orv::TConfigLancador& config) {
    orv::TAtualizador atualizador(config, andamento);
    return atualizador.VerificaAtualizacoes();
}

void LancadorFtp::ExecutaJanela(const orv::TConfigLancador& config, TDialogosGravados& dialogos, bool* iniciou) {
    orv::TfrmAbertura janela(config, &dialogos);
    // A refused window is never shown, so waiting for its end would only run into the time limit.
    if (!janela.Recusado()) {
        janela.show();
        QDeadlineTimer prazo(30000);
        // Turns the event loop by hand instead of blocking in exec(), so a window that never
        // finishes fails after 30 s and does not hang the run.
        while (!janela.Concluido() && !prazo.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        EXPECT_TRUE(janela.Concluido()) << "the splash window did not finish";
        EXPECT_FALSE(janela.isVisible()) << "the splash window stays open";
    }
    if (iniciou) *iniciou = janela.GestaoIniciada();
}

}  // namespace lancteste
