/*
 * Signs files and verifies their signatures with libsodium's multi-part signing calls. Signing and
 * verifying both pass through Alimenta, which feeds the same byte sequence to the state, so a
 * change to the heading, the order or the separator makes existing signatures fail. Keys and
 * signatures are raw bytes inside the calls and base64 text at the edges, with lengths checked
 * before their pointers reach the library.
 */
#include "launcher/Assinatura.h"

#include "launcher/ConfigLancador.h"

#include <QFile>
#include <sodium.h>

namespace orv {
namespace {
const QByteArray kCabecalho("ORVALIS-ATUALIZACAO-1\n");

void IniciaSodium() {
    // sodium_init() returns 1 when already initialized, so calling this at each entry point is
    // harmless; only a negative result is a failure.
    if (sodium_init() < 0)
        throw ELancador(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia!"));
}

// Feeds heading, name and content into the signing state; false when the file cannot be read.
bool Alimenta(crypto_sign_state& estado, const QString& arquivo, const QString& nome) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return false;
    crypto_sign_init(&estado);
    // The newline marks where the name ends: without it, name "ab" with content "c" would feed the
    // same bytes as name "a" with content "bc".
    const QByteArray nomeUtf8 = nome.toUtf8() + '\n';
    crypto_sign_update(&estado, reinterpret_cast<const unsigned char*>(kCabecalho.constData()), kCabecalho.size());
    crypto_sign_update(&estado, reinterpret_cast<const unsigned char*>(nomeUtf8.constData()), nomeUtf8.size());
    QByteArray bloco;
    // Reads blocks of 1 MiB. An empty block means either the end or a read error, and the error
    // test after the loop tells them apart.
    while (!(bloco = f.read(1 << 20)).isEmpty())
        crypto_sign_update(&estado, reinterpret_cast<const unsigned char*>(bloco.constData()), bloco.size());
    return f.error() == QFileDevice::NoError;
}
}  // namespace

TParChaves GeraParChaves() {
    IniciaSodium();
    TParChaves par;
    par.Publica.resize(crypto_sign_PUBLICKEYBYTES);
    par.Secreta.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(par.Publica.data()),
                        reinterpret_cast<unsigned char*>(par.Secreta.data()));
    return par;
}

QByteArray ChavePublicaDeTexto(const QString& texto) {
    // Characters outside Latin-1 become '?', which is not base64, so decoding aborts instead of
    // skipping them.
    const auto r = QByteArray::fromBase64Encoding(texto.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() != crypto_sign_PUBLICKEYBYTES) return QByteArray();
    return r.decoded;
}

QByteArray AssinaArquivo(const QString& arquivo, const QString& nomeNoServidor, const QByteArray& chaveSecreta) {
    IniciaSodium();
    // The library reads a fixed number of bytes through the bare pointer, so a shorter key must
    // not get that far.
    if (chaveSecreta.size() != crypto_sign_SECRETKEYBYTES)
        throw ELancador(QStringLiteral("Chave secreta inválida!"));
    crypto_sign_state estado;
    if (!Alimenta(estado, arquivo, nomeNoServidor))
        throw ELancador(QStringLiteral("Não foi possível ler o arquivo \"%1\"!").arg(arquivo));
    QByteArray assinatura(crypto_sign_BYTES, '\0');
    crypto_sign_final_create(&estado, reinterpret_cast<unsigned char*>(assinatura.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(chaveSecreta.constData()));
    return assinatura.toBase64();
}

TResultadoAssinatura VerificaArquivo(const QString& arquivo, const QString& nomeNoServidor,
                                     const QByteArray& textoAssinatura, const QByteArray& chavePublica) {
    IniciaSodium();
    const auto r = QByteArray::fromBase64Encoding(textoAssinatura.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // The signature's form is judged first, then the key, then the file. A key of the wrong length
    // has no result of its own and counts as NaoConfere.
    if (!r || r.decoded.size() != crypto_sign_BYTES) return TResultadoAssinatura::Malformada;
    if (chavePublica.size() != crypto_sign_PUBLICKEYBYTES) return TResultadoAssinatura::NaoConfere;
    crypto_sign_state estado;
    if (!Alimenta(estado, arquivo, nomeNoServidor)) return TResultadoAssinatura::ArquivoIlegivel;
    QByteArray assinatura = r.decoded;
    const int rc = crypto_sign_final_verify(&estado, reinterpret_cast<unsigned char*>(assinatura.data()),
                                            reinterpret_cast<const unsigned char*>(chavePublica.constData()));
    return rc == 0 ? TResultadoAssinatura::Valida : TResultadoAssinatura::NaoConfere;
}

}  // namespace orv
