#pragma once
// Downloads from the maker's update server: the sibling programs, the NF-e schema folder and any
// file of a folder, through the launcher's FTP client and settings ("Atualizacao" in Orvalis.ini).
// Every fetched file must carry its Ed25519 signature "<name>.sig" beside it on the server: it is
// received under a temporary name in a work folder beside the target, checked, and only then put in
// place by an atomic rename, so no unsigned file ever takes a target's name. A transfer cut short
// keeps its partial file and the next run continues it. Names read from the server's listing are
// taken only as plain file names.
//
//   TAndamentoDownload andamento;                 // the window's captions and gauge
//   auto r = AtualizaArquivos("OrvalisFiscal.exe", "ATUALIZA|ORVALISFISCAL", "/dest/OrvalisFiscal.exe", &andamento);
//   r.Baixados / r.Falhas                          // throws EOrvalis for a connection or login failure
#include <QString>
#include <QStringList>

namespace orv {

class IAndamentoDownload {
public:
    virtual ~IAndamentoDownload() = default;
    virtual void Estado(const QString& legenda) { (void)legenda; }   // "Atualizador - Conectando..."
    virtual void Status(const QString& texto) { (void)texto; }       // "Atualizando <nome>"
    // 0..100, or -1 when the total size is not known (an indeterminate bar).
    virtual void Progresso(int posicao) { (void)posicao; }
    // False stops the transfer in progress.
    virtual bool Continua() { return true; }
};

// True for a plain file name: not empty, no separator, not "." or "..", no control character,
// at most 255 bytes.
bool NomeArquivoSeguro(const QString& nome);

struct TResultadoDownload {
    QStringList Baixados;   // names put in place
    QStringList Falhas;     // "<name>: <reason>"
    bool Cancelado = false; // "Cancelar" of the wait it ran in: the file under way left nothing
};

// Arquivo: the remote file's name, or empty for every file of the folder (signatures excluded).
// Caminho: folders joined by '|'. Destino: the local file's path, or the folder when Arquivo is
// empty. Throws EOrvalis: "Servidor de atualização não configurado!", the missing public key,
// "Acesso negado!" for a refused login, or the FTP client's text for another connection failure.
// Run inside a wait (foundation/Espera.h), "Cancelar" ends the connection or the transfer under way
// at once: that file leaves nothing (not even a partial file to continue), the run stops there and
// returns what it had put in place, Cancelado set.
TResultadoDownload AtualizaArquivos(const QString& Arquivo, const QString& Caminho, const QString& Destino,
                                    IAndamentoDownload* andamento = nullptr);

}  // namespace orv
