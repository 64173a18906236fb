/*
 * Works out a quote's money: prices under the payment condition's rate, line totals, quote totals,
 * the general discount and its split over the lines. The functions keep no state: they change the
 * lines or the field texts handed in, or return a result. TDescontoGeral carries the discount
 * between calls as texts, with the texts held on entry beside them to detect a change.
 * VendaPeloTotal turns a wanted total into a discount value and hands it to SaiDescontoGeral,
 * where the limits and the supervisor's release are applied.
 */
#include "sales/TotaisVenda.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"

#include <algorithm>

namespace orv::vendas {

namespace {

const QString kPerc = QStringLiteral("#0.0000");
// The value field's text as the money edit shows it ("1.234,56").
const QString kValor = QStringLiteral("###,###,##0.00");
const QString kZeroPerc = QStringLiteral("0,0000");
const QString kZeroValor = QStringLiteral("0,00");

// An empty field counts as 0, as the fields start.
bool LeCampo(const QString& texto, double& v) {
    if (texto.trimmed().isEmpty()) {
        v = 0;
        return true;
    }
    return TentaLerValor(texto.trimmed(), v);
}

// Unreadable text counts as 0 here, so SaiDescontoGeral rejects a bad typed field before it
// compares amounts through this.
double Num(const QString& texto) {
    double v = 0;
    return LeCampo(texto, v) ? v : 0;
}

// Two texts of a field hold the same amount once both are written with the mask.
bool MesmoValor(const QString& a, const QString& b, const QString& mascara) {
    return FormataFloat(mascara, Num(a)) == FormataFloat(mascara, Num(b));
}

void Zera(TDescontoGeral& d) {
    d.Percentual = kZeroPerc;
    d.Valor = kZeroValor;
}

}  // namespace

// Prices start again from PrecoInf, so applying a second rate replaces the first instead of
// compounding it. With a base of 100, rate 10 gives 90 and rate -5 (a surcharge) gives 105.
void AplicaTaxaCondPag(QVector<TLinhaOrcamento>& linhas, QVector<TServicoTotal>& servicos, double taxa) {
    for (TLinhaOrcamento& l : linhas) l.PreVenda = PrecoComTaxa(l.PrecoInf, taxa);
    for (TServicoTotal& s : servicos) s.Valor = PrecoComTaxa(s.PrecoInf, taxa);
}

// Rounded once, after rate, quantity and discount: 10.00 at rate -5 is 10.50, times 3 is 31.50,
// less 10% is 28.35.
double TotalLinhaProduto(double precoInf, double taxa, double qtd, double desconto) {
    return Arredonda(PrecoComTaxa(precoInf, taxa) * qtd * (1.0 - desconto / 100.0), 2);
}

double PrecoLiquidoLinha(double preVenda, double desconto) { return Arredonda(preVenda * (1.0 - desconto / 100.0), 2); }

// Left unrounded, unlike a product line; CalculaTotais rounds when services join the quote's
// total.
double TotalLinhaServico(double precoInf, double taxa, double qtd, double desconto) {
    return PrecoComTaxa(precoInf, taxa) * qtd * (1.0 - desconto / 100.0);
}

TTotaisOrcamento CalculaTotais(const QVector<TLinhaOrcamento>& linhas, const QVector<TServicoTotal>& servicos, double taxa,
                               double descontoGeralPerc, double frete, double despAcessoria) {
    TTotaisOrcamento t;
    for (const TLinhaOrcamento& l : linhas) {
        t.Produtos += TotalLinhaProduto(l.PrecoInf, taxa, l.Qtd, l.Desconto);
        // Uses the stored PreVenda while the total above starts from PrecoInf, so the lines must
        // already carry the same rate as `taxa`.
        t.DescItens += l.PreVenda * l.Qtd * l.Desconto / 100.0;
    }
    // The rounded lines' sum carries binary noise; the amount is what the cents say.
    t.Produtos = Arredonda(t.Produtos, 2);
    for (const TServicoTotal& s : servicos) t.Servicos += TotalLinhaServico(s.PrecoInf, taxa, s.Qtd, s.Desconto);
    t.ValorOrcamento = Arredonda(t.Produtos + t.Servicos, 2);
    // Services carry no general discount.
    t.ValorDesconto = Arredonda(descontoGeralPerc / 100.0 * t.Produtos, 2);
    // Freight and expenses come in after the discount and are not reduced by it. Products 200,
    // services 100, 10% and freight 15 give 300 - 20 + 15 = 295.
    t.ValorLiquido = Arredonda(t.ValorOrcamento - t.ValorDesconto + frete + despAcessoria, 2);
    return t;
}

TResultadoDescontoGeral SaiDescontoGeral(TDescontoGeral& d, bool doPercentual, const TRegrasDescontoGeral& r,
                                         const TAutorizador& autoriza) {
    TResultadoDescontoGeral res;
    const QString entradaValor = d.EntradaValor;
    double digitado = 0;
    if (!LeCampo(doPercentual ? d.Percentual : d.Valor, digitado)) {
        MostraErro(QStringLiteral("Valor inválido!"));
        d.Percentual = d.EntradaPercentual;
        d.Valor = d.EntradaValor;
        return res;
    }
    if (doPercentual) {
        d.Percentual = FormataFloat(kPerc, digitado);
        digitado = ArredondaMascara(digitado, kPerc);
    } else {
        d.Valor = FormataFloat(kValor, digitado);
        digitado = ArredondaMascara(digitado, kValor);
    }
    // Leaving an unchanged field ends here, before the reset below, so a discount already accepted
    // stays and no supervisor is asked again.
    if (MesmoValor(d.Percentual, d.EntradaPercentual, kPerc) && MesmoValor(d.Valor, d.EntradaValor, kPerc)) return res;

    res.Alterou = true;
    // From here the discount is zero until accepted, so the early refusals below need only call
    // termina.
    Zera(d);
    // Rateia must be set when the value differs from the one on entry; the accepted texts then
    // become the new entry texts, the base for the next comparison.
    auto termina = [&] {
        res.Rateia = !MesmoValor(d.Valor, entradaValor, kValor);
        d.EntradaPercentual = d.Percentual;
        d.EntradaValor = d.Valor;
        return res;
    };
    if (r.ValorOrcamento == 0) return termina();
    // The general discount applies to products only: nothing to take it from.
    if (r.TotalProdutos <= 0) {
        if (digitado != 0) MostraAviso(kMsgDescontoSoProdutos);
        return termina();
    }
    if (digitado < 0) {
        MostraAviso(QStringLiteral("Desconto não pode ser negativo!"));
        return termina();
    }

    double perc = 0, valor = 0;
    if (doPercentual) {
        // The percentage typed keeps two decimals, and the value follows from those.
        perc = ArredondaMascara(digitado, kValor);
        valor = ArredondaMascara(r.TotalProdutos * perc / 100.0, kValor);
        d.Percentual = FormataFloat(kValor, perc);
        d.Valor = FormataFloat(kValor, valor);
    } else {
        valor = digitado;
        // 50 off products of 300 gives 16.6667%; the typed value stays exact and the percentage is
        // the rounded side.
        perc = ArredondaMascara(valor * 100.0 / r.TotalProdutos, kPerc);
        d.Percentual = FormataFloat(kPerc, perc);
        d.Valor = FormataFloat(kValor, valor);
    }
    // A discount equal to the products' total is refused too.
    if (valor >= ArredondaMascara(r.TotalProdutos, kValor)) {
        MostraAviso(kMsgDescontoMaiorItens);
        Zera(d);
        return termina();
    }

    // Exactly the maximum passes without this release. Above it, the question and right PE1 take
    // precedence over PE2, even when another reason also applies.
    const bool acimaMaximo = perc > r.DescontoGeralMax;
    const bool precisaLiberacao =
        (!r.CondicaoPermite && perc > 0) || (digitado > 0 && r.SenhaDescontoGeral) || acimaMaximo;
    if (precisaLiberacao) {
        // With no authoriser installed the release counts as refused.
        const std::optional<QString> supervisor =
            autoriza ? autoriza(acimaMaximo ? QStringLiteral("Autoriza desconto acima do máximo") : QStringLiteral("Autoriza desconto geral"),
                                acimaMaximo ? QStringLiteral("PE1") : QStringLiteral("PE2"))
                     : std::nullopt;
        if (supervisor) {
            // The audit text is only returned; writing it is left to the caller.
            res.Auditoria = QStringLiteral("LIBERAÇÃO DE DESCONTO GERAL DE ") + d.Percentual + QStringLiteral("%");
            res.UsuarioAuditoria = *supervisor;
        } else if (acimaMaximo) {
            // Back to the maximum, whose value is taken from the products as every general discount is.
            d.Percentual = FormataFloat(kPerc, r.DescontoGeralMax);
            d.Valor = FormataFloat(kValor, r.TotalProdutos * r.DescontoGeralMax / 100.0);
        } else {
            Zera(d);
        }
    }
    return termina();
}

TResultadoDescontoGeral VendaPeloTotal(TDescontoGeral& d, const TRegrasDescontoGeral& r, const TAutorizador& autoriza) {
    double total = 0;
    if (!LeCampo(d.Valor, total)) {
        MostraErro(QStringLiteral("Valor inválido!"));
        d.Percentual = d.EntradaPercentual;
        d.Valor = d.EntradaValor;
        return {};
    }
    // After the reset SaiDescontoGeral still runs, so dropping an earlier discount is reported as
    // a change.
    if (r.ValorOrcamento <= 0 || total >= r.ValorOrcamento) {
        MostraAviso(kMsgDescontoMaiorOrcamento);
        Zera(d);
        return SaiDescontoGeral(d, false, r, autoriza);
    }
    // The percentage is first taken on the whole quote, services included. For 300 (products 200,
    // services 100) and a wanted total of 270 it is 10%, a value of 30, which SaiDescontoGeral
    // restates as 15% of the products.
    const double perc = ArredondaMascara(100.0 - total * 100.0 / r.ValorOrcamento, kPerc);
    d.Percentual = FormataFloat(kPerc, perc);
    d.Valor = FormataFloat(kValor, r.ValorOrcamento * perc / 100.0);
    // From the value: the percentage is taken again against the products.
    return SaiDescontoGeral(d, false, r, autoriza);
}

QVector<double> RateiaDescontoGeral(const QVector<double>& totaisItens, double valorDesconto, double totalProdutos) {
    QVector<double> partes(totaisItens.size(), 0.0);
    if (totaisItens.isEmpty() || totalProdutos <= 0) return partes;
    const double razao = valorDesconto / totalProdutos;
    double soma = 0;
    for (int i = 0; i < totaisItens.size(); ++i) {
        partes[i] = Arredonda(totaisItens[i] * razao, 2);
        soma += partes[i];
    }
    // The last line absorbs the cents lost in rounding: 1.00 over three lines of 10.00 gives 0.33
    // each, 0.99 in all, so the last becomes 0.34. Comparing formatted texts ignores binary noise.
    // The item totals must add up to totalProdutos, or the last line takes that gap as well.
    if (FormataFloat(kValor, soma) != FormataFloat(kValor, valorDesconto))
        partes.last() = Arredonda(partes.last() + valorDesconto - soma, 2);
    return partes;
}

// An unknown kind gives a limit of 0, so ValidaDescontosItens then refuses any positive line
// discount.
double DescontoMaximoItem(const QString& tipoDesconto, double descontoMaximoProduto, double limiteCliente) {
    if (tipoDesconto == QLatin1String("P")) return descontoMaximoProduto;
    if (tipoDesconto == QLatin1String("C")) return limiteCliente;
    if (tipoDesconto == QLatin1String("M")) return std::max(descontoMaximoProduto, limiteCliente);
    return 0;
}

bool ValidaDescontosItens(const QVector<TDescontoItem>& itens, const QString& tipoDesconto, double limiteCliente) {
    for (const TDescontoItem& i : itens) {
        // A discount equal to the limit passes; the first line above it ends the check, so one
        // warning appears however many lines exceed it.
        if (i.Desconto > DescontoMaximoItem(tipoDesconto, i.DescontoMaximoProduto, limiteCliente)) {
            MostraAviso(kMsgDescontosAcimaPermitido);
            return false;
        }
    }
    return true;
}

}  // namespace orv::vendas
