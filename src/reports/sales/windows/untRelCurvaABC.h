#pragma once
// "Relatório de Curva ABC": the period, seller, customer (with its activity for the customer
// curve), manufacturer, description, product and payment forms; the kind, mode, ranking and the
// code printed. The progress of the customer curves shows in the panel below the filters.
#include "reports/sales/RelCurvaABC.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelCurvaABC;
}

class TfrmRelCurvaABC : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelCurvaABC(QWidget* parent = nullptr);
    ~TfrmRelCurvaABC() override;
    orv::relatorios::curvaabc::TFiltrosCurva Filtros() const;
    Ui::TfrmRelCurvaABC* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;

private:
    void CarregaFinalizadoras();
    void TipoChange();
    bool m_mostrado = false;
};

extern TfrmRelCurvaABC* frmRelCurvaABC;
