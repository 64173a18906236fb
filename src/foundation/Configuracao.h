#pragma once
// The settings row CONFIG as every module reads it: loaded at login, reloaded after the
// configuration window saves, read by column name. The row is joined with the names the windows
// show beside the codes (default customer, payment condition, sale type, fiscal operation, the
// firm's city) and carries the server's timestamp as DATA.
//
// Secrets (SENHASMTP, SENHASERVIDORREMOTO, SERVIDORESREMOTOS.SENHA) are kept encrypted with the
// shop's key (ChaveLoja.h); readers get them in clear only through Segredo/SenhaServidorRemoto. A
// workstation without the shop's key reads and stores none of them: EOrvalis says what to do.
#include "foundation/Conexao.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace orv {

class TConfig {
public:
    // Runs the settings query on db and keeps the row and the connection's name for Recarrega.
    // Throws EBancoDados when the query fails, EOrvalis when CONFIG has no row.
    void Carrega(QSqlDatabase db = zcnOrvalis());
    // Loads again from the connection of the last Carrega (the shared one when never loaded).
    void Recarrega();
    // Forgets the row (change of user, closed connection).
    void Fecha();
    // True while the loaded row belongs to the database the connection of the load points at; a
    // row loaded from another database (a new login on another entry) does not pass as current.
    // A closed connection keeps the row: it is held in memory, as the main window's data set was.
    bool Carregado() const;

    // Column by name, any case. An unknown column or a row not loaded throws EOrvalis: a misspelt
    // setting must not read silently as "no".
    QVariant Valor(const QString& coluna) const;
    bool Existe(const QString& coluna) const;
    bool Nulo(const QString& coluna) const;
    QString Texto(const QString& coluna) const;                      // NULL -> ""
    int Inteiro(const QString& coluna, int padrao = 0) const;        // NULL or not a whole number -> padrao
    double Numero(const QString& coluna, double padrao = 0) const;   // NULL or not a number -> padrao
    bool Flag(const QString& coluna) const;                          // 'S' (any case) -> true
    QDateTime Data() const;                                          // server's timestamp at the load
    // The secret column in clear; "" when NULL or empty. Throws EOrvalis when this workstation has
    // not got the shop's key, or the stored value was not made with it.
    QString Segredo(const QString& coluna) const;
    // Stores textoClaro encrypted in the secret column (SENHASMTP or SENHASERVIDORREMOTO) and keeps
    // the loaded row in step. Runs inside the caller's transaction when one is open.
    void GravaSegredo(const QString& coluna, const QString& textoClaro, QSqlDatabase db = QSqlDatabase());

    const QSqlRecord& Registro() const { return m_registro; }

    // The settings query, kept apart for tests and for windows that show the row.
    static QString SQL();
    // The columns of CONFIG that hold secrets.
    static bool ColunaSegredo(const QString& coluna);

private:
    int Indice(const QString& coluna) const;

    QSqlRecord m_registro;
    QString m_conexao;
    QString m_banco;  // server, port and file of the load
    bool m_carregado = false;
};

// The settings of the running program (the main window's cdsConfig).
TConfig& cdsConfig();

// ---- Servers of other stores (SERVIDORESREMOTOS) ------------------------------------------------
struct TServidorRemoto {
    int NumServ = 0;    // 0: a new server, numbered on saving
    QString Nome;
    QString Caminho;
    bool PesqPro = false;
    bool PesqCli = false;
    QString Senha;      // in clear in memory; stored encrypted
};

// Every server ordered by NUMSERV, passwords decrypted. Throws EOrvalis for a password that was
// not stored with this installation's key.
QList<TServidorRemoto> ServidoresRemotos(QSqlDatabase db = zcnOrvalis());
// Inserts (NumServ 0: the highest number plus one) or updates one server, the password encrypted.
// Returns its number. A blank name or address is refused with a message and nothing is written.
int GravaServidorRemoto(const TServidorRemoto& s, QSqlDatabase db = zcnOrvalis());
void ExcluiServidorRemoto(int numServ, QSqlDatabase db = zcnOrvalis());
QString SenhaServidorRemoto(int numServ, QSqlDatabase db = zcnOrvalis());
void GravaSenhaServidorRemoto(int numServ, const QString& textoClaro, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
