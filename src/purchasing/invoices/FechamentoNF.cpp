/*
 * Closes purchase invoices: it compares the typed totals with the items, works out new costs,
 * margins and prices, and writes stock, prices, summary and payable. PreparaFechamento builds the
 * closing list together with a snapshot of the invoice, the window may adjust margins on it,
 * PerguntasFechamento collects the answers, and FechaNota writes everything. FechaNota trusts the
 * list only after taking the invoice's row and finding the snapshot unchanged; product prices are
 * checked again as each is written. Shorter paths close invoices without stock or ones that were
 * reopened. The rest prints the list and runs the first checks.
 */
#include "purchasing/invoices/FechamentoNF.h"

#include "catalog/Estoque.h"
#include "catalog/pesquisa/EstoqueFiscal.h"
#include "finance/NovosDocumentos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"

#include <QHash>
#include <array>
#include <QSqlQuery>
#include <cmath>

namespace orv {

namespace {

// Rounds through the same mask used for display, so stored and shown amounts agree to the cent.
double Duas(double v) { return ArredondaMascara(v, QStringLiteral("#0.00")); }
QString Texto2(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Seventeen significant digits tell any two different doubles apart, so equal texts mean equal
// values. NULL becomes "-" and is therefore not mistaken for 0.
QString Exato(const QVariant& v) { return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'g', 17); }

// Keeps NULL apart from 0, which toInt() alone would merge.
std::optional<int> InteiroOpcional(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toInt();
}

// The stored header's values that decide the closing.
struct TCabecalhoNF {
    // Stays false when no row was found, which is how callers tell a missing invoice from one full
    // of zeros.
    bool Existe = false;
    QString Status;
    int TipoNF = 0;
    double TotalNota = 0;
    std::optional<int> CodCondPag;
    QDate DtEmissao, DtEntrada;
    TCabecalhoCustoEntrada Custo;
    QString NomeFornecedor;
};

// Columns are read by position, so the select list and the indexes below must change together. The
// left join keeps an invoice whose supplier row is missing; its name is then empty.
TCabecalhoNF LeCabecalho(int codFor, const QString& numNF, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral(
                                 "Select n.Status, n.TipoNF, n.TotalNota, n.CodCondPag, n.DtEmissao, n.DtEntrada,\n"
                                 "n.TotalItens, n.VIPI, n.VFrete, n.ICMSFrete, n.VSeguro, n.DespAce, n.OutrosAcrescimos,\n"
                                 "f.NomeFor\nfrom NF n left join Fornecedores f on f.CodFor = n.CodFor\n"
                                 "Where n.CodFor = :pCodFor and n.NumNF = :pNumNF"),
                             {codFor, numNF}, db);
    TCabecalhoNF c;
    if (!q.next()) return c;
    // NULL amounts read as 0.
    auto d = [&](int i) { return q.value(i).toDouble(); };
    c.Existe = true;
    c.Status = q.value(0).toString();
    c.TipoNF = q.value(1).toInt();
    c.TotalNota = d(2);
    c.CodCondPag = InteiroOpcional(q.value(3));
    c.DtEmissao = q.value(4).toDate();
    c.DtEntrada = q.value(5).toDate();
    c.Custo.TotalItens = d(6), c.Custo.VIPI = d(7), c.Custo.VFrete = d(8), c.Custo.ICMSFrete = d(9);
    c.Custo.VSeguro = d(10), c.Custo.DespAce = d(11), c.Custo.OutrosAcrescimos = d(12);
    c.NomeFornecedor = q.value(13).toString();
    return c;
}

// Foto and PreparaFechamento address these columns by position: 0 to 9 belong to the item, 10 to
// 17 to the product and its descriptions. A new column goes at the end and needs a higher count in
// LeItens. The order by NumItem decides which line of a repeated product is costed first.
const QString kSelectItens = QStringLiteral(
    "Select i.NumItem, i.CodPro, i.Qtd, i.QtdEmb, i.ValUnit, i.PerDesc, i.PerIPI, i.SubTrib, i.AltPreCusto, i.AltEstoque,\n"
    "p.Estoque, p.PreCus, p.MargLuc, p.PreVenda, p.CodProFabr, p.Local, d.DescDescPro, f.DesFabr\n"
    "from ItemNF i join Produtos p on p.CodPro = i.CodPro\n"
    "left join DescProd d on d.CodDescPro = p.CodDescPro\nleft join Fabricantes f on f.CodFabr = p.CodFabr\n"
    "Where i.CodFor = :pCodFor and i.NumNF = :pNumNF\nOrder by i.NumItem");

using TLinhasSQL = QVector<QVector<QVariant>>;

// Copies the rows out of the query, so the same data can feed both the snapshot and the closing
// list.
TLinhasSQL LeItens(int codFor, const QString& numNF, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(kSelectItens, {codFor, numNF}, db);
    TLinhasSQL r;
    while (q.next()) {
        QVector<QVariant> l;
        for (int i = 0; i < 18; ++i) l << q.value(i);
        r << l;
    }
    return r;
}

// One text per item with every value the closing list is built from, and the header's cost values.
TFotoNota Foto(const TCabecalhoNF& c, const TLinhasSQL& itens) {
    TFotoNota f;
    f.Status = c.Status;
    f.TotalNota = c.TotalNota;
    f.CodCondPag = c.CodCondPag;
    f.DtEmissao = c.DtEmissao;
    f.DtEntrada = c.DtEntrada;
    const auto& h = c.Custo;
    // The header's cost values form the first entry, because a change in freight or insurance
    // alters every item's cost without touching an item row.
    f.Itens << QStringList{Exato(h.TotalItens), Exato(h.VIPI), Exato(h.VFrete), Exato(h.ICMSFrete), Exato(h.VSeguro),
                           Exato(h.DespAce), Exato(h.OutrosAcrescimos)}
                   .join('|');
    for (const auto& linha : itens) {
        QStringList l;
        // Columns 8 and 9 are letter flags and stay as text; Exato would turn their letters into 0
        // and hide a change. The product's columns are left out on purpose: stock may move between
        // list and closing, and prices have their own check in FechaNota.
        for (int i = 0; i < 10; ++i) l << (i == 8 || i == 9 ? linha[i].toString() : Exato(linha[i]));
        f.Itens << l.join('|');
    }
    return f;
}

// Hands the header back through cab as well, so the caller goes on with the very values that were
// compared.
TFotoNota FotoAtual(int codFor, const QString& numNF, TCabecalhoNF& cab, QSqlDatabase db) {
    cab = LeCabecalho(codFor, numNF, db);
    return Foto(cab, LeItens(codFor, numNF, db));
}

// Status is not compared: by the time FechaNota takes the new snapshot it has already set it to
// 'S'. Its guarded update has tested the status seen before.
bool MesmaFoto(const TFotoNota& a, const TFotoNota& b) {
    return a.TotalNota == b.TotalNota && a.CodCondPag == b.CodCondPag &&
           a.DtEmissao == b.DtEmissao && a.DtEntrada == b.DtEntrada && a.Itens == b.Itens;
}

int ContaLinhas(QSqlQuery& q) { return q.numRowsAffected(); }

// The payable and its instalments; a warning when the document already has one.
QString GravaContasPagar(int codFor, const QString& numNF, double total, const QDate& emissao,
                         std::optional<int> codCondPag, const QVector<TParcelaPersonalizada>& personalizado,
                         QSqlDatabase db) {
    // Worked out before looking for an existing payable, so a schedule with too many instalments
    // is refused in either case. An existing payable only yields a warning text, and the closing
    // goes on.
    const auto parcelas = ParcelasContasPagar(numNF, total, emissao, codCondPag, personalizado, db);
    if (ValorSQL(QStringLiteral("Select CodFor From CtPagar\nWhere CodFor = :pCodFor\nand Documento = :pDocumento"),
                 {codFor, numNF}, db)
            .isValid())
        return QStringLiteral("A nota fiscal já possui financeiro e não será recriado!");
    // The account comes from ContaPagarEntrada and may be absent.
    financeiro::GravaContaPagar({codFor, numNF, emissao, total, ContaPagarEntrada(codFor, db)}, parcelas, db);
    return QString();
}

}  // namespace

// ---- Services ------------------------------------------------------------------------------------

double CustoMedio(double estoque, double custoEstoque, double custoEntrada, double qtdEntrada) {
    // Negative stock counts as none; otherwise units that are not there would pull the average out
    // of range.
    const double e = estoque < 0 ? 0.0 : estoque;
    // With nothing in stock and nothing coming in there is no weight to divide by, so the entry
    // cost stands.
    if (qtdEntrada + e == 0.0) return Duas(custoEntrada);
    // Average weighted by quantity: 10 in stock at 5.00 and 5 received at 8.00 give (50 + 40) / 15
    // = 6.00. With a stock of -3 the result would be 8.00.
    return Duas((custoEstoque * e + custoEntrada * qtdEntrada) / (qtdEntrada + e));
}

// Takes stock and cost as stored now, unlike PreparaFechamento, which passes the running values of
// earlier lines. An unknown product gets the entry cost.
double CustoMedio(int codPro, double custoEntrada, double qtdEntrada, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Estoque, PreCus\nfrom Produtos\nWhere CodPro = :pCodPro"), {codPro}, db);
    if (!q.next()) return Duas(custoEntrada);
    return CustoMedio(q.value(0).toDouble(), q.value(1).toDouble(), custoEntrada, qtdEntrada);
}

double PrecoVendaPelaMargem(double custo, double margem) { return Duas(PrecoVendaPorMargem(custo, margem)); }
// A cost of 0 gives margin 0, since a margin over no cost is undefined.
double MargemPeloPreco(double custo, double precoVenda) {
    return custo == 0.0 ? 0.0 : Duas(MargemPorPrecoVenda(custo, precoVenda));
}

// A missing product or a NULL margin reads as 0 and is passed on as such. The next method does the
// same with the sale price.
double PrecoVendaPelaMargem(int codPro, double custo, QSqlDatabase db) {
    return PrecoVendaPelaMargem(
        custo, ValorSQL(QStringLiteral("Select MargLuc from Produtos Where CodPro = :pCodPro"), {codPro}, db).toDouble());
}

double MargemPeloPreco(int codPro, double custo, QSqlDatabase db) {
    return MargemPeloPreco(
        custo, ValorSQL(QStringLiteral("Select PreVenda from Produtos Where CodPro = :pCodPro"), {codPro}, db).toDouble());
}

// Cost of one unit, not of one package, and unrounded; callers round it. Example used below:
// package price 120, 12 units per package, 2 packages, discount 10%, IPI 5%, tax substitution 24,
// in an invoice with TotalItens 900 and VIPI 45.
double CustoEntradaItem(const TItemCustoEntrada& i, const TCabecalhoCustoEntrada& c) {
    // 120 / 12 = 10 per unit, and 9 after the discount on the next line. A package size of 0
    // leaves the price as it is.
    double u = i.QtdEmb != 0.0 ? i.ValUnit / i.QtdEmb : i.ValUnit;
    u = u - i.PerDesc * u / 100.0;
    const double base = c.TotalItens + c.VIPI;
    // The unit's percentage share of the invoice, IPI included on both sides: 9.45 * 100 / 945 =
    // 1, so one unit bears 1% of each header expense. A base of 0 gives no share instead of a
    // division by zero.
    const double p = base != 0.0 ? (u + i.PerIPI * u / 100.0) * 100.0 / base : 0.0;
    const double extras = c.DespAce * p / 100.0 + c.VSeguro * p / 100.0 + c.OutrosAcrescimos * p / 100.0;
    const double unidades = i.Qtd * i.QtdEmb;
    // SubTrib is the amount for the whole line, so it is spread over its units: 24 / (2 * 12) = 1
    // each.
    const double st = unidades != 0.0 ? i.SubTrib / unidades : 0.0;
    // IPI joins the unit cost only after the share was taken, because the share's formula adds it
    // by itself; earlier it would count twice. The unit is now 9.45.
    u = u + i.PerIPI * u / 100.0;
    u = u + c.VFrete * p / 100.0;
    u = u + c.ICMSFrete * p / 100.0;
    // With freight 30 and other expenses 10 the example ends at 9.45 + 0.30 + 1 + 0.10 = 10.85.
    return u + st + extras;
}

// The supplier's own default account wins and the one in Config fills the gap. No supplier row, or
// neither account set, gives nullopt.
std::optional<int> ContaPagarEntrada(int codFor, QSqlDatabase db) {
    const QVariant conta =
        ValorSQL(QStringLiteral("Select Coalesce(f.CodContaPadrao, (Select First 1 c.CodContaEntradas from Config c)) "
                                "from Fornecedores f Where f.CodFor = ?"),
                 {codFor}, db);
    return conta.isValid() && !conta.isNull() ? std::optional<int>(conta.toInt()) : std::nullopt;
}

// Tells whether instalments could be generated at all: a custom schedule is enough by itself, no
// condition means no, and a condition counts only when it has rows in ParCondPag.
bool OfereceContasPagar(std::optional<int> codCondPag, bool personalizado, QSqlDatabase db) {
    if (personalizado) return true;
    if (!codCondPag) return false;
    return ValorSQL(QStringLiteral("Select Count(*) from ParCondPag Where CodCondPag = ?"), {*codCondPag}, db).toInt() > 0;
}

QVector<TParcelaGerada> ParcelasContasPagar(const QString& documento, double total, const QDate& emissao,
                                            std::optional<int> codCondPag,
                                            const QVector<TParcelaPersonalizada>& personalizado, QSqlDatabase db) {
    QVector<TParcelaGerada> r;
    // The limit is the number of letters in kLetrasParcela; both branches test it before they
    // build an instalment.
    const QString excesso = QStringLiteral("A condição de pagamento tem mais de %1 parcelas; o contas a pagar "
                                           "aceita no máximo %1.")
                                .arg(financeiro::kLetrasParcela.size());
    // A custom schedule is taken as it stands: its amounts are used, not total, and each due date
    // is the emission date plus its days. Emission on 10/01 with 30 days falls due on 09/02.
    if (!personalizado.isEmpty()) {
        const int n = personalizado.size();
        if (n > financeiro::kLetrasParcela.size()) throw EOrvalis(excesso);
        for (int k = 0; k < n; ++k)
            r.push_back({k + 1, financeiro::DuplicataParcela(documento, k + 1, n), emissao.addDays(personalizado[k].numDias),
                         personalizado[k].vlrParcela});
        return r;
    }
    // Neither schedule nor condition: the empty list leaves the decision to the caller.
    if (!codCondPag) return r;
    // The join repeats FormaCalc on every row, so keeping the last one read is enough. The order
    // by NumPar puts the day counts in instalment order.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select C.FormaCalc, P.NumPar, P.NumDias from CondPag C, ParCondPag P "
                                            "Where C.CodCondPag = P.CodCondPag And C.CodCondPag = :pCodCondPag "
                                            "Order by P.NumPar"),
                             {*codCondPag}, db);
    QString periodo;
    QVector<int> dias;
    while (q.next()) {
        periodo = q.value(0).toString();
        dias << q.value(2).toInt();
    }
    if (dias.size() > financeiro::kLetrasParcela.size()) throw EOrvalis(excesso);
    return financeiro::GeraParcelas(documento, total, emissao, periodo, dias);
}

// ---- Differences ---------------------------------------------------------------------------------

QVector<TDiferencaNF> DiferencasNota(int codFor, const QString& numNF, QSqlDatabase db) {
    // Recomputes the header's totals from the items and returns only the fields that disagree; an
    // empty list means the invoice adds up. Nothing is written.
    QSqlQuery h = ExecutaSQL(QStringLiteral(
                                 "Select n.TotalItens, n.Desconto, n.BICMS, n.VICMS, n.VIPI, n.VRetido, n.TotalNota,\n"
                                 "n.VFrete, n.VSeguro, n.DespAce, n.FreteInc,\n"
                                 "n.FreteBCICMS, n.SeguroBCICMS, n.DespAceBCICMS, n.FreteBCIPI, n.SeguroBCIPI, n.DespAceBCIPI,\n"
                                 "f.RegimeEspecial\nfrom NF n left join Fornecedores f on f.CodFor = n.CodFor\n"
                                 "Where n.CodFor = :pCodFor and n.NumNF = :pNumNF"),
                             {codFor, numNF}, db);
    if (!h.next()) throw EOrvalis(QStringLiteral("Nota fiscal não encontrada!"));
    auto d = [&](int i) { return h.value(i).toDouble(); };
    auto marcado = [&](int i) { return h.value(i).toString() == QLatin1String("S"); };
    const double ti = d(0), frete = d(7), seguro = d(8), desp = d(9);
    // Freight, insurance and other expenses enter a tax base only when the matching flag is 'S'.
    // The flags for IPI and ICMS are separate, so the two sums may differ.
    const double extraIPI = (marcado(14) ? frete : 0) + (marcado(15) ? seguro : 0) + (marcado(16) ? desp : 0);
    const double extraICMS = (marcado(11) ? frete : 0) + (marcado(12) ? seguro : 0) + (marcado(13) ? desp : 0);
    // For a supplier under this flag, the ICMS and tax substitution comparisons below are skipped.
    const bool especial = h.value(17).toString() == QLatin1String("S");

    double desc = 0, vIPI = 0, bICMS = 0, vICMS = 0, total = 0, st = 0;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select TotalMerc, VlrDesc, PerIPI, PerICMS, BaseICMS, ValUnit, Qtd, SubTrib\n"
                                            "from ItemNF Where CodFor = :pCodFor and NumNF = :pNumNF Order by NumItem"),
                             {codFor, numNF}, db);
    while (q.next()) {
        auto v = [&](int i) { return q.value(i).toDouble(); };
        // Each item takes header expenses in proportion to its merchandise value: with expenses of
        // 30, an item of 200 in an invoice of 1000 is allotted 6.
        const double tm = v(0);
        // An invoice without an items total allots no extras rather than dividing by zero.
        const double sIPI = ti != 0.0 ? extraIPI * tm / ti : 0.0;
        const double sICMS = ti != 0.0 ? extraICMS * tm / ti : 0.0;
        desc += v(1);
        vIPI += (tm + sIPI) * v(2) / 100.0;
        // The item's own base counts only with an ICMS rate above 0, whereas the allotted expenses
        // are added at any rate.
        bICMS += sICMS + (v(3) > 0 ? v(4) : 0.0);
        vICMS += (v(4) + sICMS) * v(3) / 100.0;
        // Total Itens is checked against unit price times quantity, not against the stored
        // TotalMerc that the taxes above use.
        total += v(5) * v(6);
        st += v(7);
    }
    // Uses the header's discount and retained tax with the IPI worked out here. Insurance and
    // other expenses are added in all cases, freight only when FreteInc is 'S': 1000 - 50 + 45 +
    // 10 + 5 + 0 + 30 = 1040.
    const double nota = total - d(1) + vIPI + seguro + desp + d(5) + (h.value(10).toString() == QLatin1String("S") ? frete : 0);

    QVector<TDiferencaNF> r;
    // Compares the two-decimal texts, not the doubles, so rounding noise below a cent is no
    // difference and a reported pair always looks different to the user.
    auto compara = [&](const QString& campo, double informado, double calculado) {
        const QString a = Texto2(informado), b = Texto2(calculado);
        if (a != b) r.push_back({campo, a, b});
    };
    // Here the items' sum goes first and the header's value second, as the label says; the other
    // calls pass the header's value first.
    compara(QStringLiteral("Desc.itens/Desc.cabeçalho"), desc, d(1));
    if (!especial) {
        compara(QStringLiteral("Base ICMS"), d(2), bICMS);
        compara(QStringLiteral("Valor ICMS"), d(3), vICMS);
    }
    compara(QStringLiteral("Valor IPI"), d(4), vIPI);
    compara(QStringLiteral("Total Itens"), ti, total);
    if (!especial) compara(QStringLiteral("Substituição Tributária"), d(5), st);
    compara(QStringLiteral("Total Nota"), d(6), nota);
    return r;
}

// Either the general setting allows it or a user has been recorded on this invoice by
// AutorizaFechamentoDiferencas. A blank name does not count.
bool FechamentoComDiferencasPermitido(int codFor, const QString& numNF, bool configFecharEntDif, QSqlDatabase db) {
    if (configFecharEntDif) return true;
    const QVariant u = ValorSQL(QStringLiteral("Select UsuFechDif from NF Where CodFor = ? and NumNF = ?"), {codFor, numNF}, db);
    return u.isValid() && !u.isNull() && !u.toString().trimmed().isEmpty();
}

// Stores the authorising user on the invoice, and only while it is not closed, so a late
// authorisation cannot mark an invoice another workstation has finished.
void AutorizaFechamentoDiferencas(int codFor, const QString& numNF, const QString& usuario, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update NF set UsuFechDif = ? Where CodFor = ? and NumNF = ? and Status <> 'S'"),
                                 {usuario, codFor, numNF}, db);
        if (ContaLinhas(q) == 0) throw EOrvalis(QStringLiteral("Nota já foi fechada em outro computador"));
    });
}

// ---- The closing list ------------------------------------------------------------------------------

TListaFechamento PreparaFechamento(int codFor, const QString& numNF, bool alteraMargemNaEntrada, QSqlDatabase db) {
    // One transaction for the few hundred reads: each statement on its own would commit (and
    // force a page write) once.
    TTransacao leitura(db);
    // Only reads and computes. The list carries everything FechaNota later needs to write, along
    // with the values it must find unchanged.
    TListaFechamento lista;
    lista.CodFor = codFor;
    lista.NumNF = numNF;
    const TCabecalhoNF cab = LeCabecalho(codFor, numNF, db);
    if (!cab.Existe) throw EOrvalis(QStringLiteral("Nota fiscal não encontrada!"));
    lista.NomeFornecedor = cab.NomeFornecedor;
    lista.TipoNF = cab.TipoNF;
    const TLinhasSQL itens = LeItens(codFor, numNF, db);
    // Built from the same rows as the lines below, so the snapshot describes exactly the data the
    // list was computed from.
    lista.Foto = Foto(cab, itens);

    // What earlier lines of the same product leave behind: its stock, cost, margin and price.
    struct TSituacao {
        // Held unrounded as read from the product; the rounded figures go into the line.
        double Estoque, Custo, Margem, Venda;
    };
    QHash<int, TSituacao> situacao;
    // Remembers the last purchase cost for each product, so a product on several lines is looked
    // up once.
    QHash<int, double> ultimoCusto;
    int r = 0;
    for (const auto& linha : itens) {
        auto v = [&](int i) { return linha[i].toDouble(); };
        TLinhaFechamento l;
        // Position in the list, counted 1..n. It is not the stored NumItem, which may have gaps.
        l.Item = ++r;
        l.CodPro = linha[1].toInt();
        l.AltPreCusto = linha[8].toString();
        l.AltEstoque = linha[9].toString();
        // The values as read, before rounding and before any effect of earlier lines. FechaNota
        // matches them against the product row to notice a price changed meanwhile.
        l.PreCusLido = v(11), l.MargLucLido = v(12), l.PreVendaLido = v(13);
        l.RefFabr = linha[14].toString();
        l.Local = linha[15].toString();
        l.Descricao = linha[16].toString();
        l.Fabricante = linha[17].toString();
        // Only a product's first line takes the stored values; later lines go on from what the
        // previous one left. The insert comes before the reference is taken, as inserting could
        // move the entries.
        if (!situacao.contains(l.CodPro)) situacao.insert(l.CodPro, {v(10), v(11), v(12), v(13)});
        TSituacao& s = situacao[l.CodPro];

        // Filled by position, in the order price, package size, quantity, which is not the
        // select's order.
        const TItemCustoEntrada item{v(4), v(3), v(2), v(5), v(6), v(7)};
        const double preCusto = CustoEntradaItem(item, cab.Custo);
        const double unidades = v(2) * v(3);
        l.EstoqueAnt = Duas(s.Estoque);
        // Zero unless the item is flagged to move stock, so the later steps can use QtdEnt without
        // asking for the flag.
        l.QtdEnt = Duas(l.AltEstoque == QLatin1String("S") ? unidades : 0.0);
        l.CustoAnt = Duas(s.Custo);
        l.MargemAnt = Duas(s.Margem);
        l.VendaAnt = Duas(s.Venda);
        l.CustoNF = Duas(preCusto);

        double novo = 0.0;
        bool calcula = false;
        // "D" takes the entry cost as the new cost and "M" averages it with the stock; with any
        // other value the line leaves the product's price alone.
        if (l.AltPreCusto == QLatin1String("D")) {
            novo = Duas(preCusto);
            calcula = true;
        } else if (l.AltPreCusto == QLatin1String("M")) {
            // Uses the running stock and cost. Stock 10 at 5.00 with 5 received at 8.00 gives
            // 6.00; a second line of 15 at 10.00 then averages (15 * 6 + 15 * 10) / 30 = 8.00.
            novo = CustoMedio(s.Estoque, s.Custo, preCusto, unidades);
            calcula = true;
        }
        // A new cost of 0 or less would price the product at 0: the line keeps what it had.
        l.AlteraPreco = calcula && novo > 0.0;
        if (l.AlteraPreco) {
            l.CustoAtu = novo;
            // A new cost can keep only one of the two: either the sale price stays and the margin
            // is worked out, or the margin stays and the price follows.
            if (alteraMargemNaEntrada) {
                l.MargemAtu = MargemPeloPreco(novo, l.VendaAnt);
                l.VendaAtu = l.VendaAnt;
            } else {
                l.VendaAtu = PrecoVendaPelaMargem(novo, l.MargemAnt);
                l.MargemAtu = l.MargemAnt;
            }
        } else {
            // A line that does not reprice shows the old values as the new ones, so the summary
            // and the printed list have no empty columns.
            l.CustoAtu = l.CustoAnt;
            l.MargemAtu = l.MargemAnt;
            l.VendaAtu = l.VendaAnt;
        }
        if (!ultimoCusto.contains(l.CodPro)) ultimoCusto.insert(l.CodPro, UltimoCustoCompra(l.CodPro, db));
        l.CustoUltimaEntrada = ultimoCusto.value(l.CodPro);

        // Passes the line's effect to the next line of the same product. Stock moves even when the
        // price does not.
        s.Estoque += l.QtdEnt;
        if (l.AlteraPreco) s.Custo = l.CustoAtu, s.Margem = l.MargemAtu, s.Venda = l.VendaAtu;
        lista.Linhas.push_back(l);
    }
    // Items whose product no longer exists are dropped by the join in kSelectItens, so an invoice
    // made up only of those also ends here.
    if (lista.Linhas.isEmpty()) throw EOrvalis(QStringLiteral("Não foram encontrados itens para o Fechamento da Nota!"));
    leitura.Confirma();
    return lista;
}

// Only reports, locking nothing: one "user - reference" text per item whose product is held by
// someone else. The user's own holds are left out, and a product on two items appears twice.
QStringList ProdutosTravadosPorOutros(int codFor, const QString& numNF, const QString& usuario, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select p.UsuarioAtivo, p.CodProFabr from ItemNF i join Produtos p on p.CodPro = i.CodPro\n"
                                            "Where i.CodFor = ? and i.NumNF = ? and p.TravaProd = 'S'\n"
                                            "and Coalesce(p.UsuarioAtivo, '') <> '' and p.UsuarioAtivo <> ?\nOrder by i.NumItem"),
                             {codFor, numNF, usuario}, db);
    QStringList r;
    while (q.next()) r << q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString();
    return r;
}

void AlteraMargemLinha(TLinhaFechamento& l, double margem) {
    // A margin of 0 is taken as no entry and leaves the line untouched.
    if (margem == 0.0) return;
    // Keeps only the margin just replaced. After 30, 35 and 40 typed in turn, going back returns
    // to 35, not to the margin before the first edit.
    l.MargemAnterior = FormataFloat(QStringLiteral("#0.00"), l.MargemAtu);
    // Four decimals are kept here, so the price below follows the typed margin closely.
    l.MargemAtu = ArredondaMascara(margem, QStringLiteral("#0.0000"));
    // The margin is a percentage on cost: cost 20.00 with margin 35 gives 27.00.
    l.VendaAtu = Duas(l.CustoAtu + l.MargemAtu * l.CustoAtu / 100.0);
    l.MargemManual = true;
    // A margin typed by hand is a price the user chose: it is written even on a line that keeps its cost.
    if (l.CustoAtu > 0.0) l.AlteraPreco = true;
}

void RetornaMargemLinha(TLinhaFechamento& l) {
    // An empty text means there is no edit to take back, which also makes a second call harmless.
    if (l.MargemAnterior.isEmpty()) return;
    // The saved text has two decimals, so a margin of 33.3333 comes back as 33.33 and the price is
    // worked out from that.
    l.MargemAtu = Duas(LeValor(l.MargemAnterior));
    l.VendaAtu = Duas(l.MargemAtu * l.CustoAtu / 100.0 + l.CustoAtu);
    l.MargemAnterior.clear();
    l.MargemManual = false;
}

// ---- The closing ---------------------------------------------------------------------------------

bool PerguntasFechamento(const TListaFechamento& lista, bool configGeraRelEntrada, TOpcoesFechamento& op,
                         const std::function<QString()>& pedeClassificacao, QSqlDatabase db) {
    // Asks the questions in order and fills op with the answers, writing nothing to the database.
    // Only the first two questions can cancel the closing; a no to the later ones just leaves that
    // part out.
    if (!Confirma(QStringLiteral("Tem certeza que deseja fechar a Nota Fiscal?"))) return false;
    // Collects the lines with a margin typed by hand, so the user confirms those by reference.
    QStringList refs;
    for (const auto& l : lista.Linhas)
        if (l.MargemManual) refs << l.RefFabr;
    if (!refs.isEmpty()) {
        QString texto;
        for (int i = 0; i < refs.size(); ++i) {
            // References are joined by commas, with a single line break before the third one.
            if (i > 0) texto += QStringLiteral(", ");
            if (i == 2) texto += QStringLiteral("\r");
            texto += refs[i];
        }
        if (!Confirma(QStringLiteral("Os produtos abaixo tiveram alteração\rmanual na margem de lucro.\rConfirma alteração?\r\r") +
                      texto))
            return false;
    }
    // Refused before any question that could lead to writing.
    if (OfereceContasPagar(lista.Foto.CodCondPag, op.Personalizado, db))
        ParcelasContasPagar(lista.NumNF, lista.Foto.TotalNota, lista.Foto.DtEmissao, lista.Foto.CodCondPag,
                            op.Personalizado ? op.Parcelas : QVector<TParcelaPersonalizada>{}, db);
    // Reset first, because op may still hold the answer from an earlier attempt.
    op.GeraRelEntradas = false;
    if (configGeraRelEntrada && Confirma(QStringLiteral("Deseja gerar relação de entradas?"))) {
        op.GeraRelEntradas = true;
        // The list's column holds 50 characters: a longer text must not roll the closing back.
        op.Classificacao = pedeClassificacao ? pedeClassificacao().trimmed().toUpper().left(50).trimmed() : QString();
    }
    // The question is put only when instalments can be generated; otherwise the answer is no
    // without asking.
    op.CriaContasPagar = OfereceContasPagar(lista.Foto.CodCondPag, op.Personalizado, db) &&
                         Confirma(QStringLiteral("Deseja criar contas a pagar?"));
    return true;
}

// Applies the list in one repeatable block: close the header, compare the snapshot, lock the
// products, then write line by line, and the payable last. Every failed check throws, so a
// half-closed invoice is not committed. The result holds warnings that did not stop the closing.
QStringList FechaNota(const TListaFechamento& lista, const TOpcoesFechamento& op, QSqlDatabase db) {
    QStringList avisos;
    RepeteEmConflito(db, [&] {
        // The block may run again after a conflict, so whatever it collects must start afresh; a
        // warning from the failed run would otherwise appear twice.
        avisos.clear();
        // The guarded status change first: it takes the header's row, so a second workstation
        // closing the same invoice waits here and then finds it closed.
        QSqlQuery st = ExecutaSQL(QStringLiteral("Update NF set Status = 'S' Where CodFor = ? and NumNF = ? and Status = ? "
                                                 "and Status <> 'S'"),
                                  {lista.CodFor, lista.NumNF, lista.Foto.Status}, db);
        // Zero rows also covers an invoice whose status has changed to something else since the
        // list was prepared.
        if (ContaLinhas(st) == 0) throw EOrvalis(kMsgNotaFechadaOutro);
        TCabecalhoNF cab;
        // Compared only after the header's row is held. cab is filled by this call, and the dates
        // and total written below come from it rather than from the list.
        if (!MesmaFoto(FotoAtual(lista.CodFor, lista.NumNF, cab, db), lista.Foto)) throw EOrvalis(kMsgNotaAlterada);
        TravaProdutosDe(lista.Linhas, [](const auto& l) { return l.CodPro; }, db);   // by code, as every stock writer

        // Clears rows a previous closing may have left for this invoice. The number is trimmed
        // here and in the insert below, so both address the same key.
        ExecutaSQL(QStringLiteral("Delete from ResumoEntrada Where CodFor = ? and NumNF = ?"), {lista.CodFor, lista.NumNF.trimmed()},
                   db);
        QSqlQuery resumo = Prepara(QStringLiteral(
                                       "Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, EstoqueAnt, PreCusAnt, MargemAnt,"
                                       " PreVendaAnt, QtdEnt, PreCusAtu, MargemAtu, PreVendaAtu) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                   db);
        // Two forms of one update: the second also sets DataAna and is used for items whose cost
        // flag is not "N".
        QSqlQuery produto = Prepara(QStringLiteral("Update Produtos set DtUltEntrada = ?, CustoUltEntrada = ?\nWhere CodPro = ?"), db);
        QSqlQuery produtoAnalise = Prepara(
            QStringLiteral("Update Produtos set DtUltEntrada = ?, CustoUltEntrada = ?, DataAna = ?\nWhere CodPro = ?"), db);
        // The rule for the second price: "N" keeps its margin, "S" keeps its price, and any other
        // value leaves both columns out of the update.
        const QString regra2 = op.AlteraMargemNaEntrada.trimmed().toUpper();
        QString segundo;
        // With cost 20 and a second margin of 30 the second price becomes 20 + 20 * 30 / 100 = 26.
        // The "S" form is the inverse: (26 / 20 - 1) * 100 = 30.
        if (regra2 == QLatin1String("N")) segundo = QStringLiteral(", PreVenda2 = :pC2 + :pC3 * Coalesce(MargLuc2, 0) / 100");
        else if (regra2 == QLatin1String("S")) segundo = QStringLiteral(", MargLuc2 = (Coalesce(PreVenda2, 0) / :pC2 - 1) * 100");
        // The Where carries the expected old cost, margin and price, so a product repriced
        // elsewhere matches no row. Coalesce mirrors the list, which read NULL as 0.
        QSqlQuery precos = Prepara(QStringLiteral("Update Produtos set PreCus = :pC, MargLuc = :pM, PreVenda = :pV") + segundo +
                                       QStringLiteral("\nWhere CodPro = :pCodPro and Coalesce(PreCus, 0) = :pCL"
                                                      " and Coalesce(MargLuc, 0) = :pML and Coalesce(PreVenda, 0) = :pVL"),
                                   db);
        // Lines of one product meet the values the line before left, not those read for the list.
        QHash<int, std::array<double, 3>> esperado;
        const QString nome = lista.NomeFornecedor;
        for (const auto& l : lista.Linhas) {
            double estoqueAntes;
            if (l.AltEstoque != QLatin1String("N")) {
                const QString hist = QStringLiteral("ENTRADA:FOR %1-NF %2-%3").arg(nome.left(6), lista.NumNF).arg(l.Item);
                // Takes the stock found at this moment for the summary, since sales may have
                // changed it after the list was prepared.
                estoqueAntes = AlteraEstoque(l.CodPro, hist, l.QtdEnt, db).QtdAnterior;
            } else {
                // An item that does not move stock still needs the current quantity for its
                // summary row, and a product that no longer exists is refused here.
                const QVariant e = ValorSQL(QStringLiteral("Select Estoque from Produtos Where CodPro = ?"), {l.CodPro}, db);
                if (!e.isValid()) throw EOrvalis(QStringLiteral("Não foi possível atualizar o produto %1").arg(l.CodPro));
                estoqueAntes = e.toDouble();
            }
            // Runs for every line, outside the stock flag's branch; a line that moves no stock
            // passes quantity 0.
            if (op.HabEstoqueFiscal)
                GravaMovEstoqueFiscal(1, l.CodPro, QStringLiteral("ENTRADA: FOR %1 - NF %2").arg(nome.left(7), lista.NumNF),
                                      l.QtdEnt, db);
            QSqlQuery& atualiza = l.AltPreCusto != QLatin1String("N") ? produtoAnalise : produto;
            // The order must follow the placeholders: date, cost, then the analysis date in the
            // longer form only, and the product code last.
            QVariantList campos{cab.DtEntrada, l.CustoUltimaEntrada};
            if (&atualiza == &produtoAnalise) campos << op.Hoje;
            campos << l.CodPro;
            for (int i = 0; i < campos.size(); ++i) atualiza.bindValue(i, campos[i]);
            Executa(atualiza);
            if (ContaLinhas(atualiza) == 0)
                throw EOrvalis(QStringLiteral("Não foi possível atualizar o produto %1").arg(l.CodPro));
            // Flagged only with a cost above 0, both in PreparaFechamento and in
            // AlteraMargemLinha, which keeps the division by :pC2 in the "S" rule defined.
            if (l.AlteraPreco) {
                auto it = esperado.find(l.CodPro);
                // The first priced line of a product expects the values read for the list. A later
                // one expects what this closing has just written, or it would mistake its own
                // change for another user's.
                const std::array<double, 3> lido =
                    it != esperado.end() ? *it : std::array<double, 3>{l.PreCusLido, l.MargLucLido, l.PreVendaLido};
                precos.bindValue(QStringLiteral(":pC"), l.CustoAtu);
                precos.bindValue(QStringLiteral(":pM"), l.MargemAtu);
                precos.bindValue(QStringLiteral(":pV"), l.VendaAtu);
                precos.bindValue(QStringLiteral(":pCodPro"), l.CodPro);
                precos.bindValue(QStringLiteral(":pCL"), lido[0]);
                precos.bindValue(QStringLiteral(":pML"), lido[1]);
                precos.bindValue(QStringLiteral(":pVL"), lido[2]);
                // Binds only the placeholders present in the text built above; with no rule
                // neither exists.
                if (regra2 == QLatin1String("N")) {
                    precos.bindValue(QStringLiteral(":pC2"), l.CustoAtu);
                    precos.bindValue(QStringLiteral(":pC3"), l.CustoAtu);
                } else if (regra2 == QLatin1String("S")) {
                    precos.bindValue(QStringLiteral(":pC2"), l.CustoAtu);
                }
                Executa(precos);
                // No matching row means someone changed the product's price after the list was
                // prepared. The whole closing is given up, because the new price was derived from
                // outdated values.
                if (ContaLinhas(precos) == 0)
                    throw EOrvalis(QStringLiteral("O preço do produto %1 foi alterado em outro computador; "
                                                  "refaça o fechamento.")
                                       .arg(l.RefFabr.isEmpty() ? QString::number(l.CodPro) : l.RefFabr));
                esperado[l.CodPro] = {l.CustoAtu, l.MargemAtu, l.VendaAtu};
            }
            // Stock is the quantity found just now; costs, margins and prices are the ones the
            // user saw in the list.
            const QVariantList valores{lista.CodFor, lista.NumNF.trimmed(), l.Item,      l.CodPro,
                                       estoqueAntes, l.CustoAnt,            l.MargemAnt, l.VendaAnt,
                                       l.QtdEnt,     l.CustoAtu,            l.MargemAtu, l.VendaAtu};
            for (int i = 0; i < valores.size(); ++i) resumo.bindValue(i, valores[i]);
            Executa(resumo);
        }
        // An empty classification is stored as NULL.
        if (op.GeraRelEntradas)
            ExecutaSQL(QStringLiteral("Insert Into RelEntradas (CodFor, NumDoc, Valor, DataLanc, Classificacao, DataVenc) "
                                      "Values (:pCodFor, :pNumDoc, :pValor, :pDataLanc, :pClassificacao, :pDataVenc)"),
                       {lista.CodFor, lista.NumNF, cab.TotalNota, op.Hoje,
                        op.Classificacao.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(op.Classificacao),
                        cab.DtEmissao},
                       db);
        // Asked again with the header just read, as the user's answer alone does not prove that
        // the condition has instalments.
        if (op.CriaContasPagar && OfereceContasPagar(cab.CodCondPag, op.Personalizado, db)) {
            const QString aviso = GravaContasPagar(lista.CodFor, lista.NumNF, cab.TotalNota, cab.DtEmissao, cab.CodCondPag,
                                                   op.Personalizado ? op.Parcelas : QVector<TParcelaPersonalizada>{}, db);
            if (!aviso.isEmpty()) avisos << aviso;
        }
    });
    return avisos;
}

// Closes an invoice without touching stock, prices or summary. With no list there is no snapshot
// to compare, so the status the window saw is the only guard.
QStringList FechaNotaSemEstoque(int codFor, const QString& numNF, const QString& statusVisto, bool criaContasPagar,
                                bool personalizado, const QVector<TParcelaPersonalizada>& parcelas, QSqlDatabase db) {
    QStringList avisos;
    RepeteEmConflito(db, [&] {
        avisos.clear();
        QSqlQuery st = ExecutaSQL(QStringLiteral("Update NF set Status = 'S' Where CodFor = ? and NumNF = ? and Status = ? "
                                                 "and Status <> 'S'"),
                                  {codFor, numNF, statusVisto}, db);
        if (ContaLinhas(st) == 0) throw EOrvalis(kMsgNotaFechadaOutro);
        // Read after the status update, so the total and dates used for the payable come from a
        // row already held.
        const TCabecalhoNF cab = LeCabecalho(codFor, numNF, db);
        // Leaves the block, not the method: a complementary invoice gets its status and no
        // payable.
        if (cab.TipoNF == tnfComplementar) return;
        if (criaContasPagar && OfereceContasPagar(cab.CodCondPag, personalizado, db)) {
            const QString aviso = GravaContasPagar(codFor, numNF, cab.TotalNota, cab.DtEmissao, cab.CodCondPag,
                                                   personalizado ? parcelas : QVector<TParcelaPersonalizada>{}, db);
            if (!aviso.isEmpty()) avisos << aviso;
        }
    });
    return avisos;
}

// Accepts only status 'R' and changes nothing but the status. Stock, prices, summary and payable
// stay as they are.
void FechaNotaReaberta(int codFor, const QString& numNF, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        QSqlQuery st = ExecutaSQL(QStringLiteral("Update NF set Status = 'S' Where CodFor = ? and NumNF = ? and Status = 'R'"),
                                  {codFor, numNF}, db);
        if (ContaLinhas(st) == 0) throw EOrvalis(kMsgNotaFechadaOutro);
    });
}

int ProximoItemNF(int codFor, const QString& numNF, QSqlDatabase db) {
    // The update alters nothing but takes the header's row, so two workstations adding items wait
    // for each other instead of getting the same number. The hold lasts only as long as the
    // transaction, which should therefore also cover the item's insert.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update NF set Status = Status Where CodFor = ? and NumNF = ? and Status <> 'S'"),
                             {codFor, numNF}, db);
    if (ContaLinhas(q) == 0) throw EOrvalis(QStringLiteral("Nota já foi fechada em outro computador"));
    // Items 1, 2 and 5 give 6 and an invoice without items gives 1; gaps are not filled.
    return ValorSQL(QStringLiteral("Select Coalesce(Max(NumItem), 0) + 1 from ItemNF Where CodFor = ? and NumNF = ?"),
                    {codFor, numNF}, db)
        .toInt();
}

// ---- The closing list on paper ------------------------------------------------------------------------

void ConfiguraResumoFechamento(TImpressoraTexto& rdp) {
    rdp.Config.TamanhoQteLinhas = 66;
    // Matches the 170 dashes and the column positions used by ImprimeResumoFechamento.
    rdp.Config.TamanhoQteColunas = 170;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO RESUMO DE ENTRADA DE NF");
}

void ImprimeResumoFechamento(const TListaFechamento& lista, TImpressoraTexto& rdp) {
    const QString titulo = QStringLiteral("RELATORIO RESUMO DE ENTRADA DE NF");
    const QString tracos(170, QLatin1Char('-'));
    // Shared with the cabecalho lambda by reference; it writes from the current line on and leaves
    // linha at the first free one.
    int linha = 1, pagina = 1;
    auto cabecalho = [&] {
        CabecalhoRD(rdp, titulo, linha, pagina);
        rdp.Imprime(linha++, 1, QStringLiteral("Fornecedor: %1 - %2").arg(lista.CodFor).arg(lista.NomeFornecedor));
        rdp.Imprime(linha++, 1, QStringLiteral("Nota Fiscal: ") + lista.NumNF);
        rdp.Imprime(linha++, 1, tracos);
        // Heading positions are set by hand and some differ by one from their values (CUSTO NF at
        // 105, its amounts at 104), so moving a column means changing both places.
        const std::pair<int, const char*> titulos[] = {
            {1, "ITEM"},       {7, "REF FABR"},   {29, "DESCRICAO"},   {51, "FABRICANTE"}, {63, "EST ANT"},
            {72, "QTD ENT"},   {81, "CUSTO ANT"}, {92, "CUSTO ATU"},   {105, "CUSTO NF"},  {115, "MARGEM ANT"},
            {128, "MARGEM ATU"}, {141, "VENDA ANT"}, {153, "VENDA ATU"}, {163, "LOCAL"}};
        for (const auto& t : titulos) rdp.Imprime(linha, t.first, QString::fromUtf8(t.second));
        ++linha;
        rdp.Imprime(linha++, 1, tracos);
    };
    cabecalho();
    const QString q = QStringLiteral("###0.00"), v = QStringLiteral("#####0.00");
    for (const auto& l : lista.Linhas) {
        if (linha > 64) {
            rdp.NovaPagina();
            linha = 1;
            ++pagina;
            cabecalho();
        }
        rdp.Imprime(linha, 1, QString::number(l.Item));
        rdp.Imprime(linha, 7, l.RefFabr);
        // Cut to what fits before the next column: 29 + 22 = 51, where the manufacturer starts,
        // and 51 + 12 = 63, where the stock starts.
        rdp.Imprime(linha, 29, l.Descricao.left(22));
        rdp.Imprime(linha, 51, l.Fabricante.left(12));
        rdp.ImprimeValor(linha, 63, q, l.EstoqueAnt);
        rdp.ImprimeValor(linha, 72, q, l.QtdEnt);
        rdp.ImprimeValor(linha, 81, v, l.CustoAnt);
        rdp.ImprimeValor(linha, 92, v, l.CustoAtu);
        rdp.ImprimeValor(linha, 104, v, l.CustoNF);
        rdp.ImprimeValor(linha, 116, v, l.MargemAnt);
        rdp.ImprimeValor(linha, 129, v, l.MargemAtu);
        rdp.ImprimeValor(linha, 141, v, l.VendaAnt);
        rdp.ImprimeValor(linha, 153, v, l.VendaAtu);
        rdp.Imprime(linha, 163, l.Local);
        ++linha;
    }
}

// ---- The first checks of F8 ---------------------------------------------------------------------------

std::optional<TRecusaFechamento> VerificaInicioFechamento(int codFor, const QString& numNF, const TCabecalhoDigitado& c,
                                                          QSqlDatabase db) {
    // An amount counts as missing when blank or exactly "0,00", as the window shows it.
    auto ausente = [](const QString& t) { return t.trimmed().isEmpty() || t.trimmed() == QLatin1String("0,00"); };
    // Only these two types must have items; the amounts are required of every type except the
    // complementary one.
    const bool mercadoria = c.TipoNF == tnfProduto || c.TipoNF == tnfUsoConsumo;
    // A complementary invoice skips the amount and item checks but still goes through the fiscal
    // operation check at the end.
    if (c.TipoNF != tnfComplementar) {
        if (ausente(c.ValorItens)) return TRecusaFechamento{QStringLiteral("Informe o valor dos itens!"), QStringLiteral("ValorItens")};
        if (ausente(c.TotalNota)) return TRecusaFechamento{QStringLiteral("Informe o total da nota!"), QStringLiteral("TotalNota")};
        if (mercadoria) {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select NumItem, Coalesce(MVA, 0) from ItemNF Where CodFor = ? and NumNF = ? "
                                                    "Order by NumItem"),
                                     {codFor, numNF}, db);
            bool algum = false;
            while (q.next()) {
                algum = true;
                // Applies only when the tax substitution field reads exactly "0,00"; a blank one
                // does not trigger it. MVA is compared as shown, so a value that rounds to 0,00
                // passes. The refusal names the item and no field.
                if (c.ValorST.trimmed() == QLatin1String("0,00") && Texto2(q.value(1).toDouble()) != QLatin1String("0,00"))
                    return TRecusaFechamento{QStringLiteral("Nota fiscal não possui substituição tributária,\rmas item %1 possui "
                                                            "valor de MVA!")
                                                 .arg(q.value(0).toInt()),
                                             QString()};
            }
            // Known only after the loop, since the same pass both looks for items and checks their
            // MVA.
            if (!algum) return TRecusaFechamento{QStringLiteral("Informe os itens da nota!"), QStringLiteral("btnIncluirItem")};
        }
    }
    // Three conditions must meet: the header has an operation, the invoice has items, and none of
    // them agrees with it. One matching item is enough to pass, and an invoice without items is
    // not refused here.
    if (c.CodNat &&
        ValorSQL(QStringLiteral("Select Count(*) from ItemNF Where CodFor = ? and NumNF = ?"), {codFor, numNF}, db).toInt() > 0 &&
        // An item without a fiscal operation takes the header's when the header is saved.
        ValorSQL(QStringLiteral("Select Count(*) from ItemNF Where CodFor = ? and NumNF = ? and (CodNat = ? or CodNat is null)"),
                 {codFor, numNF, *c.CodNat},
                 db)
                .toInt() == 0)
        return TRecusaFechamento{QStringLiteral("O CFOP informado no cabecalho não consta em nenhum item da nota!"),
                                 QStringLiteral("CFOP")};
    return std::nullopt;
}

}  // namespace orv
