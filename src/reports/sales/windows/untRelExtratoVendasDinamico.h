#pragma once
// "Extrato de Vendas Dinâmicas": the period and the seller; the print is the free-form statement's.
#include "reports/sales/RelExtratoVendasDinamico.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelExtratoVendasDinamico;
}

class TfrmRelExtratoVendasDinamico : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelExtratoVendasDinamico(QWidget* parent = nullptr);
    ~TfrmRelExtratoVendasDinamico() override;
    orv::relatorios::vendasdinamicas::TFiltrosVendasDinamicas Filtros() const;
    Ui::TfrmRelExtratoVendasDinamico* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelExtratoVendasDinamico* frmRelExtratoVendasDinamico;
