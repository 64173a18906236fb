/*
 * Declares the product groups' registry window over the shared base, and the global pointer that
 * opens it.
 */
#pragma once
// Registry window of GRUPOPROD.
#include "catalog/windows/CadastroCatalogo.h"

namespace Ui {
class TfrmGrupoProd;
}

class TfrmGrupoProd : public TfrmCadastroCatalogo {
    Q_OBJECT
public:
    explicit TfrmGrupoProd(QWidget* parent = nullptr);
    ~TfrmGrupoProd() override;
    Ui::TfrmGrupoProd* ui;
};

extern TfrmGrupoProd* frmGrupoProd;
