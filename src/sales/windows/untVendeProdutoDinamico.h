#pragma once
// "Venda de produto dinâmico" (F10 of the sales terminal): a part that is not in the catalogue,
// typed with its manufacturer, reference, description, cost, quantity, price and discount, and
// written into the terminal's quote under a placeholder product.
#include "sales/TerminalVendas.h"

#include <QDialog>

namespace Ui {
class TfrmVendeProdutoDinamico;
}
class QLineEdit;

class TfrmVendeProdutoDinamico : public QDialog {
    Q_OBJECT
public:
    TfrmVendeProdutoDinamico(orv::vendas::TTerminalVendas& terminal, QWidget* parent = nullptr);
    ~TfrmVendeProdutoDinamico() override;
    void btnConfirmarClick();
    int Codigo = 1;    // the placeholder code written; 1 while nothing was
    Ui::TfrmVendeProdutoDinamico* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    double Numero(const QLineEdit* e) const;
    // A value field left: formatted, then the discount and the total follow.
    void SaiValor(QLineEdit* e, bool recalcula);
    void CalculaDesconto(bool doPercentual);
    orv::vendas::TTerminalVendas& m_terminal;
};

// Creates the dialog, shows it modally and frees it. True when a line was written.
bool VendeProdutoDinamico(orv::vendas::TTerminalVendas& terminal, QWidget* pai = nullptr);
