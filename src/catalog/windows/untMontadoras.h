/*
 * Declares the vehicle makers' registry window over the shared base, and the global pointer that
 * opens it.
 */
#pragma once
// Registry window of MONTADORAS.
#include "catalog/windows/CadastroCatalogo.h"

namespace Ui {
class TfrmMontadoras;
}

class TfrmMontadoras : public TfrmCadastroCatalogo {
    Q_OBJECT
public:
    explicit TfrmMontadoras(QWidget* parent = nullptr);
    ~TfrmMontadoras() override;
    Ui::TfrmMontadoras* ui;
};

extern TfrmMontadoras* frmMontadoras;
