#pragma once
// The picking queue: orders waiting, being picked, waiting for the conference and partly picked,
// one tab each, with the steps of the flow on their function keys.
#include "logistics/FluxoPedido.h"

#include <QHash>
#include <QWidget>
#include <functional>

namespace Ui {
class TfrmSeparacaoPV;
}
class QTableWidget;
class QTimer;

class TfrmSeparacaoPV : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSeparacaoPV(QWidget* parent = nullptr);
    ~TfrmSeparacaoPV() override;

    Ui::TfrmSeparacaoPV* ui;
    QTimer* tmrAtualiza = nullptr;

    void Atualiza();
    // The phase of the tab shown: "AS", "ES", "EC" or "SP".
    QString FaseDaAba() const;
    const orv::logistica::TPedidoFluxo* PedidoSelecionado() const;
    const orv::logistica::TItemFluxo* ItemSelecionado() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QList<orv::logistica::TPedidoFluxo> m_pedidos;
    QList<orv::logistica::TItemFluxo> m_itens;
    QList<int> m_visiveis;       // indexes into m_pedidos of the current tab's rows
    QList<int> m_itensVisiveis;  // indexes into m_itens of the selected order's rows
    // Ticks and picked quantities of the finishing dialog, by order and product, until the next refresh.
    QHash<QPair<int, int>, orv::logistica::TItemLeitura> m_marcas;

    QTableWidget* GradeDaAba() const;
    void MostraPedidos();
    void MostraItens();
    bool Tecla(int tecla);
    // Runs a step with the timer paused; a moved order is warned about and the lists reloaded.
    void Executa(const std::function<bool()>& passo);
    orv::logistica::TFaseVista Visto(const orv::logistica::TPedidoFluxo& p) const { return {p.CodPed, p.Fase, p.CodFluxo}; }

    bool IniciaSeparacao();
    bool FinalizaSeparacao();
    bool CancelaSeparacao();
    bool FinalizaParcial();
    bool ReiniciaParcial();
    bool Conferir();
    bool ReiniciaConferencia();
    bool DefineApanha();
    bool SeparaItem();
    bool CancelaItem();
    void ExibePV();
};

extern TfrmSeparacaoPV* frmSeparacaoPV;
