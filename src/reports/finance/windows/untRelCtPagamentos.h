#pragma once
// "Relatório de pagamentos": the filters of the payables report; the query and the layouts live
// in RelCtPagamentos.
#include "reports/finance/RelCtPagamentos.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelCtPagamentos;
}

class TfrmRelCtPagamentos : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelCtPagamentos(QWidget* parent = nullptr);
    ~TfrmRelCtPagamentos() override;
    orv::relatorios::ctpag::TEstadoRelCtPag Estado() const;
    Ui::TfrmRelCtPagamentos* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void CarregaFinalizadoras();
    void MostraSemFinalizadora();
};

extern TfrmRelCtPagamentos* frmRelCtPagamentos;
