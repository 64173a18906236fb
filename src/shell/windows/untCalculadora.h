#pragma once
// "Calculadora": the desk calculator any user calls with Scroll Lock or the tool-bar button. The
// arithmetic lives in shell/Calculadora.h; the window shows the display and maps keys and buttons.
#include "shell/Calculadora.h"

#include <QWidget>

namespace Ui {
class TfrmCalculadora;
}

class TfrmCalculadora : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCalculadora(QWidget* parent = nullptr);
    ~TfrmCalculadora() override;
    const orv::TCalculadora& Calculadora() const { return m_calc; }
    QString Visor() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Tecla(QChar k);
    void Mostra();
    Ui::TfrmCalculadora* ui;
    orv::TCalculadora m_calc;
};

extern TfrmCalculadora* frmCalculadora;
