#pragma once
// The cheque search: the conditions the registry's grid is filled with.
#include "finance/banks/ControleCheques.h"

#include <QDialog>

namespace Ui {
class TfrmPesquisaCheques;
}

class TfrmPesquisaCheques : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaCheques(QWidget* parent = nullptr);
    ~TfrmPesquisaCheques() override;

    Ui::TfrmPesquisaCheques* ui;
    // The conditions typed; throws EOrvalis for a date that is not one.
    orv::bancos::TFiltroCheques Filtro() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
