#pragma once
// "Parâmetros": one editor per parameter of a dynamic report, captioned with its label: a date mask
// for "&d", an amount typed in cents for "&f" (1, 2, 3 shows 0,01, 0,12, 1,23), digits only for
// "&i", plain text otherwise. OK converts every value (a text that does not convert is refused with
// its message and the editor keeps the focus); Cancel leaves the values as they were.
#include "foundation/RelatorioDinamico.h"

#include <QDialog>
#include <QList>

namespace Ui {
class TfrmParametros;
}
class QLineEdit;

class TfrmParametros : public QDialog {
    Q_OBJECT
public:
    TfrmParametros(QWidget* owner, QList<orv::TParametro>& parametros);
    ~TfrmParametros() override;
    QLineEdit* Editor(int i) const { return m_editores.value(i); }
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Enter moves to the next editor; on the last one it confirms.
    void keyPressEvent(QKeyEvent* e) override;

private:
    Ui::TfrmParametros* ui;
    QList<orv::TParametro>& m_parametros;
    QList<QLineEdit*> m_editores;
};
