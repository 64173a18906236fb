/*
 * Declares a Qt widget that keeps a vector of card totals, a search field and two state flags
 * behind public filter and clear actions, with the Ui class and the search field only forward
 * declared, so code that uses either needs its full header.
 */
#pragma once
// Monthly card totals per operator, typed in as the operators report them.
#include "finance/banks/Cadastros.h"

#include <QWidget>

namespace Ui {
class TfrmTotalizadoresCartao;
}
namespace orv::bancos {
class TCampoBusca;
}

class TfrmTotalizadoresCartao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTotalizadoresCartao(QWidget* parent = nullptr);
    ~TfrmTotalizadoresCartao() override;
    Ui::TfrmTotalizadoresCartao* ui;

    void Filtrar();
    void Limpar();

protected:
    void keyPressEvent(class QKeyEvent* e) override;

private:
    void Mostra();
    void HabilitaFiltro(bool sim);
    QVector<orv::bancos::TTotalCartao> m_totais;
    bool m_filtrado = false;
    bool m_mostrando = false;
    orv::bancos::TCampoBusca* m_fornecedor = nullptr;
};

extern TfrmTotalizadoresCartao* frmTotalizadoresCartao;
