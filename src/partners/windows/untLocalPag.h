/*
 * Declares the places-of-payment window, whose overrides of the base class's protected hooks route
 * loading, validation and saving through public methods, so the same steps can also be called
 * directly from outside.
 */
#pragma once
// Places of payment: a key and a unique description.
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmLocalPag;
}

class TfrmLocalPag : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit TfrmLocalPag(QWidget* parent = nullptr);
    ~TfrmLocalPag() override;

    bool CarregaLocalPag();
    std::optional<orv::TFalhaParceiro> ValidaLocalPag();
    bool GravaLocalPag();

protected:
    bool Carrega() override { return CarregaLocalPag(); }
    std::optional<orv::TFalhaParceiro> Valida() override { return ValidaLocalPag(); }
    bool Grava() override { return GravaLocalPag(); }

private:
    Ui::TfrmLocalPag* ui;
};

extern TfrmLocalPag* frmLocalPag;
