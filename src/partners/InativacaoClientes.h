#pragma once
// Customers who stopped buying: the active customers whose latest counted sales order is older
// than a number of months, and their inactivation in one batch.
//
//   TFiltroInativacao f{12, {1, 3}, QDateTime::currentDateTime()};
//   auto lista = FiltraClientesInativar(f);
//   auto r = InativaClientes(f, {lista[0].Codigo}, UsuarioAtual);   // r.Ignorados: bought meanwhile
#include "foundation/Conexao.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

namespace orv {

inline const QString kMsgNenhumClienteSelecionado = QStringLiteral("Nenhum cliente selecionado!");

// Counted orders: not cancelled, with a payment form that exists and, when some are given, one of
// them. A customer is listed when his latest counted order is before Agora less 30 x Meses days.
struct TFiltroInativacao {
    int Meses = 12;
    QList<int> Finalizadoras;
    QDateTime Agora;
    QDateTime Corte() const { return Agora.addDays(-30LL * Meses); }
};

struct TClienteInativar {
    int Codigo = 0;
    QString Nome;
    QDate UltimaCompra;
};
// Ordered by name.
QList<TClienteInativar> FiltraClientesInativar(const TFiltroInativacao& f, QSqlDatabase db = zcnOrvalis());

// Every payment form as the page's check list shows it: the code padded to five characters,
// " - " and the description; ordered by code.
QList<QPair<int, QString>> FinalizadorasInativacao(QSqlDatabase db = zcnOrvalis());

struct TResultadoInativacao {
    QList<int> Inativados;
    QList<int> Ignorados;        // bought after the cut-off or inactive already, when the update ran
    QStringList Recusas;         // one message per customer the database refused
};
// One update per customer, each re-checking the filter in its own condition, in one transaction
// with an audit line; refused customers are reported and the others written.
TResultadoInativacao InativaClientes(const TFiltroInativacao& f, const QList<int>& codigos, const QString& usuario,
                                     QSqlDatabase db = zcnOrvalis());

}  // namespace orv
