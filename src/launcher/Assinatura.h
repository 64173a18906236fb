#pragma once
// Signatures of the files of a release. Each file published on the update server has beside it
// "<name>.sig": the base64 text of a detached Ed25519 signature (the pre-hashed form, Ed25519ph,
// so a large file is checked without holding it in memory) over a fixed heading, the file's
// name on the server and its bytes. Binding the name stops a validly signed file from being served
// in place of another one. The maker keeps the secret key; installations carry only the public key.
#include <QByteArray>
#include <QString>

namespace orv {

struct TParChaves {
    QByteArray Publica;  // 32 bytes
    QByteArray Secreta;  // 64 bytes
};

// Throws ELancador when the crypto library cannot start.
TParChaves GeraParChaves();

// Public key from its base64 text; empty when the text is not a 32-byte key.
QByteArray ChavePublicaDeTexto(const QString& texto);

// Signature of the file as base64 text. Throws ELancador when the file cannot be read.
QByteArray AssinaArquivo(const QString& arquivo, const QString& nomeNoServidor, const QByteArray& chaveSecreta);

enum class TResultadoAssinatura { Valida, Malformada, NaoConfere, ArquivoIlegivel };

TResultadoAssinatura VerificaArquivo(const QString& arquivo, const QString& nomeNoServidor,
                                     const QByteArray& textoAssinatura, const QByteArray& chavePublica);

}  // namespace orv
