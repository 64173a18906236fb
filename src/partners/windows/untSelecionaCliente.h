#pragma once
// The customer selection dialog: other windows (the sales terminal, the customer card) call
//
//   QString codigo;
//   if (TfrmSelecionaCliente::SelecionaCliente(codigo)) { edtCodCli->setText(codigo); ... look it up ... }
//
// to let the user pick a customer by code, by name or trade name, by CPF or by CNPJ. Inactive
// customers are refused, and so are another seller's while the sales terminal has stated its
// seller rule (DefineVendedorTerminal, partners/SelecaoCliente.h). The dialog writes nothing.
#include "partners/SelecaoCliente.h"

#include <QDialog>
#include <optional>

namespace Ui {
class TfrmSelecionaCliente;
}

class TfrmSelecionaCliente : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionaCliente(QWidget* parent = nullptr);
    ~TfrmSelecionaCliente() override;

    // Shows the dialog modally; Codigo gets the chosen customer's code, trimmed, or empty text when
    // the user cancelled. True when a customer was chosen.
    static bool SelecionaCliente(QString& Codigo, QWidget* parent = nullptr);

    bool BuscaPorCodigo();
    void BuscaPorNome();
    void btnConfirmarClick();
    void btnCancelarClick();
    Ui::TfrmSelecionaCliente* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Lembra(const orv::TClienteSelecao& c);
    std::optional<orv::TClienteSelecao> m_cliente;  // the customer last found
};

extern TfrmSelecionaCliente* frmSelecionaCliente;
