#pragma once
// Stock below the minimum: the stock-level list's filters and print.
#include "reports/windows/JanelaNivelEstoque.h"

namespace Ui {
class TfrmRelProdEstMin;
}

class TfrmRelProdEstMin : public orv::relatorios::TJanelaNivelEstoque {
    Q_OBJECT
public:
    explicit TfrmRelProdEstMin(QWidget* parent = nullptr);
    ~TfrmRelProdEstMin() override;
    Ui::TfrmRelProdEstMin* ui;
};

extern TfrmRelProdEstMin* frmRelProdEstMin;
