#pragma once
// The message boxes of the program: the dialog layer of the logic shown with QMessageBox, with the
// Portuguese titles and buttons the users know ("Informação", "Erro", "Atenção", "Confirmação",
// "Sim", "Não"), and a small window for long work (the schema update).
#include "foundation/Dialogos.h"

#include <QPointer>
#include <QString>

class QDialog;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace orv {

class TDialogosQt : public IDialogos {
public:
    void Mensagem(const QString& texto, TTipoMensagem tipo) override;
    bool Pergunta(const QString& texto) override;
    static QString Titulo(TTipoMensagem tipo);
};

// Installs TDialogosQt as the program's dialog layer (once, at start).
void InstalaDialogosQt();

class TProgressoQt : public IProgresso {
public:
    explicit TProgressoQt(QWidget* pai = nullptr);
    ~TProgressoQt() override;
    void Inicia(const QString& titulo) override;
    void Mostra(const QString& texto) override;
    void Fecha() override;
    QDialog* Janela() const { return m_janela; }

private:
    QPointer<QDialog> m_janela;
    QLabel* m_titulo = nullptr;
    QPlainTextEdit* m_texto = nullptr;
};

}  // namespace orv
