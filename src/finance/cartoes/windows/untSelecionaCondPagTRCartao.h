#pragma once
// "Lançamento de cartão": one card typed by hand (no cashier shift) or an existing card re-instalmented.
// Its confirm writes the card, its ledger postings and the audit row in one transaction and closes
// only when that succeeded.
#include "finance/cartoes/Cartoes.h"

#include <QDate>
#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSelecionaCondPagTRCartao;
}

class TfrmSelecionaCondPagTRCartao : public QDialog {
    Q_OBJECT
public:
    // Inclusion passes 0 for shift, line, value and customer and today as the date; anything else
    // is the re-instalment of the card (shift, line).
    TfrmSelecionaCondPagTRCartao(QWidget* owner, int idCxa, int linhaCxa, double valor, int codCli, const QDate& dataCompra);
    ~TfrmSelecionaCondPagTRCartao() override;

    void btnConfirmarClick();
    Ui::TfrmSelecionaCondPagTRCartao* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BandeiraEscolhida();
    bool ClienteDigitado();
    orv::cartoes::TCartaoManual m_cartao;
    QVector<orv::cartoes::TBandeira> m_bandeiras;
};

extern TfrmSelecionaCondPagTRCartao* frmSelecionaCondPagTRCartao;
