#pragma once
// "Filtra necessidade de compra": the products to analyse and the turnover period; on Confirmar
// the need of the whole selection is computed (purchasing/orders/AnaliseCompra) with its progress
// shown, and the purchase-order window takes the result.
#include "purchasing/orders/AnaliseCompra.h"

#include <QDialog>

namespace Ui {
class TfrmFiltraNecessidade;
}

class TfrmFiltraNecessidade : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFiltraNecessidade(QWidget* parent = nullptr);
    ~TfrmFiltraNecessidade() override;

    // The order page's period: its number and kind of periods become the defaults.
    void Prepara(const orv::compras::TPeriodoCompra& atual);
    void btnConfirmarClick();
    const orv::compras::TFiltroNecessidade& Filtro() const { return m_filtro; }
    const orv::compras::TAnalise& Resultado() const { return m_resultado; }
    Ui::TfrmFiltraNecessidade* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool MostraNome(class QLineEdit* codigo, class QLineEdit* nome, orv::compras::TCadastroFiltro cadastro);
    orv::compras::TFiltroNecessidade m_filtro;
    orv::compras::TAnalise m_resultado;
};
