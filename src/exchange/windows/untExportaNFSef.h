#pragma once
// "Exportação de PV - Nota Fiscal": the product lines of a customer's receivable documents (or
// groups) marked and split into manual invoices for pre-printed forms.
#include "exchange/NFManual.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmExportaNFSef;
}

class TfrmExportaNFSef : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExportaNFSef(QWidget* parent = nullptr);
    ~TfrmExportaNFSef() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool ExigeCliente();
    void BuscaCliente();
    void CarregaDocumento();
    void CarregaAgrupamento();
    void MostraLinhas();
    void Limpa();
    void btnConfirmarClick();

    std::unique_ptr<Ui::TfrmExportaNFSef> ui;
    orv::exportacao::TExportacaoNFManual m_export;
};

extern TfrmExportaNFSef* frmExportaNFSef;
