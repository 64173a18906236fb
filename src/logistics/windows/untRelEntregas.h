#pragma once
// The deliveries report of the classic delivery orders: by order, the number of deliveries per
// destination, or per delivery man and day, filtered by dates, destination and delivery men.
#include <QWidget>

namespace Ui {
class TfrmRelEntregas;
}

class TfrmRelEntregas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelEntregas(QWidget* parent = nullptr);
    ~TfrmRelEntregas() override;

    Ui::TfrmRelEntregas* ui;
    void btnImprimirClick();
    void btnLimparClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CarregaEntregadores();
    void AjustaTipo();
};

extern TfrmRelEntregas* frmRelEntregas;
