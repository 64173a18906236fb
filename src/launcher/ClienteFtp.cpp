/*
 * Runs each FTP operation as one transfer on a single libcurl easy handle. An operation first sets
 * the URL and the options that pick the kind of request, then calls Executa, which applies the
 * settings, hooks up the two callbacks, runs Transfere and turns a failure into EFtp. Options stay
 * on the handle between operations, so every operation sets NOBODY and DIRLISTONLY again. The
 * current folder exists only as m_pastas, from which Url builds an absolute path. Alcancavel
 * stands apart: it uses plain sockets and no client object.
 */
#include "launcher/ClienteFtp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace orv {

// Both curl callbacks get this record as their user pointer. Memoria takes precedence over
// Arquivo; with neither set, received bytes are dropped.
struct TClienteFtp::TDestino {
    QFile* Arquivo = nullptr;
    QByteArray* Memoria = nullptr;
    // A negative value means no limit.
    qint64 Limite = -1;
    // Escreve can only tell curl that it failed, not why; Executa reads the reason here
    // afterwards.
    bool Excedeu = false;
    bool FalhaGravacao = false;
    TClienteFtp* Cliente = nullptr;
};

namespace {
CURL* C(void* p) { return static_cast<CURL*>(p); }

// Host names and addresses only: the name goes into a URL and must not carry a path or a user.
bool ServidorValido(const QString& s) {
    // The first alternative takes host names and IPv4 addresses, the second IPv6 with or without
    // brackets. "::1" matches only the second, while "host/x" and "user@host" match neither.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9.\\-]+$|^\\[?[0-9A-Fa-f:.]+\\]?$"));
    return !s.isEmpty() && re.match(s).hasMatch();
}

QString Motivo(CURLcode rc);
}  // namespace

QString TextoTamanho(qint64 bytes) {
    // Megabytes round down and kilobytes round up with a minimum of 1: 1 byte gives "1 KB", 1025
    // bytes "2 KB", and one and a half megabytes "1 MB".
    if (bytes >= 1024 * 1024) return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return QStringLiteral("%1 KB").arg(qMax<qint64>(1, (bytes + 1023) / 1024));
}

namespace {
// Gives the short reason for the user. Executa adds curl's own detail in brackets, so codes that
// fall to the default can still be told apart.
QString Motivo(CURLcode rc) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("servidor não encontrado");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("conexão recusada pelo servidor");
    case CURLE_LOGIN_DENIED: return QStringLiteral("usuário ou senha recusados pelo servidor");
    // curl uses this code when the server refuses a change of folder, hence the wording about a
    // missing folder.
    case CURLE_REMOTE_ACCESS_DENIED: return QStringLiteral("pasta ou arquivo inexistente no servidor");
    case CURLE_REMOTE_FILE_NOT_FOUND: return QStringLiteral("arquivo inexistente no servidor");
    case CURLE_PARTIAL_FILE: return QStringLiteral("transferência interrompida antes do fim");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("tempo de espera esgotado");
    case CURLE_USE_SSL_FAILED: return QStringLiteral("o servidor não oferece conexão segura (TLS)");
    case CURLE_PEER_FAILED_VERIFICATION: return QStringLiteral("o certificado do servidor não é confiável");
    case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("transferência cancelada");
    // This is the code curl gives when Escreve accepts fewer bytes than offered. A passed limit
    // ends the same way, so Executa tests Excedeu before it comes to this text.
    case CURLE_WRITE_ERROR: return QStringLiteral("falha ao gravar o arquivo na pasta do programa");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return QStringLiteral("conexão interrompida");
    default: return QStringLiteral("falha de comunicação com o servidor");
    }
}
}  // namespace

TClienteFtp::TClienteFtp(const TConfigLancador& config) : m_config(config) {
    // The static runs curl's global setup once per process, on the first client. Its result is
    // kept, so after a failure every later construction throws too.
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!iniciado) throw EFtp(QStringLiteral("Não foi possível iniciar a biblioteca de transferência!"));
    m_curl = curl_easy_init();
    if (!m_curl) throw EFtp(QStringLiteral("Não foi possível iniciar a biblioteca de transferência!"));
}

TClienteFtp::~TClienteFtp() {
    // Transfere takes the easy handle out of the multi handle before it returns, so the two can be
    // released one after the other here.
    if (m_curl) curl_easy_cleanup(C(m_curl));
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// Folders "a b" and "c" with the name "x.exe" give the path "/a%20b/c/x.exe". An empty name leaves
// the closing slash, which curl takes as a folder and not a file.
QByteArray TClienteFtp::Url(const QString& nome) const {
    QString host = m_config.Servidor;
    // A bare IPv6 address needs brackets, or its colons would be confused with the one before the
    // port.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['))) host = QLatin1Char('[') + host + QLatin1Char(']');
    QByteArray url = "ftp://" + host.toUtf8() + ':' + QByteArray::number(m_config.Porta) + '/';
    // Encoding each part keeps a character such as '#' in a name from ending the path early.
    for (const QString& p : m_pastas) url += QUrl::toPercentEncoding(p) + '/';
    if (!nome.isEmpty()) url += QUrl::toPercentEncoding(nome);
    return url;
}

// curl's write callback. Returning any count other than tam * n makes curl end the transfer with a
// write error.
size_t TClienteFtp::Escreve(char* dados, size_t tam, size_t n, void* usuario) {
    auto* d = static_cast<TDestino*>(usuario);
    const qint64 total = qint64(tam * n);
    if (d->Memoria) {
        // Tested before the append, so the buffer never grows past the limit. With a limit of 100
        // and 90 bytes held, a block of 20 is refused whole, while a block of 10 still fits.
        if (d->Limite >= 0 && d->Memoria->size() + total > d->Limite) {
            d->Excedeu = true;
            return 0;
        }
        d->Memoria->append(dados, total);
        return tam * n;
    }
    if (!d->Arquivo) return tam * n;  // informational lines of a request without a body
    // Recebe starts with an empty file, so the write position equals the bytes received so far.
    if (d->Limite >= 0 && d->Arquivo->pos() + total > d->Limite) {
        d->Excedeu = true;
        return 0;
    }
    // The write may only reach Qt's buffer; an error that shows up later is caught by the flush at
    // the end of Recebe and Continua.
    if (d->Arquivo->write(dados, total) == total) return tam * n;
    d->FalhaGravacao = true;
    return 0;
}

// curl's progress callback; a result other than 0 aborts the transfer. The cancel check comes
// first, so a cancelled operation reports no further progress.
int TClienteFtp::Andamento(void* usuario, long long total, long long agora, long long, long long) {
    auto* d = static_cast<TDestino*>(usuario);
    if (d->Cliente && d->Cliente->Cancelado()) return 1;
    // The progress function answers true to go on, the reverse of curl's convention. A stop asked
    // for here does not by itself set EFtp's Cancelado, which depends on the cancel check.
    if (d->Cliente && d->Cliente->m_progresso) return d->Cliente->m_progresso(agora, total) ? 0 : 1;
    return 0;
}

// The caller must have set the URL, NOBODY and DIRLISTONLY. oQue is a phrase such as "conectar ao
// servidor", which completes the message "Não foi possível ...".
void TClienteFtp::Executa(const QString& oQue, TDestino* destino) {
    CURL* c = C(m_curl);
    // Requests without a body still need a record, because Andamento finds the client and its
    // cancel check through it.
    TDestino semDestino;
    if (!destino) destino = &semDestino;
    destino->Cliente = this;
    // Emptied first, because an empty buffer after a failure is the sign to use curl's general
    // text instead.
    m_erro[0] = '\0';
    const QByteArray usuario = m_config.Usuario.toUtf8();
    const QByteArray senha = m_config.Senha.toUtf8();
    // curl copies string options, so the local byte arrays may end with this call. The error
    // buffer is not copied, which is why it is a member that lives as long as the handle.
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_erro);
    // Keeps curl from using signals for its timeouts, which is required where several threads run.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    // Binary mode: a text transfer may convert line ends and so change the bytes of a program
    // file.
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    // A password never crosses a connection that did not switch to TLS, unless the settings say
    // so in as many words: "tentar" then means "exigir", and "nunca" is refused. curl asks for TLS
    // before it sends USER and PASS, so a server without TLS never sees the password.
    const bool protegeSenha = !senha.isEmpty() && !m_config.SenhaSemTls;
    if (protegeSenha && m_config.Tls == TModoTls::Nunca)
        throw EFtp(QStringLiteral("Não foi possível %1: a senha do servidor de atualização só é enviada por conexão "
                                  "segura (TLS); para enviá-la sem TLS, informe SenhaSemTLS=sim nas configurações!")
                       .arg(oQue));
    // ALL makes the operation fail when the server has no TLS, while TRY goes on without it.
    // "tentar" thus becomes ALL with a protected password, and stays TRY with no password or with
    // SenhaSemTLS=sim.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     m_config.Tls == TModoTls::Exigir || (protegeSenha && m_config.Tls == TModoTls::Tentar)
                         ? long(CURLUSESSL_ALL)
                     : m_config.Tls == TModoTls::Tentar ? long(CURLUSESSL_TRY)
                                                        : long(CURLUSESSL_NONE));
    if (!m_config.CertificadoCA.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(m_config.CertificadoCA).constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_config.VigiaMs));
    // The limit on total time applies only while Conecta runs. For other operations 0 switches it
    // off, so a large file may take as long as it needs while data keeps coming.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, m_vigiando ? long(m_config.VigiaMs) : 0L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_config.TempoSemDadosS));
    // Together with the next option: less than 1 byte per second for TempoSemDadosS seconds ends
    // the transfer as timed out.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_config.TempoSemDadosS));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TClienteFtp::Escreve);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, destino);
    // Despite its name this switches progress calls on; without it curl never calls Andamento.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TClienteFtp::Andamento);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, destino);
    const CURLcode rc = CURLcode(Transfere());
    if (rc == CURLE_OK) return;
    // Asked before the result code is looked at, because a cancelled transfer may end with
    // different codes. A transfer that finished successfully has already returned and counts as
    // done.
    if (Cancelado())
        throw EFtp(QStringLiteral("Não foi possível %1: %2!").arg(oQue, Motivo(CURLE_ABORTED_BY_CALLBACK)), false, false, false, true);
    // Must come before the general case, where the same write error would be reported as a failure
    // to write to the program folder.
    if (destino->Excedeu)
        throw EFtp(destino->Arquivo
                       ? QStringLiteral("Não foi possível %1: o arquivo passa do limite de %2!").arg(oQue, TextoTamanho(destino->Limite))
                       : QStringLiteral("Não foi possível %1: arquivo maior que o esperado!").arg(oQue),
                   false, false, true);
    QString detalhe = QString::fromUtf8(m_erro).trimmed();
    if (detalhe.isEmpty()) detalhe = QString::fromUtf8(curl_easy_strerror(rc));
    // A stalled download ends with the same timeout code, so m_vigiando is what marks the failure
    // as the watchdog's.
    const bool vigia = m_vigiando && rc == CURLE_OPERATION_TIMEDOUT;
    const bool inexistente = rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_REMOTE_ACCESS_DENIED;
    throw EFtp(QStringLiteral("Não foi possível %1: %2 [%3]!").arg(oQue, Motivo(rc), detalhe), vigia, inexistente);
}

// Returns a CURLcode as int. Without a cancel check the blocking call is enough, and the
// connection then stays with the easy handle.
int TClienteFtp::Transfere() {
    CURL* c = C(m_curl);
    if (!m_cancelado) return curl_easy_perform(c);
    // Created on first use and kept, since the open control connection lives in its pool; a new
    // one per operation would mean a new login each time.
    if (!m_multi) m_multi = curl_multi_init();
    auto* m = static_cast<CURLM*>(m_multi);
    if (!m || curl_multi_add_handle(m, c) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_OK;
    // Counts the rounds that found the operation cancelled. The first five give Andamento the
    // chance to end it in the normal way; the sixth drops it, after at most some 50 ms of waiting.
    int voltasCancelado = 0;
    for (bool fim = false; !fim;) {
        // Cancelled and still running after a few rounds (a state without progress calls): dropped.
        if (Cancelado() && ++voltasCancelado > 5) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int ativos = 0;
        // Does only the work that is possible now and returns. The outcome of the transfer itself
        // arrives as a message, read below.
        if (curl_multi_perform(m, &ativos) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        int restantes = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &restantes))
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) {
                rc = msg->data.result;
                fim = true;
            }
        if (fim) break;
        // Nothing is running and no final message came: without this exit the loop would never
        // end.
        if (ativos == 0) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        // Wakes early on network activity. The timeout bounds how long a cancel can go unnoticed
        // while the server is silent.
        curl_multi_poll(m, nullptr, 0, Cancelado() ? 10 : 100, nullptr);
    }
    // Every way out of the loop passes here, because a handle still attached could not be added
    // again by the next operation.
    curl_multi_remove_handle(m, c);
    return rc;
}

void TClienteFtp::Conecta() {
    if (m_conectado) Desconecta();
    // Checked before the name is put into a URL.
    if (!ServidorValido(m_config.Servidor))
        throw EFtp(QStringLiteral("Nome do servidor de atualização inválido: \"%1\"!").arg(m_config.Servidor));
    m_pastas.clear();
    CURL* c = C(m_curl);
    curl_easy_setopt(c, CURLOPT_URL, Url(QString()).constData());
    // A request for the login folder without a body: it connects and logs in but transfers
    // nothing.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    // Must be cleared on both ways out, or later downloads would be cut off at the watchdog time.
    m_vigiando = true;
    try {
        Executa(QStringLiteral("conectar ao servidor de atualização"), nullptr);
    } catch (...) {
        m_vigiando = false;
        throw;
    }
    m_vigiando = false;
    m_conectado = true;
}

void TClienteFtp::Desconecta() {
    // A fresh handle closes the control connection (QUIT) and drops every remembered folder.
    if (m_curl) curl_easy_cleanup(C(m_curl));
    // The multi handle keeps the connection of a cancellable client: it goes with it.
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    m_multi = nullptr;
    // The new handle has no options set; the next operation and Executa supply all they need.
    m_curl = curl_easy_init();
    m_conectado = false;
    m_pastas.clear();
}

void TClienteFtp::MudaPasta(const QString& pasta) {
    // Added before the request because Url reads the list, and taken out again on failure so that
    // later paths do not lead through a folder that could not be opened.
    m_pastas << pasta;
    CURL* c = C(m_curl);
    curl_easy_setopt(c, CURLOPT_URL, Url(QString()).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    try {
        Executa(QStringLiteral("abrir a pasta \"%1\" do servidor").arg(pasta), nullptr);
    } catch (...) {
        m_pastas.removeLast();
        throw;
    }
}

QStringList TClienteFtp::ListaNomes(const QString& padrao) {
    CURL* c = C(m_curl);
    curl_easy_setopt(c, CURLOPT_URL, Url(QString()).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    // Asks for bare names (NLST) instead of a detailed listing, whose format differs between
    // servers.
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    QByteArray dados;
    TDestino d;
    d.Memoria = &dados;
    // 4 MB, or 4194304 bytes; a longer listing ends in EFtp with Excedeu set.
    d.Limite = 4 << 20;
    try {
        Executa(QStringLiteral("listar os arquivos \"%1\" do servidor").arg(padrao), &d);
    } catch (...) {
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
        throw;
    }
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    // The listing is filtered here: servers differ in what a pattern after NLST means.
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(padrao));
    QStringList nomes;
    for (const QByteArray& linha : dados.split('\n')) {
        // Trimming removes the carriage return that FTP lines carry. The empty piece after the
        // last line end is skipped below.
        QString nome = QString::fromUtf8(linha).trimmed();
        // Some servers put the folder in front: "pasta/12.ver" becomes "12.ver".
        const int barra = nome.lastIndexOf(QLatin1Char('/'));
        if (barra >= 0) nome = nome.mid(barra + 1);
        if (!nome.isEmpty() && re.match(nome).hasMatch()) nomes << nome;
    }
    return nomes;
}

// A request without a body for a file makes curl ask for its size only. A missing file throws from
// Executa, while a server that gives no size leads to -1.
qint64 TClienteFtp::Tamanho(const QString& nome) {
    CURL* c = C(m_curl);
    curl_easy_setopt(c, CURLOPT_URL, Url(nome).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    Executa(QStringLiteral("consultar o tamanho de \"%1\"").arg(nome), nullptr);
    curl_off_t tamanho = -1;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tamanho) != CURLE_OK) tamanho = -1;
    return tamanho < 0 ? -1 : qint64(tamanho);
}

void TClienteFtp::Recebe(const QString& nome, const QString& arquivoLocal, qint64 limite) {
    QFile f(arquivoLocal);
    // The old content is gone before the request starts, and a failed transfer leaves whatever had
    // arrived. Continua can carry on from there.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFtp(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2!").arg(arquivoLocal, f.errorString()));
    CURL* c = C(m_curl);
    curl_easy_setopt(c, CURLOPT_URL, Url(nome).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    TDestino d;
    d.Arquivo = &f;
    d.Limite = limite;
    Executa(QStringLiteral("receber o arquivo \"%1\"").arg(nome), &d);
    // flush hands Qt's buffer to the system and fsync waits for the disk, so a late write error is
    // reported here and not taken for success.
    if (!f.flush() || ::fsync(f.handle()) != 0)
        throw EFtp(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(arquivoLocal));
}

// Nothing here compares the bytes already held with the server's, so the local file must be the
// beginning of the same remote file.
void TClienteFtp::Continua(const QString& nome, const QString& arquivoLocal) {
    QFile f(arquivoLocal);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EFtp(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2!").arg(arquivoLocal, f.errorString()));
    CURL* c = C(m_curl);
    curl_easy_setopt(c, CURLOPT_URL, Url(nome).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    // With 1000 bytes on disk the server is asked to start at offset 1000. A missing local file is
    // created empty by the open above, which makes this a full download.
    curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(f.size()));
    TDestino d;
    d.Arquivo = &f;
    try {
        Executa(QStringLiteral("receber o arquivo \"%1\"").arg(nome), &d);
    } catch (...) {
        // The offset stays on the handle; left in place, the next download would start in the
        // middle of its file.
        curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(0));
        throw;
    }
    curl_easy_setopt(c, CURLOPT_RESUME_FROM_LARGE, curl_off_t(0));
    if (!f.flush() || ::fsync(f.handle()) != 0)
        throw EFtp(QStringLiteral("Não foi possível gravar o arquivo \"%1\"!").arg(arquivoLocal));
}

QByteArray TClienteFtp::RecebeEmMemoria(const QString& nome, qint64 limite) {
    CURL* c = C(m_curl);
    curl_easy_setopt(c, CURLOPT_URL, Url(nome).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    QByteArray dados;
    TDestino d;
    d.Memoria = &dados;
    // A file of exactly this size is accepted, and a negative value removes the check.
    d.Limite = limite;
    Executa(QStringLiteral("receber o arquivo \"%1\"").arg(nome), &d);
    return dados;
}

bool TClienteFtp::Alcancavel(const QString& servidor, int porta, int tempoMs) {
    if (!ServidorValido(servidor)) return false;
    QString host = servidor;
    // getaddrinfo takes the address without brackets: "[::1]" has 5 characters, and the 3 from
    // index 1 are "::1".
    if (host.startsWith(QLatin1Char('['))) host = host.mid(1, host.size() - 2);
    addrinfo dica{};
    // Limits the result to stream sockets, so an address is not repeated for each socket type.
    dica.ai_socktype = SOCK_STREAM;
    dica.ai_family = AF_UNSPEC;
    addrinfo* lista = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(porta).constData(), &dica, &lista) != 0) return false;
    QElapsedTimer relogio;
    // Started after the name lookup, so tempoMs covers the connection attempts only.
    relogio.start();
    bool ok = false;
    for (addrinfo* a = lista; a && !ok; a = a->ai_next) {
        // Non-blocking, so that connect returns at once and the wait can be bounded by poll.
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        int rc = ::connect(s, a->ai_addr, a->ai_addrlen);
        if (rc == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{s, POLLOUT, 0};
            // All addresses share one time budget: with 1000 ms given and 700 used, the next gets
            // 300. The minimum of 1 matters because poll takes a negative timeout as waiting
            // without end.
            const int resta = qMax<qint64>(1, tempoMs - relogio.elapsed());
            if (::poll(&p, 1, resta) == 1) {
                // A refused connection also makes the socket writable; only SO_ERROR tells success
                // from failure.
                int erro = 0;
                socklen_t tam = sizeof erro;
                ok = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &tam) == 0 && erro == 0;
            }
        }
        ::close(s);
    }
    ::freeaddrinfo(lista);
    return ok;
}

}  // namespace orv
