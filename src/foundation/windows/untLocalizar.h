#pragma once
// Find in the list: the first row whose fields match the values typed per field.
#include <QDialog>
#include <QStringList>

namespace Ui {
class TfrmLocalizar;
}
class TfrmLista;

class TfrmLocalizar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocalizar(TfrmLista* lista);
    ~TfrmLocalizar() override;
    // The value typed for the field in row `linha` (0 = first field).
    void DefineValor(int linha, const QString& valor);
    void btnOkClick();
    void btnLimparClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Ui::TfrmLocalizar* ui;
    TfrmLista* m_lista;
    QStringList m_salvos;
    bool m_exataSalva = false, m_caixaSalva = false;
};
