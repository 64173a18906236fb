#pragma once
// The backdrop: a white window filling the screen under the main bar, so the desktop never shows
// through between the program's windows. It carries the versions, the open database and the
// backup's progress panel.
#include "foundation/Dialogos.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TfrmApresentacao;
}

class TfrmApresentacao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmApresentacao(QWidget* pai = nullptr);
    ~TfrmApresentacao() override;

    void DefineBancoDados(const QString& nomeAlias);  // "Base de Dados: " + name
    void MostraImagemPrincipal();
    // The backup panel as a progress window for the backup.
    orv::IProgresso* ProgressoBackup();
    bool BackupVisivel() const;
    Ui::TfrmApresentacao* ui;

signals:
    void Clicado();  // the main window makes the backdrop the current place (JanelaAtual 0)
    void Ativado();  // the backdrop became the active window; the main window takes the activation

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    class TPainelBackup;
    std::unique_ptr<TPainelBackup> m_painel;
    int m_alturaMenu = 60;
    friend class TPainelBackup;
};

extern TfrmApresentacao* frmApresentacao;
