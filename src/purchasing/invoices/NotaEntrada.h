#pragma once
// Writing a purchase invoice's header and items as the invoice window does, each statement
// conditional on the status the user saw, so that a window opened before another workstation
// closed, reopened or deleted the invoice never writes its old copy back.
#include "foundation/Conexao.h"

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace orv {

// Column name (as NF / ITEMNF name it) -> value; NULL for an empty field.
using TCamposNF = QMap<QString, QVariant>;

inline const QString kMsgNotaJaFechada = QStringLiteral("Nota já foi fechada em outro computador");
inline const QString kMsgNotaMudou =
    QStringLiteral("A nota fiscal foi alterada ou excluída em outro computador. Nada foi gravado; carregue-a novamente.");

// The invoice that already holds an NF-e access key, other than the invoice (codFor, numNF) itself:
// the refusal naming it ("... nota 123 do fornecedor 1 - NOME ..."), or nullopt for a free or empty key.
std::optional<QString> ChaveNFeCadastrada(const QString& chave, int codFor = 0, const QString& numNF = QString(),
                                          QSqlDatabase db = zcnOrvalis());

// Mode 'I': a new open invoice (STATUS 'N', TIPO 0). A number already taken is refused by its key, an
// access key another invoice holds by ChaveNFeCadastrada's message.
void InsereNota(int codFor, const QString& numNF, const TCamposNF& campos, QSqlDatabase db = zcnOrvalis());
// Mode 'A' on an invoice seen open ('N' or 'R'): every header column given, only while it is not
// closed; kMsgNotaJaFechada otherwise; an access key held by another invoice as on insert. `cfopNosItens`: a fiscal operation given goes to every item
// too (the user answered yes to changing the items' CFOP, or no question was asked).
void AlteraNotaAberta(int codFor, const QString& numNF, const TCamposNF& campos, bool cfopNosItens = true,
                      QSqlDatabase db = zcnOrvalis());
// Mode 'A' on a closed invoice: only carrier, series and fiscal note, only while it is closed.
void AlteraNotaFechada(int codFor, const QString& numNF, const QVariant& codTrans, const QString& serie,
                       const QVariant& obsFiscal, QSqlDatabase db = zcnOrvalis());
// Mode 'E': deletes the invoice (items and reference with it) only in the status seen; a closed
// invoice is never deleted, nor a reopened one whose summary or payables still exist.
void ExcluiNota(int codFor, const QString& numNF, const QString& statusVisto, QSqlDatabase db = zcnOrvalis());
// "Reabrir NF": 'S' -> 'R', guarded.
void ReabreNota(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());

// Items: `numItem` 0 inserts with the next number under the header's lock and returns it;
// otherwise updates that item (VLRICMS kept). Refused unless the invoice is still in the status
// seen. On an invoice seen closed ('S') only an existing item's fiscal and expense columns are
// written, with the right PE4 of module 3, while it is still closed.
int GravaItemNota(int codFor, const QString& numNF, const QString& statusVisto, int numItem, const TCamposNF& campos,
                  QSqlDatabase db = zcnOrvalis());
void ExcluiItemNota(int codFor, const QString& numNF, const QString& statusVisto, int numItem,
                    QSqlDatabase db = zcnOrvalis());

// The supplier's invoices whose number is the typed one with or without leading zeros
// ("NF: n - Emissão: d - Valor: v" pieces), and the number a new one would take ("0" + the lowest
// found), empty when that would not fit the 10 characters of the number.
struct TNotasExistentes {
    QStringList Pecas;
    QString NumeroComZero;
};
TNotasExistentes VerificaNotaExistente(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
