/*
 * Declares the window class for Unidades, which takes its behaviour from TfrmCadastroCatalogo, and
 * the global pointer to it.
 */
#pragma once
// Registry window of UNIDADES.
#include "catalog/windows/CadastroCatalogo.h"

namespace Ui {
class TfrmUnidades;
}

class TfrmUnidades : public TfrmCadastroCatalogo {
    Q_OBJECT
public:
    explicit TfrmUnidades(QWidget* parent = nullptr);
    ~TfrmUnidades() override;
    Ui::TfrmUnidades* ui;
};

extern TfrmUnidades* frmUnidades;
