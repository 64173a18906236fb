#pragma once
// Orders that never passed the cashier: the period and the payment forms, all marked when shown.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelPedidosNaoRec;
}

class TfrmRelPedidosNaoRec : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelPedidosNaoRec(QWidget* parent = nullptr);
    ~TfrmRelPedidosNaoRec() override;
    Ui::TfrmRelPedidosNaoRec* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void showEvent(QShowEvent* e) override;
    void Finalizadoras(bool marcadas);
};

extern TfrmRelPedidosNaoRec* frmRelPedidosNaoRec;
