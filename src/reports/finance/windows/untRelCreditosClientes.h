/*
 * Declares the customer credits window, with its validation and print hooks and the global pointer
 * its opener uses.
 */
#pragma once
// Customer credits, used and not used, by customer.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelCreditoCli;
}

class TfrmRelCreditoCli : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelCreditoCli(QWidget* parent = nullptr);
    ~TfrmRelCreditoCli() override;
    // Owned by the window: the destructor deletes it.
    Ui::TfrmRelCreditoCli* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelCreditoCli* frmRelCreditoCli;
