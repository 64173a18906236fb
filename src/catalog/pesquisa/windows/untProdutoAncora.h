#pragma once
// "Consulta Ancora" of the product search: the current row's product looked up at the distributor
// network by its CNA, shown with the network's stock and price, and "Adicionar carrinho" to order it
// into the shop's cart there.
#include "catalog/RedeAncora.h"
#include "catalog/pesquisa/PesquisaProdutos.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmProdutoAncora;
}

namespace orv {

class TfrmProdutoAncora : public QDialog {
    Q_OBJECT
public:
    TfrmProdutoAncora(const TServicoAncora& servico, const TProdutoPesquisa& linha, const TProdutoAncora& produto,
                      QWidget* parent = nullptr);
    ~TfrmProdutoAncora() override;
    Ui::TfrmProdutoAncora* ui() const { return m_ui.get(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void btnAdicionarCarrinhoClick();
    std::unique_ptr<Ui::TfrmProdutoAncora> m_ui;
    TServicoAncora m_servico;
    TProdutoPesquisa m_linha;
};

// The lookup of the row's CNA with its messages; when found, the row's EAN takes the network's and
// the panel is shown. True when the row changed.
bool ConsultaAncora(TProdutoPesquisa& linha, QWidget* parent);

}  // namespace orv
