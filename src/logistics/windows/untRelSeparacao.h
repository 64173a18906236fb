#pragma once
// The picking report's filters: period, customer, picker, seller and the grouping.
#include <QWidget>

namespace Ui {
class TfrmRelSeparacao;
}

class TfrmRelSeparacao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelSeparacao(QWidget* parent = nullptr);
    ~TfrmRelSeparacao() override;

    Ui::TfrmRelSeparacao* ui;
    void btnImprimirClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TfrmRelSeparacao* frmRelSeparacao;
