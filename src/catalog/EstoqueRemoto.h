#pragma once
// The stock of a product at the other stores registered for product searches: one row per store
// (or per match when a store holds several products under the reference), with the state of the
// connection. Stores are asked one after another, each within its time limit.
#include "foundation/Conexao.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace orv {

struct TEstoqueRemoto {
    QString Local;    // store name
    QString Codigo;   // the product's maker reference at that store
    QString Status;   // "Conectado" or "Inalcançavel"
    bool TemValores = false;
    double Estoque = 0;
    double PreVenda = 0;
    QString Erro;     // why the store was not reached
};

// False when no store takes part in product searches (rows empty). Each unreachable store's
// message goes to `aviso` (when given) as it happens. limiteMs: per store. The stores are entered
// as the stores' read-only user ("Banco/UsuarioLojas", when usuario is empty), who may only read
// the products there, with each store's stored password, over an encrypted wire. Each store is a wait
// the user sees (foundation/Espera.h); "Cancelar" throws EOperacaoCancelada.
bool ConsultaEstoques(const QString& codProFabr, const QString& referenciaInterna, QList<TEstoqueRemoto>& linhas,
                      const std::function<void(const QString&)>& aviso = {}, int limiteMs = 3000,
                      QSqlDatabase db = zcnOrvalis(), const QString& usuario = QString());

}  // namespace orv
