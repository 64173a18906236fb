#pragma once
// "Relatório de faturamento": quote, order, pre-sale and the document that billed each sale.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelFaturamento;
}

class TfrmRelFaturamento : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelFaturamento(QWidget* parent = nullptr);
    ~TfrmRelFaturamento() override;

    Ui::TfrmRelFaturamento* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

extern TfrmRelFaturamento* frmRelFaturamento;
