#pragma once
// The delivery report's filters: period, customer, delivery man, seller and the kind of report.
#include <QWidget>

namespace Ui {
class TfrmRelEntrega;
}

class TfrmRelEntrega : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelEntrega(QWidget* parent = nullptr);
    ~TfrmRelEntrega() override;

    Ui::TfrmRelEntrega* ui;
    void btnImprimirClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TfrmRelEntrega* frmRelEntrega;
