#pragma once
// The supervisor's user and password asked on the spot before an operation beyond the logged
// user's rights. Callers use AutorizaOperacao and, after a true answer, read
// TfrmAutorizaOperacao::UsuarioAutorizador for their own audit entry.
#include <QDialog>

namespace Ui {
class TfrmAutorizaOperacao;
}

class TfrmAutorizaOperacao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAutorizaOperacao(QWidget* parent = nullptr);
    ~TfrmAutorizaOperacao() override;

    // The trimmed user who authorised the last operation; set only on success.
    static QString UsuarioAutorizador;
    QString Coluna;
    int CodModulo = 0;
    void btnConfirmarClick();
    Ui::TfrmAutorizaOperacao* ui;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Titulo: the dialog's caption; Coluna: the right of ACESSO the supervisor must hold (one of the
// known right columns, or empty for the module alone); CodModulo: the module; Usuario: a user
// fixed in the dialog, or empty. True when a user holding the right confirmed with his password.
bool AutorizaOperacao(const QString& Titulo, const QString& Coluna, int CodModulo, const QString& Usuario = QString());
