/*
 * Prints two product lists: products with no sale since a date, and products whose sale price has
 * not changed since a date. For each, one function turns the filter into a query, another sets up
 * the page and a third reads the rows onto paper; the print function runs them in that order after
 * checking the filter. The page setup must come before the rows, because the shared header takes
 * its title from the printer's configuration. Rows are read by column position, so the select
 * list, the reading code and the ordering by number depend on each other.
 */
#include "reports/stock/RelProdSemGiro.h"

#include "catalog/Estoque.h"
#include "foundation/PaginaRD.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios::estoque {

namespace {

// Shared by the page setup, the right and centre alignment of the header and the dashes. The
// rightmost values start at column 118 with a 10-character mask and end at 127, so they fit.
constexpr int kLargura = 130;

// Starts from a fresh configuration, so settings made earlier on the printer do not carry over.
void ConfiguraPagina(TImpressoraTexto& rdp, const QString& titulo) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kLargura;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = titulo;
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

// Filled by position from seven strings, so two values swapped at a call still compile; keep the
// order. The codes decide whether a filter line is printed, the names are what it shows.
struct TCabecalhoFiltros {
    QString CodFabr, DesFabr, CodDescPro, DescDescPro, TextoTipo, DataSemMudanca, TextoOrdem;
};

// The header of both lists; leaves the next free line below the dashes.
void ImprimeCabecalho(TFluxoPagina& p, const TCabecalhoFiltros& c) {
    // The height varies with the filters. Starting at line L with none set, the ordering goes on L
    // + 3, the dashes on L + 4, and the column titles start at L + 5.
    TImpressoraTexto& r = p.Rdp();
    int L = p.LinhaAtual();
    const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const QString titulo = r.Config.TitulodoRelatorio;
    const QString pagina = QStringLiteral("Pagina : ") + QString::number(p.Pagina());
    p.Texto(L, 1, QStringLiteral("ORVALIS VERSAO 6"));
    // The stamp has 19 characters, so it starts at column 130 - 19 = 111 and ends at 129, one
    // short of the width.
    p.Texto(L, kLargura - int(agora.size()), agora);
    // A title of 30 characters, as the list without turnover has, starts at (130 - 30) / 2 = 50.
    p.Texto(L + 1, (kLargura - int(titulo.size())) / 2, titulo);
    p.Texto(L + 2, kLargura - int(pagina.size()), pagina);
    L += 3;
    // A filter line takes up a line only when it is printed; the increment of L inside the call
    // keeps the header without gaps.
    if (!c.CodFabr.trimmed().isEmpty()) p.Texto(L++, 1, QStringLiteral("FABRICANTE ") + c.DesFabr);
    if (!c.CodDescPro.trimmed().isEmpty()) p.Texto(L++, 1, QStringLiteral("DESCRICAO ") + c.DescDescPro);
    if (!c.TextoTipo.isEmpty() && c.TextoTipo != QLatin1String("Todos")) p.Texto(L++, 1, c.TextoTipo);
    if (!c.DataSemMudanca.isEmpty()) p.Texto(L++, 1, QStringLiteral("SEM MUDANCA DE PRECO DESDE ") + c.DataSemMudanca);
    p.Texto(L++, 1, QStringLiteral("ORDENADO POR ") + MaiusculasAZ(c.TextoOrdem));
    p.Texto(L, 1, QString(kLargura, QLatin1Char('-')));
    // Sets where the caller's column titles begin; both Cabecalho callbacks read it back through
    // LinhaAtual.
    p.DefineLinha(L + 1);
}

// The alias is a parameter because the two queries name Produtos differently, P and a. Negative
// stock counts as without stock, a null stock matches neither condition, and any other type adds
// no condition.
void Tipo(TConsultaRelatorio& q, TTipoSemGiro t, const QString& alias) {
    if (t == TTipoSemGiro::ComEstoque) q.Adiciona(QStringLiteral("and %1.Estoque > 0").arg(alias));
    else if (t == TTipoSemGiro::SemEstoque) q.Adiciona(QStringLiteral("and %1.Estoque <= 0").arg(alias));
}

}  // namespace

// Converts the plain letters a to z and leaves accented ones as they are: "Descrição" becomes
// "DESCRIçãO". The length does not change.
QString MaiusculasAZ(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

// MontaSemGiro reads these columns by position from zero: stock is 6, sale price 7, stock at sale
// price 8, cost 9, stock at cost 10. Inserting a column shifts those numbers and the ordering by
// number below.
TConsultaRelatorio ConsultaSemGiro(const TFiltroSemGiro& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select P.CodPro, P.CodProFabr, F.DesFabr, D.DescDescPro, P.EstMinimo, P.Local, P.Estoque, "
                              "P.PreVenda, (P.Estoque * P.PreVenda) as ValEstVenda, P.PreCus, (P.Estoque * P.PreCus) as ValEstoque, "
                              "P.DtUltEntrada"));
    q.Adiciona(QStringLiteral("From Produtos P Inner Join Fabricantes F on P.CodFabr = F.CodFabr "
                              "Inner Join DescProd D on P.CodDescPro = D.CodDescPro"));
    q.Adiciona(QStringLiteral("Where P.CodPro > 0"));
    // A product sold on or after the date is out; asked per product through the movement index
    // rather than by grouping the whole movement log first.
    q.FiltroData(QStringLiteral("And Not Exists (Select 1 From ProdutosMov PM Where PM.CodPro = P.CodPro And PM.Data >= :pData "
                                "And (PM.Historico Like 'VENDA%' or PM.Historico Like 'Prod OS%'))"),
                 f.Data);
    // A null DataAna passes, so a product without that date is not lost when the filter is set.
    q.FiltroData(QStringLiteral("And (P.DataAna <= :pDataAna or P.DataAna is Null)"), f.DataAna);
    // Uses the :pData bound by the sales condition above, so the name must stay the same in both
    // places. A product with no entry date stays in the list.
    if (f.DesconsideraEntradas) q.Adiciona(QStringLiteral("And (P.DtUltEntrada < :pData Or P.DtUltEntrada Is Null)"));
    if (!f.Inativos) q.Adiciona(QStringLiteral("and P.Inativo <> 'S'"));
    // Leaves out products registered on the date itself or later; a null DataCadastro fails the
    // comparison and is left out too.
    if (f.DesconsideraCadastrados) q.FiltroData(QStringLiteral("and P.DataCadastro < :pDataCadastro"), f.Data);
    Tipo(q, f.Tipo, QStringLiteral("P"));
    q.FiltroInteiro(QStringLiteral("and P.CodFabr = :pCodFabr"), f.CodFabr);
    // Description, group and subgroup are filtered on DescProd, so a product takes its group from
    // its description and not from its own row.
    q.FiltroInteiro(QStringLiteral("and D.CodDescPro = :pCodDescPro"), f.CodDescPro);
    q.FiltroInteiro(QStringLiteral("and D.CodGru = :pCodGru"), f.CodGrupo);
    q.FiltroInteiro(QStringLiteral("and D.CodSubGru = :pCodSubGru"), f.CodSubGru);
    // Locations compare as text, not as numbers: a final location of B admits B itself but not B1,
    // and A10 comes before A2.
    q.FiltroTexto(QStringLiteral("and P.Local >= :pLocalIni"), f.LocalIni.trimmed());
    q.FiltroTexto(QStringLiteral("and P.Local <= :pLocalFin"), f.LocalFin.trimmed());
    q.FiltroReal(QStringLiteral("and P.PreCus >= :pPreCusIni"), f.PreCusIni);
    q.FiltroReal(QStringLiteral("and P.PreCus <= :pPreCusFin"), f.PreCusFin);
    q.FiltroReal(QStringLiteral("and P.PreVenda >= :pPreVenIni"), f.PreVenIni);
    q.FiltroReal(QStringLiteral("and P.PreVenda <= :pPreVenFin"), f.PreVenFin);
    // The position is the filter's Ordem. "Order by 11" counts from one in SQL, so it means the
    // stock value at cost, which the reading code knows as column 10.
    static const char* const ordens[] = {"Order by P.CodPro", "Order by D.DescDescPro", "Order by P.CodProFabr",
                                         "Order by F.DesFabr", "Order by P.ReferenciaInterna", "Order by 11 desc",
                                         "Order by P.Local"};
    // An Ordem outside 0 to 6 falls back to the product code instead of reading past the array.
    q.Adiciona(QLatin1String(ordens[f.Ordem >= 0 && f.Ordem < 7 ? f.Ordem : 0]));
    return q;
}

// The column order differs from ConsultaSemGiro: stock is 4, minimum stock 5, sale price 6, cost
// 7, stock at sale price 8 and stock at cost 9. Code that reads one query cannot be copied to the
// other unchanged.
TConsultaRelatorio ConsultaSemAlteracao(const TFiltroSemAlteracao& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.CodPro, a.CodProFabr, b.DesFabr, c.DescDescPro, a.Estoque,"));
    q.Adiciona(QStringLiteral("EstMinimo, a.PreVenda, a.PreCus, (a.Estoque * a.PreVenda) as ValEstVenda,"));
    q.Adiciona(QStringLiteral("(a.Estoque * a.PreCus) as ValEstoque"));
    q.Adiciona(QStringLiteral("from Produtos a, Fabricantes b, DescProd c"));
    q.Adiciona(QStringLiteral("Where a.CodFabr = b.CodFabr"));
    q.Adiciona(QStringLiteral("and a.CodPro > 0"));
    q.Adiciona(QStringLiteral("and a.CodDescPro = c.CodDescPro"));
    // Inactive products are always left out here; this filter has no option for them, unlike the
    // list without turnover.
    q.Adiciona(QStringLiteral("And A.Inativo <> 'S'"));
    // A price changed on the date itself still counts as unchanged since then. A null change date
    // fails the comparison, so with this filter in force such a product is not listed.
    q.FiltroData(QStringLiteral("and (a.DataAltPreVenda <= :pDataAltPreVenda)"), f.DataAltPreVenda);
    Tipo(q, f.Tipo, QStringLiteral("a"));
    q.FiltroInteiro(QStringLiteral("and a.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("and c.CodDescPro = :pCodDescPro"), f.CodDescPro);
    static const char* const ordens[] = {"Order by a.CodPro", "Order by c.DescDescPro", "Order by a.CodProFabr",
                                         "Order by b.DesFabr", "Order by a.ReferenciaInterna", "Order by 10 desc"};
    // Six orders here, since the location is not offered; "Order by 10" is the stock value at
    // cost, read as column 9.
    q.Adiciona(QLatin1String(ordens[f.Ordem >= 0 && f.Ordem < 6 ? f.Ordem : 0]));
    return q;
}

// The title set here is also what ImprimeCabecalho centres on the page, so it must be set before
// the rows are printed.
void ConfiguraSemGiro(TImpressoraTexto& rdp) { ConfiguraPagina(rdp, QStringLiteral("RELATORIO DE PRODUTOS SEM GIRO")); }
void ConfiguraSemAlteracao(TImpressoraTexto& rdp) {
    ConfiguraPagina(rdp, QStringLiteral("RELATORIO DE PRODUTOS SEM ALTERAÇÃO DE PRECO"));
}

// The query is opened before anything is printed. The header values are a local declared ahead of
// the page flow, because the flow's callback holds them by reference.
void MontaSemGiro(TImpressoraTexto& rdp, const TFiltroSemGiro& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaSemGiro(f).Abre(db);
    const TCabecalhoFiltros c{f.CodFabr, f.DesFabr, f.CodDescPro, f.DescDescPro, f.TextoTipo, QString(), f.TextoOrdem};
    TFluxoPagina fluxo(rdp, 61);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        ImprimeCabecalho(p, c);
        const int L = p.LinhaAtual();
        p.Texto(L, 1, QStringLiteral("Código"));
        p.Texto(L, 12, QStringLiteral("Ref.Fabr."));
        p.Texto(L, 24, QStringLiteral("Fabricante"));
        p.Texto(L, 36, QStringLiteral("Desc.Produto"));
        p.Texto(L, 52, QStringLiteral("Local"));
        p.Texto(L, 63, QStringLiteral("Estoque"));
        p.Texto(L, 71, QStringLiteral("U. Entrada"));
        p.Texto(L, 87, QStringLiteral("Custo"));
        p.Texto(L, 96, QStringLiteral("Vlr.Est."));
        p.Texto(L, 111, QStringLiteral("Venda"));
        p.Texto(L, 120, QStringLiteral("Vlr.Est."));
        p.Avanca();
    };
    fluxo.Inicia();
    double estoque = 0, custo = 0, valCusto = 0, venda = 0, valVenda = 0;
    while (q.Proxima()) {
        const int L = fluxo.Proxima();
        fluxo.Texto(L, 1, QString::number(q.Inteiro(0)));
        fluxo.Texto(L, 12, q.Texto(1));
        // The cuts keep neighbours apart: the manufacturer takes columns 24 to 33, the description
        // 36 to 50 and the location 52 to 61, with the stock starting at 63.
        fluxo.Texto(L, 24, q.Texto(2).left(10));
        fluxo.Texto(L, 36, q.Texto(3).left(15));
        fluxo.Texto(L, 52, q.Texto(5).left(10));
        fluxo.Valor(L, 63, QStringLiteral("###0.00"), q.Real(6));
        // The date comes from a lookup made for each product, not from the query's own
        // DtUltEntrada, so every printed row costs one more call on the same connection.
        fluxo.Texto(L, 71, DataUltimaEntrada(q.Inteiro(0), db));
        // Each value starts left of its title so that both end together: cost runs from 83 to 91,
        // where the title Custo also ends.
        fluxo.Valor(L, 83, QStringLiteral("#####0.00"), q.Real(9));
        fluxo.Valor(L, 94, QStringLiteral("######0.00"), q.Real(10));
        fluxo.Valor(L, 106, QStringLiteral("######0.00"), q.Real(7));
        fluxo.Valor(L, 118, QStringLiteral("######0.00"), q.Real(8));
        // The cost and sale totals add unit prices without regard to quantity: 2 units costing
        // 10.00 add 10.00 to custo and 20.00 to valCusto.
        estoque += q.Real(6);
        custo += q.Real(9);
        valCusto += q.Real(10);
        venda += q.Real(7);
        valVenda += q.Real(8);
    }
    // Asks for both lines at once, so the dashes and the totals under them stay on the same page.
    const int L = fluxo.Reserva(2);
    fluxo.Texto(L, 63, QStringLiteral("-------"));
    fluxo.Texto(L, 83, QStringLiteral("---------"));
    fluxo.Texto(L, 94, QStringLiteral("----------"));
    fluxo.Texto(L, 106, QStringLiteral("----------"));
    fluxo.Texto(L, 118, QStringLiteral("----------"));
    fluxo.Valor(L + 1, 63, QStringLiteral("###0.00"), estoque);
    fluxo.Valor(L + 1, 83, QStringLiteral("#####0.00"), custo);
    fluxo.Valor(L + 1, 94, QStringLiteral("######0.00"), valCusto);
    fluxo.Valor(L + 1, 106, QStringLiteral("######0.00"), venda);
    fluxo.Valor(L + 1, 118, QStringLiteral("######0.00"), valVenda);
}

// Follows the same steps as MontaSemGiro but shows the minimum stock in place of location and last
// entry, and prints no totals.
void MontaSemAlteracao(TImpressoraTexto& rdp, const TFiltroSemAlteracao& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaSemAlteracao(f).Abre(db);
    // The date is trimmed so that a field of blanks arrives empty and its header line is skipped.
    const TCabecalhoFiltros c{f.CodFabr, f.DesFabr, f.CodDescPro, f.DescDescPro, f.TextoTipo, f.DataAltPreVenda.trimmed(), f.TextoOrdem};
    TFluxoPagina fluxo(rdp, 61);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        ImprimeCabecalho(p, c);
        const int L = p.LinhaAtual();
        p.Texto(L, 1, QStringLiteral("Código"));
        p.Texto(L, 12, QStringLiteral("Ref.Fabr."));
        p.Texto(L, 24, QStringLiteral("Fabricante"));
        p.Texto(L, 36, QStringLiteral("Desc.Produto"));
        p.Texto(L, 61, QStringLiteral("Estoque"));
        p.Texto(L, 72, QStringLiteral("Est.Min."));
        p.Texto(L, 87, QStringLiteral("Custo"));
        p.Texto(L, 96, QStringLiteral("Vlr.Est."));
        p.Texto(L, 111, QStringLiteral("Venda"));
        p.Texto(L, 120, QStringLiteral("Vlr.Est."));
        p.Avanca();
    };
    fluxo.Inicia();
    while (q.Proxima()) {
        const int L = fluxo.Proxima();
        fluxo.Texto(L, 1, QString::number(q.Inteiro(0)));
        fluxo.Texto(L, 12, q.Texto(1));
        fluxo.Texto(L, 24, q.Texto(2).left(10));
        // Without a location column the description can take 20 characters, 36 to 55, ahead of the
        // stock at 58.
        fluxo.Texto(L, 36, q.Texto(3).left(20));
        fluxo.Valor(L, 58, QStringLiteral("######0.00"), q.Real(4));
        fluxo.Valor(L, 70, QStringLiteral("######0.00"), q.Real(5));
        fluxo.Valor(L, 82, QStringLiteral("######0.00"), q.Real(7));
        fluxo.Valor(L, 94, QStringLiteral("######0.00"), q.Real(9));
        fluxo.Valor(L, 106, QStringLiteral("######0.00"), q.Real(6));
        fluxo.Valor(L, 118, QStringLiteral("######0.00"), q.Real(8));
    }
}

bool ImprimeSemGiro(const TFiltroSemGiro& f, QSqlDatabase db) {
    // The query is built here just to test the filter and then dropped; a refusal returns false
    // before any printer is set up. MontaSemGiro builds it again from the same filter.
    if (!ConsultaValida([&] { ConsultaSemGiro(f); })) return false;
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraSemGiro(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaSemGiro(r, f, db); });
}

bool ImprimeSemAlteracao(const TFiltroSemAlteracao& f, QSqlDatabase db) {
    if (!ConsultaValida([&] { ConsultaSemAlteracao(f); })) return false;
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraSemAlteracao(rdp);
    // The callback uses the filter and the connection by reference, which holds because both
    // belong to the caller and the print runs inside this call.
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaSemAlteracao(r, f, db); });
}

}  // namespace orv::relatorios::estoque
