#pragma once
// Customers whose open instalments stay below the minimum billing.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelCliFat;
}

class TfrmRelCliFat : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelCliFat(QWidget* parent = nullptr);
    ~TfrmRelCliFat() override;
    Ui::TfrmRelCliFat* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelCliFat* frmRelCliFat;
