#pragma once
// Registry window of the CEST codes (table CEST).
#include "catalog/fiscal/windows/CadastroFiscal.h"

namespace Ui {
class TfrmCest;
}
class TDBZList;

class TfrmCest : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit TfrmCest(QWidget* parent = nullptr);
    ~TfrmCest() override;
    Ui::TfrmCest* ui;
    TDBZList* dblCest;

    bool btnConfirmarClick() override;
    void btnListarClick() override;
    void MostraCest(const orv::TCest& c);
    int CodCestCarregado() const { return m_codCest; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void AposModo() override;

private:
    int m_codCest = 0;  // the row loaded last; Confirmar in "A" and "E" acts on it only
};

extern TfrmCest* frmCest;
