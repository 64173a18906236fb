/*
 * Declares the customer activities window, whose three overrides of the registry pattern forward
 * to public methods, so the same load, check and write can also be called from outside the window.
 */
#pragma once
// Customer activities: a key and a unique description.
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmAtivCli;
}

class TfrmAtivCli : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit TfrmAtivCli(QWidget* parent = nullptr);
    ~TfrmAtivCli() override;

    bool CarregaAtividade();
    std::optional<orv::TFalhaParceiro> ValidaAtividade();
    bool GravaAtividade();

protected:
    bool Carrega() override { return CarregaAtividade(); }
    std::optional<orv::TFalhaParceiro> Valida() override { return ValidaAtividade(); }
    bool Grava() override { return GravaAtividade(); }

private:
    // Owned by the window and deleted in its destructor.
    Ui::TfrmAtivCli* ui;
};

extern TfrmAtivCli* frmAtivCli;
