/*
 * Turns order lines into invoice lines whose money is in cents, then into the invoice's totals,
 * with plain values and no state shared between calls. MontaLinha works out one line's price,
 * discount, taxation and operation; AplicaRestoDesconto then moves the cents that rounding left
 * over, and TotalizaNota and TotalNota add the lines up. The taxes depend on each other:
 * substitution has the IPI in its base and takes off the line's own ICMS, so a change of a line's
 * discount runs the whole tax chain again.
 */
#include "exchange/ValoresNFe.h"

#include "foundation/Formatacao.h"

#include <algorithm>
#include <cmath>

namespace orv::exportacao {

// Each addend is rounded to ten-thousandths before it is added, so the order of the lines cannot
// change a sum; an addend of 0.00004 counts as nothing.
void TSoma4::Soma(double v) { m_v += std::llround(v * 10000.0); }

// Rounds to the nearest ten-thousandth, halves away from zero: 1.23456 becomes 12346 and then
// 1.2346.
double Fixa4(double v) { return static_cast<double>(std::llround(v * 10000.0)) / 10000.0; }

namespace {

// Indexed by the operation kind, so the order is fixed; position 0 only fills the gap, and
// BuscaCFOP checks the range 1 to 11 before it indexes.
const char* const kFlagTipo[] = {"",          "VENDAS",      "DEVCOMPRAS", "SIMPLESREMESSA", "TRANSFERENCIA", "NOTASCOMPL",
                                 "EMPRESTIMOS", "OUTRASSAIDAS", "DEVVENDAS",  "GARANTIA",       "RETGARANTIA",   "REMCONSERTO"};

// The first digit of the operation code tells the range: 6 or 2 for another state, 5 or 1 for the
// same one. The taxation must be equal, so a row with -1 is found only when the caller asks for
// -1.
bool ServeProduto(const TNatOper& o, const QString& flag, int tributacao, bool interestadual) {
    const QString cfop = QString::number(o.CodFiscal);
    const bool faixa = interestadual ? (cfop.startsWith('6') || cfop.startsWith('2')) : (cfop.startsWith('5') || cfop.startsWith('1'));
    return faixa && o.Tributacao == tributacao && o.Flags.contains(flag);
}

}  // namespace

TOperacaoEncontrada BuscaCFOP(const QVector<TNatOper>& operacoes, int tipo, const QString& tributacao, bool servico,
                              bool interestadual, bool combustivel) {
    // A service is matched by its code alone; kind, taxation and flags play no part.
    if (servico) {
        const int cfop = interestadual ? 6933 : 5933;
        for (const TNatOper& o : operacoes)
            if (o.CodFiscal == cfop) return {o.CodNat, o.CodFiscal, o.DesNat};
        return {};
    }
    if (tipo < 1 || tipo > 11) return {};
    // Fuel changes the flag of a sale only, and a fuel sale does not fall back to the rows marked
    // "VENDAS".
    const QString flag = (tipo == 1 && combustivel) ? QStringLiteral("DERPETRO") : QString::fromLatin1(kFlagTipo[tipo]);
    bool ok = false;
    const int cod = tributacao.trimmed().toInt(&ok);
    // With a readable code such as "60" the passes look for 60 and then for -1. With an empty or
    // unreadable one the first pass already looks for -1, and the break below saves repeating it.
    for (int trib : {ok ? cod : -1, -1}) {
        for (const TNatOper& o : operacoes)
            if (ServeProduto(o, flag, trib, interestadual)) return {o.CodNat, o.CodFiscal, o.DesNat};
        if (!ok) break;
    }
    return {};
}

// The dots go first: "8708.99.90" is tried as "8708", "870899" and "87089990", and the shortest
// match wins. A code under four characters, such as the "99" of a service line, gives 0.
double AliquotaAproximada(const QHash<QString, double>& porNcm, const QString& ncm) {
    QString n = ncm;
    n.remove('.');
    n = n.trimmed();
    for (int tam : {4, 6, 8}) {
        if (n.size() < tam) break;
        const auto it = porNcm.constFind(n.left(tam));
        if (it != porNcm.constEnd()) return it.value();
    }
    return 0;
}

namespace {

// Money on the document: cents, by the system's rounding.
double Centavos(double v) { return Arredonda(v, 2); }

// Steps 13 and 14 of a line at loading: the ICMS on its total, then IPI, substitution and the
// destination share. Run again when the line's discount moves.
void ImpostosLinha(TLinhaNFe& l, const TContextoNFe& c) {
    if (l.Cst != QLatin1String("060")) {
        l.BaseIcms = Centavos(l.TotalItem - l.Desconto);
        l.VlrIcms = Centavos(l.PerIcms * l.TotalItem / 100.0);
    } else {
        l.BaseIcms = l.VlrIcms = l.PerIcms = 0;
    }
    CalculaIPI(l, c);
    CalculaDifalST(l, c);
}

}  // namespace

// Sharing with the destination state and tax substitution exclude each other here. With a net of
// 100.00 and rates of 18 and 12 the difference is 6.00, of which 2.40 goes to the destination and
// 3.60 to the origin; the stored 40 and the factors 0.4 and 0.6 must change together.
void CalculaDifalST(TLinhaNFe& l, const TContextoNFe& c) {
    const double liquido = l.TotalItem - l.Desconto;
    if (c.PartilhaDifal) {
        if (l.Cst == QLatin1String("000")) {
            l.BaseIcms = Centavos(liquido);
            l.PerIcms = c.AliqInterestadual;
            l.VlrIcms = Centavos(l.BaseIcms * c.AliqInterestadual / 100.0);
        }
        l.VBCUFDest = Centavos(liquido);
        l.PICMSInterPart = 40;
        l.PICMSUFDest = c.AliqUFDestino;
        l.PICMSInter = c.AliqInterestadual;
        const double diferenca = l.VBCUFDest * (c.AliqUFDestino - c.AliqInterestadual) / 100.0;
        l.VICMSUFDest = Centavos(diferenca * 0.4);
        l.VICMSUFRemet = Centavos(diferenca * 0.6);
        return;
    }
    // Without sharing, values from an earlier calculation of the same line must not stay behind.
    l.VBCUFDest = l.PICMSUFDest = l.PICMSInter = l.PICMSInterPart = l.VICMSUFDest = l.VICMSUFRemet = 0;
    if (l.Cst != QLatin1String("000") && l.Cst != QLatin1String("060") && l.Cst != QLatin1String("040") && l.Mva > 0) {
        // Net 100.00, IPI 10.00 and a margin of 40 give a base of 154.00; at 18 per cent that is
        // 27.72, less an own ICMS of 12.00 leaves 15.72. An own ICMS above the result gives 0, not
        // a credit.
        l.BaseSubTrib = Centavos((liquido + l.VlrIpi) * (1 + l.Mva / 100.0));
        l.VlrSubTrib = Centavos(l.IcmsSub * l.BaseSubTrib / 100.0 - l.VlrIcms);
        if (l.VlrSubTrib < 0) l.VlrSubTrib = 0;
    }
}

void CalculaIPI(TLinhaNFe& l, const TContextoNFe& c) {
    l.BaseIpi = l.PerIpi > 0 ? Centavos(l.TotalItem - l.Desconto) : 0;
    l.VlrIpi = Centavos(l.PerIpi / 100.0 * l.BaseIpi);
    CalculaDifalST(l, c);
}

std::optional<TLinhaNFe> MontaLinha(const TFonteLinha& f, double descontoGeralPedido, std::optional<double> grupoTaxa,
                                    const TContextoNFe& c, const QVector<TNatOper>& operacoes) {
    TLinhaNFe l;
    l.CodPed = f.CodPed;
    l.CodPro = f.CodPro;
    l.Servico = f.Servico;
    l.CodProduto = f.Servico ? QString::number(f.CodPro) : f.CodProFabr;
    l.DescProduto = f.Descricao.left(40);
    l.Iss = f.Servico ? c.AliqIss : 0;
    l.Qtd = f.Qtd;
    l.PreVenda = f.PreVenda;

    // The general discount applies to what the line discount leaves: 2 at 50.00 with 10 and 5 per
    // cent give 10.00 and then 4.50, not 5.00.
    const double descLinha = f.PreVenda * f.Qtd * f.PercDesconto / 100.0;
    const double g = (f.Qtd * f.PreVenda - descLinha) * descontoGeralPedido / 100.0;
    double desconto = descLinha + Arredonda(g, 2);
    // The exact discount keeps the share unrounded: what its rounding leaves goes to one line later.
    double exato = descLinha + g;
    l.TotalItem = Centavos(f.Qtd * Arredonda(f.PreVenda, 2));
    // The group rate is a fraction, as TaxaDescontoGrupo returns it: 0.1 on a total of 100.00
    // already discounted by 14.50 takes another 8.55.
    if (grupoTaxa) {
        const double parte = (l.TotalItem - desconto) * *grupoTaxa;
        desconto += parte;
        exato += parte;
    }
    l.Desconto = Centavos(desconto);
    l.DescontoExato = exato;
    // Puts the discount into the unit price: total 10.00, discount 1.00 and quantity 3 give 3.0000
    // and a total of 9.00. Both discounts become 0 so that AplicaRestoDesconto finds nothing to
    // move; quantity 0 is left out because of the division.
    if (c.PrecoLiquido && f.Qtd != 0) {
        l.PreVenda = Fixa4((l.TotalItem - l.Desconto) / f.Qtd);
        l.TotalItem = Centavos(f.Qtd * l.PreVenda);
        l.Desconto = l.DescontoExato = 0;
    }

    l.PerIpi = f.Ipi;
    // CST, margin and ICMS rate are not set yet, so the call to ImpostosLinha at the end gives the
    // values that count.
    CalculaIPI(l, c);

    l.PerIcms = f.Icms;
    l.BaseIcmsRed = f.BaseIcmsRed;
    l.ObsFiscal = f.ObsFiscal;
    l.PerPis = f.Pis;
    l.PerCofins = f.Cofins;
    l.Unidade = f.Servico ? QStringLiteral("SV") : f.Unidade;
    l.CstIpi = f.CstIpi;
    l.CstPis = f.CstPis;
    l.CstCofins = f.CstCofins;
    l.Origem = f.Origem;
    l.Mva = f.Mva;
    l.IcmsSub = f.IcmsSub;
    l.Ncm = f.Servico ? QStringLiteral("99") : f.Ncm;
    l.RefInterna = f.RefInterna;
    l.Fabricante = f.Fabricante;
    l.CodigoAnp = f.CodigoAnp;
    l.UfAnp = f.UfAnp;

    l.BaseIcms = l.PerIcms > 0 ? Centavos(l.TotalItem - l.Desconto) : 0;
    l.VlrIcms = Centavos(l.PerIcms * l.BaseIcms / 100.0);
    l.BaseSubTrib = l.VlrSubTrib = 0;

    int trib = f.Servico ? 0 : f.Tributacao.value_or(-1);
    // Taxation 60 becomes 10 for another state, so with origin 0 the CST is "010" instead of "060"
    // and the line keeps its ICMS.
    if (c.Interestadual && trib == 60) trib = 10;
    l.Tributacao = trib < 0 ? QString() : QString::number(trib);
    l.Cst = f.Servico ? QStringLiteral("000") : QString::number(f.Origem) + l.Tributacao.rightJustified(2, '0');

    const TOperacaoEncontrada op =
        BuscaCFOP(operacoes, 1, l.Cst.right(2), f.Servico, c.Interestadual, !f.CodigoAnp.trimmed().isEmpty());
    if (op.CodNat == -1) return std::nullopt;
    l.CodNat = op.CodNat;
    l.CodFiscal = op.CodFiscal;

    ImpostosLinha(l, c);
    return l;
}

// Three lines of exactly 0.334 add up to 1.00 but carry 0.33 each, so the first becomes 0.34.
// DescontoExato is not touched, so a second run over the same lines finds a rest of 0.
void AplicaRestoDesconto(QVector<TLinhaNFe>& linhas, const TContextoNFe& c) {
    TSoma4 exato, centavos;
    for (const TLinhaNFe& l : linhas) {
        exato.Soma(l.DescontoExato);
        centavos.Soma(l.Desconto);
    }
    // In whole cents: positive adds to the discounts, negative takes from them.
    qint64 resto = std::llround((Centavos(exato.Valor()) - Centavos(centavos.Valor())) * 100.0);
    if (resto == 0) return;
    // The first line with a discount takes it (a line never goes below nothing: the next one takes
    // what it cannot). Lines whose discount rounded to nothing serve only when no line has one.
    for (const bool soComDesconto : {true, false}) {
        for (TLinhaNFe& l : linhas) {
            if (resto == 0) return;
            if (soComDesconto ? !(l.Desconto > 0) : !(resto > 0 && l.DescontoExato > 0)) continue;
            const qint64 atual = std::llround(l.Desconto * 100.0);
            // A negative rest stops at the line's own discount: with -2 cents and a first discount
            // of 0.01, one cent comes off here and the other off the next line.
            const qint64 passo = resto > 0 ? resto : std::max(resto, -atual);
            if (passo == 0) continue;
            l.Desconto = static_cast<double>(atual + passo) / 100.0;
            resto -= passo;
            ImpostosLinha(l, c);
        }
    }
}

TTotaisNFe TotalizaNota(const QVector<TLinhaNFe>& linhas, const QHash<QString, double>& porNcm) {
    TSoma4 base, icms, baseSub, vlrSub, ipi, itens, servicos, desconto, aprox, ufDest, ufRemet;
    for (const TLinhaNFe& l : linhas) {
        if (l.PerIcms > 0) {
            base.Soma(l.BaseIcms);
            icms.Soma(l.VlrIcms);
        }
        (l.Servico ? servicos : itens).Soma(l.TotalItem);
        ipi.Soma(l.VlrIpi);
        baseSub.Soma(l.BaseSubTrib);
        vlrSub.Soma(l.VlrSubTrib);
        desconto.Soma(l.Desconto);
        ufDest.Soma(l.VICMSUFDest);
        ufRemet.Soma(l.VICMSUFRemet);
        // The approximate tax is taken on the gross total and kept to four decimals a line: 31.45
        // per cent of 10.01 adds 3.1481. Only the sum goes to cents.
        aprox.Soma(l.TotalItem * AliquotaAproximada(porNcm, l.Ncm) / 100.0);
    }
    // The lines are cents already: their sums are the document's totals.
    TTotaisNFe t;
    t.BaseIcms = Centavos(base.Valor());
    t.VlrIcms = Centavos(icms.Valor());
    if (t.BaseIcms < 0) t.BaseIcms = t.VlrIcms = 0;
    t.BaseIcmsSub = Centavos(baseSub.Valor());
    t.VlrIcmsSub = Centavos(vlrSub.Valor());
    t.VlrIpi = Centavos(ipi.Valor());
    t.TotalItens = Centavos(itens.Valor());
    t.TotalServicos = Centavos(servicos.Valor());
    t.Desconto = Centavos(desconto.Valor());
    t.ImpostoAprox = Centavos(aprox.Valor());
    t.VICMSUFDest = Centavos(ufDest.Valor());
    t.VICMSUFRemet = Centavos(ufRemet.Valor());
    return t;
}

// Every part goes to cents before the sum, with the discount negated: items 100.00, substitution
// 15.72, IPI 10.00, freight 20.00 and discount 5.00 make 140.72.
double TotalNota(const TTotaisNFe& t, double outrasDesp, double frete, double seguro) {
    TSoma4 s;
    for (double v : {t.TotalItens, t.TotalServicos, t.VlrIcmsSub, outrasDesp, frete, seguro, t.VlrIpi, -t.Desconto}) s.Soma(Centavos(v));
    return Centavos(s.Valor());
}

// Shares go by the line totals as they stood on entry, since the sum is taken before the loop
// rewrites them: totals of 60.00 and 40.00 split a freight of 10.00 into 6.00 and 4.00. A line
// without an ICMS rate gets base 0 and its share is not passed on to the others.
void RecalculaBases(QVector<TLinhaNFe>& linhas, double frete, double seguro) {
    TSoma4 soma;
    for (const TLinhaNFe& l : linhas) soma.Soma(l.TotalItem);
    const double s = soma.Valor();
    for (TLinhaNFe& l : linhas) {
        l.TotalItem = Centavos(Arredonda(l.PreVenda, 2) * l.Qtd);
        // Lines without any price leave nothing to share the freight by.
        const double parteFrete = s != 0 ? l.TotalItem / s * frete : 0;
        const double parteSeguro = s != 0 ? l.TotalItem / s * seguro : 0;
        if (l.PerIcms > 0)
            l.BaseIcms = Centavos((l.BaseIcmsRed > 0 ? (l.TotalItem - l.Desconto) * l.BaseIcmsRed / 100.0 : l.TotalItem - l.Desconto) +
                                  parteFrete + parteSeguro);
        else
            l.BaseIcms = 0;
        l.VlrIcms = Centavos(l.PerIcms * l.BaseIcms / 100.0);
    }
}

// 100.00 over 3 gives 33.33, 33.33 and 33.34; with n of 0 or less the list is empty.
QVector<double> RedistribuiParcelas(double total, int n) {
    QVector<double> v;
    if (n <= 0) return v;
    const double cada = Centavos(total / n);
    for (int i = 0; i < n - 1; ++i) v << cada;
    v << Centavos(total - (n - 1) * cada);
    return v;
}

// Gives a fraction, not a percentage: 10 on a total of 120 with 15 of freight and 5 of expenses is
// 0.1.
double TaxaDescontoGrupo(double desconto, double total, double fretes, double despesas) {
    const double base = total - fretes - despesas;
    return base > 0 ? desconto / base : 0;
}

}  // namespace orv::exportacao
