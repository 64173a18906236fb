#pragma once
// "Relação de Vendas" (module 99): the hand-kept sales list with its editor "Edição de Itens".
#include "reports/sales/windows/untEditaItensRelacaoVenda.h"

namespace Ui {
class TfrmRelacaoVendas;
}

class TfrmRelacaoVendas : public orv::relatorios::relacao::TJanelaRelacao {
    Q_OBJECT
public:
    explicit TfrmRelacaoVendas(QWidget* parent = nullptr);
    ~TfrmRelacaoVendas() override;
    Ui::TfrmRelacaoVendas* ui;

protected:
    orv::relatorios::relacao::TEditorRelacao* CriaEditor() override { return new TfrmEditaItensRelacaoVenda(this); }
};

extern TfrmRelacaoVendas* frmRelacaoVendas;
