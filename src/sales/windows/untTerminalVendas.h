#pragma once
// The sales terminal: the counter window where a seller builds the current quote for a customer,
// all from the keyboard (F1-F12, Esc). The quote's state and every read and write live in
// orv::vendas::TTerminalVendas; this window shows it and turns keys into calls.
#include "sales/TerminalVendas.h"
#include "sales/TotaisVenda.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmTerminalVendas;
}
class QLineEdit;
namespace orv {
struct TTerminalPesquisa;
struct TProdutoPesquisa;
struct TGravacaoServico;
}  // namespace orv

class TfrmTerminalVendas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTerminalVendas(QWidget* parent = nullptr);
    ~TfrmTerminalVendas() override;

    orv::vendas::TTerminalVendas& Terminal() { return *m_terminal; }

    // Loads the terminal's OrcamentoAtual and shows it.
    void CarregaOrcamento(bool doVendedor = false);
    void btnNovoOrcClick();
    void btnAlteraVendedorClick();
    void btnRestauraOrcClick();
    void btnExcluiTodosOrcClick();
    void btnImprimeOrcamentoClick();
    void btnFechaPedidoClick();
    void btnSelecionaCondPagClick();
    void PesquisaCliente();
    void PesquisaProduto();
    // After a supervisor opened another seller's quote: the buttons that would leave it are off.
    void BloqueiaBotoesSupervisor();
    // Shows the terminal's state in the fields and grids.
    void Mostra();
    // The terminal's handler of errors: a quote gone elsewhere closes the terminal.
    void TrataExcecao(const QString& mensagem);

    // Extras: the customer card (F1), profitability (Ctrl+F1), the seller's statement (Ctrl+F2), the
    // shopping list (Ctrl+F3), the referrer, and the related products of the current line.
    void FichaCliente();
    void Lucratividade();
    void ExtratoVendas();
    void ListaCompras();
    void IndicacaoVenda();
    void CarregaSugestoes();
    // The delivery kind applied: freight by the customer's district or one picked in the list.
    void AplicaEntrega();
    std::optional<orv::vendas::TBairroFrete> EscolheBairro();
    // The FORMAPAG rows of the order being closed, asked before its transaction opens.
    QVector<orv::vendas::TLinhaFormaPag> FormaPagamento();
    // 10 seconds for an absent supervisor in the credit check: then Esc answers for him.
    QTimer* tmrSair = nullptr;

    Ui::TfrmTerminalVendas* ui;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    template <class F>
    void Executa(F&& f);
    void LeCabecalho();
    void MostraLinhas();
    void HabilitaBotoes(bool habilita);
    // Opens a window by its menu entry for a user who holds its module, else says which.
    void AbreJanelaDoModulo(int modulo, const QString& entrada, const QString& nome);
    bool VendedorEClienteInformados();
    bool AntesDeTeclaDeItens();
    bool EditaItem(orv::TProdutoPesquisa& linha, double quantidade);
    // The quote's lines and general discount (item editor, deletion, discount fields).
    void EditaLinhaAtual();
    void ExcluiLinhaAtual();
    void SaiDescontoGeral(bool doPercentual);
    void btnVendaTotalClick();
    orv::vendas::TRegrasDescontoGeral RegrasDescontoGeral() const;
    void AplicaDescontoGeral(const orv::vendas::TResultadoDescontoGeral& r);
    orv::vendas::TDescontoGeral m_desconto;
    void ConfiguraExtras();
    // The header's name fields search by the text typed; Enter chooses as the code would.
    void ConfiguraBuscasNome();
    void BuscaNome(QLineEdit* nome);
    // Service orders (the "&Serviços" tab: service lines, vehicle and reception data, defect,
    // history), free-form lines (F10) and compositions (F6).
    void ConfiguraOS();
    void MostraOS();
    bool FiltroOS(QObject* o, QEvent* e);
    void EditaServicoAtual();
    void ExcluiServicoAtual();
    void SaiVeiculo(QLineEdit* campo);
    bool SaiRecepcao(QWidget* campo);
    bool LeRecepcao(QWidget* campo, bool& mudou);   // the reception fields into the terminal; false when refused
    void SaiDefeito();
    void MudaStatusOS(int indice);
    void GravaCabecalhoOS();
    void ServicoGravado(const orv::TGravacaoServico& g);
    void VendeProdutoDinamico();
    void VendeComposicao();
    // The header as it stands is saved when one of its fields is left (not when a dialog takes the
    // focus away: the action that opened it saves what it needs); a failed save is said.
    void SalvaCabecalhoAoSair();
    // Bold for the selected line on promotion, normal for the one left.
    void RealcaPromocao(int linha, int anterior);
    int m_colunaOrdem = -1;         // the product grid's column last clicked for sorting
    int m_statusAnterior = -1;
    QHash<int, double> m_qtdLista;  // the shopping-list quantity last typed per product
    int m_clienteEntrega = 0;       // the customer the delivery kind was last applied for

    std::unique_ptr<orv::vendas::TTerminalVendas> m_terminal;
    std::unique_ptr<orv::TTerminalPesquisa> m_pesquisa;
    bool m_mostrado = false;
    bool m_mostrando = false;
    bool m_fechando = false;
};

extern TfrmTerminalVendas* frmTerminalVendas;
