#pragma once
// "Exportação de PV - Nota Fiscal": the product lines of a customer's receivable documents (or
// groups) marked and split into manual invoices for pre-printed forms.
#include "exchange/NFManual.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmExportaNFSef;
}
namespace orv::exportacao {
class TCampoBusca;
}
class TDBZLookUpEdit;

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
    void ConfiguraDocumentos();
    void Busca(TDBZLookUpEdit* documentoOuGrupo);
    void MostraLinhas();
    void Limpa();
    void btnConfirmarClick();

    std::unique_ptr<Ui::TfrmExportaNFSef> ui;
    orv::exportacao::TExportacaoNFManual m_export;
    orv::exportacao::TCampoBusca* m_cliente = nullptr;
    QString m_escolhido;   // the document the look-up just gave
};

extern TfrmExportaNFSef* frmExportaNFSef;
