#pragma once
// "Movimentação financeira" (module 178): the ledger of one cost unit over a period, entries typed
// by hand, changed or deleted, transfers to another cost unit and the listing. The window gathers
// the input and the answers; finance/MovimentacaoFinanceira checks and writes.
#include "finance/MovimentacaoFinanceira.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace Ui {
class TfrmLancUC;
}

class TfrmDinamico;

class TfrmLancUC : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLancUC(QWidget* parent = nullptr);
    ~TfrmLancUC() override;

    void btnFiltrarClick();
    void btnLimparClick();
    void btnIncluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnTransferirClick();
    void btnImprimirClick();
    const QVector<orv::financeiro::TLinhaMovimentacao>& Linhas() const { return m_mov.Linhas; }
    Ui::TfrmLancUC* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool Filtra(bool avisa);
    void MostraLinhas();
    void EditaLancamento(bool inclusao);
    bool ExecutaPainel(QWidget* painel, int altura, int largura, QWidget* foco, const std::function<bool()>& confirma);
    bool Aceita(const std::function<std::optional<orv::financeiro::TRecusa>()>& valida,
                const std::vector<std::pair<orv::financeiro::TCampoMovimentacao, QWidget*>>& campos);
    bool ConfirmaLancamento();
    bool ConfirmaTransferencia();
    bool BuscaUC(class QLineEdit* codigo, class QLineEdit* nome);
    bool BuscaConta(class QLineEdit* codigo, class QLineEdit* nome, bool internas);
    void HabilitaAcoes(bool habilita);
    const orv::financeiro::TLinhaMovimentacao* Atual() const;

    orv::financeiro::TFiltroMovimentacao m_filtro;
    orv::financeiro::TMovimentacao m_mov;
    bool m_filtrado = false;
    // The row being changed in the entry dialog (none while a new entry is typed).
    std::optional<orv::financeiro::TLinhaMovimentacao> m_alterada;
    TfrmDinamico* m_dialogo = nullptr;
};

extern TfrmLancUC* frmLancUC;
