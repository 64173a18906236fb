#pragma once
// The fiscal stock history of a product (Ctrl+F5 in the product search).
#include <QDialog>
#include <memory>

namespace Ui {
class TfrmEstoque;
}

namespace orv {

class TfrmEstoque : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEstoque(QWidget* parent = nullptr);
    ~TfrmEstoque() override;
    int CodProduto = 0;
    // Created once and kept (closing only hides it); the date starts 90 days back.
    static void MostraSaldoEstoque(int CodPro, QWidget* parent = nullptr);
    void Carrega();
    Ui::TfrmEstoque* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfrmEstoque> m_ui;
};

}  // namespace orv
