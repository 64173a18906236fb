#pragma once
// Fiscal stock: the quantity covered by purchase invoices, kept as the movement history
// PRODUTOSMOV2 whose numbering, date and balances the database fills in.
#include "foundation/Conexao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace orv {

// Balance that no quantity exceeds: returned while the fiscal stock is switched off.
inline constexpr double kSaldoFiscalDesligado = 9999999;

// Writes one movement (Tipo 1 entry, 2 exit) inside the caller's transaction; a database error
// (a history longer than 50 characters, an unknown product) goes back to the caller.
void GravaMovEstoqueFiscal(int Tipo, int CodPro, const QString& Historico, double Qtd, QSqlDatabase db = zcnOrvalis());

// The product's fiscal balance (four decimals), 0 with no movement, kSaldoFiscalDesligado when
// CONFIG.HABESTOQUEF is not "S" (read from the loaded settings; straight from CONFIG when the
// settings were not loaded on this connection).
double SaldoEstoqueFiscal(int CodPro, QSqlDatabase db = zcnOrvalis());
// Same, with the setting given.
double SaldoEstoqueFiscal(int CodPro, bool habilitado, QSqlDatabase db = zcnOrvalis());

struct TMovEstoqueFiscal {
    int CodMov = 0;
    QDateTime Data;
    double QtdAnt = 0, QtdMov = 0, QtdAtual = 0;
    QString Historico;
};
// The history window: movements on or after the date, newest first.
std::vector<TMovEstoqueFiscal> HistoricoEstoqueFiscal(int CodPro, const QDate& desde, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
