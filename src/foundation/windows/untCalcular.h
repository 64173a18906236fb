#pragma once
// Totals of the list: sum, mean, maximum or minimum of the checked numeric columns.
#include <QDialog>
#include <QList>

namespace Ui {
class TfrmCalcular;
}
class TfrmLista;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfrmCalcular : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalcular(TfrmLista* lista);
    ~TfrmCalcular() override;
    QString Operacao;  // "SOMA", "MEDIA", "MAXIMO", "MINIMO"
    QList<int> IndicesCampos;
    QListWidget* ChkListBoxFields() const;
    QPlainTextEdit* memResultados() const;
    QPushButton* btnOk() const;
    void btnOkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AtualizaOk();
    Ui::TfrmCalcular* ui;
    TfrmLista* m_lista;
    bool m_cancelado = false;
};
