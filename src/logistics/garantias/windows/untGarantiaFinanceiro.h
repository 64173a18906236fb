#pragma once
// The receivable of a claim's order: its instalments, reduced by the claimed item or replaced by a
// credit to the customer.
#include "logistics/garantias/Garantias.h"

#include <QDialog>

namespace Ui {
class TfrmGarantiaFinanceiro;
}

class TfrmGarantiaFinanceiro : public QDialog {
    Q_OBJECT
public:
    TfrmGarantiaFinanceiro(const orv::garantias::TGarantia& g, QWidget* parent = nullptr);
    ~TfrmGarantiaFinanceiro() override;
    Ui::TfrmGarantiaFinanceiro* ui;
    void btnAjustarClick();
    void btnCreditoClick();

private:
    void CarregaParcelas();
    orv::garantias::TGarantia m_garantia;
    QVector<orv::garantias::TParcelaOrigem> m_parcelas;
};
