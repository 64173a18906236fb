/*
 * Declares the card brand window, whose overrides plug the loading, checking and writing of a
 * brand into the shared registration form.
 */
#pragma once
// Card brands with the operator's terms: fee, days to credit, instalments and the receiving unit.
#include "finance/banks/Cadastros.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmBandeiras;
}
namespace orv::bancos {
class TCampoBusca;
}

class TfrmBandeiras : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmBandeiras(QWidget* parent = nullptr);
    ~TfrmBandeiras() override;

    Ui::TfrmBandeiras* ui;
    bool btnConfirmarClick() override;

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    void LimpaDados() override;
    void AjustaModo() override;
    void AposCarregar() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QWidget* CampoDaFalha(const QString& campo) const override;

private:
    // Builds the record from the fields as they stand now; nothing is cached between calls.
    orv::bancos::TBandeiraCad Tela() const;
    // Stays null until the constructor's last step, so anything that may run earlier has to test
    // it.
    orv::bancos::TCampoBusca* m_uc = nullptr;
};

extern TfrmBandeiras* frmBandeiras;
