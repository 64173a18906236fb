#pragma once
// Registry window of the fiscal operations (CFOP, table NATOPER).
#include "catalog/fiscal/windows/CadastroFiscal.h"

#include <QMap>

namespace Ui {
class TfrmCFOP;
}
class QCheckBox;
class TDBZList;

class TfrmCFOP : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit TfrmCFOP(QWidget* parent = nullptr);
    ~TfrmCFOP() override;
    Ui::TfrmCFOP* ui;
    TDBZList* dblCFOP;
    QMap<QString, QCheckBox*> chbOperacoes;  // by column; object names "chb" + column

    bool btnConfirmarClick() override;
    void btnListarClick() override;
    void MostraNatOper(const orv::TNatOper& n);
    int CodNatCarregado() const { return m_codNat; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void AposModo() override;

private:
    orv::TNatOper Tela() const;
    int m_codNat = 0;  // the row loaded last; Confirmar in "A" and "E" acts on it only
};

extern TfrmCFOP* frmCFOP;
