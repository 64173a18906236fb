#pragma once
// "Seleciona orçamento": stored quotes and service orders found by number, seller, customer,
// period, plate, kind and status, and restored, deleted, opened by a supervisor or taken over.
#include "sales/TerminalVendas.h"

#include <QDialog>

namespace Ui {
class TfrmSelecionaOrcamento;
}
class TfrmTerminalVendas;

class TfrmSelecionaOrcamento : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionaOrcamento(TfrmTerminalVendas* terminal);
    ~TfrmSelecionaOrcamento() override;

    void btnFiltrarClick();
    void btnConfirmarClick();
    void btnExcluirClick();
    void btnAutorizarClick();
    void btnAssumirClick();
    Ui::TfrmSelecionaOrcamento* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    const orv::vendas::TOrcamentoLista* Atual() const;
    void MudouLinha();
    orv::vendas::TFiltroOrcamentos Filtro() const;
    TfrmTerminalVendas* m_terminal;
    QVector<orv::vendas::TOrcamentoLista> m_lista;
    bool m_filtrado = false;
};
