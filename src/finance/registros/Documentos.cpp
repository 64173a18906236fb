/*
 * Loads, writes and deletes financial documents, each a header row with its instalments, using one
 * code path for receivables and payables: Tabelas(lado) supplies the table and column names.
 * CarregaDocumento reads the state a user edits; GravaDocumento takes that loaded copy back with
 * the edited one, pairs instalments by NPrest and writes only what differs. Instalment updates and
 * deletes, and the header update, repeat the loaded values in their Where clause and throw when no
 * row matches, so another user's change is not overwritten. ExcluiDocumento follows the same rule
 * with the loaded document. In both cases the rows, the order discounts and the audit text are
 * written inside a single RepeteEmConflito block.
 */
#include "finance/registros/Documentos.h"

#include "finance/Financeiro.h"
#include "finance/LancamentosUC.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

#include <QMap>
#include <QSqlError>
#include <cmath>

namespace orv::financeiro {

namespace {

// Raised when a header statement matches no row, when the instalment count differs from the loaded
// one, or when the edited document no longer has the loaded key.
QString MsgDocumentoAlterado(const QString& documento) {
    return QStringLiteral("O documento %1 foi alterado por outro usuário desde que foi carregado!\r\n"
                          "Limpe a tela e carregue-o novamente.")
        .arg(documento);
}

// True for an instalment gathered into another document, whose number DocGrupo then holds. The
// marker kDocGrupo is excluded because it sits on the group document's own instalments, which stay
// editable.
bool Agrupada(const QString& docGrupo) {
    const QString g = docGrupo.trimmed();
    return !g.isEmpty() && g != kDocGrupo;
}

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
QString Data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// A text compared with Coalesce(column, ''): never bound as NULL, which matches nothing.
QVariant Txt(const QString& t) { return t.isNull() ? QVariant(QString::fromLatin1("")) : QVariant(t); }

// Tolerance of half a unit in the fourth decimal, so floating-point noise does not count as an
// edit: 10.00 and 10.00004 are equal, 10.00 and 10.0001 are not.
bool Igual(double a, double b) { return std::abs(a - b) < 0.00005; }

// The columns the register may change on an instalment: any difference means an update.
bool Alterada(TLado lado, const TItemDocumento& a, const TItemDocumento& b) {
    // ValPagto, DataPagto, DocGrupo and Desdobr are left out on purpose of the comparison:
    // AtualizaItem does not write them, so a difference there alone must not cause an update.
    bool dif = a.Duplicata != b.Duplicata || !Igual(a.ValPrest, b.ValPrest) || a.DataVenc != b.DataVenc ||
               !Igual(a.Acrescimo, b.Acrescimo) || !Igual(a.Desconto, b.Desconto) || a.CodLocalPag != b.CodLocalPag ||
               a.Especie != b.Especie || a.BoletaChegou != b.BoletaChegou;
    // Each side has columns the other lacks. A column added here also needs its place in
    // AtualizaItem, CondicaoCarregada and ValoresCarregados, or its edits are detected but not
    // stored or guarded.
    if (lado == TLado::Receber) dif = dif || a.Inativa != b.Inativa || a.NossoNumero != b.NossoNumero;
    else dif = dif || a.Competencia != b.Competencia;
    return dif;
}

// The amounts that are frozen once an instalment is settled. The other editable columns, such as
// the due date or the payment place, may still change after settlement.
bool ValoresAlterados(const TItemDocumento& a, const TItemDocumento& b) {
    return !Igual(a.ValPrest, b.ValPrest) || !Igual(a.Acrescimo, b.Acrescimo) || !Igual(a.Desconto, b.Desconto);
}

// A null `carregado` means a new document and an insert; otherwise the row is updated under the
// condition that it still holds the loaded values.
void GravaCabecalho(const TDocumento* carregado, const TDocumento& novo, QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(novo.Lado);
    const TCabecalhoDocumento& c = novo.Cab;
    const bool pagar = novo.Lado == TLado::Pagar;
    if (!carregado) {
        // The key is the partner together with the number, so the same number under another
        // customer or supplier is no duplicate. Looking first gives the user a clear message
        // instead of a database error.
        if (ValorSQL(QStringLiteral("Select 1 From %1 Where %2 = :pCod And Documento = :pDoc").arg(t.Cabecalho, t.Parceiro),
                     {c.CodParc, c.Documento}, db)
                .isValid())
            throw EOrvalis(QStringLiteral("Erro! Documento já cadastrado!"));
        // The values travel as a plain list without names, so their order must follow the
        // placeholders in `pars`; the payable columns are appended at the end of all three lists.
        QVariantList v{c.CodParc, c.Documento, c.DataEmi, c.ValFat, NuloSeVazio(c.Observacao), Opcional(c.CodFinal),
                       Opcional(c.CodConta)};
        QString cols = QStringLiteral("%1, Documento, DataEmi, ValFat, Observacao, CodFinal, CodConta").arg(t.Parceiro);
        QString pars = QStringLiteral(":pCod, :pDoc, :pDataEmi, :pValFat, :pObs, :pCodFinal, :pCodConta");
        if (pagar) {
            cols += QStringLiteral(", BancoGNRE, AgenciaGNRE, NumeroGNRE, MesRefGNRE, AnoRefGNRE, IEDestinatariaGNRE, ConvenioGNRE");
            pars += QStringLiteral(", :pBco, :pAg, :pNum, :pMes, :pAno, :pIE, :pConv");
            v << Opcional(c.BancoGNRE) << Opcional(c.AgenciaGNRE) << NuloSeVazio(c.NumeroGNRE) << Opcional(c.MesRefGNRE)
              << Opcional(c.AnoRefGNRE) << NuloSeVazio(c.IEDestinatariaGNRE) << NuloSeVazio(c.ConvenioGNRE);
        }
        ExecutaSQL(QStringLiteral("Insert into %1 (%2) values (%3)").arg(t.Cabecalho, cols, pars), v, db);
        return;
    }
    const TCabecalhoDocumento& o = carregado->Cab;
    // The partner and the number are not among the updated columns: GravaDocumento has already
    // refused an edit that changes either.
    QString sets = QStringLiteral("DataEmi = :pDataEmi, ValFat = :pValFat, Observacao = :pObs, CodFinal = :pCodFinal,\n"
                                  "  CodConta = :pCodConta");
    QVariantList v{c.DataEmi, c.ValFat, NuloSeVazio(c.Observacao), Opcional(c.CodFinal), Opcional(c.CodConta)};
    if (pagar) {
        sets += QStringLiteral(", BancoGNRE = :pBco, AgenciaGNRE = :pAg, NumeroGNRE = :pNum, MesRefGNRE = :pMes,\n"
                               "  AnoRefGNRE = :pAno, IEDestinatariaGNRE = :pIE, ConvenioGNRE = :pConv");
        v << Opcional(c.BancoGNRE) << Opcional(c.AgenciaGNRE) << NuloSeVazio(c.NumeroGNRE) << Opcional(c.MesRefGNRE)
          << Opcional(c.AnoRefGNRE) << NuloSeVazio(c.IEDestinatariaGNRE) << NuloSeVazio(c.ConvenioGNRE);
    }
    // Nullable codes are compared with "is not distinct from" because a plain "=" between two
    // nulls is not true, and an untouched row with an empty code would then look changed. Texts
    // get the same effect from Coalesce on the column and Txt on the value.
    QString cond = QStringLiteral("Where %1 = :wCod And Documento = :wDoc And DataEmi = :wDataEmi And ValFat = :wValFat\n"
                                  "And Coalesce(Observacao, '') = :wObs And CodFinal is not distinct from :wCodFinal\n"
                                  "And CodConta is not distinct from :wCodConta")
                       .arg(t.Parceiro);
    // The loaded values come from `o` and follow the new ones from `c`, as the Where clause
    // follows the Set list in the final statement.
    v << o.CodParc << o.Documento << o.DataEmi << o.ValFat << Txt(o.Observacao) << Opcional(o.CodFinal) << Opcional(o.CodConta);
    if (pagar) {
        cond += QStringLiteral("\nAnd BancoGNRE is not distinct from :wBco And AgenciaGNRE is not distinct from :wAg\n"
                               "And Coalesce(NumeroGNRE, '') = :wNum And MesRefGNRE is not distinct from :wMes\n"
                               "And AnoRefGNRE is not distinct from :wAno And Coalesce(IEDestinatariaGNRE, '') = :wIE\n"
                               "And Coalesce(ConvenioGNRE, '') = :wConv");
        v << Opcional(o.BancoGNRE) << Opcional(o.AgenciaGNRE) << Txt(o.NumeroGNRE) << Opcional(o.MesRefGNRE)
          << Opcional(o.AnoRefGNRE) << Txt(o.IEDestinatariaGNRE) << Txt(o.ConvenioGNRE);
    }
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update %1 set %2\n%3").arg(t.Cabecalho, sets, cond), v, db);
    // No affected row means that the header was changed or deleted after loading. The exception
    // leaves the write block before any instalment is touched.
    if (q.numRowsAffected() != 1) throw EOrvalis(MsgDocumentoAlterado(o.Documento));
}

// The loaded instalment still as it was: its editable columns and its settlement.
QString CondicaoCarregada(TLado lado) {
    // The payment and DocGrupo columns are part of the condition although the register does not
    // edit them: an instalment paid or grouped by someone else after loading must not be changed
    // or deleted from a stale screen.
    QString c = QStringLiteral(
        "Where %1 = :wCod And Documento = :wDoc And NPrest = :wNPrest\n"
        "And Coalesce(Duplicata, '') = :wDup And ValPrest = :wValPrest And DataVenc = :wDataVenc\n"
        "And Coalesce(Acrescimo, 0) = :wAcr And Coalesce(Desconto, 0) = :wDesc\n"
        "And CodLocalPag is not distinct from :wLocal And Coalesce(Especie, '') = :wEsp\n"
        "And Coalesce(BoletaChegou, 'N') = :wBol And Coalesce(ValPagto, 0) = :wValPagto\n"
        "And DataPagto is not distinct from :wDataPagto And Coalesce(DocGrupo, '') = :wGrupo");
    c = c.arg(Tabelas(lado).Parceiro);
    // The extra placeholders go last, and ValoresCarregados appends their values under the same
    // test of the side.
    if (lado == TLado::Receber)
        c += QStringLiteral("\nAnd Inativa = :wInativa And Coalesce(NossoNumero, '') = :wNosso");
    else
        c += QStringLiteral("\nAnd Coalesce(Competencia, '') = :wComp");
    return c;
}

// The values for CondicaoCarregada, in exactly its placeholder order. Empty fields become what the
// Coalesce calls yield for a null column: "" for texts and "N" for BoletaChegou. A null payment
// date stays null for "is not distinct from".
QVariantList ValoresCarregados(TLado lado, int codParc, const QString& doc, const TItemDocumento& p) {
    QVariantList v{codParc,          doc,        p.NPrest,
                   Txt(p.Duplicata), p.ValPrest, p.DataVenc,
                   p.Acrescimo,      p.Desconto, Opcional(p.CodLocalPag),
                   Txt(p.Especie),   p.BoletaChegou.isEmpty() ? QStringLiteral("N") : p.BoletaChegou,
                   p.ValPagto,       DataOuNulo(p.DataPagto), Txt(p.DocGrupo)};
    if (lado == TLado::Receber) v << Txt(p.Inativa) << Txt(p.NossoNumero);
    else v << Txt(p.Competencia);
    return v;
}

// Runs for every instalment of the edited document before anything is written, including those
// that did not change.
void ValidaItem(TLado lado, const TItemDocumento& p) {
    if (!p.DataVenc.isValid()) throw EOrvalis(QStringLiteral("O campo Vencimento deve ser informado!"));
    // Rejects NaN and infinities, which would also defeat the comparisons made by Igual. Negative
    // amounts pass, since credits are stored as negative values.
    if (!std::isfinite(p.ValPrest) || !std::isfinite(p.Acrescimo) || !std::isfinite(p.Desconto))
        throw EOrvalis(QStringLiteral("Valor inválido!"));
    // The normalised text is dropped here and `p` stays as typed; InsereItem and AtualizaItem
    // normalise again when they store it.
    if (lado == TLado::Pagar) NormalizaCompetencia(p.Competencia);
}

// A new instalment starts unpaid whatever `p` carries: ValPagto is a literal 0 and DataPagto is
// not among the columns.
void InsereItem(TLado lado, int codParc, const QString& doc, const TItemDocumento& p, QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(lado);
    QString cols = QStringLiteral("%1, Documento, NPrest, Duplicata, ValPrest, DataVenc, ValPagto, DocGrupo, Acrescimo,\n"
                                  "  Desconto, BoletaChegou, Especie, CodLocalPag, Desdobr")
                       .arg(t.Parceiro);
    // The literal 0 stands in the position of ValPagto, so there are 14 columns here but only 13
    // values in the list. Keep that offset in mind when adding a column.
    QString pars = QStringLiteral(":pCod, :pDoc, :pNPrest, :pDup, :pValPrest, :pDataVenc, 0, :pGrupo, :pAcr, :pDesc, :pBol,\n"
                                  "  :pEsp, :pLocal, :pDesdobr");
    QVariantList v{codParc,
                   doc,
                   p.NPrest,
                   NuloSeVazio(p.Duplicata),
                   p.ValPrest,
                   p.DataVenc,
                   NuloSeVazio(p.DocGrupo),
                   p.Acrescimo,
                   p.Desconto,
                   p.BoletaChegou.isEmpty() ? QStringLiteral("N") : p.BoletaChegou,
                   NuloSeVazio(p.Especie),
                   Opcional(p.CodLocalPag),
                   p.Desdobr.isEmpty() ? QStringLiteral("N") : p.Desdobr};
    if (lado == TLado::Receber) {
        cols += QStringLiteral(", Inativa");
        pars += QStringLiteral(", :pInativa");
        // Anything other than "S" is stored as "N", so an empty field does not reach the column as
        // a null or a blank.
        v << (p.Inativa == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
    } else {
        cols += QStringLiteral(", Competencia");
        pars += QStringLiteral(", :pComp");
        v << NuloSeVazio(NormalizaCompetencia(p.Competencia));
    }
    ExecutaSQL(QStringLiteral("Insert into %1 (%2) values (%3)").arg(t.Itens, cols, pars), v, db);
}

// `antes` must be the instalment as loaded, not as edited: it supplies the condition that proves
// the row is still the one the user saw.
void AtualizaItem(TLado lado, int codParc, const QString& doc, const TItemDocumento& antes, const TItemDocumento& p,
                  QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(lado);
    // Settlement columns are never written here: only what the register edits.
    QString sets = QStringLiteral("Duplicata = :pDup, ValPrest = :pValPrest, DataVenc = :pDataVenc, Acrescimo = :pAcr,\n"
                                  "  Desconto = :pDesc, CodLocalPag = :pLocal, Especie = :pEsp, BoletaChegou = :pBol");
    QVariantList v{NuloSeVazio(p.Duplicata), p.ValPrest,  p.DataVenc, p.Acrescimo, p.Desconto, Opcional(p.CodLocalPag),
                   NuloSeVazio(p.Especie),  p.BoletaChegou.isEmpty() ? QStringLiteral("N") : p.BoletaChegou};
    if (lado == TLado::Receber) {
        sets += QStringLiteral(", Inativa = :pInativa, NossoNumero = :pNosso");
        v << (p.Inativa == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N")) << NuloSeVazio(p.NossoNumero);
    } else {
        sets += QStringLiteral(", Competencia = :pComp");
        v << NuloSeVazio(NormalizaCompetencia(p.Competencia));
    }
    // New values first, then the loaded ones, matching Set before Where. The key is part of the
    // loaded values, so it is bound only once.
    v << ValoresCarregados(lado, codParc, doc, antes);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update %1 set %2\n%3").arg(t.Itens, sets, CondicaoCarregada(lado)), v, db);
    // The message names the instalment by its loaded Duplicata, as the edited one may be a number
    // that was never stored.
    if (q.numRowsAffected() != 1) throw EOrvalis(MsgParcelaAlterada(NomeParcela(antes.Duplicata, doc, antes.NPrest)));
}

// Deletes under the same condition as an update, so an instalment paid, grouped or edited since
// loading is kept and the operation stops.
void ExcluiItem(TLado lado, int codParc, const QString& doc, const TItemDocumento& antes, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From %1\n%2").arg(Tabelas(lado).Itens, CondicaoCarregada(lado)),
                             ValoresCarregados(lado, codParc, doc, antes), db);
    if (q.numRowsAffected() != 1) throw EOrvalis(MsgParcelaAlterada(NomeParcela(antes.Duplicata, doc, antes.NPrest)));
}

// The discount of a receivable written back to its sales order, or for a group to the grouped
// orders in proportion to their totals.
void DescontoNosPedidos(const TDocumento& d, QSqlDatabase db) {
    // The sum over all instalments is written even when it is 0, which clears a discount saved on
    // the order earlier.
    const double desconto = DescontoDocumento(d.Itens);
    if (d.Grupo()) {
        QSqlQuery q = ExecutaSQL(
            QStringLiteral("Select Documento, ValPrest From CtItRec Where CodCli = :pCod And DocGrupo = :pDoc"),
            {d.Cab.CodParc, d.Cab.Documento}, db);
        // The negative instalments are credits that lowered the group's total, so they are taken
        // out to get back the gross amount. With instalments of 600, 400 and -100, ValFat is 900
        // and the base 900 + 100 = 1000; a discount of 50 gives a rate of 0.05, and an order of
        // 600 receives 30.
        double negativos = 0;
        QStringList pedidos;
        while (q.next()) {
            if (q.value(1).toDouble() < 0) negativos += q.value(1).toDouble();
            // An order with several gathered instalments enters the list more than once. The
            // update assigns a value rather than adding to it, so the repetition does not change
            // the result.
            if (DocumentoNumerico(q.value(0).toString())) pedidos << q.value(0).toString();
        }
        const double base = d.Cab.ValFat - negativos;
        // Avoids a division by zero or a negative rate; the orders then keep the discount they
        // already had.
        if (base <= 0) return;
        for (const QString& p : pedidos)
            ExecutaSQL(QStringLiteral("Update Pedidos set VlrDescAgrup = TotalPed * :pTaxa Where CodPed = :pPed And CodCli = :pCod"),
                       {desconto / base, p.toLongLong(), d.Cab.CodParc}, db);
    } else if (DocumentoNumerico(d.Cab.Documento)) {
        // The customer is part of the condition because a numeric document need not be an order of
        // this customer. When nothing matches, no order is changed and no error is raised.
        ExecutaSQL(QStringLiteral("Update Pedidos set VlrDescFin = :pDesc Where CodPed = :pPed And CodCli = :pCod"),
                   {desconto, d.Cab.Documento.toLongLong(), d.Cab.CodParc}, db);
    }
}

}  // namespace

// Cashier entry as "CodTR/CodLanc", for example "12/3"; empty when CarregaDocumento found no
// cashier entry for the instalment.
QString TItemDocumento::TRCodLanc() const {
    if (!CodTR) return {};
    return QStringLiteral("%1/%2").arg(*CodTR).arg(CodLancTR.value_or(0));
}

// Decided by the first instalment alone; a document without instalments is not a group.
bool TDocumento::Grupo() const { return !Itens.isEmpty() && Itens.first().DocGrupo.trimmed() == kDocGrupo; }

std::optional<TDocumento> CarregaDocumento(TLado lado, int codParc, const QString& documento, QSqlDatabase db) {
    // Reads only, in the connection's read-only transaction: three statements whatever the number
    // of instalments, the names joined in, and no commit of its own.
    const TTabelasLado& t = Tabelas(lado);
    const bool pagar = lado == TLado::Pagar;
    // Columns 0 to 7 are the same for both sides, with the partner's name in the last. The payable
    // columns are added after them, from 8 to 14, so the shared indexes hold for either side.
    TLeituraSQL h(
        QStringLiteral("Select D.DataEmi, D.ValFat, D.Observacao, D.CodFinal, D.CodConta, F.DesFinal, P.DescConta, N.%1%2\n"
                       "From %3 D Left Join Finalizadoras F on F.CodFinal = D.CodFinal\n"
                       "Left Join PlanoCtContas P on P.CodConta = D.CodConta\n"
                       "Left Join %4 N on N.%5 = D.%5\n"
                       "Where D.%5 = :pCod And D.Documento = :pDoc")
            .arg(pagar ? QStringLiteral("NomeFor") : QStringLiteral("NomeCli"),
                 pagar ? QStringLiteral(", D.BancoGNRE, D.AgenciaGNRE, D.NumeroGNRE, D.MesRefGNRE, D.AnoRefGNRE,\n"
                                        "  D.IEDestinatariaGNRE, D.ConvenioGNRE")
                       : QString(),
                 t.Cabecalho, pagar ? QStringLiteral("Fornecedores") : QStringLiteral("Clientes"), t.Parceiro),
        {codParc, documento}, db);
    // Only a missing header gives an empty result. A header without instalments is returned with
    // an empty Itens.
    if (!h.Proxima()) return std::nullopt;
    // Keeps a null code apart from a stored 0; the conditions used when saving depend on that
    // difference.
    auto opcional = [](const TLeituraSQL& l, int c) { return l.Nulo(c) ? std::nullopt : std::optional<int>(l.Inteiro(c)); };
    TDocumento d;
    d.Lado = lado;
    d.Cab.CodParc = codParc;
    d.Cab.Documento = documento;
    d.Cab.DataEmi = h.Data(0);
    d.Cab.ValFat = h.Real(1);
    d.Cab.Observacao = h.Texto(2);
    d.Cab.CodFinal = opcional(h, 3);
    d.Cab.CodConta = opcional(h, 4);
    d.Cab.DesFinal = h.Texto(5);
    d.Cab.DescConta = h.Texto(6);
    d.Cab.NomeParc = h.Texto(7);
    if (pagar) {
        d.Cab.BancoGNRE = opcional(h, 8);
        d.Cab.AgenciaGNRE = opcional(h, 9);
        d.Cab.NumeroGNRE = h.Texto(10);
        d.Cab.MesRefGNRE = opcional(h, 11);
        d.Cab.AnoRefGNRE = opcional(h, 12);
        d.Cab.IEDestinatariaGNRE = h.Texto(13);
        d.Cab.ConvenioGNRE = h.Texto(14);
    }
    h.Fecha();
    // Payables select the constant 'N' in column 16 to keep both sides at 18 columns. Column 17 is
    // Competencia for payables and NossoNumero for receivables. The order by NPrest also fixes
    // which instalment TDocumento::Grupo looks at.
    TLeituraSQL q(
        QStringLiteral("Select I.NPrest, I.Duplicata, I.ValPrest, I.DataVenc, I.Acrescimo, I.Desconto, I.ValPagto,\n"
                       "  I.DataPagto, I.DocGrupo, I.CodLocalPag, L.DesLocalPag, I.Especie, I.BoletaChegou, I.Desdobr,\n"
                       "  I.CodUC, I.CodLanc, %1, %2\n"
                       "From %3 I Left Join LocalPag L on L.CodLocalPag = I.CodLocalPag\n"
                       "Where I.%4 = :pCod And I.Documento = :pDoc Order by I.NPrest")
            .arg(pagar ? QStringLiteral("'N'") : QStringLiteral("I.Inativa"),
                 pagar ? QStringLiteral("I.Competencia") : QStringLiteral("I.NossoNumero"), t.Itens, t.Parceiro),
        {codParc, documento}, db);
    while (q.Proxima()) {
        TItemDocumento p;
        p.NPrest = q.Inteiro(0);
        p.Duplicata = q.Texto(1);
        p.ValPrest = q.Real(2);
        p.DataVenc = q.Data(3);
        p.Acrescimo = q.Real(4);
        p.Desconto = q.Real(5);
        p.ValPagto = q.Real(6);
        p.DataPagto = q.Data(7);
        p.DocGrupo = q.Texto(8);
        p.CodLocalPag = opcional(q, 9);
        p.DesLocalPag = q.Texto(10);
        p.Especie = q.Texto(11);
        // A null reads as "N", the same default CondicaoCarregada uses, so a row that was never
        // filled in does not appear edited or changed by someone else.
        p.BoletaChegou = q.Nulo(12) ? QStringLiteral("N") : q.Texto(12);
        p.Desdobr = q.Nulo(13) ? QStringLiteral("N") : q.Texto(13);
        p.CodUC = opcional(q, 14);
        p.CodLanc = opcional(q, 15);
        if (pagar) p.Competencia = q.Texto(17);
        else {
            p.Inativa = q.Texto(16);
            p.NossoNumero = q.Texto(17);
        }
        d.Itens << p;
    }
    // The cashier table may not exist in a database; CodTR and CodLancTR then stay empty and the
    // document still loads.
    if (!d.Itens.isEmpty() && ExisteTabelaCaixa(db)) {
        // The cashier entries that received the instalments, for the whole document at once; the
        // first one of an instalment, as RecebimentoCaixa reads it.
        TLeituraSQL r(QStringLiteral("Select NPrest, CodTR, CodLanc From TerRecItens\n"
                                     "Where %1 = :pCod And Documento = :pDoc%2\n"
                                     "Order by NPrest, CodTR, CodLanc")
                          .arg(t.Parceiro, pagar ? QString() : QStringLiteral(" And Tipo in (1, 2)")),
                      {codParc, documento}, db);
        // The first row of an instalment wins, which the Order by makes the lowest CodTR and then
        // the lowest CodLanc: with entries 15/1 and 12/4, 12/4 is kept.
        QMap<int, std::pair<int, int>> recebidas;
        while (r.Proxima())
            if (!r.Nulo(0) && !recebidas.contains(r.Inteiro(0))) recebidas.insert(r.Inteiro(0), {r.Inteiro(1), r.Inteiro(2)});
        for (TItemDocumento& p : d.Itens) {
            auto it = recebidas.constFind(p.NPrest);
            if (it == recebidas.cend()) continue;
            p.CodTR = it->first;
            p.CodLancTR = it->second;
        }
    }
    return d;
}

// An instalment with a positive paid amount counts by what was paid, any other by its face value:
// 100 open and 100 settled for 95 give 195. Acrescimo and Desconto are not added in.
double TotalParcelasDocumento(const QVector<TItemDocumento>& itens) {
    double s = 0;
    for (const auto& p : itens) s += p.ValPagto > 0 ? p.ValPagto : p.ValPrest;
    return s;
}

double DescontoDocumento(const QVector<TItemDocumento>& itens) {
    double s = 0;
    for (const auto& p : itens) s += p.Desconto;
    return s;
}

// Validates the whole document first, then writes it. `carregado` is null for a new document. The
// number returned may differ from the one passed in, so the caller must go on with the returned
// one.
QString GravaDocumento(const TDocumento* carregado, const TDocumento& novo, const QStringList& auditoria, QSqlDatabase db) {
    const TLado lado = novo.Lado;
    const int cod = novo.Cab.CodParc;
    const QString doc = novo.Cab.Documento.trimmed();
    if (cod <= 0) throw EOrvalis(lado == TLado::Receber ? QStringLiteral("O campo Cliente deve ser informado!")
                                                       : QStringLiteral("O campo Fornecedor deve ser informado!"));
    if (doc.isEmpty()) throw EOrvalis(QStringLiteral("O campo Documento deve ser informado!"));
    if (!novo.Cab.DataEmi.isValid()) throw EOrvalis(QStringLiteral("O campo Data emissão deve ser informado!"));
    if (novo.Itens.isEmpty()) throw EOrvalis(QStringLiteral("Nenhuma parcela informada!"));
    // The key identifies the stored rows, so it cannot be edited: a changed partner or number
    // would aim the statements at another document.
    if (carregado && (carregado->Cab.CodParc != cod || carregado->Cab.Documento != doc))
        throw EOrvalis(MsgDocumentoAlterado(carregado->Cab.Documento));

    // NPrest is the identity of an instalment. Giving one a new number therefore counts as
    // deleting the old instalment and inserting another, and must pass the deletion rules below.
    QMap<int, TItemDocumento> antes;
    if (carregado)
        for (const auto& p : carregado->Itens) antes.insert(p.NPrest, p);
    // Holds pointers into novo.Itens, valid because `novo` is not modified during the call.
    QMap<int, const TItemDocumento*> depois;
    for (const auto& p : novo.Itens) {
        ValidaItem(lado, p);
        if (depois.contains(p.NPrest)) throw EOrvalis(QStringLiteral("Parcela %1 informada duas vezes!").arg(p.NPrest));
        depois.insert(p.NPrest, &p);
        auto it = antes.constFind(p.NPrest);
        // New and unchanged instalments skip the two guards, so a document with grouped or settled
        // instalments can still be saved while those are left alone.
        if (it == antes.cend() || !Alterada(lado, *it, p)) continue;
        if (Agrupada(it->DocGrupo)) throw EOrvalis(QStringLiteral("Não é possível alterar parcela pertencente a agrupamento!"));
        if (it->Paga() && ValoresAlterados(*it, p))
            throw EOrvalis(QStringLiteral("Não é possível alterar valores de parcela baixada!"));
    }
    for (const auto& p : antes)
        if (!depois.contains(p.NPrest)) {
            // The paid amount is compared as formatted text with a decimal comma, so this line
            // depends on FormataFloat's separator. Paga() is tested as well, for an instalment
            // settled with no amount.
            if (FormataFloat(QStringLiteral("#0.00"), p.ValPagto) != QLatin1String("0,00") || p.Paga())
                throw EOrvalis(QStringLiteral("Não é possível excluir duplicata baixada!"));
            // Unlike Agrupada, this also stops for the marker of the group document itself. The
            // exception is an instalment whose Duplicata ends in "D", such as "45D", which may be
            // removed.
            if (!p.DocGrupo.trimmed().isEmpty() && !p.Duplicata.trimmed().endsWith(QLatin1Char('D')))
                throw EOrvalis(QStringLiteral("Não é possível excluir parcela de agrupamento!\r\nExclua e refaça o agrupamento"));
        }

    // A copy, because the number may still change while `novo` must remain as the user entered it.
    TDocumento gravado = novo;
    gravado.Cab.Documento = doc;
    // A new customer credit takes its number under the customer's lock when it is written: the
    // number suggested on screen may have been given to another workstation's credit meanwhile.
    const bool novoCredito = !carregado && lado == TLado::Receber && novo.Credito() && doc.startsWith(QLatin1String("CRED"));
    // The block takes its input from `antes`, `depois` and `novo` without changing them, and sets
    // the number at its start, so running it again begins from the same state.
    RepeteEmConflito(db, [&] {
        const QString numero = novoCredito ? ProximoDocCredito(cod, db) : doc;
        gravado.Cab.Documento = numero;
        // The header goes first, so a duplicate number or a header changed by another user stops
        // the save before any instalment is written.
        GravaCabecalho(carregado, gravado, db);
        for (const auto& p : antes)
            if (!depois.contains(p.NPrest)) ExcluiItem(lado, cod, numero, p, db);
        // Instalments equal to their loaded copy get no statement. A change made meanwhile by
        // someone else to one of those is therefore neither noticed nor overwritten.
        for (const auto& p : gravado.Itens) {
            auto it = antes.constFind(p.NPrest);
            if (it == antes.cend()) InsereItem(lado, cod, numero, p, db);
            else if (Alterada(lado, *it, p)) AtualizaItem(lado, cod, numero, *it, p, db);
        }
        // Only for a document that already existed; saving a new receivable leaves the discounts
        // on the orders as they are.
        if (lado == TLado::Receber && carregado) DescontoNosPedidos(gravado, db);
        // The texts were composed with the number passed in. If a credit received another one,
        // each occurrence is replaced so the audit names the document really stored; `a` is a copy
        // for that reason.
        for (QString a : auditoria) {
            if (numero != doc) a.replace(doc, numero);
            GravaAuditoria(UsuarioAtual, Tabelas(lado).Modulo, a, db);
        }
    });
    return gravado.Cab.Documento;
}

// Gives the first reason that forbids deletion, or an empty string when there is none. It asks the
// database instead of the instalments in `d`, which may be out of date.
QString MotivoNaoExcluir(const TDocumento& d, QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(d.Lado);
    const bool receber = d.Lado == TLado::Receber;
    if (ExisteTabelaCaixa(db) &&
        ValorSQL(QStringLiteral("Select First 1 1 From TerRecItens Where %1 = :pCod And Documento = :pDoc").arg(t.Parceiro),
                 {d.Cab.CodParc, d.Cab.Documento}, db)
            .isValid())
        return QStringLiteral("Não é possível excluir documento recebido pelo caixa!");
    // Either sign of settlement is enough: a positive paid amount, or a payment date with no
    // amount, as a zero settlement leaves.
    if (ValorSQL(QStringLiteral("Select First 1 1 From %1 Where %2 = :pCod And Documento = :pDoc\n"
                                "And (Coalesce(ValPagto, 0) > 0 Or DataPagto is not null)")
                     .arg(t.Itens, t.Parceiro),
                 {d.Cab.CodParc, d.Cab.Documento}, db)
            .isValid())
        return QStringLiteral("Não é possível excluir documento recebido!");
    // The number must be an order of this same customer. A document whose number merely coincides
    // with another customer's order can be deleted.
    if (receber && DocumentoNumerico(d.Cab.Documento) &&
        ValorSQL(QStringLiteral("Select CodPed From Pedidos Where CodPed = :pPed And CodCli = :pCod"),
                 {d.Cab.Documento.toLongLong(), d.Cab.CodParc}, db)
            .isValid())
        return QStringLiteral("Não é possível excluir financeiro de PV!");
    // Over every instalment, not the first one read: any gathered one keeps the document.
    const QVariant grupo = ValorSQL(QStringLiteral("Select First 1 DocGrupo From %1 Where %2 = :pCod And Documento = :pDoc\n"
                                                   "And DocGrupo is not null And DocGrupo <> '' And DocGrupo <> 'GRUPO'")
                                        .arg(t.Itens, t.Parceiro),
                                    {d.Cab.CodParc, d.Cab.Documento}, db);
    if (grupo.isValid())
        return (receber ? QStringLiteral("Não é possível excluir documentos agrupados!\r\nPV pertencente ao agrupamento %1!")
                        : QStringLiteral("Não é possível excluir documentos agrupados!\r\nConta pertencente ao agrupamento %1!"))
            .arg(grupo.toString().trimmed());
    return {};
}

// Deletes the document, frees what it had gathered and, for a receivable group, returns the
// customer's credits still open. Throws EOrvalis when deletion is forbidden or the document
// changed since loading.
QVector<TCreditoAberto> ExcluiDocumento(const TDocumento& d, const QString& nomeParceiro, QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(d.Lado);
    const bool receber = d.Lado == TLado::Receber;
    const int cod = d.Cab.CodParc;
    const QString doc = d.Cab.Documento;
    RepeteEmConflito(db, [&] {
        // Asked inside the write block, next to the deletes, so the answer reflects the data at
        // that moment and not when the screen was loaded.
        const QString motivo = MotivoNaoExcluir(d, db);
        if (!motivo.isEmpty()) throw EOrvalis(motivo);
        // ExcluiItem checks only the instalments that were loaded. If 3 were loaded and 4 now
        // exist, the count stops the deletion; otherwise the fourth would be passed over.
        const int linhas = ValorSQL(QStringLiteral("Select Count(*) From %1 Where %2 = :pCod And Documento = :pDoc")
                                        .arg(t.Itens, t.Parceiro),
                                    {cod, doc}, db)
                               .toInt();
        if (linhas != d.Itens.size()) throw EOrvalis(MsgDocumentoAlterado(doc));
        for (const auto& p : d.Itens) ExcluiItem(d.Lado, cod, doc, p, db);
        // The header as loaded: an update by another workstation leaves no row to delete.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From %1 Where %2 = :pCod And Documento = :pDoc\n"
                                                "And DataEmi = :pDataEmi And ValFat = :pValFat")
                                     .arg(t.Cabecalho, t.Parceiro),
                                 {cod, doc, d.Cab.DataEmi, d.Cab.ValFat}, db);
        if (q.numRowsAffected() != 1) throw EOrvalis(MsgDocumentoAlterado(doc));
        if (receber) {
            QStringList pedidos;
            // The orders must be collected before the update further down clears DocGrupo, after
            // which nothing would link them to this group.
            if (d.Grupo()) {
                QSqlQuery m = ExecutaSQL(QStringLiteral("Select Distinct Documento From CtItRec Where CodCli = :pCod And DocGrupo = :pDoc"),
                                         {cod, doc}, db);
                while (m.next())
                    if (DocumentoNumerico(m.value(0).toString())) pedidos << m.value(0).toString();
                for (const QString& p : pedidos)
                    ExecutaSQL(QStringLiteral("Update Pedidos set VlrDescAgrup = 0, VlrAcrescAgrup = 0 Where CodPed = :pPed And CodCli = :pCod"),
                               {p.toLongLong(), cod}, db);
            } else if (DocumentoNumerico(doc)) {
                // Clears the discount DescontoNosPedidos had written to the order for this
                // document.
                ExecutaSQL(QStringLiteral("Update Pedidos set VlrDescFin = 0 Where CodPed = :pPed And CodCli = :pCod"),
                           {doc.toLongLong(), cod}, db);
            }
        }
        // The instalments the document had gathered go back to their own documents.
        ExecutaSQL(QStringLiteral("Update %1 set DocGrupo = null, Desconto = 0, Acrescimo = 0\n"
                                  "Where %2 = :pCod And DocGrupo = :pDoc")
                       .arg(t.Itens, t.Parceiro),
                   {cod, doc}, db);
        GravaAuditoria(UsuarioAtual, t.Modulo, TextoExclusaoConta(d.Lado, cod, nomeParceiro, doc), db);
    });
    // Read after the deletion, so only credits that remain are listed. Grupo() still answers
    // correctly because it looks at the loaded copy `d`, not at the deleted rows. Payables and
    // ungrouped documents return an empty list.
    QVector<TCreditoAberto> creditos;
    if (receber && d.Grupo()) {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select R.Documento, R.DataEmi, I.ValPrest, R.Observacao\n"
                                                "From CtReceb R Inner Join CtItRec I on I.CodCli = R.CodCli And I.Documento = R.Documento\n"
                                                "Where R.CodCli = :pCod And R.Documento starting with 'CRED' And I.DataPagto is null\n"
                                                "Order by R.Documento"),
                                 {cod}, db);
        while (q.next()) creditos.push_back({q.value(0).toString(), q.value(1).toDate(), q.value(2).toDouble(), q.value(3).toString()});
    }
    return creditos;
}

// The first instalment is returned as it is, followed by copies numbered upward: NPrest 3 with a
// quantity of 3 gives 3, 4 and 5. A quantity of 1 or less returns just the first.
QVector<TItemDocumento> RepeteParcelaMensal(const TItemDocumento& primeira, int quantidade) {
    QVector<TItemDocumento> r{primeira};
    for (int k = 1; k < quantidade; ++k) {
        TItemDocumento p = primeira;
        p.NPrest = primeira.NPrest + k;
        // The copies fall in other months, so only the first instalment keeps its Competencia. The
        // remaining fields, Duplicata and the amounts included, are copied unchanged.
        p.Competencia.clear();
        // Months counted from the first due date, not from the previous one, so a 31st that
        // became the 28th in February is the 31st again in March.
        p.DataVenc = primeira.DataVenc.addMonths(k);
        r << p;
    }
    return r;
}

// `credito` matters only for receivables; a payable gets the same heading either way. Name and
// document are filled in by a single arg call, so a "%3" inside a name is not taken for a
// placeholder.
QString TextoInclusaoConta(TLado lado, bool credito, int codParc, const QString& nome, const QString& documento) {
    if (lado == TLado::Pagar)
        return QStringLiteral("INCLUSAO DE CONTA \rFORNECEDOR : %1 - %2\rDOCUMENTO  : %3").arg(codParc).arg(nome, documento);
    return QStringLiteral("%1 \rCLIENTE : %2 - %3\rDOCUMENTO  : %4")
        .arg(credito ? QStringLiteral("INCLUSÃO DE CRÉDITO") : QStringLiteral("INCLUSÃO DE CONTA"))
        .arg(codParc)
        .arg(nome, documento);
}

// One template serves both sides, only the partner's label changing. ExcluiDocumento writes this
// text to the audit inside the same block as the deletion.
QString TextoExclusaoConta(TLado lado, int codParc, const QString& nome, const QString& documento) {
    return QStringLiteral("EXCLUSAO DE CONTA \r%1 : %2 - %3\rDOCUMENTO  : %4")
        .arg(lado == TLado::Pagar ? QStringLiteral("FORNECEDOR") : QStringLiteral("CLIENTE"))
        .arg(codParc)
        .arg(nome, documento);
}

QString TextoAlteracaoParcela(TLado lado, int codParc, const QString& nome, const QString& documento,
                              const TItemDocumento& p) {
    // Ten placeholders are filled from left to right. Qt reads "%10" as the tenth marker and not
    // as "%1" followed by a zero. An invalid due date appears as empty text.
    QString t = QStringLiteral("ALTERAÇÃO DE PARCELA\r%1 %2 - %3\rDOC. %4\rPARC. %5\rVLR %6\rVENC. %7\rDESC. %8\r"
                               "LOCAL.PAG. %9\rESPÉCIE %10")
                    .arg(lado == TLado::Pagar ? QStringLiteral("FORN.:") : QStringLiteral("CLIENTE"))
                    .arg(codParc)
                    .arg(nome, documento)
                    .arg(p.NPrest)
                    .arg(Dinheiro(p.ValPrest), Data(p.DataVenc), Dinheiro(p.Desconto), p.DesLocalPag, p.Especie);
    // A payable always gets its Competencia line, even if empty. A receivable gets "ATIVA" unless
    // it is marked "S"; an inactive one has no line about its state.
    if (lado == TLado::Pagar) t += QStringLiteral("\rCOMPETENCIA ") + p.Competencia;
    else if (p.Inativa != QLatin1String("S")) t += QStringLiteral("\rATIVA");
    return t;
}

// Takes the instalment's values from `p`, so it should be given the instalment as stored if the
// audit is to show what was really removed.
QString TextoExclusaoParcela(TLado lado, int codParc, const QString& nome, const QString& documento,
                             const TItemDocumento& p) {
    return QStringLiteral("EXCLUSAO DE PARCELA \r%1 : %2 - %3\rDOC.  : %4 - DUPL. : %5\rPARC. : %6 - VLR : %7\r"
                          "VENCIMENTO : %8")
        .arg(lado == TLado::Pagar ? QStringLiteral("FORN.") : QStringLiteral("CLIENTE"))
        .arg(codParc)
        .arg(nome, documento, p.Duplicata)
        .arg(p.NPrest)
        .arg(Dinheiro(p.ValPrest), Data(p.DataVenc));
}

}  // namespace orv::financeiro
