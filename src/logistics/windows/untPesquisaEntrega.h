#pragma once
// The delivery order search: period, delivery man, customer, supplier, destination name, address or
// note; the chosen order goes back to the delivery order window.
#include <QDialog>

namespace Ui {
class TfrmPesquisaEntrega;
}

class TfrmPesquisaEntrega : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaEntrega(QWidget* parent = nullptr);
    ~TfrmPesquisaEntrega() override;
    // Shows the dialog, modal; the chosen order's number, 0 when none was chosen.
    int Pesquisa();
    Ui::TfrmPesquisaEntrega* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Filtrar();
    void Limpar();
    void Escolhe();
    int m_escolhida = 0;
};
