/*
 * Prints the goods returned in a period, optionally with cancelled orders, either line by line or
 * as one line per order. ImprimeDevolucoes validates the filters, then ConfiguraDevolucoes and
 * MontaDevolucoes choose page and layout from the same f.Tipo. The analytic print takes its rows
 * straight from LinhasAnaliticas; the synthetic one passes those of LinhasSinteticas through
 * AgrupaSintetico, which depends on their sort order. Filtros writes the shared conditions of
 * these statements, and a suffix keeps the parameter names of the two halves of a union apart.
 */
#include "reports/sales/RelExtratoDevolucoes.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/FiltrosVendas.h"
#include "reports/sales/RelExtratoVendasDinamico.h"

namespace orv::relatorios::devolucoes {

namespace {

const QString kM10 = QStringLiteral("######0.00");
const QString kM11 = QStringLiteral("#######0.00");

// Keeps a null column distinct from a stored 0 for the code that receives it.
std::optional<double> Opcional(const TLeituraSQL& q, int i) {
    return q.Nulo(i) ? std::nullopt : std::optional<double>(q.Real(i));
}

// An empty text gives a null date, which AgrupaSintetico takes as an open bound.
QDate DataOuNula(const QString& texto) { return TextoVazio(texto) ? QDate() : DataDigitada(texto); }

// The upper bound of a timestamp column: before the day after the typed one.
QVariant FimDoDia(const QString& texto) {
    // Used with a strict "<": a typed 31/01/2026 gives 01/02/2026 00:00, so a return stamped 31/01
    // at 23:59 is still inside.
    return TextoVazio(texto) ? QVariant() : QVariant(QDateTime(DataDigitada(texto).addDays(1), QTime(0, 0)));
}

// Order date, customer and seller; the return-date bounds on `colunaDev` (a timestamp) or, for
// cancelled orders, on the cancel date.
void Filtros(TConsultaRelatorio& c, const TFiltrosDevolucoes& f, const QString& ped, const QString& sufixo,
             const QString& colunaDev, bool cancelamento) {
    // With the suffix "Canc" the parameter becomes :pDataIniCanc, so both halves of a union can
    // bind their own bounds in one statement.
    c.FiltroData(QStringLiteral("and %1.Data >= :pDataIni%2").arg(ped, sufixo), f.DataIni);
    c.FiltroData(QStringLiteral("and %1.Data <= :pDataFin%2").arg(ped, sufixo), f.DataFin);
    // Three cases: the typed return dates bound the cancel date, or the column given in
    // `colunaDev`, or, with that empty and no cancellation, nothing at all. LinhasSinteticas
    // relies on the last one for its second half.
    if (cancelamento) {
        c.FiltroData(QStringLiteral("and %1.DataCanc >= :pDtCancIni%2").arg(ped, sufixo), f.DtDevIni);
        c.FiltroData(QStringLiteral("and %1.DataCanc <= :pDtCancFin%2").arg(ped, sufixo), f.DtDevFin);
    } else if (!colunaDev.isEmpty()) {
        c.FiltroData(QStringLiteral("and %1 >= :pDtDevIni%2").arg(colunaDev, sufixo), f.DtDevIni);
        c.FiltroValor(QStringLiteral("and %1 < :pDtDevFim%2").arg(colunaDev, sufixo), FimDoDia(f.DtDevFin));
    }
    c.FiltroInteiro(QStringLiteral("and %1.CodCli = :pCodCli%2").arg(ped, sufixo), f.CodCli);
    c.FiltroInteiro(QStringLiteral("and %1.CodVen = :pCodVen%2").arg(ped, sufixo), f.CodVen);
}

QString Celula(const QString& texto, int largura, const char* lado) {
    return AlinhaTexto(texto, largura, QString::fromLatin1(lado));
}
QString Numero(double v, int largura) { return Celula(FormataFloat(QStringLiteral("####0.00"), v), largura, "E"); }

// Prints the item lines with running sums, then a second section from a statement of its own with
// the freight and expenses of cancelled orders. Both sections share one page flow, so the second
// starts below the first one's totals.
void ImprimeAnalitico(TImpressoraTexto& rdp, const TFiltrosDevolucoes& f, QSqlDatabase db) {
    const QString heading = QStringLiteral(
        "Pedido  Ref fabricante   Descricao         Quant.  Pre. venda     Desc%    Desc.geral  Valor liq  Cliente            Vendedor");
    TFluxoPagina p(rdp, 64);
    p.Cabecalho = [&](TFluxoPagina& x) {
        x.CabecalhoRD(kTitulo);
        x.Linha(1, heading);
        x.Linha(1, QString(140, QLatin1Char('-')));
    };
    p.Inicia();
    const QList<TLinhaDevolucao> linhas = LinhasAnaliticas(f, db);
    double qtd = 0, liquido = 0;
    for (const TLinhaDevolucao& d : linhas) {
        const int l = p.ProximaLinha();
        // Ten cells joined by two spaces take 132 of the 140 columns. The widths have to follow
        // the heading and the totals below: the quantity cell covers columns 45 to 50 and the net
        // value 88 to 96.
        const QStringList celulas = {Celula(QString::number(d.CodPed), 7, "E"), Celula(d.CodProFabr, 15, "D"),
                                     Celula(d.DescDescPro, 16, "D"),           Numero(d.Qtd, 6),
                                     Numero(d.PreVenda, 10),                   Numero(d.Desconto, 8),
                                     Numero(d.DescGeral, 11),                  Numero(d.Liquido(), 9),
                                     Celula(d.NomeCli, 17, "D"),               Celula(d.NomeVen, 15, "D")};
        p.Texto(l, 1, celulas.join(QStringLiteral("  ")));
        p.Avanca();
        qtd += d.Qtd;
        liquido += d.Liquido();
    }
    int l = p.Reserva(2);
    p.Texto(l, 44, QStringLiteral("-------"));
    p.Texto(l, 87, QStringLiteral("----------"));
    // Each total is one character wider than its cell and starts one column earlier, so both end
    // in the same column: 44 to 50 for the quantity, 87 to 96 for the net value.
    p.Valor(l + 1, 44, QStringLiteral("###0.00"), qtd);
    p.Valor(l + 1, 87, kM10, liquido);
    // The totals were written at explicit lines, so the flow is set past them before anything else
    // is printed.
    p.DefineLinha(l + 2);

    // Freight and expenses of the cancelled orders that had goods returned.
    TConsultaRelatorio c;
    // The join gives one row per return; Distinct brings an order with several returns back to
    // one, so its freight is not added twice.
    c.Adiciona(QStringLiteral("Select Distinct P.CodPed, P.ValDespAce, P.ValFrete From Pedidos P "
                              "Inner Join Devolucoes D On P.CodPed = D.CodPed Where P.Cancelado = 'S'"));
    // The return dates bound D.DataDev here, not the cancel date, although the orders are
    // cancelled ones.
    Filtros(c, f, QStringLiteral("P"), QString(), QStringLiteral("D.DataDev"), false);
    c.Adiciona(QStringLiteral("Order by 1"));
    TLeituraSQL q = c.Abre(db);
    // With no such order the whole section is left out, title included. Otherwise the first row is
    // already fetched, which is why the loop below tests at its end.
    if (!q.Proxima()) return;
    // The section's title, its heading and its first order together above its last line (62);
    // its later pages begin after a blank line.
    p.Repeticao = [](TFluxoPagina& x) { x.Avanca(); };
    p.Avanca();
    if (!BlocoCabe(p.LinhaAtual(), 3, 62)) p.NovaPagina();
    p.ProximaLinha();
    p.Linha(1, QStringLiteral("Despesas ref. pedidos cancelados"));
    p.Linha(1, QStringLiteral("Pedido         Frete  Desp.acess.      Total"));
    double frete = 0, despesas = 0;
    do {
        const double fr = q.Real(2), de = q.Real(1);
        // In a do-while, `continue` goes to the condition, so the next row is still fetched. An
        // order with neither freight nor expenses gets no line.
        if (fr <= 0 && de <= 0) continue;
        if (p.LinhaAtual() > 62) p.NovaPagina();
        l = p.ProximaLinha();
        p.Texto(l, 1, q.Texto(0));
        p.Valor(l, 11, kM10, fr);
        p.Valor(l, 23, kM10, de);
        p.Valor(l, 35, kM10, fr + de);
        frete += fr;
        despesas += de;
        p.Avanca();
    } while (q.Proxima());
    // The totals stay with the last order when they fit on its page.
    l = p.Reserva(1);
    p.TextoEstilo(l, 1, QStringLiteral("TOTAIS"), Snegrito);
    for (const auto& [coluna, valor] : {std::pair{11, frete}, std::pair{23, despesas}, std::pair{35, frete + despesas}}) {
        p.TextoEstilo(l, coluna, FormataAlinhado(kM10, valor), Snegrito);
    }
}

// Each order arrives already merged into one TPedidoSintetico, so this only lays out columns and
// sums them.
void ImprimeSintetico(TImpressoraTexto& rdp, const TFiltrosDevolucoes& f, QSqlDatabase db) {
    const QList<TPedidoSintetico> pedidos =
        AgrupaSintetico(LinhasSinteticas(f, db), DataOuNula(f.DtDevIni), DataOuNula(f.DtDevFin));
    TFluxoPagina p(rdp, 62);
    p.Cabecalho = [](TFluxoPagina& x) {
        x.CabecalhoRD(kTituloSintetico);
        const int l = x.LinhaAtual();
        const struct {
            int col;
            const char* t;
        } titulos[] = {{1, "Pedido"},       {8, "Cliente"},     {34, "Vendedor"},  {48, "Valor bruto"},
                       {61, "Valor dev."}, {73, "Valor canc."}, {87, "Valor Liq."}};
        for (const auto& t : titulos) x.Texto(l, t.col, QString::fromLatin1(t.t));
        x.Avanca();
    };
    p.Repeticao = [](TFluxoPagina& x) { x.Avanca(); };
    p.Inicia();
    double bruto = 0, devolvido = 0, cancelado = 0;
    for (const TPedidoSintetico& o : pedidos) {
        if (o.Impresso()) {
            const int l = p.ProximaLinha();
            p.Texto(l, 1, QString::number(o.CodPed));
            p.Texto(l, 8, o.NomeCli.left(25));
            p.Texto(l, 34, o.NomeVen.left(12));
            p.Valor(l, 48, kM11, o.ValorPedido);
            p.Valor(l, 61, kM10, o.ValorDevolvido);
            p.Valor(l, 73, kM10, o.ValorCancelado);
            p.Valor(l, 85, kM11, o.Liquido());
            p.Avanca();
        }
        // Outside the test on purpose of the totals: an order without a line of its own still
        // counts in the period's gross, returned and cancelled sums.
        bruto += o.ValorPedido;
        devolvido += o.ValorDevolvido;
        cancelado += o.ValorCancelado;
    }
    const int l = p.Reserva(2);
    p.Texto(l, 48, QStringLiteral("-----------"));
    p.Texto(l, 61, QStringLiteral("----------"));
    p.Texto(l, 73, QStringLiteral("----------"));
    p.Texto(l, 85, QStringLiteral("-----------"));
    p.Valor(l + 1, 48, kM11, bruto);
    p.Valor(l + 1, 61, kM10, devolvido);
    p.Valor(l + 1, 73, kM10, cancelado);
    // Derived from the three sums, which include the orders that were not printed, so it need not
    // equal the sum of the net values shown above.
    p.Valor(l + 1, 85, kM11, bruto - devolvido - cancelado);
}

}  // namespace

// The order's total with its stored additions and deductions, nulls counting as 0. TotalPed 100,
// freight 10, expenses 5, VlrDescTr 3 and VlrDescFin 2 give 100 + 10 + 5 - 3 - 2 = 110. DescontoPV
// takes no part; AgrupaSintetico applies it to the returns alone.
double ValorArmazenado(const TLinhaSintetica& r) {
    return r.TotalPed + r.ValFrete.value_or(0) + r.ValDespAce.value_or(0) - r.VlrDescTr.value_or(0) + r.VlrAcrescTr.value_or(0) -
           r.VlrDescFin.value_or(0) - r.VlrDescAgrup.value_or(0);
}

// Merges the rows of each order into one entry, comparing only with the last entry, so the rows
// must come sorted by CodPed; a scattered order would be listed twice. No rows give an empty list.
QList<TPedidoSintetico> AgrupaSintetico(const QList<TLinhaSintetica>& linhas, const QDate& cancIni, const QDate& cancFin) {
    QList<TPedidoSintetico> pedidos;
    bool temP = false;
    double armazenado = 0;
    auto fecha = [&] {
        if (pedidos.isEmpty()) return;
        // Returned goods are added back to the stored value to obtain the gross. With 110 stored
        // and 45 returned the order shows 155, and taking off the returns leads back to 110. Only
        // an order that had a 'P' row gets its gross here.
        if (temP) pedidos.last().ValorPedido = armazenado + pedidos.last().ValorDevolvido;
    };
    for (const TLinhaSintetica& r : linhas) {
        if (pedidos.isEmpty() || pedidos.last().CodPed != r.CodPed) {
            // Must run before the new entry is appended: last() is still the previous order, and
            // `armazenado` and `temP` still belong to it.
            fecha();
            pedidos.append({r.CodPed, r.NomeCli, r.NomeVen});
            temP = false;
        }
        TPedidoSintetico& o = pedidos.last();
        armazenado = ValorArmazenado(r);
        // The statement sums the returns with their item discounts only, so the order's discount
        // is taken off here: 50 at 10% becomes 45. Assigned, not added, since the grouping yields
        // one 'D' row per order.
        if (r.Tipo == 'D') o.ValorDevolvido = r.TotalDev * (1 - r.DescontoPV.value_or(0) / 100);
        else temP = true;
        // Both ends are inclusive. An open bound passes even without a cancel date, while a given
        // bound rejects an order that has none.
        const bool noPeriodo = (!cancIni.isValid() || (r.DataCanc.isValid() && r.DataCanc >= cancIni)) &&
                               (!cancFin.isValid() || (r.DataCanc.isValid() && r.DataCanc <= cancFin));
        // A cancelled order inside the period loses its whole stored value: 155 gross less 45
        // returned less 110 cancelled leaves 0. Both rows of an order carry the same order
        // columns, so computing this twice gives the same result.
        o.ValorCancelado = r.Cancelado && noPeriodo ? armazenado : 0.0;
    }
    // The loop closes an order only when the next one begins, so the last one is closed here.
    fecha();
    return pedidos;
}

QString ValidaDevolucoes(const TFiltrosDevolucoes& f, QString* controle, QSqlDatabase db) {
    // The list's order decides which refusal is reported and which edit goes with it. Its entries
    // are evaluated before the call, so the customer and seller checks run even when a date is
    // refused.
    return PrimeiraRecusa(
        {
            {DataInvalida(f.DataIni, kMsgData), "mseDataIni"},
            {DataInvalida(f.DataFin, kMsgData), "mseDataFin"},
            {DataInvalida(f.DtDevIni, kMsgData), "mseDtDevIni"},
            {DataInvalida(f.DtDevFin, kMsgData), "mseDtDevFin"},
            {CodigoInvalido(f.CodCli, QStringLiteral("Select Count(*) From Clientes Where CodCli = ?"), kMsgCliente, db), "mseCodCli"},
            {CodigoInvalido(f.CodVen, QStringLiteral("Select Count(*) From Vendedores Where CodVen = ?"), kMsgVendedor, db), "edtCodVen"},
        },
        controle);
}

// One row per returned product, price and discount of an order and, when asked for, one per item
// of each cancelled order. The three placeholders in the column list are the quantity, the item
// value and the marker telling the halves apart.
QList<TLinhaDevolucao> LinhasAnaliticas(const TFiltrosDevolucoes& f, QSqlDatabase db) {
    const QString colunas = QStringLiteral(
        "a.CodPed, b.CodProFabr, c.DescDescPro, %1, e.PreVenda, Coalesce(e.Desconto, 0) Desconto, Coalesce(a.Desconto, 0) DescGeral, "
        "Cli.NomeCli, v.NomeVen, %2 ValItem, a.TotalPed, a.VlrDescTr, a.VlrAcrescTr, %3 Tipo");
    // Both discounts apply in turn, not as one sum: 2 x 50.00 with 10% on the item and 20% on the
    // order is 100 x 0.9 x 0.8 = 72.00.
    const QString valor = QStringLiteral("e.Qtd * e.PreVenda * (1 - Coalesce(e.Desconto, 0)/100) * (1 - Coalesce(a.Desconto, 0)/100)");
    const QString juncoes = QStringLiteral(
        "from Pedidos a inner join %1 e on a.CodPed = e.CodPed inner join Produtos b on e.CodPro = b.CodPro "
        "inner join DescProd c on b.CodDescPro = c.CodDescPro inner join Clientes Cli on a.CodCli = Cli.CodCli "
        "inner join Vendedores v on a.CodVen = v.CodVen");
    TConsultaRelatorio c;
    // Equal returns of one order are summed, never merged into one of them.
    c.Adiciona(QStringLiteral("Select ") + colunas.arg(QStringLiteral("Sum(e.Qtd) Qtd"), QStringLiteral("Sum(") + valor + ')',
                                                       QStringLiteral("0")));
    c.Adiciona(juncoes.arg(QStringLiteral("Devolucoes")));
    c.Adiciona(QStringLiteral("Where 1 = 1"));
    Filtros(c, f, QStringLiteral("a"), QString(), QStringLiteral("e.DataDev"), false);
    // Returns at another price or discount stay on lines of their own, and CodPro keeps apart two
    // products that share a reference and description.
    c.Adiciona(QStringLiteral("Group by a.CodPed, b.CodPro, b.CodProFabr, c.DescDescPro, e.PreVenda, e.Desconto, a.Desconto, "
                              "Cli.NomeCli, v.NomeVen, a.TotalPed, a.VlrDescTr, a.VlrAcrescTr"));
    if (f.Cancelamentos) {
        // Plain "union" would drop repeated rows, and two equal items of one cancelled order would
        // then print once.
        c.Adiciona(QStringLiteral("union all"));
        c.Adiciona(QStringLiteral("Select ") + colunas.arg(QStringLiteral("e.Qtd"), valor, QStringLiteral("1")));
        c.Adiciona(juncoes.arg(QStringLiteral("PedidosItens")));
        c.Adiciona(QStringLiteral("Where a.Cancelado = 'S'"));
        // For this half the typed return dates select by cancel date.
        Filtros(c, f, QStringLiteral("a"), QStringLiteral("Canc"), QString(), true);
    }
    // By position, as the rows come from a union: order, then returns before cancelled items
    // (column 14 is Tipo), then reference and description. A column added to the list shifts these
    // numbers and the indexes read below.
    c.Adiciona(QStringLiteral("Order by 1, 14, 2, 3"));
    TLeituraSQL q = c.Abre(db);
    QList<TLinhaDevolucao> linhas;
    while (q.Proxima()) {
        TLinhaDevolucao l;
        l.CodPed = q.Inteiro(0);
        l.CodProFabr = q.Texto(1);
        l.DescDescPro = q.Texto(2);
        l.Qtd = q.Real(3);
        l.PreVenda = q.Real(4);
        l.Desconto = q.Real(5);
        l.DescGeral = q.Real(6);
        l.NomeCli = q.Texto(7);
        l.NomeVen = q.Texto(8);
        l.ValItem = q.Real(9);
        l.DescTR = vendasdinamicas::ParteCaixa(l.ValItem, q.Real(10), Opcional(q, 11), Opcional(q, 12));
        linhas.append(l);
    }
    return linhas;
}

// Returns up to two rows per order: 'D' with the sum of its returns and, with Cancelamentos on,
// 'P' for the order itself, returned goods or not. Both carry the same thirteen order columns,
// from which AgrupaSintetico works out the values.
QList<TLinhaSintetica> LinhasSinteticas(const TFiltrosDevolucoes& f, QSqlDatabase db) {
    const QString colunas = QStringLiteral(
        "Select P.CodPed, P.TotalPed, P.Desconto DescontoPV, P.ValFrete, P.ValDespAce, P.VlrDescTr, P.VlrAcrescTr, P.VlrDescAgrup, "
        "P.VlrDescFin, P.Cancelado, P.DataCanc, C.NomeCli, V.NomeVen, ");
    const QString juncoes = QStringLiteral("Inner Join Clientes C On P.CodCli = C.CodCli Inner Join Vendedores V On P.CodVen = V.CodVen ");
    TConsultaRelatorio c;
    c.Adiciona(colunas + QStringLiteral("Sum(D.Qtd * D.PreVenda * (1 - Coalesce(D.Desconto, 0)/100)) TotalDev, 0 Tipo"));
    c.Adiciona(QStringLiteral("From Devolucoes D Inner Join Pedidos P On D.CodPed = P.CodPed ") + juncoes + QStringLiteral("Where 1 = 1"));
    Filtros(c, f, QStringLiteral("P"), QString(), QStringLiteral("D.DataDev"), false);
    // The thirteen positions are the columns of `colunas`; a column added there has to be added
    // here, and it shifts Tipo in the final sort.
    c.Adiciona(QStringLiteral("Group By 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13"));
    if (f.Cancelamentos) {
        // Every order of the filters, for the period's gross value; the return-date bounds belong
        // to the returns above and to the cancel date, which AgrupaSintetico checks.
        c.Adiciona(QStringLiteral("union all"));
        c.Adiciona(colunas + QStringLiteral("Cast(0 as Double Precision) TotalDev, 1 Tipo"));
        c.Adiciona(QStringLiteral("From Pedidos P ") + juncoes + QStringLiteral("Where 1 = 1"));
        Filtros(c, f, QStringLiteral("P"), QStringLiteral("Ped"), QString(), false);
    }
    // AgrupaSintetico needs the rows of an order side by side; column 15 is Tipo, which puts the
    // returns first.
    c.Adiciona(QStringLiteral("Order By 1, 15"));
    TLeituraSQL q = c.Abre(db);
    QList<TLinhaSintetica> linhas;
    while (q.Proxima()) {
        TLinhaSintetica r;
        r.CodPed = q.Inteiro(0);
        r.TotalPed = q.Real(1);
        r.DescontoPV = Opcional(q, 2);
        r.ValFrete = Opcional(q, 3);
        r.ValDespAce = Opcional(q, 4);
        r.VlrDescTr = Opcional(q, 5);
        r.VlrAcrescTr = Opcional(q, 6);
        r.VlrDescAgrup = Opcional(q, 7);
        r.VlrDescFin = Opcional(q, 8);
        r.Cancelado = q.Texto(9) == QLatin1String("S");
        r.DataCanc = q.Data(10);
        r.NomeCli = q.Texto(11);
        r.NomeVen = q.Texto(12);
        r.TotalDev = q.Real(13);
        r.Tipo = q.Inteiro(14) == 1 ? 'P' : 'D';
        linhas.append(r);
    }
    return linhas;
}

// The width follows the layout: the analytic rule is 140 dashes long, while the synthetic columns
// end within 100. Replacing Config first clears settings left by an earlier use of `rdp`.
void ConfiguraDevolucoes(TImpressoraTexto& rdp, TTipoExtrato tipo) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    const bool analitico = tipo == TTipoExtrato::Analitico;
    rdp.Config.TamanhoQteColunas = analitico ? 140 : 100;
    rdp.Config.FonteTamanhoPadrao = analitico ? TFonteTamanho::S20cpp : TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE EXTRATO DE DEVOLUCOES");
}

void MontaDevolucoes(TImpressoraTexto& rdp, const TFiltrosDevolucoes& f, QSqlDatabase db) {
    if (f.Tipo == TTipoExtrato::Analitico) ImprimeAnalitico(rdp, f, db);
    else ImprimeSintetico(rdp, f, db);
}

bool ImprimeDevolucoes(const TFiltrosDevolucoes& f, QSqlDatabase db) {
    QString controle;
    // Page setup and contents receive the same filters, so the column count matches the layout
    // that MontaDevolucoes picks.
    return ImprimeFiltrado(
        ValidaDevolucoes(f, &controle, db), false, [&](TImpressoraTexto& r) { ConfiguraDevolucoes(r, f.Tipo); }, [&](TImpressoraTexto& r) { MontaDevolucoes(r, f, db); });
}

}  // namespace orv::relatorios::devolucoes
