#pragma once
// "Zerar Estoque": the stock of a filtered list of products set to zero, a movement logged for each.
#include "pricing/ManutencaoProdutos.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmZerarEstoque;
}

namespace orv {

class TfrmZerarEstoque : public QWidget {
    Q_OBJECT
public:
    explicit TfrmZerarEstoque(QWidget* parent = nullptr);
    ~TfrmZerarEstoque() override;
    Ui::TfrmZerarEstoque* ui() const { return m_ui.get(); }

    void Filtrar();
    void Confirmar();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraLista();
    std::unique_ptr<Ui::TfrmZerarEstoque> m_ui;
    QList<TProdutoZerar> m_lista;
};

extern TfrmZerarEstoque* frmZerarEstoque;

}  // namespace orv
