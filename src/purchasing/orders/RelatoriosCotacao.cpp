/*
 * Reads the supplier quotations of a purchase order and prints them as two text reports.
 * ImprimeOrcamentoCorrente lists one supplier's rows as given, with a total. For the other report,
 * ItensCotados reads the rows by product and price, ItensMaisBaratos keeps one per product and
 * regroups them by supplier, and ImprimeItensMaisBaratos prints a block for each; every step
 * relies on the order left by the one before. Both reports write through TPaginasCotacao, which
 * holds the current line and page.
 */
#include "purchasing/orders/RelatoriosCotacao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"

#include <QHash>
#include <algorithm>

namespace orv::compras {

const QString kMsgSemCotacao = QStringLiteral("Nenhum cotação para o pedido de venda!");

namespace {

constexpr int kLargura = 95;
constexpr int kDireita = 93;
// Last line used for rows, below the 66 lines configured for the page.
constexpr int kQuebra = 62;
const QString kTitulos = QStringLiteral(
    "Cód.Prod. Cód.Fabricante Produto                       Vlr.Unitário        Qtde.   Total Item");

void AbreRelatorio(TImpressoraTexto& rdp, int codPedCompra) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Cotação de produtos ") + QString::number(codPedCompra);
    rdp.Config.CaptionPreview = rdp.Config.TitulodoRelatorio;
    rdp.Abre();
}

// The rows of both reports, with their page break: past line 62 a new page numbered at the right,
// the titles on line 3 when `repeteTitulos`, the rows going on below.
class TPaginasCotacao {
public:
    TPaginasCotacao(TImpressoraTexto& rdp, bool repeteTitulos) : m_rdp(rdp), m_titulos(repeteTitulos) {}
    // Public because the reports hand both to CabecalhoRD and then place linha themselves.
    int linha = 1, pagina = 1;
    void Linha(int codPro, const QString& fabr, const QString& descricao, double preco, double qtd, double total) {
        m_rdp.Imprime(linha, 1, QString::number(codPro));
        // The cuts keep the columns apart: 15 characters from column 11 end at 25, and 27 from
        // column 26 end at 52, before the price at 56.
        m_rdp.Imprime(linha, 11, fabr.left(15));
        m_rdp.Imprime(linha, 26, descricao.left(27));
        m_rdp.Imprime(linha, 56, FormataAlinhado(QStringLiteral("########0.00"), preco));
        m_rdp.Imprime(linha, 74, FormataAlinhado(QStringLiteral("##0.00"), qtd));
        m_rdp.Imprime(linha, 82, FormataAlinhado(QStringLiteral("########0.00"), total));
        Avanca();
    }
    void Texto(int coluna, const QString& t) {
        m_rdp.Imprime(linha, coluna, t);
        Avanca();
    }
    void Soma(double soma) {
        const QString s = FormataFloat(QStringLiteral("#0.00"), soma);
        // The rule is as long as the formatted sum, so 123.45 gets six dashes. Both lines go
        // through Texto, so a page break can fall between them.
        Texto(1, CompletaTexto(1, kDireita, QString(s.size(), QLatin1Char('-')), QStringLiteral(" ")));
        Texto(1, CompletaTexto(1, kDireita, QStringLiteral("Total ----> ") + s, QStringLiteral(" ")));
    }

private:
    void Avanca() {
        if (++linha <= kQuebra) return;
        m_rdp.NovaPagina();
        ++pagina;
        m_rdp.Imprime(1, 1, CompletaTexto(1, kDireita, QStringLiteral("Página : ") + QString::number(pagina), QStringLiteral(" ")));
        linha = 3;
        if (m_titulos) {
            m_rdp.Imprime(linha, 1, kTitulos);
            ++linha;
        }
    }
    TImpressoraTexto& m_rdp;
    bool m_titulos;
};

}  // namespace

void ImprimeOrcamentoCorrente(TImpressoraTexto& rdp, int codPedCompra, const QString& nomeFor,
                              const std::vector<TLinhaCotacao>& linhas) {
    // Checked before the report is opened, so an empty list leaves rdp untouched.
    if (linhas.empty()) throw EOrvalis(QStringLiteral("Nenhum orçamento carregado!"));
    AbreRelatorio(rdp, codPedCompra);
    TPaginasCotacao p(rdp, true);
    CabecalhoRD(rdp, QStringLiteral("Cotação de produtos ") + QString::number(codPedCompra), p.linha, p.pagina);
    rdp.Imprime(4, 1, CompletaTexto(3, kLargura, nomeFor.trimmed(), QStringLiteral(" ")));
    p.linha = 6;
    p.Texto(1, kTitulos);
    double soma = 0;
    for (const TLinhaCotacao& l : linhas) {
        p.Linha(l.CodPro, l.CodProFabr, l.Descricao, l.VlrUnit, l.Qtd, l.Total());
        soma += l.Total();
    }
    p.Soma(soma);
}

std::optional<int> FornecedorMenorOrcamento(int codPedCompra, QSqlDatabase db) {
    // A supplier with several quotations for the order competes with its lowest total, and equal
    // totals go to the lowest CodFor.
    const QVariant v = ValorLeitura(QStringLiteral("Select First 1 CodFor From Cotacoes Where CodPedCompra = ? "
                                               "Group By CodFor Order By Min(VlrTotal), CodFor"),
                                {codPedCompra}, db);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

QStringList FornecedoresCotacao(int codPedCompra, QSqlDatabase db) {
    QStringList r;
    // Distinct works on the name, so two suppliers registered under the same name come out as one
    // entry.
    TLeituraSQL q(QStringLiteral("Select Distinct F.NomeFor From Cotacoes C Join Fornecedores F on F.CodFor = C.CodFor "
                                            "Where C.CodPedCompra = ? Order By 1"),
                             {codPedCompra}, db);
    while (q.Proxima()) r << q.Texto(0);
    return r;
}

std::vector<TItemCotado> ItensCotados(int codPedCompra, QSqlDatabase db) {
    std::vector<TItemCotado> r;
    // The price order within each product is what ItensMaisBaratos depends on. The left joins keep
    // order items that have no product record, whose description then comes from the order item
    // itself, while quoted items absent from the order drop out. The quantity is the order's, not
    // the quotation's.
    TLeituraSQL q(
        QStringLiteral("Select I.CodPro, Coalesce(P.CodProFabr, ''), Coalesce(D.DescDescPro, I.DescPro, ''), F.NomeFor, "
                       "I.Qtde, CI.VlrUnit From Cotacoes C "
                       "Join CotacoesItens CI on CI.CodCotacao = C.CodCotacao "
                       "Join PedidoDeCompraItens I on I.CodPedCompra = C.CodPedCompra and I.CodPro = CI.CodPro "
                       "Join Fornecedores F on F.CodFor = C.CodFor "
                       "Left Join Produtos P on P.CodPro = I.CodPro Left Join DescProd D on D.CodDescPro = P.CodDescPro "
                       "Where C.CodPedCompra = ? Order By I.CodPro, CI.VlrUnit, C.CodCotacao"),
        {codPedCompra}, db);
    while (q.Proxima()) {
        TItemCotado i;
        i.CodPro = q.Inteiro(0);
        i.CodProFabr = q.Texto(1);
        i.Descricao = q.Texto(2);
        i.NomeFor = q.Texto(3);
        i.Qtde = q.Real(4);
        i.VlrUnit = q.Real(5);
        r.push_back(i);
    }
    return r;
}

std::vector<TItemCotado> ItensMaisBaratos(const std::vector<TItemCotado>& itens) {
    std::vector<TItemCotado> r;
    QHash<int, bool> decidido;   // a product whose first row priced other than 0 was met
    for (const TItemCotado& i : itens) {
        // A price of 0 is passed over without deciding the product, so prices 0, 4.50 and 5.00
        // select 4.50. On equal prices the lowest CodCotacao wins, as it was read first.
        if (decidido.value(i.CodPro) || i.VlrUnit == 0) continue;
        decidido.insert(i.CodPro, true);
        // A negative price decides the product but adds no row, so that product is left out of the
        // result.
        if (i.VlrUnit > 0) r.push_back(i);
    }
    // Brings each supplier's rows together, which the printing loop needs; being stable, it keeps
    // them in product order within the supplier.
    std::stable_sort(r.begin(), r.end(), [](const TItemCotado& a, const TItemCotado& b) { return a.NomeFor < b.NomeFor; });
    return r;
}

void ImprimeItensMaisBaratos(TImpressoraTexto& rdp, int codPedCompra, const std::vector<TItemCotado>& itens,
                             const QString& fornecedor) {
    if (itens.empty()) throw EOrvalis(kMsgSemCotacao);
    AbreRelatorio(rdp, codPedCompra);
    TPaginasCotacao p(rdp, false);
    CabecalhoRD(rdp, QStringLiteral("Cotação de produtos ") + QString::number(codPedCompra), p.linha, p.pagina);
    rdp.Imprime(4, 1, CompletaTexto(3, kLargura, QStringLiteral("Itens mais baratos por fornecedor"), QStringLiteral(" ")));
    p.linha = 6;
    // Each pass handles one run of adjacent rows with the same supplier name, from k up to but not
    // including fim. Rows not sorted by name would split a supplier into several blocks with
    // partial sums.
    for (size_t k = 0; k < itens.size();) {
        const QString nome = itens[k].NomeFor;
        size_t fim = k;
        while (fim < itens.size() && itens[fim].NomeFor == nome) ++fim;
        // An empty fornecedor prints every block; otherwise the name must match exactly, and one
        // that matches none leaves just the page header.
        if (fornecedor.isEmpty() || nome == fornecedor) {
            p.Texto(1, QString());
            p.Texto(1, nome);
            p.Texto(1, kTitulos);
            double soma = 0;
            for (size_t j = k; j < fim; ++j) {
                const TItemCotado& i = itens[j];
                p.Linha(i.CodPro, i.CodProFabr, i.Descricao, i.VlrUnit, i.Qtde, i.Qtde * i.VlrUnit);
                soma += i.Qtde * i.VlrUnit;
            }
            // A block whose quantities are all 0 ends without a total.
            if (soma > 0) p.Soma(soma);
        }
        k = fim;
    }
}

}  // namespace orv::compras
