#pragma once
// "Relatório de vendas por grupo": the period, the margin kind and the sellers whose sales count;
// "&Imprimir" prints the groups and their makers.
#include "reports/sales/RelVendasPorGrupo.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelVendasPorGrupo;
}

class TfrmRelVendasPorGrupo : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelVendasPorGrupo(QWidget* parent = nullptr);
    ~TfrmRelVendasPorGrupo() override;
    Ui::TfrmRelVendasPorGrupo* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    orv::relatorios::vendasgrupo::TFiltrosVendasGrupo Filtros() const;
};

extern TfrmRelVendasPorGrupo* frmRelVendasPorGrupo;
