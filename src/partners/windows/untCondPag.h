/*
 * Plugs payment-condition handling into the flow of the base registration window: the load, check
 * and save overrides forward to public methods of this class. The instalments pass through the
 * window as a list of whole numbers, and a small text state records which kind of instalment entry
 * is in progress.
 */
#pragma once
// Payment conditions: the condition with its instalment list edited in the window.
#include "partners/CondPag.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmCondPag;
}

class TfrmCondPag : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmCondPag(QWidget* parent = nullptr);
    ~TfrmCondPag() override;

    bool CarregaCondPag();
    std::optional<orv::TFalhaParceiro> ValidaCondPag();
    bool GravaCondPag();
    void btnIncluirParcClick();
    void btnAlterarParcClick();
    void btnExcluirParcClick();
    Ui::TfrmCondPag* ui;

protected:
    // These three forwards let the base class's virtual calls reach the public methods, which
    // other code can also call directly.
    bool Carrega() override { return CarregaCondPag(); }
    std::optional<orv::TFalhaParceiro> Valida() override { return ValidaCondPag(); }
    bool Grava() override { return GravaCondPag(); }
    void LimpaDados() override;
    void HabilitaDados(bool sim) override;
    void AjustaModo() override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostraParcelas(const QList<int>& dias);
    QList<int> Parcelas() const;
    void FimEntradaParcela();
    orv::TCondPag Condicao() const;
    QString m_entradaParc;  // "", "I" adding, "A" changing
};

extern TfrmCondPag* frmCondPag;
