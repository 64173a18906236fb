#pragma once
// The price arithmetic every price window and bulk change uses, as plain functions of numbers:
// no database, no fields. Each one is named after what it gives.
//
//   double desc = orv::CalculaDescontoTabela({"10", "5"}, orv::TRegraDifIcms::Inclui);   // 14.5
//   double custo = orv::CustoPelaTabela(p);                                             // from list price
//   double venda = orv::PrecoPorMargem(custo, 30);
//   std::optional<double> m = orv::MargemPorPreco(custo, venda);                        // none for cost 0
//
// Precision: every step is kept in double precision and nothing here rounds. A window writes its
// results into its edits with two decimals and saves what the edits show (ArredondaPreco does that
// rounding, half away from zero as the formatting layer rounds); statements that scale many rows in
// the database (the Escala* functions below) store the unrounded result.
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

// The price columns of one product that the formulas read and write.
struct TPrecosProduto {
    double PreTab = 0;
    double DescTab = 0;   // combined list discount, percent
    double PerIPI = 0, PerFrete = 0, PerICMS = 0;          // percentages over the discounted list price
    double PerEncFin = 0, PerDespAce = 0, PerOutDesp = 0;  // amounts added once to the cost
    double PreCus = 0, PreCusAnt = 0;
    double MargLuc = 0, PreVenda = 0;
    double MargLuc2 = 0, PreVenda2 = 0;
    bool operator==(const TPrecosProduto&) const = default;
};

// Which discounts fold into the combined one. The per-product grid folds all twelve ("Dif. ICMS",
// DESC1, first); the list dialogs and the bulk change keep "Dif ICMS" apart and fold DESC2..DESC12.
enum class TRegraDifIcms { Inclui, Separa };

// Combined list discount over the discount texts in order (DESC1 first, up to twelve): each filled
// one takes its percent of what is left of 100; empty texts are skipped. A text that is not a number
// throws EConversao("Valor inválido!"). With TRegraDifIcms::Separa the first text is left out.
double CalculaDescontoTabela(const QStringList& Descontos, TRegraDifIcms Regra);

// Cost from the list price: discount, then IPI, freight and ICMS compounded, then the three amounts.
double CustoPelaTabela(const TPrecosProduto& p);

// Sale price from cost and margin: cost + cost x margin / 100.
double PrecoPorMargem(double Custo, double Margem);

// Margin from sale price and cost: (price / cost - 1) x 100. No value for a cost of zero: the
// caller keeps the margin it had, refuses or skips.
std::optional<double> MargemPorPreco(double Custo, double Preco);

// Factor of a typed percentage: p / 100 + 1 (10 -> 1.1, -5 -> 0.95, 0 -> 1).
double FatorPercentual(double Percentual);

// Margin scaled: margin x k, and the sale price from the cost at that margin. Without a factor
// the pair stays as it was.
TPrecosProduto EscalaMargem(TPrecosProduto p, std::optional<double> k, std::optional<double> k2);

// Cost scaled: the old cost becomes the previous cost, cost x k, and the sale price from the new
// cost at the stored margin.
TPrecosProduto EscalaCusto(TPrecosProduto p, double k);

// Sale price scaled: price x k and the margin from it. Only for a cost above zero: otherwise no value
// (the product is left as it is).
std::optional<TPrecosProduto> EscalaPrecoVenda(TPrecosProduto p, std::optional<double> k, std::optional<double> k2);

// List price scaled: list price x k; cost and sale price are not recomputed.
TPrecosProduto EscalaPrecoTabela(TPrecosProduto p, double k);

// The two-decimal value a window shows and stores.
double ArredondaPreco(double Valor);

}  // namespace orv
