/*
 * Turns card sales into instalment rows in LancamentosCartao and moves each row between open
 * (Compensado 0), compensated (1) and reversed (2), keeping its posting in the cost unit ledger in
 * step. Cards taken in a shift are written unposted by GravaCartoesTerminal and posted by
 * LancaCartoesFechamento; a card from the entry dialog is posted at once, and compensation posts a
 * row that still has no posting. CodUCLanc and CodLancUC link a row to its posting, and OrigemLanc
 * says which of these steps made it, which decides what a reopening removes. IdCxa and LinhaCxa
 * together identify the card to which the instalments belong. The actions claim rows by a
 * conditional update and compare the count of affected rows, so a change from another workstation
 * stops them. Lists, totals and the printed report read the same rows.
 */
#include "finance/cartoes/Cartoes.h"

#include "finance/caixa/TerminalFinanceiro.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioTexto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "platform/FluxoPagina.h"
#include "platform/ImpressoraTexto.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace orv::cartoes {

namespace {

// Two decimals for messages and ledger histories. Zero compares against its output, so a change to
// this format or to the decimal comma also changes what counts as zero.
QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Amounts are judged as they would be shown: 0.001 formats as "0,00" and counts as zero, so the
// noise of binary subtraction does not look like money still missing. The sign is dropped first,
// so -0.001 counts as zero too.
bool Zero(double v) { return Fmt(std::fabs(v)) == QLatin1String("0,00"); }
// A null that still carries the integer type, bound to the two cashier entry columns when a card
// comes from the dialog and has no cashier entries.
QVariant Nulo() { return QVariant(QMetaType(QMetaType::Int)); }

// Shown whenever a conditional update or a re-read finds a row other than as the caller saw it; %1
// takes the IdLan.
const QString kMsgAlterado = QStringLiteral("Lançamento %1 foi alterado por outro usuário! Pesquise novamente.");

// Reads by position, so the order here must follow the column list in kBandeiras. CodUC stays
// empty when the column is null, which keeps a brand without a cost unit apart from one assigned
// to unit 0.
TBandeira LeLinhaBandeira(QSqlQuery& q) {
    TBandeira b;
    b.CodBan = q.value(0).toInt();
    b.DesBan = q.value(1).toString().trimmed();
    b.PermiteParcelamento = q.value(2).toInt() == 1;
    b.Taxa = Arredonda(q.value(3).toDouble(), 4);
    b.DiasCredito = q.value(4).toInt();
    if (!q.value(5).isNull()) b.CodUC = q.value(5).toInt();
    return b;
}

// Shared start of the brand queries. The trailing space matters, since callers append their Where
// clause directly.
const QString kBandeiras =
    QStringLiteral("Select CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC From Bandeiras ");

// A Firebird generator is not rolled back with a transaction: a failed or repeated write leaves
// gaps in IdLan, but two workstations do not receive the same number.
int ProximoIdLan(QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Gen_Id(Gen_LancamentosCartao, 1) From Rdb$Database"), {}, db).toInt();
}

// The account under which card values are posted. A missing setting throws, so the write stops
// here instead of posting under account 0, which toInt would give for a null.
int ContaVendas(QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select CodContaVendas From Config"), {}, db);
    if (v.isNull() || !v.isValid()) throw EOrvalis(QStringLiteral("Conta padrão para vendas/entradas não configuradas!"));
    return v.toInt();
}

// Writes one instalment as open, with Compensado fixed at 0 and no ledger link; Vincula adds the
// link later. ValorParc is the net value and ValorOriginal the gross one, while total is repeated
// on each row of the card. The receipt number is trimmed, put in upper case and cut to 30
// characters, or stored as null when blank; the search in Condicoes also uses upper case, so both
// must change together.
void InsereLinha(QSqlDatabase db, int idLan, int codCli, const TParcelaCartao& p, int parcelas, double total, const QDate& data,
                 int codBan, int idCxa, int linhaCxa, double taxa, const QString& comprov, const QVariant& ini, const QVariant& fin) {
    ExecutaSQL(QStringLiteral("Insert into LancamentosCartao (IdLan, CodCli, NumParcela, Parcelas, ValorParc, Total, Data, Vencimento, "
                              "CodBan, IdCxa, LinhaCxa, Compensado, TaxaOperadora, ValorOriginal, NumComprov, CodLancTRIni, CodLancTRFin) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
               {idLan, codCli, p.NumParcela, parcelas, p.ValorParc, total, QDateTime(data, QTime(0, 0)),
                QDateTime(p.Vencimento, QTime(0, 0)), codBan, idCxa, linhaCxa, taxa, p.ValorOriginal,
                comprov.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(comprov.trimmed().toUpper().left(30)), ini,
                fin},
               db);
}

// Ties a row to the posting just made. The condition on CodLancUC keeps an existing link from
// being overwritten. The origin is "F" from the closing, "D" from the entry dialog and "C" from
// compensation; ReabreCartao depends on "C" to know which postings it may remove.
void Vincula(QSqlDatabase db, int idLan, int codUC, int codLanc, const QString& origem) {
    ExecutaSQL(QStringLiteral("Update LancamentosCartao Set CodUCLanc = ?, CodLancUC = ?, OrigemLanc = ? Where IdLan = ? And CodLancUC Is Null"),
               {codUC, codLanc, origem, idLan}, db);
}

}  // namespace

// ---- Arithmetic ------------------------------------------------------------------------------------

QVector<TParcelaCartao> ParcelasTerminal(double valor, int parcelas, double taxa, const QDate& data, int diasCredito) {
    // Splits the gross value in rounded cents, puts the difference on the last instalment, then
    // takes the fee from each. 100.00 in 3 at 3% gives 33.33, 33.33 and 33.34 gross, and 32.3301,
    // 32.3301 and 32.3398 net. Instalment i falls due i times diasCredito days after the sale.
    QVector<TParcelaCartao> r;
    if (parcelas < 1) return r;
    const double v = Arredonda(valor / parcelas, 2);
    for (int i = 1; i <= parcelas; ++i) {
        TParcelaCartao p;
        p.NumParcela = i;
        p.ValorOriginal = v;
        p.Vencimento = data.addDays(qint64(i) * diasCredito);
        r << p;
    }
    // The difference may be negative: 200.00 in 3 rounds to 66.67 each, or 200.01 together, so the
    // last instalment drops to 66.66. The gross values therefore add up to the sale again.
    const double resto = Arredonda(valor - parcelas * v, 2);
    if (resto != 0) r.last().ValorOriginal = Arredonda(r.last().ValorOriginal + resto, 2);
    // The fee comes off after the correction, so the last net value follows its corrected gross
    // value. Four decimals are kept here, against two in the gross value.
    for (auto& p : r) p.ValorParc = Arredonda(p.ValorOriginal * (100 - taxa) / 100, 4);
    return r;
}

QVector<TParcelaCartao> ParcelasDialogo(double valor, int parcelas, double taxa, const QDate& data, int diasCredito) {
    // Unlike ParcelasTerminal, this takes the fee from the whole value, cuts instead of rounding,
    // and puts the remainder on the first instalment. With cuts at two decimals, 100.00 in 3 at 3%
    // has 97.00 net: 32.34, 32.33 and 32.33, with gross values 33.34, 33.33 and 33.33.
    QVector<TParcelaCartao> r;
    if (parcelas < 1) return r;
    const double liquido = valor * (1 - taxa / 100);
    const double parcLiq = TruncaDecimais(liquido / parcelas), parcOrig = TruncaDecimais(valor / parcelas);
    for (int i = 1; i <= parcelas; ++i) {
        TParcelaCartao p;
        p.NumParcela = i;
        p.Vencimento = data.addDays(qint64(i) * diasCredito);
        if (i == 1) {
            // The remainder of the cut is added to the uncut share before cutting again. For 97.00
            // in 3 that is 97.00 - 96.99 + 32.3333 = 32.3433, cut to 32.34. Net and gross each
            // carry their own remainder.
            p.ValorParc = TruncaDecimais(liquido - parcelas * parcLiq + liquido / parcelas);
            p.ValorOriginal = TruncaDecimais(valor - parcelas * parcOrig + valor / parcelas);
        } else {
            p.ValorParc = parcLiq;
            p.ValorOriginal = parcOrig;
        }
        r << p;
    }
    return r;
}

double ValorLiquido(double valorOriginal, double taxa) {
    // The finite test comes first because a NaN rate would pass both comparisons and end up in the
    // stored value.
    if (!std::isfinite(taxa) || taxa < 0 || taxa > 100) throw EOrvalis(QStringLiteral("Taxa deve estar entre 0 e 100%!"));
    return Arredonda(valorOriginal * (100 - taxa) / 100, 4);
}

double TaxaDoLiquido(double valorOriginal, double valorParc) {
    if (valorOriginal == 0 || !std::isfinite(valorParc)) throw EOrvalis(QStringLiteral("Valor original do lançamento é zero!"));
    // The inverse of ValorLiquido: 100.00 gross and 97.50 net give 2.5%, and ValorLiquido(100.00,
    // 2.5) gives 97.50 back. The range test then rejects a net value above the gross one, which
    // would mean a negative rate, and a negative net value, which would exceed 100%. Division by
    // zero is excluded by the test above.
    const double taxa = Arredonda(100 - valorParc / valorOriginal * 100, 4);
    if (taxa < 0 || taxa > 100) throw EOrvalis(QStringLiteral("Taxa deve estar entre 0 e 100%!"));
    return taxa;
}

// ---- Brands ----------------------------------------------------------------------------------------

QVector<TBandeira> BandeirasAtivas(QSqlDatabase db) {
    QVector<TBandeira> r;
    // A null Inativo counts as active, here and in the other two brand lookups.
    QSqlQuery q = ExecutaSQL(kBandeiras + QStringLiteral("Where Coalesce(Inativo, 0) = 0 Order by CodBan"), {}, db);
    while (q.next()) r << LeLinhaBandeira(q);
    return r;
}

// An inactive brand gives the same empty result as an unknown code, so validation refuses new
// cards and edits on a brand that has been switched off.
std::optional<TBandeira> LeBandeira(int codBan, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(kBandeiras + QStringLiteral("Where CodBan = ? And Coalesce(Inativo, 0) = 0"), {codBan}, db);
    if (!q.next()) return std::nullopt;
    return LeLinhaBandeira(q);
}

std::optional<TBandeira> BandeiraPorNome(const QString& texto, QSqlDatabase db) {
    // Starting With is case sensitive, so the typed text is put in upper case. When several brands
    // share the prefix, the first by name wins, and CodBan settles equal names so that the choice
    // is repeatable.
    QSqlQuery q = ExecutaSQL(kBandeiras + QStringLiteral("Where DesBan Starting With ? And Coalesce(Inativo, 0) = 0 Order by DesBan, CodBan"),
                             {texto.trimmed().toUpper()}, db);
    if (!q.next()) return std::nullopt;
    return LeLinhaBandeira(q);
}

// ---- Cards at the cashier --------------------------------------------------------------------------

QString ValidaCartaoTerminal(const TCartaoTerminal& c, double restante, QSqlDatabase db) {
    // Returns the first problem as text for the user, or an empty string when the card may be
    // written. restante is the part of the card tender not yet covered by earlier cards, so the
    // result depends on the order in which cards are checked.
    if (c.CodCli <= 0 || !ValorSQL(QStringLiteral("Select 1 From Clientes Where CodCli = ?"), {c.CodCli}, db).isValid())
        return QStringLiteral("Cliente deve ser informado!");
    if (c.CodBan <= 0) return QStringLiteral("Bandeira deve ser informada!");
    if (c.Parcelas < 1) return QStringLiteral("Quantidade de parcelas deve ser informada!");
    const auto b = LeBandeira(c.CodBan, db);
    if (!b) return QStringLiteral("Bandeira inválida!");
    // The brand must have a unit before the sale is accepted, because the closing needs one to
    // post the card and stops without it.
    if (!b->CodUC) return QStringLiteral("Unidade de custo não definida para essa bandeira!");
    if (c.Parcelas > 1 && !b->PermiteParcelamento) return QStringLiteral("Bandeira não permite parcelamento!");
    if (!std::isfinite(c.Valor) || c.Valor < 0 || Zero(c.Valor)) return QStringLiteral("Informe o valor do cartão!");
    // Both sides are rounded to cents, so a remainder such as 0.30 computed as 0.29999999999999999
    // does not refuse a card of exactly 0.30.
    if (Arredonda(c.Valor, 2) > Arredonda(restante, 2))
        return QStringLiteral("Valor do cartão maior que o restante a receber em cartão (%1)!").arg(Fmt(restante));
    return {};
}

void GravaCartoesTerminal(caixa::TEscritaCaixa& e, int linhaCxa, int codLancIni, int codLancFin, double totalCartao,
                          std::optional<int> codContaUC, const QVector<TCartaoTerminal>& cartoes) {
    // A receipt with neither card tender nor cards leaves before the cost unit test, so that rule
    // does not touch receipts in other tenders. Cards handed over with a zero total do go on, and
    // fail against the remainder.
    if (Zero(totalCartao) && cartoes.isEmpty()) return;
    QSqlDatabase db = e.db();
    // A missing unit is refused just like one other than 0.
    if (!codContaUC || *codContaUC != 0)
        throw EOrvalis(QStringLiteral("Finalizadora de cartão deve ser lançado na Unidade de custo Caixa!"));
    // The cards are checked in full before the first insert. For a total of 150.00, cards of
    // 100.00 and 50.00 take the remainder from 150.00 to 50.00 to 0.00; a second card of 40.00
    // leaves 10.00 and is refused after the loop, one of 60.00 inside it.
    double resto = Arredonda(totalCartao, 2);
    for (const auto& c : cartoes) {
        const QString msg = ValidaCartaoTerminal(c, resto, db);
        if (!msg.isEmpty()) throw EOrvalis(msg);
        resto = Arredonda(resto - c.Valor, 2);
    }
    if (!Zero(resto)) throw EOrvalis(QStringLiteral("Total em cartão ainda não foi informado! Informe cartão restante!"));
    for (const auto& c : cartoes) {
        // The brand is read again for its rate and days. It can be used without a test because the
        // loop above has just accepted this code on the same connection.
        const auto b = LeBandeira(c.CodBan, db);
        // The rows are inserted without a ledger posting and wait for LancaCartoesFechamento,
        // which finds them by the shift number stored in IdCxa. Total receives the whole card
        // tender of the entry, not the value of this one card, so several cards on one line show
        // the same Total.
        for (const auto& p : ParcelasTerminal(Arredonda(c.Valor, 2), c.Parcelas, b->Taxa, e.Data(), b->DiasCredito))
            InsereLinha(db, ProximoIdLan(db), c.CodCli, p, c.Parcelas, Arredonda(totalCartao, 2), e.Data(), c.CodBan, e.Terminal().CodTR,
                        linhaCxa, b->Taxa, c.NumComprov, codLancIni, codLancFin);
    }
}

void LancaCartoesFechamento(int codTR, financeiro::TLancadorUC& razao, QSqlDatabase db) {
    // Takes the rows of the shift that have no posting and are not reversed; a row already linked
    // is left out, so repeating the step does not post it twice. The left join keeps a row whose
    // brand is missing, so that it stops the closing below instead of being passed over. The
    // ledger object belongs to the caller, who also has to conclude it.
    QSqlQuery k = ExecutaSQL(QStringLiteral("Select l.IdLan, b.CodUC, b.DesBan, l.Vencimento, l.ValorOriginal, l.ValorParc "
                                            "From LancamentosCartao l Left Join Bandeiras b On b.CodBan = l.CodBan "
                                            "Where l.IdCxa = ? And l.CodLancUC Is Null And Coalesce(l.Compensado, 0) <> 2 "
                                            "Order by b.CodUC, l.Vencimento, l.IdLan"),
                             {codTR}, db);
    struct TLinha {
        int IdLan;
        QVariant UC;
        QString DesBan;
        QDate Venc;
        double Original, Parc;
    };
    // The rows are gathered first because the loop that follows updates the table this query
    // reads.
    QVector<TLinha> linhas;
    while (k.next())
        linhas << TLinha{k.value(0).toInt(), k.value(1), k.value(2).toString().trimmed(), k.value(3).toDate(), k.value(4).toDouble(),
                         k.value(5).toDouble()};
    // Leaving before ContaVendas lets a shift without pending cards close even where no sales
    // account is configured.
    if (linhas.isEmpty()) return;
    const int conta = ContaVendas(db);
    for (const auto& l : linhas) {
        if (l.UC.isNull())
            throw EOrvalis(QStringLiteral("A bandeira %1 não tem unidade de custo!\rO terminal não foi fechado.").arg(l.DesBan));
        // One posting per instalment, dated on its due date. The ledger receives the net value;
        // the gross value appears in the history text.
        financeiro::TLancamentoUC lanc(l.UC.toInt(), l.Venc, conta,
                                       QStringLiteral("LANC.CARTAO - TR %1 - %2 - VLR.ORIGINAL: %3").arg(codTR).arg(l.DesBan, Fmt(l.Original)),
                                       l.Parc);
        lanc.CodTR = codTR;
        Vincula(db, l.IdLan, l.UC.toInt(), razao.Lanca(lanc), QStringLiteral("F"));
    }
}

// ---- Card entry dialog -----------------------------------------------------------------------------

QString ValidaCartaoManual(const TCartaoManual& c, QSqlDatabase db) {
    // The same brand and customer rules as at the cashier, but with no tender total to compare
    // against. The purchase date is required because the due dates are counted from it.
    if (c.CodBan <= 0) return QStringLiteral("Informe a bandeira do cartão!");
    if (c.Parcelas < 1) return QStringLiteral("Informe o numero de parcelas!");
    if (!c.Data.isValid()) return QStringLiteral("Informe a data da compra!");
    if (!std::isfinite(c.Valor) || c.Valor < 0 || Zero(c.Valor)) return QStringLiteral("Informe o valor!");
    if (c.CodCli <= 0 || !ValorSQL(QStringLiteral("Select 1 From Clientes Where CodCli = ?"), {c.CodCli}, db).isValid())
        return QStringLiteral("Informe o cliente!");
    const auto b = LeBandeira(c.CodBan, db);
    if (!b) return QStringLiteral("Informe a bandeira do cartão!");
    if (!b->CodUC) return QStringLiteral("Unidade de custo não definida para essa bandeira!");
    if (c.Parcelas > 1 && !b->PermiteParcelamento) return QStringLiteral("Bandeira não permite parcelamento!");
    return {};
}

// Writes a dialog card, or replaces the instalments of an existing one when Reparcelamento is set,
// and returns the line that identifies it. The block may run again after a conflict, so
// validation, brand and account are read inside it and each attempt starts from current data.
int GravaCartaoManual(const TCartaoManual& c, QSqlDatabase db) {
    int linha = c.LinhaCxa;
    RepeteEmConflito(db, [&] {
        if (const QString msg = ValidaCartaoManual(c, db); !msg.isEmpty()) throw EOrvalis(msg);
        const auto b = LeBandeira(c.CodBan, db);
        const int conta = ContaVendas(db);
        const QString nomeCli = ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {c.CodCli}, db).toString().trimmed();
        financeiro::TLancadorUC razao(db);
        // Set again at each attempt, so a line number obtained by a failed attempt is not carried
        // into the next.
        linha = c.LinhaCxa;
        if (c.Reparcelamento) {
            // While the shift is open its cards still belong to the cashier. IdCxa 0 means a card
            // without a shift, so there is nothing to test.
            if (c.IdCxa != 0 && ValorSQL(QStringLiteral("Select 1 From TerRec Where CodTR = ? And Fechado = 'N'"), {c.IdCxa}, db).isValid())
                throw EOrvalis(QStringLiteral("Não é possível efetuar essa operação!\rO caixa %1 está aberto!").arg(c.IdCxa));
            // The old rows go only while every one is still open; their postings go with them.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select IdLan, Coalesce(Compensado, 0), CodUCLanc, CodLancUC From LancamentosCartao "
                                                    "Where IdCxa = ? And LinhaCxa = ?"),
                                     {c.IdCxa, c.LinhaCxa}, db);
            QVector<QPair<int, int>> lancamentos;
            int antigas = 0;
            while (q.next()) {
                ++antigas;
                // Compensated and reversed instalments both refuse the replacement, since either
                // may already have moved money.
                if (q.value(1).toInt() != 0)
                    throw EOrvalis(QStringLiteral("Não é possível realizar o reparcelamento, pois existem \rparcelas compensadas!"));
                // The postings are remembered before the rows are deleted, because the link exists
                // nowhere else in this method. A row not yet posted adds nothing.
                if (!q.value(3).isNull()) lancamentos.append({q.value(2).toInt(), q.value(3).toInt()});
            }
            // No row under this shift and line means that the card was removed or replaced since
            // the window read it.
            if (antigas == 0) throw EOrvalis(QStringLiteral("O cartão foi alterado por outro usuário! Pesquise novamente."));
            QSqlQuery d = ExecutaSQL(QStringLiteral("Delete From LancamentosCartao Where IdCxa = ? And LinhaCxa = ? And Coalesce(Compensado, 0) = 0"),
                                     {c.IdCxa, c.LinhaCxa}, db);
            // The delete skips rows that are no longer open. Fewer deletions than rows counted
            // means that one changed between the read and the delete, and going on would leave
            // part of the old card beside the new one.
            if (d.numRowsAffected() != antigas) throw EOrvalis(QStringLiteral("O cartão foi alterado por outro usuário! Pesquise novamente."));
            // The postings go after the rows that point to them, the same order as in ReabreCartao
            // and EditaParcelaCartao: the link first, then the entry.
            for (const auto& [uc, n] : lancamentos) razao.Exclui(uc, n);
        } else if (c.IdCxa == 0) {
            // Cards without a shift all share IdCxa 0, so the line alone tells them apart and must
            // be new.
            linha = ValorSQL(QStringLiteral("Select Gen_Id(Gen_LinhaCartaoManual, 1) From Rdb$Database"), {}, db).toInt();
            // A line already taken by rows written before the generator existed is skipped.
            const int maior = ValorSQL(QStringLiteral("Select Coalesce(Max(LinhaCxa), 0) From LancamentosCartao Where IdCxa = 0"), {}, db).toInt();
            // Moves the generator past the highest line in use. If it returned 10 and the table
            // holds 50, it advances by 50 + 1 - 10 = 41 and gives 51; if another workstation
            // advanced it meanwhile, the result is higher still and remains free.
            if (linha <= maior)
                linha = ValorSQL(QStringLiteral("Select Gen_Id(Gen_LinhaCartaoManual, ?) From Rdb$Database"), {maior + 1 - linha}, db).toInt();
        }
        razao.Reserva({*b->CodUC});
        // Each instalment is inserted, posted at its net value and linked with origin "D" in the
        // same pass, since no shift closing will do it for a dialog card. Rate and credit days
        // come from the brand, not from the caller.
        for (const auto& p : ParcelasDialogo(c.Valor, c.Parcelas, b->Taxa, c.Data, b->DiasCredito)) {
            const int id = ProximoIdLan(db);
            InsereLinha(db, id, c.CodCli, p, c.Parcelas, Arredonda(c.Valor, 2), c.Data, c.CodBan, c.IdCxa, linha, b->Taxa, c.NumComprov, Nulo(),
                        Nulo());
            financeiro::TLancamentoUC lanc(*b->CodUC, p.Vencimento, conta,
                                           QStringLiteral("LANC.CARTAO - %1 - %2").arg(b->DesBan, nomeCli), p.ValorParc);
            Vincula(db, id, *b->CodUC, razao.Lanca(lanc), QStringLiteral("D"));
        }
        GravaAuditoria(UsuarioAtual, QStringLiteral("CARTOES"),
                       QStringLiteral("REALIZADO REPARCELAMENTO: Caixa %1 Linha %2\rValor: %3")
                           .arg(c.IdCxa)
                           .arg(linha)
                           .arg(FormataFloat(QStringLiteral("#######0.00"), c.Valor)),
                       db);
        razao.Conclui();
    });
    // For a new card this is the generated line, which the caller could not know beforehand.
    return linha;
}

// ---- The card list ---------------------------------------------------------------------------------

QString TextoStatus(int compensado) {
    // Values other than 1 and 2 read as open, in line with the queries, which treat a null
    // Compensado as 0.
    if (compensado == 1) return QStringLiteral("Compensado");
    if (compensado == 2) return QStringLiteral("Estornado");
    return QStringLiteral("Aberto");
}

// Value limits of zero or less count as not given, exactly as Condicoes ignores them, so a filter
// holding nothing else is refused instead of listing the whole table. Brand and customer count as
// soon as they are set, whatever the number.
bool TFiltroCartoes::Vazio() const {
    return !DataIni.isValid() && !DataFim.isValid() && !VencIni.isValid() && !VencFim.isValid() && !CodBan && !CodCli && !(ValorIni > 0) &&
           !(ValorFim > 0) && Status == TStatusCartao::Todos && NumComprov.trimmed().isEmpty();
}

namespace {

// The filter's conditions, every value bound.
QString Condicoes(const TFiltroCartoes& f, QVariantList& v) {
    // The constant condition lets each filter add its own "And". Text and value are appended in
    // one statement because the placeholders are positional: the order of v must match the order
    // of the question marks.
    QString w = QStringLiteral(" Where 1 = 1");
    const auto dia = [](const QDate& d) { return QDateTime(d, QTime(0, 0)); };
    if (f.DataIni.isValid()) w += QStringLiteral(" And l.Data >= ?"), v << dia(f.DataIni);
    // The upper limit is the following midnight, exclusive. An end date of 31 January becomes
    // "before 1 February 00:00" and includes rows of the 31st that carry a time.
    if (f.DataFim.isValid()) w += QStringLiteral(" And l.Data < ?"), v << dia(f.DataFim.addDays(1));
    if (f.VencIni.isValid()) w += QStringLiteral(" And l.Vencimento >= ?"), v << dia(f.VencIni);
    if (f.VencFim.isValid()) w += QStringLiteral(" And l.Vencimento < ?"), v << dia(f.VencFim.addDays(1));
    if (f.CodBan) w += QStringLiteral(" And l.CodBan = ?"), v << *f.CodBan;
    if (f.CodCli) w += QStringLiteral(" And l.CodCli = ?"), v << *f.CodCli;
    // The limits apply to Total, which is repeated on each instalment, so a card is found by its
    // whole value and not by that of one instalment.
    if (f.ValorIni > 0) w += QStringLiteral(" And l.Total >= ?"), v << f.ValorIni;
    if (f.ValorFim > 0) w += QStringLiteral(" And l.Total <= ?"), v << f.ValorFim;
    switch (f.Status) {
    case TStatusCartao::Aberto: w += QStringLiteral(" And (l.Compensado = 0 Or l.Compensado Is Null)"); break;
    case TStatusCartao::Compensado: w += QStringLiteral(" And l.Compensado = 1"); break;
    case TStatusCartao::Estornado: w += QStringLiteral(" And l.Compensado = 2"); break;
    case TStatusCartao::Todos: break;
    }
    // Exact comparison in upper case, the form in which InsereLinha stores the number.
    if (!f.NumComprov.trimmed().isEmpty()) w += QStringLiteral(" And l.NumComprov = ?"), v << f.NumComprov.trimmed().toUpper();
    return w;
}

}  // namespace

// Reads the card rows that match the filter, ordered by brand name and IdLan. A limite of 0 or
// less returns them all; an empty filter throws.
QVector<TLinhaCartao> ListaCartoes(const TFiltroCartoes& f, QSqlDatabase db, int limite) {
    if (f.Vazio()) throw EOrvalis(QStringLiteral("Nenhum filtro informado!"));
    QVariantList v;
    const QString where = Condicoes(f, v);
    // The filter and the order run on the card rows and their brand only; customers' names and
    // the cashier entries' documents are joined to the rows kept (the first screen's only), so a
    // month of cards is not joined row by row before it is sorted.
    const QString primeiros = limite > 0 ? QStringLiteral("First %1 ").arg(limite) : QString();
    // The inner order is needed only with a limit, where it decides which rows "First" keeps. The
    // outer query sorts in any case, because the joins do not guarantee the order of the inner
    // rows. The placeholders stand in the inner query, so v is bound once.
    const QString interna =
        QStringLiteral("Select ") + primeiros +
        QStringLiteral("l.IdLan, l.CodCli, l.NumParcela, l.Parcelas, l.ValorParc, l.Total, l.Data, l.Vencimento, l.CodBan, b.DesBan, "
                       "l.IdCxa, l.LinhaCxa, Coalesce(l.Compensado, 0) As Comp, l.TaxaOperadora, l.ValorOriginal, b.CodUC, l.NumComprov "
                       "From LancamentosCartao l Left Join Bandeiras b On b.CodBan = l.CodBan") +
        where + (limite > 0 ? QStringLiteral(" Order by b.DesBan, l.IdLan") : QString());
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select x.IdLan, x.CodCli, c.NomeCli, x.NumParcela, x.Parcelas, x.ValorParc, x.Total, x.Data, "
                                            "x.Vencimento, x.CodBan, x.DesBan, x.IdCxa, x.LinhaCxa, x.Comp, x.TaxaOperadora, x.ValorOriginal, "
                                            "x.CodUC, i.Documento, x.NumComprov From (") +
                                 interna +
                                 QStringLiteral(") x Left Join Clientes c On c.CodCli = x.CodCli "
                                                "Left Join TerRecItens i On i.CodTR = x.IdCxa And i.CodLanc = x.LinhaCxa "
                                                "Order by x.DesBan, x.IdLan"),
                             v, db);
    QVector<TLinhaCartao> r;
    while (q.next()) {
        TLinhaCartao l;
        l.IdLan = q.value(0).toInt();
        l.CodCli = q.value(1).toInt();
        l.NomeCli = q.value(2).toString().trimmed();
        l.NumParcela = q.value(3).toInt();
        l.Parcelas = q.value(4).toInt();
        l.ValorParc = q.value(5).toDouble();
        l.Total = q.value(6).toDouble();
        l.Data = q.value(7).toDate();
        l.Vencimento = q.value(8).toDate();
        l.CodBan = q.value(9).toInt();
        l.DesBan = q.value(10).toString().trimmed();
        l.IdCxa = q.value(11).toInt();
        l.LinhaCxa = q.value(12).toInt();
        l.Compensado = q.value(13).toInt();
        l.Taxa = q.value(14).toDouble();
        l.ValorOriginal = q.value(15).toDouble();
        // The unit is the brand's current one, not the one of an existing posting. Empty is kept
        // apart from 0, as ValidaSelecaoCartao compares these values.
        if (!q.value(16).isNull()) l.CodUC = q.value(16).toInt();
        l.Documento = q.value(17).toString().trimmed();
        l.NumComprov = q.value(18).toString().trimmed();
        r << l;
    }
    return r;
}

// Sums rows already in memory, used for the report. Brands are matched on the first 20 characters
// of their name and appear in the order in which they are first met. Valor is the net sum and
// ValorOriginal the gross one.
QVector<TTotalBandeira> TotaisPorBandeira(const QVector<TLinhaCartao>& linhas) {
    QVector<TTotalBandeira> r;
    for (const auto& l : linhas) {
        auto it = std::find_if(r.begin(), r.end(), [&](const TTotalBandeira& t) { return t.Bandeira == l.DesBan.left(20); });
        if (it == r.end()) {
            r << TTotalBandeira{l.DesBan.left(20), 0, 0};
            // Appending may move the vector's storage and invalidate the iterator, so it is taken
            // again from the new end.
            it = r.end() - 1;
        }
        it->Valor += l.ValorParc;
        it->ValorOriginal += l.ValorOriginal;
    }
    return r;
}

// Sums in the database over the whole filter, so the totals also cover rows that a limited list
// did not load. Grouping uses the full brand name, and the cut to 20 characters comes afterwards.
QVector<TTotalBandeira> TotaisPorBandeira(const TFiltroCartoes& f, QSqlDatabase db) {
    if (f.Vazio()) throw EOrvalis(QStringLiteral("Nenhum filtro informado!"));
    QVariantList v;
    const QString where = Condicoes(f, v);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select b.DesBan, Sum(l.ValorParc), Sum(l.ValorOriginal) From LancamentosCartao l "
                                            "Left Join Bandeiras b On b.CodBan = l.CodBan") +
                                 where + QStringLiteral(" Group by b.DesBan Order by b.DesBan"),
                             v, db);
    QVector<TTotalBandeira> r;
    while (q.next()) r << TTotalBandeira{q.value(0).toString().trimmed().left(20), q.value(1).toDouble(), q.value(2).toDouble()};
    return r;
}

// ---- Actions ---------------------------------------------------------------------------------------

QString ValidaSelecaoCartao(TAcaoCartao acao, const QVector<TLinhaCartao>& marcadas, QSqlDatabase db) {
    // Returns the reason why the action cannot run on the marked rows, or an empty string. It
    // serves the window before it asks its questions; the writing methods test the shift and the
    // row state again.
    QList<int> caixas;
    std::optional<int> uc;
    bool primeira = true;
    for (const auto& l : marcadas) {
        // The first row has nothing to be compared with, hence the flag: uc starts empty, and a
        // first row with a unit would otherwise look like a mixture. Rows without a unit equal one
        // another here and are handled in CompensaCartoes.
        if (acao == TAcaoCartao::Compensar && !primeira && l.CodUC != uc)
            return QStringLiteral("Não é possível compensar cartões em mais de uma unidade custo!");
        uc = l.CodUC;
        primeira = false;
        if (!caixas.contains(l.IdCxa)) caixas << l.IdCxa;
    }
    if (marcadas.isEmpty()) return QStringLiteral("Nenhum lançamento selecionado!");
    // One row is enough for a reversal, because EstornaCartao reaches the other instalments of the
    // card itself. Reparcelling may have several rows marked, provided they belong to one card.
    if ((acao == TAcaoCartao::Reabrir || acao == TAcaoCartao::Estornar) && marcadas.size() >= 2)
        return QStringLiteral("Não é possível reabrir, reparcelar ou estornar mais de um cartão ao mesmo tempo!");
    // A card is its shift and its line together: two cards of different shifts may share a line.
    QSet<QPair<int, int>> cartoes;
    // Rows (12, 3) and (12, 3) count as one card, while (12, 3) and (15, 3) count as two although
    // the line is the same.
    for (const auto& l : marcadas) cartoes.insert({l.IdCxa, l.LinhaCxa});
    if (acao == TAcaoCartao::Reparcelar && cartoes.size() > 1)
        return QStringLiteral("Não é possível reparcelar mais de um cartão ao mesmo tempo!");
    QStringList abertos;
    // The open shifts are collected instead of stopping at the first, so the message names them
    // together, for example "12-15". Shift 0 is skipped because it stands for cards of the entry
    // dialog.
    for (int cx : caixas)
        if (cx != 0 && ValorSQL(QStringLiteral("Select 1 From TerRec Where Fechado = 'N' And CodTR = ?"), {cx}, db).isValid())
            abertos << QString::number(cx);
    if (!abertos.isEmpty())
        return QStringLiteral("Não é possível efetuar essa operação!\rOs caixas abaixo referentes aos lançamentos estão abertos!\r"
                              "Exclua o lançamento no caixa!\rCaixa ") +
               abertos.join(QLatin1Char('-'));
    return {};
}

namespace {

// Refuses an action on a row whose shift was reopened or is still open: checked again inside the
// writing transaction, since the window's check ran before.
void ConfereCaixaFechado(int idCxa, QSqlDatabase db) {
    // The refusal needs a shift row marked 'N': shift 0 and a number without a row in TerRec both
    // pass.
    if (idCxa != 0 && ValorSQL(QStringLiteral("Select 1 From TerRec Where Fechado = 'N' And CodTR = ?"), {idCxa}, db).isValid())
        throw EOrvalis(QStringLiteral("Não é possível efetuar essa operação!\rOs caixas abaixo referentes aos lançamentos estão abertos!\r"
                                      "Exclua o lançamento no caixa!\rCaixa %1")
                           .arg(idCxa));
}

}  // namespace

// Marks the rows as compensated and posts those without a posting. A row posted at the closing or
// by the dialog changes state only. dataBaixa, when valid, dates the new postings; otherwise each
// uses its own due date. One row that cannot be processed stops the whole selection.
void CompensaCartoes(const QVector<TLinhaCartao>& marcadas, const QDate& dataBaixa, const QString& textoAuditoria, QSqlDatabase db) {
    if (marcadas.isEmpty()) throw EOrvalis(QStringLiteral("Nenhum registro selecionado!"));
    RepeteEmConflito(db, [&] {
        financeiro::TLancadorUC razao(db);
        // Read at most once per attempt, and only when a row really needs a posting, so
        // compensating posted cards does not depend on the account setting.
        std::optional<int> conta;
        for (const auto& l : marcadas) {
            ConfereCaixaFechado(l.IdCxa, db);
            // The condition on the state makes the update the claim on the row: of two
            // workstations compensating the same card, the second affects no row and is refused,
            // which prevents a double posting.
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update LancamentosCartao Set Compensado = 1 Where IdLan = ? And Coalesce(Compensado, 0) = 0"),
                                     {l.IdLan}, db);
            if (u.numRowsAffected() != 1) throw EOrvalis(kMsgAlterado.arg(l.IdLan));
            // Read after the row is ours: a posting made meanwhile by another step is seen here.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select l.CodLancUC, b.CodUC, b.DesBan, l.Vencimento, l.ValorOriginal, l.ValorParc, l.IdCxa "
                                                    "From LancamentosCartao l Left Join Bandeiras b On b.CodBan = l.CodBan Where l.IdLan = ?"),
                                     {l.IdLan}, db);
            // A filled CodLancUC means that the money is already in the ledger; posting again
            // would count it twice.
            if (!q.next() || !q.value(0).isNull()) continue;
            if (q.value(1).isNull())
                throw EOrvalis(QStringLiteral("Unidade de custo não configurada para %1!").arg(q.value(2).toString().trimmed()));
            if (!conta) conta = ContaVendas(db);
            const int uc = q.value(1).toInt();
            financeiro::TLancamentoUC lanc(uc, dataBaixa.isValid() ? dataBaixa : q.value(3).toDate(), *conta,
                                           QStringLiteral("LANC.CARTAO - TR %1 - %2 - VLR.ORIGINAL: %3")
                                               .arg(q.value(6).toInt())
                                               .arg(q.value(2).toString().trimmed(), Fmt(q.value(4).toDouble())),
                                           q.value(5).toDouble());
            lanc.CodTR = q.value(6).toInt();
            // A card without a shift stores 0 in IdCxa, and the posting must carry no shift
            // instead of shift 0.
            if (*lanc.CodTR == 0) lanc.CodTR.reset();
            // Origin "C" marks this posting as belonging to the compensation, so a reopening takes
            // it away again.
            Vincula(db, l.IdLan, uc, razao.Lanca(lanc), QStringLiteral("C"));
        }
        GravaAuditoria(UsuarioAtual, QStringLiteral("CARTOES"), textoAuditoria, db);
        razao.Conclui();
    });
}

// Returns a compensated row to open. With origin "C" the link is cleared and the posting removed,
// so a later compensation posts afresh; with "F" or "D" the state alone changes and the money
// stays in the ledger. A reversed row does not meet the condition and is refused.
void ReabreCartao(const TLinhaCartao& linha, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        ConfereCaixaFechado(linha.IdCxa, db);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select OrigemLanc, CodUCLanc, CodLancUC From LancamentosCartao Where IdLan = ?"), {linha.IdLan}, db);
        if (!q.next()) throw EOrvalis(kMsgAlterado.arg(linha.IdLan));
        const bool daCompensacao = q.value(0).toString() == QLatin1String("C") && !q.value(2).isNull();
        // Kept before the update, which sets these columns to null. They are used below only when
        // the posting has to be removed.
        const int uc = q.value(1).toInt(), n = q.value(2).toInt();
        QSqlQuery u = ExecutaSQL(daCompensacao ? QStringLiteral("Update LancamentosCartao Set Compensado = 0, CodUCLanc = Null, CodLancUC = Null, "
                                                                "OrigemLanc = Null Where IdLan = ? And Compensado = 1")
                                               : QStringLiteral("Update LancamentosCartao Set Compensado = 0 Where IdLan = ? And Compensado = 1"),
                                 {linha.IdLan}, db);
        if (u.numRowsAffected() != 1) throw EOrvalis(kMsgAlterado.arg(linha.IdLan));
        GravaAuditoria(UsuarioAtual, QStringLiteral("CARTOES"),
                       QStringLiteral("Lancamento reaberto: Data %1 Lanc. %2").arg(linha.Data.toString(kFormatoData)).arg(linha.IdLan), db);
        // Only the posting the compensation made goes: one made at the closing or by the card entry
        // dialog belongs to the card whatever its state.
        if (daCompensacao) {
            financeiro::TLancadorUC razao(db);
            razao.Exclui(uc, n);
            razao.Conclui();
        }
    });
}

// Reverses the whole card to which the marked row belongs, not just that instalment. Of three
// instalments with two posted at 32.33, all three rows end at state 2 and the ledger receives two
// entries of -32.33. The original postings remain, and the reversal stands beside them.
void EstornaCartao(const TLinhaCartao& linha, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        ConfereCaixaFechado(linha.IdCxa, db);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select l.IdLan, l.Vencimento, l.ValorParc, l.NumParcela, l.CodLancUC, Coalesce(l.Compensado, 0), "
                                                "b.CodUC, b.DesBan, l.CodUCLanc From LancamentosCartao l "
                                                "Left Join Bandeiras b On b.CodBan = l.CodBan "
                                                "Where l.IdCxa = ? And l.LinhaCxa = ? Order by l.Vencimento, l.IdLan"),
                                 {linha.IdCxa, linha.LinhaCxa}, db);
        struct TParc {
            int IdLan;
            QDate Venc;
            double Parc;
            int Num;
            // True when CodLancUC is filled, that is, when there is money to take back.
            bool Lancado;
            std::optional<int> UC;   // the cost unit its posting went to
        };
        QVector<TParc> parcelas;
        bool marcadaCompensada = false;
        int estornadas = 0;
        std::optional<int> ucBandeira;
        QString desBan;
        while (q.next()) {
            TParc p{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toDouble(), q.value(3).toInt(), !q.value(4).isNull(), {}};
            if (!q.value(8).isNull()) p.UC = q.value(8).toInt();
            parcelas << p;
            // The row the user marked must still be compensated. The other instalments may be
            // open, but one already reversed refuses the action, as the card would be reversed
            // twice.
            if (q.value(0).toInt() == linha.IdLan && q.value(5).toInt() == 1) marcadaCompensada = true;
            if (q.value(5).toInt() == 2) ++estornadas;
            if (q.value(0).toInt() == linha.IdLan && !q.value(6).isNull()) ucBandeira = q.value(6).toInt();
            if (q.value(0).toInt() == linha.IdLan) desBan = q.value(7).toString().trimmed();
        }
        if (!marcadaCompensada || estornadas > 0) throw EOrvalis(kMsgAlterado.arg(linha.IdLan));
        // A reversal takes the money back from the cost unit that received it: the brand may have
        // moved to another unit since the posting. The brand's unit serves a posting that names none.
        QList<int> unidades;
        // Settles the unit of each posted instalment and gathers the distinct units before the
        // update. Instalments without a posting are passed over, so a brand without a unit does
        // not block a card whose postings name their own.
        for (auto& p : parcelas) {
            if (!p.Lancado) continue;
            if (!p.UC) {
                if (!ucBandeira) throw EOrvalis(QStringLiteral("Unidade de custo não configurada para %1!").arg(desBan));
                p.UC = ucBandeira;
            }
            if (!unidades.contains(*p.UC)) unidades << *p.UC;
        }
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update LancamentosCartao Set Compensado = 2 Where IdCxa = ? And LinhaCxa = ? "
                                                "And Coalesce(Compensado, 0) <> 2"),
                                 {linha.IdCxa, linha.LinhaCxa}, db);
        // The query read the whole card and found no reversed row, so the update has to reach
        // exactly as many rows. Another count means that instalments were added, removed or
        // reversed in between.
        if (u.numRowsAffected() != parcelas.size()) throw EOrvalis(kMsgAlterado.arg(linha.IdLan));
        // Only money that reached the ledger is taken back.
        financeiro::TLancadorUC razao(db);
        razao.Reserva(unidades);
        for (const auto& p : parcelas) {
            if (!p.Lancado) continue;
            // The negative net value on the same due date cancels the effect of the original entry
            // in that unit. No link is stored for it; CodLancUC on the row still names the
            // original posting.
            razao.Lanca(financeiro::TLancamentoUC(*p.UC, p.Venc, -5, QStringLiteral("ESTORNO CARTAO - ID:%1 - PARC: %2").arg(p.IdLan).arg(p.Num),
                                                  -p.Parc));
        }
        razao.Conclui();
    });
}

// Changes one open instalment and, if it is posted, its ledger entry. Rate and net value are
// stored as received and are not compared here, so the caller must pass a matching pair;
// ValorLiquido and TaxaDoLiquido derive one from the other. ValorOriginal and Total keep their
// values.
void EditaParcelaCartao(int idLan, int codBan, double taxa, double valorParc, const QDate& vencimento, QSqlDatabase db) {
    if (!std::isfinite(taxa) || taxa < 0 || taxa > 100) throw EOrvalis(QStringLiteral("Taxa deve estar entre 0 e 100%!"));
    if (!vencimento.isValid()) throw EOrvalis(QStringLiteral("Data inválida"));
    if (!std::isfinite(valorParc) || valorParc < 0) throw EOrvalis(QStringLiteral("Valor inválido!"));
    if (!LeBandeira(codBan, db)) throw EOrvalis(QStringLiteral("Bandeira inválida!"));
    RepeteEmConflito(db, [&] {
        // Compensated and reversed rows do not meet the condition, so their value cannot drift
        // from what was settled.
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update LancamentosCartao Set CodBan = ?, TaxaOperadora = ?, ValorParc = ?, Vencimento = ? "
                                                "Where IdLan = ? And Coalesce(Compensado, 0) = 0"),
                                 {codBan, Arredonda(taxa, 4), Arredonda(valorParc, 4), QDateTime(vencimento, QTime(0, 0)), idLan}, db);
        if (u.numRowsAffected() != 1) throw EOrvalis(kMsgAlterado.arg(idLan));
        // A row already posted (at the closing or by the card entry dialog) takes its posting along:
        // the old entry goes and a new one, with the same account and history, goes to the
        // brand's cost unit on the new due date for the new value.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select l.CodUCLanc, l.CodLancUC, u.CodConta, u.Historico, u.CodTR, b.CodUC, b.DesBan "
                                                "From LancamentosCartao l Join LancUC u On u.CodUC = l.CodUCLanc And u.CodLanc = l.CodLancUC "
                                                "Left Join Bandeiras b On b.CodBan = l.CodBan Where l.IdLan = ?"),
                                 {idLan}, db);
        // The inner join finds nothing for a row without a posting; the return ends this block
        // with the row already updated, and the closing or compensation will later post the new
        // values.
        if (!q.next()) return;
        if (q.value(5).isNull())
            throw EOrvalis(QStringLiteral("Unidade de custo não configurada para %1!").arg(q.value(6).toString().trimmed()));
        financeiro::TLancadorUC razao(db);
        // The row lets go of the entry before the entry is removed. OrigemLanc is left alone, so
        // the new posting counts as made by the same step as the old one when the card is
        // reopened.
        ExecutaSQL(QStringLiteral("Update LancamentosCartao Set CodUCLanc = Null, CodLancUC = Null Where IdLan = ?"), {idLan}, db);
        razao.Exclui(q.value(0).toInt(), q.value(1).toInt());
        // The unit was read after the brand was updated, so it is the new brand's. The history is
        // copied unchanged and therefore still carries the brand name written at the first
        // posting.
        financeiro::TLancamentoUC lanc(q.value(5).toInt(), vencimento, q.value(2).toInt(), q.value(3).toString(), Arredonda(valorParc, 4));
        if (!q.value(4).isNull()) lanc.CodTR = q.value(4).toInt();
        const int n = razao.Lanca(lanc);
        ExecutaSQL(QStringLiteral("Update LancamentosCartao Set CodUCLanc = ?, CodLancUC = ? Where IdLan = ?"), {q.value(5).toInt(), n, idLan}, db);
        razao.Conclui();
    });
}

// Adds the gross values back together, for example 33.33 + 33.33 + 33.34 = 100.00. It covers every
// row of the shift and line, whatever the state, and gives 0 when there are none, since the sum is
// then null.
double TotalOriginalCartao(int idCxa, int linhaCxa, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Sum(Coalesce(ValorOriginal, 0)) From LancamentosCartao Where IdCxa = ? And LinhaCxa = ?"),
                    {idCxa, linhaCxa}, db)
        .toDouble();
}

// Looks for state 1 alone; reversed instalments do not count as compensated.
bool ExisteParcelaCompensada(int idCxa, int linhaCxa, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Count(IdLan) From LancamentosCartao Where IdCxa = ? And LinhaCxa = ? And Compensado = 1"),
                    {idCxa, linhaCxa}, db)
               .toInt() > 0;
}

}  // namespace orv::cartoes

// ---- Print -----------------------------------------------------------------------------------------

namespace orv::cartoes {

// Prints the rows in the order received, then totals, a summary by brand and the difference
// between gross and net. The row counter and the page number are shared by the local helpers, so
// each helper leaves the counter where the next step expects it.
void ImprimeLancamentosCartao(TImpressoraTexto& rdp, const QVector<TLinhaCartao>& linhas) {
    if (linhas.isEmpty()) throw EOrvalis(QStringLiteral("Nenhum registro selecionado para impressão!"));
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 145;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("LANCAMENTOS EM CARTÃO");
    rdp.Abre();
    const QString titulo = QStringLiteral("LANCAMENTOS EM CARTÃO");
    int linha = 1, pagina = 1;
    const auto cabecalho = [&] {
        CabecalhoRD(rdp, titulo, linha, pagina);
        ++linha;
        const std::pair<int, const char*> colunas[] = {{1, "LANC."},  {8, "DATA"},   {20, "CLIENTE"}, {45, "VENCIMENTO"},
                                                       {59, "VALOR"}, {69, "TOTAL"}, {79, "PARC."},   {98, "BANDEIRA"},
                                                       {118, "STATUS"}, {130, "VALORORIGINAL"}};
        for (const auto& [c, t] : colunas) rdp.Imprime(linha, c, QString::fromLatin1(t));
        rdp.Imprime(linha, 86, pagina == 1 ? QStringLiteral("Caixa") : QStringLiteral("CAIXA"));
    };
    const auto quebra = [&] {
        if (linha > 58) {
            rdp.NovaPagina();
            linha = 1;
            ++pagina;
            return true;
        }
        return false;
    };
    cabecalho();
    double somaParc = 0, somaOrig = 0;
    for (const auto& l : linhas) {
        // The counter moves on before the test. After a page break it has to move once more, or
        // the row would print over the column heading.
        ++linha;
        if (quebra()) {
            cabecalho();
            ++linha;
        }
        rdp.Imprime(linha, 1, ZerosEsquerda(QString::number(l.IdLan), 6));
        rdp.Imprime(linha, 8, l.Data.toString(kFormatoData));
        // Cut to 23 characters so that the text ends at column 42, before the due date at 45.
        rdp.Imprime(linha, 20, QStringLiteral("%1-%2").arg(l.CodCli).arg(l.NomeCli).left(23));
        rdp.Imprime(linha, 45, l.Vencimento.toString(kFormatoData));
        rdp.ImprimeValor(linha, 57, QStringLiteral("###0.00"), l.ValorParc);
        rdp.ImprimeValor(linha, 67, QStringLiteral("###0.00"), l.Total);
        rdp.Imprime(linha, 79, QString::number(l.NumParcela));
        rdp.Imprime(linha, 86, QString::number(l.IdCxa));
        rdp.Imprime(linha, 98, l.DesBan.left(12));
        rdp.Imprime(linha, 118, l.Comp());
        rdp.ImprimeValor(linha, 130, QStringLiteral("#########0.00"), l.ValorOriginal);
        // The sums are taken from the unrounded stored values, and net values may hold four
        // decimals, so a total can differ by a cent from adding up the printed column.
        somaParc += l.ValorParc;
        somaOrig += l.ValorOriginal;
    }
    ++linha;
    rdp.Imprime(linha, 57, QStringLiteral("-------"));
    rdp.Imprime(linha, 130, QStringLiteral("-------------"));
    ++linha;
    rdp.ImprimeValor(linha, 57, QStringLiteral("###0.00"), somaParc);
    rdp.ImprimeValor(linha, 130, QStringLiteral("#########0.00"), somaOrig);

    // Leaves the counter on the heading line, so the first brand must move down one line before
    // printing.
    const auto cabecalhoResumo = [&] {
        rdp.Imprime(linha, 1, QStringLiteral("RESUMO POR BANDEIRAS "));
        ++linha;
        rdp.Imprime(linha, 1, QStringLiteral("BANDEIRA"));
        rdp.Imprime(linha, 33, QStringLiteral("VALOR BRUTO"));
        rdp.Imprime(linha, 48, QStringLiteral("VALOR LIQUIDO"));
    };
    // The summary's title, its heading and its first brand stand on one page.
    linha += 3;
    if (!BlocoCabe(linha, 3, 58)) {
        rdp.NovaPagina();
        linha = 1;
        ++pagina;
        CabecalhoRD(rdp, titulo, linha, pagina);
        ++linha;
    }
    cabecalhoResumo();
    for (const auto& t : TotaisPorBandeira(linhas)) {
        ++linha;
        if (quebra()) {
            // The card columns do not apply here, so the page heading is printed alone, followed
            // by the summary's own heading.
            CabecalhoRD(rdp, titulo, linha, pagina);
            ++linha;
            cabecalhoResumo();
            ++linha;
        }
        rdp.Imprime(linha, 1, t.Bandeira);
        rdp.ImprimeValor(linha, 35, QStringLiteral("#####0.00"), t.ValorOriginal);
        rdp.ImprimeValor(linha, 52, QStringLiteral("#####0.00"), t.Valor);
    }
    linha += 2;
    // The closing block takes five lines, from linha to linha + 4, and may use the full 66-line
    // page: starting at 62 it ends on 66 and fits, while 63 moves it to a new page.
    if (linha + 4 > 66) {
        rdp.NovaPagina();
        linha = 1;
        ++pagina;
        CabecalhoRD(rdp, titulo, linha, pagina);
        ++linha;
    }
    rdp.Imprime(linha, 1, QStringLiteral("DIFERENCA DE VALORES"));
    ++linha;
    rdp.Imprime(linha, 5, QStringLiteral("TOTAL VALOR ORIGINAL: ") + FormataAlinhado(QStringLiteral("###0.00"), somaOrig));
    ++linha;
    rdp.Imprime(linha, 5, QStringLiteral("TOTAL VALOR PARCELAS: ") + FormataAlinhado(QStringLiteral("###0.00"), somaParc));
    ++linha;
    rdp.Imprime(linha, 27, QStringLiteral("-------"));
    ++linha;
    // Gross minus net, the amount kept by the card operators: 100.00 gross with 97.00 net prints
    // 3.00.
    rdp.ImprimeValor(linha, 25, QStringLiteral("#####0.00"), somaOrig - somaParc);
}

}  // namespace orv::cartoes
