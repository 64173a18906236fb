#pragma once
// "Relatório de Recebimentos": the filters of the receivables report. The rules between the
// controls live in TEstadoRelCtReceb; the window copies its edits into that state, runs the step
// of the control the user acted on and shows the state again.
#include "reports/finance/EstadoRelCtReceb.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelCtRecebimentos;
}

class TfrmRelCtRecebimentos : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelCtRecebimentos(QWidget* parent = nullptr);
    ~TfrmRelCtRecebimentos() override;
    // The state as the controls stand now.
    orv::relatorios::ctreceb::TEstadoRelCtReceb Estado();
    Ui::TfrmRelCtRecebimentos* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Le();
    void Mostra();
    void CarregaFinalizadoras();
    template <class F>
    void Passo(F f) {
        Le();
        f(m_e);
        Mostra();
    }
    orv::relatorios::ctreceb::TEstadoRelCtReceb m_e;
};

extern TfrmRelCtRecebimentos* frmRelCtRecebimentos;
