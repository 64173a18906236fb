/*
 * Takes a payment at the cashier, checks it against the database, and writes the entry, the
 * settled instalment and whatever follows from it as one unit. ConfirmaRecebimento drives the
 * work: it runs ValidaRecebimento, inserts the entry with its tender lines, then either books a
 * customer credit and stops, or settles the instalment, updates the order's sums, splits off a
 * missing amount and turns change into a credit. The steps share the entry number taken at the
 * start, and the later ones read rows the earlier ones wrote, so their order matters. Amounts are
 * doubles, compared by their two-decimal text.
 */
#include "finance/caixa/Recebimentos.h"

#include "finance/Financeiro.h"
#include "finance/caixa/Cheques.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>
#include <cmath>

namespace orv::caixa {

namespace {

QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Compares by formatted text, so an amount that rounds to no cents counts as zero: 0.004 gives
// "0,00" and is zero, 0.01 is not. The test relies on the decimal comma that Fmt produces.
bool Zero(double v) { return Fmt(std::fabs(v)) == QLatin1String("0,00"); }

// Reads by position, so the indexes must follow the column order of kColunas; a column added in
// the middle there shifts the ones after it here. A null Inativa reads as an empty string and
// leaves the instalment active.
TParcelaReceber LeLinha(QSqlQuery& q) {
    TParcelaReceber p;
    p.CodCli = q.value(0).toInt();
    p.Documento = q.value(1).toString().trimmed();
    p.NPrest = q.value(2).toInt();
    p.Duplicata = q.value(3).toString().trimmed();
    p.ValPrest = q.value(4).toDouble();
    p.Desconto = q.value(5).toDouble();
    p.Acrescimo = q.value(6).toDouble();
    p.ValPagto = q.value(7).toDouble();
    p.DataVenc = q.value(8).toDate();
    p.DataPagto = q.value(9).toDate();
    p.DocGrupo = q.value(10).toString().trimmed();
    p.Inativa = q.value(11).toString() == QLatin1String("S");
    return p;
}

// The text ends in a blank so that callers can append their Where clause directly. The Coalesce
// calls make missing discounts, surcharges and payments count as 0 in the arithmetic.
const QString kColunas = QStringLiteral(
    "Select CodCli, Documento, NPrest, Duplicata, ValPrest, Coalesce(Desconto, 0), Coalesce(Acrescimo, 0), Coalesce(ValPagto, 0), "
    "DataVenc, DataPagto, DocGrupo, Inativa From CtItRec ");

}  // namespace

// Finds the instalment whatever its state, paid and inactive ones included, so callers must look
// at DataPagto and Inativa themselves. BaixaContaReceber relies on this when it rereads a row it
// has just settled.
std::optional<TParcelaReceber> LeParcelaReceber(int codCli, const QString& documento, int nprest, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(kColunas + QStringLiteral("Where CodCli = ? And Documento = ? And NPrest = ?"), {codCli, documento, nprest}, db);
    if (!q.next()) return std::nullopt;
    return LeLinha(q);
}

QVector<TParcelaReceber> ParcelasAbertasReceber(int codCli, const QString& documento, QSqlDatabase db) {
    // A DocGrupo of 'GRUPO' marks the group document itself, which can be received; another
    // non-empty value is the number of the group that gathered the instalment, and such a row is
    // left out because it is settled through that group.
    QSqlQuery q = ExecutaSQL(kColunas + QStringLiteral("Where CodCli = ? And Documento = ? And DataPagto Is Null "
                                                       "And Coalesce(Inativa, 'N') <> 'S' And (DocGrupo Is Null Or DocGrupo = '' Or DocGrupo = 'GRUPO') "
                                                       "Order by NPrest"),
                             {codCli, documento}, db);
    QVector<TParcelaReceber> r;
    while (q.next()) r << LeLinha(q);
    return r;
}

QVector<TTender> TendersPedido(const QString& documento, QSqlDatabase db) {
    QVector<TTender> r;
    // FormaPag is keyed by the numeric order code, so a document that is not a number can have no
    // rows there and toLongLong below would have nothing to convert.
    if (!financeiro::DocumentoNumerico(documento)) return r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 3 f.CodFinal, f.Valor From FormaPag f Join Finalizadoras z On z.CodFinal = f.CodFinal "
                                            "Where f.CodPed = ? Order by f.CodFinal"),
                             {documento.toLongLong()}, db);
    while (q.next()) r << TTender{q.value(0).toInt(), Arredonda(q.value(1).toDouble(), 2)};
    return r;
}

QString HistoricoRecebimento(const QString& nomeCliente, const QString& documento, int nprest) {
    // The two-argument arg fills %1 and %2 in one pass, and the second call fills %3. With "MARIA
    // APARECIDA", "1234" and 2 the result is "CL: MARIA APAREC - DOC: 1234 - 2".
    return QStringLiteral("CL: %1 - DOC: %2 - %3").arg(nomeCliente.left(12), documento).arg(nprest);
}

namespace {
// Where the instalment was received, leaving out the entry being written now (0, 0: none).
QString JaRecebido(int codCli, const QString& documento, int nprest, int codTR, int codLanc, QSqlDatabase db) {
    // The pair CodTR and CodLanc is excluded together, so another entry of the same terminal still
    // counts as an earlier receipt. When several entries exist, the lowest CodTR is reported.
    const QVariant tr = ValorSQL(QStringLiteral("Select First 1 CodTR From TerRecItens Where CodCli = ? And Documento = ? And NPrest = ? "
                                                "And Tipo = 2 And Not (CodTR = ? And CodLanc = ?) Order by CodTR"),
                                 {codCli, documento.trimmed(), nprest, codTR, codLanc}, db);
    if (!tr.isValid() || tr.isNull()) return {};
    return QStringLiteral("Documento já recebido no TR No. ") + QString::number(tr.toInt());
}
}  // namespace

QString PagamentoJaLancadoReceber(int codCli, const QString& documento, int nprest, QSqlDatabase db) {
    return JaRecebido(codCli, documento, nprest, 0, 0, db);
}

double TRecebimento::Diferenca() const {
    // With Valor 100, Desconto 5, one tender of 100 and change of 5 this gives 95 - 100 + 5 = 0.
    // The final rounding removes the binary residue that repeated subtraction of decimals leaves
    // behind.
    double d = Total();
    for (const auto& t : Tenders) d -= t.Valor;
    if (Troco) d += Troco->Valor;
    return Arredonda(d, 2);
}

// Returns the first check that fails, so the order decides which message the user sees and which
// control gets the focus. The amounts come first because the later comparisons assume finite
// values that are not negative.
std::optional<TAviso> ValidaRecebimento(const TRecebimento& r, QSqlDatabase db) {
    // The isfinite test is needed besides the comparison, since NaN < 0 is false and would
    // otherwise pass.
    const auto negativo = [](double v) { return v < 0 || !std::isfinite(v); };
    if (negativo(r.Valor) || negativo(r.Desconto) || negativo(r.Acrescimo) || negativo(r.Credito) || negativo(r.Desdobramento))
        return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("mseValor")};
    for (const auto& t : r.Tenders)
        if (negativo(t.Valor)) return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("ed1VF")};
    if (r.Troco && negativo(r.Troco->Valor)) return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("ed8VF")};
    if (!ValorSQL(QStringLiteral("Select 1 From Clientes Where CodCli = ?"), {r.CodCli}, db).isValid())
        return TAviso{QStringLiteral("Cliente inválido!"), QStringLiteral("mseCodCli")};
    // A customer credit brings no document or instalment number; ConfirmaRecebimento assigns them,
    // so both checks apply to instalments alone.
    if (!r.CreditoCliente && r.Documento.trimmed().isEmpty()) return TAviso{QStringLiteral("Informe o nº do documento!"), QStringLiteral("dbleDocumento")};
    if (!r.CreditoCliente && r.NPrest <= 0) return TAviso{QStringLiteral("Informe a prestação!"), QStringLiteral("dbleNPrest")};
    if (Zero(r.Valor)) return TAviso{QStringLiteral("Informe o valor!"), QStringLiteral("mseValor")};
    // An absent cost unit and one that is not in Contas give the same message. The account below
    // is tested in two steps because its two cases have different messages.
    if (!r.CodContaUC || !ValorSQL(QStringLiteral("Select 1 From Contas Where CodConta = ?"), {*r.CodContaUC}, db).isValid())
        return TAviso{QStringLiteral("Informe a unidade de custo!"), QStringLiteral("edtCodUcCR")};
    if (!r.CodContaPC) return TAviso{QStringLiteral("Informe a conta!"), QStringLiteral("edtCodContaCR")};
    if (!ValorSQL(QStringLiteral("Select 1 From PlanoCtContas Where CodConta = ?"), {*r.CodContaPC}, db).isValid())
        return TAviso{QStringLiteral("Conta inválida!"), QStringLiteral("edtCodContaCR")};
    for (const auto& t : r.Tenders) {
        const auto f = LeFinalizadora(t.CodFinal, db);
        // An inactive payment form is still accepted when it is a card form; an unknown code is
        // refused in either case.
        if (!f || (!f->Ativa && !f->Cartao)) return TAviso{QStringLiteral("Finalizadora não encontrada!"), QStringLiteral("ed1CodFinal")};
    }
    if (r.Troco) {
        const auto f = LeFinalizadora(r.Troco->CodFinal, db);
        if (!f || (!f->Ativa && !f->Cartao)) return TAviso{QStringLiteral("Finalizadora não encontrada!"), QStringLiteral("ed8CodFinal")};
    }
    const double dif = r.Diferenca();
    // Differences that round to no cents count as neither missing nor surplus. With a total of 95,
    // tenders of 60 leave 35 missing, which needs a split, while tenders of 100 without change
    // leave -5 and ask for the change.
    const bool faltando = dif > 0 && !Zero(dif), sobrando = dif < 0 && !Zero(dif);
    if (faltando && Zero(r.Desdobramento)) return TAviso{QStringLiteral("Valor pago a menor!"), QStringLiteral("ed1CodFinal")};
    if (sobrando) return TAviso{QStringLiteral("Informe o troco!"), QStringLiteral("ed8CodFinal")};
    // A difference equal to the total means that nothing was paid on balance. This stops a split
    // of the whole amount, such as total 95, no tenders and a split of 95, and also a total of
    // zero, such as a value of 50 with a discount of 50.
    if (Fmt(dif) == Fmt(r.Total())) return TAviso{QStringLiteral("Informe a forma de pagamento!"), QStringLiteral("ed1CodFinal")};
    const bool temTroco = r.Troco && !Zero(r.Troco->Valor);
    // The two exclude each other by nature: a credit comes out of surplus money and a split out of
    // missing money.
    if (!Zero(r.Credito) && !Zero(r.Desdobramento))
        return TAviso{QStringLiteral("Não é possível lançar crédito e desdobramento no mesmo lançamento!"), QStringLiteral("edtCredito")};
    if (!Zero(r.Desdobramento) && temTroco)
        return TAviso{QStringLiteral("Não é possível lançar troco e desdobramento no mesmo lançamento!"), QStringLiteral("edtDesdobramento")};
    // The split has to match the missing amount to the cent. A split entered on a fully paid
    // receipt fails here too, because the difference then formats as "0,00".
    if (!Zero(r.Desdobramento) && Fmt(r.Desdobramento) != Fmt(dif))
        return TAviso{QStringLiteral("Valor do desdobramento não confere!"), QStringLiteral("edtDesdobramento")};
    // A credit must equal the whole change, so a change line exists whenever a credit does.
    // ConfirmaRecebimento depends on this when it dereferences r.Troco in its credit step.
    if (!Zero(r.Credito) && (!temTroco || Fmt(r.Credito) != Fmt(r.Troco->Valor)))
        return TAviso{QStringLiteral("Crédito diferente do valor do troco!"), QStringLiteral("edtCredito")};
    if (r.CreditoCliente && (!Zero(r.Credito) || !Zero(r.Desdobramento)))
        return TAviso{QStringLiteral("Erro no tipo de recebimento!"), QStringLiteral("cbbTipo")};
    return std::nullopt;
}

// Looks each tender's form up and adds the card ones; a code that is not found adds nothing.
// ConfirmaRecebimento hands this sum to GravaCartoesTerminal together with the cards.
double TotalCartao(const QVector<TTender>& tenders, QSqlDatabase db) {
    double total = 0;
    for (const auto& t : tenders)
        if (const auto f = LeFinalizadora(t.CodFinal, db); f && f->Cartao) total += t.Valor;
    return Arredonda(total, 2);
}

bool PerguntaTroco(const TRecebimento& r, QString& pergunta, QSqlDatabase db) {
    // No question arises without change, or when the change is kept as credit, since no money is
    // then handed back. The text in pergunta is written only when the result is true.
    if (!r.Troco || Zero(r.Troco->Valor) || !Zero(r.Credito)) return false;
    const auto f = LeFinalizadora(r.Troco->CodFinal, db);
    if (!f || f->Dinheiro) return false;
    pergunta = QStringLiteral("Troco deve ser feito em dinheiro!\rConfirma troco em %1?").arg(f->DesFinal);
    return true;
}

// For document 1234, terminal 57 and change of 5 kept whole, the text is "DOC.1234-TR57 - CRÉDITO
// REF.TROCO". A credit of 3 out of that change gives "DOC.1234-TR57 - CRÉD.REF.PARTE TROCO(5,00)",
// which names the change and not the credit.
QString HistoricoCreditoTroco(const QString& documento, int codTR, double credito, double troco) {
    QString h = QStringLiteral("DOC.%1-TR%2").arg(documento).arg(codTR);
    if (Fmt(credito) == Fmt(troco)) return h + QStringLiteral(" - CRÉDITO REF.TROCO");
    return h + QStringLiteral(" - CRÉD.REF.PARTE TROCO(") + Fmt(troco) + QLatin1Char(')');
}

namespace {

// One open instalment gathered in a group document. Valor is already net of its own discount and
// surcharge, because the query that fills it does that sum.
struct TMembro {
    QString Documento;
    int NPrest = 0;
    double Valor = 0;
};

// Settles the instalment (and the members of a group document) conditionally on it being still
// open. The members' shares of the discount and surcharge are taken on one base, the group
// document's value, and the last member takes what rounding left, so the shares add up.
bool BaixaContaReceber(TEscritaCaixa& e, const TRecebimento& r, double valorPago, int codLanc) {
    QSqlDatabase db = e.db();
    // Rows whose values stay are not written: every page a commit must force costs a disk write.
    ExecutaSQL(QStringLiteral("Update CtReceb Set CodConta = ? Where CodCli = ? And Documento = ? And CodConta Is Distinct From ?"),
               {*r.CodContaPC, r.CodCli, r.Documento, *r.CodContaPC}, db);
    // The values follow the order of the question marks in the statement below. The values the
    // page saw go last, because their condition is the last piece appended to the SQL.
    QVariantList params{Arredonda(valorPago, 2), e.Data(), r.Desconto, r.Acrescimo, r.CodCli, r.Documento, r.NPrest};
    if (r.Visto) params += financeiro::ParametrosVistos(*r.Visto);
    QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItRec Set ValPagto = ?, DataPagto = ?, DescTR = ?, AcrescTR = ? "
                                            "Where CodCli = ? And Documento = ? And NPrest = ? And DataPagto Is Null "
                                            "And Coalesce(Inativa, 'N') <> 'S' And ") +
                                 financeiro::kSemGrupoBaixa + (r.Visto ? QStringLiteral(" And ") + financeiro::kValoresVistos : QString()),
                             params, db);
    // The update doubles as the test for a concurrent change: a row count other than 1 means that
    // the instalment no longer meets one of the conditions. JaRecebido gets this entry's number
    // because the entry was inserted earlier in the same transaction and must not be reported as
    // the earlier receipt.
    if (u.numRowsAffected() != 1)
        financeiro::RecusaBaixa(true, r.CodCli, r.Documento, r.NPrest, JaRecebido(r.CodCli, r.Documento, r.NPrest, r.CodTR, codLanc, db), r.Visto,
                                db);
    // Reads the row again after the update to learn whether it is a group document. An ordinary
    // instalment ends here with false, and GravaDescAcrescPedido then sums that document alone.
    const auto parcela = LeParcelaReceber(r.CodCli, r.Documento, r.NPrest, db);
    if (!parcela || parcela->DocGrupo != financeiro::kDocGrupo) return false;

    // Members are the open instalments that carry the group's number in DocGrupo. The fixed order
    // makes it predictable which member comes last and absorbs the rounding.
    QVector<TMembro> membros;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Documento, NPrest, ValPrest - Coalesce(Desconto, 0) + Coalesce(Acrescimo, 0) "
                                            "From CtItRec Where CodCli = ? And DocGrupo = ? And DataPagto Is Null Order by Documento, NPrest"),
                             {r.CodCli, r.Documento}, db);
    while (q.next()) membros << TMembro{q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toDouble()};
    // A missing CtReceb row or a null ValFat turns into 0 here. The loop tests for that before it
    // divides, and the last member then receives the full discount and surcharge.
    const double base = ValorSQL(QStringLiteral("Select ValFat From CtReceb Where CodCli = ? And Documento = ?"), {r.CodCli, r.Documento}, db)
                            .toDouble();
    // These hold what is still to be handed out. A discount of 10.00 over three members of 100.00
    // on a base of 300.00 gives 3.33 and 3.33, leaving 3.34 for the last, so the sum stays 10.00.
    double restoDesc = r.Desconto, restoAcresc = r.Acrescimo;
    for (int i = 0; i < membros.size(); ++i) {
        const auto& m = membros[i];
        double desc = 0, acresc = 0;
        if (i == membros.size() - 1) {
            desc = Arredonda(restoDesc, 2);
            acresc = Arredonda(restoAcresc, 2);
        } else if (base != 0) {
            desc = Arredonda(m.Valor * r.Desconto / base, 2);
            acresc = Arredonda(m.Valor * r.Acrescimo / base, 2);
        }
        restoDesc -= desc;
        restoAcresc -= acresc;
        // A member's paid value is its net value less its share of the discount plus its share of
        // the surcharge: 100.00 with a discount share of 3.33 is stored as 96.67.
        ExecutaSQL(QStringLiteral("Update CtItRec Set DescTR = ?, AcrescTR = ?, ValPagto = ?, DataPagto = ? "
                                  "Where CodCli = ? And Documento = ? And NPrest = ? And DataPagto Is Null"),
                   {desc, acresc, Arredonda(m.Valor - desc + acresc, 2), e.Data(), r.CodCli, m.Documento, m.NPrest}, db);
    }
    return true;
}

// The cashier's discount and surcharge summed per sales order (a group document: per member order).
void GravaDescAcrescPedido(TEscritaCaixa& e, const TRecebimento& r, bool grupo) {
    QSqlDatabase db = e.db();
    if (!grupo && !financeiro::DocumentoNumerico(r.Documento)) return;
    // Sums the instalments of a document again, those settled earlier included, so the order
    // receives full totals and not increments. BaixaContaReceber must have written DescTR and
    // AcrescTR before this reads them.
    QSqlQuery q = grupo ? ExecutaSQL(QStringLiteral("Select Documento, Sum(Coalesce(DescTR, 0)), Sum(Coalesce(AcrescTR, 0)) From CtItRec "
                                                    "Where CodCli = ? And DocGrupo = ? Group by Documento Order by Documento"),
                                     {r.CodCli, r.Documento}, db)
                        : ExecutaSQL(QStringLiteral("Select Documento, Sum(Coalesce(DescTR, 0)), Sum(Coalesce(AcrescTR, 0)) From CtItRec "
                                                    "Where CodCli = ? And Documento = ? Group by Documento"),
                                     {r.CodCli, r.Documento}, db);
    // The rows are collected first, so reading is finished before the updates start. The limit of
    // nine digits keeps the code within a 32-bit integer.
    QVector<std::tuple<qlonglong, double, double>> linhas;
    while (q.next()) {
        const QString doc = q.value(0).toString().trimmed();
        if (financeiro::DocumentoNumerico(doc) && doc.size() <= 9) linhas.append({doc.toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()});
    }
    // The customer is part of the condition, so an order with the same number that belongs to
    // someone else stays untouched. Rows that already hold these sums are not rewritten.
    for (const auto& [ped, desc, acresc] : linhas)
        ExecutaSQL(QStringLiteral("Update Pedidos Set VlrDescTR = ?, VlrAcrescTR = ? Where CodPed = ? And CodCli = ? "
                                  "And (VlrDescTR Is Distinct From ? Or VlrAcrescTR Is Distinct From ?)"),
                   {desc, acresc, ped, r.CodCli, desc, acresc}, db);
}

}  // namespace

// Everything from the checks to the credit links runs inside the function passed to
// EscreveNoCaixa. A failed check leaves it by exception, carrying the message but not the control
// name that ValidaRecebimento also returns.
TResultadoRecebimento ConfirmaRecebimento(const TRecebimento& r, QSqlDatabase db) {
    TResultadoRecebimento res;
    // The checks read inside the writer's transaction: reads outside one would each commit on
    // their own, which costs more than the whole receipt.
    EscreveNoCaixa(db, r.CodTR, [&](TEscritaCaixa& e) {
        // Clears the result at the start of the run, so numbers from an earlier run of this
        // function could not remain if the writer were to call it again.
        res = {};
        if (const auto aviso = ValidaRecebimento(r, db)) throw EOrvalis(aviso->Mensagem);
        if (!r.CreditoCliente) {
            // Gives the user the terminal number before anything is written. The conditional
            // update in BaixaContaReceber remains the deciding test.
            const QString ja = PagamentoJaLancadoReceber(r.CodCli, r.Documento, r.NPrest, db);
            if (!ja.isEmpty()) throw EOrvalis(ja);
        }
        // The number is taken before the inserts because the tender lines, cards, cheques and
        // links below all refer to it.
        const int n = e.NovoLancamento();
        res.CodLanc = n;
        const double dif = r.Diferenca();
        TItemLancamento l;
        l.Tipo = tlRecebimento;
        l.CodCli = r.CodCli;
        l.Desconto = r.Desconto;
        l.Acrescimo = r.Acrescimo;
        l.CodContaUC = r.CodContaUC;
        l.CodContaPC = r.CodContaPC;
        l.Historico = r.Historico.trimmed();
        QString documento = r.Documento.trimmed();
        if (r.CreditoCliente) {
            const QString nomeCli = ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {r.CodCli}, db).toString().trimmed();
            // The credit gets a document number of its own, and the instalment number 1 set below
            // matches the CtItRec row inserted for it further down.
            documento = financeiro::ProximoDocCredito(r.CodCli, db);
            if (l.Historico.isEmpty())
                l.Historico = QStringLiteral("ENTRADA %1 - CLIENTE: %2").arg(documento, nomeCli.left(25));
            l.NPrest = 1;
        } else {
            l.NPrest = r.NPrest;
            // The order's proposed payment split goes away once the real tenders are recorded.
            // TendersPedido reads the same table, so it proposes nothing for this order
            // afterwards.
            if (financeiro::DocumentoNumerico(documento) && documento.size() <= 9)
                ExecutaSQL(QStringLiteral("Delete From FormaPag Where CodPed = ?"), {documento.toLongLong()}, db);
            if (!Zero(r.Desdobramento)) l.Historico += QStringLiteral(" - VLR.DESDOBR:") + Fmt(r.Desdobramento);
        }
        l.Documento = documento;
        e.InsereLancamento(n, l);
        for (const auto& t : r.Tenders)
            if (!Zero(t.Valor)) e.InsereFinal(n, {t.CodFinal, QStringLiteral("R"), t.Valor});
        // Change is stored negative, so the lines of an entry add up to what stayed in the box:
        // 100 received and -5 given back make 95.
        if (r.Troco && !Zero(r.Troco->Valor)) e.InsereFinal(n, {r.Troco->CodFinal, QStringLiteral("T"), -r.Troco->Valor});
        cartoes::GravaCartoesTerminal(e, n, n, n, TotalCartao(r.Tenders, db), r.CodContaUC, r.Cartoes);

        // A credit is stored as a receivable with negative values: 50 left by the customer becomes
        // an instalment of -50. There is no instalment to settle, so this branch returns before
        // the settlement, split and change steps.
        if (r.CreditoCliente) {
            res.DocCredito = documento;
            ExecutaSQL(QStringLiteral("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, Observacao) values (?, ?, ?, ?, ?)"),
                       {r.CodCli, documento, e.Data(), -r.Valor, l.Historico.left(60)}, db);
            ExecutaSQL(QStringLiteral("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Acrescimo, Desconto, ValPagto, "
                                      "Inativa, Especie) values (?, ?, 1, ?, Current_Date, 0, 0, 0, 'N', ?)"),
                       {r.CodCli, documento, -r.Total(), financeiro::kEspecieCredito}, db);
            ExecutaSQL(QStringLiteral("Insert into TRDesdobCred (CodTR, CodLanc, NPrest) values (?, ?, 1)"), {r.CodTR, n}, db);
            // A credit left in cheques keeps its cheques; they pay no instalment, so they link to none.
            if (!r.Cheques.isEmpty()) res.ItensCheque = GravaChequesRecebimento(r.Cheques, r.CodTR, n, {}, db);
            return;
        }

        // The amount paid is the total less what is missing. With a total of 95 and tenders of 60,
        // the difference of 35 goes to the split and 60 is stored as paid; a difference below a
        // cent is dropped so that it cannot alter the value.
        const bool grupo = BaixaContaReceber(e, r, r.Total() - (Zero(dif) ? 0 : dif), n);
        GravaDescAcrescPedido(e, r, grupo);
        if (!r.Cheques.isEmpty())
            res.ItensCheque = GravaChequesRecebimento(r.Cheques, r.CodTR, n, {{r.CodCli, documento, r.NPrest}}, db);

        // Runs after the settlement, so the original instalment is closed with the part paid and
        // the rest lives on under a new number. Passing the terminal and entry makes
        // DesdobraParcela write the link between them.
        if (!Zero(r.Desdobramento)) {
            TDesdobro d;
            d.Tipo = QStringLiteral("CR");
            d.Codigo = r.CodCli;
            d.Documento = documento;
            d.NPrestOrigem = r.NPrest;
            d.Resto = r.Desdobramento;
            d.Vencimento = r.VencimentoDesdobro;
            d.Acrescimo = r.AcrescimoDesdobro;
            d.CodTR = r.CodTR;
            d.CodLanc = n;
            res.NPrestDesdobro = DesdobraParcela(d, db);
        }

        if (!Zero(r.Credito)) {
            // The change kept as credit: a second entry, its credit document and both links,
            // committed with the receipt or not at all.
            const int c = e.NovoLancamento();
            res.CodLancCredito = c;
            // Links the receipt to the credit entry it generated. The last insert of this block
            // writes the link in the opposite direction, so that either entry leads to the other.
            ExecutaSQL(QStringLiteral("Insert into TRDesdobCred (CodTR, CodLanc, NPrest, CodLancCredGerado) values (?, ?, 1, ?)"),
                       {r.CodTR, n, c}, db);
            const QString doc = financeiro::ProximoDocCredito(r.CodCli, db);
            res.DocCredito = doc;
            TItemLancamento lc;
            lc.Tipo = tlRecebimento;
            lc.CodCli = r.CodCli;
            lc.Documento = doc;
            lc.NPrest = 1;
            lc.CodContaUC = r.CodContaUC;
            lc.CodContaPC = -1;
            // A history typed by the user is cut to 60 characters; a blank one is replaced by the
            // standard text, which names the original document and not the new credit document.
            lc.Historico = r.HistoricoCredito.trimmed().isEmpty() ? HistoricoCreditoTroco(documento, r.CodTR, r.Credito, r.Troco->Valor)
                                                                  : r.HistoricoCredito.trimmed().left(60);
            e.InsereLancamento(c, lc);
            // The credit returns to the box in the same form as the change. For a bill of 95 paid
            // with 100, the lines are 100, -5 and now 5, so the full 100 is accounted for.
            e.InsereFinal(c, {r.Troco->CodFinal, QStringLiteral("R"), r.Credito});
            ExecutaSQL(QStringLiteral("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, Observacao) values (?, ?, ?, ?, ?)"),
                       {r.CodCli, doc, e.Data(), -r.Credito, lc.Historico.left(60)}, db);
            ExecutaSQL(QStringLiteral("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Acrescimo, Desconto, ValPagto, "
                                      "Inativa, Especie) values (?, ?, 1, ?, Current_Date, 0, 0, 0, 'N', ?)"),
                       {r.CodCli, doc, -r.Credito, financeiro::kEspecieCredito}, db);
            ExecutaSQL(QStringLiteral("Insert into TRDesdobCred (CodTR, CodLanc, NPrest, CodLancOrigemCred) values (?, ?, 1, ?)"),
                       {r.CodTR, c, n}, db);
        }
    });
    return res;
}

// ---- Splitting -------------------------------------------------------------------------------------

int ProximaPrestacao(const QString& tipo, int codigo, const QString& documento, QSqlDatabase db) {
    const bool cr = tipo == QLatin1String("CR");
    const QVariant v = ValorSQL(cr ? QStringLiteral("Select Max(NPrest) From CtItRec Where CodCli = ? And Documento = ?")
                                   : QStringLiteral("Select Max(NPrest) From CtItPag Where CodFor = ? And Documento = ?"),
                                {codigo, documento}, db);
    // Max over no rows is null, so an unknown document starts at 1; instalments 1, 2 and 3 give 4.
    // The number is not reserved, which is why DesdobraParcela reads it inside its own transaction
    // block.
    return (v.isNull() ? 0 : v.toInt()) + 1;
}

int DesdobraParcela(const TDesdobro& d, QSqlDatabase db) {
    if (!d.Vencimento.isValid()) throw EOrvalis(QStringLiteral("Data de vencimento deve ser informada!"));
    // Written as a negated comparison so that a NaN rest is refused along with zero and negative
    // ones.
    if (!(d.Resto > 0) || d.Acrescimo < 0) throw EOrvalis(QStringLiteral("Valor inválido!"));
    const bool cr = d.Tipo == QLatin1String("CR");
    TTransacao t(db);
    const int nova = ProximaPrestacao(d.Tipo, d.Codigo, d.Documento, db);
    // The new instalment inherits the group of the one it came from, so the split of a group
    // member remains in that group.
    const QVariant grupo = ValorSQL(cr ? QStringLiteral("Select DocGrupo From CtItRec Where CodCli = ? And Documento = ? And NPrest = ?")
                                       : QStringLiteral("Select DocGrupo From CtItPag Where CodFor = ? And Documento = ? And NPrest = ?"),
                                    {d.Codigo, d.Documento, d.NPrestOrigem}, db);
    const QString g = grupo.toString().trimmed();
    // An instalment outside a group is stored with a typed null instead of an empty text.
    // ParcelasAbertasReceber accepts both forms as not grouped.
    const QVariant docGrupo = g.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(g);
    // A type other than "CR" is treated as payable. The new row starts with no discount and
    // nothing paid, is flagged in Desdobr, and has its Duplicata derived from the original
    // instalment number.
    if (cr)
        ExecutaSQL(QStringLiteral("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, Desconto, Acrescimo, DataVenc, "
                                  "Inativa, ValPagto, DocGrupo, Desdobr) values (?, ?, ?, ?, ?, 0, ?, ?, 'N', 0, ?, 'S')"),
                   {d.Codigo, d.Documento, nova, financeiro::DuplicataDesdobro(d.NPrestOrigem), Arredonda(d.Resto, 2),
                    Arredonda(d.Acrescimo, 2), d.Vencimento, docGrupo},
                   db);
    else
        ExecutaSQL(QStringLiteral("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, Desconto, Acrescimo, DataVenc, "
                                  "ValPagto, DocGrupo, Desdobr, BoletaChegou) values (?, ?, ?, ?, ?, 0, ?, ?, 0, ?, 'S', 'N')"),
                   {d.Codigo, d.Documento, nova, financeiro::DuplicataDesdobro(d.NPrestOrigem), Arredonda(d.Resto, 2),
                    Arredonda(d.Acrescimo, 2), d.Vencimento, docGrupo},
                   db);
    // The link exists only for splits caused by a cashier entry; a split made on its own passes 0
    // and skips it.
    if (d.CodTR != 0)
        ExecutaSQL(QStringLiteral("Insert into TRDesdobCred (CodTR, CodLanc, NPrest) values (?, ?, ?)"), {d.CodTR, d.CodLanc, nova}, db);
    t.Confirma();
    return nova;
}

// A surcharge of 2.5 percent on a rest of 200 gives 5.00.
double AcrescimoDePercentual(double percentual, double resto) { return Arredonda(percentual * resto / 100.0, 2); }

double PercentualDeAcrescimo(double acrescimo, double resto) {
    if (resto == 0) return 0;
    // The inverse of AcrescimoDePercentual: 5 on a rest of 200 gives 2.5. Four decimals are kept
    // so that converting back loses less than a percentage cut to two would.
    return Arredonda(acrescimo * 100.0 / resto, 4);
}

double PercentualDeTotal(double total, double resto) {
    if (resto == 0) return 0;
    // Derives the surcharge from the final amount: a total of 205 on a rest of 200 is a ratio of
    // 1.025, hence 2.5 percent. A total below the rest gives a negative percentage.
    return Arredonda((total / resto - 1) * 100.0, 4);
}

}  // namespace orv::caixa
