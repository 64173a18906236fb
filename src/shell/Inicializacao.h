#pragma once
// The start-up that takes the main window from a bare bar to a working desk, and the handling of
// errors that reach the event loop. The order and the rules live here; the window supplies the
// visible steps by overriding the hooks, and tests supply scripted ones, so the whole sequence
// runs headless.
#include "foundation/Dialogos.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace orv {

// The first argument the launcher passes; a setting shared by both programs
// ("Sistema/ArgumentoLancamento" in Orvalis.ini, default "--orvalis-lancador").
QString ArgumentoLancamento();

// "ORVALIS - GESTÃO | USUARIO: ANA | DATA: 05/03/2024 | VERSÃO: 6168"
QString TituloPrincipal(const QString& usuario, const QDate& data, const QString& versao);

// The launcher cannot replace itself while it runs: a newer copy waits as "OrvalisAtu" and the
// management program puts it in place. Also removes files of an older updater.
void CompletaAtualizacaoLancador(const QString& pasta);

// A program folder whose path contains "DESKTOP" (any case) is refused.
bool PastaProibida(const QString& pasta);

// True when the error's text tells that the server is shutting down.
bool ErroDeDesligamento(const QString& texto);

// The database users whose password is still the one built into the program, because the settings
// file ("Orvalis.ini") gives no other: the administrator (its two passwords), the ordinary user and
// the report user, each with the setting that changes it.
struct TSenhaPadrao {
    QString Usuario;   // "SYSDBA", "KORDA", "ORVRELAT"
    QString Chave;     // "Banco/SenhaAdministrador1" ...
};
QList<TSenhaPadrao> SenhasPadraoEmUso();
// What the login tells a user who may change the configuration (module 47) when this workstation
// reaches the database through a server (an embedded database checks no password); empty otherwise.
QString AvisoSenhasPadrao(bool porServidor, bool podeConfigurar);
inline constexpr int kModuloConfiguracao = 47;

class TInicioSistema {
public:
    virtual ~TInicioSistema() = default;

    // IniciaSistema: false when the login was cancelled or closed (nothing after it ran).
    bool IniciaSistema(const QStringList& argumentos);
    bool FimSolicitado() const { return m_fim; }
    virtual void SolicitaFim() { m_fim = true; }
    void LimpaFim() { m_fim = false; }

    // The handler of errors that reach the event loop: product lock released, "SHUTDOWN" ends
    // the program, the connection is dropped (the next query opens it again), the text is shown,
    // the regional formats are set again.
    void TrataErro(const QString& texto);

protected:
    // ---- Hooks: the visible steps (the main window) -------------------------------------------
    virtual void CriaFundo() {}
    virtual QString ExecutaLogin() = 0;    // login name, "ABORTAR" or empty
    virtual void FechaJanelaPrincipal() {}
    virtual void PosicionaSair() {}
    virtual void LimpaPadroes() {}
    virtual void AplicaCorIdentificacao() {}
    virtual void ProcessaMensagens() {}
    virtual void AplicaPermissoes() {}
    virtual void MontaMenuRelDinamicos() {}
    virtual void DefineTitulo(const QString& titulo) { (void)titulo; }
    virtual void InstalaAtalhos() {}
    virtual void MostraImagemFundo() {}
    virtual void LiberaProdutoAberto() {}  // product window: release its lock and close it

    // ---- Hooks with a working default ----------------------------------------------------------
    virtual QString PastaDoPrograma();
    virtual QString VersaoPrograma();
    // Settings row (cdsConfig) reopened; returns the server's timestamp.
    virtual QDateTime CarregaConfiguracao();
    // Sets the computer's clock; a refusal (no right to do it) is silent.
    virtual void AcertaRelogio(const QDateTime& data);
    // Brings the schema to the program's version when the stored one is older.
    virtual void AtualizaEsquema();
    virtual IProgresso* ProgressoAtualizacao() { return nullptr; }  // "Atualizando banco de dados! Aguarde..." 
    virtual void AbreBancosBoletos();
    // Whether the open connection goes through a database server.
    virtual bool ConexaoPorServidor();

private:
    bool m_fim = false;
    bool m_temChaveLoja = false;   // this workstation holds the shop's key (read with the settings)
};

}  // namespace orv
