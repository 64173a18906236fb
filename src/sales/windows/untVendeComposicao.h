#pragma once
// "Venda de composição" (F6 of the sales terminal): the compositions narrowed by model, maker and
// year, the chosen kit's items with their prices under the quote's condition, and how many kits
// go into the quote.
#include "sales/TerminalVendas.h"
#include "sales/VendaComposicao.h"

#include <QDialog>

namespace Ui {
class TfrmVendeComposicao;
}
class QLineEdit;

class TfrmVendeComposicao : public QDialog {
    Q_OBJECT
public:
    TfrmVendeComposicao(orv::vendas::TTerminalVendas& terminal, QWidget* parent = nullptr);
    ~TfrmVendeComposicao() override;
    // Fills the grid and "Preço" for the composition code in the dialog.
    void CarregaComposicao();
    void btnLimparClick();
    void btnConfirmarClick();
    Ui::TfrmVendeComposicao* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SaiModelo();
    void SaiMontadora();
    bool SaiCodComposicao();
    void SaiDesComposicao();
    std::optional<int> Codigo(const QLineEdit* e) const;
    QVector<orv::vendas::TComposicaoLista> Composicoes(const QString& inicio) const;
    orv::vendas::TTerminalVendas& m_terminal;
    int m_carregada = 0;   // the composition shown in the grid; 0: none
};

// Creates the dialog, shows it modally and frees it. True when the kit went into the quote.
bool VendeComposicao(orv::vendas::TTerminalVendas& terminal, QWidget* pai = nullptr);
