#pragma once
// Products without sales since a date, with their stock valued at cost and at sale price.
#include "reports/stock/RelProdSemGiro.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelProdSemGiro;
}

class TfrmRelProdSemGiro : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelProdSemGiro(QWidget* parent = nullptr);
    ~TfrmRelProdSemGiro() override;
    orv::relatorios::estoque::TFiltroSemGiro Filtro() const;
    Ui::TfrmRelProdSemGiro* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

extern TfrmRelProdSemGiro* frmRelProdSemGiro;
