#pragma once
// "Unifica plano de contas": one account folded into another, with its audit line.
#include <QWidget>

namespace Ui {
class TfrmUnificaContas;
}
class QLineEdit;
class TDBZLookUpEdit;

class TfrmUnificaContas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUnificaContas(QWidget* parent = nullptr);
    ~TfrmUnificaContas() override;
    Ui::TfrmUnificaContas* ui;

    void Confirmar();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(class QKeyEvent* e) override;

private:
    bool Busca(QLineEdit* codigo, TDBZLookUpEdit* nome);
    void Limpa();
};

extern TfrmUnificaContas* frmUnificaContas;
