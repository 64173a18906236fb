/*
 * Resolves the program folder, reads and writes the ini file found through it, and keeps the
 * 32-byte installation key as hex text in a file of its own. The key's path is itself a setting,
 * so the key functions go through ArquivoChave, Valor, ArquivoIni and PastaPrograma before
 * touching the key. Chave, ChaveOuCria and GravaChave share one cached key under g_mutexChave,
 * which is not recursive: none of them may call another while holding it.
 */
#include "foundation/Instalacao.h"

#include "foundation/Erros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <sodium.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {
namespace {
// Empty means no folder was set, and PastaPrograma goes on to the environment and the executable's
// folder.
QString g_pasta;
QMutex g_mutexChave;
QByteArray g_chave;
// The path g_chave belongs to. Chave compares it with the current setting, so pointing
// "Sistema/ArquivoChave" elsewhere causes a new read.
QString g_arquivoChaveLido;

// Writes bytes into a file that is owner-only from the moment it exists: created by open() with
// mode 0600 and O_EXCL, never widened by the umask, never briefly readable by others.
bool CriaArquivoDono(const QString& arquivo, const QByteArray& dados) {
    const QByteArray nome = QFile::encodeName(arquivo);
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    qsizetype escrito = 0;
    // write() may take fewer bytes than asked, so the loop goes on from where the last call
    // stopped.
    while (escrito < dados.size()) {
        const ssize_t n = ::write(fd, dados.constData() + escrito, size_t(dados.size() - escrito));
        if (n <= 0) break;
        escrito += n;
    }
    const bool ok = escrito == dados.size() && ::fsync(fd) == 0;
    ::close(fd);
    // A partial file is removed, since it would hold a cut key and make the next O_EXCL creation
    // fail.
    if (!ok) QFile::remove(arquivo);
    return ok;
}

QString ArquivoIni() {
    const QByteArray env = qgetenv("ORVALIS_INI");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir(PastaPrograma()).filePath(QStringLiteral("Orvalis.ini"));
}
}  // namespace

// The first source that answers wins: the folder set by the program, ORVALIS_PASTA, the
// executable's folder, the current directory. applicationDirPath needs a QCoreApplication, hence
// the last resort before one exists.
QString PastaPrograma() {
    if (!g_pasta.isEmpty()) return g_pasta;
    const QByteArray env = qgetenv("ORVALIS_PASTA");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void DefinePastaPrograma(const QString& pasta) {
    g_pasta = pasta;
    QMutexLocker l(&g_mutexChave);
    // The key's default path follows the folder, so the copy in memory may belong to another
    // installation now.
    g_chave.clear();
}

bool AbreArquivoDono(QFile& arquivo, QIODevice::OpenMode modo) {
    const QByteArray nome = QFile::encodeName(arquivo.fileName());
    // ReadWrite contains the WriteOnly bit, so it creates the file here too; a plain read of an
    // absent file creates nothing and fails in open().
    if ((modo & QIODevice::WriteOnly) && !QFileInfo::exists(arquivo.fileName())) {
        // Made by open() with 0600, so the umask never widens it; another writer may have made it
        // in the meantime (EEXIST), which is fine.
        const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) ::close(fd);
    }
    if (!arquivo.open(modo)) return false;
    RestringeAoDono(arquivo);
    return true;
}

void RestringeAoDono(QFileDevice& arquivo) {
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace Instalacao {

// The ini's path is worked out on each call, so a change of folder or of ORVALIS_INI counts from
// the next read.
QString Valor(const QString& chave, const QString& padrao) {
    QSettings s(ArquivoIni(), QSettings::IniFormat);
    return s.value(chave, padrao).toString();
}

void DefineValor(const QString& chave, const QString& valor) {
    const QString arquivo = ArquivoIni();
    // Created owner-only before the first password goes in.
    if (!QFileInfo::exists(arquivo)) CriaArquivoDono(arquivo, QByteArray());
    {
        QSettings s(arquivo, QSettings::IniFormat);
        s.setValue(chave, valor);
        s.sync();
    }
    // Done after the QSettings is gone, because its sync may put a new file in the place of the
    // one created above.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
}

QString SenhaAdministrador1() { return Valor(QStringLiteral("Banco/SenhaAdministrador1"), QStringLiteral("masterkey")); }
QString SenhaAdministrador2() { return Valor(QStringLiteral("Banco/SenhaAdministrador2"), QStringLiteral("orvalis")); }
QString UsuarioComum() { return Valor(QStringLiteral("Banco/UsuarioComum"), QStringLiteral("KORDA")); }
QString SenhaComum() { return Valor(QStringLiteral("Banco/SenhaComum"), QStringLiteral("korda")); }
QString UsuarioLojas() { return Valor(QStringLiteral("Banco/UsuarioLojas"), QStringLiteral("ORVLOJAS")); }
QString UsuarioInicial() { return Valor(QStringLiteral("Sistema/UsuarioInicial"), QStringLiteral("ADMIN")); }
QString UsuarioSuporte() { return Valor(QStringLiteral("Sistema/UsuarioSuporte"), QStringLiteral("SUPORTE")); }

QString ArquivoChave() {
    return Valor(QStringLiteral("Sistema/ArquivoChave"), QDir(PastaPrograma()).filePath(QStringLiteral("Orvalis.key")));
}

bool ExisteChave() { return QFileInfo::exists(ArquivoChave()); }

namespace {

void IniciaSodium() {
    // sodium_init returns 1 when the library is already running, so calling this again is
    // harmless; only a negative result is a failure.
    if (sodium_init() < 0) throw EOrvalis(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia!"));
}

QByteArray LeChave(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EOrvalis(QStringLiteral("Não foi possível ler a chave da instalação: %1").arg(arquivo));
    // fromHex skips characters that are not hex digits, so damage shows up as a wrong size: 64
    // digits must give 32 bytes.
    const QByteArray dados = QByteArray::fromHex(f.readAll().trimmed());
    if (dados.size() != 32) throw EOrvalis(QStringLiteral("Chave da instalação inválida: %1").arg(arquivo));
    return dados;
}

}  // namespace

QByteArray Chave() {
    const QString arquivo = ArquivoChave();
    QMutexLocker l(&g_mutexChave);
    // The file must still exist even when the key is in memory: once it is deleted, callers get
    // the error below and not the old copy.
    if (!g_chave.isEmpty() && g_arquivoChaveLido == arquivo && QFileInfo::exists(arquivo)) return g_chave;
    IniciaSodium();
    if (!QFileInfo::exists(arquivo))
        throw EOrvalis(QStringLiteral("A chave de segurança desta estação (%1) não foi encontrada!")
                           .arg(QDir::toNativeSeparators(arquivo)));
    g_chave = LeChave(arquivo);
    g_arquivoChaveLido = arquivo;
    return g_chave;
}

QByteArray ChaveOuCria() {
    const QString arquivo = ArquivoChave();
    {
        QMutexLocker l(&g_mutexChave);
        IniciaSodium();
        // Looked up under the lock, so two threads of this process do not both try to create the
        // key.
        if (!QFileInfo::exists(arquivo)) {
            QByteArray dados(32, '\0');
            randombytes_buf(dados.data(), size_t(dados.size()));
            QDir().mkpath(QFileInfo(arquivo).absolutePath());
            // Another process may win the race: then its key is the one read below.
            if (!CriaArquivoDono(arquivo, dados.toHex()) && !QFileInfo::exists(arquivo))
                throw EOrvalis(QStringLiteral("Não foi possível criar a chave da instalação: %1").arg(arquivo));
            // Wipes the raw bytes; the key handed out is the one read back from the file.
            sodium_memzero(dados.data(), size_t(dados.size()));
        }
    }
    // Called after the block has released the mutex, which Chave takes itself; inside the block it
    // would wait for ever.
    return Chave();
}

void GravaChave(const QByteArray& chave) {
    if (chave.size() != 32) throw EOrvalis(QStringLiteral("Chave da instalação inválida!"));
    const QString arquivo = ArquivoChave();
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // The temporary file sits beside the final one, so rename stays within one file system and
    // replaces the old key in a single step.
    const QString temporario = arquivo + QStringLiteral(".novo");
    // A leftover from an interrupted run would make the O_EXCL creation fail.
    QFile::remove(temporario);
    if (!CriaArquivoDono(temporario, chave.toHex()) ||
        std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(arquivo).constData()) != 0) {
        QFile::remove(temporario);
        throw EOrvalis(QStringLiteral("Não foi possível gravar a chave da instalação: %1").arg(arquivo));
    }
    // The copy in memory changes only after the rename has succeeded; on failure both the old file
    // and the old copy stay in use.
    QMutexLocker l(&g_mutexChave);
    g_chave = chave;
    g_arquivoChaveLido = arquivo;
}

QStringList ProtegeArquivos() {
    QStringList avisos;
    const QFile::Permissions abertas = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::WriteOther | QFile::ExeOther;
    for (const QString& arquivo : {ArquivoIni(), ArquivoChave()}) {
        if (!QFileInfo::exists(arquivo)) continue;
        const QFile::Permissions p = QFile::permissions(arquivo);
        // Mode 0600 has none of these bits and passes in silence; 0644 has ReadGroup and
        // ReadOther, so it is narrowed and reported.
        if (!(p & abertas)) continue;
        const bool ok = QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
        avisos << (ok ? QStringLiteral("O arquivo \"%1\" podia ser lido por outros usuários deste computador e guarda "
                                       "senhas ou chaves do sistema! Agora só o seu dono pode lê-lo.")
                            .arg(QDir::toNativeSeparators(arquivo))
                      : QStringLiteral("O arquivo \"%1\" pode ser lido por outros usuários deste computador e guarda "
                                       "senhas ou chaves do sistema! Não foi possível restringi-lo; peça ao "
                                       "suporte que o faça.")
                            .arg(QDir::toNativeSeparators(arquivo)));
    }
    return avisos;
}

}  // namespace Instalacao
}  // namespace orv
