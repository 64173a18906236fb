#pragma once
// "Relatório de saída de produtos": the period, customer, referring customer, installer, product
// filters, tax codes, promotion, storage location, the sellers, payment forms and conditions
// marked, and the page title; the print is the products sold report's.
#include "reports/sales/RelSaidaProdutos.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelSaidaProdutos;
}

class TfrmRelSaidaProdutos : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelSaidaProdutos(QWidget* parent = nullptr);
    ~TfrmRelSaidaProdutos() override;
    orv::relatorios::saidaprodutos::TFiltrosSaida Filtros() const;
    Ui::TfrmRelSaidaProdutos* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelSaidaProdutos* frmRelSaidaProdutos;
