/*
 * Turns discounts, costs, margins and prices into one another, leaving the cost and sale price
 * formulas to the functions of catalog/Estoque.h. The Escala functions take the product by value
 * and return the changed copy, so the caller's figures stay as they were.
 */
#include "pricing/FormulasPreco.h"

#include "catalog/Estoque.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

namespace orv {

double CalculaDescontoTabela(const QStringList& Descontos, TRegraDifIcms Regra) {
    double resto = 100.0;
    // Each discount acts on what the ones before left: "10" then "5" takes 100 to 90, then to
    // 85.5, and 14.5 is returned.
    for (int i = Regra == TRegraDifIcms::Separa ? 1 : 0; i < Descontos.size(); ++i) {
        const QString t = Descontos[i].trimmed();
        if (t.isEmpty()) continue;
        double d = 0;
        if (!TentaLerValor(t, d)) throw EConversao(QStringLiteral("Valor inválido!"));
        resto -= d * resto / 100.0;
    }
    return 100.0 - resto;
}

double CustoPelaTabela(const TPrecosProduto& p) {
    return CalculaCusto(p.PreTab, p.DescTab, p.PerIPI, p.PerFrete, p.PerICMS, p.PerEncFin, p.PerDespAce, p.PerOutDesp);
}

double PrecoPorMargem(double Custo, double Margem) { return PrecoVendaPorMargem(Custo, Margem); }

std::optional<double> MargemPorPreco(double Custo, double Preco) {
    if (Custo == 0.0) return std::nullopt;
    return MargemPorPrecoVenda(Custo, Preco);
}

double FatorPercentual(double Percentual) { return Percentual / 100.0 + 1.0; }

TPrecosProduto EscalaMargem(TPrecosProduto p, std::optional<double> k, std::optional<double> k2) {
    if (k) {
        p.MargLuc *= *k;
        p.PreVenda = PrecoPorMargem(p.PreCus, p.MargLuc);
    }
    if (k2) {
        p.MargLuc2 *= *k2;
        p.PreVenda2 = PrecoPorMargem(p.PreCus, p.MargLuc2);
    }
    return p;
}

TPrecosProduto EscalaCusto(TPrecosProduto p, double k) {
    // Kept before the cost is scaled, or the previous cost would be the new one.
    p.PreCusAnt = p.PreCus;
    p.PreCus *= k;
    p.PreVenda = PrecoPorMargem(p.PreCus, p.MargLuc);
    return p;
}

std::optional<TPrecosProduto> EscalaPrecoVenda(TPrecosProduto p, std::optional<double> k, std::optional<double> k2) {
    // Written as a negation so that a NaN cost is refused too. Past this point MargemPorPreco has
    // a value, which the dereferences below rely on.
    if (!(p.PreCus > 0)) return std::nullopt;
    if (k) {
        p.PreVenda *= *k;
        p.MargLuc = *MargemPorPreco(p.PreCus, p.PreVenda);
    }
    if (k2) {
        p.PreVenda2 *= *k2;
        p.MargLuc2 = *MargemPorPreco(p.PreCus, p.PreVenda2);
    }
    return p;
}

TPrecosProduto EscalaPrecoTabela(TPrecosProduto p, double k) {
    p.PreTab *= k;
    return p;
}

double ArredondaPreco(double Valor) { return Arredonda(Valor, 2); }

}  // namespace orv
