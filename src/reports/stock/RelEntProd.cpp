/*
 * Prints purchase invoices in four layouts picked by two flags, by invoice or by supplier and
 * detailed or summed. ConsultaEntProd writes a different query for each, and the layouts read its
 * columns by position, so a select list and its layout must change together. Each layout keeps its
 * own line counter L and breaks pages by hand. The two invoice layouts also run a second query per
 * invoice, for its items or its instalments. ImprimeEntProd tries the queries before it opens a
 * job, and MontaEntProd then picks the layout.
 */
#include "reports/stock/RelEntProd.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioTexto.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios::estoque {

namespace {

// A missing date becomes empty text and leaves its column blank.
QString DataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Only closed invoices: an open one may still change or never enter the stock.
constexpr auto kFechadas = "and a.Status = 'S'";

// Only 0, 1 and 2 become a condition; with another value, such as -1, the model is not filtered.
void Modelo(TConsultaRelatorio& q, const TFiltroEntProd& f, const QString& alias) {
    if (f.Modelo >= 0 && f.Modelo <= 2) q.FiltroValor(QStringLiteral("and %1.Modelo = :pModelo").arg(alias), f.Modelo);
}

// Conditions on the invoice itself, shared by the four layouts; a is the alias that NF has in the
// calling query. Issue and entry dates are separate ranges, and an invoice must satisfy both when
// both are filled.
void FiltrosNota(TConsultaRelatorio& q, const TFiltroEntProd& f, const QString& a) {
    q.FiltroData(QStringLiteral("and %1.DtEmissao >= :pDataIni").arg(a), f.DataIni);
    q.FiltroData(QStringLiteral("and %1.DtEmissao <= :pDataFin").arg(a), f.DataFin);
    q.FiltroData(QStringLiteral("and %1.DtEntrada >= :pDataEntrIni").arg(a), f.DataEntrIni);
    q.FiltroData(QStringLiteral("and %1.DtEntrada <= :pDataEntrFin").arg(a), f.DataEntrFin);
    q.FiltroInteiro(QStringLiteral("and %1.CodFor = :pCodFor").arg(a), f.CodFor);
}

void FiltrosNumeroSerie(TConsultaRelatorio& q, const TFiltroEntProd& f, const QString& a) {
    q.FiltroTexto(QStringLiteral("and %1.NumNF = :pNumNF").arg(a), f.NumNF.trimmed());
    q.FiltroTexto(QStringLiteral("and %1.Serie = :pSerie").arg(a), f.Serie.trimmed());
}

// The product-level conditions follow the code edits, so a name typed without a code is no
// condition at all rather than a query that fails.
void FiltrosProduto(TConsultaRelatorio& q, const TFiltroEntProd& f) {
    q.FiltroInteiro(QStringLiteral("and e.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("and d.CodDescPro = :pCodDescPro"), f.CodDescPro);
    q.FiltroInteiro(QStringLiteral("and d.CodGru = :pCodGru"), f.CodGru);
    q.FiltroInteiro(QStringLiteral("and d.CodSubGru = :pCodSubGru"), f.CodSubGru);
}

// Expects NF under the alias a. The inner joins drop an invoice without any catalogued item, while
// the left joins keep an item whose group or subgroup has no row. The result has one row per item,
// so a query that wants one row per invoice must fold them.
const QString kJuncaoItens = QStringLiteral(
    "Inner Join ItemNF c on a.CodFor = c.CodFor and a.NumNF = c.NumNF Inner Join Produtos e on c.CodPro = e.CodPro "
    "Inner Join DescProd d on e.CodDescPro = d.CodDescPro Left Join GrupoProd g on d.CodGru = g.CodGru "
    "Left Join GrupoProd g2 on d.CodSubGru = g2.CodGru");

// Reads the items of a single invoice. The supplier and number parameters are named in the text
// but not given values here; AnaliticoNF supplies them for each invoice. The product filters are
// repeated so that an invoice lists only the items that pass them. Column 3 is in stock units: 3
// packs of 12 give 36, and a pack size that is missing counts as one.
TConsultaRelatorio ConsultaItens(const TFiltroEntProd& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select c.CodPro, d.DescDescPro, e.CodProFabr, c.Qtd * Coalesce(c.QtdEmb, 1) Qtd, c.ValUnit, c.NumItem "
                              "from ItemNF c Inner Join Produtos e On c.CodPro = e.CodPro "
                              "Inner Join DescProd d on e.CodDescPro = d.CodDescPro Left Join GrupoProd g On d.CodGru = g.CodGru "
                              "Left Join GrupoProd g2 On d.CodSubGru = g2.CodGru Where c.CodFor = :pProCodFor and c.NumNF = :pProNumNF"));
    FiltrosProduto(q, f);
    q.FiltroInteiro(QStringLiteral("and c.CodPro = :pCodPro"), f.CodPro);
    q.Adiciona(QStringLiteral("Order by c.NumItem"));
    return q;
}

void ItensCabecalho(TImpressoraTexto& r, int L) {
    r.Imprime(L, 1, QStringLiteral("Código"));
    r.Imprime(L, 10, QStringLiteral("Descrição"));
    r.Imprime(L, 50, QStringLiteral("Referência"));
    r.Imprime(L, 65, QStringLiteral("Qtde."));
    r.Imprime(L, 75, QStringLiteral("Vlr.Unit."));
    r.Imprime(L, 90, QStringLiteral("Total C/ Custos"));
}

// Prints each invoice with its items at cost, a closing block and, at the end, four grand totals.
// Between invoices L is the line where the next heading goes; inside the item loop it is the last
// line already used, which is why that loop steps L before printing.
void AnaliticoNF(TImpressoraTexto& r, const TFiltroEntProd& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaEntProd(f).Abre(db);
    const TConsultaRelatorio itens = ConsultaItens(f);
    int L = 1, pagina = 1;
    CabecalhoRD(r, r.Config.TitulodoRelatorio, L, pagina);
    L = 7;
    auto novaPagina = [&](bool cabecalhoItens) {
        r.NovaPagina();
        ++pagina;
        L = 1;
        CabecalhoRD(r, r.Config.TitulodoRelatorio, L, pagina);
        L = 7;
        if (cabecalhoItens) ItensCabecalho(r, 7);
    };
    double totalNotas = 0, totalItens = 0, qtdGeral = 0, custoGeral = 0;
    while (q.Proxima()) {
        // These two are whole-invoice values. Under a product filter they can differ from the
        // quantity and cost totals, which add only the items listed.
        totalNotas += q.Real(4);
        totalItens += q.Real(5);
        double qtdNota = 0, custoNota = 0;
        // The invoice's heading, its item titles and its first item stand together above the
        // last item line (59).
        if (!BlocoCabe(L, 3, 59)) novaPagina(false);
        r.Imprime(L, 1, QStringLiteral("NOTA : ") + q.Texto(0));
        r.Imprime(L, 20, QStringLiteral("FORNECEDOR : ") + q.Texto(3));
        r.Imprime(L, 90, QStringLiteral("EMISSÃO : ") + DataTexto(q.Data(1)));
        ItensCabecalho(r, ++L);
        // The filter values are copied for each invoice and completed with its own supplier and
        // number, so one query text serves them all.
        QVariantMap p = itens.Parametros();
        p.insert(QStringLiteral("pProCodFor"), q.Inteiro(2));
        p.insert(QStringLiteral("pProNumNF"), q.Texto(0));
        TLeituraSQL i(itens.Sql(), p, db);
        while (i.Proxima()) {
            if (L > 58) novaPagina(true);
            ++L;
            const double qtd = i.Real(3);
            // The line total is rounded to two decimals before it is added, so the sums agree with
            // the printed figures. A cost of 3.333 for 3 units gives 9.999, which becomes 10.00.
            const double total = QString::number(CustoItemNF(q.Texto(2), q.Texto(0), i.Texto(5), db) * qtd, 'f', 2).toDouble();
            r.Imprime(L, 1, i.Texto(0));
            r.Imprime(L, 10, i.Texto(1).left(39));
            r.Imprime(L, 50, i.Texto(2));
            r.ImprimeValor(L, 60, QStringLiteral("######0.00"), qtd);
            // The unit price is worked back from the rounded total, so 10.00 for 3 units shows
            // 3.3333. With a quantity of zero there is nothing to divide by, and the item's own
            // ValUnit is printed.
            r.ImprimeValor(L, 74, QStringLiteral("####0.0000"), qtd != 0 ? total / qtd : i.Real(4));
            r.ImprimeValor(L, 90, QStringLiteral("######0.00"), total);
            qtdNota += qtd;
            qtdGeral += qtd;
            custoNota += total;
            custoGeral += total;
        }
        // The five closing lines of an invoice stay together on one page.
        if (!BlocoCabe(L + 1, 5, r.TamanhoQteLinhas())) {
            novaPagina(false);
            L = 6;
        }
        r.Imprime(++L, 62, QStringLiteral("--------"));
        r.ImprimeValor(++L, 62, QStringLiteral("####0.00"), qtdNota);
        r.Imprime(++L, 88, QStringLiteral("-------------"));
        r.Imprime(++L, 65, QStringLiteral("Total Itens c/ Custo"));
        r.ImprimeValor(L, 90, QStringLiteral("######0.00"), custoNota);
        r.Imprime(++L, 65, QStringLiteral("Total Nota Fiscal"));
        r.ImprimeValor(L, 90, QStringLiteral("######0.00"), q.Real(4));
        // Leaves one blank line between invoices: a block that ends on 14 puts the next heading on
        // 16.
        L += 2;
    }
    // The totals start four lines down and take four lines, so from 56 they fill 60 to 63; from 57
    // on they go to a new page.
    if (L > 56) novaPagina(true);
    L += 4;
    r.Imprime(L, 1, QStringLiteral("TOTAL GERAL QUANTIDADE"));
    r.ImprimeValor(L, 30, QStringLiteral("######0.00"), qtdGeral);
    const std::pair<const char*, double> totais[] = {
        {"TOTAL GERAL NF", totalNotas}, {"TOTAL GERAL ITENS", totalItens}, {"TOTAL GERAL ITENS C/ CUSTO", custoGeral}};
    for (const auto& [rotulo, valor] : totais) {
        r.Imprime(++L, 1, QString::fromLatin1(rotulo));
        r.ImprimeValor(L, 30, QStringLiteral("######0.00"), valor);
    }
}

// Prints one line per invoice, with the instalments found in CtPagar and CtItPag stacked at its
// right. They are matched by supplier and by a document number equal to the invoice number. The
// first instalment shares the invoice's own line.
void SinteticoNF(TImpressoraTexto& r, const TFiltroEntProd& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaEntProd(f).Abre(db);
    int L = 1, pagina = 0;
    auto cabecalho = [&] {
        // pagina starts at 0, so the first heading is printed without a page break before it.
        if (pagina > 0) r.NovaPagina();
        L = 1;
        ++pagina;
        const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QString pag = QStringLiteral("Pagina : ") + QString::number(pagina);
        r.Imprime(1, 1, QStringLiteral("ORVALIS VERSAO 6"));
        // Placed by its own length so that it ends at column 109: the 19 characters of the date
        // and time start at 91.
        r.Imprime(1, 110 - int(agora.size()), agora);
        r.Imprime(2, 110 - int(pag.size()), pag);
        r.Imprime(3, 39, r.Config.TitulodoRelatorio);
        r.Imprime(4, 1, QString(110, QLatin1Char('-')));
        r.Imprime(6, 1, QStringLiteral("Nº NF"));
        r.Imprime(6, 10, QStringLiteral("Fornecedor"));
        r.Imprime(6, 50, QStringLiteral("Data Emissao"));
        r.Imprime(6, 72, QStringLiteral("Total"));
        r.Imprime(6, 81, QStringLiteral("Vencimentos"));
        r.Imprime(6, 97, QStringLiteral("Vlr.Prestacao"));
        L = 7;
    };
    cabecalho();
    double totalNotas = 0, totalPrestacoes = 0;
    while (q.Proxima()) {
        if (L > 60) cabecalho();
        ++L;
        r.Imprime(L, 1, q.Texto(0));
        r.Imprime(L, 10, q.Texto(2).left(39));
        r.Imprime(L, 51, DataTexto(q.Data(3)));
        r.ImprimeValor(L, 67, QStringLiteral("######0.00"), q.Real(4));
        totalNotas += q.Real(4);
        TLeituraSQL p(QStringLiteral("select I.DataVenc, I.ValPrest from CtPagar C, CtItPag I where C.CodFor = I.CodFor "
                                     "and C.Documento = I.Documento and C.Documento = :pDocumento and C.CodFor = :pCodFor "
                                     "Order by I.NPrest"),
                      QVariantMap{{QStringLiteral("pDocumento"), q.Texto(0)}, {QStringLiteral("pCodFor"), q.Inteiro(1)}}, db);
        while (p.Proxima()) {
            r.Imprime(L, 82, DataTexto(p.Data(0)));
            r.ImprimeValor(L, 100, QStringLiteral("######0.00"), p.Real(1));
            totalPrestacoes += p.Real(1);
            ++L;
            if (L > 60) cabecalho();
        }
        ++L;
    }
    r.Imprime(L, 65, QStringLiteral("-------------"));
    r.Imprime(L, 98, QStringLiteral("-------------"));
    ++L;
    r.Imprime(L, 51, QStringLiteral("TOTAIS"));
    r.ImprimeValor(L, 67, QStringLiteral("######0.00"), totalNotas);
    r.ImprimeValor(L, 100, QStringLiteral("######0.00"), totalPrestacoes);
}

// Lists invoices under their supplier, with a subtotal each time the supplier code changes. This
// relies on the rows coming sorted by CodFor, as ConsultaEntProd orders them; in another order a
// supplier would be split over several subtotals.
void AnaliticoFornecedor(TImpressoraTexto& r, const TFiltroEntProd& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaEntProd(f).Abre(db);
    int L = 1, pagina = 1;
    auto titulos = [&](int l) {
        r.Imprime(l, 1, QStringLiteral("NumNF"));
        r.Imprime(l, 15, QStringLiteral("Serie"));
        r.Imprime(l, 25, QStringLiteral("Data Emissao"));
        r.Imprime(l, 50, QStringLiteral("Data Entrada"));
        r.Imprime(l, 75, QStringLiteral("Total Nota"));
    };
    auto novaPagina = [&] {
        r.NovaPagina();
        ++pagina;
        L = 1;
        CabecalhoRD(r, r.Config.TitulodoRelatorio, L, pagina);
    };
    CabecalhoRD(r, r.Config.TitulodoRelatorio, L, pagina);
    bool tem = q.Proxima();
    r.Imprime(6, 1, QStringLiteral("CODIGO : ") + (tem ? q.Texto(0) : QString()));
    r.Imprime(6, 20, QStringLiteral("FORNECEDOR : ") + (tem ? q.Texto(1) : QString()));
    titulos(7);
    L = 8;
    double subtotal = 0, total = 0;
    int codFor = tem ? q.Inteiro(0) : 0;
    for (; tem; tem = q.Proxima()) {
        // Tested before the change of supplier, so a subtotal that is due also finds room on the
        // new page. The titles are repeated there, but not the supplier's name.
        if (L > 60) {
            novaPagina();
            titulos(6);
            L = 7;
        }
        if (q.Inteiro(0) != codFor) {
            // The supplier's subtotal closes its rows; the next supplier's name, titles and first
            // row stand together above the last row line, or begin the next page.
            r.Imprime(L, 75, QStringLiteral("-------------"));
            r.ImprimeValor(L + 1, 75, QStringLiteral("######0.00"), subtotal);
            if (BlocoCabe(L + 3, 3, 60)) {
                L += 3;
            } else {
                novaPagina();
            }
            r.Imprime(L, 1, QStringLiteral("CODFOR : ") + q.Texto(0));
            r.Imprime(L, 20, QStringLiteral("FORNECEDOR : ") + q.Texto(1));
            titulos(++L);
            ++L;
            subtotal = 0;
            codFor = q.Inteiro(0);
        }
        r.Imprime(L, 1, q.Texto(2));
        r.Imprime(L, 17, q.Texto(5));
        r.Imprime(L, 27, DataTexto(q.Data(3)));
        r.Imprime(L, 52, DataTexto(q.Data(4)));
        r.ImprimeValor(L, 75, QStringLiteral("######0.00"), q.Real(6));
        subtotal += q.Real(6);
        total += q.Real(6);
        ++L;
    }
    // The loop closes a supplier only when it meets the next one, so the last subtotal is printed
    // here.
    r.Imprime(L, 75, QStringLiteral("-------------"));
    r.ImprimeValor(++L, 75, QStringLiteral("######0.00"), subtotal);
    if (L > 57) {
        novaPagina();
        L = 7;
    }
    L += 4;
    r.Imprime(L, 1, QStringLiteral("TOTAL GERAL:"));
    r.ImprimeValor(L, 14, QStringLiteral("######0.00"), total);
}

// Prints one line per supplier with the sum that the database has already made, and adds those
// sums into the grand total.
void SinteticoFornecedor(TImpressoraTexto& r, const TFiltroEntProd& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaEntProd(f).Abre(db);
    int L = 1, pagina = 1;
    auto titulos = [&] {
        r.Imprime(6, 4, QStringLiteral("CODFOR"));
        r.Imprime(6, 15, QStringLiteral("FORNECEDOR"));
        r.Imprime(6, 84, QStringLiteral("TOTAL"));
    };
    auto novaPagina = [&] {
        r.NovaPagina();
        ++pagina;
        L = 1;
        CabecalhoRD(r, r.Config.TitulodoRelatorio, L, pagina);
    };
    CabecalhoRD(r, r.Config.TitulodoRelatorio, L, pagina);
    titulos();
    double total = 0;
    while (q.Proxima()) {
        ++L;
        if (L > 60) {
            novaPagina();
            titulos();
            L = 7;
        }
        r.ImprimeValor(L, 1, QStringLiteral("#######0"), q.Real(0));
        r.Imprime(L, 15, q.Texto(1).left(39));
        r.ImprimeValor(L, 80, QStringLiteral("######0.00"), q.Real(2));
        total += q.Real(2);
    }
    ++L;
    // The dashes and the total must stay together. At 60 they take 60 and 61; later than that they
    // take 6 and 7 of a new page.
    if (L > 60) {
        novaPagina();
        L = 6;
    }
    r.Imprime(L, 78, QStringLiteral("-------------"));
    r.Imprime(++L, 51, QStringLiteral("TOTAL GERAL"));
    r.ImprimeValor(L, 80, QStringLiteral("######0.00"), total);
}

}  // namespace

// The detailed invoice list is built whole in the first branch and returns there. The other three
// layouts write only their select and joins in the branches and share the conditions that follow,
// so a new invoice filter has to reach both paths; FiltrosNota already does.
TConsultaRelatorio ConsultaEntProd(const TFiltroEntProd& f) {
    TConsultaRelatorio q;
    if (!f.PorFornecedor && !f.Sintetico) {
        // The invoices in their order, read by the index as they come, each kept when one of its
        // items passes the product filters: page 1 without grouping and sorting every invoice.
        q.Adiciona(QStringLiteral("Select a.NumNF, a.DtEmissao, a.CodFor, "
                                  "(Select b.NomeFor From Fornecedores b Where b.CodFor = a.CodFor) NomeFor, a.TotalNota, a.TotalItens "
                                  "From NF a"));
        q.Adiciona(QStringLiteral("Where a.Status = 'S'"));
        Modelo(q, f, QStringLiteral("a"));
        FiltrosNota(q, f, QStringLiteral("a"));
        FiltrosNumeroSerie(q, f, QStringLiteral("a"));
        q.Adiciona(QStringLiteral("and Exists (Select 1 From ItemNF c Inner Join Produtos e on c.CodPro = e.CodPro "
                                  "Inner Join DescProd d on e.CodDescPro = d.CodDescPro"));
        q.Adiciona(QStringLiteral("Where c.CodFor = a.CodFor and c.NumNF = a.NumNF"));
        FiltrosProduto(q, f);
        q.FiltroInteiro(QStringLiteral("and c.CodPro = :pCodPro"), f.CodPro);
        q.FiltroTexto(QStringLiteral("and e.Local = :pLocal"), f.Local.trimmed());
        // Closes the Exists. A condition that names c, d or e must be added before this line,
        // since those aliases are known only inside it.
        q.Adiciona(QStringLiteral(")"));
        q.Adiciona(QStringLiteral("Order by a.DtEmissao, a.NumNF"));
        return q;
    } else if (f.PorFornecedor && !f.Sintetico) {
        // distinct folds the one row per item back into one per invoice; without it an invoice of
        // three items would be listed and added three times.
        q.Adiciona(QStringLiteral("Select distinct a.CodFor, b.nomefor, a.NumNF, a.DtEmissao, a.DtEntrada, a.Serie, a.totalnota from NF a "
                                  "Inner Join Fornecedores b On a.CodFor = b.CodFor ") + kJuncaoItens);
        q.Adiciona(QStringLiteral("Where 1 = 1"));
    } else if (!f.PorFornecedor) {
        // The item tables are joined only to require a catalogued item. The group by further down
        // brings the rows back to one per invoice.
        q.Adiciona(QStringLiteral("Select a.NumNf, a.CodFor, F.NomeFor, a.DtEmissao, a.TotalNota"));
        q.Adiciona(QStringLiteral("From NF a, Fornecedores F, itemnf i, Produtos e, DescProd d"));
        q.Adiciona(QStringLiteral("where a.CodFor = F.CodFor"));
        q.Adiciona(QStringLiteral("and a.codfor = i.codfor"));
        q.Adiciona(QStringLiteral("and a.numnf = i.numnf"));
        q.Adiciona(QStringLiteral("and i.CodPro = e.CodPro"));
        q.Adiciona(QStringLiteral("and e.CodDescPro = d.CodDescPro"));
    } else {
        // The items can't be joined here, because the sum would count an invoice once per item:
        // 100.00 with three items would give 300.00. The exists added below tests for them without
        // multiplying rows.
        q.Adiciona(QStringLiteral("Select a.codfor, b.NomeFor, sum(a.TotalNota) as TotalNF"));
        q.Adiciona(QStringLiteral("from NF a, Fornecedores b"));
        q.Adiciona(QStringLiteral("where a.CodFor = b.CodFor"));
    }
    q.Adiciona(QLatin1String(kFechadas));
    Modelo(q, f, QStringLiteral("a"));
    FiltrosNota(q, f, QStringLiteral("a"));
    // Of the layouts that get here, only the detailed supplier list has the items under alias c,
    // so only it takes the product conditions. The summed layouts are filtered by invoice data
    // alone.
    if (!f.Sintetico) {
        FiltrosProduto(q, f);
        FiltrosNumeroSerie(q, f, QStringLiteral("a"));
        q.FiltroInteiro(QStringLiteral("and c.CodPro = :pCodPro"), f.CodPro);
        q.FiltroTexto(QStringLiteral("and e.Local = :pLocal"), f.Local.trimmed());
    } else {
        FiltrosNumeroSerie(q, f, QStringLiteral("a"));
    }
    if (f.PorFornecedor && !f.Sintetico) {
        q.Adiciona(QStringLiteral("Order by a.CodFor, a.DtEmissao, a.NumNF"));
    } else if (!f.PorFornecedor) {
        q.Adiciona(QStringLiteral("group by a.numnf, a.CodFor, F.NomeFor, a.DtEmissao, a.TotalNota"));
        static const char* const ordens[] = {"Order By a.NumNF, a.DtEmissao", "Order By F.NomeFor, a.DtEmissao, a.NumNF",
                                             "Order By a.DtEmissao, a.NumNF"};
        // An Ordem outside 0 to 2 falls back to the last entry, the issue date. The detailed
        // layouts don't use Ordem at all.
        q.Adiciona(QLatin1String(ordens[f.Ordem >= 0 && f.Ordem < 3 ? f.Ordem : 2]));
    } else {
        // The supplier's own invoices that hold at least one catalogued item.
        q.Adiciona(QStringLiteral("and exists (select 1 from itemnf i, Produtos e, DescProd d where i.codfor = a.codfor "
                                  "and i.numnf = a.numnf and i.CodPro = e.CodPro and e.CodDescPro = d.CodDescPro)"));
        q.Adiciona(QStringLiteral("group by a.codfor, b.nomefor"));
        static const char* const ordens[] = {"Order By a.codfor, b.nomefor", "Order By b.nomefor, a.codfor",
                                             "Order By sum(a.totalnota) DESC, a.codfor"};
        // The same fallback applies, and here it means the largest total first.
        q.Adiciona(QLatin1String(ordens[f.Ordem >= 0 && f.Ordem < 3 ? f.Ordem : 2]));
    }
    return q;
}

void ConfiguraEntProd(TImpressoraTexto& rdp, bool porFornecedor) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    // SinteticoNF draws its rule and places its heading for 110 columns with fixed numbers, so a
    // new width has to be changed there as well.
    rdp.Config.TamanhoQteColunas = porFornecedor ? 100 : 110;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = porFornecedor ? QStringLiteral("RELATORIO DE ENTRADA DE PRODUTOS POR FORNECEDOR")
                                                 : QStringLiteral("RELATORIO DE ENTRADA DE PRODUTOS");
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

// Must branch on the two flags just as ConsultaEntProd does, or a layout would read another
// query's columns.
void MontaEntProd(TImpressoraTexto& rdp, const TFiltroEntProd& f, QSqlDatabase db) {
    if (!f.PorFornecedor) f.Sintetico ? SinteticoNF(rdp, f, db) : AnaliticoNF(rdp, f, db);
    else f.Sintetico ? SinteticoFornecedor(rdp, f, db) : AnaliticoFornecedor(rdp, f, db);
}

bool ImprimeEntProd(const TFiltroEntProd& f, QSqlDatabase db) {
    // Both queries are built only for their checks and then dropped. If one is refused, the
    // function returns false before any job is started.
    if (!ConsultaValida([&] {
            ConsultaEntProd(f);
            ConsultaItens(f);
        }))
        return false;
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraEntProd(rdp, f.PorFornecedor);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaEntProd(r, f, db); });
}

}  // namespace orv::relatorios::estoque
