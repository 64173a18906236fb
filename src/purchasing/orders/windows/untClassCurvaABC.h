#pragma once
// "Classificação de curva ABC": the curve definitions and the classification of every product by
// its sales in the turnover period, with its report.
#include "purchasing/orders/CurvaABC.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmClassCurvaABC;
}
class QLineEdit;

namespace orv {

class TfrmClassCurvaABC : public QWidget {
    Q_OBJECT
public:
    explicit TfrmClassCurvaABC(QWidget* parent = nullptr);
    ~TfrmClassCurvaABC() override;
    Ui::TfrmClassCurvaABC* ui() const { return m_ui.get(); }

    void Incluir();
    void Alterar();
    void Excluir();
    void Confirmar();
    void Cancelar();
    void Classificar();
    void Imprimir();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CarregaCurvas();
    void MostraAtual();
    void Edita(const QString& modo);
    bool Periodo(QDate& ini, QDate& fim);
    std::unique_ptr<Ui::TfrmClassCurvaABC> m_ui;
    std::vector<compras::TCurva> m_curvas;
    QString m_modo;   // "I", "A" or empty
    bool m_permissoes = false;
};

extern TfrmClassCurvaABC* frmClassCurvaABC;

}  // namespace orv
