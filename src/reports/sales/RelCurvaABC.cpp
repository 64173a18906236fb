/*
 * Builds and prints a sales ranking by customer, manufacturer, description or product, with each
 * entry's share of the total quantity and value. ImprimeCurva validates the filters, then
 * ColetaCurva runs one summed query and feeds each row to SomaVenda, which fills the two in-memory
 * tables and the grand totals of a TCurvaABC. MontaCurva picks the layout, which sorts those
 * tables and prints through a TPaginaCurva holding the current line and page. The same filters
 * must drive collection and layout, because they decide whether product records exist at all.
 * Percentages are taken against the grand totals, so printing may start only after the last row
 * has been added.
 */
#include "reports/sales/RelCurvaABC.h"

#include "catalog/Cadastros.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/FiltrosVendas.h"

namespace orv::relatorios::curvaabc {

namespace {

// The page width in characters, shared by the dashed rule, the right-aligned and centred header
// texts and the printer configuration, so changing it moves all of them together. The body columns
// are fixed numbers and would not follow.
const int kColunas = 140;
const QString kTracos = QString(kColunas, QLatin1Char('-'));

// The order's later discounts less the cashier's surcharge, spread over its lines by each line's
// share of the order's total; an order whose total is 0 spreads nothing.
QString SqlValorLiquido() {
    // The aliases d and c must match those in ConsultaCurva: d is the order line, c the order.
    // With TotalPed 200, discounts 10 and 5 and a surcharge of 5, the fraction is 10 / 200 = 0.05,
    // so a line worth 80 counts as 76. A surcharge larger than the discounts makes the fraction
    // negative and raises the line. Each missing amount counts as 0 by itself, since one null
    // would otherwise turn the whole sum null.
    const QString v = SqlValorLinhaVendida(QStringLiteral("d"), QStringLiteral("c"));
    return v + QStringLiteral(" * (1 - Case When c.TotalPed > 0 Then (Coalesce(c.VlrDescTr, 0) + Coalesce(c.VlrDescAgrup, 0) + "
                              "Coalesce(c.VlrDescFin, 0) - Coalesce(c.VlrAcrescTr, 0)) / c.TotalPed Else 0 End)");
}

// Tells ColetaCurva whether to keep product records. The product curve prints nothing but
// products, so it needs them even when Sintetico is set; the other curves need them only when they
// are not synthetic.
bool ComItens(const TFiltrosCurva& f) { return f.Tipo == TTipoCurva::Produtos || !f.Sintetico; }

// Filters on the order, its customer and payment form and the line: inside the sums. The
// customer and the payment form are read only for the conditions on them: each costs a look-up
// per order.
void FiltrosLinhas(TConsultaRelatorio& c, const TFiltrosCurva& f) {
    c.FiltroData(QStringLiteral("and c.Data >= :pDataIni"), f.DataIni);
    c.FiltroData(QStringLiteral("and c.Data <= :pDataFin"), f.DataFin);
    c.FiltroInteiro(QStringLiteral("and c.CodVen = :pCodVen"), f.CodVen);
    c.FiltroInteiro(QStringLiteral("and c.CodCli = :pCodCli"), f.CodCli);
    // The activity condition applies to the customer curve alone; a code typed for another curve
    // is still checked by ValidaCurva but does not narrow the query. Exists tests the customer
    // without joining it, so the number of rows being summed stays the same.
    if (f.Tipo == TTipoCurva::Clientes)
        c.FiltroInteiro(QStringLiteral("and Exists (Select 1 From Clientes cl Where cl.CodCli = c.CodCli And cl.CodAtivCli = :pCodAtivCli)"),
                        f.CodAtivCli);
    c.FiltroInteiro(QStringLiteral("and d.CodPro = :pCodPro"), f.CodPro);
    if (f.GiroAuto) c.Adiciona(QStringLiteral("and Exists (Select 1 From Finalizadoras f Where f.CodFinal = c.CodFinal And f.GiroAuto = 'S')"));
    c.FiltroLista(QStringLiteral("and c.CodFinal in (%1)"), QStringLiteral("pFinal"), f.Finalizadoras);
}

// Each product's lines summed (per customer for the customer curves) in the statement: equal
// lines of several orders add up, and a million lines travel as one row per group and product.
// The lines are summed by codes alone and the product joined to each sum afterwards: a product
// read for every line costs several times the sums themselves. Its manufacturer (the group and
// filter of its curve) comes with it; the descriptions' names are read apart (NomesCadastro), a
// look-up in their table for each sum costing more than reading it whole.
TConsultaRelatorio ConsultaCurva(const TFiltrosCurva& f) {
    // Only the customer curves group the inner sums by customer. The others sum under a constant
    // 0, giving one row per product, and SomaVenda later gathers those rows into manufacturers or
    // descriptions.
    const bool clientes = f.Tipo == TTipoCurva::Clientes;
    QString grupo = QStringLiteral("0"), nome = QStringLiteral("''"), juncao;
    // The inner joins also select: a sum whose customer or manufacturer has no record is dropped.
    // The description curve leaves the name blank here and ColetaCurva fills it in; the product
    // curve keeps group 0, so all its products fall into one group.
    switch (f.Tipo) {
    case TTipoCurva::Clientes:
        grupo = QStringLiteral("s.G");
        nome = QStringLiteral("n.NomeCli");
        juncao = QStringLiteral(" Inner Join Clientes n On n.CodCli = s.G");
        break;
    case TTipoCurva::Fabricantes:
        grupo = QStringLiteral("a.CodFabr");
        nome = QStringLiteral("n.DesFabr");
        juncao = QStringLiteral(" Inner Join Fabricantes n On n.CodFabr = a.CodFabr");
        break;
    case TTipoCurva::Descricoes: grupo = QStringLiteral("a.CodDescPro"); break;
    case TTipoCurva::Produtos: break;
    }
    TConsultaRelatorio c;
    // ColetaCurva reads these columns by position, 0 for the group up to 10 for the value, so
    // adding or moving one here means changing the reads there as well.
    c.Adiciona(QStringLiteral("Select ") + grupo + QStringLiteral(", ") + nome +
               QStringLiteral(", a.CodPro, a.CodProFabr, a.ReferenciaInterna, a.CodDescPro, a.Local, a.Estoque, a.Curva, s.Qtd, s.Valor"));
    c.Adiciona(QStringLiteral("From (Select ") + (clientes ? QStringLiteral("c.CodCli") : QStringLiteral("0")) +
               QStringLiteral(" G, d.CodPro, Sum(d.Qtd) Qtd, Sum(") + SqlValorLiquido() + QStringLiteral(") Valor"));
    c.Adiciona(QStringLiteral("From PedidosItens d Inner Join Pedidos c On d.CodPed = c.CodPed"));
    // Cancelled orders and orders without a customer or payment form are left out of every curve,
    // including those that do not show customers. This Where also gives the conditions of
    // FiltrosLinhas, which begin with "and", something to continue.
    c.Adiciona(QStringLiteral("Where c.Cancelado = 'N' and c.CodCli is not null and c.CodFinal is not null"));
    FiltrosLinhas(c, f);
    // The numbers stand for the first two columns of the inner select, the group G and the product
    // code, so those two must stay in front.
    c.Adiciona(QStringLiteral("Group By 1, 2) s Inner Join Produtos a On a.CodPro = s.CodPro") + juncao);
    c.Adiciona(QStringLiteral("Where a.CodDescPro is not null"));
    // Manufacturer and description belong to the product, and each sum covers a single product, so
    // filtering after the grouping gives the same figures as filtering the lines would.
    c.FiltroInteiro(QStringLiteral("and a.CodFabr = :pCodFabr"), f.CodFabr);
    c.FiltroInteiro(QStringLiteral("and a.CodDescPro = :pCodDescPro"), f.CodDescPro);
    return c;
}

const QString kCampoCodigo = QStringLiteral("Codigo");

// Inserts one record, sets the given fields and returns its record number, which SomaVenda keeps
// in m_itens to find the record again.
int NovoRegistro(TTabelaMemoria& t, const QList<std::pair<QString, QVariant>>& valores) {
    const int r = t.Insere();
    for (const auto& [campo, valor] : valores) t.Define(r, campo, valor);
    return r;
}

// CabecalhoCurva: the header of this report, its Linha and Pagina local to one print, so the page
// numbers of every print start at 1.
struct TPaginaCurva {
    // Both are references, so the printer and the filters must outlive this object; MontaCurva
    // keeps it as a local for one layout.
    TImpressoraTexto& r;
    const TFiltrosCurva& f;
    QString titulo;
    int Linha = 0, Pagina = 0;

    void Cabecalho() {
        // The first header goes on the page the job already has; only later ones ask for a new
        // page. This is why Pagina must still be 0 at the first call.
        if (Pagina > 0) r.NovaPagina();
        Linha = 1;
        ++Pagina;
        r.Imprime(1, 1, QStringLiteral("ORVALIS - VERSAO 6"));
        const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        // Right-aligned by length: the 19 characters of the date and time start at column 140 - 19
        // = 121.
        r.Imprime(1, kColunas - int(agora.size()), agora);
        const QString pag = QStringLiteral("Pag.") + QString::number(Pagina);
        r.Imprime(2, kColunas - int(pag.size()), pag);
        // Centred by halving the space left over: a title of 35 characters starts at column (140 -
        // 35) / 2 = 52.
        r.Imprime(3, (kColunas - int(titulo.size())) / 2, titulo);
        r.Imprime(4, 1, QStringLiteral("PERIODO : "));
        if (!TextoVazio(f.DataIni)) r.Imprime(4, 11, f.DataIni);
        r.Imprime(4, 23, QStringLiteral(" a "));
        if (!TextoVazio(f.DataFin)) r.Imprime(4, 26, f.DataFin);
        r.Imprime(5, 1, QStringLiteral("VENDEDOR : ") + f.NomeVen);
        r.Imprime(6, 1, QStringLiteral("CLIENTE : ") + f.NomeCli);
        r.Imprime(7, 1, QStringLiteral("FABRICANTE : ") + f.DesFabr);
        r.Imprime(8, 1, kTracos);
        Linha = 9;
    }
    // Texto and Valor print on the current line without moving it, so several columns can share a
    // line; the caller advances Linha when the line is complete. Tracos fills a line of its own
    // and advances by itself.
    void Texto(int coluna, const QString& t) { r.Imprime(Linha, coluna, t); }
    void Valor(int coluna, const QString& mascara, double v) { r.ImprimeValor(Linha, coluna, mascara, v); }
    void Tracos() {
        Texto(1, kTracos);
        ++Linha;
    }
};

// Indexed by the numeric value of the curve type, so the order must follow the enum. The empty
// entry belongs to the product curve, which prints no group line.
const QString kRotuloGrupo[] = {QStringLiteral("CLIENTE:"), QStringLiteral("FABRICANTE:"), QString(), QStringLiteral("DESCRICAO :")};

// Prints one group on the current line and advances by one. Quantity and value are guarded
// separately: when one grand total is 0, that figure and its percentage print as 0 while the other
// keeps its real amount.
void LinhaGrupo(TPaginaCurva& p, const TCurvaABC& c, int r) {
    const bool clientes = p.f.Tipo == TTipoCurva::Clientes;
    const double qtd = c.Q == 0 ? 0 : c.Total.Valor(r, QStringLiteral("Qtd")).toDouble();
    const double valor = c.W == 0 ? 0 : c.Total.Valor(r, QStringLiteral("Valor")).toDouble();
    p.Texto(1, kRotuloGrupo[int(p.f.Tipo)]);
    // Both cuts end the name at column 34, ahead of the quantity label at 37: 25 characters from
    // column 10 after the short customer label, or 22 from column 13 after the longer ones.
    p.Texto(clientes ? 10 : 13, c.Total.Valor(r, QStringLiteral("nome")).toString().left(clientes ? 25 : 22));
    p.Texto(37, QStringLiteral("QTD VENDIDA :"));
    p.Valor(53, QStringLiteral("####0"), qtd);
    p.Texto(60, FormataAlinhado(QStringLiteral("##0.0000"), Participacao(qtd, c.Q)) + QLatin1Char('%'));
    p.Texto(72, QStringLiteral("TOTAL VENDIDO R$:"));
    p.Valor(91, QStringLiteral("#####0.00"), valor);
    p.Texto(100, FormataAlinhado(QStringLiteral("###0.0000"), Participacao(valor, c.W)) + QLatin1Char('%'));
    ++p.Linha;
}

void TituloProdutos(TPaginaCurva& p) {
    p.Texto(5, QStringLiteral("Cod. Fabr."));
    p.Texto(22, p.f.RefInterna ? QStringLiteral("Ref. Int.") : QStringLiteral("Cód. Int."));
    p.Texto(36, QStringLiteral("Produto"));
    p.Texto(71, QStringLiteral("Qtd. Vend."));
    p.Texto(90, QStringLiteral("%"));
    p.Texto(93, QStringLiteral("Total R$"));
    p.Texto(109, QStringLiteral("%"));
    p.Texto(112, QStringLiteral("Local"));
    p.Texto(124, QStringLiteral("Estoque"));
    p.Texto(134, QStringLiteral("Curva"));
    ++p.Linha;
}

// The texts are cut where the next column starts, so a long reference or description never runs
// into the code or the quantity beside it.
void LinhaProduto(TPaginaCurva& p, const TCurvaABC& c, int r) {
    const TTabelaMemoria& t = c.Itens;
    // Either grand total being 0 makes both figures and both percentages of the product print as
    // 0, whereas LinhaGrupo tests each total by itself.
    const bool calcula = c.Q != 0 && c.W != 0;
    const double qtd = calcula ? t.Valor(r, QStringLiteral("qtd")).toDouble() : 0;
    const double valor = calcula ? t.Valor(r, QStringLiteral("venTotal")).toDouble() : 0;
    p.Texto(5, t.Valor(r, QStringLiteral("codProFabr")).toString().left(16));
    p.Texto(22, (p.f.RefInterna ? t.Valor(r, QStringLiteral("refInterna")).toString() : t.Valor(r, QStringLiteral("codPro")).toString()).left(13));
    p.Texto(36, t.Valor(r, QStringLiteral("descProd")).toString().left(37));
    p.Valor(74, QStringLiteral("#####0"), qtd);
    p.Valor(82, QStringLiteral("###0.0000"), Participacao(qtd, c.Q));
    p.Valor(92, QStringLiteral("#####0.00"), valor);
    p.Valor(101, QStringLiteral("###0.0000"), Participacao(valor, c.W));
    p.Texto(112, t.Valor(r, QStringLiteral("local")).toString());
    p.Valor(123, QStringLiteral("###0.00"), t.Valor(r, QStringLiteral("estoque")).toDouble());
    p.Texto(136, t.Valor(r, QStringLiteral("Curva")).toString());
    ++p.Linha;
}

void Totais(TPaginaCurva& p, const TCurvaABC& c) {
    if (p.Linha > 63) p.Cabecalho();
    p.Tracos();
    p.Texto(1, QStringLiteral("TOTAL GERAL"));
    p.Texto(18, QStringLiteral("QUANTIDADE:"));
    p.Valor(32, QStringLiteral("####0"), c.Q);
    p.Texto(46, QStringLiteral("VALOR:"));
    p.Valor(54, QStringLiteral("####0.00"), c.W);
    ++p.Linha;
    p.Tracos();
}

void Agrupada(TPaginaCurva& p, TCurvaABC& c, const TProgressoCurva& progresso) {
    const bool itens = !p.f.Sintetico || p.f.Tipo == TTipoCurva::Clientes;
    // Ranks the groups by value or by quantity. The products are sorted separately in their own
    // table, so the two orders do not disturb each other.
    OrdenaTotal(c, p.f.PorValor);
    // Each group's products in ranking order, sorted once for all groups.
    const QHash<int, QVector<int>> itensGrupo = itens ? ItensPorGrupo(c, p.f.PorValor) : QHash<int, QVector<int>>();
    const int grupos = c.Total.Quantidade();
    for (int g = 0; g < grupos; ++g) {
        const int r = c.Total.Registro(g);
        // With its products the group's four heading lines and its first product stand together
        // above the last product line (64), or begin the next page.
        if (itens ? !BlocoCabe(p.Linha, 5, 64) : p.Linha > 62) p.Cabecalho();
        if (itens) p.Tracos();
        LinhaGrupo(p, c, r);
        if (itens) {
            p.Tracos();
            TituloProdutos(p);
            // The group's code links the two tables: Codigo in Total equals codigo in the product
            // records. A group with no products yields an empty list and prints its headings
            // alone.
            const QVector<int> linhas = itensGrupo.value(c.Total.Valor(r, kCampoCodigo).toInt());
            const int n = int(linhas.size());
            for (int i = 0; i < n; ++i) {
                LinhaProduto(p, c, linhas[i]);
                if (i < n - 1 && p.Linha > 64) p.Cabecalho();
            }
        }
        if (progresso && p.f.Tipo == TTipoCurva::Clientes) progresso(QStringLiteral("Imprimindo curva... "), g + 1, grupos);
    }
    Totais(p, c);
}

void Produtos(TPaginaCurva& p, TCurvaABC& c) {
    p.Tracos();
    TituloProdutos(p);
    OrdenaItens(c, p.f.PorValor);
    for (int i = 0; i < c.Itens.Quantidade(); ++i) {
        LinhaProduto(p, c, c.Itens.Registro(i));
        if (p.Linha > 62) {
            p.Cabecalho();
            p.Tracos();
            TituloProdutos(p);
        }
    }
    Totais(p, c);
}

// One line per customer, read from Total alone, since no product records are collected for this
// layout.
void ClientesSintetica(TPaginaCurva& p, TCurvaABC& c, const TProgressoCurva& progresso) {
    OrdenaTotal(c, p.f.PorValor);
    const int grupos = c.Total.Quantidade();
    for (int g = 0; g < grupos; ++g) {
        const int r = c.Total.Registro(g);
        if (p.Linha > 62) p.Cabecalho();
        const double qtd = c.Total.Valor(r, QStringLiteral("Qtd")).toDouble();
        const double valor = c.Total.Valor(r, QStringLiteral("Valor")).toDouble();
        p.Texto(1, QStringLiteral("CLIENTE: ") + CompletaTexto(2, 30, c.Total.Valor(r, QStringLiteral("nome")).toString(), QStringLiteral(" ")) +
                       QStringLiteral("      QTD VENDIDA:") + FormataAlinhado(QStringLiteral("####0"), qtd) +
                       FormataAlinhado(QStringLiteral("###0.0000"), Participacao(qtd, c.Q)) + QStringLiteral("%") +
                       QStringLiteral("      TOTAL VENDIDO R$:") + FormataAlinhado(QStringLiteral("#####0.00"), valor) +
                       FormataAlinhado(QStringLiteral("###0.0000"), Participacao(valor, c.W)) + QStringLiteral("%"));
        ++p.Linha;
        if (progresso) progresso(QStringLiteral("Imprimindo curva... "), g + 1, grupos);
    }
    p.Texto(46, QStringLiteral("QTD.GERAL    ") + FormataAlinhado(QStringLiteral("####0"), c.Q));
    p.Texto(80, QStringLiteral("TOT.VEND.GERAL ") + FormataAlinhado(QStringLiteral("#####0.00"), c.W));
    ++p.Linha;
}

}  // namespace

// Total holds one record per group and Itens one per group and product, so in a customer curve the
// same product can appear once for each customer. The field names are used as plain strings by
// SomaVenda and the layouts and must be changed together.
TCurvaABC::TCurvaABC()
    : Total({{kCampoCodigo, TTipoCampo::Inteiro},
             {QStringLiteral("nome"), TTipoCampo::Texto},
             {QStringLiteral("Qtd"), TTipoCampo::Real},
             {QStringLiteral("Valor"), TTipoCampo::Real}},
            kCampoCodigo),
      Itens({{QStringLiteral("codigo"), TTipoCampo::Inteiro},
             {QStringLiteral("codPro"), TTipoCampo::Inteiro},
             {QStringLiteral("codProFabr"), TTipoCampo::Texto},
             {QStringLiteral("refInterna"), TTipoCampo::Texto},
             {QStringLiteral("descProd"), TTipoCampo::Texto},
             {QStringLiteral("qtd"), TTipoCampo::Real},
             {QStringLiteral("venTotal"), TTipoCampo::Real},
             {QStringLiteral("estoque"), TTipoCampo::Real},
             {QStringLiteral("local"), TTipoCampo::Texto},
             {QStringLiteral("Curva"), TTipoCampo::Texto}},
            QStringLiteral("codPro")) {}

// The lookup maps hold record numbers of the two tables, so they must be emptied along with them;
// otherwise SomaVenda would add to records that have been cleared. Q and W restart too, as they
// are the base of the percentages.
void TCurvaABC::Limpa() {
    Total.Limpa();
    Itens.Limpa();
    m_grupos.clear();
    m_itens.clear();
    Q = W = 0;
}

// 25 out of 200 gives 12.5. A total of 0 gives 0 instead of a division by zero, which is what an
// empty period needs.
double Participacao(double parte, double total) { return total == 0 ? 0 : parte * 100 / total; }

// Adds one row to its group, to its product when `itens` is set, and to the grand totals. The maps
// lead straight to existing records, so neither table is searched for each row, and rows may
// arrive in any order.
void SomaVenda(TCurvaABC& c, const TVendaCurva& v, bool itens) {
    auto soma = [](TTabelaMemoria& t, int r, const QString& campo, double x) { t.Define(r, campo, t.Valor(r, campo).toDouble() + x); };
    const auto g = c.m_grupos.constFind(v.Grupo);
    int r = 0;
    if (g != c.m_grupos.constEnd()) {
        r = *g;
    } else {
        // The name is stored with the group's first row only; later rows of the group add their
        // figures and their name is ignored.
        r = c.Total.Insere();
        c.m_grupos.insert(v.Grupo, r);
        c.Total.Define(r, kCampoCodigo, v.Grupo);
        c.Total.Define(r, QStringLiteral("nome"), v.Nome.left(70));
    }
    soma(c.Total, r, QStringLiteral("Qtd"), v.Qtd);
    soma(c.Total, r, QStringLiteral("Valor"), v.Valor);
    if (itens) {
        // Packs group and product into one 64-bit key: group 2 with product 5 becomes 2 x
        // 4294967296 + 5 = 8589934597. The product is made unsigned first, because a negative code
        // would otherwise extend its sign over the group's half.
        const qint64 chave = (qint64(v.Grupo) << 32) | quint32(v.CodPro);
        const auto i = c.m_itens.constFind(chave);
        if (i != c.m_itens.constEnd()) {
            // Only quantity and value accumulate. Stock, place and curve letter describe the
            // product itself, so they stay as the first row gave them; adding the stock again
            // would multiply it.
            soma(c.Itens, *i, QStringLiteral("qtd"), v.Qtd);
            soma(c.Itens, *i, QStringLiteral("venTotal"), v.Valor);
        } else {
            c.m_itens.insert(chave, NovoRegistro(c.Itens, {{QStringLiteral("codigo"), v.Grupo},
                                   {QStringLiteral("codPro"), v.CodPro},
                                   {QStringLiteral("codProFabr"), v.CodProFabr.left(20)},
                                   {QStringLiteral("refInterna"), v.RefInterna.left(12)},
                                   {QStringLiteral("descProd"), v.DescProd.left(40)},
                                   {QStringLiteral("qtd"), v.Qtd},
                                   {QStringLiteral("venTotal"), v.Valor},
                                   {QStringLiteral("estoque"), v.Estoque},
                                   {QStringLiteral("local"), v.Local.left(10)},
                                   {QStringLiteral("Curva"), v.Curva.left(2)}}));
        }
    }
    // Counted for every row, with or without product records, so synthetic and detailed layouts
    // divide by the same totals.
    c.Q += v.Qtd;
    c.W += v.Valor;
}

void OrdenaTotal(TCurvaABC& c, bool porValor) { c.Total.DefineIndice({{porValor ? QStringLiteral("Valor") : QStringLiteral("Qtd"), true}}); }

// Any filter is removed first so that the walk through the table reaches every product, then the
// products are ranked without regard to their group.
void OrdenaItens(TCurvaABC& c, bool porValor) {
    c.Itens.RemoveFiltro();
    c.Itens.DefineIndice({{porValor ? QStringLiteral("venTotal") : QStringLiteral("qtd"), true}});
}

// Sorts once by group and then by rank, and hands out the record numbers in that order, so each
// list is already ranked. One pass over the products serves every group. The lists stay usable
// while printing because they hold record numbers, not positions in the current order.
QHash<int, QVector<int>> ItensPorGrupo(TCurvaABC& c, bool porValor) {
    c.Itens.RemoveFiltro();
    c.Itens.DefineIndice({{QStringLiteral("codigo"), false}, {porValor ? QStringLiteral("venTotal") : QStringLiteral("qtd"), true}});
    QHash<int, QVector<int>> grupos;
    for (int i = 0; i < c.Itens.Quantidade(); ++i) {
        const int r = c.Itens.Registro(i);
        grupos[c.Itens.Valor(r, QStringLiteral("codigo")).toInt()].append(r);
    }
    return grupos;
}

// Returns the first refusal in the order of this list, or an empty text when everything passes,
// with `controle` naming the edit concerned. All checks are evaluated before PrimeiraRecusa is
// called, so the lookups of seller and customer do not wait for the dates to pass. Those two codes
// are looked up in their tables; the other four are given no statement.
QString ValidaCurva(const TFiltrosCurva& f, QString* controle, QSqlDatabase db) {
    return PrimeiraRecusa(
        {
            {DataInvalida(f.DataIni, kMsgData), "mseDataIni"},
            {DataInvalida(f.DataFin, kMsgData), "mseDataFin"},
            {CodigoInvalido(f.CodVen, QStringLiteral("Select Count(*) From Vendedores Where CodVen = ?"), kMsgVendedor, db), "mseCodVen"},
            {CodigoInvalido(f.CodCli, QStringLiteral("Select Count(*) From Clientes Where CodCli = ?"), kMsgCliente, db), "mseCodCli"},
            {CodigoInvalido(f.CodAtivCli, QString(), kMsgCodigo), "mseCodAtivCli"},
            {CodigoInvalido(f.CodFabr, QString(), kMsgCodigo), "mseCodFabr"},
            {CodigoInvalido(f.CodDescPro, QString(), kMsgCodigo), "mseCodDescPro"},
            {CodigoInvalido(f.CodPro, QString(), kMsgCodigo), "mseCodPro"},
        },
        controle);
}

TCurvaABC ColetaCurva(const TFiltrosCurva& f, const TProgressoCurva& progresso, QSqlDatabase db) {
    TCurvaABC c;
    const bool itens = ComItens(f);
    TLeituraSQL q = ConsultaCurva(f).Abre(db);
    QVector<TVendaCurva> vendas;
    QVector<int> descricao;
    while (q.Proxima()) {
        // The values follow the field order of TVendaCurva, not that of the query, which is why
        // column 8, the curve letter, comes before column 7, the stock. The description text is
        // left blank until the names are read, and its code from column 5 goes to a parallel list.
        vendas.append({q.Inteiro(0), q.Texto(1), q.Inteiro(2), q.Texto(3), q.Texto(4), QString(), q.Texto(6), q.Texto(8), q.Real(7),
                       q.Real(9), q.Real(10)});
        descricao.append(q.Inteiro(5));
    }
    // Read after the sums, so every description they name is there; a sum whose description is
    // gone meanwhile is left out, as the join with the description did.
    const QHash<int, QString> descricoes = NomesCadastro(TCadastro::DescProd, db);
    // Closes the gaps in place: n is where the next kept row goes and never passes i. If row 1 of
    // five has no description, rows 2, 3 and 4 move to 1, 2 and 3 and the list is cut to four.
    // Dropped rows never reach SomaVenda, so the grand totals match what is printed. The list of
    // description codes is not compacted and matches the rows only by their old positions, inside
    // this loop.
    qsizetype n = 0;
    for (qsizetype i = 0; i < vendas.size(); ++i) {
        const auto d = descricoes.constFind(descricao[i]);
        if (d == descricoes.constEnd()) continue;
        vendas[i].DescProd = *d;
        if (f.Tipo == TTipoCurva::Descricoes) vendas[i].Nome = *d;
        if (n != i) vendas[n] = std::move(vendas[i]);
        ++n;
    }
    vendas.resize(n);
    const bool mostra = progresso && f.Tipo == TTipoCurva::Clientes;
    for (int i = 0; i < vendas.size(); ++i) {
        SomaVenda(c, vendas[i], itens);
        // Reports every hundredth row and the last one: 250 rows give 100, 200 and 250. With no
        // rows there is no call.
        if (mostra && ((i + 1) % 100 == 0 || i + 1 == vendas.size()))
            progresso(QStringLiteral("Calculando curva... "), i + 1, int(vendas.size()));
    }
    return c;
}

QString TituloCurva(const TFiltrosCurva& f) {
    switch (f.Tipo) {
    case TTipoCurva::Clientes: return QStringLiteral("RELATÓRIO DE CURVA ABC POR CLIENTES");
    case TTipoCurva::Fabricantes: return QStringLiteral("RELATÓRIO DE CURVA ABC POR FABRICANTES");
    case TTipoCurva::Descricoes: return QStringLiteral("RELATÓRIO DE CURVA ABC POR DESCRICAO");
    case TTipoCurva::Produtos: break;
    }
    // Placed after the switch so that the function returns a title on every path; the product
    // curve arrives here.
    return QStringLiteral("RELATÓRIO DE CURVA ABC POR PRODUTO");
}

void ConfiguraCurva(TImpressoraTexto& rdp, const TFiltrosCurva& f) {
    // The configuration is reset first, so nothing from an earlier setup remains; placed later, it
    // would wipe the settings below.
    rdp.Config = TConfigImpressao();
    // The layouts' limits of 62 to 64 lines are chosen against this page length, so a shorter page
    // would need them lowered as well.
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kColunas;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = TituloCurva(f);
    rdp.Config.CaptionPreview = QStringLiteral("Relatório de Curva ABC");
}

// `c` must have been collected with these same filters, or the layouts would look for product
// records that were never stored. It is not const because each layout re-sorts its tables. The
// header comes first, as it sets the line where the body begins.
void MontaCurva(TImpressoraTexto& rdp, const TFiltrosCurva& f, TCurvaABC& c, const TProgressoCurva& progresso) {
    TPaginaCurva p{rdp, f, TituloCurva(f)};
    p.Cabecalho();
    if (f.Tipo == TTipoCurva::Produtos) Produtos(p, c);
    else if (f.Tipo == TTipoCurva::Clientes && f.Sintetico) ClientesSintetica(p, c, progresso);
    else Agrupada(p, c, progresso);
}

// A refused filter shows its message and returns false before any printer is set up. Afterwards
// the result is that of ExecutaImpressao.
bool ImprimeCurva(const TFiltrosCurva& f, const TProgressoCurva& progresso, QSqlDatabase db) {
    QString controle;
    const QString recusa = ValidaCurva(f, &controle, db);
    if (!recusa.isEmpty()) {
        MostraErro(recusa);
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraCurva(rdp, f);
    // The sales are read inside the job's callback, so collection and layout both run under
    // ExecutaImpressao. The callback captures by reference and relies on the filters, the progress
    // function and the connection staying alive during the call.
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) {
        TCurvaABC c = ColetaCurva(f, progresso, db);
        MontaCurva(r, f, c, progresso);
    });
}

}  // namespace orv::relatorios::curvaabc
