#pragma once
// The grouping windows of receivables ("Agrupamento de contas a receber", module 52) and payables
// ("Agrupamento de Contas a Pagar", module 70): one customer's or supplier's open instalments,
// filtered and marked, gathered into a new group document. Both sides share this window; the
// side decides the captions, the filter fields, the totals and the checks.
#include "finance/registros/Agrupamento.h"

#include <QLineEdit>
#include <QMap>
#include <QWidget>

namespace Ui {
class TfrmAgrupaContas;
}

class TfrmAgrupaContas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAgrupaContas(orv::financeiro::TLado lado, QWidget* parent = nullptr);
    ~TfrmAgrupaContas() override;

    void btnFiltrarClick();
    void btnPersonalizarClick();
    // gerarNFe: the grouping was asked for with "&Gerar NFe".
    void btnAgruparClick(bool gerarNFe = false);
    void LimpaTela(bool LimpaFiltro);
    void AtualizaTotais();
    void AplicaDescontoAcrescimo();
    void Marca(int linha);
    void MarcaTodos(bool marca);
    const QVector<orv::financeiro::TParcelaAgrupavel>& Lista() const { return m_lista; }
    Ui::TfrmAgrupaContas* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool BuscaParceiro();
    bool Busca(QLineEdit* codigo, QLineEdit* nome, const QString& sql);
    void MostraLista();
    void Personalizado(bool ativo);
    orv::financeiro::TLado m_lado;
    QVector<orv::financeiro::TParcelaAgrupavel> m_lista;
    QVector<bool> m_marcas;
    QList<orv::TParcelaPersonalizada> m_personalizadas;
    QString m_sugerido;   // the "AG" number the filter proposed (payables)
    bool m_filtrado = false;
    bool m_permissoes = false;
    int m_colunaOrdem = -1;
    QMap<int, bool> m_direcoes;
};

class TfrmAgrupaContasReceber : public TfrmAgrupaContas {
    Q_OBJECT
public:
    explicit TfrmAgrupaContasReceber(QWidget* parent = nullptr);
};

class TfrmAgrupaContasPagar : public TfrmAgrupaContas {
    Q_OBJECT
public:
    explicit TfrmAgrupaContasPagar(QWidget* parent = nullptr);
};

extern TfrmAgrupaContasReceber* frmAgrupaContasReceber;
extern TfrmAgrupaContasPagar* frmAgrupaContasPagar;
