#pragma once
// "Relatório de Fluxo de Caixa": the period's cash position day by day in a grid and a line
// chart, its print and a day's detail. The load lives in RelFluxoCaixa; the print and the detail
// read what was loaded, whatever the edits show now.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelFluxoCaixa;
}
class QChartView;
class QLineSeries;

class TfrmRelFluxoCaixa : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelFluxoCaixa(QWidget* parent = nullptr);
    ~TfrmRelFluxoCaixa() override;
    Ui::TfrmRelFluxoCaixa* ui;
    QChartView* chtFluxo = nullptr;
    QLineSeries* Series1 = nullptr;
    QLineSeries* Series2 = nullptr;

    void CarregaFluxo();
    void btnDetalheDiaClick();

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void Carregar();
    void LimpaFluxo();
    QString m_especie;   // the kind the grid was loaded with: the detail adds up to its row
};

extern TfrmRelFluxoCaixa* frmRelFluxoCaixa;
