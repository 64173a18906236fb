#pragma once
// "Localizar Pedido de Venda": the modal search of the sales-order window (F2).
#include "sales/pedidos/LocalizaPedido.h"

#include <QDialog>

namespace Ui {
class TfrmLocalizaPV;
}
class TModeloLocalizaPV;

class TfrmLocalizaPV : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocalizaPV(QWidget* parent = nullptr);
    ~TfrmLocalizaPV() override;

    int PedidoEscolhido = 0;
    void btnFiltrarClick();
    void btnConfirmarClick();
    Ui::TfrmLocalizaPV* ui;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TModeloLocalizaPV* m_modelo;
};

// Shows the search; the order picked, 0 when none.
int LocalizaPV(QWidget* parent = nullptr);
