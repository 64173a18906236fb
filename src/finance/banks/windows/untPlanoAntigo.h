#pragma once
// The four registries of the older chart of accounts, one design: cost units
// (`TfrmUnidadeCusto`), groups (`TfrmPCGrupo`), subgroups (`TfrmPCSubGrupo`) and accounts
// (`TfrmPCContas`). Each shows the codes and names of its parents, looked up under the parents
// typed, and its own code and name; the accounts window adds the nature and the result flag.
// Once a record is loaded every key field is locked: Alteração and Exclusão act on that key only.
#include "finance/banks/PlanoContasAntigo.h"
#include "partners/windows/CadastroParceiro.h"

namespace Ui {
class TfrmPlanoAntigo;
}

class QLineEdit;

class TfrmPlanoAntigo : public TfrmCadastroParceiro {
    Q_OBJECT
public:
    TfrmPlanoAntigo(orv::bancos::TNivelPC nivel, QWidget* parent = nullptr);
    ~TfrmPlanoAntigo() override;

    void btnIncluirClick() override;
    void btnAlterarClick() override;
    void btnExcluirClick() override;
    void btnPesquisarClick() override;
    void btnLimparClick() override;
    Ui::TfrmPlanoAntigo* ui;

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
    // The codes of the levels above this one, as typed; empty when one is not a whole number.
    std::optional<orv::bancos::TChavePC> ChaveDigitada(int niveis) const;
    bool BuscaPai(int nivel);
    QWidget* PrimeiroCampo() const;

    orv::bancos::TNivelPC m_nivel;
    QVector<QLineEdit*> m_codigos, m_nomes;
    orv::bancos::TChavePC m_chave;   // the key loaded
};

class TfrmUnidadeCusto : public TfrmPlanoAntigo {
    Q_OBJECT
public:
    explicit TfrmUnidadeCusto(QWidget* parent = nullptr);
};
class TfrmPCGrupo : public TfrmPlanoAntigo {
    Q_OBJECT
public:
    explicit TfrmPCGrupo(QWidget* parent = nullptr);
};
class TfrmPCSubGrupo : public TfrmPlanoAntigo {
    Q_OBJECT
public:
    explicit TfrmPCSubGrupo(QWidget* parent = nullptr);
};
class TfrmPCContas : public TfrmPlanoAntigo {
    Q_OBJECT
public:
    explicit TfrmPCContas(QWidget* parent = nullptr);
};

extern TfrmUnidadeCusto* frmUnidadeCusto;
extern TfrmPCGrupo* frmPCGrupo;
extern TfrmPCSubGrupo* frmPCSubGrupo;
extern TfrmPCContas* frmPCContas;
