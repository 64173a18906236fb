#pragma once
// The one shared connection "zcnOrvalis" and the other connections the system opens.
// An empty Servidor opens the database file in-process (embedded engine, no server needed);
// "host" or "host/port" reaches a Firebird server.
#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace orv {

inline const QString kConexaoPrincipal = QStringLiteral("zcnOrvalis");

struct TParametrosConexao {
    QString Servidor;   // empty: embedded; "localhost", "host" or "host/3051": a server
    QString PathBD;     // database file as the server (or this process) sees it
    QString UsuarioBD;
    QString SenhaBD;
};

// The main connection. Invalid (not open) until the login opens it.
QSqlDatabase zcnOrvalis();

// Opens (or reopens) the named connection. Throws EBancoDados with a Portuguese message (missing
// file, wrong user or password, server down); the server's text goes to the error log.
QSqlDatabase AbreConexao(const TParametrosConexao& p, const QString& nome = kConexaoPrincipal);
void FechaConexao(const QString& nome = kConexaoPrincipal);
TParametrosConexao ParametrosConexao(const QString& nome = kConexaoPrincipal);

// Longest time, in seconds, a statement waits for a row another transaction holds before it fails
// with a lock time-out (a conflict, see ConflitoConcorrencia). Qt's driver starts its transactions
// with fbclient's default parameters, which wait without end; every transaction it starts in this
// process gets this limit. AbreConexao sets it from "Banco/EsperaBloqueio" (default 5). 0: no wait.
int EsperaBloqueio();
void DefineEsperaBloqueio(int segundos);

// Creates an empty database file (UTF8, as the administrator). Throws EBancoDados.
// gravacaoSincrona false: the file starts with forced writes off, each commit then costing no
// synchronous write: only for a file generated whole and put in place afterwards, which turns them
// back on (an attachment with isc_dpb_force_write) before anyone uses it.
void CriaBancoDados(const TParametrosConexao& p, bool gravacaoSincrona = true);

// The text fbclient takes as the database: "path" or "host[/port]:path".
QString TextoConexao(const TParametrosConexao& p);

// The text of a Firebird status vector, as fbclient words it (lines joined by "\n").
QString TextoErroFirebird(const intptr_t* status);

// Turns a Firebird refusal of a connection into the system's message (kept apart for tests).
QString MensagemFalhaConexao(const TParametrosConexao& p, const QString& textoServidor);

}  // namespace orv
