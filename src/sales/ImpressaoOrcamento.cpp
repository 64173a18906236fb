/*
 * Lays a sales quote out as fixed-column text pages, either from a snapshot of the terminal or
 * from the quote as stored. MontaTerminal chooses the path: type "2" goes to
 * MontaOrcamentoModelo2, which queries the database itself, and other types go through
 * LeOrcamentoImpressao, which gathers the data before MontaOrcamento opens the printer. A layout
 * prints header, items, services and totals from top to bottom, and the block printers and page
 * breaks share one line counter, pg.Linha. Totals add product lines already rounded to cents, so
 * the printed lines add up to them. A finished layout leaves the printer open: its caller either
 * takes the document and abandons the report, or calls Fecha.
 */
#include "sales/ImpressaoOrcamento.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "sales/TerminalVendas.h"

#include <algorithm>

namespace orv::vendas {

namespace {

QString Valor(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// The pages of one quote print, with the customer (and `sufixo`) on every page break.
TPaginaVenda PaginaOrcamento(TSaida& out, const QString& codCli, const QString& nome, int largura, const QString& sufixo = {}) {
    TPaginaVenda pg{out};
    pg.Largura = largura;
    // The two-argument arg fills both places in one pass, so a "%1" inside a customer's name is
    // left as text. Customer 12 on quote 345 gives " ***  CLIENTE: 12 - NAME *** ORÇAMENTO 345" in
    // the 96-column layouts.
    pg.Quebra = QStringLiteral(" ***  CLIENTE: %1 - %2").arg(codCli, nome.left(40)) + sufixo;
    return pg;
}

// The customer block of the terminal's quote. `enderecoCompleto`: number and complement follow the street.
TClienteImpressao ClienteDoOrcamento(const TOrcamentoImpressao& o, const QString& formatoHora, bool enderecoCompleto) {
    // NumEnd and Compl of the result stay empty: the house number reaches the paper inside
    // Endereco when enderecoCompleto is set, and not otherwise. Date and time are those of the
    // print (o.Agora), not the day the quote was stored.
    TClienteImpressao c;
    c.Codigo = QString::number(o.CodCli);
    c.Nome = o.NomeCli;
    c.CNPJ = o.CNPJCli;
    c.CPF = o.CPFCli;
    c.Endereco = enderecoCompleto ? o.EndCli + QLatin1Char(' ') + o.NumEndCli + o.ComplEndCli : o.EndCli;
    c.IE = o.IECli;
    c.Bairro = o.BairroCli;
    c.Cidade = o.Cidade;
    c.UF = o.UF;
    c.Fone = o.Tel1Cli;
    c.CEP = o.CEPCli;
    c.Vendedor = o.Vendedor;
    c.Data = o.Agora.date().toString(QStringLiteral("dd/MM/yyyy"));
    c.Hora = o.Agora.time().toString(formatoHora);
    c.CondPag = o.CondPag;
    c.Finalizadora = o.Finalizadora;
    return c;
}

// Padrao prints maker and discount columns, SemFabricante ("3") gives the maker's room to a longer
// description, and SemDesconto ("S") folds the discounts into the unit price. Monta96 uses the
// value to choose the title, the columns and the foot.
enum class TLayout { Padrao, SemFabricante, SemDesconto };

// The header of the 96-column layouts; the line ends on the dashes (line 9).
void Cabecalho(TSaida& out, TPaginaVenda& pg, const TOrcamentoImpressao& o, const QString& titulo) {
    // The text is filled to 26 columns from 70, so it ends on column 95, inside the 96-column
    // page.
    out.Imprime(2, 70, CompletaTexto(1, 26, QStringLiteral("*** ORÇAMENTO Nº %1").arg(o.CodOrc), QStringLiteral(" ")));
    out.Imprime(2, 1, QStringLiteral("ORÇAMENTO PARA - ") + titulo);
    int& L = pg.Linha;
    L = 3;
    TFormatoCliente f;
    f.RotuloEndereco = QStringLiteral("ENDERECO:  ");
    const TClienteImpressao c = ClienteDoOrcamento(o, QStringLiteral("HH:mm:ss"), false);
    ImprimeCliente(out, L, c, f);
    ImprimePagamento(out, L, pg.Largura, c, f);
}

// Titles, cells and values of a layout are three separate sets of columns (the title cells, the
// row cells and `valores`), so a column that moves has to move in each of them. The default layout
// is headed by the trade name, the other two by the company name.
void Monta96(TImpressoraTexto& rdp, const TOrcamentoImpressao& o, TLayout layout) {
    rdp.Abre();
    TSaida out{rdp};
    TPaginaVenda pg = PaginaOrcamento(out, QString::number(o.CodCli), o.NomeCli, 96, QStringLiteral(" *** ORÇAMENTO %1").arg(o.CodOrc));
    Cabecalho(out, pg, o, layout == TLayout::Padrao ? o.NomeFantasia : o.Empresa);
    // L is an alias of pg.Linha, not a copy: when pg breaks the page, the next Imprime(L, ...)
    // here already uses the new position.
    int& L = pg.Linha;
    // Net prices have no discount column.
    constexpr TColunasValores semDesconto{69, 74, 0, 91, 65, 75, 0, 89, ""};
    const TColunasValores& valores = layout == TLayout::SemDesconto ? semDesconto : kValores96;
    // subtotal keeps full precision and is printed as the products' subtotal; geral adds lines
    // rounded to cents and feeds the final total. Two lines of 10.004 give a subtotal of 20.008
    // but a geral of 20.00, which is what the two printed amounts add up to.
    double subtotal = 0, geral = 0;
    if (!o.Produtos.isEmpty()) {
        ++L;
        if (layout == TLayout::Padrao)
            ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {12, QStringLiteral("REF INT")}, {23, QStringLiteral("N FABR")},
                                    {40, QStringLiteral("FABR")}, {53, QStringLiteral("DESC")}});
        else if (layout == TLayout::SemFabricante)
            ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {12, QStringLiteral("REF INT")}, {27, QStringLiteral("DESC")}});
        else
            ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {8, QStringLiteral("REF INT")}, {21, QStringLiteral("N FABR")},
                                    {37, QStringLiteral("FABR")}, {49, QStringLiteral("DESC")}});
        ImprimeTitulosValores(out, L, valores, QStringLiteral("Qtd"));
        ++L;
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        for (const TProdutoImpressao& p : o.Produtos) {
            double total = 0;
            if (layout == TLayout::SemDesconto) {
                // The general percentage applies to what the line discount left, not to the list
                // price. With a price of 100, 10% on the line and 5% in general: i = 10, g = 90 *
                // 5 / 100 = 4.50, net price 85.50, and a quantity of 2 totals 171.00.
                const double i = p.Desconto / 100.0 * p.PreVenda;
                const double g = (p.PreVenda - i) * o.DescontoPerc / 100.0;
                const double liquido = p.PreVenda - i - g;
                total = p.Qtd * liquido;
                ImprimeCelulas(out, L, {{1, p.Local, 6}, {8, p.ReferenciaInterna, 8}, {21, p.CodProFabr, 15}, {37, p.DesFabr, 10},
                                        {49, p.DescDescPro, 13}});
                ImprimeValores(out, L, valores, p.Qtd, liquido, 0, total);
            } else {
                // The discount is money for the whole line, not per unit: price 50, quantity 3 and
                // 10% give 15.00, leaving a total of 135.00. The general discount is not in it; it
                // is taken off once, at the foot.
                const double desconto = p.Desconto / 100.0 * p.PreVenda * p.Qtd;
                total = p.PreVenda * p.Qtd - desconto;
                if (layout == TLayout::Padrao)
                    ImprimeCelulas(out, L, {{1, p.Local, 10}, {12, p.ReferenciaInterna, 7}, {23, p.CodProFabr, 12}, {40, p.DesFabr, 9},
                                            {53, p.DescDescPro, 12}});
                else
                    ImprimeCelulas(out, L, {{1, p.Local, 10}, {12, p.ReferenciaInterna, 8}, {27, p.DescDescPro, 36}});
                ImprimeValores(out, L, valores, p.Qtd, p.PreVenda, desconto, total);
            }
            subtotal += total;
            geral += Arredonda(total, 2);
            // The loop has no ++L of its own: ProximaItem moves to the next row and is where a
            // full page breaks, so it must follow the last write on the row.
            pg.ProximaItem();
        }
        if (subtotal > 0) ImprimeSubtotal(out, L, subtotal, false);
    }
    // geral is handed over so that the services enter the running total too; the totals below read
    // it only after this call.
    ImprimeServicos96(out, pg, o.Servicos, {true, false, false}, geral);

    pg.InicioTotais(24);
    rdp.Imprime(L, 1, pg.Tracos());
    ++L;
    // The note has two rows of 50 characters, and what goes beyond 100 is not printed. Fifty
    // columns also keep it clear of the signature block at column 56.
    const QString obs1 = o.Obs.left(50), obs2 = o.Obs.mid(50, 50);
    if (layout == TLayout::SemDesconto) {
        // Every discount is already in the prices: the total is what the lines add up to.
        rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        rdp.Imprime(L, 55, Valor(o.Despesas));
        rdp.Imprime(L, 65, QStringLiteral("Frete:"));
        rdp.Imprime(L, 71, Valor(o.Frete));
        rdp.Imprime(L, 83, QStringLiteral("Total:"));
        // From column 92 a total of 100,00 or more ran past the page and lost its last digits:
        // it moves left just enough to end on the last column.
        const QString total = Valor(geral + o.Frete + o.Despesas);
        // "85.50" has 5 characters, so min(92, 96 + 1 - 5) = 92 and it ends on column 96.
        // "1234.50" has 7, starts at 90 and also ends on 96.
        rdp.Imprime(L, qMin(92, pg.Largura + 1 - int(total.size())), total);
        ++L;
        rdp.Imprime(L, 1, obs1);
        ++L;
        rdp.Imprime(L, 1, obs2);
        return;
    }
    // A value of zero or less prints no row, and the total below applies the same test, so the
    // paper does not subtract an amount it does not show. The ++L that follows runs either way,
    // keeping the foot at the same height with or without a discount.
    if (o.DescontoValor > 0) rdp.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), o.DescontoValor));
    ++L;
    rdp.Imprime(L, 87, QStringLiteral("_________"));
    ++L;
    rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
    rdp.Imprime(L, 55, Valor(o.Despesas));
    rdp.Imprime(L, 65, QStringLiteral("Frete:"));
    rdp.Imprime(L, 71, Valor(o.Frete));
    rdp.ImprimeValor(L, 87, QStringLiteral("#####0.00"),
                     geral + o.Frete + o.Despesas - (o.DescontoValor > 0 ? o.DescontoValor : 0));
    L += 2;
    rdp.Imprime(L, 1, obs1);
    rdp.Imprime(L, 56, QString(40, QLatin1Char('-')));
    ++L;
    rdp.Imprime(L, 1, obs2);
    rdp.Imprime(L, 56, o.NomeCli.left(40));
}

// The width and font are changed before Abre so that the report opens with them. Unlike Monta96,
// the page-break line does not carry the quote number, and the address includes number and
// complement.
void MontaOficina(TImpressoraTexto& rdp, const TOrcamentoImpressao& o) {
    rdp.Config.TamanhoQteColunas = 132;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Abre();
    TSaida out{rdp};
    TPaginaVenda pg = PaginaOrcamento(out, QString::number(o.CodCli), o.NomeCli, 132);
    int& L = pg.Linha;
    out.Imprime(2, 1, QStringLiteral("ORÇAMENTO N.%1 - ").arg(o.CodOrc) + o.Empresa);
    L = 3;
    TFormatoCliente f;
    f.FinalizadoraNegrito = f.VeiculoNegrito = true;
    TClienteImpressao c = ClienteDoOrcamento(o, QStringLiteral("HH:mm"), true);
    // A blank plate means no vehicle, and c.Veiculo then stays empty, even if the quote has a Km
    // value.
    if (!o.Placa.trimmed().isEmpty())
        c.Veiculo = QStringLiteral("VEICULO: ") + o.Modelo + QStringLiteral("     PLACA: ") + o.Placa + QStringLiteral("     KM: ") + o.Km;
    ImprimeCliente(out, L, c, f);
    ImprimePagamento(out, L, pg.Largura, c, f);

    // Sorted by the manufacturer's code for the paper only; the terminal keeps its own order.
    QVector<TProdutoImpressao> produtos = o.Produtos;
    // Codes compare as text, so "100" comes before "20". The sort is stable: lines with the same
    // code, including several blank ones, keep the terminal's order among themselves.
    std::stable_sort(produtos.begin(), produtos.end(),
                     [](const TProdutoImpressao& a, const TProdutoImpressao& b) { return a.CodProFabr < b.CodProFabr; });
    double subtotal = 0, geral = 0;
    if (!produtos.isEmpty()) {
        ++L;
        ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {12, QStringLiteral("C. INT")}, {19, QStringLiteral("COD FABRICANTE")},
                                {34, QStringLiteral("DESC")}, {76, QStringLiteral("COMPLEMENTO")}});
        ImprimeTitulosValores(out, L, kValores132);
        ++L;
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        for (const TProdutoImpressao& p : produtos) {
            const double desconto = p.Desconto / 100.0 * p.PreVenda * p.Qtd;
            const double total = p.PreVenda * p.Qtd - desconto;
            ImprimeCelulas(out, L, {{1, p.Local, 10}, {12, QString::number(p.CodPro), 8}, {19, p.CodProFabr, 14}, {34, p.DescDescPro, 40},
                                    {76, p.InfCompl, 20}});
            ImprimeValores(out, L, kValores132, p.Qtd, p.PreVenda, desconto, total);
            subtotal += total;
            geral += Arredonda(total, 2);
            pg.ProximaItem();
        }
    }
    // The discount the terminal charges: a share of the products only, so the printed total is the
    // total the customer pays.
    const double d = o.DescontoValor;
    // The amount gets a row of its own between items and services, with a line step before and
    // after. At zero or below neither step happens and the services follow the items directly.
    if (d > 0) {
        ++L;
        rdp.Imprime(L, 114, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("###0.00"), d));
        ++L;
    }
    // This block takes geral by pointer to add the services to it. The discounted subtotal is
    // passed beside the plain one because the discount covers products only and is settled before
    // the services.
    ImprimeServicos132(out, pg, o.Servicos, subtotal, subtotal - d, false, &geral);
    pg.InicioTotais(24);
    rdp.Imprime(L, 1, pg.Tracos());
    ++L;
    rdp.Imprime(L, 64, QStringLiteral("Desp.Acessória:"));
    rdp.Imprime(L, 79, Valor(o.Despesas));
    rdp.Imprime(L, 89, QStringLiteral("Frete:"));
    rdp.Imprime(L, 95, Valor(o.Frete));
    rdp.Imprime(L, 111, QStringLiteral("Total Geral:"));
    rdp.ImprimeValor(L, 124, QStringLiteral("#####0.00"), geral + o.Frete + o.Despesas - (d > 0 ? d : 0));
    ++L;
    const QString defeito = o.Defeito.trimmed();
    if (!defeito.isEmpty()) {
        rdp.Imprime(L, 1, QStringLiteral("Defeito relatado;"));
        // The text is cut into slices of the full 132 columns: 300 characters print as 132, 132
        // and 36. L advances before each slice, so the first one falls under the caption.
        for (int i = 0; i < defeito.size(); i += 132) {
            ++L;
            if (L >= 29) {
                // Continues on a fresh page without a header: the text runs on as one block.
                rdp.NovaPagina();
                // The page is changed directly on the printer, bypassing pg, so its page count and
                // line have to be brought up to date by hand.
                ++pg.Pagina;
                L = 2;
            }
            rdp.Imprime(L, 1, defeito.mid(i, 132));
        }
        L += 2;
    }
    // The note starts on row 28 at the latest; a longer defect text sends it to a new page with
    // the customer line.
    if (L > 28) pg.Nova();
    rdp.Imprime(L, 1, QStringLiteral("OBS.: ") + o.Obs);
}

}  // namespace

// Sets values and opens nothing. MontaOficina later overrides the width and font, and
// MontaTerminal carries the caller's Preview over.
TConfigImpressao ConfigOrcamento() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.Acentuacao = TAcentuacao::Transliterate;
    c.TitulodoRelatorio = QStringLiteral("Orçamento de Venda");
    c.CaptionPreview = QStringLiteral("Orçamento de Venda");
    return c;
}

void MontaOrcamento(TImpressoraTexto& rdp, const TOrcamentoImpressao& o, const QString& tipo) {
    // Blanks and case do not matter: " s " selects the net-price layout. A "2" would fall through
    // to the default layout here, which is why MontaTerminal takes it out beforehand.
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("O")) {
        try {
            MontaOficina(rdp, o);
        } catch (const EOrvalis& e) {
            if (rdp.Aberto()) rdp.Aborta();
            throw EOrvalis(QStringLiteral("Erro ao imprimir o pedido!\r\n") + e.Mensagem());
        }
        return;
    }
    try {
        Monta96(rdp, o,
                t == QLatin1String("3")   ? TLayout::SemFabricante
                : t == QLatin1String("S") ? TLayout::SemDesconto
                                          : TLayout::Padrao);
    } catch (...) {
        if (rdp.Aberto()) rdp.Aborta();
        throw;
    }
}

// Reads the stored rows and ignores the terminal's unsaved changes. The header query uses inner
// joins, so a missing customer, seller, condition or payment form yields no header row, while the
// items still print from their own query.
void MontaOrcamentoModelo2(TImpressoraTexto& rdp, int codOrc, const QString& empresa, QSqlDatabase db) {
    try {
        TLeituraSQL c(QStringLiteral(
                          "Select C.CodCli, C.NomeCli, C.EndCli, C.BairroCli, CI.DescCidade, CI.UF, C.IECli, C.CNPJCli, C.CPFCli, "
                          "C.CEPCli, C.Tel1Cli, C.NumEndCli, C.ComplEndCli, V.NomeVen, CP.DesCondPag, F.DesFinal, "
                          "Coalesce(O.ValFrete, 0), Coalesce(O.ValDespAce, 0), Coalesce(O.Desconto, 0), O.Data "
                          "From Clientes C Join Orcamentos O On O.CodCli = C.CodCli Join Vendedores V On V.CodVen = O.CodVen "
                          "Join CondPag CP On CP.CodCondPag = O.CodCondPag Join Finalizadoras F On F.CodFinal = O.CodFinal "
                          "Left Join Cidades CI On CI.CodCidade = C.CodCidade Where O.CodOrc = ?"),
                      {codOrc}, db);
        // Without a stored header (no condition or payment form yet) the header prints empty.
        const bool temCabecalho = c.Proxima();
        const auto campo = [&](int i) { return temCabecalho ? c.Texto(i) : QString(); };
        const double frete = temCabecalho ? c.Real(16) : 0, despesas = temCabecalho ? c.Real(17) : 0;
        const double descGeral = temCabecalho ? c.Real(18) : 0;
        rdp.Abre();
        TSaida out{rdp};
        TPaginaVenda pg = PaginaOrcamento(out, campo(0), campo(1), 96);
        int& L = pg.Linha;
        out.Imprime(L, 1, QStringLiteral("ORCAMENTO - ") + empresa);
        ++L;
        TClienteImpressao cli;
        // Position i of this array receives column i of the query (0 to 13). Adding or moving a
        // column in the Select means changing this list and the fixed indexes 14 to 19 as well.
        QString* textos[] = {&cli.Codigo, &cli.Nome, &cli.Endereco, &cli.Bairro, &cli.Cidade, &cli.UF, &cli.IE, &cli.CNPJ, &cli.CPF,
                             &cli.CEP, &cli.Fone, &cli.NumEnd, &cli.Compl, &cli.Vendedor};
        for (int i = 0; i < int(std::size(textos)); ++i) *textos[i] = campo(i);
        if (temCabecalho) cli.Data = c.Data(19).toString(QStringLiteral("dd/MM/yyyy"));
        TFormatoCliente f;
        f.RotuloEndereco = QStringLiteral("ENDERECO:  ");
        // A number or complement that is stored but blank still asks for the line; two NULLs leave
        // it out.
        f.LinhaNumero = temCabecalho && (!c.Nulo(11) || !c.Nulo(12));
        ImprimeCliente(out, L, cli, f);
        out.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + campo(15));
        ++L;
        out.Imprime(L, 1, QStringLiteral("COND. PAG: ") + campo(14));
        ++L;
        // The header cursor ends here, and `campo` reads from it, so whatever the header needs
        // must be printed or copied before this point.
        c.Fecha();
        out.Imprime(L, 1, pg.Tracos());
        ++L;
        ImprimeCelulas(out, L, {{1, QStringLiteral("LOCAL")}, {9, QStringLiteral("CODIGO")}, {21, QStringLiteral("DESC")}});
        ImprimeTitulosValores(out, L, kValores96, QStringLiteral("Qtd"));
        ++L;
        out.Imprime(L, 1, pg.Tracos());
        ++L;

        TLeituraSQL it(QStringLiteral("Select P.Local, I.CodPro, P.ReferenciaInterna, D.DescDescPro, PD.CodProFabr, PD.Descricao, "
                                      "Coalesce(I.Qtd, 0), Coalesce(I.PreVenda, 0), Coalesce(I.Desconto, 0) "
                                      "From OrcamentosItens I Join Produtos P On P.CodPro = I.CodPro "
                                      "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                      "Left Join Fabricantes FB On FB.CodFabr = P.CodFabr "
                                      "Left Join OrcamentosPD PD On PD.CodOrc = I.CodOrc And PD.CodPro = I.CodPro "
                                      "Where I.CodOrc = ?"),
                       {codOrc}, db);
        double corrente = 0;
        while (it.Proxima()) {
            // A code of zero or less is a free-form line: its code and description come from
            // OrcamentosPD instead of the product's reference and description.
            const bool produto = it.Inteiro(1) > 0;
            ImprimeCelulas(out, L, {{1, it.Texto(0), 6}, {9, produto ? it.Texto(2) : it.Texto(4), 10}, {21, produto ? it.Texto(3) : it.Texto(5)}});
            const double qtd = it.Real(6), preco = it.Real(7);
            // A negative general discount is a surcharge carried in the unit price.
            const double u = descGeral >= 0 ? preco : preco - preco * descGeral / 100.0;
            // Works on u, not on the stored price. With a general discount of -10 and a price of
            // 100, u is 110; two units with 10% on the line discount 22.00 and total 198.00.
            const double desconto = it.Real(8) / 100.0 * qtd * u;
            const double total = qtd * u - desconto;
            ImprimeValores(out, L, kValores96, qtd, u, desconto, total);
            corrente += Arredonda(total, 2);
            pg.ProximaItem();
        }
        it.Fecha();
        rdp.Imprime(L, 1, pg.Tracos());
        if (L + 1 > 31) pg.Nova();
        else ++L;
        // The foot shows a positive general discount only, because a negative one is already in
        // the unit prices and would count twice. Items of 200.00 with 5% give 10.00.
        const double desconto = descGeral > 0 ? descGeral * corrente / 100.0 : 0;
        if (descGeral > 0) rdp.Imprime(L, 81, QStringLiteral("Desconto  ") + FormataAlinhado(QStringLiteral("#0.00"), desconto));
        ++L;
        rdp.Imprime(L, 87, QStringLiteral("_________"));
        ++L;
        rdp.Imprime(L, 40, QStringLiteral("Desp.Acessória:"));
        rdp.ImprimeValor(L, 55, QStringLiteral("##0.00"), despesas);
        rdp.Imprime(L, 65, QStringLiteral("Frete:"));
        rdp.ImprimeValor(L, 71, QStringLiteral("##0.00"), frete);
        rdp.ImprimeValor(L, 87, QStringLiteral("#####0.00"), corrente + frete + despesas - desconto);
    } catch (...) {
        if (rdp.Aberto()) rdp.Aborta();
        throw;
    }
}

// Copies the terminal's fields and fills in from the database what the terminal does not hold.
// Nothing is printed, so a failing query leaves no report open.
TOrcamentoImpressao LeOrcamentoImpressao(const TTerminalVendas& t, const QDateTime& agora) {
    QSqlDatabase db = t.Banco();
    TConfig& cfg = cdsConfig();
    if (!cfg.Carregado()) cfg.Carrega();
    TOrcamentoImpressao o;
    o.Agora = agora;
    o.CodOrc = t.OrcamentoAtual;
    o.CodCli = t.CodCli;
    o.NomeCli = t.NomeCli;
    o.NomeFantasia = cfg.Texto(QStringLiteral("NOMEFANTASIA"));
    o.Empresa = cfg.Texto(QStringLiteral("EMPRESA"));
    o.Vendedor = t.NomeVendedorCurto();
    o.CondPag = t.NomeCondPag;
    o.Finalizadora = t.NomeFinal;
    o.Frete = t.Frete;
    o.Despesas = t.DespAcessoria;
    o.DescontoPerc = t.DescontoGeral;
    o.DescontoValor = t.ValorDesconto();
    o.Obs = t.Obs;
    {
        TLeituraSQL c(QStringLiteral("Select C.EndCli, C.NumEndCli, C.ComplEndCli, C.BairroCli, CI.DescCidade, CI.UF, C.IECli, "
                                     "C.CNPJCli, C.CPFCli, C.CEPCli, C.Tel1Cli, C.NomeCli From Clientes C "
                                     "Left Join Cidades CI On CI.CodCidade = C.CodCidade Where C.CodCli = ?"),
                      {t.CodCli}, db);
        if (c.Proxima()) {
            o.EndCli = c.Texto(0);
            o.NumEndCli = c.Texto(1);
            o.ComplEndCli = c.Texto(2);
            o.BairroCli = c.Texto(3);
            o.Cidade = c.Texto(4);
            o.UF = c.Texto(5);
            o.IECli = c.Texto(6);
            o.CNPJCli = c.Texto(7);
            o.CPFCli = c.Texto(8);
            o.CEPCli = c.Texto(9);
            o.Tel1Cli = c.Texto(10);
            // The name held by the terminal wins over the registry's; the registry fills it in
            // when the terminal has none. If the customer is not found, the address fields stay
            // empty and the quote still prints.
            if (o.NomeCli.isEmpty()) o.NomeCli = c.Texto(11);
        }
    }
    for (const TLinhaOrcamento& l : t.Linhas) {
        TProdutoImpressao p;
        p.CodPro = l.CodPro;
        p.CodProFabr = l.CodProFabr;
        p.DesFabr = l.DesFabr;
        p.DescDescPro = l.Descricao;
        p.Qtd = l.Qtd;
        p.PreVenda = l.PreVenda;
        p.Desconto = l.Desconto;
        // Runs one query per product line. Free-form lines have no product row to look up and keep
        // location, reference and complement empty.
        if (l.CodPro > 0) {
            TLeituraSQL pr(QStringLiteral("Select Local, ReferenciaInterna, InfCompl From Produtos Where CodPro = ?"), {l.CodPro}, db);
            if (pr.Proxima()) {
                p.Local = pr.Texto(0);
                p.ReferenciaInterna = pr.Texto(1);
                p.InfCompl = pr.Texto(2);
            }
        }
        o.Produtos.append(p);
    }
    // Services and vehicle exist only in stored rows, so a quote without a number yet prints
    // without them. LeServicosImpressao relies on the column order used here: description, three
    // installers, quantity, value, typed price, discount.
    if (t.OrcamentoAtual != 0) {
        o.Servicos = LeServicosImpressao(QStringLiteral("Select S.DescServ, A1.NomeAplic, A2.NomeAplic, A3.NomeAplic, "
                                                        "Coalesce(S.Qtd, 0), Coalesce(S.Valor, 0), Coalesce(S.PrecoInf, S.Valor, 0), "
                                                        "Coalesce(S.Desconto, 0) From OrcamentosServicos S "
                                                        "Left Join Aplicadores A1 On A1.CodAplic = S.CodAplic "
                                                        "Left Join Aplicadores A2 On A2.CodAplic = S.CodAplic2 "
                                                        "Left Join Aplicadores A3 On A3.CodAplic = S.CodAplic3 "
                                                        "Where S.CodOrc = ? Order By S.Item"),
                                         {t.OrcamentoAtual}, db);
        TLeituraSQL v(QStringLiteral("Select M.DesMod, V.Placa, O.Km, O.DefeitoVeic From Orcamentos O "
                                     "Left Join Veiculos V On V.CodVeiculo = O.CodVeiculo "
                                     "Left Join Modelos M On M.CodMod = V.CodModelo Where O.CodOrc = ?"),
                      {t.OrcamentoAtual}, db);
        if (v.Proxima()) {
            o.Modelo = v.Texto(0);
            o.Placa = v.Texto(1);
            o.Km = v.Texto(2);
            o.Defeito = v.Texto(3);
        }
    }
    return o;
}

namespace {
// ConfigOrcamento replaces the whole configuration, so the caller's Preview is saved first and put
// back; other settings made by the caller are not kept.
void MontaTerminal(TImpressoraTexto& rdp, const TTerminalVendas& t, const QString& tipo, const QDateTime& agora) {
    const TConfigImpressao pedida = rdp.Config;
    rdp.Config = ConfigOrcamento();
    rdp.Config.Preview = pedida.Preview;
    if (tipo.trimmed().toUpper() == QLatin1String("2")) {
        TConfig& cfg = cdsConfig();
        if (!cfg.Carregado()) cfg.Carrega();
        MontaOrcamentoModelo2(rdp, t.OrcamentoAtual, cfg.Texto(QStringLiteral("EMPRESA")), t.Banco());
    } else {
        MontaOrcamento(rdp, LeOrcamentoImpressao(t, agora), tipo);
    }
}
}  // namespace

std::shared_ptr<TDocumentoTexto> MontaOrcamentoTerminal(const TTerminalVendas& t, const QString& tipo, const QDateTime& agora) {
    TImpressoraTexto rdp;
    MontaTerminal(rdp, t, tipo, agora);
    // The document is taken while the report is open. Aborta then ends it without printing, and
    // the shared pointer keeps the pages for the caller.
    std::shared_ptr<TDocumentoTexto> doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

void ImprimeOrcamento(const TTerminalVendas& t) {
    TConfig& cfg = cdsConfig();
    if (!cfg.Carregado()) cfg.Carrega();
    TImpressoraTexto rdp;
    // Has to be set before MontaTerminal, which copies it into the page setup before the report
    // opens. Fecha comes last, once the layout is complete.
    rdp.Config.Preview = true;
    MontaTerminal(rdp, t, cfg.Texto(QStringLiteral("TIPOPV")), QDateTime::currentDateTime());
    rdp.Fecha();
}

}  // namespace orv::vendas
