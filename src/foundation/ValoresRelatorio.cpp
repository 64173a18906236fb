#include "foundation/ValoresRelatorio.h"

#include <cmath>

namespace orv::relatorios {

namespace {

// Four decimals are what the stored values carry; the half of the next digit decides.
std::int64_t EmDezMilesimos(double v) { return std::int64_t(std::llround(v * 10000.0)); }

}  // namespace

double ValorLinhaVendida(double preVenda, double qtd, std::optional<double> descontoItem,
                         std::optional<double> descontoPedido) {
    const double bruto = preVenda * qtd;
    const double itens = bruto * (1.0 - descontoItem.value_or(0.0) / 100.0);
    return itens * (1.0 - descontoPedido.value_or(0.0) / 100.0);
}

double ValorLinhaRateada(double valorLinha, double valorLinhasPedido, const TRateioPedido& r) {
    if (valorLinhasPedido == 0.0) return valorLinha;
    const double parte = valorLinha / valorLinhasPedido;
    double descontos = 0.0;
    if (r.UsaDescFin) descontos += r.VlrDescFin.value_or(0.0);
    if (r.UsaDescAgrup) descontos += r.VlrDescAgrup.value_or(0.0);
    if (r.UsaDescTR) descontos += r.VlrDescTR.value_or(0.0);
    const double acrescimo = r.UsaAcrescTR ? r.VlrAcrescTR.value_or(0.0) : 0.0;
    return valorLinha - parte * descontos + parte * acrescimo;
}

TSoma4 TSoma4::De(double v) {
    TSoma4 s;
    s += v;
    return s;
}

TSoma4& TSoma4::operator+=(double v) {
    m_dezMilesimos += EmDezMilesimos(v);
    return *this;
}

TSoma4& TSoma4::operator+=(const TSoma4& o) {
    m_dezMilesimos += o.m_dezMilesimos;
    return *this;
}

TSoma4& TSoma4::operator-=(const TSoma4& o) {
    m_dezMilesimos -= o.m_dezMilesimos;
    return *this;
}

double PrecoReajustado(double preco, double indice) {
    // Both factors as the decimals they were typed with (prices carry 4, the index 4 at most), so
    // the product is an exact integer before the one rounding to cents.
    const std::int64_t p = EmDezMilesimos(preco);
    const std::int64_t x = EmDezMilesimos(indice);
    const std::int64_t produto = p * x;   // in 10^-8, exact
    const std::int64_t meio = 500000;
    const std::int64_t c = produto >= 0 ? (produto + meio) / 1000000 : -((-produto + meio) / 1000000);
    return double(c) / 100.0;
}

}  // namespace orv::relatorios
