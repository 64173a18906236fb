#pragma once
// "Seleção de vendedores": the seller chosen by code or name, with the seller's password when the
// seller has one. The sales terminal opens it when shown and on F4; the quote selection opens it
// with a seller fixed, only to ask that seller's password.
#include "sales/TerminalVendas.h"

#include <QDialog>
#include <optional>

namespace Ui {
class TfrmSelecionaVendedor;
}

class TfrmSelecionaVendedor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionaVendedor(QWidget* parent = nullptr);
    ~TfrmSelecionaVendedor() override;

    // The seller confirmed (empty when cancelled) and whether the password was asked.
    std::optional<orv::vendas::TVendedorTerminal> Escolhido;
    bool ComSenha = false;
    // Fills and locks the seller: only the password is asked.
    void FixaVendedor(int codigo, const QString& nome);
    void btnConfirmarClick();
    Ui::TfrmSelecionaVendedor* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    bool Localiza(bool avisa);
    std::optional<orv::vendas::TVendedorTerminal> m_lido;
};

struct TSelecaoVendedor {
    orv::vendas::TVendedorTerminal Vendedor;
    bool ComSenha = false;
};
// The dialog, modal. `fixo`: a seller whose password alone is asked. Empty when cancelled.
std::optional<TSelecaoVendedor> SelecionaVendedor(QWidget* pai, const std::optional<orv::vendas::TVendedorTerminal>& fixo = {});
