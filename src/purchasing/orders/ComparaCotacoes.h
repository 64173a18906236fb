#pragma once
// The manual quotations of one purchase order side by side: one row per order item, one column per
// supplier, each cell the supplier's price brought to a comparable net figure, the lowest marked.
// The buyer's corrections go back in one transaction.
//
//   TComparativo c = MontaComparativo(pedido, itens);
//   TComparativo editado = c; editado.Linhas[0].Qtde = 3; ...
//   const auto r = GravaComparativo(pedido, c, editado);
#include "foundation/Conexao.h"
#include "purchasing/orders/PedidosCompra.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace orv::compras {

// Marks a row without any price above 0: no cell is the lowest.
inline constexpr double kSemMenorPreco = 9999999999999.0;

// The net unit price N = price less its discount plus its IPI.
double PrecoLiquido(double vlrUnit, double descontoPerc, double ipiPerc);
// The quotation's header percentage H: its total over its partial value (0 without a partial value).
double PercentualCabecalho(double vlrParcial, double vlrTotal);
// P = (H / 100 + 1) x N.
double PrecoComparado(double precoLiquido, double percentualCabecalho);

struct TFornecedorComparado {
    int CodFor = 0;
    int CodCotacao = 0;
    QString Nome;
    QString Titulo;   // the name's first word, the column's title
};

struct TLinhaComparativo {
    int Ordem = 0;    // position in the order's list, from 1
    int CodPro = 0;
    QString CodProFabr, Descricao, Fabricante;
    double Qtde = 0;
    double UltCusto = 0;
    double Precus = 0;                          // the order item's cost, for its total
    std::vector<std::optional<double>> Precos;  // one per supplier; empty where he did not quote
    double MenorPreco = kSemMenorPreco;
    bool EhMenor(size_t fornecedor) const {
        return fornecedor < Precos.size() && Precos[fornecedor] && MenorPreco != kSemMenorPreco &&
               *Precos[fornecedor] == MenorPreco;
    }
};

struct TComparativo {
    std::vector<TFornecedorComparado> Fornecedores;
    std::vector<TLinhaComparativo> Linhas;
};

// The first quotation of each supplier (in number order) makes a column; prices come only from
// quotations with a partial value above 0. A quoted product no longer in the order is passed over.
TComparativo MontaComparativo(int codPedCompra, const std::vector<TItemPedidoCompra>& itens,
                              QSqlDatabase db = zcnOrvalis());
// Works MenorPreco out again from the row's cells (lowest above 0, the first of equals).
void RecalculaMenor(TLinhaComparativo& linha);

struct TGravacaoComparativo {
    int Quantidades = 0;               // order items whose quantity was written
    int Precos = 0;                    // quotation items whose price was written
    QList<int> QuantidadesRecusadas;   // products whose quantity another workstation changed, or gone
};
// Writes, in one transaction, every quantity that differs (as "#0.00" prints it) from `lido`, only
// where the order item still holds the quantity read, and every supplier cell that differs, as the
// quotation item's unit price. Nothing is written when a statement fails.
TGravacaoComparativo GravaComparativo(int codPedCompra, const TComparativo& lido, const TComparativo& editado,
                                      QSqlDatabase db = zcnOrvalis());

}  // namespace orv::compras
