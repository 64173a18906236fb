// The maker's tool for releases of the launcher's update server.
//   orvalis_assina chaves <arquivo-chave-secreta>   new key pair; prints the public key
//   orvalis_assina assina <arquivo-chave-secreta> <pasta>   writes "<arquivo>.sig" for every file
//   orvalis_assina confere <chave-publica> <pasta>  checks every file against its signature
//   orvalis_assina senha <pasta-do-programa>        stores the update account's password (read from
//                                                   the standard input) encrypted in "Orvalis.ini"
#include "launcher/Assinatura.h"
#include "launcher/ConfigLancador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <cstdio>
#include <sodium.h>

namespace {
using namespace orv;

void Diz(const QString& texto) { std::fprintf(stdout, "%s\n", qPrintable(texto)); }
// Returns the exit status 1, so that a command can print its error and leave in one statement.
int Falha(const QString& texto) {
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    return 1;
}

// Files of a release: everything but signatures and version markers (whose names are the data).
QStringList ArquivosDaVersao(const QString& pasta) {
    QStringList nomes;
    const auto entradas = QDir(pasta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : entradas) {
        const QString n = f.fileName();
        // Without this a second run of Assina would sign the signatures of the first.
        if (n.endsWith(QLatin1String(".sig")) || n.endsWith(QLatin1String(".ver")) || n.endsWith(QLatin1String(".orv")))
            continue;
        nomes << n;
    }
    return nomes;
}

int Chaves(const QString& arquivo) {
    // A secret key is never overwritten: once replaced, it could no longer sign for launchers that
    // hold the matching public key.
    if (QFile::exists(arquivo)) return Falha(QStringLiteral("O arquivo \"%1\" já existe; nada foi alterado!").arg(arquivo));
    const TParChaves par = GeraParChaves();
    QFile f(arquivo);
    // NewOnly makes the open itself fail if the file has appeared since the check above.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Falha(QStringLiteral("Não foi possível criar \"%1\"!").arg(arquivo));
    // Set while the file is still empty, so the key is written only after access has been narrowed
    // to the owner.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Hex text with a line end, the form that Assina trims and decodes.
    f.write(par.Secreta.toHex() + '\n');
    f.close();
    QFile pub(arquivo + QStringLiteral(".pub"));
    // A copy for convenience; the public key is printed below in either case.
    if (pub.open(QIODevice::WriteOnly | QIODevice::Truncate)) pub.write(par.Publica.toBase64() + '\n');
    Diz(QString::fromLatin1(par.Publica.toBase64()));
    return 0;
}

int Assina(const QString& arquivoChave, const QString& pasta) {
    QFile f(arquivoChave);
    if (!f.open(QIODevice::ReadOnly)) return Falha(QStringLiteral("Não foi possível ler \"%1\"!").arg(arquivoChave));
    const QByteArray secreta = QByteArray::fromHex(f.readAll().trimmed());
    // fromHex skips characters that are not hex digits, so a damaged file shows up as a wrong
    // length. 64 bytes correspond to 128 digits.
    if (secreta.size() != 64) return Falha(QStringLiteral("Chave secreta inválida em \"%1\"!").arg(arquivoChave));
    const QStringList nomes = ArquivosDaVersao(pasta);
    if (nomes.isEmpty()) return Falha(QStringLiteral("Nenhum arquivo para assinar em \"%1\"!").arg(pasta));
    for (const QString& nome : nomes) {
        const QString caminho = QDir(pasta).filePath(nome);
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failure
        // leaves an earlier signature intact.
        QSaveFile sig(caminho + QStringLiteral(".sig"));
        if (!sig.open(QIODevice::WriteOnly))
            return Falha(QStringLiteral("Não foi possível gravar a assinatura de \"%1\"!").arg(nome));
        // The bare file name goes in beside the path; Confere passes the same pair when it
        // verifies.
        sig.write(AssinaArquivo(caminho, nome, secreta) + '\n');
        // Stops at the first failure. Files handled before it keep their new signatures, and
        // running the command again renews them all.
        if (!sig.commit()) return Falha(QStringLiteral("Não foi possível gravar a assinatura de \"%1\"!").arg(nome));
        Diz(QStringLiteral("assinado: %1").arg(nome));
    }
    return 0;
}

// Goes through all files even after a mismatch, so one run lists every problem; the exit status is
// 1 if there was at least one.
int Confere(const QString& textoChave, const QString& pasta) {
    const QByteArray chave = ChavePublicaDeTexto(textoChave);
    if (chave.isEmpty()) return Falha(QStringLiteral("Chave pública inválida!"));
    int falhas = 0;
    for (const QString& nome : ArquivosDaVersao(pasta)) {
        const QString caminho = QDir(pasta).filePath(nome);
        QFile sig(caminho + QStringLiteral(".sig"));
        // A missing signature is passed on as empty text, and any result other than Valida counts
        // as a mismatch.
        const QByteArray texto = sig.open(QIODevice::ReadOnly) ? sig.readAll() : QByteArray();
        const bool ok = VerificaArquivo(caminho, nome, texto, chave) == TResultadoAssinatura::Valida;
        Diz(QStringLiteral("%1: %2").arg(nome, ok ? QStringLiteral("confere") : QStringLiteral("NÃO CONFERE")));
        if (!ok) ++falhas;
    }
    return falhas == 0 ? 0 : 1;
}
// The installation key is the management application's: hex text of 32 bytes in "Orvalis.key"
// (or the file named in "Sistema/ArquivoChave"), readable by its owner only; created when missing.
int Senha(const QString& pasta) {
    // Must come before the random bytes and the encryption below, which rely on an initialised
    // library.
    if (sodium_init() < 0) return Falha(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia!"));
    const QString ini = ArquivoIniLancador(pasta);
    QString arquivoChave;
    {
        QSettings s(ini, QSettings::IniFormat);
        // The same setting and the same default that LeConfigLancador uses, so the launcher finds
        // the key this command encrypts with.
        arquivoChave = s.value(QStringLiteral("Sistema/ArquivoChave"), QDir(pasta).filePath(QStringLiteral("Orvalis.key"))).toString();
    }
    QByteArray chave;
    QFile f(arquivoChave);
    // An existing key is reused, because other secrets may be encrypted with it. For the same
    // reason an unreadable or invalid one stops the command and is not replaced.
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return Falha(QStringLiteral("Não foi possível ler \"%1\"!").arg(arquivoChave));
        chave = QByteArray::fromHex(f.readAll().trimmed());
        if (chave.size() != crypto_secretbox_KEYBYTES)
            return Falha(QStringLiteral("Chave da instalação inválida: \"%1\"!").arg(arquivoChave));
    } else {
        chave.resize(crypto_secretbox_KEYBYTES);
        // A new key comes from libsodium's random generator: 32 bytes, stored as 64 hex digits.
        randombytes_buf(chave.data(), chave.size());
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Falha(QStringLiteral("Não foi possível criar \"%1\"!").arg(arquivoChave));
        // Narrowed to the owner before the key is written.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(chave.toHex());
        f.close();
    }
    QTextStream entrada(stdin);
    // readLine drops the line end but keeps spaces, which may belong to the password.
    const QByteArray claro = entrada.readLine().toUtf8();
    // The INI file is still untouched here, though a new key file may already have been created;
    // the next run will use it.
    if (claro.isEmpty()) return Falha(QStringLiteral("Informe a senha na entrada padrão!"));
    // Same layout as DecifraSenha expects: nonce, authentication code, encrypted text. A 5-byte
    // password gives 24 + 16 + 5 = 45 bytes, which is 60 characters in base64.
    QByteArray cifrado(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + claro.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(cifrado.data());
    // Drawn anew on every run, since a nonce must not be used twice with one key. It is no secret
    // and is stored in front of the data.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(claro.constData()),
                          claro.size(), nonce, reinterpret_cast<const unsigned char*>(chave.constData()));
    {
        QSettings s(ini, QSettings::IniFormat);
        // Base64 contains no comma, so QSettings reads the value back as a single string and not
        // as a list.
        s.setValue(QStringLiteral("Atualizacao/Senha"), QString::fromLatin1("ORV1:" + cifrado.toBase64()));
        // Writes now, so that status can report a failure; left to the destructor, it would go
        // unnoticed.
        s.sync();
        if (s.status() != QSettings::NoError) return Falha(QStringLiteral("Não foi possível gravar \"%1\"!").arg(ini));
    }
    // Done after the sync, when the file exists even if this command has just created it.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    Diz(QStringLiteral("senha gravada em %1").arg(ini));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    // Errors thrown as ELancador while a command runs end as a plain message and exit status 1.
    try {
        // The word and the number of arguments are tested together, so a known command with a
        // wrong count also falls through to the usage text.
        if (a.size() == 2 && a[0] == QLatin1String("chaves")) return Chaves(a[1]);
        if (a.size() == 3 && a[0] == QLatin1String("assina")) return Assina(a[1], a[2]);
        if (a.size() == 3 && a[0] == QLatin1String("confere")) return Confere(a[1], a[2]);
        if (a.size() == 2 && a[0] == QLatin1String("senha")) return Senha(a[1]);
    } catch (const ELancador& e) {
        return Falha(e.Mensagem());
    }
    return Falha(QStringLiteral(
        "Uso: orvalis_assina chaves <arquivo-chave-secreta>\n"
        "     orvalis_assina assina <arquivo-chave-secreta> <pasta-da-versao>\n"
        "     orvalis_assina confere <chave-publica> <pasta-da-versao>\n"
        "     orvalis_assina senha <pasta-do-programa>   (senha na entrada padrão)"));
}
