#pragma once
// "Impressão do PV": prints or previews one sales order in the layout of the settings, after the
// delivery kind and the printed note are saved; keeps this workstation's printers per kind of
// document. Always modal, always for one order.
#include "sales/ImpressaoPedido.h"

#include <QDialog>

namespace Ui {
class TfrmImprimePV;
}

class TfrmImprimePV : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImprimePV(QWidget* parent = nullptr);
    ~TfrmImprimePV() override;

    int CodPed = 0;
    int NumVias = 1;
    bool ChamadoPeloPV = false;
    QString TipoEntregaInicial;

    // Saves what the user changed of the delivery kind and the note; false stops the print (with
    // its message shown).
    bool GravaEntregaObs();
    void btnImprimirPVClick();
    void btnVisualizarPVClick();
    void btnPadraoClick();
    // The picking sheet on the separation printer.
    void btnImpSeparacaoClick();

    Ui::TfrmImprimePV* ui;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AtualizaSeparacao();
    // Opened from the order window: the delivery kind and the note are the order's, to change.
    bool EditaEntrega() const;
    void MostraEntregaObs();
    orv::vendas::TEntregaObs m_lido;   // the order's values this window last read or wrote
    QString m_tipoPV;              // CONFIG.TIPOPV as the window was shown
    bool m_semDifCondPag = false;  // CONFIG.IMPPVSEMDIFCP 'S': F8 shows the order at the typed prices
};

// After a closing: the print window for the new order, with the terminal's delivery kind ("E",
// "C" or empty) fixed. Whatever fails here, the order is already saved, and the message says so.
void ImprimePedidoFechado(int codPed, const QString& tipoEntrega, int vias, QWidget* parent);
