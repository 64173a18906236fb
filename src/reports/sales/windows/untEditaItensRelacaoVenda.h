#pragma once
// "Edição de Itens": one entry of the sales list, included (the editor stays open for the next)
// or altered as it was loaded.
#include "reports/sales/windows/JanelaRelacao.h"

namespace Ui {
class TfrmEditaItensRelacaoVenda;
}

class TfrmEditaItensRelacaoVenda : public orv::relatorios::relacao::TEditorRelacao {
    Q_OBJECT
public:
    explicit TfrmEditaItensRelacaoVenda(orv::relatorios::relacao::TJanelaRelacao* lista);
    ~TfrmEditaItensRelacaoVenda() override;
    Ui::TfrmEditaItensRelacaoVenda* ui;
};
