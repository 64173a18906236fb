#pragma once
// Sellers: the registry with the password typed twice and the sales of the last twelve months.
#include "partners/Vendedores.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmVendedores;
}
class QChartView;

class TfrmVendedores : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmVendedores(QWidget* parent = nullptr);
    ~TfrmVendedores() override;

    bool CarregaVendedor();
    std::optional<orv::TFalhaParceiro> ValidaVendedor();
    bool GravaVendedor();
    void CarregaDesempenhoVendedor();
    Ui::TfrmVendedores* ui;
    QDate Hoje;  // the performance's reference day; today unless a test sets it

protected:
    bool Carrega() override { return CarregaVendedor(); }
    std::optional<orv::TFalhaParceiro> Valida() override { return ValidaVendedor(); }
    bool Grava() override { return GravaVendedor(); }
    void LimpaDados() override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    orv::TVendedor Vendedor() const;
    void LimpaDesempenho();
    QChartView* m_grafico = nullptr;
    bool m_desempenhoCarregado = false;
    QString m_carregado;
};

extern TfrmVendedores* frmVendedores;
