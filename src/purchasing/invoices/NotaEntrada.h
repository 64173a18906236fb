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
#include <QVector>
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
// closed; kMsgNotaJaFechada otherwise; an access key held by another invoice as on insert.
// `cfopNosItens`: a fiscal operation given goes to every item too (the user answered yes to changing
// the items' CFOP, or no question was asked); items that have none take the header's in any case.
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

inline const QString kMsgClassificacaoNaoEncontrada = QStringLiteral("Classificação fiscal não encontrada!");

// Items: `numItem` 0 inserts with the next number under the header's lock and returns it;
// otherwise updates that item (VLRICMS kept). Refused unless the invoice is still in the status
// seen. An item without a fiscal operation takes the header's. With `classFiscal` (an open
// invoice), the item's product takes that classification (empty: none) in the same transaction,
// and an unregistered one refuses the whole with nothing written. On an invoice seen closed ('S')
// only an existing item's fiscal and expense columns are written, with the right PE4 of module 3,
// while it is still closed.
int GravaItemNota(int codFor, const QString& numNF, const QString& statusVisto, int numItem, const TCamposNF& campos,
                  QSqlDatabase db = zcnOrvalis(), const std::optional<QString>& classFiscal = std::nullopt);
// Whether the fiscal classification (NCM) is registered.
bool ExisteClassificacaoFiscal(const QString& classe, QSqlDatabase db = zcnOrvalis());
void ExcluiItemNota(int codFor, const QString& numNF, const QString& statusVisto, int numItem,
                    QSqlDatabase db = zcnOrvalis());

// ---- The shop's outgoing NF-e a purchase invoice refers to (a complementary or return invoice) ----

inline const QString kMsgNotaReferenciadaNaoEncontrada = QStringLiteral("Nota fiscal não encontrada!");
inline const QString kMsgDataNotaReferenciada =
    QStringLiteral("Data da nota referenciada deve ser menor que data da nota de entrada!");

struct TNotaReferenciada {
    QString Cliente;
    QDate Emissao;
    int NumNF = 0;
    QString Chave;
};
// The purchase invoice's referenced outgoing invoice with its customer (empty when none).
QVector<TNotaReferenciada> NotasReferenciadas(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());
// Why the outgoing invoice cannot be referred to by a purchase invoice issued on `emissaoEntrada`
// (empty: it can): it must be one of the shop's NF-e records that count (status -1 or 1), of
// `codCli` when one is given, issued on that day or before.
QString RecusaNotaReferenciada(int numNFRef, const QDate& emissaoEntrada, std::optional<int> codCli = std::nullopt,
                               QSqlDatabase db = zcnOrvalis());
// Records the reference of the open invoice, checked against the stored rows; a second reference
// is refused with the words of its key. Throws EOrvalis with nothing written.
void IncluiNotaReferenciada(int codFor, const QString& numNF, int numNFRef, QSqlDatabase db = zcnOrvalis());
// Removes the open invoice's reference.
void ExcluiNotaReferenciada(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());

// The supplier's invoices whose number is the typed one with or without leading zeros
// ("NF: n - Emissão: d - Valor: v" pieces), and the number a new one would take ("0" + the lowest
// found), empty when that would not fit the 10 characters of the number.
struct TNotasExistentes {
    QStringList Pecas;
    QString NumeroComZero;
};
TNotasExistentes VerificaNotaExistente(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
