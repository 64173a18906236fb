/*
 * Builds the sales statement as a text report: one row per order for its products, one per order
 * for its services, then totals and a summary by payment form. MontaFiltrosExtrato turns the
 * chosen filter into SQL conditions with bound values, which both queries share. MontaExtrato
 * reads all rows first and then prints them, keeping the current line and page in local variables
 * that its lambdas update. One overload returns the finished document, while ImprimeExtrato
 * previews it and shows errors. MontaExtrato leaves the printer open on success, so its caller
 * must close or abort it.
 */
#include "sales/pedidos/ExtratoVendas.h"

#include "foundation/MensagensBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"

#include <QMap>
#include <QSet>
#include <algorithm>

namespace orv::vendas {

namespace {

constexpr int kColunas = 160;
// Last line a row may use; quebra starts a new page once the next row would fall below it.
constexpr int kMaxLinha = 60;

// Returns one placeholder per code and appends the codes to valores in the same order. Codes 3 and
// 7 give "?, ?" and add 3, 7. An empty list would give an empty In (), so callers test for that
// first.
QString Marcas(const QList<int>& codigos, QVariantList& valores) {
    QStringList m;
    for (int c : codigos) {
        m << QStringLiteral("?");
        valores << c;
    }
    return m.join(QStringLiteral(", "));
}

// One order's amounts: G is the gross, V the net after the percentage discounts of line and order,
// D the order's discounts in money and A its surcharge, freight and expenses.
struct TLinhaExtrato {
    int CodPed = 0;
    QString Cliente, Vendedor, Finalizadora, Condicao;
    QDate Data;
    double G = 0, V = 0, D = 0, A = 0;
};

// Reads columns by position, so both queries in MontaExtrato must keep the same ten columns in the
// same order.
QVector<TLinhaExtrato> LeLinhas(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    QVector<TLinhaExtrato> r;
    TLeituraSQL l(sql, valores, db);
    while (l.Proxima()) {
        TLinhaExtrato x;
        x.CodPed = l.Inteiro(0);
        x.Cliente = l.Texto(1);
        x.Vendedor = l.Texto(2);
        x.Finalizadora = l.Texto(3);
        x.Condicao = l.Texto(4);
        x.Data = l.Data(5);
        x.G = l.Real(6);
        x.V = l.Real(7);
        x.D = l.Real(8);
        x.A = l.Real(9);   // surcharge with freight and expenses
        r << x;
    }
    return r;
}

// Sorts by column position: 1 is the order number and 2 the customer's name in both queries.
// Moving a selected column changes the sort without any error.
QString Ordem(TOrdemExtrato o) {
    switch (o) {
    case TOrdemExtrato::NomeCliente: return QStringLiteral(" Order By 2");
    case TOrdemExtrato::NomeClienteNumero: return QStringLiteral(" Order By 2, 1");
    default: return QStringLiteral(" Order By 1");
    }
}

// The order-level amounts of one order, each null counted as 0, read once per order: grouping by
// them keeps a freight from being added once per line.
const QString kCamposPedido = QStringLiteral(
    "Coalesce(P.VlrDescFin, 0) + Coalesce(P.VlrDescAgrup, 0) + Coalesce(P.VlrDescTr, 0), "
    "Coalesce(P.VlrAcrescTr, 0) + Coalesce(P.ValFrete, 0) + Coalesce(P.ValDespAce, 0) ");
// The inner joins drop an order whose seller, payment form, payment terms or customer is missing;
// the left join keeps one without a quote. The aliases P, C and O are the ones MontaFiltrosExtrato
// uses.
const QString kJuncoes = QStringLiteral(
    "Join Vendedores V On V.CodVen = P.CodVen Join Finalizadoras F On F.CodFinal = P.CodFinal "
    "Join CondPag CP On CP.CodCondPag = P.CodCondPag Join Clientes C On C.CodCli = P.CodCli "
    "Left Join Orcamentos O On O.CodOrc = P.CodOrc ");
// Must name every selected column that stands outside a Sum, including each one used in
// kCamposPedido, or Firebird rejects the query. CodPed makes the group one order.
const QString kAgrupa = QStringLiteral(
    " Group By P.CodPed, C.NomeCli, V.NomeVen, F.DesFinal, CP.DesCondPag, P.Data, P.VlrDescFin, P.VlrDescAgrup, "
    "P.VlrDescTr, P.VlrAcrescTr, P.ValFrete, P.ValDespAce");

}  // namespace

// Adds each condition and its value together, since values are bound by position: the order in
// Valores must match the order of the question marks in Sql. Unset filters add nothing, and both
// ends of the date and number ranges are included.
TCondicoesExtrato MontaFiltrosExtrato(const TFiltroExtrato& f) {
    TCondicoesExtrato c;
    // Every condition starts with And, so the query it is appended to must already have a Where
    // clause; the product query uses "1 = 1" for that.
    auto e = [&](const QString& s) { c.Sql += QStringLiteral(" And ") + s; };
    if (f.Status == TStatusExtrato::NaoCancelados) e(QStringLiteral("P.Cancelado = 'N'"));
    if (f.Status == TStatusExtrato::Cancelados) e(QStringLiteral("P.Cancelado = 'S'"));
    if (f.DataIni.isValid()) {
        e(QStringLiteral("P.Data >= ?"));
        c.Valores << f.DataIni;
    }
    if (f.DataFim.isValid()) {
        e(QStringLiteral("P.Data <= ?"));
        c.Valores << f.DataFim;
    }
    if (f.PedidoIni) {
        e(QStringLiteral("P.CodPed >= ?"));
        c.Valores << *f.PedidoIni;
    }
    if (f.PedidoFim) {
        e(QStringLiteral("P.CodPed <= ?"));
        c.Valores << *f.PedidoFim;
    }
    if (f.CodCli) {
        e(QStringLiteral("P.CodCli = ?"));
        c.Valores << *f.CodCli;
    }
    if (f.Origem == TOrigemExtrato::Pedido) e(QStringLiteral("O.TipoOrc <> 'S'"));
    if (f.Origem == TOrigemExtrato::OrdemServico) e(QStringLiteral("O.TipoOrc = 'S'"));
    // Marcas appends its codes while the text is being built, so they land in Valores after those
    // of the earlier conditions.
    if (!f.Vendedores.isEmpty()) e(QStringLiteral("P.CodVen In (") + Marcas(f.Vendedores, c.Valores) + QLatin1Char(')'));
    if (!f.VendedoresExternos.isEmpty())
        e(QStringLiteral("C.CodVenExterno In (") + Marcas(f.VendedoresExternos, c.Valores) + QLatin1Char(')'));
    if (!f.Finalizadoras.isEmpty()) e(QStringLiteral("P.CodFinal In (") + Marcas(f.Finalizadoras, c.Valores) + QLatin1Char(')'));
    if (!f.CondPags.isEmpty()) e(QStringLiteral("P.CodCondPag In (") + Marcas(f.CondPags, c.Valores) + QLatin1Char(')'));
    if (f.Atividade) {
        // In SQL a null is neither equal nor unequal to a value, so customers without an activity
        // have to be let in explicitly when one activity is excluded.
        e(f.ExcetoAtividade ? QStringLiteral("(C.CodAtivCli <> ? Or C.CodAtivCli Is Null)") : QStringLiteral("C.CodAtivCli = ?"));
        c.Valores << *f.Atividade;
    }
    if (f.Indicador) {
        e(QStringLiteral("P.Indicador = ?"));
        c.Valores << *f.Indicador;
    }
    return c;
}

// Reads back what EntradaLista wrote: "   42 - Balcao" gives 42. Both depend on the code filling
// the first five characters, so the pair holds for codes of up to five digits.
int CodigoEntradaLista(const QString& entrada) { return entrada.left(5).trimmed().toInt(); }

QString EntradaLista(int codigo, const QString& nome) {
    return QString::number(codigo).rightJustified(5, QLatin1Char(' ')) + QStringLiteral(" - ") + nome;
}

// Queries first, prints afterwards: a failing query throws before the report is opened. The
// printer is left open at the end for the caller to finish.
void MontaExtrato(TImpressoraTexto& rdp, const TFiltroExtrato& f, QSqlDatabase db) {
    const TCondicoesExtrato cond = MontaFiltrosExtrato(f);
    const bool comProdutos = f.Secoes != TSecoesExtrato::Servicos;
    const bool comServicos = f.Secoes != TSecoesExtrato::Produtos;
    QVector<TLinhaExtrato> produtos, servicos;
    // V applies the line's discount and then the order's percentage. Qtd 2 at 50.00 gives G
    // 100.00; 10 percent off the line leaves 90.00, and 5 percent off the order leaves V at 85.50.
    if (comProdutos)
        produtos = LeLinhas(QStringLiteral("Select P.CodPed, C.NomeCli, V.NomeVen, F.DesFinal, CP.DesCondPag, P.Data, "
                                           "Sum(I.Qtd * I.PreVenda), Sum(I.Qtd * I.PreVenda * (1 - Coalesce(I.Desconto, 0) / 100) "
                                           "* (1 - Coalesce(P.Desconto, 0) / 100)), ") +
                                kCamposPedido + QStringLiteral("From Pedidos P Join PedidosItens I On I.CodPed = P.CodPed ") +
                                kJuncoes + QStringLiteral("Where 1 = 1") + cond.Sql + kAgrupa + Ordem(f.Ordem),
                            cond.Valores, db);
    if (comServicos) {
        QString filtro;
        // The choice between own and outsourced services counts when services alone are requested;
        // together with products, both kinds are listed. The condition has no placeholder, so
        // cond.Valores still fits the query.
        if (f.Secoes == TSecoesExtrato::Servicos && f.Servicos == TServicosExtrato::NaoTerceirizados)
            filtro = QStringLiteral(" And S.CodServico > 0");
        if (f.Secoes == TSecoesExtrato::Servicos && f.Servicos == TServicosExtrato::Terceirizados)
            filtro = QStringLiteral(" And S.CodServico < 0");
        // A service without a discount of its own counts as undiscounted, not as given away.
        servicos = LeLinhas(QStringLiteral("Select P.CodPed, C.NomeCli, V.NomeVen, F.DesFinal, CP.DesCondPag, P.Data, "
                                           "Sum(Coalesce(S.Qtd, 1) * S.Valor), Sum(Coalesce(S.Qtd, 1) * S.Valor * "
                                           "(1 - Coalesce(S.Desconto, 0) / 100) * (1 - Coalesce(P.Desconto, 0) / 100)), ") +
                                kCamposPedido + QStringLiteral("From Pedidos P Join PedidosServicos S On S.CodPed = P.CodPed ") +
                                kJuncoes + QStringLiteral("Where Coalesce(S.Cancelado, 'N') = 'N'") + filtro + cond.Sql +
                                kAgrupa + Ordem(f.Ordem),
                            cond.Valores, db);
    }

    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kColunas;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.Acentuacao = TAcentuacao::SemAcento;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Extrato de Vendas");
    rdp.Abre();
    try {
        int L = 1, pagina = 1;
        // Prints the headings and leaves L at 9, the first row line, whatever it was before.
        const auto cabecalho = [&] {
            L = 1;
            CabecalhoRD(rdp, QStringLiteral("RELATORIO DE EXTRATO DE VENDAS"), L, pagina);
            if (f.Status == TStatusExtrato::NaoCancelados) rdp.Imprime(2, 1, QStringLiteral("SOMENTE PVS NAO CANCELADOS"));
            if (f.Status == TStatusExtrato::Cancelados) rdp.Imprime(2, 1, QStringLiteral("SOMENTE PVS CANCELADOS"));
            rdp.Imprime(6, 1, QStringLiteral("Periodo : ") + f.TextoDataIni + QStringLiteral(" a ") + f.TextoDataFim);
            rdp.Imprime(7, 1, QStringLiteral("Pedido"));
            rdp.Imprime(7, 9, QStringLiteral("Cliente"));
            rdp.Imprime(7, 41, QStringLiteral("Vendedor"));
            rdp.Imprime(7, 61, QStringLiteral("Tipo pagto"));
            rdp.Imprime(7, 78, QStringLiteral("Condicao pagto"));
            rdp.Imprime(7, 95, QStringLiteral("Data"));
            rdp.Imprime(7, 113, QStringLiteral("Vlr bruto"));
            rdp.Imprime(7, 123, QStringLiteral("Acresc."));
            rdp.Imprime(7, 139, QStringLiteral(" Desconto"));
            rdp.Imprime(7, 150, QStringLiteral("Vlr liquido"));
            rdp.Imprime(8, 1, QString(kColunas, QLatin1Char('-')));
            L = 9;
        };
        // Called before printing, never after, so a new page is opened only when something will
        // stand on it. The page number is raised first because the headings print it.
        const auto quebra = [&](int limite) {
            if (L > limite) {
                rdp.NovaPagina();
                ++pagina;
                cabecalho();
            }
        };
        cabecalho();

        double tG = 0, tA = 0, tD = 0, tL = 0;
        int numPedidos = 0;
        QMap<QString, double> resumo;
        QSet<int> comLinhaProduto;
        const auto imprimeLinha = [&](const TLinhaExtrato& x, bool servico) {
            // The order-level surcharge and discount go on the order's first row only: its product
            // row when it has one, else its service row.
            const bool nivelPedido = !servico || !comLinhaProduto.contains(x.CodPed);
            // The discount column joins what the percentages took off with the order's discounts
            // in money. With G 100.00, V 85.50, D 5.00 and A 12.00, desc is 14.50 + 5.00 = 19.50
            // and liquido is 85.50 + 12.00 - 5.00 = 92.50, which equals G + acresc - desc.
            double acresc = nivelPedido ? x.A : 0, desc = (x.G - x.V) + (nivelPedido ? x.D : 0);
            double liquido = x.V + acresc - (nivelPedido ? x.D : 0);
            // Rounded before printing and adding up, so these rows' surcharge, discount and net
            // enter the totals as the figures shown on paper.
            if (!servico) {
                acresc = Arredonda(acresc, 2);
                desc = Arredonda(desc, 2);
                liquido = Arredonda(liquido, 2);
            }
            quebra(kMaxLinha);
            rdp.Imprime(L, 1, QString::number(x.CodPed));
            rdp.Imprime(L, 9, x.Cliente.left(20));
            rdp.Imprime(L, 41, x.Vendedor.left(servico ? 20 : 15));
            rdp.Imprime(L, 61, x.Finalizadora.left(servico ? 20 : 16));
            rdp.Imprime(L, 78, x.Condicao.left(15));
            if (!servico) rdp.Imprime(L, 95, x.Data.toString(QStringLiteral("dd/MM/yyyy")));
            rdp.ImprimeValor(L, 109, QStringLiteral("#########0.00"), x.G);
            rdp.ImprimeValor(L, 124, QStringLiteral("##0.00"), acresc);
            // The percentage is the discount over the gross, 19.50 of 100.00 giving 19,50%. A
            // gross of zero would divide by zero, so a fixed text takes its place.
            if (x.G > 0) {
                const QString m = servico ? QStringLiteral("####0.00") : QStringLiteral("##0.00");
                const QString t = FormataAlinhado(m, desc) + QLatin1Char('(') +
                                  FormataFloat(QStringLiteral("#0.00"), desc / x.G * 100) + QStringLiteral("%)");
                rdp.Imprime(L, servico ? 133 : 135, t);
            } else {
                rdp.Imprime(L, 137, QStringLiteral("0,00(0,00%)"));
            }
            rdp.ImprimeValor(L, 152, QStringLiteral("#####0.00"), liquido);
            ++L;
            // Keyed by the first 30 characters of the name: payment forms that agree in those
            // share one summary line. Product and service rows both add to it.
            resumo[x.Finalizadora.left(30)] += liquido;
            tG += x.G;
            tA += acresc;
            tD += desc;
            tL += liquido;
            if (!servico) {
                // Counted on product rows, of which each order has one, so an order with both
                // kinds of row is counted once.
                ++numPedidos;
                comLinhaProduto.insert(x.CodPed);
            }
        };
        // Products must go first: they fill comLinhaProduto, by which a service row knows whether
        // the order's surcharge and discount have already been printed.
        for (const TLinhaExtrato& x : produtos) imprimeLinha(x, false);
        if (!servicos.isEmpty()) {
            // The services' title stands with their first line above the last row line; on a new
            // page it opens the rows right under the headings.
            if (BlocoCabe(L + 1, 3, kMaxLinha)) {
                ++L;
            } else {
                // Pushing L past the limit makes quebra start a new page unconditionally.
                L = kMaxLinha + 1;
                quebra(kMaxLinha);
            }
            rdp.Imprime(L, 1, QStringLiteral("SERVICOS"));
            L += 2;
            for (const TLinhaExtrato& x : servicos) imprimeLinha(x, true);
        }
        // Skipped without a gross, as tG is the divisor of the total percentage.
        if (tG > 0) {
            quebra(kMaxLinha);
            rdp.Imprime(L, 113, QStringLiteral("---------"));
            rdp.Imprime(L, 124, QStringLiteral("------"));
            rdp.Imprime(L, 137, QStringLiteral("-----------"));
            rdp.Imprime(L, 152, QStringLiteral("---------"));
            ++L;
            rdp.ImprimeValor(L, 113, QStringLiteral("#####0.00"), tG);
            rdp.ImprimeValor(L, 124, QStringLiteral("##0.00"), tA);
            rdp.Imprime(L, 135, FormataAlinhado(QStringLiteral("##0.00"), tD) + QLatin1Char('(') +
                                    FormataFloat(QStringLiteral("#0.00"), tD / tG * 100) + QStringLiteral("%)"));
            rdp.ImprimeValor(L, 152, QStringLiteral("#####0.00"), tL);
        }
        if (numPedidos > 0) {
            ++L;
            rdp.Imprime(L, 1, QStringLiteral("Numero de Pedidos: ") + QString::number(numPedidos));
        }
        if (!resumo.isEmpty()) {
            L += 3;
            // The summary's title with its first payment form on one page.
            if (!BlocoCabe(L, 2, kMaxLinha)) L = kMaxLinha + 1;
            quebra(kMaxLinha);
            const QString titulo = f.Status == TStatusExtrato::NaoCancelados ? QStringLiteral("RESUMO DE PV´S NÃO CANCELADOS POR FINALIZADORA : ")
                                   : f.Status == TStatusExtrato::Cancelados ? QStringLiteral("RESUMO DE PV´S CANCELADOS POR FINALIZADORA : ")
                                                                            : QStringLiteral("RESUMO GERAL POR FINALIZADORA : ");
            rdp.Imprime(L, 1, titulo);
            ++L;
            const QStringList nomes = resumo.keys();   // QMap keeps them sorted by name
            double soma = 0;
            for (int i = 0; i < nomes.size(); ++i) {
                quebra(i == nomes.size() - 1 ? 58 : kMaxLinha);
                // Pads or cuts the name to 33 characters, so the amount starts at column 34, where
                // the total below is printed too.
                rdp.Imprime(L, 1, nomes[i].leftJustified(33, QLatin1Char(' '), true) +
                                      FormataAlinhado(QStringLiteral("######0.00"), resumo[nomes[i]]));
                soma += resumo[nomes[i]];
                ++L;
            }
            L += 1;
            rdp.Imprime(L, 1, QStringLiteral("Total"));
            rdp.Imprime(L, 34, FormataAlinhado(QStringLiteral("######0.00"), soma));
        }
    } catch (...) {
        // Drops the half-built report and passes the error on, so callers must not close the
        // printer after a failure.
        rdp.Aborta();
        throw;
    }
}

// Takes the document before aborting the printer, which is then discarded without Fecha; the
// returned pointer keeps the document usable after rdp is gone.
std::shared_ptr<TDocumentoTexto> MontaExtrato(const TFiltroExtrato& f, QSqlDatabase db) {
    TImpressoraTexto rdp;
    MontaExtrato(rdp, f, db);
    auto doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

void ImprimeExtrato(const TFiltroExtrato& f, QSqlDatabase db) {
    try {
        TImpressoraTexto rdp;
        // MontaExtrato sets its own page options but leaves Preview alone, so the choice made here
        // survives.
        rdp.Config.Preview = true;
        MontaExtrato(rdp, f, db);
        // Reached only when the whole report was built; after an error MontaExtrato has already
        // aborted the printer.
        rdp.Fecha();
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroExtrato + e.Mensagem());
    } catch (const std::exception& e) {
        // Errors from outside the application carry plain local text, so they are converted and
        // reworded before being shown under the same heading.
        MostraErro(kMsgErroExtrato + MensagemFalhaBiblioteca(QStringLiteral("Extrato de vendas"), QString::fromLocal8Bit(e.what())));
    }
}

}  // namespace orv::vendas
