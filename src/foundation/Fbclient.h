#pragma once
// For the few paths that call fbclient themselves on the driver's attachments (reads, bulk
// writes): the attachment's handle and the engine's refusals as the system's errors.
#include "foundation/Erros.h"

#include <QSqlDatabase>
#include <ibase.h>

namespace orv {

// The driver's attachment; 0 when the connection is closed.
isc_db_handle AnexoDriver(const QSqlDatabase& db);
bool Falhou(const ISC_STATUS* st);
// The caller's words followed by fbclient's text, with the SQLCODE.
EBancoDados ErroFb(const ISC_STATUS* status, const QString& palavras);

}  // namespace orv
