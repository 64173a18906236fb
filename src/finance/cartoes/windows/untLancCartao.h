#pragma once
// "Lançamentos de Cartão" (module 158): the card receipts filtered, totalled per brand, marked,
// one instalment edited, and the actions on marked rows (compensate, reopen, reverse,
// re-instalment, include). The window gathers the marks and the answers; the logic of
// finance/cartoes writes each action in one transaction, conditional on every row's state.
#include "finance/cartoes/Cartoes.h"

#include <QMap>
#include <QWidget>

namespace Ui {
class TfrmLancCartao;
}

class TfrmLancCartao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLancCartao(QWidget* parent = nullptr);
    ~TfrmLancCartao() override;

    void btnFiltrarClick();
    void btnLimparClick();
    void btnCompensarClick();
    void btnReabrirClick();
    void btnEstornarClick();
    void btnReparcelarClick();
    void btnIncluirClick();
    void btnEditarClick();
    void btnImprimirClick();
    void Marca(int linha);
    void MarcaTodos(bool marca);
    void OrdenaPorColuna(int coluna);
    const QVector<orv::cartoes::TLinhaCartao>& Lista() const { return m_lista; }
    Ui::TfrmLancCartao* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool LeFiltro(orv::cartoes::TFiltroCartoes& f);
    void MostraLista(bool comTotais = true);
    void LimpaOrdenacao();
    void AjustaBotoes();
    void AtualizaTotalMarcado();
    QVector<orv::cartoes::TLinhaCartao> Marcadas() const;
    const orv::cartoes::TLinhaCartao* Atual() const;
    bool Filtrado() const { return m_filtrado; }
    QVector<orv::cartoes::TLinhaCartao> m_lista;
    QVector<bool> m_marcas;
    orv::cartoes::TStatusCartao m_statusFiltrado = orv::cartoes::TStatusCartao::Todos;
    bool m_filtrado = false;
    // Title-click order: the column in use and the last direction of each column sorted (true: ascending).
    int m_colunaOrdem = -1;
    QMap<int, bool> m_direcoes;
};

extern TfrmLancCartao* frmLancCartao;
