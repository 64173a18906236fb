#pragma once
// Merge of duplicate manufacturers.
#include "pricing/windows/untUniRegistro.h"

namespace orv {

class TfrmUniFabricantes : public TfrmUniRegistro {
    Q_OBJECT
public:
    explicit TfrmUniFabricantes(QWidget* parent = nullptr);
};

extern TfrmUniFabricantes* frmUniFabricantes;

}  // namespace orv
