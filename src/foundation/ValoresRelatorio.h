#pragma once
// Amounts the sales, commission and profitability reports share: the value of a sold line and the
// spread of an order's later discounts and cashier surcharge over its lines, and sums kept in
// fixed point with four decimals.
#include <QString>
#include <cstdint>
#include <optional>

namespace orv::relatorios {

// PreVenda x Qtd less the line's discount percent, then less the order's general discount
// percent; a missing (NULL) percent counts as 0.
double ValorLinhaVendida(double preVenda, double qtd, std::optional<double> descontoItem,
                         std::optional<double> descontoPedido);

// The order-level amounts a report spreads over the lines, NULL read as 0, and which of them it
// takes into account.
struct TRateioPedido {
    std::optional<double> VlrDescFin, VlrDescAgrup, VlrDescTR, VlrAcrescTR;
    bool UsaDescFin = true, UsaDescAgrup = true, UsaDescTR = true, UsaAcrescTR = true;
};
// The line's value with its share (line value / order's lines value) of the chosen discounts taken
// off and of the surcharge added. An order whose lines are worth 0 spreads nothing.
double ValorLinhaRateada(double valorLinha, double valorLinhasPedido, const TRateioPedido& r);

// A sum in ten-thousandths: every value added is rounded half away from zero to four decimals
// first, so the same rows in any order give the same total.
class TSoma4 {
public:
    TSoma4() = default;
    static TSoma4 De(double v);
    TSoma4& operator+=(double v);
    TSoma4& operator+=(const TSoma4& o);
    TSoma4& operator-=(const TSoma4& o);
    double Valor() const { return double(m_dezMilesimos) / 10000.0; }
    std::int64_t DezMilesimos() const { return m_dezMilesimos; }
    bool operator==(const TSoma4& o) const { return m_dezMilesimos == o.m_dezMilesimos; }

private:
    std::int64_t m_dezMilesimos = 0;
};

// A price times an adjustment index in whole cents, rounded half up (away from zero), without the
// binary error of multiplying the two as doubles ("1,10" x 19,90 is 21,89, never 21,88).
double PrecoReajustado(double preco, double indice);

}  // namespace orv::relatorios
