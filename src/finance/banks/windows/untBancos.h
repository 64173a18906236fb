#pragma once
// Banks by their number in the clearing system: cost units and cheques name them.
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmBancos;
}

class TfrmBancos : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmBancos(QWidget* parent = nullptr);
    ~TfrmBancos() override;

    Ui::TfrmBancos* ui;

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    void AjustaModo() override;
    void AposCarregar() override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TfrmBancos* frmBancos;
