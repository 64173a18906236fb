#pragma once
// The support staff's SQL window runs any statement on a connection of its own, inside a
// transaction that only its commit confirms. Closing the session (or destroying it) rolls back what
// was not committed and closes that connection, so the shared connection never inherits an open
// transaction or a lock.
//
//   TSessaoSQL s;                       // opens its own connection to the shared one's database
//   auto r = s.Executa("delete from x"); // r.Select == false, r.Linhas == rows deleted
//   s.Confirma();                       // or s.Desfaz()
#include "foundation/Conexao.h"

#include <QSqlQuery>
#include <QString>

namespace orv {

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
    QString m_nome;
    bool m_transacao = false;
};

}  // namespace orv
