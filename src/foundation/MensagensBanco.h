#pragma once
// The one place where a refusal of the database becomes the system's Portuguese words. The server's
// own text never reaches the screen: it goes to "Erros.log" in the program folder, with the time,
// the code and what the statement was for.
//
// Every named constraint of the schema has its message in the "restricoes.tsv" file beside the
// fragment that creates it (one line: name, message; a foreign key may give a second message for
// the parent row that others still point to).
#include "foundation/Erros.h"

#include <QString>
#include <QStringList>

namespace orv {

enum class TTipoRecusa {
    Desconhecida,
    FaltaReferencia,     // a foreign key whose parent row does not exist
    Referenciada,        // a foreign key: other rows still point to the row changed or deleted
    Duplicada,           // primary or unique key
    Verificacao,         // check constraint
    Nulo,                // a required column left empty
    Truncamento,         // a text longer than its column, or a number out of its range
    Excecao,             // a trigger's or procedure's own exception
    Conflito,            // another workstation holds or has just changed the row
    ConexaoPerdida,      // the server went away under the statement
    Permissao,           // the database user lacks a right
    Sintaxe,             // a statement the engine could not read
};

struct TRecusa {
    TTipoRecusa Tipo = TTipoRecusa::Desconhecida;
    QString Restricao;   // constraint name, when the server named one
    QString Tabela;
    QString Coluna;      // the column of a NULL refusal
    QString Texto;       // the exception's own message
};

// Reads the server's text (and SQLCODE) into its kind and the names it carries.
TRecusa AnalisaRecusa(const QString& textoServidor, int codigo);

// The user's words for a refusal. `palavras` are the caller's own words (may be empty or a generic
// "Erro ao executar comando..."); they are kept for refusals of no known kind when they say more.
QString MensagemRecusa(const QString& textoServidor, int codigo, const QString& palavras = QString());

// The message of a named constraint, from the table; `referenciada` picks a foreign key's message
// for a parent row others point to. Empty for a name not in the table.
QString MensagemRestricao(const QString& nome, bool referenciada = false);
// Every constraint name the table gives words for.
QStringList RestricoesComMensagem();

// "Erros.log" in the program folder.
QString ArquivoLogErros();
// Appends one entry to the log: time, purpose (the caller's words and the statement), code and the
// server's text. A log that cannot be written is let go: the user's message does not depend on it.
void RegistraErro(const QString& proposito, const QString& textoServidor, int codigo,
                       const QString& comando = QString());

// The one way a refusal of the server becomes an error: the entry in the log (the caller's words and
// the statement as its purpose, the code, the server's text) and an EBancoDados whose Mensagem() is
// the system's words for it. `palavras` may end with the server's text: it is left out of the words.
// Without a server text the words stand as given and nothing is logged.
EBancoDados RecusaBanco(const QString& palavras, const QString& textoServidor, int codigo,
                        const QString& comando = QString());

// "Erro de operação!" and where the details are.
QString MensagemErroOperacao();
// A library's failure (an exception of the standard library, a reader's error text) in the user's
// words: the text goes to "Erros.log" with its purpose, the screen gets MensagemErroOperacao().
QString MensagemFalhaBiblioteca(const QString& proposito, const QString& textoBiblioteca);

}  // namespace orv
