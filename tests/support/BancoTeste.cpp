/*
 * Gives each database test its own copy of a template, so tests can change data freely without
 * paying for a new database every time. The template is built or found once per process;
 * TBancoTeste copies it to a temporary folder, opens the main connection and undoes both at the
 * end. BancoTesteDb wraps this for the fixtures and installs the scripted dialogs around it. An
 * environment variable switches the same tests from local access to a server. The remaining
 * helpers compare golden files and wait for a database to fall quiet.
 */
#include "support/BancoTeste.h"

#include "foundation/LeituraSQL.h"
#include <QElapsedTimer>
#include <QThread>

#include "foundation/Instalacao.h"
#include "shell/BancoNovo.h"

#include <QDir>
#include <QProcess>
#include <cstdio>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlQuery>

namespace orvteste {

bool ModoServidor() { return qEnvironmentVariable("ORVALIS_TEST_MODO") == QLatin1String("servidor"); }

QString EnderecoServidor() { return qEnvironmentVariable("ORVALIS_TEST_SERVIDOR"); }

// The path is kept after the first call and the mutex makes parallel callers wait for it. A
// template named by the environment is used only if the file exists; otherwise one is created in a
// static temporary folder, which lasts until the process ends.
QString ArquivoModelo() {
    static QMutex mutex;
    static QString arquivo;
    QMutexLocker l(&mutex);
    if (!arquivo.isEmpty()) return arquivo;
    const QString env = qEnvironmentVariable("ORVALIS_TEST_MODELO");
    if (!env.isEmpty() && QFileInfo::exists(env)) {
        arquivo = env;
        return arquivo;
    }
    static QTemporaryDir pasta;
    arquivo = QDir(pasta.path()).filePath(QStringLiteral("modelo.fdb"));
    orv::TParametrosConexao p;
    p.PathBD = arquivo;
    orv::CriaBancoNovo(p, true, QStringLiteral("modelo-teste"), false, false);  // as banco_modelo: no forced writes
    return arquivo;
}

namespace {
// On the server the tests connect as the ordinary user, like a workstation. Tests may create their
// own small tables, which that user may not do in a real installation: a copy of the template made
// once per process gives it the right.
QString ModeloDoServidor() {
    // Guards this copy alone. ArquivoModelo takes its own lock inside, so the order is always this
    // one first and then that one.
    static QMutex mutex;
    static QString arquivo;
    QMutexLocker l(&mutex);
    if (!arquivo.isEmpty()) return arquivo;
    static QTemporaryDir pasta;
    const QString destino = QDir(pasta.path()).filePath(QStringLiteral("modelo-servidor.fdb"));
    if (!QFile::copy(ArquivoModelo(), destino)) throw std::runtime_error("não copiou o banco modelo");
    orv::TParametrosConexao p;
    p.PathBD = destino;
    p.UsuarioBD = QStringLiteral("SYSDBA");
    const QString nome = QStringLiteral("modelo-servidor");
    {
        // The inner block ends the life of db and of the queries before removeDatabase runs; Qt
        // warns and leaves queries unusable if a connection is removed while still referenced.
        QSqlDatabase db = orv::AbreConexao(p, nome);
        const QString usuario = orv::Instalacao::UsuarioComum();
        for (const char* direito : {"CREATE TABLE", "CREATE VIEW", "CREATE PROCEDURE", "CREATE GENERATOR",
                                    "CREATE EXCEPTION", "CREATE DOMAIN", "ALTER ANY TABLE", "DROP ANY TABLE"}) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("GRANT %1 TO USER %2").arg(QLatin1String(direito), usuario));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    arquivo = destino;
    return arquivo;
}
}  // namespace

QString ModeloDoModo() { return ModoServidor() ? ModeloDoServidor() : ArquivoModelo(); }

TBancoTeste::TBancoTeste() {
    // Comes before the connection is opened, so that code asking for the program folder finds this
    // test's temporary one.
    orv::DefinePastaPrograma(m_pasta.path());
    m_arquivo = QDir(m_pasta.path()).filePath(QStringLiteral("teste.fdb"));
    if (!QFile::copy(ModoServidor() ? ModeloDoServidor() : ArquivoModelo(), m_arquivo)) throw std::runtime_error("não copiou o banco modelo");
    // A database server normally runs under another account, so the copy is opened for reading and
    // writing to all.
    QFile::setPermissions(m_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    m_param.PathBD = m_arquivo;
    m_param.UsuarioBD = QStringLiteral("SYSDBA");
    m_param.SenhaBD = orv::Instalacao::SenhaAdministrador1();
    // Local access keeps the administrator login; on a server the address is added and both login
    // and password are replaced by the ordinary user's.
    if (ModoServidor()) {
        m_param.Servidor = EnderecoServidor();
        m_param.UsuarioBD = orv::Instalacao::UsuarioComum();
        m_param.SenhaBD = orv::Instalacao::SenhaComum();
    }
    orv::AbreConexao(m_param);
}

// Extra connections are closed first, then the main one. The folder is a member, so it outlives
// this body and is still there while the connections close.
TBancoTeste::~TBancoTeste() {
    for (const QString& n : m_outras) {
        orv::FechaConexao(n);
        QSqlDatabase::removeDatabase(n);
    }
    orv::FechaConexao();
    QSqlDatabase::removeDatabase(orv::kConexaoPrincipal);
    orv::DefinePastaPrograma(QString());
}

QSqlDatabase TBancoTeste::db() const { return orv::zcnOrvalis(); }

QSqlDatabase TBancoTeste::AbreOutra(const QString& nome) {
    // Noted before opening, so the destructor also cleans up a name whose opening fails.
    m_outras << nome;
    return orv::AbreConexao(m_param, nome);
}

void BancoTesteDb::SetUp() {
    // The skip returns from this function only; derived fixtures have to test IsSkipped before
    // touching banco, which is still null.
    if (ModoServidor() && EnderecoServidor().isEmpty()) GTEST_SKIP() << "servidor de teste não iniciado";
    orv::DefineDialogos(&dialogos);
    banco = std::make_unique<TBancoTeste>();
}

void BancoTesteDb::TearDown() {
    // The database closes while the test dialogs are still installed, so a message raised on
    // closing does not reach a real window. After a skip the pointer is null and reset does
    // nothing.
    banco.reset();
    orv::DefineDialogos(nullptr);
}

// Returns the expected bytes for the caller to compare. A missing file yields a text naming its
// path, so the comparison fails with the reason in view.
QByteArray Golden(const QString& nome, const QByteArray& atual) {
    const QString caminho = QDir(DirGolden()).filePath(nome);
    QFile f(caminho);
    const bool existe = f.open(QIODevice::ReadOnly);
    const QByteArray esperado = existe ? f.readAll() : QByteArray("<arquivo golden ausente: ") + caminho.toUtf8() + ">";
    f.close();
    if (qEnvironmentVariable("ORVALIS_ATUALIZA_GOLDEN") == QLatin1String("1") && (!existe || esperado != atual)) {
        // The new output goes beside the old one and the test still fails: a person reads the
        // difference and accepts it by moving the .novo file over the golden one. Writing over the
        // golden file here would let the comparison pass against itself.
        const QString novo = caminho + QStringLiteral(".novo");
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        QFile n(novo);
        if (n.open(QIODevice::WriteOnly)) n.write(atual);
        n.close();
        QProcess diff;
        diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), existe ? caminho : QStringLiteral("/dev/null"), novo});
        diff.waitForFinished(30000);
        std::fprintf(stderr, "Saída nova em %s:\n%s\n", qPrintable(novo), diff.readAllStandardOutput().constData());
    }
    return esperado;
}

// Quiet means ten equal readings in a row of the next transaction number, 100 ms apart, so about
// one second without new transactions. A change after nine equal readings sets the count back to
// 0. Gives false after about a minute.
bool EsperaBancoQuieto(QSqlDatabase db) {
    QElapsedTimer limite;
    limite.start();
    qint64 anterior = orv::ContadoresBanco(db).ProximaTransacao;
    int iguais = 0;
    while (limite.elapsed() < 60000) {
        QThread::msleep(100);
        const qint64 agora = orv::ContadoresBanco(db).ProximaTransacao;
        iguais = agora == anterior ? iguais + 1 : 0;
        anterior = agora;
        if (iguais >= 10) return true;
    }
    return false;
}

QString DirGolden() { return QStringLiteral(ORVALIS_TEST_GOLDEN_DIR); }

// cleanPath resolves the parent step as text: a golden folder /x/tests/golden gives /x/tests.
QString DirTestes() { return QDir::cleanPath(DirGolden() + QStringLiteral("/..")); }

}  // namespace orvteste
