#pragma once
// Districts: each one of a city and of a delivery region.
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmBairros;
}

class TfrmBairros : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmBairros(QWidget* parent = nullptr);
    ~TfrmBairros() override;

    Ui::TfrmBairros* ui;

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The name of the code typed in a code field, or nothing with the not-found message.
    bool MostraCidade();
    bool MostraRegiao();
};

extern TfrmBairros* frmBairros;
