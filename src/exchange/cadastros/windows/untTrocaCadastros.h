#pragma once
// "Exportação de dados" and "Importação de dados externos": the registry exchange files written
// into the program folder and read back from it (TrocaCadastros.h). Both are modal and made at
// each use.
#include <QDialog>
#include <memory>

namespace Ui {
class TfrmExportaDados;
class TfrmImportaDados;
}

class TfrmExportaDados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportaDados(QWidget* parent = nullptr);
    ~TfrmExportaDados() override;
    void btnExecutarClick();
    std::unique_ptr<Ui::TfrmExportaDados> ui;
};

class TfrmImportaDados : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportaDados(QWidget* parent = nullptr);
    ~TfrmImportaDados() override;
    void btnExecutarClick();
    std::unique_ptr<Ui::TfrmImportaDados> ui;

protected:
    void showEvent(QShowEvent* e) override;
};
