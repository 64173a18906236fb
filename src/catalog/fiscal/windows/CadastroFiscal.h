#pragma once
// What the fiscal-code registry windows (classifications, CEST codes, CFOP) share on top of the
// base registry window: the rights of their module applied when first shown, Confirmar open in every
// mode but Pesquisa, a failed check shown as a warning with the focus on its field, and a hook each
// window uses to set its own fields after every mode change and Limpar.
#include "foundation/windows/untCadastro.h"
#include "catalog/fiscal/CodigosFiscais.h"

class TfrmCadastroFiscal : public TfrmCadastro {
    Q_OBJECT
public:
    explicit TfrmCadastroFiscal(int modulo, QWidget* parent = nullptr);

    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnExcluirClick() override;
    void btnPesquisarClick() override;
    void btnLimparClick() override;

protected:
    // Puts the window's own fields (a widget built from its .ui) into the base's panel.
    void InstalaCampos(QWidget* campos);
    // After each mode change and Limpar: the fields are empty, enabled by their Tag.
    virtual void AposModo() {}
    // Shows the failure and puts the focus on its field; false when there was one.
    bool Aceita(const std::optional<orv::TFalhaFiscal>& falha, const QMap<QString, QWidget*>& campos);
    // The end of a save: the window is cleared as by Limpar, keeping the mode.
    void AposGravar();
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    int m_modulo;

private:
    void Ajusta();
    bool m_direitosAplicados = false;
};
