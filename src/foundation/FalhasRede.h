#pragma once
// A failed network call (libcurl) in the user's words, by kind of failure: no connection, the
// server's certificate refused, no answer in time, the login refused. The library's own text goes to
// the error log ("Erros.log", MensagensBanco.h), never to the screen.
#include <QString>

namespace orv {

enum class TFalhaRede { Nenhuma, SemConexao, Certificado, TempoEsgotado, Autenticacao, Outra };

// The kind of a CURLcode.
TFalhaRede TipoFalhaRede(int codigoCurl);

// The message for a failed call to `servico` ("o serviço de consulta cadastral", "o servidor de
// e-mail"); `detalhe` is the library's text (its error buffer, or empty for curl_easy_strerror),
// written to the log with `servico` as the purpose.
QString MensagemFalhaRede(int codigoCurl, const QString& servico, const QString& detalhe = QString());

}  // namespace orv
