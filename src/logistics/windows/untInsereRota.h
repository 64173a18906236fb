#pragma once
// The stops dialog of the delivery order window: a customer, supplier or unregistered destination
// added as a stop with the sales or purchase order it carries, and the carried orders removed.
#include "logistics/OrdemEntrega.h"

#include <QDialog>
#include <functional>

namespace Ui {
class TfrmInsereRota;
}

class TfrmInsereRota : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInsereRota(QWidget* parent = nullptr);
    ~TfrmInsereRota() override;
    // Shows the dialog for the order, modal; `editavel` false only shows its carried orders.
    void InsereRota(int codOrdem, bool editavel);
    // Called after each stop added (the window refills its stops grid).
    std::function<void()> OnRotaIncluida;
    Ui::TfrmInsereRota* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    orv::logistica::TTipoDestino Tipo() const;
    void ConfiguraListas();
    static QString NomeEstado(const QString& uf);
    void EscolheTipo();
    void CarregaItens();
    void Preenche(const orv::logistica::TParada& p, bool comComplemento);
    void ClienteDigitado();
    void PedidoDigitado();
    void FornecedorDigitado();
    void OrdemDigitada();
    bool JaNaGrade(int coluna, int numero) const;
    void Confirmar();
    int m_ordem = 0;
    bool m_editavel = true;
};
