#pragma once
// "Exportação de produtos para vendas externas": the exchange files of an external-sales
// installation written from the central database, applied from the program folder, or both at once.
#include "pricing/TrocaProdutos.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmExportaProdutos;
}

namespace orv {

class TfrmExportaProdutos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmExportaProdutos(QWidget* parent = nullptr);
    ~TfrmExportaProdutos() override;
    Ui::TfrmExportaProdutos* ui() const { return m_ui.get(); }

    void AjustaModo();
    void Executar();
    // Folder of the exchange files; the program folder unless a test says otherwise.
    static QString Pasta();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool DataValida(QDate& d);
    TServidorCentral Servidor() const;
    void Mostra(const QString& t);
    std::unique_ptr<Ui::TfrmExportaProdutos> m_ui;
};

extern TfrmExportaProdutos* frmExportaProdutos;

}  // namespace orv
