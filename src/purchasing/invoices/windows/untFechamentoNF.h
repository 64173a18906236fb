#pragma once
// "Fechamento de Nota Fiscal": the closing list of a purchase invoice, shown inside the invoice
// window's closing panel: every product's stock, cost, margin and sale price before and after the
// entry. Enter changes a line's margin, "Retorna Margem" takes it back, "I&mprimir" prints the
// list, "&Fechar" asks its questions first and then closes the invoice in one transaction
// (purchasing/invoices/FechamentoNF.h), "Ca&ncelar" leaves it open.
#include "purchasing/invoices/FechamentoNF.h"

#include <QWidget>
#include <functional>

namespace Ui {
class TfrmFechamentoNF;
}
class TfrmEditaMargemNF;

class TfrmFechamentoNF : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFechamentoNF(QWidget* parent = nullptr);
    ~TfrmFechamentoNF() override;

    // What the invoice window hands over besides the list.
    struct TContexto {
        bool GeraRelEntrada = false;  // CONFIG.GERARELENTRADA read when the invoice window was shown
        bool Personalizado = false;
        QVector<orv::TParcelaPersonalizada> Parcelas;
    };
    void Mostra(const orv::TListaFechamento& lista, const TContexto& contexto);
    const orv::TListaFechamento& Lista() const { return m_lista; }

    // Called when the view is done: true after a successful closing, false when cancelled.
    std::function<void(bool fechada)> AoEncerrar;

    // Enter on a line: the margin dialog; 0 when it was cancelled.
    double EditaMargem();
    void btnRetornaMargemClick();
    void btnImprimirClick();
    void btnFecharClick();
    void btnCancelarClick();
    Ui::TfrmFechamentoNF* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostraLinha(int i);
    void HabilitaBotoes(bool h);
    orv::TListaFechamento m_lista;
    TContexto m_contexto;
    TfrmEditaMargemNF* m_margem = nullptr;
};

extern TfrmFechamentoNF* frmFechamentoNF;
