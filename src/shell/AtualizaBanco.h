#pragma once
// Schema update: the numbered script the program carries, and the run that brings a database
// from the version stored in CONFIG.VERSAO up to the program's own.
//
// Script format, one line each: a five-digit version, then the text (from the sixth character,
// at most 400 characters of it are taken). A statement runs over consecutive lines and ends at the
// line holding '*'; exactly one blank line follows it. The last line is all zeros (version 0).
// A database runs only the statements above its stored version: once databases are installed,
// a new statement must go at the end of the script with a version above every other.
#include "foundation/Dialogos.h"
#include "foundation/Conexao.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orv {

struct TComandoScript {
    int Versao = 0;
    int Linha = 0;      // 1-based line of the script where the statement starts
    QString Coletado;   // lines as collected, each followed by CR, with the '*' (shown in the progress)
    QString Texto() const;  // what is sent: trimmed, every '*' removed
};

class TScriptAtualizacao {
public:
    explicit TScriptAtualizacao(const QString& texto);
    static const TScriptAtualizacao& Embutido();  // the script carried by the program

    const QStringList& Linhas() const { return m_linhas; }
    // Highest version in the script: the program's schema version.
    int VersaoPrograma() const;
    // The statements a database at versaoArmazenada must run, in order. Checks the whole script
    // first: a line that breaks the format throws EOrvalis naming it, before anything runs.
    QList<TComandoScript> ComandosApos(int versaoArmazenada) const;

private:
    QStringList m_linhas;
};

struct TFalhaAtualizacao {
    QString Comando;   // as sent, lines separated by CR
    QString Mensagem;  // the server's text
};

struct TResultadoAtualizacao {
    bool Executou = false;           // false: already current, or no administrator password worked
    int VersaoAnterior = 0;
    int VersaoNova = 0;
    int Comandos = 0;
    QList<TFalhaAtualizacao> Falhas;
    QString ArquivoLog;              // "Atualizacao.log" when written; empty when it could not be
};

// 'C6168' -> 6168; a database without CONFIG (or without its row) -> 0. A NULL or unreadable
// version throws EConversao; any other database error throws EBancoDados.
int VersaoArmazenada(QSqlDatabase db);
QString TextoVersao(int versao);  // 6168 -> "C6168"

// The log entries exactly as written to "Atualizacao.log".
QByteArray TextoLogAtualizacao(const QList<TFalhaAtualizacao>& falhas);

// Runs the update on the named connection when its stored version is below the script's.
// Connects as the administrator (two passwords tried), runs, records the version, writes the log
// into the program folder when something failed (and tells the user so), then reconnects with
// `depois` (the ordinary user) on the same server and file.
TResultadoAtualizacao AtualizaBanco(const TScriptAtualizacao& script, const TParametrosConexao& depois,
                                    IProgresso* progresso = nullptr,
                                    const QString& nomeConexao = kConexaoPrincipal);

// Grants every table, view, procedure, generator and exception to the ordinary user, so that
// workstations connecting as that user on a server can reach everything the script created.
void ConcedeAoUsuarioComum(QSqlDatabase db, const QString& usuario, QList<TFalhaAtualizacao>* falhas);
// SELECT on every table and view, and nothing else, to the database user of the dynamic reports;
// tables that keep secrets (ColunasSecretas) only through their REL_ views, SELECT on the tables
// themselves revoked.
void ConcedeLeituraRelatorios(QSqlDatabase db, const QString& usuario, QList<TFalhaAtualizacao>* falhas);
// SELECT on the tables another store reads here (the products' stock and price), and nothing else,
// to the stores' read-only user ("Banco/UsuarioLojas").
void ConcedeLeituraLojas(QSqlDatabase db, const QString& usuario, QList<TFalhaAtualizacao>* falhas);
// The REL_ views of the tables that keep secrets: dropped before the script runs, rebuilt after it
// with every column of their table but the secret ones.
void RemoveVisoesRelatorios(QSqlDatabase db);
void CriaVisoesRelatorios(QSqlDatabase db, QList<TFalhaAtualizacao>* falhas);

}  // namespace orv
