#pragma once
// The two printed reports of the older chart: the accounting entries of one cost unit totalled by
// group, subgroup and account ("Relatório de lançamentos contábeis", module 82) and the chart of
// one cost unit ("Plano de Contas", module 83).
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelLancamentos;
class TfrmRelPlanoContas;
}

class TfrmRelLancamentos : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelLancamentos(QWidget* parent = nullptr);
    ~TfrmRelLancamentos() override;
    Ui::TfrmRelLancamentos* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

class TfrmRelPlanoContas : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelPlanoContas(QWidget* parent = nullptr);
    ~TfrmRelPlanoContas() override;
    Ui::TfrmRelPlanoContas* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
};

extern TfrmRelLancamentos* frmRelLancamentos;
extern TfrmRelPlanoContas* frmRelPlanoContas;
