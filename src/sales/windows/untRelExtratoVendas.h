#pragma once
// "Extrato de Vendas": the filters of the sales statement and its printing with preview. Opened
// from the main menu, and from the sales terminal (Ctrl+F2) restricted to the terminal's seller.
#include "sales/pedidos/ExtratoVendas.h"

#include <QWidget>

namespace Ui {
class TfrmRelExtratoVendas;
}
class QListWidget;

class TfrmRelExtratoVendas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelExtratoVendas(QWidget* parent = nullptr);
    ~TfrmRelExtratoVendas() override;

    // The filter as the fields stand.
    orv::vendas::TFiltroExtrato Filtro() const;
    void btnImprimirClick();
    // The sales terminal's seller only: the seller lists are locked with that one marked.
    void RestringeVendedor(int codVen);
    Ui::TfrmRelExtratoVendas* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CarregaFinalizadoras();
    void CarregaCondPag();
    void CarregaVendedores(QListWidget* lista, bool inativos, bool externos);
    static QList<int> Marcados(const QListWidget* lista);
    bool m_listasCarregadas = false;
};

extern TfrmRelExtratoVendas* frmRelExtratoVendas;

// Opens the statement from the sales terminal for its seller.
void AbreExtratoVendasVendedor(int codVen);
