/*
 * Declares the window that turns its widgets into a TFiltroEntProd, with the hooks the base report
 * window calls to check and print.
 */
#pragma once
// The purchase invoices entered, by invoice or by supplier, analytic or synthetic.
#include "reports/stock/RelEntProd.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelEntProd;
}

class TfrmRelEntProd : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelEntProd(QWidget* parent = nullptr);
    ~TfrmRelEntProd() override;
    orv::relatorios::estoque::TFiltroEntProd Filtro() const;
    Ui::TfrmRelEntProd* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;

private:
    // Refills the sort options, so it resets the chosen order.
    void TrocaTipo();
    // Switches which controls are enabled without clearing them.
    void TrocaLayout();
};

extern TfrmRelEntProd* frmRelEntProd;
