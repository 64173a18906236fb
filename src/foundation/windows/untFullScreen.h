#pragma once
// One record of the list at a time: label and read-only text per visible column, with navigation.
#include <QDialog>
#include <QList>

namespace Ui {
class TfrmFullScreen;
}
class TfrmLista;
class QLabel;
class QLineEdit;

class TfrmFullScreen : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFullScreen(TfrmLista* lista);
    ~TfrmFullScreen() override;
    void btnPrimeiroClick();
    void btnAnteriorClick();
    void btnProximoClick();
    void btnUltimoClick();
    // Builds the labels and edits for the columns the grid shows now.
    void Monta();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void Preenche();
    void Desmonta();
    Ui::TfrmFullScreen* ui;
    TfrmLista* m_lista;
    QList<int> m_colunas;
    QList<QLabel*> m_rotulos;
    QList<QLineEdit*> m_edits;
    int m_linha = 0;
};
