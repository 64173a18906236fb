#pragma once
// Registry window of the fiscal classifications (NCM codes, table CLASSFISCAL).
#include "catalog/fiscal/windows/CadastroFiscal.h"

namespace Ui {
class TfrmClassFiscal;
}
class TDBZList;

class TfrmClassFiscal : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit TfrmClassFiscal(QWidget* parent = nullptr);
    ~TfrmClassFiscal() override;
    Ui::TfrmClassFiscal* ui;
    TDBZList* dblClassFiscal;

    bool btnConfirmarClick() override;
    void btnListarClick() override;
    // Shows the classification and keeps its key for Alteração and Exclusão.
    void MostraClassFiscal(const orv::TClassFiscal& c);
    int CodClassCarregado() const { return m_codClass; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void AposModo() override;

private:
    int m_codClass = 0;  // the row loaded last; Confirmar in "A" and "E" acts on it only
};

extern TfrmClassFiscal* frmClassFiscal;
