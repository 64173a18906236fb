#pragma once
// "Cadastro de Usuários" (module 26): users, the modules they may open and the rights within each,
// and the dynamic reports they may run, in two check trees.
#include "shell/Permissoes.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmUsuarios;
}
class QTreeWidget;
class QTreeWidgetItem;

class TfrmUsuarios : public QWidget {
    Q_OBJECT
public:
    static constexpr int kModulo = 26;

    explicit TfrmUsuarios(QWidget* parent = nullptr);
    ~TfrmUsuarios() override;

    // "I", "A", "E", "P" or empty.
    QString Modo() const { return m_modo; }

    void MontaArvorePermissoes();
    // Marks the trees with the rights of `usuario` (also used by ">>" to copy another user's).
    void CarregaPermissoesUsuario(const QString& usuario);
    // The rights the trees show checked, in tree order.
    orv::TPermissoesUsuario PermissoesMarcadas() const;
    // "&Confirmar". True when something was saved.
    bool GravaUsuario();

protected:
    void showEvent(QShowEvent* e) override;
    // Esc leaves the window, as in every registry.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ModoCadastro(const QString& nomeBotao);
    void ModoInicial();
    void AplicaPermissoes();
    void LimpaArvores();
    void EscolheUsuario(const orv::TDadosUsuario& dados);
    void ProcuraUsuario();
    void CarregaListaUsuarios();
    void AtualizaCopiar();
    void ListaUsuarios();
    void AlteraSenha();
    void MarcaTodos(bool marcar);
    void Habilita(QWidget* w, bool habilita);

    std::unique_ptr<Ui::TfrmUsuarios> ui;
    QString m_modo;
    bool m_mostrado = false;
};

extern TfrmUsuarios* frmUsuarios;
