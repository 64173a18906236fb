#pragma once
// The customer registry's page "Inativação de clientes": the active customers who have not bought
// for a number of months, marked and inactivated in one batch.
#include "partners/InativacaoClientes.h"

#include <QWidget>
#include <functional>

namespace Ui {
class TfraInativacaoClientes;
}
class QStandardItemModel;

class TfraInativacaoClientes : public QWidget {
    Q_OBJECT
public:
    explicit TfraInativacaoClientes(QWidget* parent = nullptr);
    ~TfraInativacaoClientes() override;

    void btnFiltrarClick();
    void btnLimparClick();
    void btnExecutarClick();
    QList<int> Marcados() const;
    // F2 on a row opens the customer card through `abre`; without one the key and its note are absent.
    void DefineAbreFichaCliente(std::function<void(int codCli)> abre);
    Ui::TfraInativacaoClientes* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CarregaFinalizadoras();
    void Marca(int linha, bool marca);
    QStandardItemModel* m_clientes;
    orv::TFiltroInativacao m_filtro;  // the filter of the rows shown
    std::function<void(int codCli)> m_abreFicha;
};
