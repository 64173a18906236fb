#pragma once
// "Baixa de financeiro": the cost unit, account, payment date, discount and surcharge of settling
// one receivable or payable instalment by hand. The dialog asks; the caller's routine writes the
// ledger entry and marks the instalment in one transaction when the user confirms, so nothing is
// held in the database while the dialog waits for the user.
#include "finance/registros/Baixa.h"

#include <QDialog>
#include <functional>

namespace Ui {
class TfrmBaixaFinanceiro;
}

class TfrmBaixaFinanceiro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBaixaFinanceiro(QWidget* parent = nullptr);
    ~TfrmBaixaFinanceiro() override;

    QString Tipo;                 // "CR" or "CP"
    int CodLancBaixa = 0;
    QString NomeParceiro, Documento;
    // Writes the settlement (ledger entry and instalment) and returns the entry's number.
    std::function<orv::financeiro::TResultadoBaixa(const orv::financeiro::TBaixa&)> Grava;
    orv::financeiro::TResultadoBaixa Resultado;

    void btnConfirmarClick();
    void AtualizaValorPago();
    bool BuscaUC();
    bool BuscaConta();
    Ui::TfrmBaixaFinanceiro* ui;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TfrmBaixaFinanceiro* frmBaixaFinanceiro;

// Tipo "CR" or "CP"; CodUC 0 or a preset cost unit in, the chosen one out; CodConta the account as
// text; Valor the value in, the paid value out. True when the settlement was written by `grava`.
bool BaixaFinanceiro(const QString& Tipo, const QString& Competencia, int& CodUC, const QString& CodConta, double& Valor,
                     QDate& DataPagto, int& CodLanc, const QString& NomeParceiro, const QString& Documento,
                     const std::function<orv::financeiro::TResultadoBaixa(const orv::financeiro::TBaixa&)>& grava);
