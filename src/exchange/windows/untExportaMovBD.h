#pragma once
// "Exportação de movimentação entre bancos": the quote of a sales order or a closed purchase
// invoice copied from the logged database into another database of the list (CopiaMovimento).
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmExportaMovBD;
}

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
    void DestinoEscolhido();
    void ExportaPV();
    void ExportaEntrada();

    std::unique_ptr<Ui::TfrmExportaMovBD> ui;
};

extern TfrmExportaMovBD* frmExportaMovBD;
