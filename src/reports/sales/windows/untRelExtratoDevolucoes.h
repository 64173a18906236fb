#pragma once
// "Extrato de Devoluções": the layout, the order and return dates, the customer, the seller and
// whether cancelled orders count as returned; the print is the returns statement's.
#include "reports/sales/RelExtratoDevolucoes.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelExtratoDevolucoes;
}

class TfrmRelExtratoDevolucoes : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelExtratoDevolucoes(QWidget* parent = nullptr);
    ~TfrmRelExtratoDevolucoes() override;
    orv::relatorios::devolucoes::TFiltrosDevolucoes Filtros() const;
    Ui::TfrmRelExtratoDevolucoes* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelExtratoDevolucoes* frmRelExtratoDevolucoes;
