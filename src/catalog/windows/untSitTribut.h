/*
 * Declares a TfrmCadastroCatalogo subclass that adds its own generated form, plus the global
 * pointer through which it is opened.
 */
#pragma once
// Registry window of SITTRIBUT.
#include "catalog/windows/CadastroCatalogo.h"

namespace Ui {
class TfrmSitTribut;
}

class TfrmSitTribut : public TfrmCadastroCatalogo {
    Q_OBJECT
public:
    explicit TfrmSitTribut(QWidget* parent = nullptr);
    ~TfrmSitTribut() override;
    Ui::TfrmSitTribut* ui;
};

extern TfrmSitTribut* frmSitTribut;
