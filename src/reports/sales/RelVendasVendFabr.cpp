/*
 * Reads the net sales of a period grouped by seller and manufacturer and prints them as a paged
 * text report. ImprimeVendFabr drives the run: it checks the filters, reads all the rows, and goes
 * on to the layout only when there are some. The layout notices a new seller, or the step from
 * internal to external, merely by comparing a row with the one before, so it depends on the
 * query's order. Line and page position live in TPaginas, which the row loop and the subtotals
 * both advance.
 */
#include "reports/sales/RelVendasVendFabr.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/FiltrosVendas.h"

namespace orv::relatorios::vendfabr {

namespace {

// Last line for seller and maker rows on a page of 66; the closing blocks are measured against the
// whole page instead and may use the two lines below.
const int kUltima = 64;
const QString kM12 = QStringLiteral("########0.00");

// L is the next line to write and Pag the number of pages begun. The printer and the filters are
// held by reference and must outlive it.
struct TPaginas {
    TImpressoraTexto& r;
    const TFiltrosVendFabr& f;
    int L = 1, Pag = 0;

    void NovaPagina() {
        // With no page begun yet there is nothing to eject, so the first call only writes the
        // heading.
        if (Pag > 0) r.NovaPagina();
        ++Pag;
        L = 1;
        CabecalhoRD(r, kTitulo, L, Pag);
        if (!TextoVazio(f.DataIni) || !TextoVazio(f.DataFin)) {
            // A missing side of the period is printed as an empty date mask, so the line keeps its
            // shape when only one date was given.
            const QString ini = TextoVazio(f.DataIni) ? QStringLiteral("  /  /    ") : f.DataIni;
            const QString fin = TextoVazio(f.DataFin) ? QStringLiteral("  /  /    ") : f.DataFin;
            r.Imprime(4, 1, QStringLiteral("Período : ") + ini + QStringLiteral(" a ") + fin);
        }
    }
    void Quebra() {
        if (L > kUltima) NovaPagina();
    }
    // A closing block of n lines from the current one that would pass the page's end begins a new
    // page.
    void Cabe(int n) {
        if (!BlocoCabe(L, n, r.TamanhoQteLinhas())) NovaPagina();
    }
    // A seller's heading with his first maker line (n lines in all) above the last row line.
    void Bloco(int n) {
        if (!BlocoCabe(L, n, kUltima)) NovaPagina();
    }
};

}  // namespace

QString ValidaVendFabr(const TFiltrosVendFabr& f, QString* controle) {
    // The order of the entries decides which refusal is shown, and an empty text counts as passed.
    // One date alone is enough; only the lack of both is refused.
    return PrimeiraRecusa(
        {
            {TextoVazio(f.DataIni) && TextoVazio(f.DataFin) ? kMsgDatas : QString(), "mseDataIni"},
            {DataInvalida(f.DataIni, kMsgData), "mseDataIni"},
            {DataInvalida(f.DataFin, kMsgData), "mseDataFin"},
            {CodigoInvalido(f.CodFabr, QString(), kMsgCodigo), "mseCodFabr"},
            {CodigoInvalido(f.CodGrupo, QString(), kMsgCodigo), "mseCodGrupo"},
        },
        controle);
}

QList<TLinhaVendFabr> LinhasVendFabr(const TFiltrosVendFabr& f, QSqlDatabase db) {
    // Net of the line's and the order's percentage: 2 x 50.00 less 10% and then 5% is 85.50. The
    // share of the cashier's discount is taken from this: a line of 100.00 in an order of 200.00
    // with 10.00 off loses 5.00 and counts 95.00. The test on TotalPed avoids dividing by zero.
    const QString valor = QStringLiteral("(PI.Qtd * PI.PreVenda) * (1 - (Coalesce(PI.Desconto, 0)/100)) * (1 - (Coalesce(P.Desconto, 0)/100))");
    TConsultaRelatorio c;
    // The cashier's discount less surcharge spread over the order's lines by their share of its
    // total; sellers told apart by code, however their names read.
    c.Adiciona(QStringLiteral("Select V.CodVen, V.NomeVen, V.VendedorInterno, F.DesFabr, Sum(PI.Qtd) as Qtde, Sum(") + valor +
               QStringLiteral(" - Case When P.TotalPed > 0 Then ") + valor +
               QStringLiteral(" / P.TotalPed * (Coalesce(P.VlrDescTr, 0) - Coalesce(P.VlrAcrescTr, 0)) Else 0 End) as Valor"));
    c.Adiciona(QStringLiteral("from Pedidos P Inner Join PedidosItens PI on P.CodPed = PI.CodPed Inner Join Vendedores V on P.CodVen = V.CodVen "
                              "Inner Join Produtos PR on PI.CodPro = PR.CodPro Inner Join Fabricantes F on PR.CodFabr = F.CodFabr "
                              "Inner Join DescProd D on PR.CodDescPro = D.CodDescPro Where P.Cancelado = 'N'"));
    c.FiltroData(QStringLiteral("and P.Data >= :pDataIni"), f.DataIni);
    c.FiltroData(QStringLiteral("and P.Data <= :pDataFin"), f.DataFin);
    c.FiltroInteiro(QStringLiteral("and PR.CodFabr = :pCodFabr"), f.CodFabr);
    c.FiltroInteiro(QStringLiteral("and D.CodGru = :pCodGru"), f.CodGrupo);
    c.FiltroLista(QStringLiteral("and P.CodVen in (%1)"), QStringLiteral("pVen"), f.Vendedores);
    // Internal sellers are marked 'S', so the descending order puts them before an 'N'. Name and
    // then code keep a seller's rows together, which the subtotals need. Grouping by CodFabr keeps
    // makers of the same name on separate lines.
    c.Adiciona(QStringLiteral("group by V.CodVen, V.NomeVen, V.VendedorInterno, F.CodFabr, F.DesFabr "
                              "Order by 3 Desc, 2, 1, 4, F.CodFabr"));
    TLeituraSQL q = c.Abre(db);
    // The columns are taken in the order of the struct's fields, so column 3, the maker, is read
    // before column 2, the internal flag.
    QList<TLinhaVendFabr> linhas;
    while (q.Proxima()) linhas.append({q.Inteiro(0), q.Texto(1), q.Texto(3), q.Texto(2) == QLatin1String("S"), q.Real(4), q.Real(5)});
    return linhas;
}

void ConfiguraVendFabr(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 80;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S10cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relação de Vendas de Vendedores x Fabricantes");
    rdp.Config.CaptionSetup = QStringLiteral("Visualização do relatório");
}

void MontaVendFabr(TImpressoraTexto& r, const TFiltrosVendFabr& f, const QList<TLinhaVendFabr>& linhas) {
    TPaginas p{r, f};
    p.NovaPagina();
    // The rows come internal first, so the first one tells which section opens the report. The
    // line is not advanced here; the seller's heading does that.
    r.Imprime(p.L, 1, !linhas.isEmpty() && linhas.first().Interno ? QStringLiteral("Vendedores Internos") : QStringLiteral("Vendedores Externos"));
    bool internoAnterior = true;
    // No seller yet: keeps a subtotal from being printed before the first heading.
    int vendedor = -1;
    double qtdVend = 0, valorVend = 0, internos = 0, externos = 0, qtdTotal = 0;
    // Closes a seller and zeroes his sums. It leaves the position on the amounts' own line, unless
    // the page turned, and the next writer steps past it.
    auto subtotal = [&] {
        p.Cabe(2);
        r.Imprime(p.L, 41, QStringLiteral("--------"));
        r.Imprime(p.L, 66, QStringLiteral("----------"));
        ++p.L;
        r.ImprimeValor(p.L, 41, QStringLiteral("####0.00"), qtdVend);
        r.ImprimeValor(p.L, 64, kM12, valorVend);
        qtdVend = valorVend = 0;
        p.Quebra();
    };
    for (const TLinhaVendFabr& l : linhas) {
        if (l.CodVen != vendedor) {
            if (vendedor != -1 && valorVend > 0) subtotal();
            ++p.L;
            // The flag can change only once, from internal to external, which is why the heading's
            // text is fixed.
            const bool troca = l.Interno != internoAnterior;
            // Three lines are the seller's name, the column titles and his first maker; the
            // section heading makes it four.
            p.Bloco(troca ? 4 : 3);
            if (troca) {
                r.Imprime(p.L, 3, QStringLiteral("Vendedores Externos"));
                ++p.L;
            }
            r.Imprime(p.L, 3, QStringLiteral("Vendedor: ") + l.NomeVen);
            ++p.L;
            r.Imprime(p.L, 5, QStringLiteral("Fabricante                        Quantidade                Valor Total"));
            ++p.L;
        }
        r.Imprime(p.L, 5, l.DesFabr);
        r.ImprimeValor(p.L, 42, QStringLiteral("###0.00"), l.Qtde);
        r.ImprimeValor(p.L, 64, kM12, l.Valor);
        valorVend += l.Valor;
        (l.Interno ? internos : externos) += l.Valor;
        qtdVend += l.Qtde;
        qtdTotal += l.Qtde;
        vendedor = l.CodVen;
        internoAnterior = l.Interno;
        ++p.L;
        p.Quebra();
    }
    p.Quebra();
    // No later row closes the last seller, so it is done here.
    subtotal();
    // Four lines: the subtotal's own, where the position still stands, and the three totals below
    // it.
    p.Cabe(4);
    r.Imprime(p.L + 1, 1, QStringLiteral("Qtde. total vendida       : ") + FormataAlinhado(kM12, qtdTotal));
    r.Imprime(p.L + 2, 1, QStringLiteral("Total vendedores internos : ") + FormataAlinhado(kM12, internos));
    r.Imprime(p.L + 3, 1, QStringLiteral("Total vendedores externos : ") + FormataAlinhado(kM12, externos));
}

// False when the filters are refused, the reading fails or nothing is found, each after its
// message; otherwise the outcome of the print run. The rows are read in full first, so a database
// error is told before the printer is set up.
bool ImprimeVendFabr(const TFiltrosVendFabr& f, QSqlDatabase db) {
    QString controle;
    const QString recusa = ValidaVendFabr(f, &controle);
    if (!recusa.isEmpty()) {
        // Missing dates get a warning; the other refusals are shown as errors.
        if (recusa == kMsgDatas) MostraAviso(recusa);
        else MostraErro(recusa);
        return false;
    }
    QList<TLinhaVendFabr> linhas;
    try {
        linhas = LinhasVendFabr(f, db);
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroRelatorio + e.Mensagem());
        return false;
    }
    if (linhas.isEmpty()) {
        MostraAviso(kMsgNenhum);
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraVendFabr(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaVendFabr(r, f, linhas); });
}

}  // namespace orv::relatorios::vendfabr
