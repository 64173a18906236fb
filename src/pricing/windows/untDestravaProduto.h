#pragma once
// "Destravar Produtos": the record lock a user left on a product (a crashed workstation) released,
// with an audit line naming both users.
#include "pricing/ManutencaoProdutos.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmDestravaProduto;
}
class QLineEdit;

namespace orv {

class TfrmDestravaProduto : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDestravaProduto(QWidget* parent = nullptr);
    ~TfrmDestravaProduto() override;
    Ui::TfrmDestravaProduto* ui() const { return m_ui.get(); }

    bool Escolhe(int codPro);
    void Confirmar();
    void Cancelar();
    QString Titular() const { return m_titular; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Procura(TBuscaTravado campo, QLineEdit* edit);
    void Limpa();
    std::unique_ptr<Ui::TfrmDestravaProduto> m_ui;
    int m_codPro = 0;
    QString m_titular;
};

extern TfrmDestravaProduto* frmDestravaProduto;

}  // namespace orv
