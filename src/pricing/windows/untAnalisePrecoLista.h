#pragma once
// "Análise de preço por lista": a filtered product list in one grid; Enter loads the row's product
// into the current-value fields and "Gravar" changes its margin, sale price, cost and stock.
#include "catalog/pesquisa/FiltroProdutos.h"
#include "pricing/AnalisePrecoLista.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmAnalisePrecoLista;
}

namespace orv {

class TfrmAnalisePrecoLista : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAnalisePrecoLista(QWidget* parent = nullptr);
    ~TfrmAnalisePrecoLista() override;
    void Filtrar();
    void Escolhe();   // Enter on the grid
    void Gravar();
    int ProdutoCarregado() const { return m_carregado; }
    Ui::TfrmAnalisePrecoLista* ui() const { return m_ui.get(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Rotulos();
    void MostraLinha(int linha, const TLinhaPrecoLista& l);
    int CodigoLinha(int linha) const;
    void LimpaCampos();
    std::unique_ptr<Ui::TfrmAnalisePrecoLista> m_ui;
    TFiltroSQL m_filtro;
    int m_rotulos = 0;       // the product the labels describe
    int m_carregado = 0;     // the product Enter loaded
    TLinhaPrecoLista m_vista;
};

extern TfrmAnalisePrecoLista* frmAnalisePrecoLista;

}  // namespace orv
