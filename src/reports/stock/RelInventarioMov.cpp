/*
 * Sums an inventory count and four kinds of movement per product, combines them into a balance,
 * and serves the result to a grid, a workbook and a printed list. The SQL pieces at the top define
 * what each movement column counts; the collector groups them by product, while the detail query
 * reuses them to list the documents behind one number. The collector joins sums, names and
 * products in memory by code and hands back a vector that the cell, table and print functions read
 * without going to the database again. Titles, cells and print columns share one order, so a
 * column added to one has to be added to the others.
 */
#include "reports/stock/RelInventarioMov.h"

#include "catalog/Cadastros.h"
#include "foundation/LeituraSQL.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace orv::relatorios::estoque {

namespace {

// Clears binary residue before a quantity is compared with zero: 0.1 + 0.2 - 0.3 leaves about
// 5.6E-17 in a double, which becomes 0 here. Halves round away from zero.
double Arredonda4(double v) { return std::round(v * 10000.0) / 10000.0; }

// Receipts and NF-e carry a time of day: the period runs to the end of its last day.
QVariantMap Periodo(const TPeriodoInventarioMov& p) {
    // The bounds are half open and go with the >= and < of the SQL pieces. A period of 1 to 31
    // March binds 1 March 00:00 and 1 April 00:00, so a receipt of 31 March 18:30 is in and one of
    // 1 April 00:00 is out.
    return {{QStringLiteral("pDataMovIni"), QDateTime(p.DataMovIni, QTime())},
            {QStringLiteral("pDataMovFim"), QDateTime(p.DataMovFin.addDays(1), QTime())}};
}

// What each column counts, shared by its sum and its detail so the two cannot drift apart.
// Entries: closed invoices, in stock units (an item without a packing count is one unit a pack).
const QString kDeEntradas = QStringLiteral(
    " From ItemNF I Inner Join NF On I.CodFor = NF.CodFor And I.NumNF = NF.NumNF"
    " Where NF.Status = 'S' And NF.DtEntrada >= :pDataMovIni And NF.DtEntrada < :pDataMovFim");
// Three packs of 12 count as 36 units. Coalesce replaces a null packing count alone; a stored zero
// still multiplies to zero.
const QString kQtdEntradas = QStringLiteral("I.Qtd * Coalesce(I.QtdEmb, 1)");
// A null Cancelado has to count as not cancelled. Compared directly with 'S' it would give unknown
// in SQL and the receipt would drop out of the sum.
const QString kDeCupons = QStringLiteral(
    " From CupomFiscalItens I Inner Join CupomFiscal C On I.CodCupom = C.CodCupom"
    " Where Coalesce(C.Cancelado, 'N') <> 'S' And C.Data >= :pDataMovIni And C.Data < :pDataMovFim");
// The join to NatOper supplies the fiscal code that the two suffixes below test. This text ends
// inside its Where clause, so whatever is appended must begin with And.
const QString kDeNfe = QStringLiteral(
    " From NfVendaItens I Inner Join NFVenda N On I.NumNF = N.NumNF Inner Join NatOper NA On I.CodNat = NA.CodNat"
    " Where N.Status in (-1, -2) And N.DataEmi >= :pDataMovIni And N.DataEmi < :pDataMovFim");
// An outgoing x.929 invoice documents a sale already on a fiscal receipt: its goods left once.
const QString kNfeSaida = QStringLiteral(
    " And (NA.CodFiscal Like '5%' Or NA.CodFiscal Like '6%') And Mod(NA.CodFiscal, 1000) <> 929");
// The first digit of the fiscal code sets the direction, so an item can fall in at most one of the
// two NF-e columns.
const QString kNfeEntrada = QStringLiteral(
    " And (NA.CodFiscal Like '1%' Or NA.CodFiscal Like '2%' Or NA.CodFiscal Like '3%')");

// A sum per product, kept by code: the products are then read in their stored order, which the
// engine serves faster than a walk along the key.
QHash<int, double> SomaPorProduto(const QString& de, const QString& qtd, const QVariantMap& parametros, QSqlDatabase db) {
    QHash<int, double> r;
    for (TLeituraSQL q(QStringLiteral("Select I.CodPro, Sum(") + qtd + QStringLiteral(")") + de + QStringLiteral(" Group By 1"),
                       parametros, db);
         q.Proxima();)
        if (!q.Nulo(0)) r.insert(q.Inteiro(0), q.Real(1));
    return r;
}

// The position of a title is the column number that CelulaInventarioMov switches on; the two lists
// change together.
const char* const kTitulos[] = {"Cód.produto", "Ref.fabricante", "Descrição",     "Fabricante",    "Qtd.inv.",
                                "Qtd.entr.",   "Qtd.cupom",      "Qtd.nfe saida", "Qtd.nfe entr.", "Saldo"};

}  // namespace

// Asks for the presence of a row, not for its quantity, so a date whose counts are all zero still
// answers true.
bool ExisteInventario(const QDate& dataInv, QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select First 1 CodPro From InventarioEstoque Where DataInv = ?"), {dataInv}, db).isValid();
}

// Joins by code in memory: one hash per quantity, one per name table, then a single pass over the
// products. A code that has movement but no row in Produtos does not appear. The count date and
// the period are independent inputs; the balance adds the period's movements to the count as they
// are given.
QVector<TLinhaInventarioMov> ColetaInventarioMov(const TPeriodoInventarioMov& p, const std::function<void(const QString&)>& status,
                                                 QSqlDatabase db) {
    // Lets the steps below announce themselves without testing for an absent callback each time.
    auto mostra = [&](const QString& t) {
        if (status) status(t);
    };
    mostra(QStringLiteral("Consultando produtos"));
    // The products alone, walked by their key, and the two names from tables read whole: joined,
    // the engine sorts the whole catalogue before the first row. A code without its name row
    // leaves the product out, as the join would.
    const QHash<int, QString> fabricantes = NomesCadastro(TCadastro::Fabricantes, db);
    const QHash<int, QString> descricoes = NomesCadastro(TCadastro::DescProd, db);
    // The counts of a date summed per product: a product counted on two shelves is one row.
    const QHash<int, double> inventario = SomaPorProduto(QStringLiteral(" From InventarioEstoque I Where I.DataInv = :pDataInv"), QStringLiteral("I.Quantidade"),
                               QVariantMap{{QStringLiteral("pDataInv"), p.DataInv}}, db);
    mostra(QStringLiteral("Consultando entradas"));
    const QHash<int, double> entradas = SomaPorProduto(kDeEntradas, kQtdEntradas, Periodo(p), db);
    mostra(QStringLiteral("Consultando cupom fiscal"));
    const QHash<int, double> cupons = SomaPorProduto(kDeCupons, QStringLiteral("I.Qtd"), Periodo(p), db);
    mostra(QStringLiteral("Consultando nota fiscal eletrônica"));
    // The same From text serves both NF-e sums and the suffix alone separates them, as it does in
    // DetalheInventarioMov.
    const QHash<int, double> saidas = SomaPorProduto(kDeNfe + kNfeSaida, QStringLiteral("I.Qtd"), Periodo(p), db);
    const QHash<int, double> entradasNfe = SomaPorProduto(kDeNfe + kNfeEntrada, QStringLiteral("I.Qtd"), Periodo(p), db);
    // Every product is read: a scan in stored order, not a range walked through the key index.
    TLeituraSQL produtos(QStringLiteral("Select P.CodPro, P.CodProFabr, P.CodDescPro, P.CodFabr From Produtos P Where P.CodPro + 0 > 0"),
                         QVariantList{}, db);
    QVector<TLinhaInventarioMov> r;
    // Counts rows read, including those left out further down, so the text appears at products 1,
    // 1001, 2001 and so on. Without a callback the counter does not move.
    int n = 0;
    while (produtos.Proxima()) {
        // The status line is kept for the eye: rewritten every thousand products, not each one.
        if (status && (++n % 1000) == 1) status(QStringLiteral("Produto %1").arg(n));
        TLinhaInventarioMov l;
        l.CodPro = produtos.Inteiro(0);
        // Each quantity is rounded as it is stored, which is what lets the test below compare with
        // exact zero.
        l.Qtdinv = Arredonda4(inventario.value(l.CodPro));
        l.QtdEnt = Arredonda4(entradas.value(l.CodPro));
        l.QtdCF = Arredonda4(cupons.value(l.CodPro));
        l.QtdNfeSai = Arredonda4(saidas.value(l.CodPro));
        l.QtdNfeEnt = Arredonda4(entradasNfe.value(l.CodPro));
        // The five quantities are tested one by one, not through the balance: 5 units in and 5
        // sold give a balance of 0, but the product moved and stays listed.
        if (l.Qtdinv == 0 && l.QtdEnt == 0 && l.QtdCF == 0 && l.QtdNfeSai == 0 && l.QtdNfeEnt == 0) continue;
        const auto des = descricoes.constFind(produtos.Inteiro(2));
        const auto fab = fabricantes.constFind(produtos.Inteiro(3));
        // Stands in for the inner joins. A null code never matches in a join, so it is refused
        // explicitly and not left to the hash lookup.
        if (produtos.Nulo(2) || produtos.Nulo(3) || des == descricoes.constEnd() || fab == fabricantes.constEnd()) continue;
        l.CodProFabr = produtos.Texto(1);
        l.DescDescPro = *des;
        l.DesFabr = *fab;
        // A count of 10, 24 bought, 3 on receipts, 5 out and 1 in by NF-e give 10 + 24 - 3 - 5 + 1
        // = 27. The result is rounded again because adding rounded doubles can bring residue back.
        l.Saldo = Arredonda4(l.Qtdinv + l.QtdEnt - l.QtdCF - l.QtdNfeSai + l.QtdNfeEnt);
        r << l;
    }
    // The products were read in stored order, so the order by code is made here.
    std::sort(r.begin(), r.end(), [](const TLinhaInventarioMov& a, const TLinhaInventarioMov& b) { return a.CodPro < b.CodPro; });
    mostra(QString());
    return r;
}

// The field is chosen by the column's title because the pages differ in layout: receipts show the
// quantity before the number, the others after it. The texts must match those set in
// DetalheInventarioMov, and a title not named here gets Nome, as Fornecedor and Cliente do. Both
// indexes must be in range.
QVariant TDetalheMov::Celula(int linha, int coluna) const {
    const TLinhaDetalheMov& l = Linhas[linha];
    const QString& t = Titulos[coluna];
    if (t == QStringLiteral("Data")) return l.Data;
    if (t == QStringLiteral("Qtde.")) return l.Qtde;
    if (t == QStringLiteral("Nº nota") || t == QStringLiteral("COO")) return l.Numero;
    return l.Nome;
}

// Each page's query selects date, number, quantity and name in that order, whatever order its
// titles have, so one loop can read them all. A document holding the product on two items gives
// two lines.
TDetalheMov DetalheInventarioMov(TDetalheInventarioMov pagina, int codPro, const TPeriodoInventarioMov& p, QSqlDatabase db) {
    TDetalheMov d;
    QString sql;
    switch (pagina) {
    case TDetalheInventarioMov::Entradas:
        d.Titulos = {QStringLiteral("Data"), QStringLiteral("Nº nota"), QStringLiteral("Qtde."), QStringLiteral("Fornecedor")};
        // The shared text is cut at " Where " so that the supplier's join can go between the
        // tables and the conditions; rewriting that separator in kDeEntradas would break the cut.
        // The join is a left one so that an invoice without a supplier row is still listed and the
        // lines still add up to the column.
        sql = QStringLiteral("Select NF.DtEntrada, NF.NumNF, ") + kQtdEntradas + QStringLiteral(", Fo.NomeFor") +
              kDeEntradas.section(QStringLiteral(" Where "), 0, 0) +
              QStringLiteral(" Left Join Fornecedores Fo On NF.CodFor = Fo.CodFor Where ") +
              kDeEntradas.section(QStringLiteral(" Where "), 1);
        break;
    case TDetalheInventarioMov::CupomFiscal:
        // The imported receipts carry no customer: the page shows the receipt's COO.
        d.Titulos = {QStringLiteral("Data"), QStringLiteral("Qtde."), QStringLiteral("COO")};
        // The constant fills the fourth place that the reading loop expects; the page has no title
        // for it.
        sql = QStringLiteral("Select C.Data, C.COO, I.Qtd, ''") + kDeCupons;
        break;
    case TDetalheInventarioMov::NfeSaida:
    case TDetalheInventarioMov::NfeEntrada:
        d.Titulos = {QStringLiteral("Data"), QStringLiteral("Nº nota"), QStringLiteral("Qtde."), QStringLiteral("Cliente")};
        // Cut and joined as for the entries, with the customer optional for the same reason.
        sql = QStringLiteral("Select N.DataEmi, N.NumNF, I.Qtd, Cl.NomeCli") + kDeNfe.section(QStringLiteral(" Where "), 0, 0) +
              QStringLiteral(" Left Join Clientes Cl On N.CodCli = Cl.CodCli Where ") + kDeNfe.section(QStringLiteral(" Where "), 1) +
              (pagina == TDetalheInventarioMov::NfeSaida ? kNfeSaida : kNfeEntrada);
        break;
    }
    // Can be appended to any of the branches because each text ends inside its Where clause. The
    // order is by date, then by document number.
    sql += QStringLiteral(" And I.CodPro = :pCodPro Order By 1, 2");
    QVariantMap v = Periodo(p);
    v.insert(QStringLiteral("pCodPro"), codPro);
    for (TLeituraSQL q(sql, v, db); q.Proxima();)
        d.Linhas << TLinhaDetalheMov{q.Data(0), q.Texto(1), q.Real(2), q.Texto(3)};
    return d;
}

QStringList TitulosInventarioMov() {
    QStringList r;
    for (const char* t : kTitulos) r << QString::fromUtf8(t);
    return r;
}

// Any column past 8 gives the balance, so a new column needs its own case before the default.
QVariant CelulaInventarioMov(const TLinhaInventarioMov& l, int coluna) {
    switch (coluna) {
    case 0: return l.CodPro;
    case 1: return l.CodProFabr;
    case 2: return l.DescDescPro;
    case 3: return l.DesFabr;
    case 4: return l.Qtdinv;
    case 5: return l.QtdEnt;
    case 6: return l.QtdCF;
    case 7: return l.QtdNfeSai;
    case 8: return l.QtdNfeEnt;
    default: return l.Saldo;
    }
}

// The table keeps a reference to the rows, not a copy: the vector must outlive the table and keep
// its contents until the export has read it.
TTabelaExportacao TabelaInventarioMov(const QVector<TLinhaInventarioMov>& linhas) {
    TTabelaExportacao t;
    t.Titulos = TitulosInventarioMov();
    t.Linhas = int(linhas.size());
    t.Valor = [&linhas](int l, int c) { return CelulaInventarioMov(linhas[l], c); };
    return t;
}

void ConfiguraInventarioMov(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 120;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de inventário/movimentação");
    rdp.Config.CaptionSetup = QStringLiteral("Visualização");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de relatório");
}

void MontaInventarioMov(TImpressoraTexto& rdp, const QVector<TLinhaInventarioMov>& linhas) {
    // The titles are spaced to end where the values end: six masks of 7 characters start at 67,
    // 76, 85, 94, 103 and 112, so Invent ends at column 73 and Saldo at 118, within the 120 of the
    // page.
    const QString titulos = QStringLiteral(
        "Cod.pr   Cod.fabr.     Descricao                 Fabricante        Invent  Entrada    Cupom  NFe sai  NFe ent    Saldo");
    const QString m = QStringLiteral("###0.00");
    TFluxoPagina fluxo(rdp, 64);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(QStringLiteral("Relatorio de inventário/movimentação"));
        p.Texto(6, 1, titulos);
        p.DefineLinha(7);
    };
    fluxo.Repeticao = [&](TFluxoPagina& p) {
        p.Texto(1, 110, QStringLiteral("Pagina: ") + QString::number(p.Pagina()));
        p.Texto(2, 1, titulos);
        p.DefineLinha(3);
    };
    fluxo.Inicia();
    double s[6] = {};
    for (const TLinhaInventarioMov& l : linhas) {
        const int L = fluxo.Proxima();
        fluxo.Texto(L, 1, QString::number(l.CodPro));
        fluxo.Texto(L, 10, l.CodProFabr);
        // Cut to 25 characters, the description ends at column 48, before the manufacturer at 50;
        // that one, cut to 15, ends at 64, before the first value at 67.
        fluxo.Texto(L, 24, l.DescDescPro.left(25));
        fluxo.Texto(L, 50, l.DesFabr.left(15));
        // The balance is worked out from the five quantities on the line and does not read Saldo;
        // the formula must stay the same as the collector's.
        const double v[6] = {l.Qtdinv, l.QtdEnt, l.QtdCF, l.QtdNfeSai, l.QtdNfeEnt,
                             l.Qtdinv + l.QtdEnt - l.QtdCF - l.QtdNfeSai + l.QtdNfeEnt};
        // The totals add the four-decimal quantities, not the two decimals printed: two rows of
        // 0.004 add 0.008 to the sum.
        for (int i = 0; i < 6; ++i) {
            fluxo.Valor(L, 67 + 9 * i, m, v[i]);
            s[i] += v[i];
        }
    }
    // Reached with an empty list too, which prints totals of zero.
    const int T = fluxo.Proxima();
    fluxo.Texto(T, 1, QStringLiteral("Totais                                                            "
                                     "-------  ------- -------- -------- -------- --------"));
    const int V = fluxo.Proxima();
    for (int i = 0; i < 6; ++i) fluxo.Valor(V, 67 + 9 * i, m, s[i]);
}

// Takes rows already collected and needs no connection, so the paper shows the same figures as the
// caller's rows.
bool ImprimeInventarioMov(const QVector<TLinhaInventarioMov>& linhas) {
    TImpressoraTexto rdp;
    ConfiguraInventarioMov(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaInventarioMov(r, linhas); }, kMsgErroRelatorio,
                            TTratamentoErro::Repassa);
}

}  // namespace orv::relatorios::estoque
