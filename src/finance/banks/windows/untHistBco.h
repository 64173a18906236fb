#pragma once
// "Cadastro de Históricos Bancários" (module 121): the standard texts of the older bank entries
// and the type an entry takes from each.
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmHistBco;
}

class TfrmHistBco : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmHistBco(QWidget* parent = nullptr);
    ~TfrmHistBco() override;
    Ui::TfrmHistBco* ui;

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    void LimpaDados() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
};

extern TfrmHistBco* frmHistBco;
