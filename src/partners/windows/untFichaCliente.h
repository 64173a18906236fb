#pragma once
// The customer card ("Análise financeira"): modal and read only. The header and the page "Ficha"
// load when a customer is chosen; the other pages load the first time they are shown for it.
#include "partners/FichaCliente.h"

#include <QDialog>
#include <optional>

namespace Ui {
class TfrmFichaCliente;
}
class QChartView;
class QLineEdit;

class TfrmFichaCliente : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFichaCliente(QWidget* parent = nullptr);
    ~TfrmFichaCliente() override;

    void LimpaFicha();
    // Looks the code field up; false (with "Registro não encontrado!") when not a customer.
    bool BuscaPorCodigo();
    void CarregaFicha();
    void CarregaDesempenhoCliente();
    void CarregaContas();
    void CarregaCheques();
    void btnUltimasComprasClick();
    void btnImprimirFichaClick();
    void btnImprimirContasClick();
    void btnImprimirChequesClick();
    void MostraAtrasos(bool pagos);

    int CodCli = -1;
    Ui::TfrmFichaCliente* ui;
    QDate Hoje = QDate::currentDate();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void PaginaMudou(int indice);
    void ClienteEscolhido(int codigo);
    orv::TFiltroContas FiltroContas() const;
    orv::TFiltroCheques FiltroCheques() const;
    std::optional<orv::TFichaCliente> m_ficha;
    QChartView* m_grafico = nullptr;
    bool m_desempenho = false, m_contas = false, m_cheques = false;
    bool m_filtrouContas = false, m_filtrouCheques = false;
    QList<orv::TTituloFicha> m_titulos;
    QList<orv::TChequeFicha> m_listaCheques;
    bool m_mudandoPagina = false;
};

// Opens a card for the customer (negative: an empty card) and waits until it is closed.
void AbreFichaCliente(int CodCli, QWidget* pai = nullptr);
