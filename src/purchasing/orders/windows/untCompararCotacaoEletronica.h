#pragma once
// "Comparativo de cotações" of electronic quotations (modeless, one at a time in
// frmCompararCotacaoEletronica): the answers of the suppliers item by item with the winner of each,
// the three cheapest against the last cost, the orders generated from the winners and the
// alternative offers. It follows the order shown in "Pedidos de Compra": on activation, another
// order there loads again. purchasing/orders decides and writes.
#include "purchasing/orders/CotacaoEletronica.h"

#include <QWidget>
#include <vector>

namespace Ui {
class TfrmCompararCotacaoEletronica;
}

class TfrmCompararCotacaoEletronica : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCompararCotacaoEletronica(QWidget* parent = nullptr);
    ~TfrmCompararCotacaoEletronica() override;

    // The order loaded (0: none yet); where the window reads the order to follow (tests set it).
    int CodPedCompra() const { return m_codPedCompra; }
    static int (*PedidoAtual)();

    void CarregaComparativo(int codPedCompra);
    void DefineVencedorClick();
    void AlteraPrecoClick();
    void ExcluiItemClick();
    void BuscaProduto(bool porReferencia);
    void btnGerarClick();
    void btnExcluirOfertaClick();
    void btnAceitarOfertaClick();
    void btnExportarClick();
    const std::vector<orv::compras::TItemComparativo>& Itens() const { return m_itens; }
    Ui::TfrmCompararCotacaoEletronica* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void MostraItens();
    void MostraRespostas();
    void MostraTop3();
    void MostraOfertas();
    void MostraOfertasItens();
    void CarregaOrdensGeradas();
    void MudaAba(int aba);
    orv::compras::TItemComparativo* ItemAtual();
    orv::compras::TRespostaCotacao* RespostaAtual();

    int m_codPedCompra = 0;
    bool m_autorizado = false;
    bool m_ofertasAlteradas = false;
    std::vector<orv::compras::TItemComparativo> m_itens;
    std::vector<orv::compras::TLinhaTop3> m_top3;
    std::vector<orv::compras::TOferta> m_ofertas;
    struct TProdutoOferta {
        int CodPro = 0;
        QString Ref, Fabricante, Produto, Fornecedor;
        double Precus = 0, MelhorPreco = 0;
        bool MelhorOferta = false;
    };
    std::vector<TProdutoOferta> m_produtosOferta;
};

extern TfrmCompararCotacaoEletronica* frmCompararCotacaoEletronica;
