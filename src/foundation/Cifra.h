#pragma once
// Secrets kept in the database and in local files. They are encrypted (XSalsa20-Poly1305) with the
// installation key, which never enters the database: a copy of the database reveals nothing.
// Stored form: "ORV1:" followed by base64 of nonce, tag and cipher text.
#include <QString>

namespace orv {

QString Codifica(const QString& texto);    // empty text stays empty
QString Decodifica(const QString& texto);  // throws EOrvalis when the text was not made by Codifica here
// Supplier passwords: one routine both ways, as the callers expect; a stored value is recognised
// by its prefix and decrypted, any other text is encrypted.
QString CifraSenhaFornecedor(const QString& texto);
bool EstaCodificado(const QString& texto);

}  // namespace orv
