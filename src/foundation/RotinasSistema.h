#pragma once
// Routines that talk to the operating system or the outside world.
#include <QString>
#include <QStringList>

namespace orv {

// The computer's network name (host name up to the first dot); empty when it cannot be read.
QString NomeComputador();
// The program version stamped into an executable of this system ("6168"); empty for any other file.
QString VersaoArquivo(const QString& Arquivo);
QString DiretorioSistema();

// Limits of a file fetched over HTTPS, the same as the update's: "Atualizacao/VigiaMs" to connect,
// "Atualizacao/TempoSemDados" seconds without a byte, "Atualizacao/TamanhoMaximoMB"; the whole
// transfer within "AcessoRemoto/TempoLimite" seconds (600); "AcessoRemoto/CertificadoCA" the
// trusted authorities (empty: the system's).
struct TLimitesDownload {
    int ConexaoMs = 5000;
    int SemDadosS = 60;
    int TotalS = 600;
    qint64 TamanhoMaximo = 256LL * 1024 * 1024;
    QString CertificadoCA;
};
TLimitesDownload LimitesDownload();

// Downloads an HTTPS address into Arquivo, following redirects only to HTTPS addresses, within the
// limits; the file takes its name only when it arrived whole (its announced size, a success status),
// otherwise nothing is left. False on any failure, with the reason in the user's words in `motivo`
// (the library's text goes to "Erros.log"); never a message on screen.
bool BaixaArquivo(const QString& URL, const QString& Arquivo, QString* motivo = nullptr);
bool BaixaArquivo(const QString& URL, const QString& Arquivo, const TLimitesDownload& limites, QString* motivo = nullptr);

struct TConfigEmail {
    QString EmailServ;   // sender and SMTP user
    QString ServSmtp;
    int PortServ = 25;
    QString Senha;       // in clear (decoded from CONFIG.SENHASMTP)
    bool SSL = false;    // implicit TLS (smtps)
    bool TLS = false;    // STARTTLS, required once asked for
    QString CertificadoCA;   // trusted authorities of the mail server ("Email/CertificadoCA"); empty: the system's
};
// From the settings row: EMAILSERV, SERVSMTP, PORTSERV, SENHASMTP (decoded), SSL, TLS; the trusted
// authorities from the installation's settings.
TConfigEmail ConfigEmailDoBanco();

// One mail address as a field of a message takes it: no control character (a line break would
// become another command or header), no blank, no list of several addresses, one '@' between a
// local part and a domain.
bool EnderecoEmailValido(const QString& endereco);

// Sends a plain-text message. On failure shows "Ocorreu um erro ao enviar o e-mail: \r" + the
// error and returns false. Refused before anything is sent: an invalid sender, recipient or copy
// address, and a password with neither SSL nor TLS (it would cross the network in clear).
bool EnviaEmail(const QString& Destinatario, const QString& Assunto, const QStringList& Corpo,
                const QStringList& Anexos = {}, const QStringList& Copias = {});
bool EnviaEmail(const TConfigEmail& config, const QString& Destinatario, const QString& Assunto,
                const QStringList& Corpo, const QStringList& Anexos = {}, const QStringList& Copias = {});

}  // namespace orv
