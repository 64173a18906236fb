#pragma once
// "Compra manual": products below their minimum stock, bought straight into open orders to
// suppliers, with their limits and prices adjusted on the way.
#include "purchasing/orders/CompraManual.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmCompraManual;
}

namespace orv {

class TfrmCompraManual : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCompraManual(QWidget* parent = nullptr);
    ~TfrmCompraManual() override;
    Ui::TfrmCompraManual* ui() const { return m_ui.get(); }

    void Atualiza();
    void IncluiProduto();
    void NovaOrdem();
    void VisualizaOrdem();
    void AtualizaTodos();
    void AlteraEstoqueMinMax();
    void AlteraPrecoVenda();
    void MostraSimilares();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void MostraOrdens(int selecionar);
    void MostraLinha(int r);
    void LinhaMudou();
    int OrdemSelecionada() const;
    std::unique_ptr<Ui::TfrmCompraManual> m_ui;
    std::vector<compras::TProdutoCompraManual> m_produtos;
    std::vector<compras::TOrdemAberta> m_ordens;
    bool m_carregado = false;
};

extern TfrmCompraManual* frmCompraManual;

}  // namespace orv
