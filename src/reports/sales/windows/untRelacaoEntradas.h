#pragma once
// "Relação de Entradas" (module 104): the hand-kept purchase-entries list with its editor "Edição de Itens".
#include "reports/sales/windows/untEditaItensRelacaoEntrada.h"

namespace Ui {
class TfrmRelacaoEntradas;
}

class TfrmRelacaoEntradas : public orv::relatorios::relacao::TJanelaRelacao {
    Q_OBJECT
public:
    explicit TfrmRelacaoEntradas(QWidget* parent = nullptr);
    ~TfrmRelacaoEntradas() override;
    Ui::TfrmRelacaoEntradas* ui;

protected:
    orv::relatorios::relacao::TEditorRelacao* CriaEditor() override { return new TfrmEditaItensRelacaoEntrada(this); }
};

extern TfrmRelacaoEntradas* frmRelacaoEntradas;
