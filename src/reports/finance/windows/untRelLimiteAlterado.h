#pragma once
// Customers whose credit limit changed: the last change or the history.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelLimiteAlterado;
}

class TfrmRelLimiteAlterado : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelLimiteAlterado(QWidget* parent = nullptr);
    ~TfrmRelLimiteAlterado() override;
    Ui::TfrmRelLimiteAlterado* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void showEvent(QShowEvent* e) override;
};

extern TfrmRelLimiteAlterado* frmRelLimiteAlterado;
