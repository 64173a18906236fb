/*
 * A registration form built on TfrmCadastroParceiro that overrides its load, validate, save and
 * clear steps, with Lido gathering the fields for both Valida and Grava.
 */
#pragma once
// Delivery men: name, address, telephones, documents, whether active, and the motorcycle's plate.
#include "logistics/Entregas.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmEntregadores;
}

class TfrmEntregadores : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmEntregadores(QWidget* parent = nullptr);
    ~TfrmEntregadores() override;

    Ui::TfrmEntregadores* ui;

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    void LimpaDados() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Takes the code from the loaded record, the rest from the widgets.
    orv::logistica::TEntregador Lido() const;
};

extern TfrmEntregadores* frmEntregadores;
