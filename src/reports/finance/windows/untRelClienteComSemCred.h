/*
 * Declares the window, its two hooks into the report base class, and the global pointer through
 * which it is opened.
 */
#pragma once
// Customers with and without credit: limit, used, available, blocked.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelClienteComSemCred;
}

class TfrmRelClienteComSemCred : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelClienteComSemCred(QWidget* parent = nullptr);
    ~TfrmRelClienteComSemCred() override;
    // Created in the constructor and deleted in the destructor.
    Ui::TfrmRelClienteComSemCred* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelClienteComSemCred* frmRelClienteComSemCred;
