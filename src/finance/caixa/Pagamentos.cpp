/*
 * Writes the money movements of a cashier shift: paying a supplier's instalment, paying out a
 * customer credit, supplies, withdrawals and loose entries. The writing happens in a lambda given
 * to EscreveNoCaixa, which takes a new entry number, inserts the entry and then hangs the tender
 * rows on that number. Amounts arrive positive and get their sign when the tender row is inserted.
 * ConfirmaPagamento runs its checks inside that lambda, while the other operations check first and
 * open it afterwards. Settlements are conditional updates judged by the number of rows they
 * changed, and a refusal is an exception that has to leave the lambda so that the rows already
 * inserted are not kept.
 */
#include "finance/caixa/Pagamentos.h"

#include "finance/Financeiro.h"
#include "finance/caixa/Cheques.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>
#include <cmath>

namespace orv::caixa {

namespace {

// Two-decimal text, also used to compare amounts: two doubles count as equal when they print the
// same, so binary residue such as 0.1 + 0.2 against 0.3 makes no difference.
QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Zero at two decimals, so 0.004 counts as zero and 0.01 does not. The absolute value keeps a tiny
// negative from printing with a minus sign, and the test relies on FormataFloat writing a decimal
// comma.
bool Zero(double v) { return Fmt(std::fabs(v)) == QLatin1String("0,00"); }
// The finite test is needed besides the sign test because NaN < 0 is false. Zero passes here, so
// callers that need a positive amount test for it separately.
bool Invalido(double v) { return v < 0 || !std::isfinite(v); }

void ExigeFinalizadora(int codFinal, QSqlDatabase db) { ConfereFinalizadora(codFinal, db); }

}  // namespace

// Reads one instalment by its full key and returns nullopt when there is no such row. The values
// are taken by column position, so the Select list and the indexes below must change together.
std::optional<TParcelaPagar> LeParcelaPagar(int codFor, const QString& documento, int nprest, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select ValPrest, Coalesce(Desconto, 0), Coalesce(Acrescimo, 0), DataVenc, DataPagto, DocGrupo, "
                                            "Competencia From CtItPag Where CodFor = ? And Documento = ? And NPrest = ?"),
                             {codFor, documento, nprest}, db);
    if (!q.next()) return std::nullopt;
    TParcelaPagar p;
    p.CodFor = codFor;
    p.Documento = documento;
    p.NPrest = nprest;
    p.ValPrest = q.value(0).toDouble();
    // Null discount and surcharge come back from the query as 0, so Total() can use them directly.
    p.Desconto = q.value(1).toDouble();
    p.Acrescimo = q.value(2).toDouble();
    p.DataVenc = q.value(3).toDate();
    // A null payment date becomes an invalid QDate, which is how an open instalment shows in this
    // struct.
    p.DataPagto = q.value(4).toDate();
    p.DocGrupo = q.value(5).toString().trimmed();
    p.Competencia = q.value(6).toString().trimmed();
    return p;
}

namespace {
// Looks for an entry of the instalment in any shift and names the lowest shift number found; an
// empty string means none. The pair codTR and codLanc is left out of the search, so a caller that
// has already inserted its own entry does not find itself.
QString JaPago(int codFor, const QString& documento, int nprest, int codTR, int codLanc, QSqlDatabase db) {
    const QVariant tr = ValorSQL(QStringLiteral("Select First 1 CodTR From TerRecItens Where CodFor = ? And Documento = ? And NPrest = ? "
                                                "And Not (CodTR = ? And CodLanc = ?) Order by CodTR"),
                                 {codFor, documento.trimmed(), nprest, codTR, codLanc}, db);
    if (!tr.isValid() || tr.isNull()) return {};
    return QStringLiteral("Documento já recebido no TR No. ") + QString::number(tr.toInt());
}
}  // namespace

// Passes 0, 0 because the caller has no entry of its own yet. It therefore has to run before the
// new entry is inserted, otherwise that entry would be reported as an earlier payment.
QString PagamentoJaLancado(int codFor, const QString& documento, int nprest, QSqlDatabase db) { return JaPago(codFor, documento, nprest, 0, 0, db); }

// Rounded to cents so that subtracting the rows leaves no binary residue. For example value 100,
// discount 5 and surcharge 2 give a total of 97, and rows of 50 and 40 leave 7.00 missing; a
// negative result means too much was paid.
double TPagamento::Diferenca() const {
    double d = Total();
    for (const auto& t : Tenders) d -= t.Valor;
    return Arredonda(d, 2);
}

// Returns the first failed check as a message plus the name of the page control it concerns, or
// nullopt when the payment can be written. Negative and non-finite numbers are refused first
// because the comparisons further down would mean nothing with them.
std::optional<TAviso> ValidaPagamento(const TPagamento& p, QSqlDatabase db) {
    if (Invalido(p.Valor) || Invalido(p.Desconto) || Invalido(p.Acrescimo))
        return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("mseValorPag")};
    for (const auto& t : p.Tenders)
        if (Invalido(t.Valor)) return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("mseVFP1")};
    // Looks at the first row alone, to tell a missing payment form from a wrong one; the loop
    // further down checks every row.
    if (p.Tenders.isEmpty() || !LeFinalizadora(p.Tenders.first().CodFinal, db))
        return TAviso{QStringLiteral("Finalizadora deve ser informada!"), QStringLiteral("mseCF1")};
    if (!ValorSQL(QStringLiteral("Select 1 From Fornecedores Where CodFor = ?"), {p.CodFor}, db).isValid())
        return TAviso{QStringLiteral("Fornecedor deve ser informado!"), QStringLiteral("mseCodFor")};
    if (p.Documento.trimmed().isEmpty()) return TAviso{QStringLiteral("Documento deve ser informado!"), QStringLiteral("dbleDocumentoPag")};
    if (p.NPrest <= 0) return TAviso{QStringLiteral("Nº da prestação deve ser informado!"), QStringLiteral("dbleNPrestPag")};
    // The optional is tested before it is dereferenced in the query. The cost unit is looked up in
    // Contas and the account in PlanoCtContas, so the two codes are not interchangeable.
    if (!p.CodContaUC || !ValorSQL(QStringLiteral("Select 1 From Contas Where CodConta = ?"), {*p.CodContaUC}, db).isValid())
        return TAviso{QStringLiteral("Unidade de custo deve ser informada!"), QStringLiteral("edtCodUcCP")};
    if (!p.CodContaPC || !ValorSQL(QStringLiteral("Select 1 From PlanoCtContas Where CodConta = ?"), {*p.CodContaPC}, db).isValid())
        return TAviso{QStringLiteral("Conta deve ser informada!"), QStringLiteral("edtCodContaCP")};
    if (!(p.Valor > 0)) return TAviso{QStringLiteral("Valor do pagamento deve ser informado!"), QStringLiteral("mseValorPag")};
    for (const auto& t : p.Tenders) {
        const auto f = LeFinalizadora(t.CodFinal, db);
        // An inactive payment form is still accepted when it is a card form.
        if (!f || (!f->Ativa && !f->Cartao)) return TAviso{QStringLiteral("Finalizadora não encontrada!"), QStringLiteral("mseCF1")};
    }
    // With a total of 100, rows adding up to 0 leave 100 and ask for the amount paid, rows of 110
    // give -10 and are refused, and rows of 60 leave 40, which needs a split. The nothing-paid
    // case must be tested before the short one, or the whole instalment could be split off.
    const double dif = p.Diferenca();
    if (dif > 0 && !Zero(dif) && Fmt(dif) == Fmt(p.Total())) return TAviso{QStringLiteral("Informe o valor pago!"), QStringLiteral("mseCF1")};
    if (dif < 0 && !Zero(dif)) return TAviso{QStringLiteral("Valor recebido a maior!"), QStringLiteral("mseVFP1")};
    // A valid due date for the split stands for the user's Yes to this question. The page can show
    // the message, collect the date and call again, and the same short payment then passes.
    if (dif > 0 && !Zero(dif) && !p.VencimentoDesdobro.isValid())
        return TAviso{QStringLiteral("Valor pago a menor! Deseja \rfazer o desdobramento da prestação?"), QStringLiteral("mseVFP1")};
    return std::nullopt;
}

// Settles one instalment, and the order inside matters: checks, entry, tender rows, the instalment
// itself, then the members of a group, and last the split of what is missing. The entry number n
// ties the entry, its rows and the split together.
TResultadoPagamento ConfirmaPagamento(const TPagamento& p, QSqlDatabase db) {
    TResultadoPagamento res;
    EscreveNoCaixa(db, p.CodTR, [&](TEscritaCaixa& e) {
        // Clears the captured result first, so a run of this lambda cannot hand back numbers left
        // by an earlier one.
        res = {};
        // Checked inside the writer's transaction: one commit for the whole payment.
        if (const auto aviso = ValidaPagamento(p, db)) throw EOrvalis(aviso->Mensagem);
        const QString ja = PagamentoJaLancado(p.CodFor, p.Documento, p.NPrest, db);
        if (!ja.isEmpty()) throw EOrvalis(ja);
        const int n = e.NovoLancamento();
        res.CodLanc = n;
        TItemLancamento l;
        l.Tipo = tlPagamento;
        l.CodFor = p.CodFor;
        // From here on the trimmed document in l is the key for the updates, the group lookup and
        // the split, so they all address the same instalment.
        l.Documento = p.Documento.trimmed();
        l.NPrest = p.NPrest;
        l.Desconto = p.Desconto;
        l.Acrescimo = p.Acrescimo;
        l.Historico = p.Historico;
        l.CodContaUC = p.CodContaUC;
        l.CodContaPC = p.CodContaPC;
        l.Competencia = p.Competencia;
        e.InsereLancamento(n, l);
        // Money leaves the shift, so a row of 60 is stored as -60.
        for (const auto& t : p.Tenders) e.InsereFinal(n, {t.CodFinal, QStringLiteral("P"), -t.Valor});

        // BaixaContaPagar: the document's account, the group's members, then the instalment itself,
        // each conditional on being still open.
        ExecutaSQL(QStringLiteral("Update CtPagar Set CodConta = ? Where CodFor = ? And Documento = ?"),
                   {*p.CodContaPC, p.CodFor, l.Documento}, db);
        // For a short payment the instalment is settled for what was really paid: a total of 100
        // with 60 in the rows gives dif 40 and pago 60, and the 40 goes to the split below. An
        // overpayment has already been refused by the validation.
        const double dif = p.Diferenca();
        const double pago = p.Total() - (dif > 0 && !Zero(dif) ? dif : 0);
        // The order follows the question marks of the update. The values the page saw go last
        // because their condition is appended at the end of the SQL; the two p.Visto tests must
        // stay in step.
        QVariantList params{Arredonda(pago, 2), e.Data(), p.Desconto, p.Acrescimo, p.CodFor, l.Documento, p.NPrest};
        if (p.Visto) params += financeiro::ParametrosVistos(*p.Visto);
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItPag Set ValPagto = ?, DataPagto = ?, DescTR = ?, AcrescTR = ? "
                                                "Where CodFor = ? And Documento = ? And NPrest = ? And DataPagto Is Null And ") +
                                     financeiro::kSemGrupoBaixa + (p.Visto ? QStringLiteral(" And ") + financeiro::kValoresVistos : QString()),
                                 params, db);
        // Anything but one changed row means that a condition of the update did not hold. The
        // lookup passes this shift and entry number, since the new entry is already in the table
        // and would otherwise be taken for the earlier payment.
        if (u.numRowsAffected() != 1)
            financeiro::RecusaBaixa(false, p.CodFor, l.Documento, p.NPrest, JaPago(p.CodFor, l.Documento, p.NPrest, p.CodTR, n, db), p.Visto, db);
        const auto parcela = LeParcelaPagar(p.CodFor, l.Documento, p.NPrest, db);
        // The constant in DocGrupo marks the instalment as belonging to a group document. Its
        // members carry that document's number in the same column, which is how the query below
        // finds them.
        if (parcela && parcela->DocGrupo == financeiro::kDocGrupo) {
            struct TMembro {
                QString Doc;
                int NPrest;
                double Valor;
            };
            // The members are collected before any of them is updated, because the updates change
            // the very column the query filters on and because the last one has to be known. The
            // fixed order also settles which member takes the rounding remainder.
            QVector<TMembro> membros;
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select Documento, NPrest, ValPrest - Coalesce(Desconto, 0) + Coalesce(Acrescimo, 0) "
                                                    "From CtItPag Where CodFor = ? And DocGrupo = ? And DataPagto Is Null Order by Documento, NPrest"),
                                     {p.CodFor, l.Documento}, db);
            while (q.next()) membros.append({q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toDouble()});
            const double base =
                ValorSQL(QStringLiteral("Select ValFat From CtPagar Where CodFor = ? And Documento = ?"), {p.CodFor, l.Documento}, db).toDouble();
            // What is still to be shared out. A discount of 10 over three members of 100 with
            // ValFat 300 gives 3.33 and 3.33, and the last member takes the 3.34 left, so the
            // shares add up to the discount.
            double restoDesc = p.Desconto, restoAcresc = p.Acrescimo;
            for (int i = 0; i < membros.size(); ++i) {
                double desc = 0, acresc = 0;
                // The last member takes the remainder instead of a computed share. This also
                // covers a base of 0, where the others get nothing and it receives the whole
                // discount and surcharge.
                if (i == membros.size() - 1) {
                    desc = Arredonda(restoDesc, 2);
                    acresc = Arredonda(restoAcresc, 2);
                } else if (base != 0) {
                    desc = Arredonda(membros[i].Valor * p.Desconto / base, 2);
                    acresc = Arredonda(membros[i].Valor * p.Acrescimo / base, 2);
                }
                restoDesc -= desc;
                restoAcresc -= acresc;
                // Each member is settled at its own value less its share of the discount plus its
                // share of the surcharge: in the example of 100 with 3.33 off, 96.67.
                ExecutaSQL(QStringLiteral("Update CtItPag Set ValPagto = ?, DataPagto = ?, DescTR = ?, AcrescTR = ? "
                                          "Where CodFor = ? And Documento = ? And NPrest = ? And DataPagto Is Null"),
                           {Arredonda(membros[i].Valor - desc + acresc, 2), e.Data(), desc, acresc, p.CodFor, membros[i].Doc, membros[i].NPrest},
                           db);
            }
        }
        // Runs in the same transaction as the settlement, so the shortened payment and the
        // instalment for the rest are written together. Without a split NPrestDesdobro stays 0.
        if (dif > 0 && !Zero(dif)) {
            TDesdobro d;
            d.Tipo = QStringLiteral("CP");
            d.Codigo = p.CodFor;
            d.Documento = l.Documento;
            d.NPrestOrigem = p.NPrest;
            d.Resto = dif;
            d.Vencimento = p.VencimentoDesdobro;
            d.Acrescimo = p.AcrescimoDesdobro;
            d.CodTR = p.CodTR;
            d.CodLanc = n;
            res.NPrestDesdobro = DesdobraParcela(d, db);
        }
    });
    return res;
}

// ---- Credit payouts --------------------------------------------------------------------------------

QString HistoricoPagamentoCredito(const QString& documento, int codCli, const QString& nome) {
    return QStringLiteral("PAGTO.CRÉD. %1 - CL:%2-%3").arg(documento).arg(codCli).arg(nome.left(30));
}

// Checks the credit and the rows, asks for authorisation, then writes. The early reading serves
// the messages and the amount; whether the credit is still open is decided by the conditional
// update at the end.
int PagaCreditoCliente(const TPagamentoCredito& p, QSqlDatabase db) {
    if (p.Documento.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Informe o crédito a ser pago!"));
    if (!p.CodContaUC) throw EOrvalis(QStringLiteral("Informe a unidade de custo!"));
    const QVariant valor = ValorSQL(QStringLiteral("Select ValPrest From CtItRec Where CodCli = ? And Documento = ? And NPrest = 1"),
                                    {p.CodCli, p.Documento.trimmed()}, db);
    // No row found and a wrong prefix give the same message. The prefix matters because credits
    // share CtItRec with ordinary receivables, which must not be paid out here.
    if (!valor.isValid() || !p.Documento.startsWith(QLatin1String("CRED"))) throw EOrvalis(QStringLiteral("Informe o crédito a ser pago!"));
    // The sign is dropped to compare with the rows, which are positive. The settlement puts the
    // minus back, so a credit of 50 is closed with ValPagto -50.
    const double credito = std::fabs(valor.toDouble());
    double pago = 0;
    for (const auto& t : p.Tenders) {
        if (Invalido(t.Valor)) throw EOrvalis(QStringLiteral("Valor inválido!"));
        ExigeFinalizadora(t.CodFinal, db);
        pago += t.Valor;
    }
    // Neither a partial payout nor an excess is accepted. Comparing the printed cents lets rows
    // that sum to 0.30000000000000004 match a credit of 0.30.
    if (p.Tenders.isEmpty() || Fmt(pago) != Fmt(credito))
        throw EOrvalis(QStringLiteral("Existe diferença entre o valor do documento e o valor pago!"));
    // Asked before the transaction is opened, so nothing is held while somebody answers. An empty
    // function means no authorisation is required.
    if (p.Autoriza && !p.Autoriza()) return 0;
    int n = 0;
    EscreveNoCaixa(db, p.CodTR, [&](TEscritaCaixa& e) {
        n = e.NovoLancamento();
        TItemLancamento l;
        l.Tipo = tlPagamento;
        l.CodCli = p.CodCli;
        l.Documento = p.Documento.trimmed();
        l.NPrest = 1;
        l.Historico = p.Historico;
        l.CodContaUC = p.CodContaUC;
        l.CodContaPC = -2;
        e.InsereLancamento(n, l);
        ExecutaSQL(QStringLiteral("Insert into TRDesdobCred (CodTR, CodLanc, NPrest) values (?, ?, 1)"), {p.CodTR, n}, db);
        for (const auto& t : p.Tenders) e.InsereFinal(n, {t.CodFinal, QStringLiteral("P"), -t.Valor});
        // The open test is part of the update itself, so of two payouts of the same credit the
        // second changes no row and ends in the exception below.
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItRec Set ValPagto = ?, DataPagto = ? Where CodCli = ? And Documento = ? "
                                                "And NPrest = 1 And DataPagto Is Null And ") + financeiro::kSemGrupoBaixa,
                                 {-credito, e.Data(), p.CodCli, l.Documento}, db);
        if (u.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("O crédito %1 já foi pago ou utilizado!").arg(l.Documento));
    });
    return n;
}

// ---- Supplies, withdrawals, loose entries -----------------------------------------------------------

int LancaSuprimentoRecolhimento(int codTR, const QString& tipo, int codFinal, double valor, const QString& historico, QSqlDatabase db) {
    // Supply and withdrawal share one path and differ in sign, ledger account and texts. Any type
    // other than S or H is refused before anything is written.
    const bool sup = tipo == QLatin1String("S");
    if (!sup && tipo != QLatin1String("H")) throw EOrvalis(QStringLiteral("Erro no tipo de lançamento!"));
    if (Invalido(valor) || Zero(valor))
        throw EOrvalis(sup ? QStringLiteral("Valor do suprimento deve ser informado!") : QStringLiteral("Valor do recolhimento deve ser informado!"));
    ExigeFinalizadora(codFinal, db);
    int n = 0;
    EscreveNoCaixa(db, codTR, [&](TEscritaCaixa& e) {
        n = e.NovoLancamento();
        TItemLancamento l;
        l.Tipo = sup ? tlSuprimento : tlRecolhimento;
        l.Historico = historico;
        e.InsereLancamento(n, l);
        // The shift row and the ledger posting carry opposite signs: a supply of 100 writes +100
        // here and -100 to the ledger, a withdrawal of 100 writes -100 here and +100 there. A
        // change to one sign needs the same change to the other.
        e.InsereFinal(n, {codFinal, tipo, sup ? valor : -valor});
        financeiro::TLancamentoUC lanc(0, e.Data(), sup ? -6 : -8, sup ? QStringLiteral("SUPRIMENTO DE CAIXA") : QStringLiteral("RECOLHIMENTO DE CAIXA"),
                                       sup ? -valor : valor);
        // Links the ledger posting to the shift and entry that caused it.
        lanc.CodTR = codTR;
        lanc.CodLancTR = n;
        e.Razao().Lanca(lanc);
    });
    return n;
}

// Adds the page's own checks and leaves the writing to LancaSuprimentoRecolhimento. The row must
// be tested for presence before its amount is compared, since it is dereferenced there.
int LancaRecolhimento(int codTR, double valorPagina, const std::optional<TTender>& linha1, const QString& historico, QSqlDatabase db) {
    if (Invalido(valorPagina) || Zero(valorPagina)) throw EOrvalis(QStringLiteral("Valor do recolhimento deve ser informado!"));
    if (!linha1) throw EOrvalis(QStringLiteral("Finalizadora deve ser informada!"));
    if (Fmt(linha1->Valor) != Fmt(valorPagina))
        throw EOrvalis(QStringLiteral("O valor da finalizadora deve ser igual ao valor do recolhimento!"));
    return LancaSuprimentoRecolhimento(codTR, QStringLiteral("H"), linha1->CodFinal, linha1->Valor, historico, db);
}

// Compares the suffixes as numbers in code, because as text AV9 would rank above AV10. With AV9,
// AV10 and AVX stored, the result is AV11.
QString ProximoAvulso(QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Documento From TerRecItens Where Tipo = 7 And Documento Starting With 'AV'"), {}, db);
    qlonglong maior = 0;
    while (q.next()) {
        bool ok = false;
        // Skips the two letters of the prefix. A suffix that is empty, not a number or too large
        // for the type leaves ok false and is ignored.
        const qlonglong v = q.value(0).toString().trimmed().mid(2).toLongLong(&ok);
        if (ok && v > maior) maior = v;
    }
    return QStringLiteral("AV") + QString::number(maior + 1);
}

// Uses the first row and no other. There is no instalment behind a loose payment, so the entry and
// one tender row are all that is written.
int LancaPagamentoAvulso(const TAvulso& a, QSqlDatabase db) {
    if (a.Documento.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Documento deve ser informado!"));
    if (Invalido(a.Valor) || Zero(a.Valor)) throw EOrvalis(QStringLiteral("Valor do lançamento deve ser informado!"));
    if (!a.CodContaUC || !ValorSQL(QStringLiteral("Select 1 From Contas Where CodConta = ?"), {*a.CodContaUC}, db).isValid())
        throw EOrvalis(QStringLiteral("Unidade de custo inválida!"));
    if (!a.CodContaPC || !ValorSQL(QStringLiteral("Select 1 From PlanoCtContas Where CodConta = ?"), {*a.CodContaPC}, db).isValid())
        throw EOrvalis(QStringLiteral("Conta inválida!"));
    if (a.Tenders.isEmpty()) throw EOrvalis(QStringLiteral("Finalizadora deve ser informada!"));
    ExigeFinalizadora(a.Tenders.first().CodFinal, db);
    // One amount everywhere: what the entry pays out is the value the page shows.
    if (Fmt(a.Tenders.first().Valor) != Fmt(a.Valor))
        throw EOrvalis(QStringLiteral("O valor da finalizadora deve ser igual ao valor do lançamento!"));
    int n = 0;
    EscreveNoCaixa(db, a.CodTR, [&](TEscritaCaixa& e) {
        n = e.NovoLancamento();
        TItemLancamento l;
        l.Tipo = tlPagamentoAvulso;
        l.Documento = a.Documento.trimmed();
        l.Historico = a.Historico;
        l.CodContaUC = a.CodContaUC;
        l.CodContaPC = a.CodContaPC;
        e.InsereLancamento(n, l);
        e.InsereFinal(n, {a.Tenders.first().CodFinal, QStringLiteral("G"), -a.Valor});
    });
    return n;
}

// Accepts several rows and an optional change. The first row must hold a value, while later rows
// may be zero and are then skipped when writing.
int LancaRecebimentoAvulso(const TAvulso& a, QSqlDatabase db) {
    if (a.Tenders.isEmpty()) throw EOrvalis(QStringLiteral("Finalizadora deve ser informada!"));
    if (Zero(a.Tenders.first().Valor)) throw EOrvalis(QStringLiteral("Valor do Rec. Avulso deve ser informado!"));
    for (const auto& t : a.Tenders) {
        if (Invalido(t.Valor)) throw EOrvalis(QStringLiteral("Valor inválido!"));
        ExigeFinalizadora(t.CodFinal, db);
    }
    if (a.Troco) {
        if (Invalido(a.Troco->Valor)) throw EOrvalis(QStringLiteral("Valor inválido!"));
        ExigeFinalizadora(a.Troco->CodFinal, db);
    }
    int n = 0;
    EscreveNoCaixa(db, a.CodTR, [&](TEscritaCaixa& e) {
        n = e.NovoLancamento();
        TItemLancamento l;
        l.Tipo = tlRecebimentoAvulso;
        l.Historico = a.Historico;
        l.CodContaUC = a.CodContaUC;
        l.CodContaPC = a.CodContaPC;
        e.InsereLancamento(n, l);
        for (const auto& t : a.Tenders)
            if (!Zero(t.Valor)) e.InsereFinal(n, {t.CodFinal, QStringLiteral("A"), t.Valor});
        // The change arrives positive and is stored negative under its own type: 100 received with
        // 20 change gives +100 and -20, so the rows add up to the 80 kept.
        if (a.Troco && !Zero(a.Troco->Valor)) e.InsereFinal(n, {a.Troco->CodFinal, QStringLiteral("T"), -a.Troco->Valor});
        // A loose receipt has a single entry, so the same number is passed in all three places.
        // Cards and cheques are written inside the lambda and thus stand or fall with the entry.
        cartoes::GravaCartoesTerminal(e, n, n, n, TotalCartao(a.Tenders, db), a.CodContaUC, a.Cartoes);
        if (!a.Cheques.isEmpty()) GravaChequesRecebimento(a.Cheques, a.CodTR, n, {}, db);
    });
    return n;
}

}  // namespace orv::caixa
