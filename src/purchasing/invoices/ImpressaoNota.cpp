/*
 * Prints purchase invoices on a fixed character grid, as one full invoice or as a summary of the
 * entries of many. Each report has a function that sets page length, width and font, and the
 * column positions in its print function are laid out for that width. ImprimeNota counts its own
 * lines and breaks pages by hand. ImprimeResumoEntrada leaves paging to TFluxoPagina and pulls its
 * rows one at a time, supplier by supplier; its page header callback reads the invoice in hand
 * from variables that the row loop keeps up to date.
 */
#include "purchasing/invoices/ImpressaoNota.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "platform/ImpressoraTexto.h"

#include <QSqlQuery>

namespace orv {

namespace {

// A null date gives an empty text, so the field is simply left blank on paper.
QString DataTexto(const QVariant& v) { return v.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// The 136 columns are repeated in ImprimeNota as the length of its dashed lines, and its last
// column, the discount, ends at 133. A narrower page would need both changed.
void ConfiguraImpressaoNota(TImpressoraTexto& rdp) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 136;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Impressão da Nota Fiscal");
    rdp.Config.CaptionPreview = QStringLiteral("Impressão da Nota Fiscal");
}

void ImprimeNota(int codFor, const QString& numNF, TImpressoraTexto& rdp, QSqlDatabase db) {
    // Fields are read by position further down: 0 to 8 fill the opening block and 9 to 22 the
    // totals, so a new column belongs at the end. The left joins let an invoice without operation,
    // payment terms or carrier print with those fields blank.
    QSqlQuery c = ExecutaSQL(
        QStringLiteral("Select f.NomeFor, f.CnpjFor, n.NumNF, n.Serie, n.DtEmissao, n.DtEntrada, o.DesNat, c.DesCondPag,\n"
                       "t.NomeTrans, n.BICMS, n.VICMS, n.BSubTribut, n.ICMSFrete, n.VFrete, n.VSeguro, n.DespAce, n.VRetido,\n"
                       "n.BIPI, n.VIPI, n.IPIEmb, n.Desconto, n.TotalItens, n.TotalNota\n"
                       "from NF n left join Fornecedores f on f.CodFor = n.CodFor\n"
                       "left join NatOper o on o.CodNat = n.CodNat\nleft join CondPag c on c.CodCondPag = n.CodCondPag\n"
                       "left join Transportadoras t on t.CodTrans = n.CodTrans\n"
                       "Where n.CodFor = :pCodFor and n.NumNF = :pNumNF"),
        {codFor, numNF.trimmed()}, db);
    if (!c.next()) throw EOrvalis(QStringLiteral("Nota fiscal não encontrada!"));
    const QString titulo = QStringLiteral("IMPRESSAO DA NOTA FISCAL");
    const int largura = 136;
    const QString tracos(largura, QLatin1Char('-'));
    int linha = 1, pagina = 1;
    // The standard header ends with its dashes on line 5: the invoice's data start right below.
    CabecalhoRD(rdp, titulo, linha, pagina);
    const std::pair<const char*, QString> campos[] = {
        {"Fornecedores:", c.value(0).toString() + QStringLiteral(" - CNPJ: ") + c.value(1).toString()},
        {"Número Nota Fiscal:", c.value(2).toString()},
        {"Série:", c.value(3).toString()},
        {"Data Emissão:", DataTexto(c.value(4))},
        {"Data Entrada:", DataTexto(c.value(5))},
        {"Natureza Operação:", c.value(6).toString()},
        {"Condição de Pagamento:", c.value(7).toString()},
        {"Transportadora:", c.value(8).toString()}};
    for (const auto& [rotulo, valor] : campos) {
        rdp.Imprime(linha, 1, QString::fromUtf8(rotulo));
        rdp.Imprime(linha++, 30, valor);
    }
    rdp.Imprime(linha++, 1, tracos);
    rdp.ImprimeEstilo(linha++, 1, QStringLiteral("Dados dos Produtos"), Snegrito);
    const std::pair<int, const char*> titulos[] = {{1, "Cod.Prod"},  {11, "Ref.Int."},   {20, "Cod.Fabr."},
                                                   {31, "Produto"},  {58, "ST"},         {63, "Und."},
                                                   {73, "Quant."},   {82, "Vlr.Unit."},  {95, "Vlr.Total"},
                                                   {109, "ICMS"},    {117, "IPI"},       {126, "Desconto"}};
    for (const auto& [col, t] : titulos) rdp.Imprime(linha, col, QString::fromUtf8(t));
    ++linha;
    rdp.Imprime(linha++, 1, tracos);

    QSqlQuery i = ExecutaSQL(
        QStringLiteral("Select i.CodPro, p.ReferenciaInterna, p.CodProFabr, d.DescDescPro, i.CodSit, p.CodUn, i.Qtd,\n"
                       "i.ValUnit, i.PerICMS, i.PerIPI, i.PerDesc\n"
                       "from ItemNF i left join Produtos p on p.CodPro = i.CodPro\n"
                       "left join DescProd d on d.CodDescPro = p.CodDescPro\n"
                       "Where i.CodFor = :pCodFor and i.NumNF = :pNumNF\nOrder by i.NumItem"),
        {codFor, numNF.trimmed()}, db);
    // Repeats the standard header only. The item column titles are not printed again on the
    // following pages.
    auto novaPagina = [&] {
        rdp.NovaPagina();
        linha = 1;
        ++pagina;
        CabecalhoRD(rdp, titulo, linha, pagina);
    };
    while (i.next()) {
        if (linha > 64) novaPagina();
        // Each text is cut to end before the next column: 9 characters from column 1 stop at 9,
        // with the next at 11, and 26 from column 31 stop at 56, with the next at 58.
        rdp.Imprime(linha, 1, i.value(0).toString().left(9));
        rdp.Imprime(linha, 11, i.value(1).toString().left(8));
        rdp.Imprime(linha, 20, i.value(2).toString().left(10));
        rdp.Imprime(linha, 31, i.value(3).toString().left(26));
        rdp.Imprime(linha, 58, i.value(4).isNull() ? QString() : i.value(4).toString().left(4));
        rdp.Imprime(linha, 63, i.value(5).toString().left(6));
        const double qtd = i.value(6).toDouble(), unit = i.value(7).toDouble();
        // The mask has 9 characters, so from column 70 it reaches 78, the column where the title
        // "Quant." also ends.
        rdp.ImprimeValor(linha, 70, QStringLiteral("#####0.00"), qtd);
        rdp.ImprimeValor(linha, 81, QStringLiteral("######0.00"), unit);
        // This is the gross amount, quantity times unit price. The discount is not taken off and
        // shows only as a percentage in the last column.
        rdp.ImprimeValor(linha, 94, QStringLiteral("######0.00"), qtd * unit);
        rdp.ImprimeValor(linha, 107, QStringLiteral("##0.00"), i.value(8).toDouble());
        rdp.ImprimeValor(linha, 115, QStringLiteral("##0.00"), i.value(9).toDouble());
        rdp.ImprimeValor(linha, 128, QStringLiteral("##0.00"), i.value(10).toDouble());
        ++linha;
    }
    rdp.Imprime(linha, 1, tracos);
    linha += 2;
    // The totals take nine lines: seven rows, a blank and the grand totals. Starting on 56 they
    // end on 64, so 56 is the last line where the block stays whole.
    if (linha > 56) novaPagina();
    auto v = [&](int k) { return c.value(k).toDouble(); };
    const QString m = QStringLiteral("#####0.00");
    // Prints one row of totals and moves to the next line. A null second label leaves the right
    // half empty, and v2 is then ignored.
    auto par = [&](const char* r1, double v1, const char* r2, double v2) {
        rdp.Imprime(linha, 1, QString::fromUtf8(r1));
        rdp.ImprimeValor(linha, 30, m, v1);
        if (r2) {
            rdp.Imprime(linha, 60, QString::fromUtf8(r2));
            rdp.ImprimeValor(linha, 90, m, v2);
        }
        ++linha;
    };
    par("Base de Cálculo do ICMS :", v(9), "Valor do ICMS :", v(10));
    par("Base Subst. Tributária :", v(11), "ICMS Frete :", v(12));
    par("Valor do Frete :", v(13), "Valor do Seguro :", v(14));
    par("Despesas Acessórias :", v(15), "Valor Retido :", v(16));
    par("Base do IPI :", v(17), "Valor do IPI : ", v(18));
    par("IPI da Embalagem :", v(19), nullptr, 0);
    par("Desconto :", v(20), nullptr, 0);
    ++linha;
    rdp.Imprime(linha, 1, QStringLiteral("Valor Total dos Produtos :"));
    rdp.ImprimeValor(linha, 30, QStringLiteral("######0.00"), v(21));
    rdp.Imprime(linha, 60, QStringLiteral("Valor Total da Nota Fiscal :"));
    rdp.ImprimeValor(linha, 90, QStringLiteral("######0.00"), v(22));
}

// ---- Entry summary -----------------------------------------------------------------------------------

QString PedidoDaNota(int codFor, const QString& numNF, QSqlDatabase db) {
    // Only an invoice tied to a purchase order gives a row. The left joins keep the order number
    // in the text even when its buyer is not registered, in which case the name is blank.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select n.CodPedCompra, v.NomeVen from NF n\n"
                                            "left join PedidoDeCompra p on p.CodPedCompra = n.CodPedCompra\n"
                                            "left join Vendedores v on v.CodVen = p.CodVen\n"
                                            "Where n.CodFor = :pCodFor and n.NumNF = :pNumNF and n.CodPedCompra is not null"),
                             {codFor, numNF}, db);
    // The answer is appended to the supplier line, so an invoice without an order adds just two
    // blanks.
    if (!q.next()) return QStringLiteral("  ");
    return QStringLiteral("  Ped.Compra: ") + q.value(0).toString() + QStringLiteral(" - Comprador: ") + q.value(1).toString();
}

// The same 160 columns are written again in ImprimeResumoEntrada, in the dashes and in the cut of
// the location, and have to change together.
void ConfiguraResumoEntrada(TImpressoraTexto& rdp) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 160;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório resumo de entrada de notas fiscais");
}

void ImprimeResumoEntrada(const TFiltroResumoEntrada& f, TImpressoraTexto& rdp, QSqlDatabase db) {
    QString onde;
    QVariantList v;
    // Adds a condition and its value in one step, so the question marks in `onde` and the entries
    // in `v` keep the same order. An empty filter adds neither, and each date limit works without
    // the other and includes its own day.
    auto filtra = [&](const QString& cond, const QVariant& valor) {
        onde += QStringLiteral("\nand ") + cond;
        v << valor;
    };
    if (!f.NumNF.trimmed().isEmpty()) filtra(QStringLiteral("r.NumNF = ?"), f.NumNF.trimmed());
    if (f.EmissaoIni.isValid()) filtra(QStringLiteral("n.DtEmissao >= ?"), f.EmissaoIni);
    if (f.EmissaoFim.isValid()) filtra(QStringLiteral("n.DtEmissao <= ?"), f.EmissaoFim);
    if (f.EntradaIni.isValid()) filtra(QStringLiteral("n.DtEntrada >= ?"), f.EntradaIni);
    if (f.EntradaFim.isValid()) filtra(QStringLiteral("n.DtEntrada <= ?"), f.EntradaFim);
    // Suppliers in name order, then each one's rows by its key: page 1 comes without sorting every
    // summary row of the shop.
    QVector<int> fornecedores;
    {
        // The supplier filter acts only here, since the row query below takes its suppliers from
        // this list. Only suppliers with summary rows are listed, and the list is read in full
        // before the report starts.
        QSqlQuery fq = ExecutaSQL(
            QStringLiteral("Select fo.CodFor from Fornecedores fo\n"
                           "Where Exists (Select 1 from ResumoEntrada r Where r.CodFor = fo.CodFor)") +
                (f.CodFor.trimmed().isEmpty() ? QString() : QStringLiteral(" and fo.CodFor = ?")) +
                QStringLiteral("\nOrder by fo.NomeFor, fo.CodFor"),
            f.CodFor.trimmed().isEmpty() ? QVariantList() : QVariantList{f.CodFor.trimmed().toInt()}, db);
        while (fq.next()) fornecedores << fq.value(0).toInt();
    }
    // The supplier's question mark comes before those in `onde`, which is why avanca puts the
    // supplier code ahead of the filter values. The join with NF is what the date filters refer
    // to.
    const QString sql =
        QStringLiteral("Select r.CodFor, fo.NomeFor, fo.CnpjFor, r.NumNF, r.NumItem, r.CodPro, p.CodProFabr, d.DescDescPro,\n"
                       "fa.DesFabr, r.EstoqueAnt, r.QtdEnt, r.PreCusAnt, r.PreCusAtu, r.MargemAnt, r.MargemAtu,\n"
                       "r.PreVendaAnt, r.PreVendaAtu, p.Local\n"
                       "from ResumoEntrada r join NF n on n.CodFor = r.CodFor and n.NumNF = r.NumNF\n"
                       "join Fornecedores fo on fo.CodFor = r.CodFor\n"
                       "left join Produtos p on p.CodPro = r.CodPro\n"
                       "left join DescProd d on d.CodDescPro = p.CodDescPro\n"
                       "left join Fabricantes fa on fa.CodFabr = p.CodFabr\n"
                       "Where r.CodFor = ?") +
        onde + QStringLiteral("\nOrder by r.NumNF, r.NumItem");
    int proximo = 0;
    QSqlQuery q(db);
    // The next row of the report, moving on to the next supplier's rows when one's are done.
    auto avanca = [&]() -> bool {
        while (true) {
            // Before the first query q is not active, so the first call goes straight to the first
            // supplier. A supplier whose rows are all filtered out gives nothing, and the loop
            // moves on to the next one; false comes only when the list is used up.
            if (q.isActive() && q.next()) return true;
            if (proximo >= fornecedores.size()) return false;
            QVariantList p{fornecedores[proximo++]};
            p << v;
            q = ExecutaSQL(sql, p, db);
        }
    };
    const QString titulo = QStringLiteral("RELATORIO RESUMO DE ENTRADA DE NF");
    const QString tracos(160, QLatin1Char('-'));
    // Amount columns hold 9.999.999,99, quantities 99.999,99 and margins 9999,99, each right-aligned
    // with a blank before it; the location at the end of the line is cut to make the room.
    struct TColuna {
        int col;
        const char* titulo;
        const char* mascara;
    };
    // The order is shared with `valores` in the row loop, where index 4 is treated apart. Each
    // `col` is the left edge of its mask: 64 plus 8 characters ends at 71, which leaves 72 blank
    // before the next column at 73.
    static const TColuna kNumeros[] = {
        {64, "EST ANT", "####0.00"},     {73, "QTD ENT", "####0.00"},    {82, "CTO ANT", "######0.00"},
        {93, "CTO ATU", "######0.00"},   {104, "CTO NF", "######0.00"},  {115, "MG ANT", "###0.00"},
        {123, "MG ATU", "###0.00"},      {131, "VENDA ANT", "######0.00"}, {142, "VENDA ATU", "######0.00"}};
    const int kLocal = 153;
    TFluxoPagina fluxo(rdp, 64);
    bool temLinhas = false;
    // The invoice being printed. The header callback captures these by reference, so they must
    // already hold the new invoice when a page is opened.
    QString forAnt, nomeAnt, cnpjAnt, numAnt;
    auto colunas = [&](TFluxoPagina& p) {
        const std::pair<int, const char*> t[] = {{1, "ITEM"}, {6, "REF FABR"}, {28, "DESCRICAO"}, {50, "FABRICANTE"}};
        const int l = p.LinhaAtual();
        for (const auto& [col, s] : t) p.Texto(l, col, QString::fromUtf8(s));
        for (const TColuna& c : kNumeros) {
            const QString s = QString::fromUtf8(c.titulo);
            // Titles are shifted to end where their numbers end: "EST ANT" has 7 characters
            // against a mask of 8, so it starts at 64 + 8 - 7 = 65 and ends at 71.
            p.Texto(l, c.col + int(qstrlen(c.mascara)) - int(s.size()), s);
        }
        p.Texto(l, kLocal, QStringLiteral("LOCAL"));
        p.Avanca();
        p.Linha(1, tracos);
    };
    // Looks the purchase order up again each time it prints, so an invoice running over three
    // pages asks three times.
    auto fornecedor = [&](TFluxoPagina& p, bool comCnpj) {
        p.Linha(1, QStringLiteral("Fornecedor: ") + forAnt + QStringLiteral(" - ") + nomeAnt +
                       (comCnpj ? QStringLiteral(" CNPJ: ") + cnpjAnt : QString()) + QStringLiteral(" - Nota Fiscal: ") + numAnt +
                       PedidoDaNota(forAnt.toInt(), numAnt, db));
    };
    // Every page: the header, the invoice in hand with its supplier's CNPJ, the column titles.
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(titulo);
        if (temLinhas) fornecedor(p, true);
        colunas(p);
    };
    // The first row is fetched before the report starts, so that the first page's header can name
    // its invoice. With no rows the flag keeps the supplier line out of that header, and the
    // report ends there.
    temLinhas = avanca();
    if (temLinhas) {
        forAnt = q.value(0).toString(), nomeAnt = q.value(1).toString(), cnpjAnt = q.value(2).toString();
        numAnt = q.value(3).toString();
    }
    fluxo.Inicia();
    if (!temLinhas) return;
    // The first row is already loaded, so the body has to run before avanca is asked for another;
    // testing first would lose it.
    do {
        const QString codFor = q.value(0).toString(), num = q.value(3).toString();
        // A new group whenever the invoice changes: two suppliers' invoices may share a number.
        if (codFor != forAnt || num != numAnt) {
            // Changed before deciding where the group goes, because a new page prints its header
            // from these variables and would otherwise name the previous invoice.
            forAnt = codFor, nomeAnt = q.value(1).toString(), cnpjAnt = q.value(2).toString(), numAnt = num;
            // Two blank lines, the supplier, the titles, the dashes and the group's first row on one
            // page; otherwise the group opens the next page, whose header already names it.
            if (BlocoCabe(fluxo.LinhaAtual(), 6, fluxo.UltimaLinha())) {
                fluxo.Avanca(2);
                fornecedor(fluxo, false);
                colunas(fluxo);
            } else {
                fluxo.NovaPagina();
            }
        }
        const int linha = fluxo.ProximaLinha();
        // The 0.0 at index 4 only holds the place of "CTO NF", so that the other values stay
        // aligned with kNumeros.
        const double valores[] = {q.value(9).toDouble(),  q.value(10).toDouble(), q.value(11).toDouble(),
                                  q.value(12).toDouble(), 0.0,                    q.value(13).toDouble(),
                                  q.value(14).toDouble(), q.value(15).toDouble(), q.value(16).toDouble()};
        fluxo.Texto(linha, 1, q.value(4).toString());
        fluxo.Texto(linha, 6, q.value(6).toString().left(21));
        fluxo.Texto(linha, 28, q.value(7).toString().left(19));
        fluxo.Texto(linha, 50, q.value(8).toString().left(12));
        for (int k = 0; k < int(std::size(kNumeros)); ++k) {
            const TColuna& c = kNumeros[k];
            // "CTO NF" is the product's last-entry cost now, and only when asked for.
            if (k == 4) {
                // Costs one look-up per printed row. Without the option the cells stay empty under
                // their title instead of showing zero.
                if (f.MostrarCusto) fluxo.Valor(linha, c.col, QString::fromLatin1(c.mascara), UltimoCustoCompra(q.value(5).toInt(), db));
                continue;
            }
            fluxo.Valor(linha, c.col, QString::fromLatin1(c.mascara), valores[k]);
        }
        // 160 - 153 + 1 leaves 8 characters, filling columns 153 to 160 exactly.
        fluxo.Texto(linha, kLocal, q.value(17).toString().left(160 - kLocal + 1));
        fluxo.Avanca();
    } while (avanca());
}

}  // namespace orv
