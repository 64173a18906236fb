#pragma once
// The dialog that adds sale suggestions to a product.
#include <QDialog>
#include <functional>

namespace Ui {
class TfrmEditaProRel;
}

class TfrmEditaProRel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaProRel(QWidget* parent = nullptr);
    ~TfrmEditaProRel() override;

    QString Modo;   // "I" from the product window
    int CodPro = 0;
    std::function<void()> CarregaProdRel;
    std::function<QString()> PesquisaProduto;

    Ui::TfrmEditaProRel* ui;

public slots:
    void bitConfirmarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void MostraProduto();
};
