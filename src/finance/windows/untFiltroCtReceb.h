#pragma once
// The listing filter of the receivable instalments of the receivables register: chooses the instalments and shows them in the generic list.
#include "finance/windows/FiltroListagemContas.h"

namespace Ui {
class TfrmFiltroCtReceb;
}

class TfrmFiltroCtReceb : public TFiltroListagemContas {
    Q_OBJECT
public:
    explicit TfrmFiltroCtReceb(QWidget* parent = nullptr);
    ~TfrmFiltroCtReceb() override;

private:
    Ui::TfrmFiltroCtReceb* ui;
};

extern TfrmFiltroCtReceb* frmFiltroCtReceb;
