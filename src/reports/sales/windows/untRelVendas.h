#pragma once
// The printed Vendas list: the entries of the hand-kept list with their total.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelVendas;
}

class TfrmRelVendas : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelVendas(QWidget* parent = nullptr);
    ~TfrmRelVendas() override;
    void bitLimparClick();
    Ui::TfrmRelVendas* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

extern TfrmRelVendas* frmRelVendas;
