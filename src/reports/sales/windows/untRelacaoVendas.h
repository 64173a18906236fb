#pragma once
// "Relação de Vendas" (module 99): the hand-kept sales list with its editor "Edição de Itens".
#include "reports/sales/windows/JanelaRelacao.h"

namespace Ui {
class TfrmRelacaoVendas;
class TfrmEditaItensRelacaoVenda;
}

class TfrmEditaItensRelacaoVenda : public orv::relatorios::relacao::TEditorRelacao {
    Q_OBJECT
public:
    explicit TfrmEditaItensRelacaoVenda(orv::relatorios::relacao::TJanelaRelacao* lista);
    ~TfrmEditaItensRelacaoVenda() override;
    Ui::TfrmEditaItensRelacaoVenda* ui;
};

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
