#pragma once
// "Configurações do sistema": the settings row CONFIG and its satellites (turnover marks, invoice
// series, label printers, other stores' servers, the logo). The reading and the save live in
// shell/ConfigSistema.h; the window fills its fields from what was read, applies the field rules
// and gathers the values back. Printers, servers and the logo are written when their own buttons
// act; everything else only by "&Confirmar", in one transaction.
//
// Secrets (e-mail password, this server's password, the certificate's password, a server's
// password) are never shown: an empty field keeps the stored one, a typed one replaces it.
#include "shell/ConfigSistema.h"

#include <QWidget>

namespace Ui {
class TfrmConfig;
}
class QComboBox;
class QLineEdit;
class TDBZLookUpEdit;

class TfrmConfig : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget* parent = nullptr);
    ~TfrmConfig() override;
    Ui::TfrmConfig* ui;

    // The identification colour as kept for the save (-16777201: none).
    int CorIdentificacao() const { return m_cor; }

    void btnConfirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CarregaCombos();
    void ConfiguraBuscas();
    void ConfiguraBusca(TDBZLookUpEdit* l, QLineEdit* codigo, const QString& tabela, const QString& campoNome,
                        const QStringList& campos, const QString& campoCodigo, const QString& descricao);
    void Carrega();
    void CarregaImpressoras();
    void CarregaServidores();
    // Looks the code up at opening; a code not found is cleared with its name.
    void ConfereCodigo(TDBZLookUpEdit* l, QLineEdit* codigo);
    bool EnterNoCodigo(QLineEdit* codigo);
    bool SaidaDoCampo(QWidget* w);
    void MoveFoco(int vezes);
    orv::TAlteracaoConfig Coleta();
    QVariantMap CodigosVerificados() const;

    void AplicaRegime();
    void cbbTipoEmpresaChange(int indice);
    void cbbTipoNFChange(int indice);
    void cbbTemEntrSepClick();
    void cbbConfereSepClick();
    void AplicaValidacaoNF();
    void AtualizaInstrucaoEspecial();
    void MostraCor();
    void btnLogotipoClick();
    void btnArqCertDigClick();
    void btnExportaChaveClick();
    void AdicionaSerie(bool limpa);

    void HabilitaImpressora(bool editando);
    void btnIncluirImpEtiqClick();
    void btnAlterarImpEtiqClick();
    void btnExcluirImpEtiqClick();
    void btnCancelarImpEtiqClick();
    void btnConfirmarImpEtiqClick();
    void HabilitaServidor(bool editando);
    void btnIncluirServClick();
    void btnAlterarServClick();
    void btnExcluirServClick();
    void btnCancelarServClick();
    void btnConfirmarServClick();

    orv::TConfigJanela m_lido;
    bool m_lidoOk = false;
    bool m_carregando = false;
    bool m_saindo = false;         // an exit rule is running (its message box moves the focus)
    bool m_saidaRecusada = false;  // the last exit rule put the focus back
    int m_cor = -16777201;
    QString m_tipoEmpresaAbertura, m_tipoNFAbertura;
    int m_tipoEmpresaAtual = -1, m_tipoNFAtual = -1;
    QStringList m_aliquotasAbertura;
    int m_impEditando = -1;        // -1 none, 0 a new printer, else its number
    int m_servEditando = -1;
    QList<orv::TImpressoraCadastrada> m_impressoras;
    QList<int> m_servidores;
};

extern TfrmConfig* frmConfig;
