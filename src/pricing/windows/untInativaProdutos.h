#pragma once
// "Inativação de Produtos": products without sales since a reference date listed, marked and made
// inactive.
#include "pricing/ManutencaoProdutos.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmInativaProdutos;
}

namespace orv {

class TfrmInativaProdutos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInativaProdutos(QWidget* parent = nullptr);
    ~TfrmInativaProdutos() override;
    Ui::TfrmInativaProdutos* ui() const { return m_ui.get(); }

    void Filtrar();
    void AlternaMarca();
    void MarcaTodos(bool marcar);
    void Confirmar();
    QList<int> Marcados() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool PedeData();
    void MostraLista();
    std::unique_ptr<Ui::TfrmInativaProdutos> m_ui;
    QList<TProdutoInativavel> m_lista;
    QDate m_referencia;
};

extern TfrmInativaProdutos* frmInativaProdutos;

}  // namespace orv
