/*
 * Sorts libcurl result codes into a few kinds of failure and words each kind for the user, naming
 * the service. MensagemFalhaRede first hands the technical text to the error log, then chooses its
 * words through TipoFalhaRede. Moving a code to another group there therefore changes what the
 * user reads.
 */
#include "foundation/FalhasRede.h"

#include "foundation/MensagensBanco.h"

#include <QDir>
#include <curl/curl.h>

namespace orv {

TFalhaRede TipoFalhaRede(int codigoCurl) {
    switch (CURLcode(codigoCurl)) {
    case CURLE_OK:
        return TFalhaRede::Nenhuma;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    // A link that drops midway or a server that answers nothing counts as no connection too.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return TFalhaRede::SemConexao;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
        return TFalhaRede::Certificado;
    case CURLE_OPERATION_TIMEDOUT:
        return TFalhaRede::TempoEsgotado;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_AUTH_ERROR:
        return TFalhaRede::Autenticacao;
    // Unlisted codes, such as CURLE_ABORTED_BY_CALLBACK, end here.
    default:
        return TFalhaRede::Outra;
    }
}

QString MensagemFalhaRede(int codigoCurl, const QString& servico, const QString& detalhe) {
    // A detail of blanks alone counts as empty and gives way to libcurl's general text for the
    // code.
    const QString texto = detalhe.trimmed().isEmpty() ? QString::fromUtf8(curl_easy_strerror(CURLcode(codigoCurl))) : detalhe;
    // Runs before the kind is looked at, CURLE_OK included, so call this only after a failure.
    RegistraErro(QStringLiteral("Comunicação com ") + servico, texto, codigoCurl);
    switch (TipoFalhaRede(codigoCurl)) {
    case TFalhaRede::Nenhuma:
        return QString();
    case TFalhaRede::SemConexao:
        return QStringLiteral("Não foi possível conectar com %1!\r\nVerifique a conexão com a internet.").arg(servico);
    case TFalhaRede::Certificado:
        return QStringLiteral("Certificado de segurança recusado na comunicação com %1!\r\n"
                              "A conexão não é segura e foi interrompida.")
            .arg(servico);
    case TFalhaRede::TempoEsgotado:
        return QStringLiteral("Tempo esgotado na comunicação com %1!").arg(servico);
    case TFalhaRede::Autenticacao:
        return QStringLiteral("Usuário ou senha recusados na comunicação com %1!").arg(servico);
    case TFalhaRede::Outra:
        break;
    }
    // With no advice to give for this kind, the message points to the log file instead.
    return QStringLiteral("Falha na comunicação com %1!\r\nOs detalhes foram gravados no arquivo \"%2\".")
        .arg(servico, QDir::toNativeSeparators(ArquivoLogErros()));
}

}  // namespace orv
