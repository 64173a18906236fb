/*
 * Prints two finance lists: the orders that no cashier entry answers for, and the period's sales
 * by payment form, either summed per seller or listed order by order. For both, an Imprime
 * function builds the query once to test the typed filter, and a Monta function builds it again
 * and reads it inside the open job. The seller layout goes through VendasPorVendedor, which works
 * out each order's net value in code before adding it up. The Valida functions are not called from
 * here, so a caller that wants their messages runs them before printing.
 */
#include "reports/finance/RelPedidosFinalizadoras.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/finance/RelCreditoClientes.h"

#include <algorithm>

namespace orv::relatorios::pedidosfinal {

using clientes::PaginaTexto;

namespace {

QString Periodo(const TFiltroVendasFinal& f) {
    return QStringLiteral("PERÍODO : ") + f.DataIni + QStringLiteral(" a ") + f.DataFin;
}

}  // namespace

// ---- Orders not received -------------------------------------------------------------------------

QString SqlPedidoRecebido(const QString& p) {
    // The group document is the mark of the order's first instalment; the cashier entry must be
    // the same customer's. Both documents stay bound to the row, never pasted into the text.
    return QStringLiteral(
               "(Exists (Select 1 From TerRecItens T Where T.CodCli = %1.CodCli"
               " and T.Documento = Cast(%1.CodPed as VarChar(20)))"
               " or Exists (Select 1 From TerRecItens T Where T.CodCli = %1.CodCli"
               " and T.Documento = (Select First 1 Trim(G.DocGrupo) From CtItRec G Where G.CodCli = %1.CodCli"
               " and G.Documento = Cast(%1.CodPed as VarChar(20)) Order by G.NPrest)))")
        .arg(p);
}

// Applies the list's own condition to one order, so the two cannot disagree about what received
// means. It looks at neither cancellation nor period, and a number that matches no order gives
// false.
bool PedidoRecebido(int codPed, QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select Count(*) From Pedidos P Where P.CodPed = ? and ") + SqlPedidoRecebido(QStringLiteral("P")),
                        {codPed}, db)
               .toInt() > 0;
}

TConsultaRelatorio ConsultaPedidosNaoRec(const TFiltroPedidosNaoRec& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select P.CodPed, P.CodCli, C.NomeCli, V.NomeVen, P.Data, P.Hora, P.ValFrete, P.ValDespAce, F.DesFinal,"));
    q.Adiciona(QStringLiteral("P.TotalPed"));
    // The orders lead the joins, so the page fills while the statement walks their key in order
    // instead of after a sort of every order; the three names must still exist.
    q.Adiciona(QStringLiteral("From Pedidos P Left Join Clientes C On C.CodCli = P.CodCli"));
    q.Adiciona(QStringLiteral("Left Join Vendedores V On V.CodVen = P.CodVen Left Join Finalizadoras F On F.CodFinal = P.CodFinal"));
    q.Adiciona(QStringLiteral("Where C.CodCli Is Not Null And V.CodVen Is Not Null And F.CodFinal Is Not Null"));
    q.Adiciona(QStringLiteral("And P.Cancelado = 'N'"));
    q.FiltroData(QStringLiteral("and P.Data >= :pDataIni"), f.DataIni);
    q.FiltroData(QStringLiteral("and P.Data <= :pDataFin"), f.DataFin);
    q.FiltroLista(QStringLiteral("and P.CodFinal in (%1)"), QStringLiteral("pFinal"), f.Finalizadoras);
    // The condition comes wrapped in its own parentheses, so this "not" covers both of its Exists
    // tests joined by "or".
    q.Adiciona(QStringLiteral("and not ") + SqlPedidoRecebido(QStringLiteral("P")));
    q.Adiciona(QStringLiteral("Order By P.CodPed"));
    return q;
}

void ConfiguraPedidosNaoRec(TImpressoraTexto& rdp) {
    PaginaTexto(rdp, 130, TFonteTamanho::S17cpp, QStringLiteral("PEDIDOS DE VENDAS NÃO RECEBIDOS"));
}

void MontaPedidosNaoRec(TImpressoraTexto& rdp, const TFiltroPedidosNaoRec& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaPedidosNaoRec(f).Abre(db);
    // The counter moves before each line and a page is checked above 60: lines 8 to 61.
    TFluxoPagina fluxo(rdp, 61);
    fluxo.Cabecalho = [](TFluxoPagina& p) {
        p.CabecalhoRD(QStringLiteral("PEDIDOS NÃO RECEBIDOS"));
        const int l = p.LinhaAtual() + 1;
        p.Texto(l, 1, QStringLiteral("Pedido"));
        p.Texto(l, 10, QStringLiteral("Cliente"));
        p.Texto(l, 40, QStringLiteral("Vendedor"));
        p.Texto(l, 62, QStringLiteral("Data"));
        p.Texto(l, 77, QStringLiteral("Hora"));
        p.Texto(l, 93, QStringLiteral("Valor"));
        p.Texto(l, 110, QStringLiteral("Finalizadora"));
        p.DefineLinha(l + 1);
    };
    fluxo.Inicia();
    while (q.Proxima()) {
        const int l = fluxo.ProximaLinha();
        fluxo.Texto(l, 1, QString::number(q.Inteiro(0)));
        // Each text is cut to end before the next column: 29 characters from column 10 end at 38,
        // 20 from column 40 end at 59, and 18 from column 110 end at 127 of the page's 130.
        fluxo.Texto(l, 10, q.Texto(2).left(29));
        fluxo.Texto(l, 40, q.Texto(3).left(20));
        fluxo.Texto(l, 62, q.Data(4).toString(QStringLiteral("dd/MM/yyyy")));
        fluxo.Texto(l, 77, q.Texto(5).left(5));
        fluxo.Valor(l, 88, QStringLiteral("######0.00"), q.Real(9));
        fluxo.Texto(l, 110, q.Texto(8).left(18));
        fluxo.Avanca();
    }
}

QString ValidaPedidosNaoRec(const TFiltroPedidosNaoRec& f, QString* controle) {
    const struct {
        const QString& texto;
        const char* nome;
        const char* mensagem;
    } datas[] = {{f.DataIni, "mseDataIni", "Data inicial inválida!"}, {f.DataFin, "mseDataFin", "Data final inválida!"}};
    // The start is tested before the end, and the first bad date decides both the message and the
    // control. A blank date passes, since it leaves that end of the period open; an empty result
    // means both passed.
    for (const auto& d : datas) {
        if (clientes::DataValidaOuVazia(d.texto)) continue;
        if (controle) *controle = QString::fromLatin1(d.nome);
        return QString::fromUtf8(d.mensagem);
    }
    return {};
}

bool ImprimePedidosNaoRec(const TFiltroPedidosNaoRec& f, QSqlDatabase db) {
    // Builds the query without opening it, so a filter that cannot be turned into one stops the
    // print before a job starts.
    if (!ConsultaValida([&] { ConsultaPedidosNaoRec(f); })) return false;
    TImpressoraTexto rdp;
    ConfiguraPedidosNaoRec(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaPedidosNaoRec(r, f, db); });
}

// ---- Sales by payment form -----------------------------------------------------------------------

double ValorPedidoFinalizadora(double valorItens, double totalPed, double descAgrup, double descTR, double acrescTR) {
    if (totalPed == 0) return valorItens;
    // Items of 100 in an order of 200 with a grouping discount of 20 keep 100 * (1 - 0.1) = 90. A
    // cashier discount of 10 with no surcharge then takes 10 * 90 / 200 = 4.50, which leaves
    // 85.50. A surcharge larger than the discount turns the second step into an addition.
    const double liquido = valorItens * (1 - descAgrup / totalPed);
    return liquido - (descTR - acrescTR) * liquido / totalPed;
}

namespace {

// The conditions both layouts share, after their fixed lines.
void Condicoes(TConsultaRelatorio& q, const TFiltroVendasFinal& f, const QString& p) {
    q.FiltroInteiro(QStringLiteral("and %1.CodVen = :pCodVen").arg(p), f.CodVen);
    q.FiltroData(QStringLiteral("and %1.Data >= :pDataIni").arg(p), f.DataIni);
    q.FiltroData(QStringLiteral("and %1.Data <= :pDataFin").arg(p), f.DataFin);
    q.FiltroInteiro(QStringLiteral("and %1.CodCli = :pCodCli").arg(p), f.CodCli);
    // The two-argument form fills both markers in one pass: %1 becomes the alias and %2 becomes
    // the text %1, which is left for FiltroLista to fill. With the alias a the result is "and
    // a.CodFinal in (%1)".
    q.FiltroLista(QStringLiteral("and %1.CodFinal in (%2)").arg(p, QStringLiteral("%1")), QStringLiteral("pFinal"), f.Finalizadoras);
}

}  // namespace

TConsultaRelatorio ConsultaVendasPorVendedor(const TFiltroVendasFinal& f) {
    TConsultaRelatorio q;
    // One row per order, not per seller: the order's total and its discounts must meet its item
    // sum once, before orders are added up. VendasPorVendedor reads the columns by position, 5 to
    // 9 being the arguments of ValorPedidoFinalizadora in their order.
    q.Adiciona(QStringLiteral("Select b.CodVen, b.NomeVen, c.CodFinal, c.DesFinal, a.CodPed, Sum(") +
               SqlValorLinhaVendida(QStringLiteral("e"), QStringLiteral("a")) + QStringLiteral(") as ValItem,"));
    q.Adiciona(QStringLiteral("a.TotalPed, Coalesce(a.VlrDescAgrup, 0), Coalesce(a.VlrDescTR, 0), Coalesce(a.VlrAcrescTR, 0)"));
    q.Adiciona(QStringLiteral("from Pedidos a, Vendedores b, Finalizadoras c, PedidosItens e"));
    q.Adiciona(QStringLiteral("Where a.CodVen = b.CodVen"));
    q.Adiciona(QStringLiteral("and a.CodFinal = c.CodFinal"));
    q.Adiciona(QStringLiteral("and a.CodPed = e.CodPed"));
    q.Adiciona(QStringLiteral("and a.Cancelado = 'N'"));
    Condicoes(q, f, QStringLiteral("a"));
    q.Adiciona(QStringLiteral("Group by b.CodVen, b.NomeVen, c.CodFinal, c.DesFinal, a.CodPed, a.TotalPed, a.VlrDescAgrup, a.VlrDescTR, "
                              "a.VlrAcrescTR"));
    // VendasPorVendedor compares each row only with the last one it built, so it relies on this
    // order. The codes after the names keep two sellers of the same name apart: with 3 and 8 both
    // ANA, all of 3 comes before 8 instead of the two mixing by form.
    q.Adiciona(QStringLiteral("order by b.NomeVen, b.CodVen, c.DesFinal, c.CodFinal, a.CodPed"));
    return q;
}

QVector<TVendaFinalizadora> VendasPorVendedor(const TFiltroVendasFinal& f, QSqlDatabase db) {
    QVector<TVendaFinalizadora> r;
    TLeituraSQL q = ConsultaVendasPorVendedor(f).Abre(db);
    while (q.Proxima()) {
        const int codVen = q.Inteiro(0), codFinal = q.Inteiro(2);
        if (r.isEmpty() || r.last().CodVen != codVen || r.last().CodFinal != codFinal)
            r.append({codVen, q.Texto(1), codFinal, q.Texto(3), 0});
        r.last().Valor += ValorPedidoFinalizadora(q.Real(5), q.Real(6), q.Real(7), q.Real(8), q.Real(9));
    }
    if (r.isEmpty()) r.append(TVendaFinalizadora());
    return r;
}

TConsultaRelatorio ConsultaVendasPorPV(const TFiltroVendasFinal& f) {
    TConsultaRelatorio q;
    // The value here is the item sum alone; the grouping and cashier amounts are not read, so this
    // layout's values can differ from the seller layout's for the same orders.
    q.Adiciona(QStringLiteral("Select P.CodPed, P.Data, C.NomeCli, Sum(") + SqlValorLinhaVendida(QStringLiteral("I"), QStringLiteral("P")) +
               QStringLiteral(") as ValPed,"));
    q.Adiciona(QStringLiteral("Coalesce(P.ValFrete, 0) + Coalesce(P.ValDespAce, 0) as Acrescimo, F.DesFinal"));
    q.Adiciona(QStringLiteral("from Pedidos P, PedidosItens I, Clientes C, Finalizadoras F"));
    q.Adiciona(QStringLiteral("Where P.CodPed = I.CodPed"));
    q.Adiciona(QStringLiteral("And P.CodCli = C.CodCli"));
    q.Adiciona(QStringLiteral("and P.CodFinal = F.CodFinal"));
    q.Adiciona(QStringLiteral("and P.Cancelado = 'N'"));
    Condicoes(q, f, QStringLiteral("P"));
    q.Adiciona(QStringLiteral("Group By P.CodPed, P.Data, C.NomeCli, P.ValFrete, P.ValDespAce, F.DesFinal"));
    q.Adiciona(QStringLiteral("Order by C.NomeCli, F.DesFinal, P.CodPed"));
    return q;
}

void ConfiguraVendasFinal(TImpressoraTexto& rdp) {
    PaginaTexto(rdp, 100, TFonteTamanho::S12cpp, QStringLiteral("Relatório de vendas por finalizadoras"));
}

namespace {

const QString kTituloVendas = QStringLiteral("RELATORIO DE VENDAS POR FINALIZADORAS");

void MontaPorVendedor(TImpressoraTexto& rdp, const TFiltroVendasFinal& f, QSqlDatabase db) {
    const QVector<TVendaFinalizadora> linhas = VendasPorVendedor(f, db);
    // The counter names the last line used; a page takes seller lines while it is at most 60.
    int c = 0;
    TFluxoPagina fluxo(rdp, 61);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(kTituloVendas);
        p.Texto(p.LinhaAtual() + 1, 1, Periodo(f));
        // c is shared with the loop below: a page turn runs this block again and puts c back near
        // the top of the new page.
        c = p.LinhaAtual() + 3;
    };
    fluxo.Inicia();
    double totalVendedor = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const TVendaFinalizadora& v = linhas[i];
        fluxo.DefineLinha(c + 1);
        // This may turn the page and so change c through Cabecalho, which is why the lines below
        // go by c and not by a line number kept from before the call.
        fluxo.ProximaLinha();
        if (i == 0 || linhas[i - 1].CodVen != v.CodVen) {
            fluxo.Texto(c + 1, 1, QStringLiteral("VENDEDOR : ") + CompletaTexto(2, 32, v.NomeVen, QStringLiteral(" ")) +
                                      QStringLiteral("Total liq."));
            c += 2;
            totalVendedor = 0;
        }
        fluxo.Texto(c, 5, AlinhaTexto(v.DesFinal.left(20), 20, QStringLiteral("D")) + QString(20, QLatin1Char(' ')) +
                              FormataAlinhado(QStringLiteral("#####0.00"), v.Valor));
        totalVendedor += v.Valor;
        ++c;
        if (i + 1 == linhas.size() || linhas[i + 1].CodVen != v.CodVen) {
            fluxo.Texto(c, 45, QStringLiteral("---------"));
            fluxo.Valor(c + 1, 45, QStringLiteral("#####0.00"), totalVendedor);
            c += 2;
        }
    }
}

void MontaPorPV(TImpressoraTexto& rdp, const TFiltroVendasFinal& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaVendasPorPV(f).Abre(db);
    TFluxoPagina fluxo(rdp, 63);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(kTituloVendas);
        p.Texto(4, 1, Periodo(f));
        p.Texto(6, 1,
                QStringLiteral("Pedido   Data        Cliente                              Valor   Acrésc.     Total Finalizadora"));
        p.DefineLinha(7);
    };
    bool primeira = true;
    while (q.Proxima()) {
        // The first page waits for the first row, so a period without orders writes no line here,
        // unlike the seller layout with its row of 0.
        if (primeira) fluxo.Inicia();
        primeira = false;
        const int l = fluxo.ProximaLinha();
        const double valor = q.Real(3), acrescimo = q.Real(4);
        fluxo.Texto(l, 1, QString::number(q.Inteiro(0)));
        fluxo.Texto(l, 10, q.Data(1).toString(QStringLiteral("dd/MM/yyyy")));
        fluxo.Texto(l, 22, q.Texto(2).left(25));
        // The masks fix the widths: 11 places from column 53 end at 63, 9 from 65 end at 73 and 9
        // from 75 end at 83, which leaves one blank column before each next cell.
        fluxo.Valor(l, 53, QStringLiteral("#######0.00"), valor);
        fluxo.Valor(l, 65, QStringLiteral("#####0.00"), acrescimo);
        fluxo.Valor(l, 75, QStringLiteral("#####0.00"), valor + acrescimo);
        fluxo.Texto(l, 85, q.Texto(5).left(15));
        fluxo.Avanca();
    }
}

}  // namespace

void MontaVendasFinal(TImpressoraTexto& rdp, const TFiltroVendasFinal& f, QSqlDatabase db) {
    if (f.Tipo == TTipoVendasFinal::PorPV) MontaPorPV(rdp, f, db);
    else MontaPorVendedor(rdp, f, db);
}

TRecusaVendasFinal ValidaVendasFinal(const TFiltroVendasFinal& f, QSqlDatabase db) {
    if (!f.CodVen.trimmed().isEmpty()) {
        bool ok = false;
        const int cod = f.CodVen.trimmed().toInt(&ok);
        // A text that is no whole number is refused before the lookup runs, since || stops at the
        // first true test. A blank seller skips the whole check.
        if (!ok || ValorLeitura(QStringLiteral("Select Count(*) From Vendedores Where CodVen = ?"), {cod}, db).toInt() == 0)
            return {kMsgVendedorInvalido, QStringLiteral("mseCodVen"), false};
    }
    if (TextoVazio(f.DataIni)) return {kMsgDataIniInformada, QStringLiteral("mseDataIni"), true};
    if (TextoVazio(f.DataFin)) return {kMsgDataFinInformada, QStringLiteral("mseDataFin"), true};
    return {};
}

bool ImprimeVendasFinal(const TFiltroVendasFinal& f, QSqlDatabase db) {
    // Only the chosen layout's query is built for the test, the same one MontaVendasFinal will
    // open.
    if (!ConsultaValida([&] { f.Tipo == TTipoVendasFinal::PorPV ? ConsultaVendasPorPV(f) : ConsultaVendasPorVendedor(f); })) return false;
    TImpressoraTexto rdp;
    ConfiguraVendasFinal(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaVendasFinal(r, f, db); });
}

}  // namespace orv::relatorios::pedidosfinal
