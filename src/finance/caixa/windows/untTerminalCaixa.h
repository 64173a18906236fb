#pragma once
// The financial terminal: the cashier's window over one shift. Every write goes through the
// processes of finance/caixa (TerminalFinanceiro.h, Recebimentos.h, Pagamentos.h): the window asks
// its questions first, then calls one of them, then shows the shift again.
#include "finance/caixa/Multiplos.h"
#include "finance/caixa/Pagamentos.h"
#include "finance/caixa/Recebimentos.h"
#include "finance/caixa/TerminalFinanceiro.h"

#include <QHash>
#include <QMap>
#include <QSqlRecord>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TfrmTerminalCaixa;
}
class QLineEdit;
class TDBZLookUpEdit;
class TListasCaixa;

class TfrmTerminalCaixa : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTerminalCaixa(QWidget* parent = nullptr);
    ~TfrmTerminalCaixa() override;

    const std::optional<orv::caixa::TTerminal>& TerminalAtual() const { return m_tr; }
    bool SomenteLeitura() const { return m_somenteLeitura; }

    void btnIncluirClick();
    void btnExcluirClick();
    void btnPesquisarClick();
    void btnLimparClick(bool pergunta = true);
    void btnFecharTRClick();
    void btnImprimirClick();
    void btnPagtoCreditoClick();
    void btnExcluirLancClick();
    void btnMultiContasClick();
    void btnIncluirChequeClick();
    void btnAlterarChequeClick();
    void btnExcluirChequeClick();
    void btnMultiPagtoClick();
    void btnExportarECFClick();
    void SelecionaTerminal(int codTR);
    void CarregaLancamentos();
    void MostraLancamentos();
    void OrdenaLancamentos(int coluna);
    void AjustaBotoesTerminal();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Receipts page.
    void cbbTipoClick();
    void ClienteDigitado();
    void DocumentoDigitado();
    void PrestacaoDigitada();
    void FinalizadoraDigitada(int linha);
    void ContaDigitada(QLineEdit* codigo, QLineEdit* nome, const QString& tipoGrupo);
    void UnidadeDigitada(QLineEdit* codigo, QLineEdit* nome);
    void RecalculaRecebimento(QLineEdit* saiu = nullptr);
    void btnCalcularJurosClick();
    void btnConfirmarClick();
    void btnCancelarClick();
    // Payments page.
    void cbbTipoPagChange();
    void FornecedorDigitado();
    void DocumentoPagDigitado();
    void PrestacaoPagDigitada();
    void ClientePagDigitado();
    void DocCliDigitado();
    void FinalizadoraPagDigitada(int linha);
    void RecalculaPagamento(QLineEdit* saiu = nullptr);
    void btnConfirmarPagClick();
    void btnCancelarPagClick();
    bool ConfirmaRecebimentoMultiploPagina();
    void ConfirmaPagamentoMultiploPagina();
    // Entries page.
    void MostraDetalhe();
    void CarregaCheques();

    // The sales-order window, driven hidden, exports the order of the entry to the point of sale.
    void ExportaPedidoPeloPV(int codLanc, const QString& documento);
    // After a committed receipt of a final consumer's sales order: the export offered at once.
    void OfereceExportacaoECF(int codLanc, const QString& documento);

    void MostraPaginas();
    void Executa(const std::function<void()>& f);
    QLineEdit* Edit(const QString& nome) const;
    bool Aberto() const;   // own open shift, not read-only

    std::unique_ptr<Ui::TfrmTerminalCaixa> ui;
    std::optional<orv::caixa::TTerminal> m_tr;
    QVector<orv::caixa::TLinhaLancamento> m_lancamentos;
    int m_ordemLancamentos = -1, m_ordemCheques = -1;
    QMap<int, bool> m_direcoesLancamentos, m_direcoesCheques;
    bool m_somenteLeitura = false;
    bool m_creditoOutro = false;   // credit payout in another user's shift
    bool m_pe[7] = {};             // extra rights PE1..PE6 of module 85
    bool m_ok = true;              // the window may work (one credit form, accounts set)
    bool m_grupo = false;          // the instalment on the receipts page belongs to a group document
    bool ClienteConsumidorFinal = false;   // the customer on the receipts page is a final consumer
    QDate m_vencimento;            // due date of that instalment
    double m_descontoMaximo = 0;
    QString m_maquina;
    bool m_grupoPag = false;
    // The stored value, discount and surcharge of the instalment loaded on the receipts and the
    // payments page: the settlement goes through only while the row still holds them.
    std::optional<orv::financeiro::TValoresParcela> m_vistoReceber, m_vistoPagar;
    // Set by Executa when a settlement was refused because another workstation changed the
    // instalment's value: the stored values, for the page to show.
    std::optional<orv::financeiro::TValoresParcela> m_parcelaAlterada;
    void MostraParcelaAlterada(bool receber);
    std::optional<orv::caixa::TEntregaMultipla> m_multiRec, m_multiPag;   // several instalments handed over
    bool m_jurosCalculado = false;  // the surcharge holds the interest of "Juros"
    // The tenders proposed from the sales order's payment split (CONFIG.FORMAPAGTV 0 or 2) and
    // whether the cashier changed the form of line 1 or 2 since.
    bool m_migraFinalizadora = false, m_finalizadoraAlterada = false;
    bool ConfirmaFinalizadoraPV();
    // The credit step: a receipt whose change becomes customer credit waits, written nothing,
    // while the cashier confirms the credit's history; then the receipt and its credit are
    // written together.
    std::optional<orv::caixa::TRecebimento> m_creditoPendente;
    std::optional<orv::caixa::TRecebimentoMultiplo> m_creditoPendenteMultiplo;
    void PreparaRecebimentoCredito(const QString& documento, double credito, const orv::caixa::TTender& troco);
    void LeMigraFinalizadora();

    // Pop-up lists of the typed codes: every name or code field of the pages is a lookup edit whose
    // chosen row goes through the same check as a code typed by hand.
    void ConfiguraBuscas();
    TListasCaixa* m_listas = nullptr;

public:
    // Receipts printed from the entries, cheques taken while receiving, cheque redemption and discount.
    void btnReciboClick();

private:
    void CadastraChequesLinha(int linha);
    void EscolheChequeBaixa();
    bool ConfirmaBaixaCheque(bool resgate);
    bool PedeCartoes(const QVector<orv::caixa::TTender>& tenders, std::optional<int> uc, int codCli,
                     QVector<orv::cartoes::TCartaoTerminal>& destino);
    bool TipoCheque() const;   // "Resgate de cheque" or "Cheque descontado"
    QVector<orv::caixa::TCheque> ChequesRecebimento() const;
    // Cheques of the receipt being gathered, per tender line, written with it.
    QMap<int, QVector<orv::caixa::TCheque>> m_chequesReceb;
    std::optional<orv::caixa::TCheque> m_chequeBaixa;   // chosen for a redemption or discount, status as seen
};

extern TfrmTerminalCaixa* frmTerminalCaixa;
