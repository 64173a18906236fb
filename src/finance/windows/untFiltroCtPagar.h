#pragma once
// The listing filter of the payable instalments of the payables register: chooses the instalments and shows them in the generic list.
#include "finance/windows/FiltroListagemContas.h"

namespace Ui {
class TfrmFiltroCtPagar;
}

class TfrmFiltroCtPagar : public TFiltroListagemContas {
    Q_OBJECT
public:
    explicit TfrmFiltroCtPagar(QWidget* parent = nullptr);
    ~TfrmFiltroCtPagar() override;

private:
    Ui::TfrmFiltroCtPagar* ui;
};

extern TfrmFiltroCtPagar* frmFiltroCtPagar;
