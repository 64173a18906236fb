#pragma once
// Registry window of the installers (APLICADORES) who do the workshop services.
#include "catalog/Servicos.h"

#include <QWidget>

namespace Ui {
class TfrmAplicadores;
}

class TfrmAplicadores : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAplicadores(QWidget* parent = nullptr);
    ~TfrmAplicadores() override;

    QString Modo;   // first letter of the pressed button's hint
    Ui::TfrmAplicadores* ui;

public slots:
    void btnIncluirClick();
    void btnSalvarClick();
    void btnListarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Reinicia();
    bool CarregaAplicador(const QString& codigo);
    void BuscaPorNome();
    orv::TAplicador Registro() const;
    // The code of the installer loaded in Alteração, Exclusão or Pesquisa; empty when none.
    QString m_carregado;
};

extern TfrmAplicadores* frmAplicadores;
