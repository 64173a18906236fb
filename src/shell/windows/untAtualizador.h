#pragma once
// "Atualizador": the window that shows a download from the update server (state in the caption,
// the file in lblStatus, the gauge), and the main menu's downloads of the sibling programs and of
// the NF-e schema folder.
#include "shell/Downloads.h"

#include <QDialog>

namespace Ui {
class TfrmAtualizador;
}
class QLabel;
class QProgressBar;

class TfrmAtualizador : public QDialog, public orv::IAndamentoDownload {
    Q_OBJECT
public:
    explicit TfrmAtualizador(QWidget* parent = nullptr);
    ~TfrmAtualizador() override;
    QLabel* lblStatus() const;
    QProgressBar* Gauge1() const;

    void Estado(const QString& legenda) override;
    void Status(const QString& texto) override;
    void Progresso(int posicao) override;

private:
    Ui::TfrmAtualizador* ui;
};

extern TfrmAtualizador* frmAtualizador;

// One menu download: asks where (a save dialog with the preset name), then fetches with the
// updater window shown; failures are told. Public for the menu's openers.
void BaixaPeloMenu(const QString& arquivo, const QString& caminho, const QString& nomeSugerido, const QString& aguarde);
// "Acesso Remoto": the remote-access tool from the address "AcessoRemoto/Url" (HTTPS only) into a
// file the user chooses.
void BaixaAcessoRemoto();
