#pragma once
// Groups of the financial chart of accounts: a name and its kind, debit or credit.
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmPlanoCtGrupos;
}

class TfrmPlanoCtGrupos : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmPlanoCtGrupos(QWidget* parent = nullptr);
    ~TfrmPlanoCtGrupos() override;

    Ui::TfrmPlanoCtGrupos* ui;

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    void LimpaDados() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    void AposCarregar() override;
};

extern TfrmPlanoCtGrupos* frmPlanoCtGrupos;
