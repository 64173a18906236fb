#pragma once
// Settings of the launcher. They live in the installation's "Orvalis.ini" (the program folder's, or
// the file named by ORVALIS_INI), group "Atualizacao", read here directly: the launcher carries no
// code of the management application.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace orv {

// An error of the launcher with its Portuguese message.
class ELancador : public std::runtime_error {
public:
    explicit ELancador(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), m_msg(mensagem) {}
    const QString& Mensagem() const { return m_msg; }

private:
    QString m_msg;
};

enum class TModoTls { Nunca, Tentar, Exigir };

struct TConfigLancador {
    QString Pasta;            // program folder
    QString Servidor;         // update host; empty: no update server configured
    int Porta = 21;
    QString Usuario;          // "quorvane" unless set
    QString Senha;            // clear text, in memory only
    QString ChavePublica;     // base64 of the maker's Ed25519 public key
    TModoTls Tls = TModoTls::Tentar;
    QString CertificadoCA;    // file of trusted certificates for the TLS session; empty: the system's
    int VigiaMs = 5000;       // connection and login must complete within this time
    int TempoSemDadosS = 60;  // a transfer that stalls this long is abandoned
    QStringList Bibliotecas;  // run-time libraries fetched when missing; none on this platform
    QString ArgumentoInicio;  // the launch argument the management application expects
    QString ErroConfig;       // a setting that could not be read, said before the check
    // The password goes only over a connection switched to TLS, unless "Atualizacao/SenhaSemTLS"
    // says "sim" (a server on the shop's own network without TLS).
    bool SenhaSemTls = false;
    // Largest file fetched ("Atualizacao/TamanhoMaximoMB", default 256): a larger one is refused
    // before or while it arrives.
    qint64 TamanhoMaximo = 256LL * 1024 * 1024;
    // Where files arrive and are checked before anything reaches the program folder
    // ("Atualizacao/PastaTemporaria"; default the system's temporary folder).
    QString PastaTemporaria;
};

// Folder of the running program, or ORVALIS_PASTA.
QString PastaLancador();
QString ArquivoIniLancador(const QString& pasta);

// Reads the settings; a password stored in the installation's encrypted form ("ORV1:") is
// decrypted with the installation key; an unreadable one leaves ErroConfig set.
TConfigLancador LeConfigLancador(const QString& pasta);

// The launch argument's default, shared with the management application.
inline constexpr const char* kArgumentoInicioPadrao = "--orvalis-lancador";

}  // namespace orv
