#pragma once
// "Relação de Vendas de Vendedores x Fabricante": the period, manufacturer, group and the sellers
// marked; the print is the seller-by-manufacturer report's.
#include "reports/sales/RelVendasVendFabr.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelVendasVendFabr;
}

class TfrmRelVendasVendFabr : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelVendasVendFabr(QWidget* parent = nullptr);
    ~TfrmRelVendasVendFabr() override;
    orv::relatorios::vendfabr::TFiltrosVendFabr Filtros() const;
    Ui::TfrmRelVendasVendFabr* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void CarregaVendedores();
};

extern TfrmRelVendasVendFabr* frmRelVendasVendFabr;
