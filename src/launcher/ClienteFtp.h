#pragma once
// FTP client of the launcher over libcurl: passive mode, binary transfers, one control connection
// kept open between the operations, TLS (explicit, AUTH TLS) when the server offers it.
#include "launcher/ConfigLancador.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

// A failed FTP operation; Vigia is set when the connection was abandoned by the watchdog.
class EFtp : public ELancador {
public:
    EFtp(const QString& mensagem, bool vigia = false, bool inexistente = false, bool excedeu = false, bool cancelado = false)
        : ELancador(mensagem), Vigia(vigia), Inexistente(inexistente), Excedeu(excedeu), Cancelado(cancelado) {}
    bool Vigia;        // connection and login did not finish in time
    bool Inexistente;  // the server has no such file or folder
    bool Excedeu;      // the file passed the limit it was received with
    bool Cancelado;    // ended by the cancel check (DefineCancelamento)
};

// "256 MB", or "4 KB" under a megabyte.
QString TextoTamanho(qint64 bytes);

class TClienteFtp {
public:
    // Called during every transfer with the bytes received so far and the expected total
    // (0 when unknown); false stops the transfer.
    using TProgresso = std::function<bool(qint64 recebidos, qint64 total)>;

    explicit TClienteFtp(const TConfigLancador& config);
    ~TClienteFtp();
    TClienteFtp(const TClienteFtp&) = delete;
    TClienteFtp& operator=(const TClienteFtp&) = delete;

    void DefineProgresso(TProgresso progresso) { m_progresso = std::move(progresso); }
    // Looked at a few times a second during every operation, connection and login included (from
    // the thread that runs them); true ends the operation at once, which throws EFtp (Cancelado).
    // The connection is dropped then.
    void DefineCancelamento(std::function<bool()> cancelado) { m_cancelado = std::move(cancelado); }

    // Connects and logs in; must finish within the watchdog time of the settings.
    void Conecta();
    bool Conectado() const { return m_conectado; }
    void Desconecta();
    // Changes into a folder below the current one; throws when it does not exist.
    void MudaPasta(const QString& pasta);
    // Names of the current folder that match the wildcard pattern ("*.ver").
    QStringList ListaNomes(const QString& padrao);
    // Size the server reports for the file; -1 when it does not report one.
    qint64 Tamanho(const QString& nome);
    // Retrieves the file into a local file (created or truncated). With a limit, a file that grows
    // past it is cut off and EFtp says so (Excedeu).
    void Recebe(const QString& nome, const QString& arquivoLocal, qint64 limite = -1);
    // Retrieves the rest of a file whose first bytes the local file already holds (a transfer cut
    // earlier): the server sends from the local size on and the bytes are appended.
    void Continua(const QString& nome, const QString& arquivoLocal);
    // Retrieves a small file into memory; throws when it is larger than the limit.
    QByteArray RecebeEmMemoria(const QString& nome, qint64 limite);

    // Quick reachability test of the update host: a TCP connection within the time given.
    static bool Alcancavel(const QString& servidor, int porta, int tempoMs);

private:
    struct TDestino;
    QByteArray Url(const QString& nome) const;
    void Executa(const QString& oQue, TDestino* destino);
    static size_t Escreve(char* dados, size_t tam, size_t n, void* usuario);
    static int Andamento(void* usuario, long long total, long long agora, long long, long long);
    // The handle's transfer: in place, or, with a cancel check, through a multi handle of this
    // client's own (it keeps the connection between operations) looked at every 100 ms.
    int Transfere();
    bool Cancelado() const { return m_cancelado && m_cancelado(); }

    TConfigLancador m_config;
    void* m_curl = nullptr;
    void* m_multi = nullptr;
    QStringList m_pastas;
    bool m_conectado = false;
    bool m_vigiando = false;
    TProgresso m_progresso;
    std::function<bool()> m_cancelado;
    char m_erro[256] = {};
};

}  // namespace orv
