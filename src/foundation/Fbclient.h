#pragma once
// For the few paths that call fbclient themselves (reads and bulk writes on the driver's
// attachments, attachments of their own): the attachment's handle, its parameter block and the
// engine's refusals as the system's errors.
#include "foundation/Erros.h"

#include <QSqlDatabase>
#include <ibase.h>
#include <string>

namespace orv {

// The driver's attachment; 0 when the connection is closed.
isc_db_handle AnexoDriver(const QSqlDatabase& db);
bool Falhou(const ISC_STATUS* st);
// The caller's words followed by fbclient's text, with the SQLCODE.
EBancoDados ErroFb(const ISC_STATUS* status, const QString& palavras);
// A statement without values, run as it stands in a transaction of its own on the driver's
// attachment and committed; a refused commit (a new key that old rows break) is rolled back, where
// the driver would leave that transaction open holding what it touched. EBancoDados when refused.
void ExecutaDireto(QSqlDatabase c, const QString& sql);

// An attachment's parameter block: user, password and the UTF8 character set; more items are
// appended to it as they stand (DpbInteiro).
std::string Dpb(const QString& usuario, const QString& senha);
// A numeric item of the block (isc_dpb_force_write, isc_dpb_num_buffers, isc_dpb_connect_timeout).
std::string DpbInteiro(char item, unsigned valor);

}  // namespace orv
