#pragma once
// "Emissão de etiquetas": a list of products to label, marked with their copies, printed on a
// thermal label printer of IMPRESSORASETIQUETAS or on sheets of a page printer.
#include "catalog/etiquetas/EtiquetasProdutos.h"

#include <QWidget>

namespace Ui {
class TfrmEtiquetas;
}

class TfrmEtiquetas : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEtiquetas(QWidget* parent = nullptr);
    ~TfrmEtiquetas() override;

    void btnIncluirPVClick();
    void btnIncluirAvulsoClick();
    void btnImprEtiquetasClick();
    void btnImprComumClick();
    void btnLimparClick();
    // Adds one product (the dialog's confirmation); false after a message.
    bool IncluiAvulso(int codPro, double qtd, int copias);
    // Prints the list on a printer of the table by its description and a label type.
    void ImprimeTermica(const QString& impressora, const QString& tipo);
    QList<orv::TItemEtiquetaProduto> Itens() const { return m_itens; }

    Ui::TfrmEtiquetas* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Mostra();
    void Acrescenta(const QList<orv::TItemEtiquetaProduto>& itens);
    QList<orv::TItemEtiquetaProduto> m_itens;
};

extern TfrmEtiquetas* frmEtiquetas;

// The product window's bar-code label: one page through the preview.
void ImprimeEtiquetaCodigoBarras(const QString& descricao, const QString& referencia, const QString& codigo, QWidget* parent);
