#pragma once
// "Edita Margem de Lucro": a new margin for one line of the closing list, with the sale price it
// gives at the line's cost (or the margin a typed sale price gives).
#include <QDialog>

namespace Ui {
class TfrmEditaMargemNF;
}

class TfrmEditaMargemNF : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaMargemNF(QWidget* parent = nullptr);
    ~TfrmEditaMargemNF() override;
    // Cost, margin and sale price of the line, as the list shows them.
    void Prepara(const QString& custo, const QString& margem, const QString& venda);
    bool Confirmado = false;
    // The margin typed, once confirmed.
    double Margem() const;
    Ui::TfrmEditaMargemNF* ui;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool EnterMargem();
    bool EnterVenda();
    void btnConfirmarClick();
};
