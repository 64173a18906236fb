#pragma once
// The purchase entries of a period by the CFOP of their items.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelEntradasPorCFOP;
}

class TfrmRelEntradasPorCFOP : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelEntradasPorCFOP(QWidget* parent = nullptr);
    ~TfrmRelEntradasPorCFOP() override;
    Ui::TfrmRelEntradasPorCFOP* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelEntradasPorCFOP* frmRelEntradasPorCFOP;
