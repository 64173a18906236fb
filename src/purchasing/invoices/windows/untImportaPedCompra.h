#pragma once
// "Importação de Pedido de Compra": the purchase order whose items become the invoice's items, with
// the rates and choices they share.
#include "purchasing/invoices/PedidoNaNota.h"

#include <QDialog>
#include <functional>

namespace Ui {
class TfrmImportaPedCompra;
}

class TfrmImportaPedCompra : public QDialog {
    Q_OBJECT
public:
    TfrmImportaPedCompra(int codFor, const QString& numNF, const QString& statusVisto, QWidget* parent = nullptr);
    ~TfrmImportaPedCompra() override;
    // The order chosen (code, buyer) and, after "&Confirmar", what the import did.
    std::function<void(const QString& codPed, const QString& comprador)> AoEscolher;
    orv::TResultadoImportaPedido Resultado;
    Ui::TfrmImportaPedCompra* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool PedidoDigitado();
    void btnConfirmarClick();
    int m_codFor;
    QString m_numNF, m_status;
};
