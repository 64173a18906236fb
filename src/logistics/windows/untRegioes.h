#pragma once
// Delivery regions: a name and the freight charged for a delivery into the region.
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmRegioes;
}

class TfrmRegioes : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmRegioes(QWidget* parent = nullptr);
    ~TfrmRegioes() override;

    Ui::TfrmRegioes* ui;

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    void AposCarregar() override;
    void AjustaModo() override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TfrmRegioes* frmRegioes;
