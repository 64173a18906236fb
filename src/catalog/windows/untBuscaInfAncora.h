#pragma once
// "Busca produto Ancora": products chosen by the product filter (only those with a CNA) looked up
// one by one at the distributor network, and the network's NCM and EAN brought into the catalogue
// for the marked rows. Opened modally by the product registry's "Buscar informações na Ancora".
#include "catalog/RedeAncora.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmBuscaInfAncora;
}

namespace orv {

class TfrmBuscaInfAncora : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBuscaInfAncora(QWidget* parent = nullptr);
    ~TfrmBuscaInfAncora() override;

    const QList<TProdutoBuscaAncora>& cdsProdutos() const { return m_produtos; }
    Ui::TfrmBuscaInfAncora* ui() const { return m_ui.get(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void spbFiltrarClick();
    void spbBuscarClick();
    void btnLimparClick();
    void btnConfirmarClick();
    void CarregaProdutos(const TFiltroSQL& filtro);
    // One row's lookup, the wait naming it as item linha + 1 of total; false when the failure ends
    // the run (transport, unreadable answer, "Cancelar").
    bool ConsultaProdutoAncora(const TServicoAncora& servico, int linha, int total);
    void Mostra();
    void MostraLinha(int linha);
    void Marca(int linha);
    void AtualizaConfirmar();

    std::unique_ptr<Ui::TfrmBuscaInfAncora> m_ui;
    QList<TProdutoBuscaAncora> m_produtos;
};

// Opens the window modally and frees it (the product registry's button).
void BuscaInfAncora(QWidget* parent);

}  // namespace orv
