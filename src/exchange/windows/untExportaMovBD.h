#pragma once
// "Exportação de movimentação entre bancos": the quote of a sales order or a closed purchase
// invoice copied from the logged database into another database of the list (CopiaMovimento).
#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmExportaMovBD;
}
namespace orv::exportacao {
class TCampoBusca;
}
class TDBZLookUpEdit;

class TfrmExportaMovBD : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExportaMovBD(QWidget* parent = nullptr);
    ~TfrmExportaMovBD() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ConfiguraDocumentos();
    void Busca(TDBZLookUpEdit* pedidoOuNota);
    void DestinoEscolhido();
    void ExportaPV();
    void ExportaEntrada();

    std::unique_ptr<Ui::TfrmExportaMovBD> ui;
    orv::exportacao::TCampoBusca* m_cliente = nullptr;
    orv::exportacao::TCampoBusca* m_fornecedor = nullptr;
    QString m_escolhido;   // the order or invoice the look-up just gave
};

extern TfrmExportaMovBD* frmExportaMovBD;
