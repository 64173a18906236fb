/*
 * Settles one instalment by hand and reopens it again. Both directions read the row, refuse states
 * that must not change, then run an Update whose Where repeats what was read; a row count other
 * than 1 raises the same "changed" error as a failed check. Ledger entry, instalment and, on
 * cancelling, the audit line share one transaction, so an exception at any step undoes the earlier
 * ones. The ledger keys stored on the instalment at settlement are what cancelling later uses to
 * find the entry to delete.
 */
#include "finance/registros/Baixa.h"

#include "finance/Financeiro.h"
#include "finance/LancamentosUC.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"

#include <cmath>

namespace orv::financeiro {

namespace {

// The row as read at the start of a transaction. The callers decide on these values and put some
// of them back into the Where of their Update to detect a change in between.
struct TEstadoParcela {
    QString Duplicata;
    double ValPrest = 0;
    double ValPagto = 0;
    QDate DataPagto;
    QString DocGrupo;
    QString Inativa;
    QDate DataVenc;
    std::optional<int> CodUC, CodLanc;
};

// Throws the "changed" error when the row is gone, so callers can use the result without testing
// it. The message is built without a Duplicata, since there is no row to take one from.
TEstadoParcela LeParcela(const TChaveParcela& c, QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(c.Lado);
    // Payables select the literal 'N' where receivables have Inativa, which keeps the column
    // positions equal for both sides and makes the inactive check pass for payables.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Duplicata, ValPrest, ValPagto, DataPagto, DocGrupo, %1, DataVenc,\n"
                                            "  CodUC, CodLanc\n"
                                            "From %2 Where %3 = :pCod And Documento = :pDoc And NPrest = :pNPrest")
                                 .arg(c.Lado == TLado::Receber ? QStringLiteral("Inativa") : QStringLiteral("'N'"),
                                      t.Itens, t.Parceiro),
                             {c.CodParc, c.Documento, c.NPrest}, db);
    if (!q.next())
        throw EOrvalis(MsgParcelaAlterada(NomeParcela({}, c.Documento, c.NPrest)));
    TEstadoParcela e;
    e.Duplicata = q.value(0).toString();
    e.ValPrest = q.value(1).toDouble();
    e.ValPagto = q.value(2).toDouble();
    e.DataPagto = q.value(3).toDate();
    e.DocGrupo = q.value(4).toString().trimmed();
    e.Inativa = q.value(5).toString();
    e.DataVenc = q.value(6).toDate();
    // Null stays distinct from 0 here: CancelaBaixa compares both keys null for null and deletes a
    // ledger entry only when there is one.
    e.CodUC = InteiroOpcional(q.value(7));
    e.CodLanc = InteiroOpcional(q.value(8));
    return e;
}

// An instalment counts as grouped only when DocGrupo names a document. Empty and the marker
// kDocGrupo both leave it free to be settled, which the Update in BaixaParcela mirrors in its own
// condition.
bool Agrupada(const QString& docGrupo) { return !docGrupo.isEmpty() && docGrupo != kDocGrupo; }

}  // namespace

double ValorPagoBaixa(const TBaixa& b) { return Arredonda(b.Valor - b.Desconto + b.Acrescimo, 4); }

// The three texts go into one arg call, so a percent sign with a digit inside a name is not taken
// for a placeholder.
QString HistoricoBaixa(const TBaixa& b) {
    return QStringLiteral("BAIXA MANUAL - %1: %2 - DOC: %3")
        .arg(b.Lado == TLado::Receber ? QStringLiteral("CLI") : QStringLiteral("FOR"), b.NomeParceiro.left(10),
             b.Documento);
}

void ValidaBaixa(const TBaixa& b) {
    if (b.CodUC < 0) throw EOrvalis(QStringLiteral("Informe a unidade de custo!"));
    if (b.CodConta == 0) throw EOrvalis(QStringLiteral("Informe a conta!"));
    if (!b.Data.isValid()) throw EOrvalis(QStringLiteral("Informe a data de pagamento!"));
    // The value is tested as it would be displayed, so 0.004 counts as not informed, while a
    // credit of -50.00 passes.
    if (FormataFloat(QStringLiteral("#0.00"), b.Valor) == QLatin1String("0,00"))
        throw EOrvalis(QStringLiteral("Informe o valor!"));
    // The finite test is needed besides the sign test, because NaN compares false with 0 and would
    // otherwise get through to the ledger.
    if (!std::isfinite(b.Desconto) || !std::isfinite(b.Acrescimo) || b.Desconto < 0 || b.Acrescimo < 0)
        throw EOrvalis(QStringLiteral("Valor inválido!"));
    // A debt paid with nothing, or less than nothing, is no payment; a credit settles negative.
    if (b.Valor > 0 && ValorPagoBaixa(b) < 0.005) throw EOrvalis(QStringLiteral("Valor pago inválido!"));
}

int LancaBaixaFinanceiro(const TBaixa& b, QSqlDatabase db) {
    ValidaBaixa(b);
    const double pago = ValorPagoBaixa(b);
    TLancadorUC l(db);
    const int n = l.Lanca({b.CodUC, b.Data, b.CodConta, HistoricoBaixa(b), b.Lado == TLado::Receber ? pago : -pago,
                           b.Competencia});
    l.Conclui();
    return n;
}

TResultadoBaixa DiferencaBaixa(double valPrest, double valorPago) {
    TResultadoBaixa r;
    r.ValorPago = valorPago;
    // Rounding removes binary residue, so that equal amounts produce neither a discount nor a
    // surcharge.
    const double dif = Arredonda(valorPago - valPrest, 4);
    if (dif > 0) r.Acrescimo = dif;
    if (dif < 0) r.Desconto = -dif;
    return r;
}

TResultadoBaixa BaixaParcela(const TChaveParcela& c, const TBaixa& b, QSqlDatabase db) {
    ValidaBaixa(b);
    const TTabelasLado& t = Tabelas(c.Lado);
    TResultadoBaixa r;
    // The row is read inside the lambda, so if the body runs again it decides on current values
    // rather than on those of a failed attempt.
    RepeteEmConflito(db, [&] {
        const TEstadoParcela e = LeParcela(c, db);
        const QString nome = NomeParcela(e.Duplicata, c.Documento, c.NPrest);
        if (Agrupada(e.DocGrupo)) throw EOrvalis(QStringLiteral("Não é possível baixar duplicata agrupada!"));
        if (e.Inativa == QLatin1String("S")) throw EOrvalis(QStringLiteral("Não é possível baixar conta inativa!"));
        // The value shown to the user and the stored one may differ by less than half a cent;
        // beyond that the user was looking at an outdated instalment. The Update then compares
        // with the stored value, not with the shown one.
        if (e.DataPagto.isValid() || std::abs(e.ValPrest - b.Valor) >= 0.005)
            throw EOrvalis(MsgParcelaAlterada(nome));
        // The ledger comes first because its number has to be written on the instalment.
        const int codLanc = LancaBaixaFinanceiro(b, db);
        r = DiferencaBaixa(e.ValPrest, ValorPagoBaixa(b));
        r.CodUC = b.CodUC;
        r.CodLanc = codLanc;
        r.Data = b.Data;
        // Still open and of the value the user saw: a cashier's receipt or another workstation's
        // settlement since then leaves no row, and the ledger entry goes back with the rollback.
        QSqlQuery u = ExecutaSQL(
            QStringLiteral("Update %1 set DescontoAntBaixa = Coalesce(Desconto, 0),\n"
                           "  AcrescimoAntBaixa = Coalesce(Acrescimo, 0),\n"
                           "  DataPagto = :pData, ValPagto = :pValPagto, Desconto = :pDesconto, Acrescimo = :pAcrescimo,\n"
                           "  CodUC = :pCodUC, CodLanc = :pCodLanc\n"
                           "Where %2 = :pCod And Documento = :pDoc And NPrest = :pNPrest\n"
                           "And DataPagto is null And Coalesce(ValPagto, 0) = 0 And ValPrest = :pValPrest\n"
                           "And (DocGrupo is null Or DocGrupo = '' Or DocGrupo = 'GRUPO')%3")
                .arg(t.Itens, t.Parceiro,
                     c.Lado == TLado::Receber ? QStringLiteral(" And Inativa <> 'S'") : QString()),
            {r.Data, r.ValorPago, r.Desconto, r.Acrescimo, r.CodUC, r.CodLanc, c.CodParc, c.Documento, c.NPrest,
             e.ValPrest},
            db);
        if (u.numRowsAffected() != 1) throw EOrvalis(MsgParcelaAlterada(nome));
    });
    return r;
}

// The checks run before anything is written, and the state that identifies the ledger entry is
// read before the Update clears it from the row.
void CancelaBaixa(const TChaveParcela& c, const QString& nomeParceiro, QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(c.Lado);
    const bool receber = c.Lado == TLado::Receber;
    RepeteEmConflito(db, [&] {
        const TEstadoParcela e = LeParcela(c, db);
        const QString nome = NomeParcela(e.Duplicata, c.Documento, c.NPrest);
        if (Agrupada(e.DocGrupo))
            throw EOrvalis(receber ? QStringLiteral("Não é possível baixar documento agrupado!")
                                   : QStringLiteral("Não é possível baixar duplicata agrupada!"));
        if (RecebimentoCaixa(c, db))
            throw EOrvalis(receber ? QStringLiteral("Não é possível cancelar baixa de documento recebido pelo caixa!")
                                   : QStringLiteral("Não é possível cancelar baixa de duplicata recebida pelo caixa!"));
        // PedOrigem is compared as a number, so the document is converted only when it is numeric;
        // other documents cannot match an order and skip the query.
        if (receber && DocumentoNumerico(c.Documento) &&
            ValorSQL(QStringLiteral("Select First 1 Documento From CtItRec Where CodCli = :pCod\n"
                                    "And Documento starting with 'CRED' And PedOrigem = :pPed"),
                     {c.CodParc, c.Documento.toLongLong()}, db)
                .isValid())
            throw EOrvalis(QStringLiteral("Não é possível cancelar baixa! Existe crédito gerado para esse documento!"));
        if (!e.DataPagto.isValid()) throw EOrvalis(MsgParcelaAlterada(nome));

        // Where no earlier discount or surcharge was saved, Coalesce keeps the current one. The
        // settlement date and ledger keys must still be those read above; "is not distinct from"
        // is used because an ordinary equals never matches a null key.
        QSqlQuery u = ExecutaSQL(
            QStringLiteral("Update %1 set ValPagto = 0, DataPagto = null, CodUC = null, CodLanc = null,\n"
                           "  Desconto = Coalesce(DescontoAntBaixa, Desconto), Acrescimo = Coalesce(AcrescimoAntBaixa, Acrescimo),\n"
                           "  DescontoAntBaixa = null, AcrescimoAntBaixa = null\n"
                           "Where %2 = :pCod And Documento = :pDoc And NPrest = :pNPrest\n"
                           "And DataPagto = :pDataPagto And CodUC is not distinct from :pCodUC\n"
                           "And CodLanc is not distinct from :pCodLanc")
                .arg(t.Itens, t.Parceiro),
            {c.CodParc, c.Documento, c.NPrest, e.DataPagto, Opcional(e.CodUC), Opcional(e.CodLanc)}, db);
        if (u.numRowsAffected() != 1) throw EOrvalis(MsgParcelaAlterada(nome));
        // A settlement without a ledger entry, with a null or zero number, is only reopened.
        // Deleting after the Update means the entry goes only once this transaction has claimed
        // the instalment.
        if (e.CodUC && e.CodLanc && *e.CodLanc != 0) {
            TLancadorUC l(db);
            l.Exclui(*e.CodUC, *e.CodLanc);
            l.Conclui();
        }
        const QString valor = FormataFloat(QStringLiteral("#0.00"), e.ValPrest);
        const QString venc = e.DataVenc.toString(QStringLiteral("dd/MM/yyyy"));
        const QString relato =
            receber ? QStringLiteral("CANCELAMENTO DE BAIXA \rCLIENTE : %1 - %2\rDOCUMENTO  : %3\rPARCELA : %4\r"
                                     "VALOR : %5\rVENCIMENTO : %6")
                          .arg(c.CodParc)
                          .arg(nomeParceiro, c.Documento)
                          .arg(c.NPrest)
                          .arg(valor, venc)
                    : QStringLiteral("CANCELAMENTO DE BAIXA \rFORNECEDOR : %1 - %2\rDOCUMENTO  : %3\rPARCELA : %4\r"
                                     "VALOR : %5\rVENCIMENTO : %6")
                          .arg(c.CodParc)
                          .arg(nomeParceiro, c.Documento)
                          .arg(c.NPrest)
                          .arg(valor, venc);
        // Written on the same connection inside the transaction, so a cancellation that fails
        // leaves no audit line.
        GravaAuditoria(UsuarioAtual, t.Modulo, relato, db);
    });
}

}  // namespace orv::financeiro
