#pragma once
// "Relatório de Serviços": period, service, customer, installer, seller, the orders' and lines'
// state, supplier, plate, which services and their order; the print is the services report's.
#include "reports/sales/RelServicos.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelServicos;
}

class TfrmRelServicos : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelServicos(QWidget* parent = nullptr);
    ~TfrmRelServicos() override;
    orv::relatorios::servicos::TFiltrosServicos Filtros() const;
    Ui::TfrmRelServicos* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void TrocaServicos();
};

extern TfrmRelServicos* frmRelServicos;
