#pragma once
// Merge of duplicate product descriptions.
#include "pricing/windows/untUniRegistro.h"

namespace orv {

class TfrmUniDescricoes : public TfrmUniRegistro {
    Q_OBJECT
public:
    explicit TfrmUniDescricoes(QWidget* parent = nullptr);
};

extern TfrmUniDescricoes* frmUniDescricoes;

}  // namespace orv
