#pragma once
// "Devolução": the quantity of the current product line to give back and the reason. It only
// checks and answers; the order window writes the return afterwards, in its own transaction.
#include "sales/pedidos/Devolucoes.h"

#include <QDialog>
#include <optional>

namespace Ui {
class TfrmDevolveItem;
}

// What the dialog checks against, from the order window.
struct TContextoDevolucao {
    int CodPed = 0;
    int CodPro = 0;
    double QtdMaxima = 0;
    bool Agrupado = false;
    int NumProdutos = 0;
    int NumServicos = 0;
    bool AbaProdutos = true;
};

class TfrmDevolveItem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDevolveItem(const TContextoDevolucao& c, QWidget* parent = nullptr);
    ~TfrmDevolveItem() override;
    std::optional<orv::vendas::TDevolucaoItem> Resultado;
    void bitConfirmarClick();
    Ui::TfrmDevolveItem* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TContextoDevolucao m_c;
};

// The dialog, modal; nothing when the user cancelled.
std::optional<orv::vendas::TDevolucaoItem> DevolveItem(QWidget* pai, const TContextoDevolucao& c);
