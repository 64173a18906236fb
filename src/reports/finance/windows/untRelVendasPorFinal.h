#pragma once
// Sales by payment form, per seller or order by order.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelVendasPorFinal;
}

class TfrmRelVendasPorFinal : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelVendasPorFinal(QWidget* parent = nullptr);
    ~TfrmRelVendasPorFinal() override;
    Ui::TfrmRelVendasPorFinal* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void Finalizadoras();
};

extern TfrmRelVendasPorFinal* frmRelVendasPorFinal;
