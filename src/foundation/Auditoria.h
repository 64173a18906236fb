#pragma once
// The audit trail: one AUDITORIA line per destructive, financial or supervisor-released operation.
// Lines are only inserted, inside the caller's transaction, so a rolled-back operation leaves none.
//
//   TTransacao t;
//   ... the operation ...
//   GravaAuditoria(UsuarioAtual, "PEDIDOS", "Cancelou o pedido 123");
//   t.Confirma();
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orv {

// Writes the line with today's date, the time as "hh:mm" (seconds dropped) and this computer's
// name. Commits nothing; an insert that fails throws EBancoDados into the caller's transaction.
void GravaAuditoria(const QString& Usuario, const QString& Modulo, const QString& Relato,
                    QSqlDatabase db = zcnOrvalis());

// The module names the audit window offers (callers write these texts).
const QStringList& ModulosAuditoria();

// The audit window's filter. Empty dates, user or module do not restrict; every keyword must occur.
struct TFiltroAuditoria {
    QDate DataIni;
    QDate DataFin;
    QString Usuario;
    QString Modulo;
    QStringList Palavras;
};

struct TLinhaAuditoria {
    QDate Data;
    QString Hora;
    QString Usuario;
    QString Modulo;
    QString Relato;
    QString Terminal;
};

// Lines of the filter, newest day first, then by module. Typed texts are bound, never pasted.
QList<TLinhaAuditoria> ConsultaAuditoria(const TFiltroAuditoria& filtro, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
