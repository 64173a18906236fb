#pragma once
// The dispatcher's window: orders waiting for a run, runs being assembled, riding and closed, and
// the orders handed to the customer.
#include "logistics/Entregas.h"

#include <QMap>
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
    QList<orv::logistica::TPedidoFluxo> m_retirados;
    // The order of the sales-order list by a column title.
    int m_colunaPedidos = -1;
    QMap<int, bool> m_direcoesPedidos;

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
    enum class TTipoParada { PV, Avulso, OC };
    // The stop dialog; false when cancelled. A purchase-order stop also picks its supplier and order.
    bool EditaParada(const QString& titulo, orv::logistica::TParada& p, TTipoParada tipo);
    // The purchase orders offered for the typed number and supplier; 0 when none was chosen.
    int EscolheOrdem(const QString& numero, int codFor);
    // A modal list of rows to choose one from; -1 when cancelled.
    int EscolheLinha(const QString& titulo, const QStringList& colunas, const QList<QStringList>& linhas, const char* nome);
    // "Filtrar rotas": the closed runs found replace those of the tab, with their stops.
    bool FiltraFinalizadas();
    void MostraFinalizadas(const QList<orv::logistica::TRota>& rotas);
    void MostraItensRetirado();

    bool IncluiRota();
    bool ExcluiRota();
    bool IncluiPV();
    bool IncluiAvulso();
    bool IncluiOC();
    // A loose stop, or a purchase order's when `oc`.
    bool IncluiParadaSemPV(bool oc);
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
