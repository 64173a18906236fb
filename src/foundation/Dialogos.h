#pragma once
// The one way the logic speaks to the user. The window library installs an implementation with
// real message boxes; tests install a scripted one; without any, messages go to the standard error.
#include <QString>
#include <QStringList>

namespace orv {

enum class TTipoMensagem { Informacao, Aviso, Erro, Confirmacao };

class IDialogos {
public:
    virtual ~IDialogos() = default;
    // Shows a message with an OK button.
    virtual void Mensagem(const QString& texto, TTipoMensagem tipo) = 0;
    // Asks a yes/no question; true for "Sim".
    virtual bool Pergunta(const QString& texto) = 0;
};

// Long work: a window that shows what is being done. Null implementation by default.
class IProgresso {
public:
    virtual ~IProgresso() = default;
    virtual void Inicia(const QString& titulo) { (void)titulo; }
    virtual void Mostra(const QString& texto) { (void)texto; }
    virtual void Fecha() {}
};

void DefineDialogos(IDialogos* dialogos);  // nullptr restores the default
IDialogos& Dialogos();

inline void MostraInformacao(const QString& t) { Dialogos().Mensagem(t, TTipoMensagem::Informacao); }
inline void MostraAviso(const QString& t) { Dialogos().Mensagem(t, TTipoMensagem::Aviso); }
inline void MostraErro(const QString& t) { Dialogos().Mensagem(t, TTipoMensagem::Erro); }
inline bool Confirma(const QString& t) { return Dialogos().Pergunta(t); }

}  // namespace orv
