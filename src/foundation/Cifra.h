#pragma once
// Secrets kept in the database and in local files, encrypted (XSalsa20-Poly1305) with a key that
// never enters the database: a copy of the database reveals nothing.
// Stored form: "ORV1:" followed by base64 of nonce, tag and cipher text.
//   - local files (the database list): this workstation's key, Codifica/Decodifica;
//   - the shared database (SMTP password, other stores' servers, supplier passwords): the shop's
//     key, the same on every workstation, checked against CONFIG first (ChaveLoja.h).
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include "foundation/Conexao.h"

namespace orv {

QString CodificaCom(const QByteArray& chave, const QString& texto);    // empty text stays empty
QString DecodificaCom(const QByteArray& chave, const QString& texto);  // throws EOrvalis for a foreign text

// With this workstation's key (created on the first secret when there is none yet).
QString Codifica(const QString& texto);
QString Decodifica(const QString& texto);  // throws EOrvalis when the text was not made by Codifica here
// Supplier passwords, kept in the shared database with the shop's key: one routine both ways, as the
// callers expect; a stored value is recognised by its prefix and decrypted, any other text is
// encrypted. Throws EOrvalis (with what to do) when this workstation has not got the shop's key.
QString CifraSenhaFornecedor(const QString& texto, QSqlDatabase db = zcnOrvalis());
bool EstaCodificado(const QString& texto);

}  // namespace orv
