#pragma once
// Checks the sales statements run on their filters before any job opens: a date that is no date,
// a code that is no number or names no row. Each returns the report's message, or empty.
#include "foundation/Conexao.h"

#include <QString>

namespace orv::relatorios {

// A filled date text that is not a valid day.
QString DataInvalida(const QString& texto, const QString& mensagem);
// A filled code that is not a whole number or that `sqlConta` ("Select Count(*) ... = ?") does
// not find (an empty `sqlConta` checks the number only).
QString CodigoInvalido(const QString& texto, const QString& sqlConta, const QString& mensagem,
                       QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios
