#pragma once
// "Comparativo de cotações": the manual quotations of one purchase order side by side, the lowest
// price of each row in red; the buyer's corrections of quantities and prices saved in one
// transaction (quantities only where the order still holds what was read).
#include "purchasing/orders/ComparaCotacoes.h"

#include <QDialog>
#include <vector>

namespace Ui {
class TfrmComparaCotacao;
}
class QTableWidgetItem;

class TfrmComparaCotacao : public QDialog {
    Q_OBJECT
public:
    TfrmComparaCotacao(int codPedCompra, const std::vector<orv::compras::TItemPedidoCompra>& itens,
                       QWidget* parent = nullptr);
    ~TfrmComparaCotacao() override;

    const orv::compras::TComparativo& Lido() const { return m_lido; }
    const orv::compras::TComparativo& Editado() const { return m_editado; }
    void btnConfirmarClick();
    Ui::TfrmComparaCotacao* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Mostra();
    void MostraLinha(int l);
    void CelulaEditada(QTableWidgetItem* item);

    int m_codPedCompra = 0;
    orv::compras::TComparativo m_lido, m_editado;
    bool m_mostrando = false;
};
