#pragma once
// The selection window of several payables (see untMultiContas.h for what both windows share).
#include "finance/caixa/windows/untMultiContas.h"

namespace Ui {
class TfrmMultiPagto;
}

class TfrmMultiPagto : public TSelecaoMultiplaBase {
    Q_OBJECT
public:
    explicit TfrmMultiPagto(QWidget* parent = nullptr);
    ~TfrmMultiPagto() override;

private:
    std::unique_ptr<Ui::TfrmMultiPagto> ui;
};

extern TfrmMultiPagto* frmMultiPagto;
