#pragma once
// Cost units: the shop's cash boxes and bank accounts, with each account's boleto and return-file
// settings on the other two tabs.
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmContas;
}

class TfrmContas : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmContas(QWidget* parent = nullptr);
    ~TfrmContas() override;

    Ui::TfrmContas* ui;

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    void LimpaDados() override;
    void AjustaModo() override;
    void AposCarregar() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<QWidget*> CamposColuna() const;
    bool m_modelo = false;  // Inclusão with a unit's data copied as a template
};

extern TfrmContas* frmContas;
