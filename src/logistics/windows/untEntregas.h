#pragma once
// The dispatcher's window: orders waiting for a run, runs being assembled, riding and closed, and
// the orders handed to the customer.
#include "logistics/Entregas.h"

#include <QWidget>
#include <functional>

namespace Ui {
class TfrmEntregas;
}
class QTableWidget;
class TfrmDinamico;

class TfrmEntregas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEntregas(QWidget* parent = nullptr);
    ~TfrmEntregas() override;

    Ui::TfrmEntregas* ui;

    void Atualiza();
    const orv::logistica::TPedidoFluxo* PedidoSelecionado() const;
    // The run selected in the current tab's grid.
    const orv::logistica::TRota* RotaSelecionada() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QList<orv::logistica::TPedidoFluxo> m_pedidos;
    QList<orv::logistica::TRota> m_rotas;
    QList<orv::logistica::TParadaRota> m_paradas;
    QList<int> m_rotasVisiveis;

    QString StatusDaAba() const;
    QTableWidget* GradeRotas() const;
    QTableWidget* GradeItens() const;
    void MostraPedidos();
    void MostraRotas(int selecionar = 0);
    void MostraItens();
    void Habilita();
    QList<orv::logistica::TParadaRota> ParadasDe(int codOrdemEntr) const;
    // Runs a step; a moved order or run is warned about and the lists reloaded.
    void Executa(const std::function<bool()>& passo);
    // The stop dialog; false when cancelled.
    bool EditaParada(const QString& titulo, orv::logistica::TParada& p, bool conferePV);

    bool IncluiRota();
    bool ExcluiRota();
    bool IncluiPV();
    bool IncluiAvulso();
    bool ExcluiItem();
    bool TrocaPV();
    bool VoltaSeparacao();
    bool ClienteRetira();
    bool IniciaEntrega();
    bool FinalizaEntrega();
    bool ReiniciaRota();
    void CarregaRetirados();
};

extern TfrmEntregas* frmEntregas;
