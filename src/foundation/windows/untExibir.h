#pragma once
// Column choice of the list: a checked item is a visible column.
#include <QDialog>

namespace Ui {
class TfrmExibir;
}
class TfrmLista;
class QListWidget;

class TfrmExibir : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExibir(TfrmLista* lista);
    ~TfrmExibir() override;
    QListWidget* ChkListBoxFields() const;
    void btnOkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Ui::TfrmExibir* ui;
    TfrmLista* m_lista;
};
