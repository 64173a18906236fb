#pragma once
// Stock zero or negative: the stock-level list's filters and print.
#include "reports/windows/JanelaNivelEstoque.h"

namespace Ui {
class TfrmRelEstZero;
}

class TfrmRelEstZero : public orv::relatorios::TJanelaNivelEstoque {
    Q_OBJECT
public:
    explicit TfrmRelEstZero(QWidget* parent = nullptr);
    ~TfrmRelEstZero() override;
    Ui::TfrmRelEstZero* ui;
};

extern TfrmRelEstZero* frmRelEstZero;
