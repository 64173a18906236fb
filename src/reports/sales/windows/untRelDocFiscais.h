#pragma once
// "Relação de documentos fiscais" (module 173): the orders of a period with the document covering each.
#include "foundation/windows/RelatorioBase.h"

namespace Ui {
class TfrmRelDocFiscais;
}

class TfrmRelDocFiscais : public orv::relatorios::TfrmRelatorio {
    Q_OBJECT
public:
    explicit TfrmRelDocFiscais(QWidget* parent = nullptr);
    ~TfrmRelDocFiscais() override;
    void bitLimparClick();
    Ui::TfrmRelDocFiscais* ui;

protected:
    bool ValidaCampos() override;
    void ImprimeRelatorio() override;
    void showEvent(QShowEvent* e) override;
};

extern TfrmRelDocFiscais* frmRelDocFiscais;
