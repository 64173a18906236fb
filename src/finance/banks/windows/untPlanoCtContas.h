#pragma once
// Accounts of the financial chart: name, group and the income-statement line their outflows count
// on; and the merge sheet, where several accounts of one kind are folded into one that stays.
#include "partners/windows/CadastroParceiro.h"

#include <QList>

namespace Ui {
class TfrmPlanoCtContas;
class TpnlUnificarContas;
}
class QToolButton;

class TfrmPlanoCtContas : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    explicit TfrmPlanoCtContas(QWidget* parent = nullptr);
    ~TfrmPlanoCtContas() override;

    Ui::TfrmPlanoCtContas* ui;
    Ui::TpnlUnificarContas* uiUnificar;
    QToolButton* btnUnificar = nullptr;

    void MostraUnificar();
    void CancelaUnificar();
    void ConfirmaUnificar();

protected:
    bool Carrega() override;
    std::optional<orv::TFalhaParceiro> Valida() override;
    bool Grava() override;
    void LimpaDados() override;
    void AjustaModo() override;
    void AposCarregar() override;
    QWidget* CampoDaFalha(const QString& campo) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool BuscaGrupo();
    void CarregaListaUnificar();
    void FiltraUnificar();
    void AlternaMarca(int linha);
    bool BuscaAlvo();
    QChar TipoUnificar() const;
    QWidget* m_pnlUnificar = nullptr;
    QList<int> m_codigos;   // code of each grid row
    QList<QChar> m_tipos;
    int m_alvo = 0;
};

extern TfrmPlanoCtContas* frmPlanoCtContas;
