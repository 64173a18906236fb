#pragma once
// "Contas a receber": receivable documents kept by hand. The header (CTRECEB) and its instalments
// (CTITREC) are edited in the base's two buffers; confirming hands both to GravaDocumento (or
// ExcluiDocumento), which writes only what changed since the load and refuses anything another
// workstation changed meanwhile. Settling an instalment and cancelling a settlement run at once in
// their own transaction, through the settlement dialog, and reload the document.
#include "finance/registros/Documentos.h"
#include "foundation/windows/untCadastroItens.h"

#include <functional>
#include <optional>

namespace orv {
class TImpressoraTexto;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDBZLookUpEdit;
class TGradeParcelasReceber;

class TfrmContasReceber : public TfrmCadastroItens {
    Q_OBJECT
public:
    explicit TfrmContasReceber(QWidget* parent = nullptr);
    ~TfrmContasReceber() override;

    QStringList ListaAuditoria;
    QString TextoAlteracaoParcela;
    bool IncluindoCredito = false;   // a customer credit is being entered or is open
    bool BuscaPorDuplicata = false;  // the next document search matches instalment labels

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
    void btnIncluirCreditoClick();
    void btnListarClick() override;
    void spbOrigemClick();
    void spbLocalizarFaturaClick();
    void btnReciboClick();
    void btnEnviarEmailClick();
    void btnImprimeFaturaClick();
    void btnNFeClick();
    // The document look-up over the typed document (or label) and customer: one document found is
    // loaded, several are listed to choose from. True when a document was loaded.
    bool LocalizaDocumento();
    // Reads the document the customer and document fields name; false (with a message) when absent.
    bool CarregaDocumentoTela();
    void AjustaBotoes();

    QLineEdit *edtCodCli, *dbleDocumento, *edtDataEmi, *edtValorFat, *edtObservacao, *edtCodFinal, *edtVlrDesconto,
        *edtCodConta;
    TDBZLookUpEdit *dbleNomeCli, *dbleDesFinal, *dbleConta, *dbleDesLocalPag;
    QLineEdit *edtNPrest, *edtDuplicata, *edtValPrest, *edtDataVenc, *edtAcrescimo, *edtDesconto, *edtCodLocalPag,
        *edtEspecie, *edtValPagto, *edtDataPagto, *edtNossoNumero;
    QCheckBox *chbInativa, *chbBoletaChegou;
    QPushButton *btnBaixar, *btnCancBaixa, *btnNossoNumero, *btnAlternar, *btnRecibo, *spbOrigem, *spbLocalizarFatura;
    QPushButton* btnImprimeFatura;
    QToolButton *btnIncluirCredito, *btnEnviarEmail;
    QLabel *lblIncluirCredito, *lblAlterarValores;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool BuscaCliente();
    bool Busca(QLineEdit* codigo, QLineEdit* nome, const QString& sql);
    bool Credito() const;
    bool DireitoPleno() const;
    // The instalment of the current row as loaded, when it was.
    const orv::financeiro::TItemDocumento* ParcelaCarregada() const;
    orv::financeiro::TItemDocumento ParcelaDaLinha() const;
    orv::financeiro::TDocumento DocumentoDaTela();
    void Recarrega();
    // A credit's value is stored negative, whatever sign was typed.
    void AjustaValorCredito();
    void ImprimeTexto(const std::function<void(orv::TImpressoraTexto&)>& monta);
    std::optional<orv::financeiro::TDocumento> m_carregado;
    bool m_conferindoSaida = false;   // a check on leaving a field is showing its message
    QString m_nossoNumeroLido;
    TGradeParcelasReceber* m_grade = nullptr;
    QLineEdit* m_fezRemessa = nullptr;
    QPushButton* btnNFe = nullptr;   // the NF-e export of the document or its group
};

extern TfrmContasReceber* frmContasReceber;
