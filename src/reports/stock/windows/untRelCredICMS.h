#pragma once
// The ICMS credit of the purchase invoices of a period.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelCredICMS;
}

class TfrmRelCredICMS : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelCredICMS(QWidget* parent = nullptr);
    ~TfrmRelCredICMS() override;
    Ui::TfrmRelCredICMS* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelCredICMS* frmRelCredICMS;
