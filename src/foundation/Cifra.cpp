/*
 * Turns texts into printable encrypted strings and back. CodificaCom and DecodificaCom do the work
 * with whatever key they are given; the other routines choose the key, either this installation's
 * or, through ChaveLoja.h, the shop's. Empty text passes through as empty both ways, without a key
 * being asked for.
 */
#include "foundation/Cifra.h"

#include "foundation/ChaveLoja.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"

#include <QByteArray>
#include <sodium.h>

namespace orv {
namespace {
// Marks a stored value as encrypted and is cut off before the base64 is decoded.
const QLatin1String kPrefixo("ORV1:");
}

bool EstaCodificado(const QString& texto) { return texto.startsWith(kPrefixo); }

QString Codifica(const QString& texto) {
    if (texto.isEmpty()) return QString();
    return CodificaCom(Instalacao::ChaveOuCria(), texto);
}

QString Decodifica(const QString& texto) {
    if (texto.isEmpty()) return QString();
    // Does not create a key: a new one could open nothing already stored.
    return DecodificaCom(Instalacao::Chave(), texto);
}

QString CodificaCom(const QByteArray& chave, const QString& texto) {
    if (texto.isEmpty()) return QString();
    if (sodium_init() < 0 || chave.size() != crypto_secretbox_KEYBYTES)
        throw EOrvalis(QStringLiteral("Chave de segurança inválida!"));
    const QByteArray claro = texto.toUtf8();
    QByteArray saida(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + claro.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(saida.data());
    // A fresh random nonce each time, so encrypting the same text twice gives different strings;
    // stored values cannot be compared to tell whether the secrets are equal.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(claro.constData()), claro.size(), nonce,
                          reinterpret_cast<const unsigned char*>(chave.constData()));
    // For "abc" the buffer holds 24 + 16 + 3 = 43 bytes, which make 60 base64 characters, 65 with
    // the prefix.
    return kPrefixo + QString::fromLatin1(saida.toBase64());
}

QString DecodificaCom(const QByteArray& chave, const QString& texto) {
    if (texto.isEmpty()) return QString();
    if (!EstaCodificado(texto))
        throw EOrvalis(QStringLiteral("Senha armazenada em formato desconhecido! Informe-a novamente."));
    if (sodium_init() < 0 || chave.size() != crypto_secretbox_KEYBYTES)
        throw EOrvalis(QStringLiteral("Chave de segurança inválida!"));
    const QByteArray dados = QByteArray::fromBase64(texto.mid(kPrefixo.size()).toLatin1());
    const int minimo = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Guards the subtraction below: with fewer than 40 bytes the size of the clear text would be
    // negative.
    if (dados.size() < minimo)
        throw EOrvalis(QStringLiteral("Senha armazenada danificada! Informe-a novamente."));
    QByteArray claro(dados.size() - minimo, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(dados.constData());
    // The length passed covers tag and cipher text: of 43 bytes, 43 - 24 = 19 go in and 3 come
    // out. A wrong key or altered data fails the tag check and throws.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(claro.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   dados.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(chave.constData())) != 0)
        throw EOrvalis(QStringLiteral(
            "Não foi possível ler a senha armazenada com a chave desta instalação! Informe-a novamente."));
    return QString::fromUtf8(claro);
}

// Calling it on its own result gives the first text back, so a caller must know which form it
// holds. Empty text has no prefix and returns empty from CodificaLoja.
QString CifraSenhaFornecedor(const QString& texto, QSqlDatabase db) {
    return EstaCodificado(texto) ? DecodificaLoja(texto, db) : CodificaLoja(texto, db);
}

}  // namespace orv
