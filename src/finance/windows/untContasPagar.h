#pragma once
// "Contas a Pagar": typing, changing, deleting and looking at payable documents and their
// instalments, and settling an instalment by hand (or cancelling such a settlement).
//
// The window edits in its two buffers (header and instalments) and saves through the registers'
// document routines, which write only what the user changed and refuse a document another
// workstation changed since it was loaded; settlements write at once through the settlement dialog.
#include "finance/registros/Documentos.h"
#include "foundation/windows/untCadastroItens.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TDBZLookUpEdit;

class TfrmContasPagar : public TfrmCadastroItens {
    Q_OBJECT
public:
    explicit TfrmContasPagar(QWidget* parent = nullptr);
    ~TfrmContasPagar() override;

    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnExcluirClick() override;
    void btnPesquisarClick() override;
    bool btnConfirmarClick() override;
    void btnLimparClick() override;
    bool btnIncluirItemClick() override;
    void btnAlterarItemClick() override;
    void btnExcluirItemClick() override;
    bool btnConfirmarItemClick() override;
    void btnCancelarItemClick() override;
    void btnBaixarClick();
    void btnCancBaixaClick();
    void cdsCadastroAfterOpen() override;
    void btnListarClick() override;
    // "F1 - Origem": the instalments the loaded group document replaced, on the text printer.
    void spbOrigemClick();
    // "F2 - Localizar como Duplicata": the document of the instalment label typed in the document
    // field (several: listed, nothing loaded).
    void spbLocalizarFaturaClick();
    // The document look-up over the typed document and supplier; true when a document was loaded.
    bool LocalizaDocumento();

    // Loads the document of the supplier on screen; false (with a message) when there is none.
    bool CarregaDocumentoTela(int codFor, const QString& documento);
    // The supplier of the code typed; false (with a message) when unknown or refused.
    bool BuscaFornecedor();
    // The checks of the emission date ("Data maior que a data atual!") and of a new document's
    // number ("Erro! Documento já cadastrado!"), run on leaving the field and again on confirming;
    // false (with the message, the focus back on the field) when refused.
    bool VerificaDataEmissao();
    bool VerificaDocumentoNovo();
    // Instalment and settlement buttons for the current instalment (the cursor moved).
    void AtualizaBotoes();

    // The document as it stands on screen.
    orv::financeiro::TDocumento DocumentoNaTela();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    orv::financeiro::TItemDocumento ItemAtual() const;
    QString NomeFornecedor() const;
    QString DocumentoTela() const;
    bool ParcelaDeGrupo() const;   // DOCGRUPO names a group this instalment was gathered into
    void Recarrega(int nprest);
    void ReiniciaTela();
    QString NomeCodigo(const QString& sql, const QString& codigo) const;

    QStringList m_auditoria;   // written at the document's confirm
    QString m_alteracao;       // the instalment as it was when its change began
    std::optional<orv::financeiro::TDocumento> m_carregado;
    bool m_direitoAlteracao = false;

    QTabWidget* pgcCadastro;
    QLineEdit *edtCodFor, *dbleDocumento, *edtDataEmi, *edtCodConta, *edtValorFat, *edtCodFinal;
    TDBZLookUpEdit *dbleNomeFor, *dbleConta, *dbleDesFinal, *dbleDesLocalPag;
    QPlainTextEdit* memObservacao;
    QLineEdit *edtBancoGNRE, *edtAgencia, *edtAutenticacao, *edtMesRefGNRE, *edtAnoRefGNRE, *edtIEDestinatariaGNRE,
        *edtConvenioGNRE;
    QLineEdit *edtNPrest, *edtCompetencia, *edtDataVenc, *edtDuplicata, *edtValPrest, *edtAcrescimo, *edtDesconto,
        *edtValPagto, *edtDataPagto, *edtCodLocalPag, *edtEspecie, *edtQtdParc;
    QLabel *lblQtdParc, *lblAlterarValores;
    QCheckBox* chbBoletaChegou;
    QPushButton *btnBaixar, *btnCancBaixa, *spbOrigem, *spbLocalizarFatura;
    TDBZLookUpEdit* dbleDesBCO;
};

extern TfrmContasPagar* frmContasPagar;
