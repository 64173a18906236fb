#pragma once
// Order of the list: rewrites the SELECT's ORDER BY with the chosen fields and reopens it.
#include <QDialog>
#include <QStringList>

namespace Ui {
class TfrmOrdenar;
}
class TfrmLista;
class QListWidget;

class TfrmOrdenar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOrdenar(TfrmLista* lista);
    ~TfrmOrdenar() override;
    QListWidget* lbCampos() const;
    QListWidget* lbOrdenar() const;
    void btnAdicionaClick();
    void btnRetiraClick();
    void btnOkClick();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    static QStringList Itens(QListWidget* l);
    static void Preenche(QListWidget* l, const QStringList& itens);
    Ui::TfrmOrdenar* ui;
    TfrmLista* m_lista;
    bool m_primeira = true;
    QStringList lbSalvaOrdem, lbSalvaCampos, lbSalvaQuery;
};
