#pragma once
// The price of the current product under each payment condition (F6 in the product search).
#include <QDialog>
#include <memory>

namespace Ui {
class TfrmPrecosCondPag;
}

namespace orv {

class TfrmPrecosCondPag : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrecosCondPag(QWidget* parent = nullptr);
    ~TfrmPrecosCondPag() override;
    void Preenche(double Preco);
    Ui::TfrmPrecosCondPag* ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfrmPrecosCondPag> m_ui;
};

// Fills a new window for the unit price and shows it modally.
void MostraPrecosCondPag(double Preco, QWidget* parent = nullptr);

}  // namespace orv
