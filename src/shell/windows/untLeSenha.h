#pragma once
// The login: the user picks a database of the list, types his name and password; a first access
// and a change of password ask for the new password twice.
#include "shell/ArquivosLocais.h"

#include <QDialog>

namespace Ui {
class TfrmLeSenha;
}

class TfrmLeSenha : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLeSenha(QWidget* pai = nullptr);
    ~TfrmLeSenha() override;

    // The login name on success, "ABORTAR" when cancelled, empty when closed otherwise.
    QString Resultado;
    Ui::TfrmLeSenha* ui;

    void btnConfirmarClick();
    void btnCancelarClick();
    void btnAlterarSenhaClick();
    void btnBDClick();
    void CarregaListaBancos();
    bool ConfirmacaoAtiva() const { return m_confirmacao; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraConfirmacao(bool visivel);
    bool Conecta();
    const orv::TAliasBD* AliasEscolhido() const;
    QList<orv::TAliasBD> m_aliases;
    bool m_confirmacao = false;
    QString m_usuarioVerificado;  // whose current password "Alterar senha" checked
};

// Shows the login modally and returns its result; the window is freed in any case.
QString ExecutaLogin();
