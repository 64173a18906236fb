/*
 * Stores and recalculates one supplier's prices for the items of a purchase order. When a
 * quotation is loaded, LeCotacao brings the header, PrecosCotacao the stored prices by product,
 * and AplicaPrecosCotacao merges both into the grid rows and rebuilds the amounts. On saving, the
 * rows are first checked against the partial value, then header and rows are written in one
 * transaction. The calculating functions touch no database, so the window and the save can share
 * the same arithmetic.
 */
#include "purchasing/orders/Cotacoes.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>
#include <QVariant>

namespace orv::compras {

const QString kMsgCotacaoNaoEncontrada =
    QStringLiteral("Cotação não encontrada! Pode ter sido excluída por outro usuário.");

namespace {

// Counts the first try too: the tenth clash in a row reaches the caller.
constexpr int kTentativasNumero = 10;
// Comparison and rounding share this mask, so a partial rounded with it has the same two decimals
// that ConfereParcial compares.
const QString kMascara = QStringLiteral("#0.00");

// Code 0 means no condition chosen and is stored as a typed NULL; LeCotacao's toInt turns that
// NULL back into 0.
QVariant Condicao(int cod) { return cod > 0 ? QVariant(cod) : QVariant(QMetaType(QMetaType::Int)); }

// Every row of the grid: an update first, an insert when the item was added to the order after
// the quotation was stored (no row to change).
void GravaLinhas(int codCotacao, const std::vector<TLinhaCotacao>& linhas, bool nova, QSqlDatabase db) {
    // Both statements are prepared once and bound again for each row. They run inside the caller's
    // transaction, so an exception here also abandons the header. Stored items that have no row in
    // `linhas` are left as they are.
    QSqlQuery ins = Prepara(QStringLiteral("Insert Into CotacoesItens (CodCotacao, CodPro, VlrUnit, Desconto, IPI) "
                                           "Values (?, ?, ?, ?, ?)"),
                            db);
    QSqlQuery upd = Prepara(QStringLiteral("Update CotacoesItens Set VlrUnit = ?, Desconto = ?, IPI = ? "
                                           "Where CodCotacao = ? and CodPro = ?"),
                            db);
    for (const TLinhaCotacao& l : linhas) {
        // A new quotation has no stored rows, so the update is skipped.
        if (!nova) {
            upd.bindValue(0, l.VlrUnit);
            upd.bindValue(1, l.Desconto);
            upd.bindValue(2, l.IPI);
            upd.bindValue(3, codCotacao);
            upd.bindValue(4, l.CodPro);
            Executa(upd);
            if (upd.numRowsAffected() > 0) continue;
        }
        ins.bindValue(0, codCotacao);
        ins.bindValue(1, l.CodPro);
        ins.bindValue(2, l.VlrUnit);
        ins.bindValue(3, l.Desconto);
        ins.bindValue(4, l.IPI);
        Executa(ins);
    }
}

// Turns the message into an exception; both saves call it before opening their transaction, so a
// mismatch writes nothing.
void ConfereOuFalha(const std::vector<TLinhaCotacao>& linhas, double parcial) {
    if (const QString m = ConfereParcial(linhas, parcial); !m.isEmpty()) throw EOrvalis(m);
}

}  // namespace

// Both percentages apply to the gross amount, not one after the other: 10 x 5.00 with 10% discount
// and 5% IPI gives 50 - 5 + 2.50 = 47.50.
double TotalItemCotacao(double qtd, double preco, double descontoPerc, double ipiPerc) {
    const double g = qtd * preco;
    return g - descontoPerc * g / 100.0 + ipiPerc * g / 100.0;
}

double ValorDoPercentual(double parcial, double percentual) { return parcial * percentual / 100.0; }

std::optional<double> PercentualDoValor(double parcial, double valor) {
    // Tests the printed text rather than the number, so 0.004 counts as zero too and the division
    // below never meets a zero partial.
    if (FormataFloat(kMascara, parcial) == QLatin1String("0,00")) return std::nullopt;
    // A value of 30 on a partial of 200 gives 15.
    return valor * 100.0 / parcial;
}

double TotalCotacao(double parcial, double desconto, double icms, double ipi, double frete, double acrescimo) {
    return parcial - desconto + icms + ipi + frete + acrescimo;
}

QString ConfereParcial(const std::vector<TLinhaCotacao>& linhas, double parcial) {
    double soma = 0;
    for (const TLinhaCotacao& l : linhas) soma += l.Total();
    // Comparing the printed texts ignores floating-point residue: 0.1 + 0.2 and 0.3 differ as
    // doubles, but both print "0,30".
    const QString s = FormataFloat(kMascara, soma);
    const QString p = FormataFloat(kMascara, parcial);
    if (s == p) return {};
    return QStringLiteral("Valor parcial não confere com valor dos itens! - ") + s + QLatin1Char('|') + p;
}

std::optional<TCotacao> LeCotacao(int codPedCompra, int codFor, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 CodCotacao, CodCondPag, VlrParcial, Desconto, ICMS, IPI, "
                                            "Frete, Acrescimo, VlrTotal From Cotacoes "
                                            "Where CodPedCompra = ? and CodFor = ? Order By CodCotacao"),
                             {codPedCompra, codFor}, db);
    // No row means this supplier has no quotation for the order yet, a normal result and not an
    // error.
    if (!q.next()) return std::nullopt;
    TCotacao c;
    c.Codigo = q.value(0).toInt();
    c.CodPedCompra = codPedCompra;
    c.CodFor = codFor;
    c.CodCondPag = q.value(1).toInt();
    c.VlrParcial = q.value(2).toDouble();
    c.Desconto = q.value(3).toDouble();
    c.ICMS = q.value(4).toDouble();
    c.IPI = q.value(5).toDouble();
    c.Frete = q.value(6).toDouble();
    c.Acrescimo = q.value(7).toDouble();
    c.VlrTotal = q.value(8).toDouble();
    return c;
}

QHash<int, TPrecoCotado> PrecosCotacao(int codCotacao, QSqlDatabase db) {
    QHash<int, TPrecoCotado> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro, VlrUnit, Desconto, IPI From CotacoesItens Where CodCotacao = ?"),
                             {codCotacao}, db);
    while (q.next()) r.insert(q.value(0).toInt(), {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    return r;
}

void AplicaPrecosCotacao(TCotacao& cotacao, std::vector<TLinhaCotacao>& linhas, const QHash<int, TPrecoCotado>& precos) {
    double parcial = 0;
    for (TLinhaCotacao& l : linhas) {
        const auto it = precos.constFind(l.CodPro);
        // A row without a stored price keeps its values and adds nothing to the partial.
        if (it == precos.cend()) continue;
        l.VlrUnit = it->VlrUnit;
        l.Desconto = it->Desconto;
        l.IPI = it->IPI;
        parcial += l.Total();
    }
    // Rounded before the total is built, so the total starts from the partial as displayed. The
    // header's discount, taxes, freight and surcharge are amounts and stay as loaded.
    cotacao.VlrParcial = ArredondaMascara(parcial, kMascara);
    cotacao.VlrTotal = TotalCotacao(cotacao.VlrParcial, cotacao.Desconto, cotacao.ICMS, cotacao.IPI, cotacao.Frete,
                                    cotacao.Acrescimo);
}

int IncluiCotacao(TCotacao& cotacao, const std::vector<TLinhaCotacao>& linhas, QSqlDatabase db) {
    ConfereOuFalha(linhas, cotacao.VlrParcial);
    // Each pass opens a new transaction and asks for the number again; the loop ends only by
    // returning or throwing.
    for (int tentativa = 1;; ++tentativa) {
        try {
            TTransacao t(db);
            const int cod = ProximoCodigo(QStringLiteral("Cotacoes"), QStringLiteral("CodCotacao"), QString(), db);
            ExecutaSQL(QStringLiteral("Insert Into Cotacoes (CodCotacao, CodPedCompra, CodFor, CodCondPag, VlrParcial, "
                                      "Desconto, ICMS, IPI, Frete, Acrescimo, VlrTotal) "
                                      "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {cod, cotacao.CodPedCompra, cotacao.CodFor, Condicao(cotacao.CodCondPag), cotacao.VlrParcial,
                        cotacao.Desconto, cotacao.ICMS, cotacao.IPI, cotacao.Frete, cotacao.Acrescimo,
                        cotacao.VlrTotal},
                       db);
            GravaLinhas(cod, linhas, true, db);
            t.Confirma();
            // Set only after the commit, so a failed save leaves the caller's `cotacao` unchanged.
            cotacao.Codigo = cod;
            return cod;
        } catch (const EBancoDados& e) {
            // Only the number's own clash is taken again; any other refusal names its cause.
            if (!((e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("PK_COTACOES\""))) ||
                  ConflitoConcorrencia(e)) ||
                tentativa >= kTentativasNumero)
                throw;
        }
    }
}

// Order and supplier are not rewritten; only the condition and the amounts change.
void AlteraCotacao(const TCotacao& cotacao, const std::vector<TLinhaCotacao>& linhas, QSqlDatabase db) {
    ConfereOuFalha(linhas, cotacao.VlrParcial);
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Cotacoes Set CodCondPag = ?, VlrParcial = ?, Desconto = ?, ICMS = ?, "
                                            "IPI = ?, Frete = ?, Acrescimo = ?, VlrTotal = ? Where CodCotacao = ?"),
                             {Condicao(cotacao.CodCondPag), cotacao.VlrParcial, cotacao.Desconto, cotacao.ICMS,
                              cotacao.IPI, cotacao.Frete, cotacao.Acrescimo, cotacao.VlrTotal, cotacao.Codigo},
                             db);
    // No header row changed means the quotation is gone; throwing here comes before any item is
    // written and before the commit.
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgCotacaoNaoEncontrada);
    GravaLinhas(cotacao.Codigo, linhas, false, db);
    t.Confirma();
}

bool ExcluiCotacao(int codCotacao, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Cotacoes Where CodCotacao = ?"), {codCotacao}, db);
    // Finding nothing to delete is reported as false, not thrown, and the transaction is still
    // confirmed.
    const bool ok = q.numRowsAffected() == 1;
    t.Confirma();
    return ok;
}

}  // namespace orv::compras
