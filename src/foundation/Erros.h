#pragma once
// Typed errors of the logic library. Every error carries the system's Portuguese message,
// ready to be shown; database errors also keep the server's own text and code.
#include <QString>
#include <stdexcept>

namespace orv {

class EOrvalis : public std::runtime_error {
public:
    explicit EOrvalis(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& Mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A text that could not be turned into a number or a date.
class EConversao : public EOrvalis {
public:
    using EOrvalis::EOrvalis;
};

// A statement or connection refused by the database. Mensagem() is the system's words (RecusaBanco,
// MensagensBanco.h, builds it; the server's text goes to the error log, never to the screen);
// TextoServidor() and Codigo() (the SQLCODE) are kept apart for callers that choose by kind.
class EBancoDados : public EOrvalis {
public:
    EBancoDados(const QString& mensagem, const QString& textoServidor, int codigo)
        : EOrvalis(mensagem), m_textoServidor(textoServidor), m_codigo(codigo) {}
    const QString& TextoServidor() const { return m_textoServidor; }
    int Codigo() const { return m_codigo; }
    bool ChaveDuplicada() const { return m_codigo == -803; }
    bool ChaveEstrangeira() const { return m_codigo == -530; }
    // A trigger's exception: its own Portuguese text, the server's text contains "exception".
    bool ExcecaoBanco() const { return m_textoServidor.contains(QLatin1String("exception"), Qt::CaseInsensitive); }

private:
    QString m_textoServidor;
    int m_codigo;
};

}  // namespace orv
