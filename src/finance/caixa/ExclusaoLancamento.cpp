/*
 * Undoes a cashier entry of a shift inside one write block. ExcluiLancamento loads the entry and
 * the entry its TRDesdobCred row points to, then runs Exclui on each and returns the numbers
 * deleted. Exclui undoes split instalments, credits, cash-box postings and cheque status, removes
 * the TerRecItens row, then reopens the settled instalment and handles cheques, cards and the
 * sales order. The sign of the document value computed by LeEntrada steers its branches, so both
 * entries are read before either is touched. Refusals are exceptions thrown part-way through, so
 * the statements already run depend on the block's transaction to be undone.
 */
#include "finance/caixa/ExclusaoLancamento.h"

#include "finance/Financeiro.h"
#include "finance/caixa/Cheques.h"
#include "finance/caixa/TerminalFinanceiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"

#include <QSqlQuery>
#include <cmath>

namespace orv::caixa {

namespace {

// Snapshot of an entry taken before the deletion changes the tables it came from. With CodCli set
// the entry is handled as a customer's even if CodFor is set too; with neither, it has no
// instalment to reopen.
struct TEntrada {
    int CodLanc = 0;
    int Tipo = 0;
    std::optional<int> CodCli, CodFor, NPrest;
    QString Documento, Historico;
    // Signed: a supplier's instalment of 80 is held as -80, a customer's keeps its own sign except
    // for the credit case in LeEntrada, and an entry without a person holds the sum of its
    // tenders.
    double ValorDoc = 0;
};

const QString kMsgCreditoUsado = QStringLiteral("O crédito gerado já foi utilizado; exclua antes o lançamento que o utilizou.");

// Returns nullopt when the shift has no such entry. The left joins keep an entry whose instalment
// is missing; its value then reads as 0.
std::optional<TEntrada> LeEntrada(int codTR, int codLanc, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral(
                                 "Select a.Tipo, a.CodCli, a.CodFor, a.Documento, a.NPrest, a.Historico, "
                                 "e.ValPrest - Coalesce(e.Desconto, 0) + Coalesce(e.Acrescimo, 0), "
                                 "(Select Coalesce(Sum(t.Valor), 0) From TRItensFinal t Where t.CodTR = a.CodTR And t.CodLanc = a.CodLanc), "
                                 "p.ValPrest "
                                 "From TerRecItens a Left Join CtItRec e On e.CodCli = a.CodCli And e.Documento = a.Documento And e.NPrest = a.NPrest "
                                 "Left Join CtItPag p On p.CodFor = a.CodFor And p.Documento = a.Documento And p.NPrest = a.NPrest "
                                 "Where a.CodTR = ? And a.CodLanc = ?"),
                             {codTR, codLanc}, db);
    if (!q.next()) return std::nullopt;
    TEntrada e;
    e.CodLanc = codLanc;
    e.Tipo = q.value(0).toInt();
    if (!q.value(1).isNull()) e.CodCli = q.value(1).toInt();
    if (!q.value(2).isNull()) e.CodFor = q.value(2).toInt();
    e.Documento = q.value(3).toString().trimmed();
    if (!q.value(4).isNull()) e.NPrest = q.value(4).toInt();
    e.Historico = q.value(5).toString();
    // Null reads as 0 here. Customer example: an instalment of 100 with discount 10 and surcharge
    // 5 gives 95. A credit stored as -50 becomes 50 when the tenders add up to more than zero, and
    // stays -50 otherwise; Exclui uses that sign to tell a credit generated from a credit used.
    const double valCtRec = q.value(6).toDouble(), recPag = q.value(7).toDouble(), valCtPag = q.value(8).toDouble();
    // The value the entries list shows in its "Valor documento" column.
    if (e.CodCli)
        e.ValorDoc = (valCtRec < 0 && recPag > 0) ? -valCtRec : valCtRec;
    else if (e.CodFor)
        e.ValorDoc = -valCtPag;
    else
        e.ValorDoc = recPag;
    return e;
}

// The cheque item a redemption or discount wrote in its history: the text after "ITEM: " up to
// the next blank.
std::optional<int> ItemDoHistorico(const QString& historico) {
    // "RESGATE CHEQUE - ITEM: 7 - CHEQUE Nº 123" leaves "7 - CHEQUE Nº 123" after the six
    // characters of the marker, and the part before the first blank gives 7. A missing marker or a
    // non-numeric part gives nullopt, and the caller then leaves the cheques' status alone.
    const int i = historico.indexOf(QLatin1String("ITEM: "));
    if (i < 0) return std::nullopt;
    const QString resto = historico.mid(i + 6);
    bool ok = false;
    const int item = resto.section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok ? std::optional<int>(item) : std::nullopt;
}

// Deletes one entry within the caller's write block. temVinculo says that a linked entry is
// deleted along with this one; the split-off instalment is then left alone, as only an entry
// standing by itself removes it.
void Exclui(TEscritaCaixa& esc, const TEntrada& e, bool temVinculo, bool excluirCheques) {
    QSqlDatabase db = esc.db();
    const int codTR = esc.Terminal().CodTR;

    // A later instalment of the same document received or paid in an open shift goes first.
    if (e.NPrest && (e.CodCli || e.CodFor)) {
        // Only shifts still open count, this one included. With instalments 1 and 2 of a document
        // both in open shifts, deleting 1 is refused until 2 is gone. The supplier query requires
        // a null CodCli, matching the precedence of the customer everywhere else.
        const QVariant v = e.CodCli ? ValorSQL(QStringLiteral("Select First 1 1 From TerRecItens i Join TerRec t On t.CodTR = i.CodTR "
                                                              "Where t.Fechado = 'N' And i.CodCli = ? And i.Documento = ? And i.NPrest > ?"),
                                               {*e.CodCli, e.Documento, *e.NPrest}, db)
                                    : ValorSQL(QStringLiteral("Select First 1 1 From TerRecItens i Join TerRec t On t.CodTR = i.CodTR "
                                                              "Where t.Fechado = 'N' And i.CodCli Is Null And i.CodFor = ? And i.Documento = ? "
                                                              "And i.NPrest > ?"),
                                               {*e.CodFor, e.Documento, *e.NPrest}, db);
        if (v.isValid()) throw EOrvalis(QStringLiteral("Existe parcela posterior já paga!\rExclua a última parcela recebida!"));
    }

    // A row here means the entry split an instalment or takes part in a credit; NPrest, when
    // filled, is the number of the instalment split off.
    QSqlQuery d = ExecutaSQL(QStringLiteral("Select NPrest From TRDesdobCred Where CodTR = ? And CodLanc = ?"), {codTR, e.CodLanc}, db);
    if (d.next()) {
        std::optional<int> nprestDesdobro;
        if (!d.value(0).isNull()) nprestDesdobro = d.value(0).toInt();
        if (!e.CodCli && e.CodFor) {
            if (e.ValorDoc < 0 && !temVinculo && nprestDesdobro) {
                QSqlQuery x = ExecutaSQL(QStringLiteral("Delete From CtItPag Where CodFor = ? And Documento = ? And NPrest = ? And DataPagto Is Null"),
                                         {*e.CodFor, e.Documento, *nprestDesdobro}, db);
                // No row deleted can mean two things: the instalment no longer exists, which is
                // fine, or it exists with a payment date, which must stop the deletion. This
                // second query tells them apart.
                if (x.numRowsAffected() == 0 && ValorSQL(QStringLiteral("Select 1 From CtItPag Where CodFor = ? And Documento = ? And NPrest = ?"),
                                                         {*e.CodFor, e.Documento, *nprestDesdobro}, db)
                                                    .isValid())
                    throw EOrvalis(QStringLiteral("A prestação desdobrada já foi paga; exclua antes o seu pagamento."));
            }
        } else if (e.CodCli) {
            if (e.Documento.startsWith(QLatin1String("CRED"))) {
                // Positive means the entry generated the credit, so the credit is deleted;
                // otherwise the entry used it, and the credit is reopened.
                if (e.ValorDoc > 0) {
                    // The credit this entry generated goes with it, unless it was paid out or used.
                    if (ValorSQL(QStringLiteral("Select First 1 1 From CtItRec Where CodCli = ? And Documento = ? And DataPagto Is Not Null"),
                                 {*e.CodCli, e.Documento}, db)
                            .isValid())
                        throw EOrvalis(kMsgCreditoUsado);
                    ExecutaSQL(QStringLiteral("Delete From CtItRec Where CodCli = ? And Documento = ?"), {*e.CodCli, e.Documento}, db);
                    // Restricted to a negative ValFat, so an ordinary receivable under the same
                    // document number stays.
                    ExecutaSQL(QStringLiteral("Delete From CtReceb Where CodCli = ? And Documento = ? And ValFat < 0"), {*e.CodCli, e.Documento}, db);
                } else {
                    // Clearing DataPagto makes the credit available again, and lets the entry that
                    // generated it pass the check for a used credit.
                    ExecutaSQL(QStringLiteral("Update CtItRec Set DataPagto = Null, ValPagto = Null Where CodCli = ? And Documento = ? And ValPrest < 0"),
                               {*e.CodCli, e.Documento}, db);
                }
            }
            // Customer counterpart of the supplier case above. Credit documents are kept out
            // because their instalments were already deleted or reopened just before.
            if (e.ValorDoc > 0 && !temVinculo && nprestDesdobro && !e.Documento.startsWith(QLatin1String("CRED"))) {
                QSqlQuery x = ExecutaSQL(QStringLiteral("Delete From CtItRec Where CodCli = ? And Documento = ? And NPrest = ? And DataPagto Is Null"),
                                         {*e.CodCli, e.Documento, *nprestDesdobro}, db);
                if (x.numRowsAffected() == 0 && ValorSQL(QStringLiteral("Select 1 From CtItRec Where CodCli = ? And Documento = ? And NPrest = ?"),
                                                         {*e.CodCli, e.Documento, *nprestDesdobro}, db)
                                                    .isValid())
                    throw EOrvalis(QStringLiteral("A prestação desdobrada já foi recebida; exclua antes o seu recebimento."));
            }
        }
        // Goes only now, since the split instalment's number was read from this row.
        ExecutaSQL(QStringLiteral("Delete From TRDesdobCred Where CodTR = ? And CodLanc = ?"), {codTR, e.CodLanc}, db);
    }

    // The cash-box posting of a supply or withdrawal is answered by its counterpart and no longer
    // points at the entry, which goes now.
    if (e.Tipo == tlSuprimento || e.Tipo == tlRecolhimento) {
        ExecutaSQL(QStringLiteral("Update LancUC Set CodTR = Null, CodLancTR = Null Where CodTR = ? And CodLancTR = ?"), {codTR, e.CodLanc}, db);
        const bool sup = e.Tipo == tlSuprimento;
        // The earlier posting stays in the ledger and this new one offsets it, instead of the
        // history being erased. Its amount is the value read before the deletion began.
        esc.Razao().Lanca({0, esc.Data(), sup ? -7 : -9,
                           sup ? QStringLiteral("EXCLUSÃO DE SUPRIMENTO DE CAIXA") : QStringLiteral("EXCLUSAO DE RECOLHIMENTO DE CAIXA"), e.ValorDoc});
    }
    if (e.Tipo == tlResgateCheque || e.Tipo == tlChequeDescontado) {
        if (const auto item = ItemDoHistorico(e.Historico)) {
            // The cheque is found only through the history text. If it is gone, or its status is
            // not one that a redemption or discount leaves, it stays as it is and the entry is
            // still deleted.
            const auto c = LeCheque(*item, db);
            if (c) {
                const QString volta = StatusDesfeito(c->Status);
                if (!volta.isEmpty()) {
                    // The observation loses the mark its settlement appended.
                    QString obs = c->Obs;
                    // In shift 12 the mark is " CH.DESC.TR12". It is cut only from the very end,
                    // so an observation with text added after it keeps both. An observation left
                    // empty is stored as null.
                    const QString marca = QStringLiteral(" CH.DESC.TR") + QString::number(codTR);
                    if (obs.endsWith(marca)) obs.chop(marca.size());
                    // The old status is part of the condition, so a cheque that changed since it
                    // was read is not overwritten. A redeemed 'L' goes back to 'V', while 'G' and
                    // 'D' go back to 'C'.
                    ExecutaSQL(QStringLiteral("Update Cheques Set Status = ?, DataBaixa = Null, Obs = ? Where Item = ? And Status = ?"),
                               {volta, obs.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(obs), *item, c->Status}, db);
                }
            }
        }
    }

    // Exactly one row must go; any other count throws and abandons the steps above as well.
    QSqlQuery del = ExecutaSQL(QStringLiteral("Delete From TerRecItens Where CodTR = ? And CodLanc = ?"), {codTR, e.CodLanc}, db);
    if (del.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Lançamento não encontrado; pode ter sido excluído por outro usuário."));

    // Loose receipts and redemptions have no person but may hold cheques and cards of their own.
    if (!e.CodCli && !e.CodFor && e.Tipo != tlRecebimentoAvulso && e.Tipo != tlResgateCheque) return;

    // Cashier discount and surcharge to take back from the order at the end. They stay 0, which
    // leaves the order untouched, unless a customer's ungrouped instalment supplies them.
    double descTR = 0, acrescTR = 0;
    if (e.CodFor && !e.CodCli) {
        // Reopens the instalment itself or, when the document is a group, every member whose
        // DocGrupo names it. A null instalment number is matched as 0.
        ExecutaSQL(QStringLiteral("Update CtItPag Set ValPagto = 0, DataPagto = Null, AcrescTR = 0, DescTR = 0 "
                                  "Where CodFor = ? And (Documento = ? And NPrest = ? Or DocGrupo = ?)"),
                   {*e.CodFor, e.Documento, e.NPrest ? *e.NPrest : 0, e.Documento}, db);
    } else if (e.CodCli) {
        // Must run before the update below, which zeroes both columns. A member of a group returns
        // no row here.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select Coalesce(AcrescTR, 0), Coalesce(DescTR, 0) From CtItRec "
                                                "Where CodCli = ? And Documento = ? And NPrest = ? And DocGrupo Is Null"),
                                 {*e.CodCli, e.Documento, e.NPrest ? *e.NPrest : 0}, db);
        if (q.next()) acrescTR = q.value(0).toDouble(), descTR = q.value(1).toDouble();
        if (!e.Documento.startsWith(QLatin1String("CRED")))
            ExecutaSQL(QStringLiteral("Update CtItRec Set ValPagto = 0, DataPagto = Null, AcrescTR = 0, DescTR = 0 "
                                      "Where CodCli = ? And (Documento = ? And NPrest = ? Or DocGrupo = ?)"),
                       {*e.CodCli, e.Documento, e.NPrest ? *e.NPrest : 0, e.Documento}, db);
        else if (e.ValorDoc < 0)
            ExecutaSQL(QStringLiteral("Update CtItRec Set ValPagto = 0, DataPagto = Null, AcrescTR = 0, DescTR = 0 "
                                      "Where CodCli = ? And Documento = ? And NPrest = ?"),
                       {*e.CodCli, e.Documento, e.NPrest ? *e.NPrest : 0}, db);
        // These links go whether the cheques themselves are deleted or kept, because the
        // instalment is no longer paid by them.
        ExecutaSQL(QStringLiteral("Delete From ChequeCtRec Where CodCli = ? And Documento = ? And NPrest = ?"),
                   {*e.CodCli, e.Documento, e.NPrest ? *e.NPrest : 0}, db);
    }

    // Cheques registered with the entry: deleted with their links when the cashier said so, else
    // kept in the shift and freed from the entry, whose number a later entry may take.
    if (excluirCheques) {
        // Links first: the subquery finds them through the cheques' shift and entry, so once the
        // cheques were deleted it would match nothing.
        ExecutaSQL(QStringLiteral("Delete From ChequeCtRec v Where Exists (Select 1 From Cheques c Where c.Item = v.Item And c.CodTR = ? "
                                  "And c.CodLanc = ?)"),
                   {codTR, e.CodLanc}, db);
        ExecutaSQL(QStringLiteral("Delete From Cheques Where CodTR = ? And CodLanc = ?"), {codTR, e.CodLanc}, db);
    } else {
        ExecutaSQL(QStringLiteral("Update Cheques Set CodLanc = Null Where CodTR = ? And CodLanc = ?"), {codTR, e.CodLanc}, db);
    }
    // Card receipts follow the entry regardless of the answer about cheques.
    ExecutaSQL(QStringLiteral("Delete From LancamentosCartao Where IdCxa = ? And LinhaCxa = ?"), {codTR, e.CodLanc}, db);

    // Only a document that is an order number is corrected on its order.
    if (e.CodCli && financeiro::DocumentoNumerico(e.Documento) && e.Documento.size() <= 9 && (descTR != 0 || acrescTR != 0))
        ExecutaSQL(QStringLiteral("Update Pedidos Set VlrDescTR = Coalesce(VlrDescTR, 0) - ?, VlrAcrescTR = Coalesce(VlrAcrescTR, 0) - ? "
                                  "Where CodPed = ? And CodCli = ?"),
                   {descTR, acrescTR, e.Documento.toLongLong(), *e.CodCli}, db);
}

}  // namespace

// Counts by the same shift and entry pair that Exclui uses to delete or free cheques, so one
// already freed from its entry is not counted.
int ChequesDoLancamento(int codTR, int codLanc, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Count(*) From Cheques Where CodTR = ? And CodLanc = ?"), {codTR, codLanc}, db).toInt();
}

// The returned list starts with the entry asked for, followed by the linked one if it was deleted
// too.
QVector<int> ExcluiLancamento(int codTR, int codLanc, bool excluirCheques, QSqlDatabase db) {
    QVector<int> feitos;
    try {
        EscreveNoCaixa(db, codTR, [&](TEscritaCaixa& esc) {
            // Starts the list afresh, so a repeated run of this block would not report a number
            // twice.
            feitos.clear();
            esc.NovoLancamento();   // locks the shift: its writers wait, a closed shift is refused
            const auto e = LeEntrada(codTR, codLanc, db);
            if (!e) throw EOrvalis(QStringLiteral("Lançamento não encontrado; pode ter sido excluído por outro usuário."));
            // Read before Exclui removes the row. The generated credit's entry takes precedence
            // over the origin's, and 0 means no link: values 0 and 4 lead to entry 4. Only this
            // one link is followed, not a chain.
            QSqlQuery v = ExecutaSQL(QStringLiteral("Select Coalesce(CodLancCredGerado, 0), Coalesce(CodLancOrigemCred, 0) From TRDesdobCred "
                                                    "Where CodTR = ? And CodLanc = ?"),
                                     {codTR, codLanc}, db);
            int vinculado = 0;
            if (v.next()) vinculado = v.value(0).toInt() != 0 ? v.value(0).toInt() : v.value(1).toInt();
            std::optional<TEntrada> outra;
            // Loaded before the first deletion, which may alter the instalments its value is
            // computed from. If that entry no longer exists, the first is deleted as one standing
            // alone.
            if (vinculado != 0) outra = LeEntrada(codTR, vinculado, db);
            Exclui(esc, *e, outra.has_value(), excluirCheques);
            feitos << codLanc;
            if (outra) {
                Exclui(esc, *outra, true, excluirCheques);
                feitos << vinculado;
            }
        });
    } catch (const EBancoDados& erro) {
        // Only database errors get this prefix; the refusals thrown above keep their own text.
        throw EOrvalis(QStringLiteral("Erro ao excluir lançamento!\r\n") + erro.Mensagem());
    }
    return feitos;
}

}  // namespace orv::caixa
