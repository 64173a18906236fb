#pragma once
// The dialog that adds similars to a product, spreading each one step through the known similars.
#include <QDialog>
#include <functional>

namespace Ui {
class TfrmEditaSimilares;
}

class TfrmEditaSimilares : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaSimilares(QWidget* parent = nullptr);
    ~TfrmEditaSimilares() override;

    int CodPro = 0;                 // the product
    QString ReferenciaProduto;      // its reference and maker as on the product window
    int FabricanteProduto = 0;
    std::function<void()> CarregaSimilares;
    std::function<QString()> PesquisaProduto;  // F4: the product search, returns a code or empty

    Ui::TfrmEditaSimilares* ui;

public slots:
    void bitConfirmarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool BuscaFabricante();
    void BuscaFabricantePorNome();
};
