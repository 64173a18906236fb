/*
 * Builds a grid that sets an order's items against its suppliers' quoted prices, and writes edited
 * quantities and prices back. Building has a fixed order: supplier columns first, then a line per
 * item with as many empty price cells, then the quoted prices placed through two index maps, and
 * last the lowest price of each line. Saving compares the grid as read with the edited one by
 * position, so lines and columns must keep their order in between.
 */
#include "purchasing/orders/ComparaCotacoes.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace orv::compras {

// Discount and IPI are both taken on the full unit price: 100 with 10% discount and 5% IPI gives
// 90 + 5 = 95.
double PrecoLiquido(double vlrUnit, double descontoPerc, double ipiPerc) {
    return vlrUnit * (1 - descontoPerc / 100.0) + vlrUnit * ipiPerc / 100.0;
}

// The gap between a quotation's partial and total values, as a percentage of the partial: 200 and
// 210 give 5, 200 and 190 give -5. A partial of zero or less gives 0 instead of a division.
double PercentualCabecalho(double vlrParcial, double vlrTotal) {
    return vlrParcial > 0 ? (vlrTotal - vlrParcial) * 100.0 / vlrParcial : 0.0;
}

// Spreads the header percentage over an item in proportion to its price: 95 at 5% becomes 99.75.
double PrecoComparado(double precoLiquido, double percentualCabecalho) {
    return (percentualCabecalho / 100.0 + 1) * precoLiquido;
}

// Empty, zero and negative cells do not compete. A line without a positive price keeps
// kSemMenorPreco, which has to lie above real prices for the comparison to work.
void RecalculaMenor(TLinhaComparativo& linha) {
    linha.MenorPreco = kSemMenorPreco;
    for (const auto& p : linha.Precos)
        if (p && *p > 0 && *p < linha.MenorPreco) linha.MenorPreco = *p;
}

TComparativo MontaComparativo(int codPedCompra, const std::vector<TItemPedidoCompra>& itens, QSqlDatabase db) {
    TComparativo c;
    QHash<int, size_t> colunaDoFornecedor;
    QHash<int, size_t> colunaDaCotacao;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select C.CodCotacao, C.CodFor, F.NomeFor From Cotacoes C "
                                            "Join Fornecedores F on F.CodFor = C.CodFor "
                                            "Where C.CodPedCompra = ? Order By C.CodCotacao"),
                             {codPedCompra}, db);
    while (q.next()) {
        const int codFor = q.value(1).toInt();
        // Rows come in CodCotacao order, so the supplier's lowest-numbered quotation keeps the
        // column. A later one never enters colunaDaCotacao, and its prices are passed over further
        // down.
        if (colunaDoFornecedor.contains(codFor)) continue;   // a second quotation of the same supplier
        TFornecedorComparado f;
        f.CodCotacao = q.value(0).toInt();
        f.CodFor = codFor;
        f.Nome = q.value(2).toString();
        const QString nome = f.Nome.trimmed();
        const int branco = nome.indexOf(QLatin1Char(' '));
        // The column title is the first word of the name. After trimming, a blank cannot sit at
        // position 0, and a name without one gives -1 and is used whole.
        f.Titulo = branco > 0 ? nome.left(branco) : (nome.isEmpty() ? QStringLiteral("Forn%1").arg(codFor) : nome);
        colunaDoFornecedor.insert(codFor, c.Fornecedores.size());
        colunaDaCotacao.insert(f.CodCotacao, c.Fornecedores.size());
        c.Fornecedores.push_back(f);
    }

    // The last purchase cost is looked up only for products that have a purchase invoice line at
    // all: the order's other stored items cost 0 without one query each.
    QSet<int> doPedido, comEntrada;
    {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro From PedidoDeCompraItens Where CodPedCompra = ?"), {codPedCompra}, db);
        while (q.next()) doPedido.insert(q.value(0).toInt());
        QSqlQuery e = ExecutaSQL(QStringLiteral("Select Distinct a.CodPro From PedidoDeCompraItens p "
                                                "Join ItemNF a on a.CodPro = p.CodPro Where p.CodPedCompra = ? "
                                                "and a.AltPreCusto <> 'N'"),
                                 {codPedCompra}, db);
        while (e.next()) comEntrada.insert(e.value(0).toInt());
    }
    QHash<int, size_t> linhaDoProduto;
    c.Linhas.reserve(itens.size());
    for (const TItemPedidoCompra& i : itens) {
        TLinhaComparativo l;
        l.Ordem = int(c.Linhas.size()) + 1;
        l.CodPro = i.CodPro;
        l.CodProFabr = i.CodProFabr;
        l.Descricao = i.Descricao;
        l.Fabricante = i.Fabricante;
        l.Qtde = i.Qtde;
        l.Precus = i.Precus;
        // True only for a product stored in the order that has no matching invoice line. An item
        // not stored yet is outside the second query's reach, so its cost is still looked up.
        const bool semEntrada = doPedido.contains(i.CodPro) && !comEntrada.contains(i.CodPro);
        l.UltCusto = i.CodPro > 0 && !semEntrada ? UltimoCustoCompra(i.CodPro, db) : 0.0;
        l.Precos.resize(c.Fornecedores.size());
        // Inserting replaces an existing key, so when two items share a CodPro the later line
        // receives the prices.
        linhaDoProduto.insert(i.CodPro, c.Linhas.size());
        c.Linhas.push_back(std::move(l));
    }

    // Matched by product, so a quoted product the order no longer holds is simply passed over.
    QSqlQuery p = ExecutaSQL(QStringLiteral("Select I.CodCotacao, I.CodPro, I.VlrUnit, I.Desconto, I.IPI, C.VlrParcial, "
                                            "C.VlrTotal From CotacoesItens I "
                                            "Join Cotacoes C on C.CodCotacao = I.CodCotacao "
                                            "Where C.CodPedCompra = ? and C.VlrParcial > 0"),
                             {codPedCompra}, db);
    while (p.next()) {
        const auto col = colunaDaCotacao.constFind(p.value(0).toInt());
        const auto lin = linhaDoProduto.constFind(p.value(1).toInt());
        if (col == colunaDaCotacao.cend() || lin == linhaDoProduto.cend()) continue;
        const double n = PrecoLiquido(p.value(2).toDouble(), p.value(3).toDouble(), p.value(4).toDouble());
        c.Linhas[*lin].Precos[*col] = PrecoComparado(n, PercentualCabecalho(p.value(5).toDouble(), p.value(6).toDouble()));
    }
    for (TLinhaComparativo& l : c.Linhas) RecalculaMenor(l);
    return c;
}

TGravacaoComparativo GravaComparativo(int codPedCompra, const TComparativo& lido, const TComparativo& editado,
                                      QSqlDatabase db) {
    const QString m = QStringLiteral("#0.00");
    TGravacaoComparativo r;
    TTransacao t(db);
    QSqlQuery qtd = Prepara(QStringLiteral("Update PedidoDeCompraItens Set Qtde = ? "
                                           "Where CodPedCompra = ? and CodPro = ? and Qtde = ?"),
                            db);
    QSqlQuery preco = Prepara(QStringLiteral("Update CotacoesItens Set VlrUnit = ? Where CodCotacao = ? and CodPro = ?"), db);
    const size_t n = std::min(lido.Linhas.size(), editado.Linhas.size());
    for (size_t i = 0; i < n; ++i) {
        const TLinhaComparativo& a = lido.Linhas[i];
        const TLinhaComparativo& b = editado.Linhas[i];
        // Compared as formatted text, so a difference that vanishes at two decimals causes no
        // update.
        if (FormataFloat(m, a.Qtde) != FormataFloat(m, b.Qtde)) {
            qtd.bindValue(0, b.Qtde);
            qtd.bindValue(1, codPedCompra);
            qtd.bindValue(2, b.CodPro);
            // The quantity read earlier is part of the condition: if the stored value has changed
            // since, no row matches, the product is listed as refused and the rest of the save
            // goes on.
            qtd.bindValue(3, a.Qtde);
            Executa(qtd);
            if (qtd.numRowsAffected() == 1) ++r.Quantidades;
            else r.QuantidadesRecusadas << b.CodPro;
        }
        for (size_t f = 0; f < lido.Fornecedores.size() && f < b.Precos.size() && f < a.Precos.size(); ++f) {
            // An emptied cell is skipped, so clearing a price leaves the stored one untouched; a
            // price typed into a cell that was empty counts as a change.
            if (!b.Precos[f] || (a.Precos[f] && *a.Precos[f] == *b.Precos[f])) continue;
            preco.bindValue(0, *b.Precos[f]);
            preco.bindValue(1, lido.Fornecedores[f].CodCotacao);
            preco.bindValue(2, b.CodPro);
            Executa(preco);
            r.Precos += preco.numRowsAffected();
        }
    }
    t.Confirma();
    return r;
}

}  // namespace orv::compras
