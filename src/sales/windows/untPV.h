#pragma once
// "Pedidos de Venda": one closed sales order at a time, with its lines, vehicle, receivable mark and
// phase history; reprint, navigation, listing, warranty claims, the wrong-separation and wrong-order
// marks, and the cost rewrites. The cashier drives it hidden to export an order.
#include "sales/pedidos/BotoesPV.h"
#include "sales/pedidos/CarregaPedido.h"
#include "sales/pedidos/AlteracaoPedido.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace Ui {
class TfrmPV;
}

class TfrmPV : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPV(QWidget* parent = nullptr);
    ~TfrmPV() override;

    // ---- State other windows and processes read ----
    orv::vendas::TPedidoCarregado Pedido;  // the order shown (empty when none)
    bool Carregado = false;
    double ValorBruto = 0;
    double TotalServicos = 0;
    double TotalDescontos = 0;
    int CodCliCarregado = 0;
    int CodCondPagVigente = 0;
    double TaxaCondicao = 0;
    QString MotivoCanc;
    QString TextoAuditoria;
    int MaiorPV = 0;
    QString DocGrupo;
    bool Carregando = false;
    bool FlagGarantia = false;
    bool ChamadoPeloCaixa = false;
    bool ReimpressaoLiberada = false;
    QString TipoPV;
    int NumViasPV = 1;

    // ---- Operations ----
    void btnLimparClick();
    void LimpaTela();
    void AjustaBotoes(bool Carregado);
    // Loads the order whose number stands in the order field. A failure says why and leaves the
    // order that was shown before; false then.
    bool CarregaPedido();
    bool CarregaPedido(int codPed);
    void VerificaRecebimento();
    // Open cashier opening with the order's document: asks; false (window emptied) when refused.
    bool VerificaCaixaAberto();
    void CarregaAplicacoes();
    double QtdItemPedido(int codPed, int codPro) const;
    // Whether the user kept the right of module 42 (1..12) when the window was shown.
    bool Direito(int pe) const;

    void btnLocalizarClick();
    void btnImprimirClick();
    void btnDevolverClick();
    void btnGarantiaClick();
    void btnCancelarClick();
    void btnAlterarClick();
    void btnDevolucoesClick();
    void btnExportarECFClick();
    void btnExportarNFeClick();
    void btnListagemClick();
    void btnSeparacaoIncorretaClick();
    void btnPedidoIncorretoClick();
    void Anterior();
    void Proximo();
    void Ultimo();
    void AtualizaCustoItem();
    void AtualizaCustoServico();
    void MostraMotivo();
    void MostraAgrupamento();
    // While an order is changed: the rate of the condition shown re-prices the lines; the totals
    // and the lines' shares of the general discount follow the fields.
    void AplicaTaxaCondicao(bool NovaCondicao);
    void RecalculaTotaisPV();
    void CalculaTotaisPV();
    void RateiaDescontoGeral();
    // Set by a successful point-of-sale export: the pre-sale's number (0 otherwise).
    int NumeroExportadoECF = 0;

    Ui::TfrmPV* ui;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ConfiguraLookups();
    void Mostra(const orv::vendas::TPedidoCarregado& p);
    void MostraProdutos();
    void MostraServicos();
    void MostraFluxo();
    void MudouLinhaProduto();
    void AtualizaDicaF9();
    bool ConfirmaGarantia();
    int NumeroMostrado() const;
    bool m_mostrado = false;
    bool m_devolucoes = false;  // the load found no lines: F4 and "Garantia" stay off
    bool m_direitoGarantia = false;
    // The change's audit block as the order stood when F6 began it.
    orv::vendas::TDadosAuditoriaPV DadosAuditoria() const;
    orv::vendas::TDadosAuditoriaPV m_dadosAntigos;
    // Leaving the fields of a change.
    bool Alterando() const;
    void SaiCondicao();
    void SaiDescontoGeral(bool doPercentual);
    void SaiValorTotal(QLineEdit* campo, QLabel* total);
    void SaiCampoFocado();
    double m_taxaVigente = 0;          // the rate of CodCondPagVigente
    QString m_entradaDesconto;         // the discount field's text when it was entered
    bool m_saindo = false;             // a supervisor's dialog is open over a field being left
    bool m_senhaDescontoGeral = false;
    double m_descontoGeralMax = 0;
};

extern TfrmPV* frmPV;
