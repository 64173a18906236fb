#pragma once
// "Relatório de vendas por produto": the period; "&Imprimir" prints the products, "&Exportar" saves
// them as a workbook; the status line follows the run.
#include "reports/sales/RelVendasPorProduto.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelVendasPorProduto;
}

class TfrmRelVendasPorProduto : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelVendasPorProduto(QWidget* parent = nullptr);
    ~TfrmRelVendasPorProduto() override;
    Ui::TfrmRelVendasPorProduto* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void Exporta();
    bool Coleta(orv::relatorios::vendasproduto::TVendasPorProduto& v);
    void Status(const QString& texto);
};

extern TfrmRelVendasPorProduto* frmRelVendasPorProduto;
