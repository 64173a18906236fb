#pragma once
// The printed Entradas list: the entries of the hand-kept list with their total.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelEntradas;
}

class TfrmRelEntradas : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelEntradas(QWidget* parent = nullptr);
    ~TfrmRelEntradas() override;
    void bitLimparClick();
    Ui::TfrmRelEntradas* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

extern TfrmRelEntradas* frmRelEntradas;
