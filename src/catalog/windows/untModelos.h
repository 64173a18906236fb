/*
 * Declares the vehicle models' registry window over the shared base, and the global pointer
 * opening it.
 */
#pragma once
// Registry window of MODELOS.
#include "catalog/windows/CadastroCatalogo.h"

namespace Ui {
class TfrmModelos;
}

class TfrmModelos : public TfrmCadastroCatalogo {
    Q_OBJECT
public:
    explicit TfrmModelos(QWidget* parent = nullptr);
    ~TfrmModelos() override;
    Ui::TfrmModelos* ui;
};

extern TfrmModelos* frmModelos;
