#pragma once
// "Pedidos de Compra" (module 110): the buyer's purchase orders with their items, the purchase
// analysis of the filtered products ("F3 - Análise") and the print and spreadsheet of an order.
// The window gathers input and answers; purchasing/orders decides and writes, and after every
// write the item list and its total are read back from the stored rows.
#include "purchasing/orders/AnaliseCompra.h"
#include "purchasing/orders/PedidosCompra.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace Ui {
class TfrmPedCompra;
}
class QAction;
class QChartView;
class TfrmIncluiItemPedCompra;

class TfrmPedCompra : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPedCompra(QWidget* parent = nullptr);
    ~TfrmPedCompra() override;

    // "A" alteration, "E" deletion, "P" search, empty idle.
    QString Modo;
    // "I" individual or "A" grouped need, once the need filter ran.
    QString TipoNecessidade;

    int CodigoAtual() const { return m_pedido ? m_pedido->Codigo : 0; }
    const std::vector<orv::compras::TItemPedidoCompra>& Itens() const { return m_itens; }
    const orv::compras::TAnalise& Analise() const { return m_analise; }
    double TotalGeral() const;

    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnPesquisarClick();
    void btnListarClick();
    void btnConfirmarClick();
    void btnLimparClick();
    void btnFiltrarClick();
    void btnIncluirFiltradosClick();
    void btnImprimirClick();
    void btnExportarClick();
    void AjustaModo();
    void HabilitaBotoes(bool habilita);
    void CarregaItensPedido();
    void EscolhePedido(int codigo);
    Ui::TfrmPedCompra* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void DefineModo(const QString& modo, const QString& palavra);
    void MostraItens();
    void MostraPeriodo(int qtd, int tipo, const QDate& ini, const QDate& fim);
    orv::compras::TPeriodoCompra Periodo() const;
    void AbreItem(const QString& modo, const std::optional<orv::compras::TProdutoItem>& produto, double qtde,
                  double custo, const QString& alternativo);
    void ExcluiItemAtual();
    void AlternaCotar(int linha);
    void BuscaUltimaEntrada(bool todos);
    void EscolhePorLista();
    void TeclaF12();
    bool PerguntaPeriodo();
    void MostraAnalise();
    void ExibeAnalise();
    void AlternaSimilar(bool naoCadastrado);
    void EnterAnalise(bool similar);
    void F5Analise(bool similar);
    const orv::compras::TProdutoAnalise* ProdutoAtual() const;
    std::vector<const orv::compras::TSimilarAnalise*> SimilaresAtuais() const;

    std::optional<orv::compras::TPedidoCompra> m_pedido;
    std::vector<orv::compras::TItemPedidoCompra> m_itens;
    orv::compras::TAnalise m_analise;
    std::vector<orv::compras::TSimilarNaoCadastrado> m_naoCadastrados;
    TfrmIncluiItemPedCompra* m_item = nullptr;
    QChartView* m_graficoVendas = nullptr;
    QChartView* m_graficoCompras = nullptr;
    bool m_giroAuto = false;
    QList<QAction*> m_acoes;
};

extern TfrmPedCompra* frmPedCompra;
