#pragma once
// The supplier's answer to a claim: the day, the return invoice, granted or denied, and whether
// the customer gets a credit.
#include "logistics/garantias/Garantias.h"

#include <QDialog>

namespace Ui {
class TfrmFinalizaGarantia;
}

class TfrmFinalizaGarantia : public QDialog {
    Q_OBJECT
public:
    TfrmFinalizaGarantia(const orv::garantias::TGarantia& g, QWidget* parent = nullptr);
    ~TfrmFinalizaGarantia() override;
    Ui::TfrmFinalizaGarantia* ui;
    void btnConfirmarClick();

private:
    orv::garantias::TGarantia m_garantia;
};
