#pragma once
// "Relatório de lista de preços": the filters, the layout, the prices and the adjustment index of
// the price list.
#include "reports/RelListaPrecos.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelListaPrecos;
}

class TfrmRelListaPrecos : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelListaPrecos(QWidget* parent = nullptr);
    ~TfrmRelListaPrecos() override;
    orv::relatorios::TFiltroListaPrecos Filtro() const;
    Ui::TfrmRelListaPrecos* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelListaPrecos* frmRelListaPrecos;
