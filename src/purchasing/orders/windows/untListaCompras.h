#pragma once
// "Lista de compras": the products noted at the counter, filtered, corrected, deleted while not
// published, exported to a spreadsheet and published into a purchase order.
#include "purchasing/orders/ListaCompras.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmListaCompras;
}

namespace orv {

class TfrmListaCompras : public QWidget {
    Q_OBJECT
public:
    explicit TfrmListaCompras(QWidget* parent = nullptr);
    ~TfrmListaCompras() override;
    Ui::TfrmListaCompras* ui() const { return m_ui.get(); }

    void Filtrar();
    void Limpar();
    void AlternaMarca();
    void MarcaTodos(bool marcar);
    void Alterar();
    void Excluir();
    void Exportar();
    void Excel();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Mostra();
    void AtualizaBotoes();
    void ProdutoDigitado();
    QList<int> Marcados() const;
    std::unique_ptr<Ui::TfrmListaCompras> m_ui;
    std::vector<compras::TLinhaLista> m_linhas;
    int m_codPro = 0;
    bool m_permissoes = false;
};

extern TfrmListaCompras* frmListaCompras;

}  // namespace orv
