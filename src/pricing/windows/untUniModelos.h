#pragma once
// Merge of duplicate vehicle models.
#include "pricing/windows/untUniRegistro.h"

namespace orv {

class TfrmUniModelos : public TfrmUniRegistro {
    Q_OBJECT
public:
    explicit TfrmUniModelos(QWidget* parent = nullptr);
};

extern TfrmUniModelos* frmUniModelos;

}  // namespace orv
