/*
 * Builds the commission reports by order, by seller and by customer from one union of sales and
 * returns. MontaComissoes loads the sellers' rates, opens the query and hands the rows to
 * PorPedido, Sintetico or PorCliente; these value a row with ValoresLinha, take its rate and round
 * its commission with ComissaoLinha. TPaginas carries the line and page position through the
 * layouts. Groups are closed when a key changes between neighbouring rows, so Ordem must agree
 * with the layout that reads them. Returns arrive with negative quantities and lower the sums by
 * themselves.
 */
#include "reports/sales/RelComissoes.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <cmath>

namespace orv::relatorios::comissoes {

namespace {

// Columns of the union, the same in every layout.
enum Col {
    // The positions must match the select lists of ConsultaComissoes, where the type and order
    // come first, then `colunas`, the amounts and `ate`. Ordem counts the same columns from 1, so
    // cCodPed (1 here) is 2 there.
    cTipo, cCodPed, cCodVen, cCodVenExterno, cCodCli, cNomeCli, cCodProFabr, cDescDescPro, cComissionado, cComissaoProd,
    cQtd, cPreVenda, cDesconto, cDescontoGeral, cVlrDescTR, cVlrDescAgrup, cVlrDescFin, cTotalPed, cCodVenCli,
    cComissaoCli, cNomeVenCli
};

const int kUltimaLinha = 60;

// Keeps a null apart from a zero; ValoresLinha then counts the null as 0.
std::optional<double> Opcional(const TLeituraSQL& q, int c) {
    if (q.Nulo(c)) return std::nullopt;
    return q.Real(c);
}

// Copies the amounts of the current row. Qtd is already negative for a return, so the values
// worked out from it are negative too.
TLinhaComissao Linha(const TLeituraSQL& q) {
    TLinhaComissao l;
    l.Devolucao = q.Texto(cTipo).trimmed() == QLatin1String("DV");
    l.Qtd = q.Real(cQtd);
    l.PreVenda = q.Real(cPreVenda);
    l.Desconto = Opcional(q, cDesconto);
    l.DescontoGeral = Opcional(q, cDescontoGeral);
    l.VlrDescTR = Opcional(q, cVlrDescTR);
    l.VlrDescAgrup = Opcional(q, cVlrDescAgrup);
    l.VlrDescFin = Opcional(q, cVlrDescFin);
    l.TotalPed = q.Real(cTotalPed);
    return l;
}

QString Titulo(TTipoComissao t) {
    switch (t) {
    case TTipoComissao::Direta: return QStringLiteral("RELATÓRIO DE COMISSÕES POR PEDIDOS");
    case TTipoComissao::Indireta: return QStringLiteral("RELATÓRIO DE COMISSÃO INDIRETA POR PEDIDOS");
    case TTipoComissao::Sintetico: return QStringLiteral("RELATÓRIO DE COMISSÕES SINTÉTICO");
    case TTipoComissao::Cliente: return QStringLiteral("RELATÓRIO DE COMISSÕES POR CLIENTE");
    default: return QStringLiteral("RELATÓRIO DE COMISSÕES CLIENTE/VENDEDOR");
    }
}

// The seller condition's column by layout: the order's seller, the customer's external seller,
// or the customer's own seller.
QString ColunaVendedor(TTipoComissao t) {
    if (t == TTipoComissao::Indireta) return QStringLiteral("C.CodVenExterno");
    if (t == TTipoComissao::ClienteVendedor) return QStringLiteral("C.CodVen");
    return QStringLiteral("PV.CodVen");
}

// The join decides which orders enter a layout, besides bringing the customer's data.
QString JuncaoClientes(TTipoComissao t) {
    switch (t) {
    // Indirect commission needs an external seller other than the order's own, so the inner join
    // drops the remaining orders. The customer's seller gives just a name, hence the left join.
    case TTipoComissao::Indireta:
        return QStringLiteral("Inner Join Clientes C On (PV.CodCli = C.CodCli And C.CodVenExterno is Not Null And C.CodVenExterno <> PV.CodVen) "
                              "Left Join Vendedores VC On C.CodVen = VC.CodVen");
    // Grouped by the customer's seller, so customers without one are left out by the inner joins.
    case TTipoComissao::ClienteVendedor:
        return QStringLiteral("Inner Join Clientes C On PV.CodCli = C.CodCli Inner Join Vendedores VC On C.CodVen = VC.CodVen");
    // Left joins keep an order even when its customer or the customer's seller is not found.
    default:
        return QStringLiteral("Left Join Clientes C On PV.CodCli = C.CodCli Left Join Vendedores VC On C.CodVen = VC.CodVen");
    }
}

// Runs once for each half of the union; the order number's column is passed in because the halves
// take it from different tables.
void Filtros(TConsultaRelatorio& q, const TFiltrosComissao& f, const QString& colunaPedido) {
    q.FiltroInteiro(QStringLiteral("And ") + ColunaVendedor(f.Tipo) + QStringLiteral(" = :pCodVen"), f.CodVen);
    q.FiltroInteiro(QStringLiteral("And P.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("And PV.CodCli = :pCodCli"), f.CodCli);
    q.FiltroLista(QStringLiteral("And PV.CodFinal in (%1)"), QStringLiteral("pFin"), f.Finalizadoras);
    q.FiltroInteiro(QStringLiteral("And ") + colunaPedido + QStringLiteral(" = :pCodPed"), f.CodPed);
}

// The group key of the layout comes first: the order, the external seller and order, the seller,
// or the customer. A key sorted later would split a group into several. In the per-order layouts
// the descending type puts an order's sales before its returns.
QString Ordem(TTipoComissao t) {
    switch (t) {
    case TTipoComissao::Direta: return QStringLiteral("Order by 2, 1 Desc, 7");
    case TTipoComissao::Indireta: return QStringLiteral("Order by 4, 2, 1 Desc, 7");
    case TTipoComissao::Sintetico: return QStringLiteral("Order by 3, 2, 7");
    case TTipoComissao::Cliente: return QStringLiteral("Order by 5, 2, 7");
    // Seller name and code, then customer name and code: the codes keep apart two people of the
    // same name.
    default: return QStringLiteral("Order by 21, 19, 6, 5, 2, 7");
    }
}

QString Vazio(const QString& t) { return TextoVazio(t) ? QString() : t.trimmed(); }

// Lines, page and the top of each page of one run.
class TPaginas {
public:
    // Holds the printer by reference, so the job must outlive this object.
    TPaginas(TImpressoraTexto& rdp, QString titulo) : r(rdp), m_titulo(std::move(titulo)) {}
    TImpressoraTexto& r;
    int L = 1, Pag = 1;
    std::function<void()> Topo;   // after the shared header, on every page

    // Restarts the line count, prints the shared header and lets Topo add the layout's own lines
    // under it. A layout must set Topo before its first call, or page 1 goes without them.
    void Cabecalho() {
        L = 1;
        orv::CabecalhoRD(r, m_titulo, L, Pag);
        if (Topo) Topo();
    }
    // The page number goes up before the header that prints it.
    void Quebra() {
        r.NovaPagina();
        ++Pag;
        Cabecalho();
    }
    void T(int linha, int coluna, const QString& texto) { r.Imprime(linha, coluna, texto); }
    void V(int linha, int coluna, const QString& mascara, double valor) { r.ImprimeValor(linha, coluna, mascara, valor); }

private:
    QString m_titulo;
};

// What the layouts need besides the rows, loaded once so that a row costs no further query. The
// filters are held by reference and must outlive it.
struct TContexto {
    const TFiltrosComissao& f;
    QSqlDatabase db;
    QHash<int, TVendedorTaxas> vendedores;
    QString nomeVen, desFabr, nomeCli;   // the filled filters' names, read at the print
};

// A seller missing from the table earns 0; `segunda` picks Comissao2 in place of Comissao.
double TaxaVendedor(const TContexto& c, int codVen, bool segunda = false) {
    const auto it = c.vendedores.constFind(codVen);
    if (it == c.vendedores.constEnd()) return 0;
    return segunda ? it->Comissao2 : it->Comissao;
}

// Writes on the third and fourth lines below L and leaves L where it was. The caller must have
// made sure that five lines, L to L + 4, are free.
void TotaisRelatorio(TPaginas& p, const TTotaisComissao& t) {
    const QString m = QStringLiteral("######0.00");
    const int L = p.L;
    p.T(L + 3, 5, QStringLiteral("Total vendas :    ") + FormataAlinhado(m, t.Vendas.Valor()));
    p.T(L + 4, 5, QStringLiteral("Total devolução : ") + FormataAlinhado(m, t.Devolucao.Valor()));
    p.T(L + 3, 45, QStringLiteral("Total vendas líquido :  ") + FormataAlinhado(m, t.Liquido()));
    p.T(L + 4, 45, QStringLiteral("Total comissão :        ") + FormataAlinhado(m, t.Comissao.Valor()));
}

// A number column of the per-order layouts: its heading ends where its numbers end.
struct TColunaComissao {
    int col;
    const char* titulo;
    const char* mascara;
};
// Every amount column holds 9.999.999,99 and the quantity 99.999,99, each with a blank before it;
// the reference keeps 16 characters before them (it used to lose all but 8 under the quantity).
const TColunaComissao kQtdPedido{31, "Qtde.", "####0.00"};
// PorPedido takes the last two entries as total and commission and addresses the others by index,
// so a new column must go before those two and be matched in its calls to `valor`.
const TColunaComissao kDireta[] = {kQtdPedido,
                                   {41, "Preço Venda", "######0.00"},
                                   {52, "Desconto", "######0.00"},
                                   {63, "Desc.Geral", "######0.00"},
                                   {74, "Desc.Fin", "######0.00"},
                                   {85, "Total", "######0.00"},
                                   {96, "Comissão", "######0.00"}};
const TColunaComissao kIndireta[] = {kQtdPedido,
                                     {41, "Preço Venda", "######0.00"},
                                     {52, "Desconto", "######0.00"},
                                     {63, "Desc.Geral", "######0.00"},
                                     {74, "Total", "######0.00"},
                                     {85, "Comissão", "######0.00"}};
// The reference fills columns 14 to 29, which leaves column 30 blank before the quantity at 31.
const int kRefPedido = 14, kLarguraRef = 16;

// The direct and the indirect layouts: one group per order (per external seller and order).
void PorPedido(TPaginas& p, TContexto& c, TLeituraSQL& q) {
    // Prints the rows as they come, and closes an order when the key of the next one differs. The
    // direct layout adds the Desc.Fin column and pays the order's seller; the indirect one pays
    // the customer's external seller.
    const bool direta = c.f.Tipo == TTipoComissao::Direta;
    // The seller goes two lines above the current one, within the space of the shared header, so
    // the rows do not move down.
    p.Topo = [&] {
        if (!Vazio(c.f.CodVen).isEmpty()) p.T(p.L - 2, 1, QStringLiteral("Vendedor : ") + c.nomeVen);
    };
    p.Cabecalho();
    const TColunaComissao* colunas = direta ? kDireta : kIndireta;
    const int n = direta ? int(std::size(kDireta)) : int(std::size(kIndireta));
    // Total and commission are the last two columns in both tables, which lets the code below
    // serve either layout.
    const TColunaComissao& colTotal = colunas[n - 2];
    const TColunaComissao& colComissao = colunas[n - 1];
    auto heading = [&](int l) {
        p.T(l, 5, QStringLiteral("Pedido"));
        p.T(l, kRefPedido, QStringLiteral("Ref.Fabr."));
        for (int i = 0; i < n; ++i) {
            const QString t = QString::fromUtf8(colunas[i].titulo);
            // Right-aligns the title over its numbers: "Qtde." starts at 31 + 8 - 5 = 34 and ends
            // at 38, like an eight-character number at 31. The size is taken after decoding, since
            // an accented letter has more than one byte.
            p.T(l, colunas[i].col + int(qstrlen(colunas[i].mascara)) - int(t.size()), t);
        }
    };
    auto valor = [&](int i, double v) { p.V(p.L, colunas[i].col, QString::fromLatin1(colunas[i].mascara), v); };
    TTotaisComissao total;
    TSoma4 grupoTotal, grupoComissao;
    bool aberto = false;
    QString chave;
    // The order's sums under its total and commission columns, the caption just before them.
    auto totaisGrupo = [&] {
        const QString rotulo = QStringLiteral("Totais Itens/Comissão");
        // Ends one blank before the total: 21 characters before column 85 start at 63 and end at
        // 83.
        p.T(p.L, colTotal.col - 1 - int(rotulo.size()), rotulo);
        p.V(p.L, colTotal.col, QString::fromLatin1(colTotal.mascara), grupoTotal.Valor());
        p.V(p.L, colComissao.col, QString::fromLatin1(colComissao.mascara), grupoComissao.Valor());
    };
    while (q.Proxima()) {
        // The indirect key carries the external seller as well, with a slash between so that the
        // two numbers cannot run together: seller 1 with order 23 and seller 12 with order 3 stay
        // different.
        const QString k = (direta ? QString() : q.Texto(cCodVenExterno) + QLatin1Char('/')) + q.Texto(cCodPed);
        if (!aberto || k != chave) {
            // The previous order's sums are printed before the page test, so they stay next to its
            // lines.
            if (aberto) {
                totaisGrupo();
                ++p.L;
            }
            // A blank line, the heading and the order's first line above the last row line.
            if (!BlocoCabe(p.L, 3, kUltimaLinha)) p.Quebra();
            heading(p.L + 1);
            p.L += 2;
            grupoTotal = grupoComissao = TSoma4();
            aberto = true;
            chave = k;
        }
        const TLinhaComissao l = Linha(q);
        // The order's closing discounts are shared among the lines in the direct layout alone.
        const TValoresLinha v = ValoresLinha(l, direta);
        // Direct: the product's kind chooses between its own rate and that of the order's seller.
        // Indirect: the external seller's second rate, whatever the product's kind.
        const double taxa = direta ? TaxaPorTipo(q.Texto(cComissionado), q.Real(cComissaoProd), TaxaVendedor(c, q.Inteiro(cCodVen)))
                                   : TaxaVendedor(c, q.Inteiro(cCodVenExterno), true);
        const double comissao = ComissaoLinha(taxa, v.Total);
        p.T(p.L, 5, q.Texto(cCodPed).left(kRefPedido - 6));
        p.T(p.L, kRefPedido, q.Texto(cCodProFabr).left(kLarguraRef));
        valor(0, l.Qtd);
        valor(1, l.PreVenda);
        valor(2, v.DescItem);
        valor(3, v.DescGeral);
        if (direta) valor(4, v.DescFin);
        valor(n - 2, v.Total);
        valor(n - 1, comissao);
        grupoTotal += v.Total;
        grupoComissao += comissao;
        total.Soma(l.Devolucao, v.Total, comissao);
        ++p.L;
        // Tested after the row, so whatever follows, be it another row, the sums or a new heading,
        // finds L on a usable line.
        if (p.L > kUltimaLinha) p.Quebra();
    }
    // The loop closes an order when the next one begins, so the last is closed here. With no rows
    // at all this prints zeros.
    totaisGrupo();
    ++p.L;
    // The final totals may run down to the physical end of the page, past the last line meant for
    // rows.
    if (!BlocoCabe(p.L, 5, p.r.TamanhoQteLinhas())) p.Quebra();
    TotaisRelatorio(p, total);
}

// Prints one line per seller of the orders, with direct and indirect sales side by side, and then
// the totals. It reads one row ahead: the current row is used up before q.Proxima(), after which q
// already shows the next one.
void Sintetico(TPaginas& p, TContexto& c, TLeituraSQL& q) {
    const QString heading = QStringLiteral("Vendedor            Venda direta   Com.direta     Venda Ind.       Com.Ind.");
    // A list of sellers longer than the page goes on to the next one under the heading again.
    p.Topo = [&] {
        p.T(p.L, 3, heading);
        ++p.L;
    };
    p.Cabecalho();
    const QString m12 = QStringLiteral("########0.00"), m10 = QStringLiteral("######0.00");
    TSoma4 tDireta, tComDireta, tIndireta, tComIndireta;
    TSoma4 gDireta, gComDireta, gIndireta, gComIndireta;
    bool tem = q.Proxima();
    while (tem) {
        const int codVen = q.Inteiro(cCodVen);
        const double taxa2 = TaxaVendedor(c, codVen, true);
        const double taxa = TaxaVendedor(c, codVen);
        // Without the share of the order's closing discounts, so the totals can be higher here
        // than in the direct layout for the same orders.
        const TValoresLinha v = ValoresLinha(Linha(q), false);
        const double comissao = ComissaoLinha(TaxaPorTipo(q.Texto(cComissionado), q.Real(cComissaoProd), taxa), v.Total);
        gDireta += v.Total;
        gComDireta += comissao;
        // A sale also counts as indirect when the customer has an external seller, who must differ
        // from the order's seller unless ComissaoMesmoVendedor is set. The null test comes first,
        // as a null has no code to compare. The amount stays on the order's seller's line, at his
        // second rate.
        if (!q.Nulo(cCodVenExterno) && (c.f.ComissaoMesmoVendedor || q.Inteiro(cCodVenExterno) != codVen)) {
            gIndireta += v.Total;
            gComIndireta += ComissaoLinha(taxa2, v.Total);
        }
        tem = q.Proxima();
        // The group ends with the last row or when the next one belongs to another seller; `tem`
        // is tested first because there is no row to read after the end.
        if (!tem || q.Inteiro(cCodVen) != codVen) {
            if (p.L > kUltimaLinha) p.Quebra();
            // A code missing from the sellers' table prints an empty name.
            p.T(p.L, 3, c.vendedores.value(codVen).Nome);
            p.V(p.L, 23, m12, gDireta.Valor());
            p.V(p.L, 38, m10, gComDireta.Valor());
            p.V(p.L, 51, m12, gIndireta.Valor());
            p.V(p.L, 68, m10, gComIndireta.Valor());
            ++p.L;
            // The report's totals are built from the groups' sums, which must be added before they
            // are cleared.
            tDireta += gDireta;
            tComDireta += gComDireta;
            tIndireta += gIndireta;
            tComIndireta += gComIndireta;
            gDireta = gComDireta = gIndireta = gComIndireta = TSoma4();
        }
    }
    if (p.L + 1 > kUltimaLinha + 1) p.Quebra();
    ++p.L;
    p.T(p.L, 3, QStringLiteral("Totais"));
    p.V(p.L, 23, m12, tDireta.Valor());
    p.V(p.L, 38, m10, tComDireta.Valor());
    p.V(p.L, 51, m12, tIndireta.Valor());
    p.V(p.L, 68, m10, tComIndireta.Valor());
}

// Prints the filters in use at the top of the customer layouts, closed by a rule when there was at
// least one. The period appears even if a single one of its dates is filled.
void Filtros(TPaginas& p, const TContexto& c) {
    bool algum = false;
    auto linha = [&](const QString& t) {
        p.T(p.L, 5, t);
        ++p.L;
        algum = true;
    };
    if (!Vazio(c.f.DataIni).isEmpty() || !Vazio(c.f.DataFin).isEmpty())
        linha(QStringLiteral("Período : ") + c.f.DataIni + QStringLiteral(" a ") + c.f.DataFin);
    if (!Vazio(c.f.CodVen).isEmpty()) linha(QStringLiteral("Vendedor : ") + c.nomeVen);
    if (!Vazio(c.f.CodFabr).isEmpty()) linha(QStringLiteral("Fabricante : ") + c.desFabr);
    if (!Vazio(c.f.CodCli).isEmpty()) linha(QStringLiteral("Cliente : ") + c.nomeCli);
    if (algum) {
        p.T(p.L, 1, QString(120, QLatin1Char('-')));
        ++p.L;
    }
}

// By customer and by the customer's own seller: one line per customer.
void PorCliente(TPaginas& p, TContexto& c, TLeituraSQL& q) {
    // Both customer layouts read one row ahead, as Sintetico does; they differ in headings, masks,
    // rate and the seller lines between the customers.
    const bool porVendedor = c.f.Tipo == TTipoComissao::ClienteVendedor;
    p.Cabecalho();
    Filtros(p, c);
    if (porVendedor) {
        p.T(p.L, 5, QStringLiteral("Cliente"));
        p.T(p.L, 46, QStringLiteral("Tot.Bruto"));
        p.T(p.L, 61, QStringLiteral("Desconto"));
        p.T(p.L, 81, QStringLiteral("Total Líq."));
        p.T(p.L, 102, QStringLiteral("Comissão"));
    } else {
        p.T(p.L, 5, QStringLiteral("Cliente"));
        p.T(p.L, 45, QStringLiteral("Tot.Bruto"));
        p.T(p.L, 61, QStringLiteral("Desconto"));
        p.T(p.L, 80, QStringLiteral("Total Líq."));
        p.T(p.L, 101, QStringLiteral("Comissão"));
    }
    ++p.L;
    TSoma4 tBruto, tDescontos, tComissao, tDevolucao;
    TSoma4 gBruto, gDescItem, gLiquido, gComissao;
    bool tem = q.Proxima();
    // The first seller's line is printed from the row already read; the later ones follow a change
    // of seller inside the loop.
    if (porVendedor && tem) {
        p.T(p.L, 5, QStringLiteral("Vendedor : ") + q.Texto(cNomeVenCli));
        ++p.L;
    }
    // Prints a customer's sums and clears them for the next one, so it must run once per customer,
    // after his last row has been added.
    auto linhaCliente = [&](const QString& nome) {
        if (p.L > kUltimaLinha) p.Quebra();
        if (porVendedor) {
            p.T(p.L, 5, nome.left(38));
            p.V(p.L, 45, QStringLiteral("######0.00"), gBruto.Valor());
            p.V(p.L, 60, QStringLiteral("#####0.00"), gDescItem.Valor());
            p.V(p.L, 80, QStringLiteral("######0.00"), gLiquido.Valor());
            p.V(p.L, 100, QStringLiteral("######0.00"), gComissao.Valor());
        } else {
            const QString m = QStringLiteral("#####0.00");
            p.T(p.L, 5, nome.left(39));
            p.V(p.L, 45, m, gBruto.Valor());
            p.V(p.L, 60, m, gDescItem.Valor());
            p.V(p.L, 80, m, gLiquido.Valor());
            p.V(p.L, 100, m, gComissao.Valor());
        }
        ++p.L;
        gBruto = gDescItem = gLiquido = gComissao = TSoma4();
    };
    // With nothing found, the layout by customer still shows one line of zeros with no name.
    if (!tem && !porVendedor) linhaCliente(QString());
    while (tem) {
        // Codes and name are kept before the query advances, since they are needed once q stands
        // on the next row.
        const int codCli = q.Inteiro(cCodCli);
        const int codVenCli = q.Inteiro(cCodVenCli);
        const QString nome = q.Texto(cNomeCli);
        const TLinhaComissao l = Linha(q);
        const TValoresLinha v = ValoresLinha(l, false);
        // The layout by the customer's seller uses the rate in the customer's own record and
        // ignores the product's kind.
        const double taxa = porVendedor ? q.Real(cComissaoCli)
                                        : TaxaPorTipo(q.Texto(cComissionado), q.Real(cComissaoProd), TaxaVendedor(c, q.Inteiro(cCodVen)));
        const double comissao = ComissaoLinha(taxa, v.Total);
        gBruto += v.Bruto;
        // The customer's discount column takes the line's discount alone, while his net value has
        // the order's general discount off too. A gross of 100 with 10% and 5% prints 100, 10 and
        // 85.
        gDescItem += v.DescItem;
        gLiquido += v.Total;
        gComissao += comissao;
        tBruto += v.Bruto;
        // Both discounts go into the report's sum, because the final net value is the gross less
        // this sum.
        tDescontos += v.DescItem + v.DescGeral;
        tComissao += comissao;
        // A return's total is negative; the sign is turned so that the returns are shown as a
        // positive amount.
        if (l.Devolucao) tDevolucao += -v.Total;
        tem = q.Proxima();
        if (!tem || q.Inteiro(cCodCli) != codCli) {
            linhaCliente(nome);
            // A customer has one seller, so the seller can change just where the customer does. By
            // now q is on the next row, and the name printed is that of the seller who begins.
            if (porVendedor && tem && q.Inteiro(cCodVenCli) != codVenCli) {
                ++p.L;
                // The seller's line and his first customer together above the last row line.
                if (!BlocoCabe(p.L, 2, kUltimaLinha)) p.Quebra();
                p.T(p.L, 5, QStringLiteral("Vendedor : ") + q.Texto(cNomeVenCli));
                ++p.L;
            }
        }
    }
    const QString m = QStringLiteral("######0.00");
    // The returns have already lowered the gross through their negative quantities, so tDevolucao
    // is not taken off again.
    TSoma4 liquido = tBruto;
    liquido -= tDescontos;
    if (!BlocoCabe(p.L, 5, p.r.TamanhoQteLinhas())) p.Quebra();
    const int L = p.L;
    p.T(L + 3, 5, QStringLiteral("Total vendas :          ") + FormataAlinhado(m, tBruto.Valor()));
    p.T(L + 4, 5, QStringLiteral("Total vendas líquido :  ") + FormataAlinhado(m, liquido.Valor()));
    p.T(L + 3, 45, QStringLiteral("Total devolução :       ") + FormataAlinhado(m, tDevolucao.Valor()));
    p.T(L + 4, 45, QStringLiteral("Total comissão  :       ") + FormataAlinhado(m, tComissao.Valor()));
}

}  // namespace

// Both percentages are taken from the gross, not one after the other: 3 x 10.00 with 10% and 5% is
// 30.00 - 3.00 - 1.50 = 25.50. Nothing is rounded here. Missing percentages count as 0, and a
// negative quantity turns the signs of all the results.
TValoresLinha ValoresLinha(const TLinhaComissao& l, bool rateia) {
    TValoresLinha v;
    v.Bruto = l.Qtd * l.PreVenda;
    v.DescItem = l.Desconto.value_or(0.0) / 100.0 * v.Bruto;
    v.DescGeral = l.DescontoGeral.value_or(0.0) / 100.0 * v.Bruto;
    const double base = v.Bruto - v.DescItem - v.DescGeral;
    // The order's closing discounts are shared in proportion to the line: 10.00 on an order of
    // 200.00 is 5%, so a base of 25.50 loses 1.275. Returns come with TotalPed 0 and are skipped,
    // which also avoids the division by zero.
    if (rateia && l.TotalPed != 0.0) {
        const double ad = l.VlrDescTR.value_or(0.0) + l.VlrDescAgrup.value_or(0.0) + l.VlrDescFin.value_or(0.0);
        // The absolute value leaves the sign of the share to the line's own base.
        v.DescFin = ad / std::fabs(l.TotalPed) * base;
    }
    v.Total = base - v.DescFin;
    return v;
}

// "I" pays the seller's rate, "C" the product's and "N" nothing, in either case and with blanks
// around. Anything else, an empty kind included, throws and stops the report rather than paying a
// guessed rate.
double TaxaPorTipo(const QString& comissionado, double taxaProduto, double taxaVendedor) {
    const QString k = comissionado.trimmed().toUpper();
    if (k == QLatin1String("I")) return taxaVendedor;
    if (k == QLatin1String("C")) return taxaProduto;
    if (k == QLatin1String("N")) return 0.0;
    throw EOrvalis(kMsgIndiceIndefinido);
}

// Rounded line by line to cents, so that the totals are sums of the printed commissions: 3% of
// 25.65 is 0.7695, kept as 0.77.
double ComissaoLinha(double taxa, double total) { return Arredonda(taxa / 100.0 * total, 2); }

// A return comes with a negative total and commission. A sale of 100.00 earning 2.00 and a return
// of -30.00 earning -0.60 leave Vendas 100.00, Devolucao 30.00 and Comissao 1.40.
void TTotaisComissao::Soma(bool devolucao, double total, double comissao) {
    if (devolucao) Devolucao += -total;
    else if (total > 0) Vendas += total;
    Comissao += comissao;
}

// Subtracts on a copy, so the sales sum stays as it was for the line that prints it.
double TTotaisComissao::Liquido() const {
    TSoma4 l = Vendas;
    l -= Devolucao;
    return l.Valor();
}

// Reads the whole table at once, keyed by code, for TaxaVendedor and the names.
QHash<int, TVendedorTaxas> LeVendedores(QSqlDatabase db) {
    QHash<int, TVendedorTaxas> r;
    TLeituraSQL l(QStringLiteral("Select CodVen, NomeVen, Comissao, Comissao2 From Vendedores"), QVariantList(), db);
    while (l.Proxima()) r.insert(l.Inteiro(0), {l.Texto(1), l.Real(2), l.Real(3)});
    return r;
}

// Builds the union for the chosen layout. A date that cannot be read throws EConversao before any
// database access, which ImprimeComissoes relies on to check the filters.
TConsultaRelatorio ConsultaComissoes(const TFiltrosComissao& f) {
    const QDate ini = DataDigitada(f.DataIni), fin = DataDigitada(f.DataFin);
    // This text and the next are used in both halves, which keeps the union's columns aligned with
    // each other and with Col.
    const QString colunas = QStringLiteral(
        "PV.CodVen, C.CodVenExterno, PV.CodCli, C.NomeCli, P.CodProFabr, D.DescDescPro, P.Comissionado, P.Comissao, ");
    const QString ate = QStringLiteral(
        ", C.CodVen As CodVenCli, C.Comissao As ComissaoCli, VC.NomeVen As NomeVenCli");
    const QString clientes = JuncaoClientes(f.Tipo);
    // The lines are reached from the period's orders and returns: the product's key is kept off
    // the lines' index on it, or a small catalogue would lead the engine through every line sold.
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select 'PV' As Tipo, PV.CodPed, ") + colunas +
               QStringLiteral("PI.Qtd, PI.PreVenda, PI.Desconto, PV.Desconto As DescontoGeral, PV.VlrDescTR, PV.VlrDescAgrup, "
                              "PV.VlrDescFin, PV.TotalPed") +
               ate);
    q.Adiciona(QStringLiteral("From Pedidos PV Inner Join PedidosItens PI On PV.CodPed = PI.CodPed Inner Join Produtos P On "
                              "P.CodPro = PI.CodPro + 0 Left Join DescProd D On P.CodDescPro = D.CodDescPro ") +
               clientes);
    // Cancelled orders are left out of the sales.
    q.Adiciona(QStringLiteral("Where PV.Cancelado = 'N'"));
    q.FiltroValor(QStringLiteral("And PV.Data >= :pDataIni"), ini);
    q.FiltroValor(QStringLiteral("And PV.Data <= :pDataFin"), fin);
    Filtros(q, f, QStringLiteral("PV.CodPed"));
    // Returns of orders sold before the period, made on any moment of its days; the order's
    // general discount applies to them as it did to the sale. The returns' date picks the rows
    // (the order's date kept off its index, which would read every older order).
    q.Adiciona(QStringLiteral("Union All Select 'DV', DV.CodPed, ") + colunas +
               QStringLiteral("-DV.Qtd, DV.PreVenda, DV.Desconto, PV.Desconto, Cast(0 As Double Precision), Cast(0 As Double Precision), "
                              "Cast(0 As Double Precision), Cast(0 As Double Precision)") +
               ate);
    q.Adiciona(QStringLiteral("From Devolucoes DV Inner Join Pedidos PV On DV.CodPed = PV.CodPed Inner Join Produtos P On "
                              "P.CodPro = DV.CodPro + 0 Left Join DescProd D On P.CodDescPro = D.CodDescPro ") +
               clientes);
    // This half reuses :pDataIni, whose value is given with the sales' lower limit above; that
    // filter cannot be removed without giving the value here.
    q.Adiciona(QStringLiteral("Where PV.Data + 0 < :pDataIni"));
    q.Adiciona(QStringLiteral("And DV.DataDev >= :pDataIni"));
    // Midnight after the last day, not included: for a period ending on 31/01 the bound is 01/02
    // at 0:00, and a return late on the 31st is kept.
    q.FiltroValor(QStringLiteral("And DV.DataDev < :pDataDevFin"), QDateTime(fin.addDays(1), QTime(0, 0)));
    Filtros(q, f, QStringLiteral("DV.CodPed"));
    // The positions sort the union as a whole, so the order goes after the second half.
    q.Adiciona(Ordem(f.Tipo));
    return q;
}

// Returns the first refusal, or an empty text when the filters pass. `controle` may be null; it
// receives the name of the edit at fault and is left untouched on success.
QString ValidaComissoes(const TFiltrosComissao& f, QString* controle, QSqlDatabase db) {
    auto recusa = [&](const QString& m, const char* c) {
        if (controle) *controle = QString::fromLatin1(c);
        return m;
    };
    if (TextoVazio(f.DataIni) || TextoVazio(f.DataFin)) return recusa(kMsgPeriodo, "mseDataIni");
    // The date is converted just to see whether it throws; the value is read again when the query
    // is built.
    try {
        DataDigitada(f.DataIni);
    } catch (const EConversao& e) {
        return recusa(e.Mensagem(), "mseDataIni");
    }
    try {
        DataDigitada(f.DataFin);
    } catch (const EConversao& e) {
        return recusa(e.Mensagem(), "mseDataFin");
    }
    // The entries refer to the filters and messages without copying them, which holds because the
    // table does not outlive this call.
    const struct {
        const QString& texto;
        const char* sql;
        const QString& mensagem;
        const char* controle;
    } codigos[] = {
        {f.CodVen, "Select Count(*) From Vendedores Where CodVen = ?", kMsgVendedor, "mseCodVen"},
        {f.CodFabr, "Select Count(*) From Fabricantes Where CodFabr = ?", kMsgFabricante, "mseCodFabr"},
        {f.CodCli, "Select Count(*) From Clientes Where CodCli = ?", kMsgCliente, "mseCodCli"},
    };
    for (const auto& c : codigos) {
        // A blank code means no filter, so there is nothing to look up.
        if (TextoVazio(c.texto)) continue;
        int cod = 0;
        try {
            cod = InteiroDigitado(c.texto);
        } catch (const EConversao& e) {
            return recusa(e.Mensagem(), c.controle);
        }
        // A well-formed number is not enough: the code must exist in its table.
        if (ValorLeitura(QString::fromLatin1(c.sql), {cod}, db).toInt() == 0) return recusa(c.mensagem, c.controle);
    }
    // The order number has to be an integer, but it is not looked up; an unknown one leads to a
    // report without rows.
    if (!TextoVazio(f.CodPed)) {
        try {
            InteiroDigitado(f.CodPed);
        } catch (const EConversao& e) {
            return recusa(e.Mensagem(), "edtCodPed");
        }
    }
    return {};
}

// Starts from a fresh configuration, so nothing set earlier on the job remains. The seller summary
// ends before column 80 and gets the narrower page; the other layouts need 120 columns.
void ConfiguraComissoes(TImpressoraTexto& rdp, TTipoComissao tipo) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    if (tipo == TTipoComissao::Sintetico) {
        rdp.Config.TamanhoQteColunas = 80;
        rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
        rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE COMISSOES SINTETICO");
    } else {
        rdp.Config.TamanhoQteColunas = 120;
        rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
        rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE COMISSOES");
    }
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

// Reads the rates and the filters' names first, then opens the rows and gives them to the layout.
// A seller code not in the table leaves the name empty.
void MontaComissoes(TImpressoraTexto& rdp, const TFiltrosComissao& f, QSqlDatabase db) {
    TContexto c{f, db, LeVendedores(db), {}, {}, {}};
    if (!TextoVazio(f.CodVen)) c.nomeVen = c.vendedores.value(InteiroDigitado(f.CodVen)).Nome;
    if (!TextoVazio(f.CodFabr))
        c.desFabr = ValorLeitura(QStringLiteral("Select DesFabr From Fabricantes Where CodFabr = ?"), {InteiroDigitado(f.CodFabr)}, db).toString();
    if (!TextoVazio(f.CodCli))
        c.nomeCli = ValorLeitura(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {InteiroDigitado(f.CodCli)}, db).toString();
    TLeituraSQL q = ConsultaComissoes(f).Abre(db);
    TPaginas p(rdp, Titulo(f.Tipo));
    // The default serves both customer layouts, Cliente and ClienteVendedor.
    switch (f.Tipo) {
    case TTipoComissao::Direta:
    case TTipoComissao::Indireta: PorPedido(p, c, q); break;
    case TTipoComissao::Sintetico: Sintetico(p, c, q); break;
    default: PorCliente(p, c, q); break;
    }
}

bool ImprimeComissoes(const TFiltrosComissao& f, QSqlDatabase db) {
    // The query is built once just to check the filters, before a print job exists; MontaComissoes
    // builds it again to read the rows.
    if (!ConsultaValida([&] { ConsultaComissoes(f); })) return false;
    TImpressoraTexto rdp;
    ConfiguraComissoes(rdp, f.Tipo);
    // The undefined commission kind is shown as it stands, without the report's prefix.
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaComissoes(r, f, db); }, QString());
}

}  // namespace orv::relatorios::comissoes
