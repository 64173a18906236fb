#pragma once
// The launcher's update check: compares the update server's version markers with the version
// stamps of the local programs, fetches what is newer, checks every fetched file against its
// signature and puts it in place by an atomic rename, so an interrupted or refused update always
// leaves the installed program as it was.
#include "launcher/ConfigLancador.h"

#include <QString>
#include <QStringList>
#include <atomic>

namespace orv {

class TClienteFtp;

// What the splash window shows of the check; tests record it.
class IAndamentoAtualizacao {
public:
    virtual ~IAndamentoAtualizacao() = default;
    virtual void Situacao(const QString& texto) = 0;  // the "Carregando..." line
    virtual void MostraProgresso(bool visivel) = 0;
    virtual void Progresso(int posicao) = 0;          // 0..100
    virtual void Erro(const QString& texto) = 0;      // modal error dialog
    virtual void Aviso(const QString& texto) = 0;     // modal warning dialog
    virtual void ProcessaEventos() {}
};

// Names in the program folder (no ".exe" on this platform) and on the update server.
namespace arquivos {
inline const QString Gestao = QStringLiteral("OrvalisGestao");
inline const QString GestaoAtu = QStringLiteral("OrvalisGestaoAtu");
inline const QString Lancador = QStringLiteral("Orvalis");
inline const QString LancadorAtu = QStringLiteral("OrvalisAtu");
inline const QString GestaoServidor = QStringLiteral("OrvalisGestao.exe");
inline const QString LancadorServidor = QStringLiteral("Orvalis.exe");
inline const QString SufixoAssinatura = QStringLiteral(".sig");
}  // namespace arquivos

namespace mensagens {
inline const QString SemConexao = QStringLiteral(
    "Não foi possível verificar atualizações!\rVerifique conexão de internet!\rPara continuar clique em OK!");
inline const QString ErroAtualizar = QStringLiteral(
    "Erro ao atualizar versão! Verifique sua conexão de internet!\rPara continuar clique em OK!\r");
inline const QString Recusada = QStringLiteral(
    "Atualização recusada! O programa atual será mantido.\rPara continuar clique em OK!\r");
inline const QString Vigia = QStringLiteral("Não foi possível verificar atualizações!");
inline const QString PastaRecusada = QStringLiteral(
    "Não é possível executar o Orvalis na área de trabalho!\rCopie o arquivo para a pasta c:\\quorvane\\orvalis!");
inline const QString NaoConfigurado = QStringLiteral("Servidor de atualização não configurado!");
inline const QString AtualizandoGestao = QStringLiteral("Atualizando Orvalis Gestão");
inline const QString AtualizandoLancador = QStringLiteral("Atualizando Orvalis.exe");
inline const QString TamanhoDesconhecido = QStringLiteral(" (tamanho não informado pelo servidor)");
}  // namespace mensagens

struct TResultadoAtualizacao {
    bool Conectado = false;
    bool GestaoAtualizada = false;
    bool LancadorBaixado = false;
    QStringList BibliotecasBaixadas;
};

class TAtualizador {
public:
    TAtualizador(const TConfigLancador& config, IAndamentoAtualizacao& andamento);
    ~TAtualizador();

    // Runs the check once; reports every failure itself through the window.
    TResultadoAtualizacao VerificaAtualizacoes();
    // Stops a running check at its next progress report (the window was closed).
    void Aborta() { m_abortar = true; }
    // Size the server reported for the management application; -1 when not reported.
    qint64 TamanhoArquivo() const { return m_tamanhoArquivo; }

private:
    void Verifica(TClienteFtp& ftp, TResultadoAtualizacao& r);
    void BaixaVerificado(TClienteFtp& ftp, const QString& remoto, const QString& temporario,
                         const QString& final, qint64 versaoEsperada, bool programa);
    QString Caminho(const QString& nome) const;
    QString PastaChegada() const;  // where files arrive before they are checked

    TConfigLancador m_config;
    IAndamentoAtualizacao& m_andamento;
    qint64 m_tamanhoArquivo = 0;
    std::atomic<bool> m_abortar{false};
};

// A program folder whose path holds "DESKTOP" in any case is refused.
bool PastaRecusada(const QString& pasta);

// Starts the management application of the program folder (never one found on the search path)
// with the launch argument, detached. False when it is not there or could not be started.
bool IniciaGestao(const TConfigLancador& config);

}  // namespace orv
