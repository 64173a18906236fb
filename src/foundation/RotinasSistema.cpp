#include "foundation/RotinasSistema.h"

#include "foundation/BiblioBanco.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Cifra.h"
#include "foundation/Dialogos.h"
#include "foundation/Espera.h"
#include "foundation/FalhasRede.h"

#include <QDateTime>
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
    const int fim = dados.indexOf("@@", i + marca.size());
    if (fim < 0) return QString();
    bool ok = false;
    const int v = dados.mid(i + marca.size(), fim - i - marca.size()).toInt(&ok);
    return ok ? QString::number(v) : QString();
}

QString DiretorioSistema() { return QStringLiteral("/usr/lib"); }

namespace {

size_t GravaNoArquivo(char* dados, size_t tamanho, size_t n, void* destino) {
    auto* f = static_cast<QSaveFile*>(destino);
    return size_t(f->write(dados, qint64(tamanho * n)));
}

QByteArray CabecalhoCodificado(const QString& texto) {
    bool ascii = true;
    for (QChar c : texto)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return texto.toUtf8();
    return "=?UTF-8?B?" + texto.toUtf8().toBase64() + "?=";
}

}  // namespace

bool BaixaArquivo(const QString& URL, const QString& Arquivo) {
    CURL* c = curl_easy_init();
    if (!c) return false;
    QSaveFile f(Arquivo);
    if (!f.open(QIODevice::WriteOnly)) {
        curl_easy_cleanup(c);
        return false;
    }
    const QByteArray url = URL.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, GravaNoArquivo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &f);
    const CURLcode r = curl_easy_perform(c);
    curl_easy_cleanup(c);
    if (r != CURLE_OK) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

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
    return c;
}

bool EnviaEmail(const QString& Destinatario, const QString& Assunto, const QStringList& Corpo,
                const QStringList& Anexos, const QStringList& Copias) {
    TConfigEmail c;
    try {
        c = ConfigEmailDoBanco();
    } catch (const EOrvalis& e) {
        MostraInformacao(QStringLiteral("Ocorreu um erro ao enviar o e-mail: \r") + e.Mensagem());
        return false;
    }
    return EnviaEmail(c, Destinatario, Assunto, Corpo, Anexos, Copias);
}

bool EnviaEmail(const TConfigEmail& config, const QString& Destinatario, const QString& Assunto,
                const QStringList& Corpo, const QStringList& Anexos, const QStringList& Copias) {
    CURL* c = curl_easy_init();
    if (!c) {
        MostraInformacao(QStringLiteral("Ocorreu um erro ao enviar o e-mail: \r") + QStringLiteral("libcurl"));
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
    curl_mime_data(parte, corpo.constData(), size_t(corpo.size()));
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
    QString falhaAnexo;
    for (const QString& a : Anexos) {
        if (a.trimmed().isEmpty()) continue;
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
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
        if (!de.isEmpty() && !senha.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, de.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
        }
        if (config.TLS) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        r = CURLcode(ExecutaCurl(c, QStringLiteral("Enviando e-mail para %1...").arg(Destinatario.trimmed())));
    }
    curl_mime_free(mime);
    curl_slist_free_all(cabecalhos);
    curl_slist_free_all(destinos);
    curl_easy_cleanup(c);
    if (r == kCurlCancelado) throw EOperacaoCancelada(QStringLiteral("Envio de e-mail cancelado! O e-mail não foi enviado."));
    if (!falhaAnexo.isEmpty() || r != CURLE_OK) {
        const QString texto = !falhaAnexo.isEmpty()
                                  ? falhaAnexo
                                  : MensagemFalhaRede(r, QStringLiteral("o servidor de e-mail"), QString::fromUtf8(erro));
        MostraInformacao(QStringLiteral("Ocorreu um erro ao enviar o e-mail: \r") + texto);
        return false;
    }
    return true;
}

}  // namespace orv
