#pragma once
// "Visão Geral": the overview at a reference date; the sections live in RelVisaoGeral.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelVisaoGeral;
}

class TfrmRelVisaoGeral : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelVisaoGeral(QWidget* parent = nullptr);
    ~TfrmRelVisaoGeral() override;
    Ui::TfrmRelVisaoGeral* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelVisaoGeral* frmRelVisaoGeral;
