/*
 * Lays out the shared pieces of sales printouts on a text page addressed by line and column.
 * Output goes through TSaida, which repeats each piece for the second copy, while TPaginaVenda
 * holds the current line and decides when a page ends. Blocks that take L by reference move the
 * caller's line on, and the services tables work directly on pg.Linha, so their page breaks carry
 * over to whatever prints next. Service totals are also added to the caller's running total.
 */
#include "sales/BlocosImpressao.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

namespace orv::vendas {

void TSaida::Imprime(int l, int c, const QString& t) {
    rdp.Imprime(l, c, t);
    if (Dupla) rdp.Imprime(l + 36, c, t);
}

void TSaida::Estilo(int l, int c, const QString& t, TEstilos e) {
    rdp.ImprimeEstilo(l, c, t, e);
    if (Dupla) rdp.ImprimeEstilo(l + 36, c, t, e);
}

void TSaida::Valor(int l, int c, const QString& m, double v) { Imprime(l, c, FormataAlinhado(m, v)); }

void TPaginaVenda::Nova(int linha) {
    out.rdp.NovaPagina();
    ++Pagina;
    out.Imprime(linha, 1, QStringLiteral("FOLHA : %1").arg(Pagina) + Quebra);
    out.Imprime(linha + 1, 1, Tracos());
    Linha = linha + 2;
}

void TPaginaVenda::ProximaItem() {
    if (++Linha >= 32) Nova();
}

void TPaginaVenda::ProximaRodape(int limite) {
    // The limit itself can still be printed on; only going past it starts a page.
    if (++Linha > limite) Nova();
}

void TPaginaVenda::InicioTotais(int linha) {
    // With linha 25, a current line of 20 moves down to 25, 25 stays, and 27 starts a new page,
    // where Nova leaves Linha at 4.
    if (Linha < linha) Linha = linha;
    else if (Linha > linha) Nova();
}

QString DocumentoCliente(const QString& cnpj, const QString& cpf) {
    const QString c = cnpj.trimmed(), p = cpf.trimmed();
    // CNPJ wins when both are filled. The cuts are by position and expect bare digits:
    // "12345678000195" splits 8, 4 and 2 into "12345678/0001-95".
    if (!c.isEmpty()) return QStringLiteral("CNPJ: ") + c.mid(0, 8) + QLatin1Char('/') + c.mid(8, 4) + QLatin1Char('-') + c.mid(12, 2);
    if (!p.isEmpty()) return QStringLiteral("CPF: ") + p.mid(0, 9) + QLatin1Char('-') + p.mid(9, 2);
    return {};
}

// Uses five lines, or six with LinhaNumero, so an L of 2 ends at 7 or 8.
void ImprimeCliente(TSaida& out, int& L, const TClienteImpressao& c, const TFormatoCliente& f) {
    const auto imprime = [&](int col, const QString& t, bool negrito) {
        if (negrito) out.Estilo(L, col, t, Snegrito);
        else out.Imprime(L, col, t);
    };
    // The two-argument arg replaces both markers in one pass, so a "%1" inside a customer's name
    // stays as text.
    imprime(1, QStringLiteral("CLIENTE: %1 - %2").arg(c.Codigo, c.Nome.left(40)), f.ClienteNegrito);
    out.Imprime(L, 60, DocumentoCliente(c.CNPJ, c.CPF));
    out.Imprime(L, 86, c.Data);
    ++L;
    // The cut counts the label: "ENDERECO: " takes 10 of the 55 characters, leaving 45 for the
    // address and keeping clear of "IE: " at column 60.
    out.Imprime(L, 1, (f.RotuloEndereco + c.Endereco).left(55));
    out.Imprime(L, 60, QStringLiteral("IE: ") + c.IE);
    ++L;
    if (f.LinhaNumero) {
        out.Imprime(L, 1, QStringLiteral("NUM: ") + c.NumEnd);
        out.Imprime(L, 15, QStringLiteral("COMPL: ") + c.Compl);
        ++L;
    }
    out.Imprime(L, 1, QStringLiteral("BAIRRO:    ") + c.Bairro);
    out.Imprime(L, f.ColunaHora, c.Hora);
    ++L;
    out.Imprime(L, 1, QStringLiteral("CIDADE:    ") + c.Cidade);
    out.Imprime(L, 43, QStringLiteral("ESTADO: ") + c.UF);
    out.Imprime(L, 55, QStringLiteral("FONE: ") + c.Fone);
    ++L;
    out.Imprime(L, 1, QStringLiteral("CEP: ") + c.CEP);
    imprime(20, QStringLiteral("VENDEDOR:  ") + c.Vendedor, f.VendedorNegrito);
    if (c.Cancelado) out.Imprime(L, 80, QStringLiteral("CANCELADO"));
    ++L;
}

void ImprimePagamento(TSaida& out, int& L, int largura, const TClienteImpressao& c, const TFormatoCliente& f) {
    out.Imprime(L, 1, QStringLiteral("FORMA PAG: ") + c.CondPag);
    if (f.FinalizadoraNegrito) out.Estilo(L, 43, QStringLiteral("FINALIZADORA: ") + c.Finalizadora, Snegrito);
    else out.Imprime(L, 43, QStringLiteral("FINALIZADORA: ") + c.Finalizadora);
    if (!c.Veiculo.isEmpty()) {
        ++L;
        if (f.VeiculoNegrito) out.Estilo(L, 1, c.Veiculo, Snegrito);
        else out.Imprime(L, 1, c.Veiculo);
    }
    ++L;
    out.Imprime(L, 1, QString(largura, QLatin1Char('-')));
}

void ImprimeCelulas(TSaida& out, int L, std::initializer_list<TCelula> celulas) {
    for (const TCelula& c : celulas) out.Imprime(L, c.Coluna, c.Largura > 0 ? c.Texto.left(c.Largura) : c.Texto);
}

void ImprimeTitulosValores(TSaida& out, int L, const TColunasValores& c, const QString& qtd) {
    out.Imprime(L, c.TituloQtd, qtd);
    out.Imprime(L, c.TituloPreco, QStringLiteral("PR VENDA"));
    // Only the discount column can be switched off with 0. The heading and the value test separate
    // positions, so both must be 0 to drop it.
    if (c.TituloDesconto > 0) out.Imprime(L, c.TituloDesconto, QStringLiteral("DESC"));
    out.Imprime(L, c.TituloTotal, QStringLiteral("TOTAL"));
}

void ImprimeValores(TSaida& out, int L, const TColunasValores& c, double qtd, double preco, double desconto, double total) {
    const QString valor = QString::fromLatin1(c.MascaraValor);
    out.Valor(L, c.Qtd, QString::fromLatin1(c.MascaraQtd), qtd);
    out.Valor(L, c.Preco, valor, preco);
    if (c.Desconto > 0) out.Valor(L, c.Desconto, QString::fromLatin1(c.MascaraDesconto), desconto);
    out.Valor(L, c.Total, valor, total);
}

namespace {
QString Subtotal(double v, bool alinhado) {
    return alinhado ? FormataAlinhado(QStringLiteral("###0.00"), v) : FormataFloat(QStringLiteral("###0.00"), v);
}
}  // namespace

void ImprimeSubtotal(TSaida& out, int& L, double valor, bool alinhado, const TColunasValores* largas) {
    if (largas) {
        // Dashes and value share the mask's width: "######0.00" at column 86 covers columns 86 to
        // 95.
        const QString mascara = QString::fromLatin1(largas->MascaraValor);
        out.Imprime(L, largas->Total, QString(mascara.size(), QLatin1Char('-')));
        ++L;
        out.Valor(L, largas->Total, mascara, valor);
        ++L;
        return;
    }
    out.Imprime(L, 89, QStringLiteral("-------"));
    ++L;
    out.Imprime(L, 89, Subtotal(valor, alinhado));
    ++L;
}

QVector<TServicoImpressao> LeServicosImpressao(const QString& sql, const QVariantList& parametros, QSqlDatabase db) {
    QVector<TServicoImpressao> r;
    TLeituraSQL s(sql, parametros, db);
    while (s.Proxima()) {
        TServicoImpressao x;
        // Columns are read by position, so the SELECT must keep this order.
        x.Descricao = s.Texto(0);
        x.Aplicadores = s.Texto(1);
        // A null second or third installer adds no slash: "ANA", "RUI" and null give "ANA/RUI".
        if (!s.Nulo(2)) x.Aplicadores += QLatin1Char('/') + s.Texto(2);
        if (!s.Nulo(3)) x.Aplicadores += QLatin1Char('/') + s.Texto(3);
        x.Aplicadores = x.Aplicadores.left(35);
        x.Qtd = s.Real(4);
        x.Valor = s.Real(5);
        x.PrecoInf = s.Real(6);
        x.Desconto = s.Real(7);
        r << x;
    }
    return r;
}

double ImprimeServicos96(TSaida& out, TPaginaVenda& pg, const QVector<TServicoImpressao>& servicos, const TFormatoServicos& f,
                         double& corrente) {
    if (servicos.isEmpty()) return 0;
    // A reference, not a copy: when ProximaItem changes the page, the next row prints at the new
    // line.
    int& L = pg.Linha;
    const TColunasValores* c = f.Colunas;
    ++L;
    if (c) {
        // The headings right-aligned over their columns.
        const auto fim = [](int coluna, const char* mascara) { return coluna + int(qstrlen(mascara)); };
        // fim gives the first column after a value, and the heading's length is subtracted from
        // it. With kValoresLargos96, quantity starts at 54 and is 9 wide, so "QTD" goes at 63 - 3
        // = 60.
        ImprimeCelulas(out, L, {{1, QStringLiteral("SERVICOS")}, {25, QStringLiteral("APLICADOR(ES)")},
                                {fim(c->Qtd, c->MascaraQtd) - 3, QStringLiteral("QTD")},
                                {fim(c->Preco, c->MascaraValor) - 5, QStringLiteral("VALOR")},
                                {fim(c->Desconto, c->MascaraDesconto) - 4, QStringLiteral("DESC")},
                                {fim(c->Total, c->MascaraValor) - 5, QStringLiteral("TOTAL")}});
    } else {
        ImprimeCelulas(out, L, {{1, QStringLiteral("SERVICOS")}, {25, QStringLiteral("APLICADOR(ES)")}, {65, QStringLiteral("QTD")},
                                {75, QStringLiteral("VALOR")}, {83, QStringLiteral("DESC")}, {91, QStringLiteral("TOTAL")}});
    }
    ++L;
    if (f.Tracos) {
        out.Imprime(L, 1, QString(96, QLatin1Char('-')));
        ++L;
    }
    double soma = 0;
    for (const TServicoImpressao& s : servicos) {
        // Two units at 50.00 with 10% discount give 90.00. With PrecoDigitado the total uses
        // PrecoInf, though the value column still shows Valor.
        const double total = s.Qtd * (f.PrecoDigitado ? s.PrecoInf : s.Valor) * (1 - s.Desconto / 100.0);
        if (c) {
            // With Qtd at 54 the installers get 28 characters, columns 25 to 52, leaving 53 blank.
            // Qtd must stay above 26, since a width of 0 or less prints the whole text.
            ImprimeCelulas(out, L, {{1, s.Descricao, 22}, {25, s.Aplicadores, c->Qtd - 26}});
            ImprimeValores(out, L, *c, s.Qtd, s.Valor, s.Desconto, total);
        } else {
            ImprimeCelulas(out, L, {{1, s.Descricao, 22}, {25, s.Aplicadores, 35},
                                    {62, FormataFloat(QStringLiteral("##0.00"), s.Qtd)},
                                    {72, FormataFloat(QStringLiteral("####0.00"), s.Valor)},
                                    {81, FormataFloat(QStringLiteral("##0.00"), s.Desconto)}});
            out.Valor(L, 89, QStringLiteral("###0.00"), total);
        }
        corrente += total;
        soma += total;
        pg.ProximaItem();
    }
    // Services that add up to 0 get no subtotal, and L stays on the line after the last row.
    if (soma > 0) ImprimeSubtotal(out, L, soma, f.Alinhado, c);
    return soma;
}

double ImprimeServicos132(TSaida& out, TPaginaVenda& pg, const QVector<TServicoImpressao>& servicos, double subtotal,
                          double totalProdutos, bool alinhado, double* corrente) {
    if (servicos.isEmpty()) return 0;
    int& L = pg.Linha;
    // subtotal only decides whether the line appears; the amount printed is totalProdutos.
    if (subtotal > 0) {
        out.Imprime(L, 108, QStringLiteral("Total Produtos: "));
        out.Imprime(L, 124, Subtotal(totalProdutos, alinhado));
        ++L;
    }
    ++L;
    ImprimeCelulas(out, L, {{1, QStringLiteral("SERVICOS")}, {25, QStringLiteral("APLICADOR(ES)")}, {102, QStringLiteral("QTD")},
                            {111, QStringLiteral("VALOR")}, {118, QStringLiteral("DESC")}, {126, QStringLiteral("TOTAL")}});
    ++L;
    out.Imprime(L, 1, QString(132, QLatin1Char('-')));
    ++L;
    double soma = 0;
    for (const TServicoImpressao& s : servicos) {
        const double total = s.Qtd * s.Valor * (1 - s.Desconto / 100.0);
        ImprimeCelulas(out, L, {{1, s.Descricao, 22}, {25, s.Aplicadores, 35},
                                {99, FormataFloat(QStringLiteral("##0.00"), s.Qtd)},
                                {108, FormataFloat(QStringLiteral("####0.00"), s.Valor)},
                                {116, FormataFloat(QStringLiteral("##0.00"), s.Desconto)}});
        out.Valor(L, 124, QStringLiteral("###0.00"), total);
        // A caller without a running total passes null and uses the returned sum.
        if (corrente) *corrente += total;
        soma += total;
        pg.ProximaItem();
    }
    if (soma > 0) {
        out.Imprime(L, 107, QStringLiteral("Total Servicos: "));
        out.Imprime(L, 124, Subtotal(soma, alinhado));
        ++L;
    }
    return soma;
}

}  // namespace orv::vendas
