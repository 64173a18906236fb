#pragma once
// Copy of one document into another installation's database of the database list: the quote
// behind a sales order (arriving as a new open quote) or a purchase invoice (arriving open, to be
// closed there). Customers, suppliers and products are matched by CPF/CNPJ, supplier CNPJ and
// internal reference, since codes differ between databases; nothing is created in the
// destination's registries, and columns that point to any other registry arrive empty. The
// origin is only read; the destination is written in one transaction.
#include "foundation/Conexao.h"
#include "shell/ArquivosLocais.h"

#include <QString>
#include <QVariant>

namespace orv::exportacao {

inline const QString kConexaoDestinoMovBD = QStringLiteral("ExportaMovBD");
inline const QString kMsgNotaJaMigrada = QStringLiteral("Nota já migrada!");

// Opens the destination of that entry of the list as a connection of its own, with the list's
// stored password. Refuses the origin itself ("Banco destino não pode ser o mesmo de origem!")
// and a destination of another schema version; a connection error is the system's message.
QSqlDatabase AbreDestinoMovBD(const TAliasBD& destino, QSqlDatabase origem = zcnOrvalis(),
                              const QString& conexao = kConexaoDestinoMovBD);

// A source value written by the destination column's kind (RDB$FIELD_TYPE and scale): text, memo
// and blob as text; integers as integers; float and decimal as fixed four decimals; date, time and
// timestamp as such; any other kind is not set. An empty text, or the empty date mask, is NULL.
QVariant CopiaValorParametro(const QVariant& valor, int tipoCampo, int escala);

// The quote of sales order codPed copied as a new quote of the destination; returns its number.
// Refusals and failures throw EOrvalis with the message to show; nothing is written then.
int CopiaOrcamentoPV(int codPed, QSqlDatabase destino, QSqlDatabase origem = zcnOrvalis());
// The purchase invoice of that supplier and number copied open into the destination.
void CopiaEntrada(int codFor, const QString& numNF, QSqlDatabase destino, QSqlDatabase origem = zcnOrvalis());

}  // namespace orv::exportacao
