#pragma once
// "Relatório de comissões": the period, seller, maker, customer, order and payment forms, and the
// layout chosen in "Tipo"; the print is the commission report's.
#include "reports/sales/RelComissoes.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelComissoes;
}

class TfrmRelComissoes : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelComissoes(QWidget* parent = nullptr);
    ~TfrmRelComissoes() override;
    // The filters as the controls stand now.
    orv::relatorios::comissoes::TFiltrosComissao Filtros() const;
    Ui::TfrmRelComissoes* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void CarregaFinalizadoras();
};

extern TfrmRelComissoes* frmRelComissoes;
