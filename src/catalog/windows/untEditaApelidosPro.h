#pragma once
// The dialog that adds aliases (other names a description is searched by) to a description.
#include <QDialog>
#include <functional>

namespace Ui {
class TfrmEditaApelidosPro;
}

class TfrmEditaApelidosPro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEditaApelidosPro(QWidget* parent = nullptr);
    ~TfrmEditaApelidosPro() override;
    QString CodDescPro;
    std::function<void()> Recarrega;  // the descriptions window's alias grid
    Ui::TfrmEditaApelidosPro* ui;

public slots:
    void bitConfirmarClick();
};
