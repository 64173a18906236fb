/*
 * Reads facts about the machine and its files, fetches files over HTTPS and sends mail over SMTP,
 * the last two through libcurl. A download takes its limits from the installation's settings,
 * streams the body through a callback into a QSaveFile and gives the target its name only after
 * the result is checked. A mail takes its server settings from the database, checks the addresses
 * and the password rule before a curl handle exists, then builds a MIME message and sends it.
 */
#include "foundation/RotinasSistema.h"

#include "foundation/BiblioBanco.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Cifra.h"
#include "foundation/Dialogos.h"
#include "foundation/FalhasRede.h"
#include "foundation/Instalacao.h"
#include "foundation/MensagensBanco.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSysInfo>
#include <curl/curl.h>

namespace orv {

QString NomeComputador() {
    QString n = QSysInfo::machineHostName();
    const int ponto = n.indexOf(QLatin1Char('.'));
    // A dot at index 0 is not cut, as that would leave an empty name; "caixa1.loja.local" becomes
    // "caixa1".
    if (ponto > 0) n = n.left(ponto);
    return n;
}

QString VersaoArquivo(const QString& Arquivo) {
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    static const QByteArray marca("@@ORVALIS-VERSAO@@");
    const QByteArray dados = f.readAll();
    const int i = dados.indexOf(marca);
    if (i < 0) return QString();
    // The number ends at the next "@@": the bytes "@@ORVALIS-VERSAO@@6168@@" give "6168", and text
    // that is not a whole number gives an empty result.
    const int fim = dados.indexOf("@@", i + marca.size());
    if (fim < 0) return QString();
    bool ok = false;
    const int v = dados.mid(i + marca.size(), fim - i - marca.size()).toInt(&ok);
    return ok ? QString::number(v) : QString();
}

QString DiretorioSistema() { return QStringLiteral("/usr/lib"); }

namespace {

// State the curl callback shares with BaixaArquivo. Excedeu tells a refusal at the limit from a
// failed disk write, which curl reports with the same error code. Arquivo is borrowed, not owned.
struct TRecepcao {
    QSaveFile* Arquivo = nullptr;
    qint64 Recebidos = 0;
    qint64 Limite = 0;
    bool Excedeu = false;
};

size_t GravaNoArquivo(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* r = static_cast<TRecepcao*>(destino);
    const qint64 total = qint64(tamanho * n);
    // Tested before writing, so the file never grows past Limite: with a limit of 1000 and 900
    // received, a block of 100 passes and one of 101 stops. It also covers a server that announces
    // no size.
    if (r->Recebidos + total > r->Limite) {
        r->Excedeu = true;
        return 0;  // curl stops the transfer
    }
    r->Recebidos += total;
    // A short write, or -1 cast to a huge size_t, differs from the block's size, and curl then
    // ends the transfer with a write error.
    return size_t(r->Arquivo->write(dados, total));
}

// Plain printable ASCII passes unchanged; other text becomes one base64 encoded word, so "Olá"
// gives "=?UTF-8?B?T2zDoQ==?=". Line breaks count as non-printable, so one in a subject is encoded
// and cannot start another header.
QByteArray CabecalhoCodificado(const QString& texto) {
    bool ascii = true;
    for (QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return texto.toUtf8();
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

QString TextoTamanho(qint64 bytes) {
    if (bytes >= 1024 * 1024) return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 KB").arg(qMax<qint64>(1, bytes / 1024));
}

int InteiroIni(const QString& chave, int padrao) {
    bool ok = false;
    const int v = Instalacao::Valor(chave, QString::number(padrao)).trimmed().toInt(&ok);
    // Zero, negative and non-numeric settings fall back to the default. curl takes 0 as "no limit"
    // for several of these options, so a 0 in the settings must not reach it.
    return ok && v > 0 ? v : padrao;
}

}  // namespace

TLimitesDownload LimitesDownload() {
    TLimitesDownload l;
    l.ConexaoMs = InteiroIni(QStringLiteral("Atualizacao/VigiaMs"), l.ConexaoMs);
    l.SemDadosS = InteiroIni(QStringLiteral("Atualizacao/TempoSemDados"), l.SemDadosS);
    // Widened before multiplying: 2048 MB is 2147483648 bytes, one more than a 32-bit int holds.
    l.TamanhoMaximo = qint64(InteiroIni(QStringLiteral("Atualizacao/TamanhoMaximoMB"), 256)) * 1024 * 1024;
    l.TotalS = InteiroIni(QStringLiteral("AcessoRemoto/TempoLimite"), l.TotalS);
    l.CertificadoCA = Instalacao::Valor(QStringLiteral("AcessoRemoto/CertificadoCA"), QString()).trimmed();
    return l;
}

bool BaixaArquivo(const QString& URL, const QString& Arquivo, QString* motivo) {
    return BaixaArquivo(URL, Arquivo, LimitesDownload(), motivo);
}

bool BaixaArquivo(const QString& URL, const QString& Arquivo, const TLimitesDownload& limites, QString* motivo) {
    static const QString servico = QStringLiteral("o servidor de download");
    auto recusa = [motivo](const QString& m) {
        if (motivo) *motivo = m;
        return false;
    };
    // A file that will be run comes only over a connection whose certificate was checked.
    if (!URL.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return recusa(QStringLiteral("O download exige um endereço HTTPS!"));
    CURL* c = curl_easy_init();
    if (!c) {
        RegistraErro(QStringLiteral("Download de ") + URL, QStringLiteral("curl_easy_init falhou"), 0);
        return recusa(QStringLiteral("Não foi possível iniciar a comunicação com %1!").arg(servico));
    }
    // QSaveFile writes to a temporary file, so a return before commit leaves an existing Arquivo
    // as it was; only commit puts the new content under the name.
    QSaveFile f(Arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        curl_easy_cleanup(c);
        return recusa(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(QDir::toNativeSeparators(Arquivo)));
    }
    TRecepcao recepcao{&f, 0, limites.TamanhoMaximo, false};
    char erro[CURL_ERROR_SIZE] = {0};
    const QByteArray url = URL.trimmed().toUtf8();
    const QByteArray ca = QFile::encodeName(limites.CertificadoCA);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // The check on URL covers the first address only; this one holds for the addresses a redirect
    // leads to.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Statuses of 400 and above become a curl error, so a server's error page is not saved as the
    // file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(limites.ConexaoMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(limites.TotalS));
    // Works together with the low-speed time: a transfer averaging under 1 byte per second for
    // SemDadosS seconds, 60 by default, is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(limites.SemDadosS));
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limites.TamanhoMaximo));
    if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, GravaNoArquivo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &recepcao);
    const CURLcode r = curl_easy_perform(c);
    long status = 0;
    curl_off_t anunciado = -1;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &anunciado);
    const char* destinoRedirecionado = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &destinoRedirecionado);
    // The redirect text belongs to the handle, so it is copied before curl_easy_cleanup frees it.
    const QString redirecionado = destinoRedirecionado ? QString::fromUtf8(destinoRedirecionado) : QString();
    curl_easy_cleanup(c);
    // Only a 200 counts, so a 204 or 206 is refused too. With 1000 bytes announced, 990 received
    // is a failure even if curl reports success; without an announced size (-1) that comparison is
    // skipped. An empty body is refused as well.
    if (r != CURLE_OK || status != 200 || (anunciado >= 0 && anunciado != recepcao.Recebidos) || recepcao.Recebidos == 0) {
        f.cancelWriting();
        // Tested first because the callback's refusal reaches here as a plain write error;
        // CURLE_FILESIZE_EXCEEDED is the case of an announced size.
        if (recepcao.Excedeu || r == CURLE_FILESIZE_EXCEEDED)
            return recusa(QStringLiteral("O arquivo passa do limite de %1!").arg(TextoTamanho(limites.TamanhoMaximo)));
        if (r == CURLE_UNSUPPORTED_PROTOCOL || r == CURLE_TOO_MANY_REDIRECTS) {
            RegistraErro(QStringLiteral("Download de ") + URL, QString::fromUtf8(erro) + QLatin1Char(' ') + redirecionado, int(r));
            return recusa(QStringLiteral("O endereço encaminhou o download para uma conexão sem segurança!\r\n"
                                         "Só são aceitos endereços HTTPS."));
        }
        if (r != CURLE_OK) return recusa(MensagemFalhaRede(r, servico, QString::fromUtf8(erro)));
        // Here curl itself succeeded, so there is no library text and the log gets the status and
        // byte counts instead.
        RegistraErro(QStringLiteral("Download de ") + URL,
                     QStringLiteral("status %1, %2 de %3 bytes").arg(status).arg(recepcao.Recebidos).arg(qint64(anunciado)), int(status));
        return recusa(QStringLiteral("O arquivo não chegou inteiro de %1!").arg(servico));
    }
    if (!f.commit())
        return recusa(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(QDir::toNativeSeparators(Arquivo)));
    return true;
}

// Columns are read by position, so the order in the Select matters. Without a row the defaults
// return, and their empty EmailServ makes EnviaEmail refuse to send.
TConfigEmail ConfigEmailDoBanco() {
    TConfigEmail c;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select EmailServ, ServSmtp, PortServ, SenhaSmtp, SSL, TLS From Config"));
    if (!q.next()) return c;
    c.EmailServ = q.value(0).toString().trimmed();
    c.ServSmtp = q.value(1).toString().trimmed();
    c.PortServ = q.value(2).toInt() > 0 ? q.value(2).toInt() : 25;
    c.Senha = q.value(3).toString().isEmpty() ? QString() : DecodificaLoja(q.value(3).toString());
    c.SSL = q.value(4).toString() == QLatin1String("S");
    c.TLS = q.value(5).toString() == QLatin1String("S");
    c.CertificadoCA = Instalacao::Valor(QStringLiteral("Email/CertificadoCA"), QString()).trimmed();
    return c;
}

bool EnderecoEmailValido(const QString& endereco) {
    const QString e = endereco.trimmed();
    if (e.isEmpty() || e.size() > 254) return false;
    for (QChar ch : e) {
        const ushort u = ch.unicode();
        if (u < 33 || u == 127) return false;  // control characters, NUL, line breaks and blanks
        if (QStringLiteral("<>,;\"()[]\\").contains(ch)) return false;
    }
    const qsizetype arroba = e.indexOf(QLatin1Char('@'));
    // Covers no '@' (-1), an empty local part (0) and a second '@': "@loja" and "a@b@c" are both
    // refused. A domain needs no dot, so "ana@servidor" passes.
    if (arroba <= 0 || arroba != e.lastIndexOf(QLatin1Char('@'))) return false;
    const QString dominio = e.mid(arroba + 1);
    return !dominio.isEmpty() && !dominio.startsWith(QLatin1Char('.')) && !dominio.endsWith(QLatin1Char('.')) &&
           !dominio.contains(QLatin1String(".."));
}

bool EnviaEmail(const QString& Destinatario, const QString& Assunto, const QStringList& Corpo,
                const QStringList& Anexos, const QStringList& Copias) {
    TConfigEmail c;
    try {
        // Only the reading of the settings is guarded: an EOrvalis from it ends in the same
        // message form, and the same false, as a failed sending.
        c = ConfigEmailDoBanco();
    } catch (const EOrvalis& e) {
        MostraInformacao(QStringLiteral("Ocorreu um erro ao enviar o e-mail: \r") + e.Mensagem());
        return false;
    }
    return EnviaEmail(c, Destinatario, Assunto, Corpo, Anexos, Copias);
}

// Works in order: validate, build envelope and headers, build body and attachments, transfer,
// free. Once the handle exists, failures do not return on the spot but run on to the shared
// freeing block near the end.
bool EnviaEmail(const TConfigEmail& config, const QString& Destinatario, const QString& Assunto,
                const QStringList& Corpo, const QStringList& Anexos, const QStringList& Copias) {
    static const QString kErro = QStringLiteral("Ocorreu um erro ao enviar o e-mail: \r");
    // An address comes from a customer's or supplier's record, typed or imported: checked whole
    // before a byte is sent, so no line break in it can become a command or a header.
    auto visivel = [](const QString& t) {
        QString v;
        for (QChar ch : t) v += ch.unicode() < 32 || ch.unicode() == 127 ? QLatin1Char(' ') : ch;
        return v.simplified();
    };
    if (!EnderecoEmailValido(config.EmailServ)) {
        MostraInformacao(kErro + QStringLiteral("O e-mail do remetente \"%1\" é inválido!\r"
                                                "Corrija o campo \"E-Mail\" da página \"E-Mail\" nas Configurações do sistema.")
                                     .arg(visivel(config.EmailServ)));
        return false;
    }
    const QStringList enderecos = QStringList{Destinatario} + Copias;
    for (qsizetype i = 0; i < enderecos.size(); ++i) {
        const QString& e = enderecos.at(i);
        if (i > 0 && e.trimmed().isEmpty()) continue;  // an empty copy line is no copy
        if (!EnderecoEmailValido(e)) {
            MostraInformacao(kErro + QStringLiteral("Endereço de e-mail inválido: \"%1\"!\r"
                                                    "Informe um único endereço, sem espaços nem quebras de linha.")
                                         .arg(visivel(e)));
            return false;
        }
    }
    // The password never crosses the network in clear: only inside implicit TLS or after STARTTLS.
    if (!config.Senha.isEmpty() && !config.SSL && !config.TLS) {
        MostraInformacao(kErro + QStringLiteral("A senha do e-mail só é enviada por conexão segura!\r"
                                                "Na página \"E-Mail\" das Configurações do sistema, escolha SIM em \"SSL\" "
                                                "ou em \"TLS\", conforme o servidor de e-mail."));
        return false;
    }
    CURL* c = curl_easy_init();
    if (!c) {
        RegistraErro(QStringLiteral("Comunicação com o servidor de e-mail"), QStringLiteral("curl_easy_init falhou"), 0);
        MostraInformacao(kErro + QStringLiteral("Não foi possível iniciar a comunicação com o servidor de e-mail!"));
        return false;
    }
    char erro[CURL_ERROR_SIZE] = {0};
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(config.SSL ? QStringLiteral("smtps") : QStringLiteral("smtp"), config.ServSmtp)
                               .arg(config.PortServ)
                               .toUtf8();
    const QByteArray de = config.EmailServ.toUtf8();
    const QByteArray remetente = "<" + de + ">";
    const QByteArray senha = config.Senha.toUtf8();
    const QByteArray ca = QFile::encodeName(config.CertificadoCA);
    // These are the envelope addresses the server delivers to; the To and Cc headers are only what
    // the reader sees, so a copy must go into both. curl_slist_append copies the text, so the
    // temporaries may die, and returns the list head.
    curl_slist* destinos = nullptr;
    destinos = curl_slist_append(destinos, ("<" + Destinatario.trimmed().toUtf8() + ">").constData());
    QStringList copias;
    for (const QString& cc : Copias)
        if (!cc.trimmed().isEmpty()) {
            copias << cc.trimmed();
            destinos = curl_slist_append(destinos, ("<" + cc.trimmed().toUtf8() + ">").constData());
        }
    curl_slist* cabecalhos = nullptr;
    const QList<QByteArray> linhasCab = {
        "From: " + de, "To: " + Destinatario.trimmed().toUtf8(),
        copias.isEmpty() ? QByteArray() : "Cc: " + copias.join(QStringLiteral(", ")).toUtf8(),
        "Subject: " + CabecalhoCodificado(Assunto), "MIME-Version: 1.0",
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8()};
    for (const QByteArray& l : linhasCab)
        if (!l.isEmpty()) cabecalhos = curl_slist_append(cabecalhos, l.constData());

    curl_mime* mime = curl_mime_init(c);
    curl_mimepart* parte = curl_mime_addpart(mime);
    const QByteArray corpo = Corpo.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    // curl copies the body here, while an attachment's file is read only during the transfer.
    curl_mime_data(parte, corpo.constData(), size_t(corpo.size()));
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
    QString falhaAnexo;
    for (const QString& a : Anexos) {
        if (a.trimmed().isEmpty()) continue;
        // One unreadable attachment cancels the whole message before any connection; break, not
        // return, so the lists and the handle are still freed.
        if (!QFileInfo(a).isReadable()) {
            falhaAnexo = QStringLiteral("Anexo não encontrado: %1").arg(a);
            break;
        }
        curl_mimepart* p = curl_mime_addpart(mime);
        curl_mime_filedata(p, QFile::encodeName(a).constData());
        curl_mime_encoder(p, "base64");
    }

    CURLcode r = CURLE_OK;
    if (falhaAnexo.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, remetente.constData());
        // curl keeps only the pointers to destinos, cabecalhos and mime, so none of them may be
        // freed before curl_easy_perform returns.
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, config.SSL ? "smtps" : "smtp");
        if (!ca.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
        if (!de.isEmpty() && !senha.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, de.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
        }
        // Asked for, TLS is required: a server that does not offer STARTTLS gets no login.
        if (config.TLS && !config.SSL) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        r = curl_easy_perform(c);
    }
    curl_mime_free(mime);
    curl_slist_free_all(cabecalhos);
    curl_slist_free_all(destinos);
    curl_easy_cleanup(c);
    if (!falhaAnexo.isEmpty() || r != CURLE_OK) {
        // With a bad attachment no transfer ran and r is still CURLE_OK, so the attachment's own
        // text is used.
        const QString texto = !falhaAnexo.isEmpty()
                                  ? falhaAnexo
                                  : MensagemFalhaRede(r, QStringLiteral("o servidor de e-mail"), QString::fromUtf8(erro));
        MostraInformacao(kErro + texto);
        return false;
    }
    return true;
}

}  // namespace orv
