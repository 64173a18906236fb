/*
 * Works out cost, sale and profit for the lines of uncancelled orders and prints them by order,
 * maker, seller or customer activity, with an optional list of returns at the end.
 * ImprimeLucratividade checks the filters and starts the job, and MontaLucratividade picks the
 * layout from Tipo. The layouts share the SQL fragments, the filters of AdicionaFiltros and the
 * page state in TPaginas, whose Quebra decides what a new page begins with. Devolucoes has to run
 * last because it replaces Quebra. Order adjustments are split by ParteAjuste, except in the
 * seller layout, where the SQL applies them as a factor.
 */
#include "reports/sales/RelLucratividade.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <QHash>
#include <QVector>

namespace orv::relatorios::lucratividade {

namespace {

const int kLargura = 132;
// Rows stop at this line, while closing blocks checked by Cabe are measured against the full page
// length, so totals can use the lines below the last row.
const int kUltimaLinha = 60;
const QString kM10 = QStringLiteral("######0.00");

// The order's total and adjustment: the sum of its discount amounts less its surcharge.
const QString kAjusteSql = QStringLiteral(
    "Coalesce(a.VlrDescFin, 0) + Coalesce(a.VlrDescAgrup, 0) + Coalesce(a.VlrDescTr, 0) - Coalesce(a.VlrAcrescTr, 0)");
// The line's and the order's percentages follow one another: 2 units at 10 with 10% and 5% give 20
// * 0.90 * 0.95 = 17.10. The order's adjustment is not in this value yet.
const QString kVendaSql = QStringLiteral("b.PreVenda * b.Qtd * (1 - (Coalesce(b.Desconto, 0)/100)) * (1 - (Coalesce(a.Desconto, 0)/100))");
// What an order's lines are worth after its adjustment, as a factor of their value; 1 for an
// order whose total is not above 0.
const QString kFatorSql = QStringLiteral("(Case When a.TotalPed > 0 Then (a.TotalPed - (") + kAjusteSql +
                          QStringLiteral(")) / a.TotalPed Else 1 End)");

// The lines are reached from the period's orders: the product's key is kept off the lines' index
// on it, or a small catalogue would lead the engine through every line ever sold.
const QString kJuncoes = QStringLiteral(
    "From Pedidos a Inner Join PedidosItens b on a.CodPed = b.CodPed Inner Join Produtos c on c.CodPro = b.CodPro + 0 "
    "Inner Join Vendedores e on a.CodVen = e.CodVen Left Join Orcamentos f on a.CodOrc = f.CodOrc "
    "Inner Join Clientes CL on a.CodCli = CL.CodCli Inner Join DescProd dp on c.CodDescPro = dp.CodDescPro");

bool Preenchido(const QString& t) { return !TextoVazio(t); }

// Pages of one run: the report's own header, the line counter, the blocks that must fit.
struct TPaginas {
    TImpressoraTexto& r;
    const TFiltrosLucratividade& f;
    // L is the line the next text goes on. T, V and P write there without moving it, so the caller
    // advances it after each finished line.
    int L = 1, Pag = 0;
    bool comecou = false;

    // The first call does not ask the printer for a new page, since printing begins on one. It
    // leaves L at 6 when the period is printed and at 5 when it is not.
    void Cabecalho() {
        if (comecou) r.NovaPagina();
        comecou = true;
        ++Pag;
        L = 1;
        const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QString pagina = QStringLiteral("Pag. ") + QString::number(Pag);
        r.Imprime(1, 1, QStringLiteral("ORVALIS - VERSAO 6"));
        // Right-aligned: 19 characters in 132 columns start at 132 - 19 + 1 = 114 and end on the
        // last column.
        r.Imprime(1, kLargura - int(agora.size()) + 1, agora);
        r.Imprime(2, kLargura - int(pagina.size()) + 1, pagina);
        r.Imprime(3, (kLargura - int(kTitulo.size())) / 2 + 1, kTitulo);
        L = 4;
        if (Preenchido(f.DataIni)) {
            r.Imprime(L, 1, QStringLiteral("Período : ") + f.DataIni + QStringLiteral(" a ") + f.DataFin);
            ++L;
        }
        r.Imprime(L, 1, QString(kLargura, QLatin1Char('-')));
        ++L;
    }
    // What a new page begins with in the part being printed: the page header and, after it, the
    // layout's headings; the returns list repeats only its heading.
    std::function<void()> Quebra = [this] {
        // The lambda holds this object's address, so TPaginas must be passed by reference, as the
        // layouts do. A copy would go on counting lines and printing through the original.
        Cabecalho();
        if (Titulos) Titulos();
    };
    // PorPV leaves this empty because its headings belong to each order, and Quebra then prints
    // the page header alone.
    std::function<void()> Titulos{};
    // A closing block of n lines from the current one (totals): a new page with its headings when
    // it would pass the page's end.
    void Cabe(int n) {
        if (!BlocoCabe(L, n, r.TamanhoQteLinhas())) Quebra();
    }
    // A group's heading with its first row (n lines in all): above the last row line, or a new page.
    void Bloco(int n) {
        if (!BlocoCabe(L, n, kUltimaLinha)) Quebra();
    }
    // Starts a page without a header but still counts it in Pag, so the numbering goes on
    // correctly.
    void NovaPagina() {
        r.NovaPagina();
        ++Pag;
        L = 1;
    }
    void T(int coluna, const QString& t) { r.Imprime(L, coluna, t); }
    void V(int coluna, const QString& m, double v) { r.ImprimeValor(L, coluna, m, v); }
    // The percentage, or "-" under the mask's last digits when it has no divisor.
    void P(int coluna, const QString& m, std::optional<double> v) {
        // The dash goes four characters before the end of the mask: a mask of 7 at column 123 puts
        // it at 126, and one of 10 at column 80 puts it at 86.
        if (v) V(coluna, m, *v);
        else T(coluna + int(m.size()) - 4, QStringLiteral("-"));
    }
};

// The joins, the valid orders, the maker-0 rule and the filter lines of a layout's queries.
void BaseResumo(TConsultaRelatorio& c, const TFiltrosLucratividade& f, const QString& juncoes) {
    // The extra joins are appended directly to the common ones, so their text must begin with a
    // blank. The caller adds the Select before this call and any grouping or ordering after it.
    c.Adiciona(kJuncoes + juncoes);
    c.Adiciona(QStringLiteral("Where a.Cancelado = 'N'"));
    if (!f.ProdDinamico) c.Adiciona(QStringLiteral("and c.CodFabr <> 0"));
    AdicionaFiltros(c, f);
}

// Lists the returns dated inside the period and takes none of the other filters, so its figures
// can cover orders that the layout above left out. It needs both dates, which ValidaLucratividade
// demands when returns are asked for.
void Devolucoes(TPaginas& p, QSqlDatabase db) {
    if (!p.f.Devolucoes) return;
    // The end is sent as midnight after the last day and compared with "less than", so a return at
    // 18:30 on the last day still counts.
    const QDate ini = DataDigitada(p.f.DataIni), fin = DataDigitada(p.f.DataFin);
    // Each return valued with its own discount, as the returns report values it.
    TLeituraSQL q(QStringLiteral(
                      "Select DV.CodPed, P.CodPro, P.CodProFabr, F.DesFabr, D.DescDescPro, CL.NomeCli, Sum(DV.Qtd) Qtd, "
                      "Sum(DV.Qtd * DV.PreVenda * (1 - Coalesce(DV.Desconto, 0) / 100)) Valor From Devolucoes DV "
                      "Inner Join Produtos P On DV.CodPro = P.CodPro Left Join Fabricantes F On P.CodFabr = F.CodFabr "
                      "Left Join DescProd D On P.CodDescPro = D.CodDescPro Inner Join Pedidos PV On DV.CodPed = PV.CodPed "
                      "Left Join Clientes CL On PV.CodCli = CL.CodCli Where DV.DataDev >= :pDataIni And DV.DataDev < :pDataFin "
                      "Group By 1, 2, 3, 4, 5, 6 Order By 1, 2"),
                  QVariantMap{{QStringLiteral("pDataIni"), QDateTime(ini, QTime(0, 0))},
                              {QStringLiteral("pDataFin"), QDateTime(fin.addDays(1), QTime(0, 0))}},
                  db);
    // With no returns in the period nothing is printed, not even the list's title.
    if (!q.Proxima()) return;
    const QString heading = QStringLiteral(
        "PV        Cliente             Cod.Prod. Ref.Fabricante      Fabricante          Descricao produto             Qtde          Valor");
    p.L += 2;
    // The list's title, its heading and its first return together above the last row line.
    p.Bloco(3);
    p.T(1, QStringLiteral("DEVOLUCOES NO PERIODO :"));
    ++p.L;
    p.T(1, heading);
    ++p.L;
    // Replaced after the list's first lines are out, so a break before them still brings the full
    // page header. The lambda refers to the local heading and is valid just while this method
    // runs, which is why nothing may break a page after it returns.
    p.Quebra = [&] {
        p.NovaPagina();
        p.T(1, heading);
        ++p.L;
    };
    double qtd = 0, valor = 0;
    // The first row was already fetched by the test for an empty list, so the loop prints before
    // it reads on.
    do {
        p.T(1, q.Texto(0));
        p.T(11, q.Texto(5).left(19));
        p.T(31, q.Texto(1));
        p.T(41, q.Texto(2));
        p.T(61, q.Texto(3).left(19));
        p.T(81, q.Texto(4).left(29));
        p.V(109, QStringLiteral("##0.00"), q.Real(6));
        p.V(117, QStringLiteral("#########0.00"), q.Real(7));
        qtd += q.Real(6);
        valor += q.Real(7);
        ++p.L;
        // Tested after the row, so when the last row fills the page the totals go to a new one
        // under the repeated heading.
        if (p.L > kUltimaLinha) p.Quebra();
    } while (q.Proxima());
    p.Cabe(2);
    p.T(109, QStringLiteral("------"));
    p.T(117, QStringLiteral("-------------"));
    ++p.L;
    p.V(109, QStringLiteral("##0.00"), qtd);
    p.V(117, QStringLiteral("#########0.00"), valor);
}

// Reads the lines sorted by order and treats a change of order number as the end of the previous
// one. Without that sort an order would be split into several groups and its freight added more
// than once.
void PorPV(TPaginas& p, QSqlDatabase db) {
    const TFiltrosLucratividade& f = p.f;
    TConsultaRelatorio c;
    c.Adiciona(QStringLiteral("Select a.CodPed, b.CodPro, b.PreCus, b.Qtd, b.PreVenda PreBruto, "
                              "(b.PreVenda * (1 - (Coalesce(b.Desconto, 0)/100))) * (1 - (Coalesce(a.Desconto, 0)/100)) As PrecoVenda, "
                              "dp.DescDescPro, c.CodProFabr, c.ReferenciaInterna, e.NomeVen, CL.NomeCli, a.ValFrete, a.ValDespAce, "
                              "a.TotalPed, ") +
               kAjusteSql + QStringLiteral(" As Ajuste"));
    BaseResumo(c, f, QString());
    c.Adiciona(QStringLiteral("Order by a.CodPed, b.CodPro"));
    TLeituraSQL q = c.Abre(db);
    // Each bound of the profit range is optional, and a blank one leaves that side open.
    const bool comLucroIni = Preenchido(f.LucroIni), comLucroFin = Preenchido(f.LucroFin);
    const double lucroIni = comLucroIni ? RealDigitado(f.LucroIni) : 0;
    const double lucroFin = comLucroFin ? RealDigitado(f.LucroFin) : 0;
    p.Cabecalho();
    // Kept outside the loop because the order's heading may be printed again above the totals,
    // after the reading has ended.
    QString cabecalhoPV;
    auto imprimeCabecalhoPV = [&] {
        p.T(1, cabecalhoPV);
        ++p.L;
        const struct {
            int col;
            const char* t;
        } titulos[] = {{1, "Ref.Int."}, {12, "Ref.Fabr."}, {28, "Descrição"}, {50, "Pre Bruto"}, {64, "Desc(%)"}, {73, "Pre Liq  "},
                       {86, "Qtd"},     {91, "Pr.Venda"},  {101, "Pr.Custo"}, {113, "Lucro $"},  {123, "Lucro %"}};
        for (const auto& t : titulos) p.T(t.col, QString::fromUtf8(t.t));
        ++p.L;
    };
    double vendas = 0, custos = 0, frete = 0, despesas = 0;
    double pedVenda = 0, pedCusto = 0;
    int impressas = 0;
    QString pedido;
    // Prints the subtotal just for orders with more than one printed line, as a single line is its
    // own total. Right after a page header L is at most 6, and then neither the subtotal nor the
    // blank line is printed. The order's sums go into the grand totals in either case and are
    // cleared for the next order.
    auto fechaPedido = [&] {
        if (impressas > 0 && p.L > 6) {
            if (impressas > 1) {
                p.Cabe(2);
                p.T(91, QStringLiteral("--------"));
                p.T(101, QStringLiteral("--------"));
                p.T(111, QStringLiteral("---------"));
                p.T(123, QStringLiteral("-------"));
                ++p.L;
                p.V(89, kM10, pedVenda);
                p.V(99, kM10, pedCusto);
                p.V(111, QStringLiteral("#####0.00"), pedVenda - pedCusto);
                p.P(123, QStringLiteral("###0.00"), Percentual(f.Contribuicao, pedVenda, pedCusto));
                ++p.L;
            }
            ++p.L;
        }
        vendas += pedVenda;
        custos += pedCusto;
        pedVenda = pedCusto = 0;
        impressas = 0;
    };
    while (q.Proxima()) {
        if (p.L > kUltimaLinha) p.Cabecalho();
        const QString cod = q.Texto(0);
        // Freight and expenses come repeated on each line of the order, so they are added once,
        // when the number changes: an order of three lines with freight 20 adds 20, not 60.
        if (cod != pedido) {
            if (!pedido.isEmpty()) fechaPedido();
            pedido = cod;
            frete += q.Real(11);
            despesas += q.Real(12);
            cabecalhoPV = QStringLiteral("PV : ") + cod + QStringLiteral("   Cliente: ") + q.Texto(10) + QStringLiteral("   Vendedor: ") +
                          q.Texto(9);
        }
        const double qtd = q.Real(3), preCus = q.Real(2), precoVenda = q.Real(5), bruto = q.Real(4);
        // A line worth 90 in an order of 180 with an adjustment of 10 bears 5 of it, so its sale
        // becomes 85.
        const double parte = ParteAjuste(precoVenda * qtd, q.Real(13), q.Real(14));
        const double venda = qtd * precoVenda - parte, custo = qtd * preCus;
        // The range always compares markups.
        if (comLucroIni || comLucroFin) {
            // A line of cost 0 has no markup and is compared as 0, so a lower bound of 5 drops it.
            // Both bounds are inclusive, and a dropped line is left out of the subtotal and totals
            // too.
            const double markup = Markup(venda, custo).value_or(0.0);
            if (comLucroIni && lucroIni > markup) continue;
            if (comLucroFin && lucroFin < markup) continue;
        }
        if (impressas == 0) {
            // The order's heading, its titles and its first line together above the last row line.
            p.Bloco(3);
            imprimeCabecalhoPV();
        }
        // The line's share is taken back to one unit: 2 units at 45 with a share of 5 show 45 -
        // 2.50 = 42.50. The test avoids dividing by a quantity of 0.
        const double unitario = qtd != 0 ? precoVenda - parte / qtd : precoVenda;
        p.T(1, q.Texto(8));
        p.T(12, q.Texto(7));
        p.T(28, q.Texto(6).left(20));
        p.V(50, QStringLiteral("#####0.00"), bruto);
        // Compares the gross price with the unit price after all discounts, the order's adjustment
        // included: 50 against 42.50 shows 15%.
        p.V(64, QStringLiteral("###0.00"), DescontoPercentual(bruto, unitario));
        p.V(71, QStringLiteral("#####0.00"), unitario);
        p.V(83, QStringLiteral("##0.00"), qtd);
        p.V(91, QStringLiteral("####0.00"), venda);
        p.V(101, QStringLiteral("####0.00"), custo);
        // Without a cost there is no profit to show for the line, so dashes take its place. Its
        // sale still goes into the order's subtotal.
        if (preCus > 0) {
            p.V(111, QStringLiteral("#####0.00"), venda - custo);
            p.V(123, QStringLiteral("###0.00"), Percentual(f.Contribuicao, venda, custo).value_or(0.0));
            pedCusto += custo;
        } else {
            p.T(117, QStringLiteral("-"));
            p.T(126, QStringLiteral("-"));
        }
        pedVenda += venda;
        ++impressas;
        ++p.L;
    }
    // The loop closes an order when the next one begins, so the last one is closed here. An empty
    // number means that no line was read.
    if (!pedido.isEmpty()) fechaPedido();
    p.L += 2;
    // When the totals start a new page, the last order's heading is repeated above them, provided
    // there was an order.
    if (p.L > kUltimaLinha) {
        p.Cabecalho();
        if (!cabecalhoPV.isEmpty()) imprimeCabecalhoPV();
    }
    p.Cabe(6);
    const int L = p.L;
    p.T(1, QStringLiteral("TOTAIS : "));
    p.T(10, QStringLiteral("Total das Vendas  : ") + FormataAlinhado(kM10, vendas));
    p.T(70, QStringLiteral("Total dos Custos  : ") + FormataAlinhado(kM10, custos));
    p.r.Imprime(L + 1, 70, QStringLiteral("Total do Lucro    : ") + FormataAlinhado(kM10, vendas - custos));
    // The percentage line needs a cost above 0, and it still shows a dash when the margin is asked
    // for and the sales come to 0.
    if (custos > 0) {
        const std::optional<double> perc = Percentual(f.Contribuicao, vendas, custos);
        p.r.Imprime(L + 2, 70, QStringLiteral("Total Lucro Perc. : ") + (perc ? FormataAlinhado(kM10, *perc) : QStringLiteral("         -")));
    }
    // The left-hand amounts are stacked with no gaps, each taking the next line when it is above
    // 0. The grand total appears just when there is freight or an expense to add to the sales.
    int l = L;
    if (frete > 0) p.r.Imprime(++l, 10, QStringLiteral("Total frete       : ") + FormataAlinhado(kM10, frete));
    if (despesas > 0) p.r.Imprime(++l, 10, QStringLiteral("Total desp.acess. : ") + FormataAlinhado(kM10, despesas));
    if (frete > 0 || despesas > 0)
        p.r.Imprime(++l, 10, QStringLiteral("Total geral       : ") + FormataAlinhado(kM10, vendas + frete + despesas));
    // Moves past the longer of the two columns: freight, expenses and grand total reach L + 3, so
    // the next free line is L + 4, and with none of them it is L + 3.
    p.L = qMax(l, L + 2) + 1;
    Devolucoes(p, db);
}

// A maker or a customer activity. Venda is the sale before the order adjustments and Desconto the
// sum of their shares, so the printed sale is Venda less Desconto. Desconto is negative when
// surcharges outweigh discounts.
struct TGrupo {
    int Codigo = 0;
    QString Nome;
    double Venda = 0, Custo = 0, Desconto = 0;
};

// The shares of the order adjustments, summed per group: a query of one row per order and group
// with the order's total and adjustment beside the group's sale in it.
void SomaAjustes(QVector<TGrupo>& grupos, TLeituraSQL& q) {
    // The query must give, in this order, the group's code, the order, the group's sale in it, the
    // order's total and its adjustment. An order of 200 with an adjustment of 10, split 150 and 50
    // between two makers, adds 7.50 to one and 2.50 to the other. Rows of a group that is not in
    // the list are passed over.
    QHash<int, int> indice;
    for (int i = 0; i < grupos.size(); ++i) indice.insert(grupos[i].Codigo, i);
    while (q.Proxima()) {
        const auto it = indice.constFind(q.Inteiro(0));
        if (it == indice.constEnd()) continue;
        grupos[*it].Desconto += ParteAjuste(q.Real(2), q.Real(3), q.Real(4));
    }
}

// Two queries are needed because a share depends on each order's own total, which is lost once
// sales are summed per maker. Both use the same joins and filters, so the shares belong to the
// sales that were summed.
void PorFabricante(TPaginas& p, QSqlDatabase db) {
    const TFiltrosLucratividade& f = p.f;
    auto base = [&](TConsultaRelatorio& c) { BaseResumo(c, f, QStringLiteral(" Inner Join Fabricantes d on c.CodFabr = d.CodFabr")); };
    TConsultaRelatorio c;
    c.Adiciona(QStringLiteral("Select d.CodFabr, d.DesFabr, Sum(b.PreCus * b.Qtd) As PreCus, Sum(") + kVendaSql +
               QStringLiteral(") As PrecoVenda"));
    base(c);
    // Column 4 is the sale before adjustments, so the order of the list can differ slightly from
    // that of the net sales printed.
    c.Adiciona(QStringLiteral("Group By d.CodFabr, d.DesFabr Order by 4 Desc, 1"));
    QVector<TGrupo> grupos;
    double venda = 0, custo = 0;
    {
        // The inner block ends this reading before the second query is opened.
        TLeituraSQL q = c.Abre(db);
        while (q.Proxima()) {
            grupos.append({q.Inteiro(0), q.Texto(1), q.Real(3), q.Real(2), 0});
            venda += q.Real(3);
            custo += q.Real(2);
        }
    }
    TConsultaRelatorio s;
    s.Adiciona(QStringLiteral("Select c.CodFabr, a.CodPed, Sum(") + kVendaSql + QStringLiteral("), a.TotalPed, ") + kAjusteSql);
    base(s);
    s.Adiciona(QStringLiteral("Group By c.CodFabr, a.CodPed, a.TotalPed, a.VlrDescFin, a.VlrDescAgrup, a.VlrDescTr, a.VlrAcrescTr"));
    TLeituraSQL qs = s.Abre(db);
    SomaAjustes(grupos, qs);
    auto titulos = [&] {
        p.T(1, QStringLiteral("Fabricante"));
        p.T(34, QStringLiteral("Preço Venda"));
        p.T(50, QStringLiteral("Preço Custo"));
        p.T(69, QStringLiteral("Lucro $"));
        p.T(83, QStringLiteral("Lucro %"));
        ++p.L;
    };
    // Set for the pages that Quebra opens later. Cabecalho does not call it, so the first page's
    // titles are printed by hand after the header.
    p.Titulos = titulos;
    p.Cabecalho();
    titulos();
    double ajustes = 0;
    for (const TGrupo& g : grupos) {
        if (p.L > kUltimaLinha) p.Quebra();
        const double v = g.Venda - g.Desconto;
        // The name stops before the sale's column, which holds 9.999.999,99.
        p.T(1, g.Nome.left(33));
        p.V(35, kM10, v);
        p.V(51, kM10, g.Custo);
        if (g.Custo > 0) {
            p.V(66, kM10, v - g.Custo);
            p.P(80, kM10, Percentual(f.Contribuicao, v, g.Custo));
        } else {
            p.T(71, QStringLiteral("-"));
            p.T(85, QStringLiteral("-"));
        }
        ajustes += g.Desconto;
        ++p.L;
    }
    if (venda > 0) {
        p.Cabe(2);
        for (int col : {36, 52, 66, 82}) p.T(col, QStringLiteral("---------"));
        ++p.L;
        p.V(35, kM10, venda - ajustes);
        p.V(51, kM10, custo);
        p.V(66, kM10, venda - custo - ajustes);
        // Worked out from the net totals and not averaged over the makers, and left empty when
        // there is no cost.
        const std::optional<double> perc = custo > 0 ? Percentual(f.Contribuicao, venda - ajustes, custo) : std::nullopt;
        if (perc) p.V(80, kM10, *perc);
        else p.T(80, QStringLiteral("    -     "));
        ++p.L;
    }
    Devolucoes(p, db);
}

// Holds what the seller sold directly and what other sellers sold to the customers assigned to
// them. The two flags tell a seller without such sales from one whose sales add up to 0: the first
// prints 0 as the percentage, the second can print a dash.
struct TVendedor {
    int CodVen = 0;
    QString Nome;
    double Venda = 0, Custo = 0, VendaInd = 0, CustoInd = 0;
    bool Direto = false, Indireto = false;
};

// Merges two queries by seller code. Direct sellers come first in name order, and those with just
// indirect sales are appended after them. The adjustment is applied in the SQL: an order of 200
// with an adjustment of 10 has a factor of 0.95, so a line of 100 counts as 95.
QVector<TVendedor> Vendedores(const TFiltrosLucratividade& f, QSqlDatabase db) {
    QVector<TVendedor> r;
    QHash<int, int> indice;
    // An empty selection means all sellers. The test is made here because AdicionaFiltros leaves
    // the seller list out for this layout: a filter on the order's seller would lose the indirect
    // sales made by sellers who are not selected.
    auto marcado = [&](int cod) { return f.Vendedores.isEmpty() || f.Vendedores.contains(cod); };
    TConsultaRelatorio d;
    d.Adiciona(QStringLiteral("Select a.CodVen, Sum(b.PreCus * b.Qtd) As PreCus, Sum(") + kVendaSql + QStringLiteral(" * ") + kFatorSql +
               QStringLiteral(") As PreVenda, e.NomeVen"));
    d.Adiciona(kJuncoes);
    d.Adiciona(QStringLiteral("Where a.Cancelado = 'N'"));
    if (!f.ProdDinamico) d.Adiciona(QStringLiteral("and c.CodFabr <> 0"));
    AdicionaFiltros(d, f);
    d.Adiciona(QStringLiteral("Group By a.CodVen, e.NomeVen Order By e.NomeVen, a.CodVen"));
    {
        TLeituraSQL q = d.Abre(db);
        while (q.Proxima()) {
            if (!marcado(q.Inteiro(0))) continue;
            indice.insert(q.Inteiro(0), int(r.size()));
            r.append({q.Inteiro(0), q.Texto(3), q.Real(2), q.Real(1), 0, 0, true, false});
        }
    }
    // Sales to customers of an external seller made by another seller; the order's adjustment is
    // spread over its lines as in the direct figures.
    TConsultaRelatorio i;
    i.Adiciona(QStringLiteral("Select CL.CodVenExterno, Sum(b.PreCus * b.Qtd) As PreCus, Sum(") + kVendaSql + QStringLiteral(" * ") +
               kFatorSql + QStringLiteral(") As PreVenda, e.NomeVen"));
    i.Adiciona(QStringLiteral(
        "From Pedidos a Inner Join PedidosItens b on a.CodPed = b.CodPed Inner Join Produtos c on c.CodPro = b.CodPro + 0 "
        "Inner Join Clientes CL on a.CodCli = CL.CodCli Inner Join Vendedores e on CL.CodVenExterno = e.CodVen "
        "Left Join Orcamentos f on a.CodOrc = f.CodOrc Inner Join DescProd dp on c.CodDescPro = dp.CodDescPro"));
    // Sales that the external seller made in person are excluded, as they are already in the
    // direct figures.
    i.Adiciona(QStringLiteral("Where a.Cancelado = 'N' and c.CodFabr <> 0 and (CL.CodVenExterno is not null and CL.CodVenExterno <> a.CodVen)"));
    AdicionaFiltros(i, f);
    i.Adiciona(QStringLiteral("Group By e.NomeVen, CL.CodVenExterno Order By e.NomeVen, CL.CodVenExterno"));
    TLeituraSQL q = i.Abre(db);
    while (q.Proxima()) {
        const int cod = q.Inteiro(0);
        auto it = indice.constFind(cod);
        if (it == indice.constEnd()) {
            if (!marcado(cod)) continue;
            indice.insert(cod, int(r.size()));
            r.append({cod, q.Texto(3), 0, 0, 0, 0, false, false});
            // The insertion may move the table's entries, so the position is looked up again
            // before it is used.
            it = indice.constFind(cod);
        }
        TVendedor& v = r[*it];
        v.VendaInd = q.Real(2);
        v.CustoInd = q.Real(1);
        v.Indireto = true;
    }
    return r;
}

void PorVendedor(TPaginas& p, const QVector<TVendedor>& vendedores, QSqlDatabase db) {
    const TFiltrosLucratividade& f = p.f;
    p.Cabecalho();
    const struct {
        int col;
        const char* t;
    } titulos[] = {{1, "Vendedor"},        {20, "Preço Venda"},     {34, "Preço Custo"},   {51, "Lucro $"},     {64, "Lucro %"},
                   {73, "Pre Venda Ind."}, {88, "Pre Custo Ind."}, {105, "Lucro $ Ind."}, {120, "Lucro % Ind."}};
    // This lambda refers to the local table of titles, so it can be called just while PorVendedor
    // is running, which includes the closing call to Devolucoes.
    p.Titulos = [&] {
        for (const auto& t : titulos) p.T(t.col, QString::fromUtf8(t.t));
        ++p.L;
    };
    p.Titulos();
    double v = 0, c = 0, vi = 0, ci = 0;
    for (const TVendedor& s : vendedores) {
        if (p.L > kUltimaLinha) p.Quebra();
        p.T(1, s.Nome);
        p.V(21, kM10, s.Venda);
        p.V(35, kM10, s.Custo);
        p.V(48, kM10, s.Venda - s.Custo);
        if (s.Direto) p.P(61, kM10, Percentual(f.Contribuicao, s.Venda, s.Custo));
        else p.V(61, kM10, 0);
        p.V(77, kM10, s.VendaInd);
        p.V(92, kM10, s.CustoInd);
        p.V(107, kM10, s.VendaInd - s.CustoInd);
        if (s.Indireto) p.P(122, kM10, Percentual(f.Contribuicao, s.VendaInd, s.CustoInd));
        else p.V(122, kM10, 0);
        v += s.Venda;
        c += s.Custo;
        vi += s.VendaInd;
        ci += s.CustoInd;
        ++p.L;
    }
    p.Cabe(2);
    for (int col : {22, 36, 49, 62, 78, 93, 108, 123}) p.T(col, QStringLiteral("---------"));
    ++p.L;
    const QString m9 = QStringLiteral("#####0.00");
    p.V(22, m9, v);
    p.V(36, m9, c);
    p.V(49, m9, v - c);
    // The total percentage is left blank when there is no cost, and the indirect one below follows
    // the same rule.
    if (c > 0) p.P(62, m9, Percentual(f.Contribuicao, v, c));
    p.V(78, m9, vi);
    p.V(93, m9, ci);
    p.V(108, m9, vi - ci);
    if (ci > 0) p.P(123, m9, Percentual(f.Contribuicao, vi, ci));
    ++p.L;
    Devolucoes(p, db);
}

void PorAtividade(TPaginas& p, QSqlDatabase db) {
    const TFiltrosLucratividade& f = p.f;
    // Both queries read the same lines, so the adjustment is spread over the lines summed.
    auto base = [&](TConsultaRelatorio& c) {
        BaseResumo(c, f, QStringLiteral(" Inner Join Fabricantes d On c.CodFabr = d.CodFabr Left Join AtivCli AC On CL.CodAtivCli = AC.CodAtivCli"));
    };
    TConsultaRelatorio c;
    // Customers without an activity come out of the left join as null and are gathered under code
    // 0 and the name INDEFINIDO. The second query turns null into 0 in the same way, otherwise
    // SomaAjustes would not find their group.
    c.Adiciona(QStringLiteral("Select Coalesce(AC.CodAtivCli, 0), Sum(") + kVendaSql +
               QStringLiteral(") As PreVenda, Sum(b.PreCus * b.Qtd) As PreCus, Coalesce(AC.DesAtivCli, 'INDEFINIDO') As DesAtivCli"));
    base(c);
    c.Adiciona(QStringLiteral("Group By AC.CodAtivCli, AC.DesAtivCli Order By AC.CodAtivCli"));
    QVector<TGrupo> grupos;
    {
        TLeituraSQL q = c.Abre(db);
        while (q.Proxima()) grupos.append({q.Inteiro(0), q.Texto(3), q.Real(1), q.Real(2), 0});
    }
    TConsultaRelatorio s;
    s.Adiciona(QStringLiteral("Select Coalesce(AC.CodAtivCli, 0), a.CodPed, Sum(") + kVendaSql + QStringLiteral("), a.TotalPed, ") +
               kAjusteSql);
    base(s);
    s.Adiciona(QStringLiteral("Group By AC.CodAtivCli, a.CodPed, a.TotalPed, a.VlrDescFin, a.VlrDescAgrup, a.VlrDescTr, a.VlrAcrescTr"));
    TLeituraSQL qs = s.Abre(db);
    SomaAjustes(grupos, qs);
    const QString heading = QStringLiteral(
        "Atividade                             Preço Venda         Preço Custo              Lucro$              Lucro%");
    p.Titulos = [&] {
        p.T(1, heading);
        p.L += 2;
    };
    p.Cabecalho();
    // Printed without moving L, because each row begins by going down two lines. On later pages
    // Titulos makes that move itself, since the row has already made its own before the break.
    p.T(1, heading);
    double v = 0, cu = 0, lucro = 0;
    for (const TGrupo& g : grupos) {
        p.L += 2;
        if (p.L > kUltimaLinha) p.Quebra();
        const double venda = g.Venda - g.Desconto;
        p.T(1, g.Nome);
        p.V(40, kM10, venda);
        p.V(60, kM10, g.Custo);
        p.V(80, kM10, venda - g.Custo);
        p.P(100, kM10, Percentual(f.Contribuicao, venda, g.Custo));
        v += venda;
        cu += g.Custo;
        lucro += venda - g.Custo;
    }
    // L is still on the last row printed, so it moves down before the totals block is measured.
    ++p.L;
    p.Cabe(2);
    p.T(40, QStringLiteral("----------          ----------          ----------          ----------"));
    ++p.L;
    p.V(40, kM10, v);
    p.V(60, kM10, cu);
    p.V(80, kM10, lucro);
    p.P(100, kM10, Percentual(f.Contribuicao, v, cu));
    ++p.L;
    Devolucoes(p, db);
}

}  // namespace

// Must stay equal to kAjusteSql, which does the same sum in the database. Discounts of 5 and 10
// with a surcharge of 3 give 12, and a result below 0 means that the order was surcharged.
double AjustePedido(std::optional<double> descFin, std::optional<double> descAgrup, std::optional<double> descTr,
                    std::optional<double> acrescTr) {
    return descFin.value_or(0.0) + descAgrup.value_or(0.0) + descTr.value_or(0.0) - acrescTr.value_or(0.0);
}

// Taking this share from a sale gives the same value as multiplying it by kFatorSql, so the
// layouts agree. An order whose total is 0 or less spreads nothing.
double ParteAjuste(double venda, double totalPed, double ajuste) { return totalPed > 0 ? venda / totalPed * ajuste : 0.0; }

// Profit over cost: a sale of 150 with a cost of 100 gives 50. With a cost of 0 the result is
// empty, and each caller decides what to show.
std::optional<double> Markup(double venda, double custo) {
    if (custo == 0) return std::nullopt;
    return venda / custo * 100.0 - 100.0;
}

// Profit over the sale: 150 sold at a cost of 100 gives about 33.33. It is empty when the sale is
// 0.
std::optional<double> Margem(double venda, double custo) {
    if (venda == 0) return std::nullopt;
    return 100.0 - custo / venda * 100.0;
}

std::optional<double> Percentual(bool contribuicao, double venda, double custo) {
    return contribuicao ? Margem(venda, custo) : Markup(venda, custo);
}

double DescontoPercentual(double precoBruto, double precoLiquido) {
    if (precoBruto == 0) return 0.0;
    return (1.0 - precoLiquido / precoBruto) * 100.0;
}

// Relies on the aliases a, b, c, f, dp and CL and on a Where already being in the statement,
// because each line begins with "and".
void AdicionaFiltros(TConsultaRelatorio& q, const TFiltrosLucratividade& f) {
    q.FiltroData(QStringLiteral("and a.Data >= :pDataIni"), f.DataIni);
    q.FiltroData(QStringLiteral("and a.Data <= :pDataFin"), f.DataFin);
    q.FiltroInteiro(QStringLiteral("and a.CodCli = :pCodCli"), f.CodCli);
    q.FiltroInteiro(QStringLiteral("and CL.CodAtivCli = :pCodAtivCli"), f.CodAtivCli);
    q.FiltroInteiro(QStringLiteral("and c.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("and c.CodDescPro = :pCodDescPro"), f.CodDescPro);
    q.FiltroInteiro(QStringLiteral("and dp.CodGru = :pCodGrupo"), f.CodGrupo);
    q.FiltroInteiro(QStringLiteral("and dp.CodSubGru = :pCodSubGru"), f.CodSubGru);
    q.FiltroInteiro(QStringLiteral("and b.CodPro = :pCodPro"), f.CodPro);
    // An order without a quote has a null TipoOrc, which satisfies neither this test nor the next,
    // so such orders are listed just when no origin is chosen.
    if (f.Origem == TOrigem::Pedido) q.Adiciona(QStringLiteral("And f.TipoOrc <> 'S'"));
    if (f.Origem == TOrigem::OrdemServico) q.Adiciona(QStringLiteral("And f.TipoOrc = 'S'"));
    if (f.Tipo != TTipoLucratividade::PorVendedor) q.FiltroLista(QStringLiteral("and a.CodVen in (%1)"), QStringLiteral("pVen"), f.Vendedores);
    q.FiltroLista(QStringLiteral("and a.CodFinal in (%1)"), QStringLiteral("pFin"), f.Finalizadoras);
    q.FiltroLista(QStringLiteral("and a.CodCondPag in (%1)"), QStringLiteral("pCond"), f.CondPag);
}

QString ValidaLucratividade(const TFiltrosLucratividade& f, QString* controle) {
    auto recusa = [&](const QString& m, const char* c) {
        if (controle) *controle = QString::fromLatin1(c);
        return m;
    };
    if (f.Devolucoes && (TextoVazio(f.DataIni) || TextoVazio(f.DataFin))) return recusa(kMsgDevolucoes, "mseDataIni");
    const struct {
        // References to the texts in f, so the table copies no strings and is valid just during
        // this call.
        const QString& texto;
        const char* controle;
        bool inteiro;
    } campos[] = {
        {f.DataIni, "mseDataIni", false},     {f.DataFin, "mseDataFin", false},       {f.LucroIni, "mseLucratividadeIni", false},
        {f.LucroFin, "mseLucratividadeFin", false}, {f.CodCli, "mseCodCli", true}, {f.CodAtivCli, "mseCodAtivCli", true},
        {f.CodFabr, "mseCodFabr", true},      {f.CodDescPro, "mseCodDescPro", true},  {f.CodGrupo, "mseCodGrupo", true},
        {f.CodSubGru, "mseCodSubGru", true},  {f.CodPro, "mseCodPro", true},
    };
    // The first two entries are read as dates by their position, so new fields must go after them.
    // The converted values are discarded: what matters is whether the conversion throws, and the
    // first failure ends the check.
    for (int i = 0; i < int(std::size(campos)); ++i) {
        const auto& c = campos[i];
        if (TextoVazio(c.texto)) continue;
        try {
            if (i < 2) DataDigitada(c.texto);
            else if (c.inteiro) InteiroDigitado(c.texto);
            else RealDigitado(c.texto);
        } catch (const EConversao& e) {
            return recusa(e.Mensagem(), c.controle);
        }
    }
    return {};
}

void ConfiguraLucratividade(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    // Must equal kLargura, by which the header is centred and right-aligned.
    rdp.Config.TamanhoQteColunas = kLargura;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = kTitulo;
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

// Returns false just for the seller layout with nobody to list. The other layouts print their
// header even when no line was found.
bool MontaLucratividade(TImpressoraTexto& rdp, const TFiltrosLucratividade& f, QSqlDatabase db) {
    TPaginas p{rdp, f};
    switch (f.Tipo) {
    case TTipoLucratividade::PorPV: PorPV(p, db); break;
    case TTipoLucratividade::PorFabricante: PorFabricante(p, db); break;
    case TTipoLucratividade::PorVendedor: {
        const QVector<TVendedor> v = Vendedores(f, db);
        if (v.isEmpty()) return false;
        PorVendedor(p, v, db);
        break;
    }
    case TTipoLucratividade::PorAtividade: PorAtividade(p, db); break;
    }
    return true;
}

bool ImprimeLucratividade(const TFiltrosLucratividade& f, QSqlDatabase db) {
    QString controle;
    const QString recusa = ValidaLucratividade(f, &controle);
    if (!recusa.isEmpty()) {
        // Missing dates for the returns list are shown as a plain notice, while a value that does
        // not convert is shown as an error with the report's prefix.
        if (recusa == kMsgDevolucoes) MostraAviso(recusa);
        else MostraErro(kMsgErroRelatorio + recusa);
        return false;
    }
    // The sellers are read once before the job, so an empty result gives a warning and no print
    // job. MontaLucratividade reads them again when it builds the pages.
    if (f.Tipo == TTipoLucratividade::PorVendedor) {
        bool vazio = false;
        try {
            vazio = Vendedores(f, db).isEmpty();
        } catch (const EOrvalis& e) {
            MostraErro(kMsgErroRelatorio + e.Mensagem());
            return false;
        }
        if (vazio) {
            MostraAviso(kMsgNenhum);
            return false;
        }
    }
    TImpressoraTexto rdp;
    ConfiguraLucratividade(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaLucratividade(r, f, db); });
}

}  // namespace orv::relatorios::lucratividade
