/*
 * Declares the makers' registry window, a shared base plus its own form, and the global pointer
 * that opens it.
 */
#pragma once
// Registry window of FABRICANTES.
#include "catalog/windows/CadastroCatalogo.h"

namespace Ui {
class TfrmFabricantes;
}

class TfrmFabricantes : public TfrmCadastroCatalogo {
    Q_OBJECT
public:
    explicit TfrmFabricantes(QWidget* parent = nullptr);
    ~TfrmFabricantes() override;
    Ui::TfrmFabricantes* ui;
};

extern TfrmFabricantes* frmFabricantes;
