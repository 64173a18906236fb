#pragma once
// "Movimentação Diária": the cashier openings of a period with their payment forms; the print
// lives in RelMovDiaria.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelMovDiaria;
}

class TfrmRelMovDiaria : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelMovDiaria(QWidget* parent = nullptr);
    ~TfrmRelMovDiaria() override;
    Ui::TfrmRelMovDiaria* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelMovDiaria* frmRelMovDiaria;
