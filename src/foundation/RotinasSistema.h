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
// Downloads URL into Arquivo (written whole or not at all). False on any failure, never a message.
bool BaixaArquivo(const QString& URL, const QString& Arquivo);

struct TConfigEmail {
    QString EmailServ;   // sender and SMTP user
    QString ServSmtp;
    int PortServ = 25;
    QString Senha;       // in clear (decoded from CONFIG.SENHASMTP)
    bool SSL = false;
    bool TLS = false;
};
// From the settings row: EMAILSERV, SERVSMTP, PORTSERV, SENHASMTP (decoded), SSL, TLS.
TConfigEmail ConfigEmailDoBanco();

// Sends a plain-text message, as a wait the user may cancel (foundation/Espera.h). On failure shows
// "Ocorreu um erro ao enviar o e-mail: \r" + the error and returns false; "Cancelar" throws
// EOperacaoCancelada (nothing sent).
bool EnviaEmail(const QString& Destinatario, const QString& Assunto, const QStringList& Corpo,
                const QStringList& Anexos = {}, const QStringList& Copias = {});
bool EnviaEmail(const TConfigEmail& config, const QString& Destinatario, const QString& Assunto,
                const QStringList& Corpo, const QStringList& Anexos = {}, const QStringList& Copias = {});

}  // namespace orv
