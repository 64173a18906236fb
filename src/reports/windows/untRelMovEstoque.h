#pragma once
// "Relatório de Movimentação de Estoque": the stock history of one product, chosen through five
// linked lookups (code, manufacturer's reference, internal reference, description, manufacturer).
#include "reports/RelMovEstoque.h"
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelMovEstoque;
}
class TDBZLookUpEdit;

class TfrmRelMovEstoque : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelMovEstoque(QWidget* parent = nullptr);
    ~TfrmRelMovEstoque() override;
    orv::relatorios::TFiltroMovEstoque Filtro() const;
    Ui::TfrmRelMovEstoque* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;

private:
    void ConfiguraProduto(TDBZLookUpEdit* l, const QString& condicao, const QString& campo, const QString& retorno,
                          const QString& titulo);
    void LimpaCampos();
};

extern TfrmRelMovEstoque* frmRelMovEstoque;
