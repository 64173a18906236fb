#pragma once
// Customers' vehicles: the registry window of the main menu and, through SelecionaVeiculo, the same
// window in choice mode, which hands the plate of the vehicle confirmed in it back to the customer
// registry.
#include "partners/Veiculos.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmVeiculos;
}
class TDBZLookUpEdit;

class TfrmVeiculos : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmVeiculos(QWidget* parent = nullptr, bool escolha = false);
    ~TfrmVeiculos() override;

    bool CarregaVeiculo();
    std::optional<orv::TFalhaParceiro> ValidaVeiculo();
    bool GravaVeiculo();
    bool btnConfirmarClick() override;
    void btnLimparClick() override;
    void btnFichaVeiculoClick();
    bool ModoEscolha() const { return m_escolha; }
    Ui::TfrmVeiculos* ui;

protected:
    bool Carrega() override { return CarregaVeiculo(); }
    std::optional<orv::TFalhaParceiro> Valida() override { return ValidaVeiculo(); }
    bool Grava() override { return GravaVeiculo(); }
    void LimpaDados() override;
    void HabilitaCodigo(bool sim) override;
    void AjustaModo() override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend bool SelecionaVeiculo(QString& Placa);
    orv::TVeiculo Veiculo() const;
    void ConfiguraBuscaVeiculo(TDBZLookUpEdit* l, const QString& coluna, const QStringList& campos, const QStringList& titulos);
    void MostraModelo();
    bool m_escolha = false;
    bool m_confirmado = false;
    QString* m_devolvida = nullptr;  // choice mode: where the confirmed plate goes
};

extern TfrmVeiculos* frmVeiculos;

// Closes an ordinary vehicle window, shows a new one in choice mode modally and, when it closes,
// puts the plate confirmed in it into Placa (empty when nothing was confirmed or the vehicle was
// deleted). True when a plate came back.
bool SelecionaVeiculo(QString& Placa);
