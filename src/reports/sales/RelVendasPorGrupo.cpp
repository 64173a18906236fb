/*
 * Reports sales, stock, the previous month's sales and goods received for each pair of product
 * group and maker. ColetaVendasGrupo lists the pairs with one query, runs three more whose rows
 * Casa matches to those pairs through a hash of positions, and ends with SomaGrupos for the
 * subtotals. MontaVendasGrupo prints the finished TVendasPorGrupo without touching the database.
 * The lines of a group must stay contiguous in v.Linhas, because SomaGrupos opens a subtotal at
 * each change of group code and the printing walks v.Grupos in the same step.
 */
#include "reports/sales/RelVendasPorGrupo.h"

#include "foundation/LeituraSQL.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/FluxoPagina.h"
#include "reports/sales/FiltrosVendas.h"

#include <QHash>

namespace orv::relatorios::vendasgrupo {

namespace {

const QString kJuncoes = QStringLiteral(
    "Inner Join Fabricantes F On P.CodFabr = F.CodFabr Inner Join DescProd D On P.CodDescPro = D.CodDescPro "
    "Inner Join GrupoProd G On D.CodGru = G.CodGru ");
const QString kVendas = QStringLiteral(
    "Sum(PI.Qtd * PI.PreCus), Sum(PI.Qtd), "
    "Sum(PI.Qtd * PI.PreVenda * (1 - Coalesce(PI.Desconto, 0)/100) * (1 - Coalesce(PV.Desconto, 0)/100)) "
    "From PedidosItens PI Inner Join Pedidos PV On PI.CodPed = PV.CodPed Inner Join Produtos P On PI.CodPro = P.CodPro ");
const QString kHeading1 = QStringLiteral(
    "                                |           Vendas                |     Estoque       |    Vendas mês anterior           | Entrada");
const QString kHeading2 = QStringLiteral(
    "Fabricante       Grupo          | Qtde.      Total  Margem      % | Qtde.       Valor | Qtde.       Total  Margem      % |");
const QString kTracos = QStringLiteral(
    "------ ---------- ------- ------  ------ -----------  ------ ----------- ------- ------  --------");

// Group in the high half, maker in the low. The casts through quint32 stop a negative maker code
// from spreading its sign over the group's bits; group 2 with maker 5 gives 2 * 2^32 + 5.
quint64 Chave(int codGru, int codFabr) { return (quint64(quint32(codGru)) << 32) | quint32(codFabr); }

// Runs a statement whose first two columns are the group and maker codes and hands each row's
// line to `porLinha` (rows of pairs not listed are passed over).
template <class F>
void Casa(TVendasPorGrupo& v, const QHash<quint64, int>& indice, const QString& sql, const QVariantMap& p, QSqlDatabase db,
          F&& porLinha) {
    TLeituraSQL q(sql, p, db);
    while (q.Proxima()) {
        // The callbacks overwrite fields rather than add to them, so each statement groups by the
        // pair to yield one row for it. The hash holds positions in v.Linhas, which must not be
        // reordered before the last call.
        const auto i = indice.constFind(Chave(q.Inteiro(0), q.Inteiro(1)));
        if (i != indice.constEnd()) porLinha(v.Linhas[*i], q);
    }
}

double Percentual(double parte, double todo) { return todo > 0 ? parte / todo * 100 : 0; }

}  // namespace

// Markup is measured on the cost, the other type on the sale: 150 sold at a cost of 100 gives 50
// for Markup and 33.33 otherwise. A zero divisor yields 0.
double Margem(TMargem tipo, double valor, double custo) {
    if (tipo == TMargem::Markup) return custo == 0 ? 0 : (valor / custo - 1) * 100;
    return valor == 0 ? 0 : 100 - custo / valor * 100;
}

// Going to day 1 first keeps addMonths from clamping the day. From 31 March in a leap year it goes
// to 1 March, then 1 February, and 28 days more give 29 February. January leads to December of the
// year before.
TMes MesAnterior(const QDate& inicio) {
    const QDate ini = QDate(inicio.year(), inicio.month(), 1).addMonths(-1);
    return {ini, ini.addDays(ini.daysInMonth() - 1)};
}

// Both dates are required, and either one blank sends the focus to the initial date.
QString ValidaVendasGrupo(const TFiltrosVendasGrupo& f, QString* controle) {
    if (TextoVazio(f.DataIni) || TextoVazio(f.DataFin)) {
        if (controle) *controle = QStringLiteral("edtDataIni");
        return kMsgDatas;
    }
    return PrimeiraRecusa({{DataInvalida(f.DataIni, kMsgDataInvalida), "edtDataIni"}, {DataInvalida(f.DataFin, kMsgDataInvalida), "edtDataFin"}},
                          controle);
}

TVendasPorGrupo ColetaVendasGrupo(const TFiltrosVendasGrupo& f, QSqlDatabase db) {
    TVendasPorGrupo v;
    v.Ini = DataDigitada(f.DataIni);
    v.Fin = DataDigitada(f.DataFin);
    v.Tipo = f.Tipo;

    // Every pair that sold in the period, or that has a product in stock.
    TConsultaRelatorio c;
    // The second arm adds zero rows for pairs in stock, and the outer Sum folds them into the
    // sales: 5 sold plus 0 stays 5, while a pair without sales is listed with zeros. Ordering by
    // group description and then code keeps two groups of the same name from interleaving.
    c.Adiciona(QStringLiteral("Select CodGru, CodFabr, DescGru, DesFabr, Sum(Custo), Sum(Qtd), Sum(TotalVenda) From ("
                              "Select G.CodGru, F.CodFabr, G.DescGru, F.DesFabr, ") +
               kVendas + kJuncoes + QStringLiteral("Where PV.Cancelado <> 'S' And PV.Data >= :pDataIni And PV.Data <= :pDataFin"));
    // Narrows the sales arm alone, so pairs in stock stay listed even when the chosen sellers sold
    // none of them.
    c.FiltroLista(QStringLiteral("And PV.CodVen In (%1)"), QStringLiteral("pVen"), f.Vendedores);
    c.Adiciona(QStringLiteral("Group By 1, 2, 3, 4 Union All Select Distinct G.CodGru, F.CodFabr, G.DescGru, F.DesFabr, 0, 0, 0 "
                              "From Produtos P ") +
               kJuncoes + QStringLiteral("Where P.Estoque > 0) As T (CodGru, CodFabr, DescGru, DesFabr, Custo, Qtd, TotalVenda) "
                                         "Group By 1, 2, 3, 4 Order By 3, 1, 4, 2"));
    QVariantMap p = c.Parametros();
    p.insert(QStringLiteral("pDataIni"), v.Ini);
    p.insert(QStringLiteral("pDataFin"), v.Fin);
    QHash<quint64, int> indice;
    {
        TLeituraSQL q(c.Sql(), p, db);
        while (q.Proxima()) {
            TLinhaGrupo l;
            l.CodGru = q.Inteiro(0);
            l.CodFabr = q.Inteiro(1);
            l.DescGru = q.Texto(2);
            l.DesFabr = q.Texto(3);
            l.Custo = TSoma4::De(q.Real(4));
            l.Qtd = TSoma4::De(q.Real(5));
            l.TotalVenda = TSoma4::De(q.Real(6));
            indice.insert(Chave(l.CodGru, l.CodFabr), int(v.Linhas.size()));
            v.Linhas.append(l);
        }
    }

    // Sums the pair's products whatever their stock: two products at 10 and -4 show 6, though it
    // was the 10 that got the pair listed.
    Casa(v, indice,
         QStringLiteral("Select G.CodGru, F.CodFabr, Sum(P.Estoque), Sum(P.Estoque * P.PreCus) From Produtos P ") + kJuncoes +
             QStringLiteral("Group By 1, 2"),
         {}, db, [](TLinhaGrupo& l, const TLeituraSQL& q) {
             l.EstoqueQtd = TSoma4::De(q.Real(2));
             l.EstoqueVlr = TSoma4::De(q.Real(3));
         });

    // Never narrowed by seller: the month before is the whole shop's.
    const TMes mes = MesAnterior(v.Ini);
    // A pair that sold last month but has neither sales in the period nor a product in stock is
    // not listed, so Casa drops its row and the previous month's totals leave it out.
    Casa(v, indice,
         QStringLiteral("Select G.CodGru, F.CodFabr, ") + kVendas + kJuncoes +
             QStringLiteral("Where PV.Cancelado <> 'S' And PV.Data >= :pDataIni And PV.Data <= :pDataFin Group By 1, 2"),
         {{QStringLiteral("pDataIni"), mes.Ini}, {QStringLiteral("pDataFin"), mes.Fin}}, db, [&v](TLinhaGrupo& l, const TLeituraSQL& q) {
             l.TotalCustoMesAnt = TSoma4::De(q.Real(2));
             l.QtdMesAnt = TSoma4::De(q.Real(3));
             l.TotalVendaMesAnt = TSoma4::De(q.Real(4));
             l.MargemMesAnt = Margem(v.Tipo, l.TotalVendaMesAnt.Valor(), l.TotalCustoMesAnt.Valor());
         });

    // Only closed invoices have entered.
    Casa(v, indice,
         QStringLiteral("Select G.CodGru, F.CodFabr, Sum(I.Qtd) From ItemNF I Inner Join NF N On I.CodFor = N.CodFor And I.NumNF = N.NumNF "
                        "Inner Join Produtos P On I.CodPro = P.CodPro ") +
             kJuncoes + QStringLiteral("Where N.DtEntrada >= :pDataIni And N.DtEntrada <= :pDataFin And N.Status = 'S' Group By 1, 2"),
         {{QStringLiteral("pDataIni"), v.Ini}, {QStringLiteral("pDataFin"), v.Fin}}, db,
         [](TLinhaGrupo& l, const TLeituraSQL& q) { l.Entrada = TSoma4::De(q.Real(2)); });

    // Must come last, because it adds up the stock, previous month and entries that the calls
    // above fill in.
    SomaGrupos(v);
    return v;
}

// Starts from cleared totals, so a second call does not double them.
void SomaGrupos(TVendasPorGrupo& v) {
    v.Grupos.clear();
    v.TotalCusto = v.TotalVenda = v.TotalEstoque = v.TotalVlrEstoque = v.TotalVendaMesAnt = TSoma4();
    for (const TLinhaGrupo& l : v.Linhas) {
        if (v.Grupos.isEmpty() || v.Grupos.last().CodGru != l.CodGru) {
            TTotalGrupo g;
            g.CodGru = l.CodGru;
            g.DescGru = l.DescGru;
            v.Grupos.append(g);
        }
        TTotalGrupo& g = v.Grupos.last();
        g.Qtd += l.Qtd;
        g.TotalVendas += l.TotalVenda;
        g.TotalCusto += l.Custo;
        g.Estoque += l.EstoqueQtd;
        // A pair without positive stock counts in the group's quantity but not in its value,
        // whereas the report's total below takes the value of each pair.
        if (l.EstoqueQtd.Valor() > 0) g.VlrEstoque += l.EstoqueVlr;
        g.QtdMesAnt += l.QtdMesAnt;
        g.TotalVendasMesAnt += l.TotalVendaMesAnt;
        g.TotalCustoMesAnt += l.TotalCustoMesAnt;
        g.Entradas += l.Entrada;
        v.TotalCusto += l.Custo;
        v.TotalVenda += l.TotalVenda;
        v.TotalEstoque += l.EstoqueQtd;
        v.TotalVlrEstoque += l.EstoqueVlr;
        v.TotalVendaMesAnt += l.TotalVendaMesAnt;
    }
}

void ConfiguraVendasGrupo(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 130;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE VENDAS POR PRODUTOS");
}

void MontaVendasGrupo(TImpressoraTexto& rdp, const TVendasPorGrupo& v) {
    const QString periodo = QStringLiteral("Periodo: ") + v.Ini.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
                            v.Fin.toString(QStringLiteral("dd/MM/yyyy"));
    TFluxoPagina p(rdp, 64);
    auto titulos = [](TFluxoPagina& x) {
        x.Linha(1, kHeading1);
        x.Linha(1, kHeading2);
        x.Linha(1, QString(130, QLatin1Char('-')));
    };
    p.Cabecalho = [&](TFluxoPagina& x) {
        x.CabecalhoRD(kTitulo);
        x.Texto(4, 1, periodo);
        titulos(x);
    };
    p.Repeticao = titulos;
    p.Inicia();

    // `grupo` advances once per run of equal group codes, printed or not, which keeps it on the
    // subtotal of the current line. Lines that Impressa() turns down still count in the totals.
    int grupo = 0, impressas = 0;
    for (int i = 0; i < v.Linhas.size(); ++i) {
        const TLinhaGrupo& d = v.Linhas[i];
        const TTotalGrupo& g = v.Grupos[grupo];
        if (d.Impressa()) {
            const int l = p.Proxima();
            ++impressas;
            p.Texto(l, 1, d.DesFabr.left(15));
            p.Texto(l, 18, d.DescGru.left(15));
            p.Valor(l, 34, QStringLiteral("##0.00"), d.Qtd.Valor());
            p.Valor(l, 41, QStringLiteral("######0.00"), d.TotalVenda.Valor());
            // With no cost, a margin on the sale would come out as 100, so a plain 0,00 is written
            // instead; from column 55 it ends at 58, like the seven-place mask from 52.
            if (d.Custo.Valor() > 0) p.Valor(l, 52, QStringLiteral("###0.00"), Margem(v.Tipo, d.TotalVenda.Valor(), d.Custo.Valor()));
            else p.Texto(l, 55, QStringLiteral("0,00"));
            p.Valor(l, 60, QStringLiteral("##0.00"), Percentual(d.TotalVenda.Valor(), g.TotalVendas.Valor()));
            p.Valor(l, 68, QStringLiteral("##0.00"), d.EstoqueQtd.Valor());
            p.Valor(l, 75, QStringLiteral("#######0.00"), d.EstoqueVlr.Valor());
            p.Valor(l, 88, QStringLiteral("##0.00"), d.QtdMesAnt.Valor());
            p.Valor(l, 95, QStringLiteral("#######0.00"), d.TotalVendaMesAnt.Valor());
            p.Valor(l, 108, QStringLiteral("##0.00"), d.MargemMesAnt);
            if (g.TotalVendasMesAnt.Valor() > 0)
                p.Valor(l, 115, QStringLiteral("##0.00"), Percentual(d.TotalVendaMesAnt.Valor(), g.TotalVendasMesAnt.Valor()));
            else p.Texto(l, 117, QStringLiteral("0,00"));
            p.Valor(l, 125, QStringLiteral("##0.00"), d.Entrada.Valor());
        }
        if (i + 1 < v.Linhas.size() && v.Linhas[i + 1].CodGru == d.CodGru) continue;
        // The group's end: two printed lines are already worth their subtotal.
        if (impressas >= 2) {
            const int l = p.Reserva(2);
            p.Texto(l, 34, kTracos);
            p.Valor(l + 1, 34, QStringLiteral("##0.00"), g.Qtd.Valor());
            p.Valor(l + 1, 41, QStringLiteral("######0.00"), g.TotalVendas.Valor());
            // Without the guard, a group with a cost of 80 and no sales would show -100 under
            // Markup.
            p.Valor(l + 1, 52, QStringLiteral("###0.00"),
                    g.TotalVendas.Valor() > 0 ? Margem(v.Tipo, g.TotalVendas.Valor(), g.TotalCusto.Valor()) : 0);
            // A subtotal's share is of the whole report, while a line's share above is of its
            // group.
            p.Valor(l + 1, 60, QStringLiteral("##0.00"), Percentual(g.TotalVendas.Valor(), v.TotalVenda.Valor()));
            p.Valor(l + 1, 68, QStringLiteral("##0.00"), g.Estoque.Valor());
            p.Valor(l + 1, 75, QStringLiteral("#######0.00"), g.VlrEstoque.Valor());
            p.Valor(l + 1, 88, QStringLiteral("##0.00"), g.QtdMesAnt.Valor());
            p.Valor(l + 1, 95, QStringLiteral("#######0.00"), g.TotalVendasMesAnt.Valor());
            if (g.TotalVendasMesAnt.Valor() > 0) {
                p.Valor(l + 1, 108, QStringLiteral("##0.00"), Margem(v.Tipo, g.TotalVendasMesAnt.Valor(), g.TotalCustoMesAnt.Valor()));
                p.Valor(l + 1, 115, QStringLiteral("##0.00"), Percentual(g.TotalVendasMesAnt.Valor(), v.TotalVendaMesAnt.Valor()));
            } else {
                p.Texto(l + 1, 110, QStringLiteral("0,00"));
                p.Texto(l + 1, 117, QStringLiteral("0,00"));
            }
            p.Valor(l + 1, 125, QStringLiteral("##0.00"), g.Entradas.Valor());
            p.Avanca(3);
        } else {
            p.Avanca();
        }
        ++grupo;
        impressas = 0;
    }

    // The totals' three lines, one line below the last group or at the top of a page of their own.
    int l = p.LinhaAtual() + 1;
    // The three lines must end by 64, the limit given to TFluxoPagina, so 62 is the last possible
    // start. Repeticao is emptied before the new page, otherwise the column titles would be
    // repeated above totals that do not follow those columns.
    if (l > 62) {
        p.Repeticao = [](TFluxoPagina&) {};
        p.NovaPagina();
        l = 2;
    }
    const QString m = QStringLiteral("########0.00");
    p.Texto(l, 1, QStringLiteral("TOTAL CUSTO: "));
    p.Valor(l, 14, m, v.TotalCusto.Valor());
    p.Texto(l, 40, QStringLiteral("ESTOQUE:     "));
    p.Valor(l, 53, m, v.TotalEstoque.Valor());
    p.Texto(l + 1, 1, QStringLiteral("TOTAL VENDA: "));
    p.Valor(l + 1, 14, m, v.TotalVenda.Valor());
    p.Texto(l + 1, 40, QStringLiteral("VLR ESTOQUE  "));
    p.Valor(l + 1, 53, m, v.TotalVlrEstoque.Valor());
    p.Texto(l + 2, 1, QStringLiteral("MARGEM:      "));
    // Worked out from the two report totals, not averaged over the groups' margins.
    p.Valor(l + 2, 14, m, v.TotalVenda.Valor() > 0 ? Margem(v.Tipo, v.TotalVenda.Valor(), v.TotalCusto.Valor()) : 0);
}

}  // namespace orv::relatorios::vendasgrupo
