#pragma once
// The support staff's SQL window runs any statement on a connection of its own, inside a
// transaction that only its commit confirms. Closing the session (or destroying it) rolls back what
// was not committed and closes that connection, so the shared connection never inherits an open
// transaction or a lock. Every statement it runs, and every commit, is written to the audit trail
// (module "SQL ANALYZER") with the logged user and the time, before it runs and on a commit of its own.
//
//   TSessaoSQL s;                       // opens its own connection to the shared one's database
//   auto r = s.Executa("delete from x"); // r.Select == false, r.Linhas == rows deleted
//   s.Confirma();                       // or s.Desfaz()
#include "foundation/Conexao.h"

#include <QSqlQuery>
#include <QString>

namespace orv {

inline const QString kModuloSqlAnalyzer = QStringLiteral("SQL ANALYZER");

// The login the installation reserves for the support staff ("Sistema/UsuarioSuporte"): only he
// opens the SQL window, and the users window refuses to create that name.
bool EhUsuarioSuporte(const QString& usuario);

class TSessaoSQL {
public:
    // Opens a connection with the parameters of `origem`. Throws EBancoDados.
    explicit TSessaoSQL(const QString& origem = kConexaoPrincipal);
    ~TSessaoSQL();
    TSessaoSQL(const TSessaoSQL&) = delete;
    TSessaoSQL& operator=(const TSessaoSQL&) = delete;

    QSqlDatabase Conexao() const;
    bool EmTransacao() const { return m_transacao; }

    struct TResultado {
        bool Select = false;
        int Linhas = 0;   // rows fetched (SELECT) or affected
        QSqlQuery Query;  // the open SELECT (rows already fetched), or finished
    };
    // Starts the transaction when none is open, then runs the text. Throws EBancoDados with the
    // server's text; the transaction stays open either way.
    TResultado Executa(const QString& sql);
    void Confirma();  // throws EBancoDados
    void Desfaz();
    // Rolls back and closes the connection.
    void Fecha();

private:
    void Registra(const QString& relato);
    QString m_origem;
    QString m_nome;
    bool m_transacao = false;
};

}  // namespace orv
