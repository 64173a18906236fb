#pragma once
// Active and inactive customers by their last valid order; one month count at a time.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelClientesAtivosInativos;
}

class TfrmRelClientesAtivosInativos : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelClientesAtivosInativos(QWidget* parent = nullptr);
    ~TfrmRelClientesAtivosInativos() override;
    Ui::TfrmRelClientesAtivosInativos* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TfrmRelClientesAtivosInativos* frmRelClientesAtivosInativos;
