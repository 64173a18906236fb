#pragma once
// "Edição de Itens": one entry of the purchase-entries list, included (the editor stays open for the next)
// or altered as it was loaded.
#include "reports/sales/windows/JanelaRelacao.h"

namespace Ui {
class TfrmEditaItensRelacaoEntrada;
}

class TfrmEditaItensRelacaoEntrada : public orv::relatorios::relacao::TEditorRelacao {
    Q_OBJECT
public:
    explicit TfrmEditaItensRelacaoEntrada(orv::relatorios::relacao::TJanelaRelacao* lista);
    ~TfrmEditaItensRelacaoEntrada() override;
    Ui::TfrmEditaItensRelacaoEntrada* ui;
};
