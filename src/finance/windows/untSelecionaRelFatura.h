#pragma once
// "Seleciona Banco para Fatura": prints the receivables register's current instalment on one of the
// shop's pre-printed forms (duplicata, six bank boletos, executive title, promissory note), chosen
// in a list; the boleto instructions come from the settings, the fourth editable where the form
// prints it. The dialog stays open after printing; Esc or "&Cancelar" closes it.
#include "finance/registros/FaturaPreImpressa.h"

#include <QDialog>

namespace Ui {
class TfrmSelecionaRelFatura;
}

class TfrmSelecionaRelFatura : public QDialog {
    Q_OBJECT
public:
    TfrmSelecionaRelFatura(const orv::financeiro::TEstadoRegistroFatura& estado, QWidget* parent = nullptr);
    ~TfrmSelecionaRelFatura() override;

    void btnImprimirClick();
    int PosicaoEscolhida() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AjustaInstrucao4();
    Ui::TfrmSelecionaRelFatura* ui;
    orv::financeiro::TEstadoRegistroFatura m_estado;
    orv::financeiro::TConfigFatura m_cfg;
};

extern TfrmSelecionaRelFatura* frmSelecionaRelFatura;
