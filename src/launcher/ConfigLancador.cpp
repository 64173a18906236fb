/*
 * Finds the launcher's INI file and turns it into a TConfigLancador, decrypting the password on
 * the way when it is stored encrypted. LeConfigLancador does not throw for a bad value: it keeps a
 * usable default or leaves a message in ErroConfig for the caller to show. ErroConfig holds one
 * message, so a later problem replaces an earlier one. The environment can redirect both the
 * program folder and the INI file.
 */
#include "launcher/ConfigLancador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <sodium.h>

namespace orv {
namespace {
// Marks the encrypted form; a stored value that does not start with it is taken as the password
// itself.
const QLatin1String kPrefixoCifrado("ORV1:");

// The installation key is kept as hex text of 32 bytes, the same file the management application
// uses for its own secrets.
QString DecifraSenha(const QString& texto, const QString& arquivoChave, QString& erro) {
    // A key file that cannot be opened leaves chave empty, which the length check below turns into
    // the same message as a damaged key.
    QFile f(arquivoChave);
    QByteArray chave;
    if (f.open(QIODevice::ReadOnly)) chave = QByteArray::fromHex(f.readAll().trimmed());
    const QByteArray dados = QByteArray::fromBase64(texto.mid(kPrefixoCifrado.size()).toLatin1());
    // The decoded data is a 24-byte nonce, then a 16-byte authentication code with the encrypted
    // text. A 5-letter password therefore takes 45 bytes, and less than 40 cannot be valid.
    const int minimo = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // sodium_init returns 1 when it has already run, so only a negative result is a failure. The
    // length checks must come first, because the decryption reads a full key and nonce without
    // knowing the buffers' sizes.
    if (sodium_init() < 0 || chave.size() != crypto_secretbox_KEYBYTES || dados.size() < minimo) {
        erro = QStringLiteral("Não foi possível ler a senha de atualização com a chave desta instalação!");
        return QString();
    }
    QByteArray claro(dados.size() - minimo, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(dados.constData());
    // The authentication code is checked as part of this call: a wrong key or altered data gives
    // an error, not a garbled password.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(claro.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, dados.size() - crypto_secretbox_NONCEBYTES,
                                   nonce, reinterpret_cast<const unsigned char*>(chave.constData())) != 0) {
        erro = QStringLiteral("Não foi possível ler a senha de atualização com a chave desta instalação!");
        return QString();
    }
    return QString::fromUtf8(claro);
}
}  // namespace

QString PastaLancador() {
    const QByteArray env = qgetenv("ORVALIS_PASTA");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // applicationDirPath needs an application object; without one the current folder is used.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString ArquivoIniLancador(const QString& pasta) {
    // Names the complete file, so pasta plays no part when it is set.
    const QByteArray env = qgetenv("ORVALIS_INI");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir(pasta).filePath(QStringLiteral("Orvalis.ini"));
}

TConfigLancador LeConfigLancador(const QString& pasta) {
    TConfigLancador c;
    c.Pasta = pasta;
    QSettings s(ArquivoIniLancador(pasta), QSettings::IniFormat);
    c.ArgumentoInicio = s.value(QStringLiteral("Sistema/ArgumentoLancamento"), QString::fromLatin1(kArgumentoInicioPadrao))
                            .toString().trimmed();
    s.beginGroup(QStringLiteral("Atualizacao"));
    c.Servidor = s.value(QStringLiteral("Servidor")).toString().trimmed();
    bool ok = false;
    const QString porta = s.value(QStringLiteral("Porta"), 21).toString().trimmed();
    c.Porta = porta.toInt(&ok);
    if (!ok || c.Porta < 1 || c.Porta > 65535)
        c.ErroConfig = QStringLiteral("Porta do servidor de atualização inválida: \"%1\"!").arg(porta);
    c.Usuario = s.value(QStringLiteral("Usuario"), QStringLiteral("quorvane")).toString();
    // An unquoted value with commas comes back as a list; a password may hold commas.
    const QString senha = s.value(QStringLiteral("Senha")).toStringList().join(QLatin1Char(','));
    if (senha.startsWith(kPrefixoCifrado)) {
        // A second reader, because s is inside the group "Atualizacao" and would look for this key
        // below that group.
        QSettings sis(ArquivoIniLancador(pasta), QSettings::IniFormat);
        const QString chave = sis.value(QStringLiteral("Sistema/ArquivoChave"),
                                        QDir(pasta).filePath(QStringLiteral("Orvalis.key"))).toString();
        QString erro;
        c.Senha = DecifraSenha(senha, chave, erro);
        if (!erro.isEmpty()) c.ErroConfig = erro;
    } else {
        c.Senha = senha;
    }
    c.ChavePublica = s.value(QStringLiteral("ChavePublica")).toString().trimmed();
    const QString tls = s.value(QStringLiteral("TLS"), QStringLiteral("tentar")).toString().trimmed().toLower();
    // An unknown word sets the error and leaves Tls at its default, Tentar.
    if (tls == QLatin1String("nunca")) c.Tls = TModoTls::Nunca;
    else if (tls == QLatin1String("exigir")) c.Tls = TModoTls::Exigir;
    else if (tls == QLatin1String("tentar")) c.Tls = TModoTls::Tentar;
    else c.ErroConfig = QStringLiteral("Modo TLS de atualização inválido: \"%1\"!").arg(tls);
    c.CertificadoCA = s.value(QStringLiteral("CertificadoCA")).toString().trimmed();
    const int vigia = s.value(QStringLiteral("VigiaMs"), 5000).toInt(&ok);
    // Zero, negative or unreadable times are passed over without a message, and the defaults of
    // 5000 ms and 60 s stay.
    if (ok && vigia > 0) c.VigiaMs = vigia;
    const int semDados = s.value(QStringLiteral("TempoSemDados"), 60).toInt(&ok);
    if (ok && semDados > 0) c.TempoSemDadosS = semDados;
    const QString semTls = s.value(QStringLiteral("SenhaSemTLS"), QStringLiteral("nao")).toString().trimmed().toLower();
    // Any other word, misspellings included, keeps the password bound to TLS.
    c.SenhaSemTls = semTls == QLatin1String("sim") || semTls == QLatin1String("s");
    const QString tamanho = s.value(QStringLiteral("TamanhoMaximoMB"), 256).toString().trimmed();
    const qint64 mb = tamanho.toLongLong(&ok);
    // The upper bound of 65536 MB is 64 GB, which fits easily in 64 bits once multiplied. On an
    // error TamanhoMaximo keeps its default of 256 MB.
    if (!ok || mb < 1 || mb > 65536)
        c.ErroConfig = QStringLiteral("Tamanho máximo de atualização inválido: \"%1\"!").arg(tamanho);
    else
        c.TamanhoMaximo = mb * 1024 * 1024;
    c.PastaTemporaria = s.value(QStringLiteral("PastaTemporaria")).toString().trimmed();
    // Joined and split again so that a quoted "a,b" and an unquoted list give the same two names.
    for (const QString& b : s.value(QStringLiteral("Bibliotecas")).toStringList().join(QLatin1Char(',')).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!b.trimmed().isEmpty()) c.Bibliotecas << b.trimmed();
    s.endGroup();
    return c;
}

}  // namespace orv
