#pragma once
// The dialog that adds an item to a composition or changes an item's quantity.
#include <QDialog>
#include <QTableWidget>
#include <functional>

namespace Ui {
class TfrmEditaComp;
}

class TfrmEditaComp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaComp(QWidget* parent = nullptr);
    ~TfrmEditaComp() override;

    // Set by the composition window before showing.
    QString Modo;      // "I" adds (several in a row), "A" changes the quantity of CodPro
    QString CodComp;
    QString CodPro;
    QTableWidget* stgProdutos = nullptr;   // the owner's grid
    std::function<void()> CarregaItens;    // the owner's reload

    Ui::TfrmEditaComp* ui;

public slots:
    void bitConfirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool MostraProduto();
};
