#pragma once
// "Relatório de necessidade de compra": the kind, the sales period (below the turnover only),
// manufacturer, description, location range, how many weeks, fortnights or months to cover, which
// products without need to add, the turnover period, the analytic extras, the code printed, the
// order and the ABC classes.
#include "reports/sales/RelNecessidadeCompra.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelNecessidadeCompra;
}

class TfrmRelNecessidadeCompra : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelNecessidadeCompra(QWidget* parent = nullptr);
    ~TfrmRelNecessidadeCompra() override;
    orv::relatorios::necessidade::TFiltrosNecessidade Filtros() const;
    Ui::TfrmRelNecessidadeCompra* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;

private:
    void TipoChange();
    void Limpa();
    void AcertaMultiplicador();
    bool m_mostrado = false;
};

extern TfrmRelNecessidadeCompra* frmRelNecessidadeCompra;
