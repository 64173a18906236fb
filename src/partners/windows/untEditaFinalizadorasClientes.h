#pragma once
// Adds payment forms to one customer's list, one statement each, while the dialog stays open.
#include <QDialog>
#include <functional>

namespace Ui {
class TfrmEditaFinalizadorasClientes;
}

class TfrmEditaFinalizadorasClientes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaFinalizadorasClientes(QWidget* parent = nullptr);
    ~TfrmEditaFinalizadorasClientes() override;

    // Shows the dialog modally for the customer; `aposGravar` runs after each form added.
    static void Edita(QWidget* parent, int codCli, const std::function<void()>& aposGravar);

    bool ValidaFinalizadora();
    void btnConfirmarClick();
    Ui::TfrmEditaFinalizadorasClientes* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int m_codCli = 0;
    std::function<void()> m_aposGravar;
};
