/*
 * Declares the payment form window, whose base drives it through the protected overrides while the
 * public methods do the work.
 */
#pragma once
// Payment forms with the payment conditions offered with each.
#include "partners/Finalizadoras.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmFinalizadoras;
}

class TfrmFinalizadoras : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmFinalizadoras(QWidget* parent = nullptr);
    ~TfrmFinalizadoras() override;

    bool CarregaFinal();
    std::optional<orv::TFalhaParceiro> ValidaFinal();
    bool GravaFinal();
    void btnIncluirCondClick();
    void btnExcluirCondClick();
    Ui::TfrmFinalizadoras* ui;

protected:
    // These three hooks only forward, so the same load, check and save can also be called directly
    // from outside the class.
    bool Carrega() override { return CarregaFinal(); }
    std::optional<orv::TFalhaParceiro> Valida() override { return ValidaFinal(); }
    bool Grava() override { return GravaFinal(); }
    void LimpaDados() override;
    void HabilitaCodigo(bool sim) override;
    void HabilitaBotoes(bool sim) override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Reads the widgets into a new record and changes nothing.
    orv::TFinalizadora Finalizadora() const;
    void MostraCondicoes(const QList<QPair<int, QString>>& l);
    // Reads the grid, the only place where the conditions are kept while editing.
    QList<QPair<int, QString>> Condicoes() const;
    // The loaded record: Confirmar writes or deletes only this one.
    QString m_carregado;
};

extern TfrmFinalizadoras* frmFinalizadoras;
