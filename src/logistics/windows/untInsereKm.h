#pragma once
// The kilometre dialog of the delivery order window: the odometer reading at each stop.
#include <QDialog>

namespace Ui {
class TfrmInsereKm;
}

class TfrmInsereKm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInsereKm(QWidget* parent = nullptr);
    ~TfrmInsereKm() override;
    // Shows the stops of the order, modal; the readings are compared with the order's departure and
    // arrival as typed in the window. `editaFechada`: a closed order (module 112).
    void InsereKm(int codOrdem, const QString& kmSaida, const QString& kmChegada, bool editavel, bool editaFechada);
    Ui::TfrmInsereKm* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Confirmar();
    int m_ordem = 0;
    bool m_editavel = true, m_editaFechada = false;
    QString m_saida, m_chegada;
};
