/*
 * Declares the product description window, a thin subclass that leaves the registry work to
 * TfrmCadastroCatalogo.
 */
#pragma once
// Registry window of DESCPROD.
#include "catalog/windows/CadastroCatalogo.h"

namespace Ui {
class TfrmDescProd;
}

class TfrmDescProd : public TfrmCadastroCatalogo {
    Q_OBJECT
public:
    explicit TfrmDescProd(QWidget* parent = nullptr);
    ~TfrmDescProd() override;
    Ui::TfrmDescProd* ui;
};

extern TfrmDescProd* frmDescProd;
