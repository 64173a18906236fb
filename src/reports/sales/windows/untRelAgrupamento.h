#pragma once
// "Relatório de agrupamento por parcelas" (module 188): one page per instalment of a receivable grouping.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelAgrupamento;
}

class TfrmRelAgrupamento : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelAgrupamento(QWidget* parent = nullptr);
    ~TfrmRelAgrupamento() override;

    Ui::TfrmRelAgrupamento* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

extern TfrmRelAgrupamento* frmRelAgrupamento;
