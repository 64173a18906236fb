/*
 * Declares the window that collects a date, maker, product description, type and order, exposes
 * them as one filter through Filtro, and overrides the base window's validation and printing
 * steps.
 */
#pragma once
// Products whose sale price has not changed since a date.
#include "reports/stock/RelProdSemGiro.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelProdSemAlt;
}

class TfrmRelProdSemAlt : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelProdSemAlt(QWidget* parent = nullptr);
    ~TfrmRelProdSemAlt() override;
    orv::relatorios::estoque::TFiltroSemAlteracao Filtro() const;
    Ui::TfrmRelProdSemAlt* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

extern TfrmRelProdSemAlt* frmRelProdSemAlt;
