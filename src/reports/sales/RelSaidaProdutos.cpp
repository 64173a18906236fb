/*
 * Lists the items sold in orders that are not cancelled, grouped by order, with a subtotal per
 * order and grand totals at the end. ImprimeSaida validates the filters and hands ImprimeFiltrado
 * two callbacks, one for the page settings and one that runs the query and writes the rows.
 * MontaSaida reads the items in a single pass sorted by order, so a change of order code is what
 * closes one group and opens the next. Headings, rows and totals all advance the same row counter
 * in TPaginas, which decides when a page is full.
 */
#include "reports/sales/RelSaidaProdutos.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/FiltrosVendas.h"
#include "reports/sales/RelExtratoVendasDinamico.h"

namespace orv::relatorios::saidaprodutos {

namespace {

const int kLargura = 110;
// Last row on which an item may start. The page has 66 rows, and the ones below 60 leave room for
// a subtotal or a second totals line that begins near the limit.
const int kUltima = 60;
const QString kM10 = QStringLiteral("######0.00");

// The report's own page and order headings over its line and page counters.
struct TPaginas {
    // The printer and the filters are held by reference, so both must outlive this object.
    TImpressoraTexto& r;
    const TFiltrosSaida& f;
    QString empresa;
    // L is the next free row and Pag the number of the current page; zero means that no header has
    // been printed yet.
    int L = 1, Pag = 0;

    void Cabecalho() {
        // The first header goes on the page already open; only later ones ask for a new page.
        if (Pag > 0) r.NovaPagina();
        ++Pag;
        L = 1;
        const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QString pagina = QStringLiteral("Pag.") + QString::number(Pag);
        r.Imprime(L, 1, QStringLiteral("Orvalis - VERSAO 6"));
        // Only this call advances L, so the program name and the time share row 1. The time has 19
        // characters and starts at column 91.
        r.Imprime(L++, kLargura - int(agora.size()), agora);
        r.Imprime(L++, kLargura - int(pagina.size()), pagina);
        const QString titulo = f.TituloPisCofins ? kTituloPisCofins : kTitulo;
        // Centred by halving the free width: a title of 30 characters starts at column 40. The
        // lower bound of 1 keeps a title wider than the page from getting a column below the
        // first.
        r.Imprime(L++, qMax(1, (kLargura - int(titulo.size())) / 2), titulo);
        if (f.TituloPisCofins) r.Imprime(L++, qMax(1, (kLargura - int(empresa.size())) / 2), empresa);
        if (!TextoVazio(f.DataIni)) r.Imprime(L++, 1, QStringLiteral("Período : ") + f.DataIni + QStringLiteral(" a ") + f.DataFin);
        r.Imprime(L++, 1, QString(kLargura, QLatin1Char('-')));
    }
    // The order's two lines, its titles and its first row stand together above the last row line,
    // or begin the next page under its header.
    void Pedido(const QString& pv, const QString& data, const QString& vendedor, const QString& codCli, const QString& cliente) {
        if (!BlocoCabe(L, 4, kUltima)) Cabecalho();
        r.Imprime(L++, 1, QStringLiteral("PV : ") + pv + QStringLiteral("  Data de Emissão : ") + data + QStringLiteral("  VENDEDOR : ") +
                              vendedor);
        r.Imprime(L++, 1, QStringLiteral("Cliente : ") + codCli + QStringLiteral(" - ") + cliente);
        const struct {
            int col;
            const char* t;
        } titulos[] = {{1, "Ref.Int."}, {12, "Ref.Fabr."}, {28, "Descrição"}, {55, "Preco Un."}, {69, "Qtd"}, {77, "Pr.Venda"}};
        for (const auto& t : titulos) r.Imprime(L, t.col, QString::fromUtf8(t.t));
        ++L;
    }
};

}  // namespace

// Takes the line's share of the order's adjustment, as ParteCaixa returns it, off the line total
// and spreads it over the units. With a price of 10.00, a quantity of 3 and a share of 1.50, the
// line is worth 28.50 and the unit 9.50. A quantity of zero keeps the price as it is, which avoids
// the division.
TValorLinha ValorLinha(double precoVenda, double qtd, double totalPed, std::optional<double> descTr,
                       std::optional<double> acrescTr) {
    const double parte = vendasdinamicas::ParteCaixa(precoVenda * qtd, totalPed, descTr, acrescTr);
    TValorLinha v;
    v.Unitario = qtd != 0 ? precoVenda - parte / qtd : precoVenda;
    v.Liquido = precoVenda * qtd - parte;
    return v;
}

// Every piece starts with "and" and uses the aliases a, b, c and d, so the query must already have
// its Where and must join the tables under those names.
void AdicionaFiltros(TConsultaRelatorio& q, const TFiltrosSaida& f) {
    q.FiltroData(QStringLiteral("and a.Data >= :pDataIni"), f.DataIni);
    q.FiltroData(QStringLiteral("and a.Data <= :pDataFin"), f.DataFin);
    q.FiltroInteiro(QStringLiteral("and a.CodCli = :pCodCli"), f.CodCli);
    q.FiltroInteiro(QStringLiteral("and c.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("and a.Indicador = :pIndicador"), f.CodIndicador);
    q.FiltroInteiro(QStringLiteral("and c.CodDescPro = :pCodDescPro"), f.CodDescPro);
    q.FiltroInteiro(QStringLiteral("and b.CodPro = :pCodPro"), f.CodPro);
    q.FiltroTexto(QStringLiteral("and c.CSTPIS = :pCSTPIS"), f.CSTPIS);
    q.FiltroTexto(QStringLiteral("and c.Monofasico = :pMonofasico"), f.Monofasico);
    q.FiltroInteiro(QStringLiteral("and d.CodGru = :pCodGru"), f.CodGrupo);
    q.FiltroInteiro(QStringLiteral("and d.CodSubGru = :pCodSubGru"), f.CodSubGru);
    q.FiltroTexto(QStringLiteral("and b.Promocao = :pPromocao"), f.Promocao.trimmed());
    // A null never matches an equality, so lines without a promotion need this test of their own.
    if (f.NaoPromo) q.Adiciona(QStringLiteral("and b.Promocao is null"));
    q.FiltroTexto(QStringLiteral("and c.Local >= :pLocalIni"), f.LocalIni.trimmed());
    q.FiltroTexto(QStringLiteral("and c.Local <= :pLocalFin"), f.LocalFin.trimmed());
    // An order of one installer: any of a service's three places, without multiplying the lines.
    if (!TextoVazio(f.CodAplic)) {
        const int aplic = InteiroDigitado(f.CodAplic);
        // The same parameter name stands in three places and is given one value. A plain join to
        // PedidosServicos would repeat each item once per matching service and inflate the totals.
        q.FiltroValor(QStringLiteral("and exists (Select 1 From PedidosServicos g Where g.CodPed = a.CodPed and (g.CodAplic = :pCodAplic "
                                     "or g.CodAplic2 = :pCodAplic or g.CodAplic3 = :pCodAplic))"),
                      aplic);
    }
    q.FiltroLista(QStringLiteral("and a.CodVen in (%1)"), QStringLiteral("pVen"), f.Vendedores);
    q.FiltroLista(QStringLiteral("and a.CodFinal in (%1)"), QStringLiteral("pFin"), f.Finalizadoras);
    q.FiltroLista(QStringLiteral("and a.CodCondPag in (%1)"), QStringLiteral("pCond"), f.CondPag);
}

QString ValidaSaida(const TFiltrosSaida& f, QString* controle, bool* aviso, QSqlDatabase db) {
    // All the checks are called before PrimeiraRecusa picks one, and their order here sets which
    // refusal comes first. Only the client code is given a query to look it up.
    return PrimeiraRecusa(
        {
            {DataInvalida(f.DataIni, kMsgDataIni), "mseDataIni", false},
            {DataInvalida(f.DataFin, kMsgDataFin), "mseDataFin", true},
            {CodigoInvalido(f.CodCli, QStringLiteral("Select Count(*) From Clientes Where CodCli = ?"), kMsgCliente, db), "mseCodCli", true},
            {CodigoInvalido(f.CodIndicador, QString(), kMsgCodigo, db), "mseCodIndicador", false},
            {CodigoInvalido(f.CodAplic, QString(), kMsgCodigo, db), "mseCodAplic", false},
            {CodigoInvalido(f.CodFabr, QString(), kMsgCodigo, db), "mseCodFabr", false},
            {CodigoInvalido(f.CodDescPro, QString(), kMsgCodigo, db), "mseCodDescPro", false},
            {CodigoInvalido(f.CodGrupo, QString(), kMsgCodigo, db), "mseCodGrupo", false},
            {CodigoInvalido(f.CodSubGru, QString(), kMsgCodigo, db), "mseCodSubGru", false},
            {CodigoInvalido(f.CodPro, QString(), kMsgCodigo, db), "mseCodPro", false},
        },
        controle, aviso);
}

void ConfiguraSaida(TImpressoraTexto& rdp) {
    // Starts from a fresh configuration, so no setting left in the printer object carries over.
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kLargura;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = kTitulo;
}

void MontaSaida(TImpressoraTexto& rdp, const TFiltrosSaida& f, QSqlDatabase db) {
    TPaginas p{rdp, f, {}};
    // Has to be read before the first header, which prints it.
    if (f.TituloPisCofins) p.empresa = ValorLeitura(QStringLiteral("Select First 1 Empresa From Config"), {}, db).toString();
    TConsultaRelatorio c;
    // Columns are read by position further down, so a change in this list must be carried to those
    // indexes. The price takes both discounts in turn, the item's and then the order's: 100.00
    // with 10% and 5% gives 85.50. A null discount counts as zero.
    c.Adiciona(QStringLiteral(
        "Select a.CodPed, a.Data, b.CodPro, b.Qtd, f.NomeCli, a.CodCli, "
        "(b.PreVenda * (1 - (Coalesce(b.Desconto, 0)/100))) * (1 - (Coalesce(a.Desconto, 0)/100)) As PrecoVenda, "
        "d.DescDescPro, c.CodProFabr, c.ReferenciaInterna, e.NomeVen, a.TotalPed, a.VlrDescTr, a.VlrAcrescTr "
        "from Pedidos a Inner Join PedidosItens b On a.CodPed = b.CodPed Inner Join Produtos c On b.CodPro = c.CodPro "
        "Inner Join DescProd d On c.CodDescPro = d.CodDescPro Inner Join Vendedores e On a.CodVen = e.CodVen "
        "Inner Join Clientes f On a.CodCli = f.CodCli"));
    c.Adiciona(QStringLiteral("Where a.Cancelado = 'N'"));
    AdicionaFiltros(c, f);
    // Grouping relies on this order; without it an order's items could be split over several
    // headings.
    c.Adiciona(QStringLiteral("Order by a.CodPed, b.CodPro"));
    TLeituraSQL q = c.Abre(db);
    // Printed before any row is read, so an empty selection still yields a page with its header
    // and zero totals.
    p.Cabecalho();
    // Keeps a null apart from a stored zero when the value is passed on to ValorLinha.
    auto opcional = [&q](int i) { return q.Nulo(i) ? std::nullopt : std::optional<double>(q.Real(i)); };
    int linhasPedido = 0;
    double qtdPedido = 0, valorPedido = 0, qtdTotal = 0, vendas = 0;
    QString pedido;
    QStringList ultimo;   // the last order's heading, for a totals block that starts a page
    // Closes the current order. A single item already shows its own figures, so the subtotal
    // appears only from two items on, followed by a blank row.
    auto fecha = [&] {
        if (p.L > 6) {
            if (linhasPedido > 1) {
                rdp.Imprime(p.L, 65, QStringLiteral("--------"));
                rdp.Imprime(p.L, 77, QStringLiteral("--------"));
                ++p.L;
                rdp.ImprimeValor(p.L, 63, kM10, qtdPedido);
                rdp.ImprimeValor(p.L, 75, kM10, valorPedido);
                ++p.L;
            }
            ++p.L;
        }
        // Outside the row test, so the order's value reaches the grand total whether or not its
        // subtotal was printed.
        vendas += valorPedido;
        linhasPedido = 0;
        qtdPedido = valorPedido = 0;
    };
    while (q.Proxima()) {
        // Comes before the change of order is looked at, so a full page is turned before a
        // subtotal or a new heading is written.
        if (p.L > kUltima) p.Cabecalho();
        const QString cod = q.Texto(0);
        if (cod != pedido) {
            if (!pedido.isEmpty()) fecha();
            pedido = cod;
            ultimo = {cod, q.Data(1).toString(QStringLiteral("dd/MM/yyyy")), q.Texto(10), q.Texto(5), q.Texto(4)};
            p.Pedido(ultimo[0], ultimo[1], ultimo[2], ultimo[3], ultimo[4]);
        }
        const double qtd = q.Real(3);
        const TValorLinha v = ValorLinha(q.Real(6), qtd, q.Real(11), opcional(12), opcional(13));
        rdp.Imprime(p.L, 1, q.Texto(9));
        rdp.Imprime(p.L, 12, q.Texto(8));
        // Cut to 25 characters to end at column 52, just before the unit price at 53.
        rdp.Imprime(p.L, 28, q.Texto(7).left(25));
        rdp.ImprimeValor(p.L, 53, kM10, v.Unitario);
        rdp.ImprimeValor(p.L, 63, kM10, qtd);
        rdp.ImprimeValor(p.L, 75, kM10, v.Liquido);
        ++linhasPedido;
        qtdPedido += qtd;
        valorPedido += v.Liquido;
        // The quantity grows item by item, while the grand total in money grows only when an order
        // is closed.
        qtdTotal += qtd;
        ++p.L;
    }
    // No change of code follows the last order, so it is closed here; otherwise its value would be
    // missing from the total.
    if (!pedido.isEmpty()) fecha();
    p.L += 2;
    // Totals that start a page repeat the last order's heading, if any order was read. Starting at
    // row 60 they still fit, taking rows 60 and 61.
    if (p.L > kUltima) {
        p.Cabecalho();
        if (!ultimo.isEmpty()) p.Pedido(ultimo[0], ultimo[1], ultimo[2], ultimo[3], ultimo[4]);
    }
    rdp.Imprime(p.L, 1, QStringLiteral("TOTAIS : "));
    rdp.Imprime(p.L++, 10, QStringLiteral("Total quantitativo : ") + FormataAlinhado(kM10, qtdTotal));
    rdp.Imprime(p.L, 10, QStringLiteral("Total das Vendas   : ") + FormataAlinhado(kM10, vendas));
}

bool ImprimeSaida(const TFiltrosSaida& f, QSqlDatabase db) {
    QString controle;
    bool aviso = false;
    const QString recusa = ValidaSaida(f, &controle, &aviso, db);
    return ImprimeFiltrado(
        recusa, aviso, [&](TImpressoraTexto& r) { ConfiguraSaida(r); }, [&](TImpressoraTexto& r) { MontaSaida(r, f, db); });
}

}  // namespace orv::relatorios::saidaprodutos
