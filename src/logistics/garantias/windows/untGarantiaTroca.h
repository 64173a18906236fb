#pragma once
// The exchange of a claim: payment form, condition and seller of the replacement order, and
// whether it gets a receivable.
#include "logistics/garantias/Garantias.h"

#include <QDialog>

class QLineEdit;

namespace Ui {
class TfrmGarantiaTroca;
}

class TfrmGarantiaTroca : public QDialog {
    Q_OBJECT
public:
    TfrmGarantiaTroca(const orv::garantias::TGarantia& g, QWidget* parent = nullptr);
    ~TfrmGarantiaTroca() override;
    Ui::TfrmGarantiaTroca* ui;
    int PedidoTroca = 0;   // the replacement order once written
    void btnConfirmarClick();

private:
    bool Confere(QLineEdit* codigo);
    orv::garantias::TGarantia m_garantia;
};
