#pragma once
// The claims report's filters: customer, three periods, order, product, supplier, both sides of a
// claim's state, days since the shipment and the exchanges with or without a receivable.
#include <QWidget>

namespace Ui {
class TfrmRelGarantias;
}

class TfrmRelGarantias : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelGarantias(QWidget* parent = nullptr);
    ~TfrmRelGarantias() override;
    Ui::TfrmRelGarantias* ui;
    void btnImprimirClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

extern TfrmRelGarantias* frmRelGarantias;
