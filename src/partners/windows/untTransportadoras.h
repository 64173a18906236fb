/*
 * Fits the carrier window into the base registry: the protected overrides are the steps the base
 * calls, and most of them lead to public methods or to the key kept in m_carregado.
 */
#pragma once
// Carriers: the record with its city, CNPJ test and the taxpayer registration query.
#include "partners/Transportadoras.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmTransportadoras;
}

class TfrmTransportadoras : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmTransportadoras(QWidget* parent = nullptr);
    ~TfrmTransportadoras() override;

    bool CarregaTransportadora();
    std::optional<orv::TFalhaParceiro> ValidaTransportadora();
    bool GravaTransportadora();
    void btnConsultaCNPJClick();
    Ui::TfrmTransportadoras* ui;

protected:
    bool Carrega() override { return CarregaTransportadora(); }
    std::optional<orv::TFalhaParceiro> Valida() override { return ValidaTransportadora(); }
    bool Grava() override { return GravaTransportadora(); }
    void LimpaDados() override;
    void HabilitaCodigo(bool sim) override;
    void AjustaModo() override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    orv::TTransportadora Transportadora() const;
    void MostraCidade();
    // Code of the loaded record, empty when none is loaded. While set, it is the key used for
    // writing and keeps the code field locked.
    QString m_carregado;
};

extern TfrmTransportadoras* frmTransportadoras;
