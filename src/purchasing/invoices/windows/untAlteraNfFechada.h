#pragma once
// "Alteração de Nota Fiscal": the header of a closed purchase invoice corrected afterwards (supplier,
// number, series, dates, condition or custom schedule, carrier, fiscal operation).
#include "purchasing/invoices/AlteraNfFechada.h"

#include <QDialog>
#include <QList>

namespace Ui {
class TfrmAlteraNfFechada;
}

class TfrmAlteraNfFechada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAlteraNfFechada(QWidget* parent = nullptr);
    ~TfrmAlteraNfFechada() override;
    // The invoice as the purchase invoice window shows it; `pago`: only the fiscal operation may change.
    void Prepara(const orv::TCamposNfFechada& c, double totalNota, bool pago);
    orv::TCamposNfFechada Campos() const;
    // After a successful change: the new key.
    bool Alterada = false;
    Ui::TfrmAlteraNfFechada* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ConfiguraLookups();
    bool FornecedorDoNumero();
    bool CodigoDigitado(QObject* o);
    bool NumeroSaiu();
    void btnPersonalizaClick();
    void btnConfirmarClick();
    orv::TCamposNfFechada m_antigo;
    QList<orv::TParcelaPersonalizada> m_parcelas;
    double m_totalNota = 0;
};
