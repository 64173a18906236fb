#pragma once
// Stock above the maximum: the stock-level list's filters and print.
#include "reports/windows/JanelaNivelEstoque.h"

namespace Ui {
class TfrmRelProdEstExcesso;
}

class TfrmRelProdEstExcesso : public orv::relatorios::TJanelaNivelEstoque {
    Q_OBJECT
public:
    explicit TfrmRelProdEstExcesso(QWidget* parent = nullptr);
    ~TfrmRelProdEstExcesso() override;
    Ui::TfrmRelProdEstExcesso* ui;
};

extern TfrmRelProdEstExcesso* frmRelProdEstExcesso;
