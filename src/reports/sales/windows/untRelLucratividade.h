#pragma once
// "Relatório de Lucratividade": the period, the profit range of the per-order layout, the product
// and customer filters, origin, margin kind and the three check lists; the print is the
// profitability report's.
#include "reports/sales/RelLucratividade.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelLucratividade;
}

class TfrmRelLucratividade : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelLucratividade(QWidget* parent = nullptr);
    ~TfrmRelLucratividade() override;
    orv::relatorios::lucratividade::TFiltrosLucratividade Filtros() const;
    Ui::TfrmRelLucratividade* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void HabilitaFaixa();
};

extern TfrmRelLucratividade* frmRelLucratividade;
