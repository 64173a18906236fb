#pragma once
// "Aniversariantes" (module 161): the customers whose birthday falls in a range of days, in a grid and printed.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TFrmAniversariantes;
}

class TFrmAniversariantes : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TFrmAniversariantes(QWidget* parent = nullptr);
    ~TFrmAniversariantes() override;
    void bitFiltrarClick();
    Ui::TFrmAniversariantes* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

extern TFrmAniversariantes* frmTFrmAniversariantes;
