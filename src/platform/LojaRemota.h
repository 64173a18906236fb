#pragma once
// The database of another store, read from here: a read-only, read-committed look-up by one
// reference with one fixed SELECT whose value is bound, over Firebird's own client, with a short
// time limit for reaching the store. No command text is ever sent from outside. A store on a
// server is reached only over an encrypted wire (WireCrypt required on this side).
//
//   orv::TLojaRemota loja("10.0.0.5/3050:/dados/orvalis.fdb", "KORDA", senha);
//   loja.Conecta();                                        // throws ELojaInalcancavel
//   auto linhas = loja.ProdutosPor(orv::TReferenciaRemota::Interna, "V-10");
#include "foundation/Erros.h"

#include <QList>
#include <QString>

namespace orv {

// The store could not be reached, refused the login or the query: Mensagem() is for the user.
class ELojaInalcancavel : public EOrvalis {
public:
    using EOrvalis::EOrvalis;
};

enum class TReferenciaRemota { Interna, Fabricante };

struct TProdutoRemoto {
    QString CodProFabr;
    double Estoque = 0;
    double PreVenda = 0;
};

class TLojaRemota {
public:
    // endereco: "host[/port]:file" (a server) or a file (this machine, for tests).
    TLojaRemota(const QString& endereco, const QString& usuario, const QString& senha, int limiteMs = 3000);
    ~TLojaRemota();
    TLojaRemota(const TLojaRemota&) = delete;
    TLojaRemota& operator=(const TLojaRemota&) = delete;

    void Conecta();
    QList<TProdutoRemoto> ProdutosPor(TReferenciaRemota campo, const QString& valor);
    void Desconecta();

    // Host and port of a server address; empty host for a local file.
    static void Separa(const QString& endereco, QString& host, int& porta, QString& arquivo);

private:
    QString m_endereco, m_usuario, m_senha;
    int m_limiteMs;
    unsigned m_db = 0;  // isc_db_handle
};

}  // namespace orv
