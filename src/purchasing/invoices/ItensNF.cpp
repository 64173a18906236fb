/*
 * Recomputes the texts of one purchase item as its fields are left, reading them as numbers and
 * writing the results back into the same struct. RecalculaItemNF derives the total, the ICMS base
 * and value and, unless the regime is Especial, asks CalculaSubTrib for the ICMS-ST.
 * DescontoItemNF leaves TotalItem alone, so a changed discount reaches the total at the next
 * RecalculaItemNF.
 */
#include "purchasing/invoices/ItensNF.h"

#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

namespace orv {

namespace {

// A blank field counts as 0 (the editor proposes "0,00" everywhere); anything else must read.
double Num(const QString& texto) {
    if (texto.trimmed().isEmpty()) return 0.0;
    return LeValor(texto);
}

// The fields whose failure the editor forgives: they count as 0.
double NumTolerante(const QString& texto) {
    double v = 0.0;
    return TentaLerValor(texto, v) ? v : 0.0;
}

// Amounts added "as currency": four decimals.
double Moeda(const QString& texto) { return Arredonda(Num(texto), 4); }

}  // namespace

QString CalculaSubTrib(TCamposItemNF& c, const TCabecalhoItemNF& cab) {
    double st = 0.0;
    // A value that does not read, or is not above 0, goes on to the derivation; an MVA of 0 then
    // ends it with the base untouched.
    if (TentaLerValor(c.ValorST, st) && st > 0.0) return c.ValorST;
    const QString zero = QStringLiteral("0,0000");
    if (c.MVA.trimmed().isEmpty()) c.MVA = zero;
    const double mva = Num(c.MVA);
    if (mva == 0.0) return zero;

    const double totalItem = Num(c.TotalItem);
    double valorItens = 0.0;
    // The item's share of the header in percent: 200,00 in an invoice of 1000,00 gives 20, so
    // freight of 50,00 adds 10,00 and a discount of 30,00 takes 6,00.
    const double s = TentaLerValor(cab.ValorItens, valorItens) && valorItens != 0.0 ? totalItem * 100.0 / valorItens : 0.0;
    const double f = cab.FreteIncluso ? Num(cab.ValorFrete) * s / 100.0 : 0.0;
    const double d = Num(cab.Desconto) * s / 100.0;
    const double qtdEmb = Num(c.QtdEmb);
    const double p = Num(c.Qtd) * (qtdEmb != 0.0 ? NumTolerante(c.ValUnit) / qtdEmb : 0.0);

    const double perICMS = Num(c.PerICMS);
    // The base must be freshly computed, because freight and discount are added onto it and the
    // sum is written back; RecalculaItemNF sets it just before calling.
    const double base = Num(c.BaseICMS) + f - d;
    c.BaseICMS = FormataFloat(QStringLiteral("#######.0000"), base);
    c.VlrICMS = FormataFloat(QStringLiteral("#######.0000"), base * perICMS / 100.0);

    const double i = Num(c.PerIPI) * p / 100.0;
    const double b = totalItem * Num(c.PerReducao) / 100.0;
    const double resultado = (Num(c.ICMSSub) / 100.0) * ((b + i + f - d) * (1.0 + mva / 100.0)) - (base + f) * (perICMS / 100.0);
    return FormataFloat(QStringLiteral("#0.0000"), resultado);
}

void RecalculaItemNF(TCamposItemNF& c, QString* saido, const TCabecalhoItemNF& cab, TRegimeFornecedor regime,
                     bool entradaXml) {
    const QString zero = QStringLiteral("0,00");
    if (c.VlrICMS.trimmed().isEmpty()) c.VlrICMS = zero;
    if (saido) {
        if (saido->trimmed().isEmpty()) *saido = zero;
        *saido = FormataFloat(QStringLiteral("#0.0000"), LeValor(*saido));
    }
    if (Num(c.QtdEmb) == 0.0) c.QtdEmb = QStringLiteral("1,00");
    if (Num(c.Qtd) == 0.0) c.Qtd = QStringLiteral("1,00");
    if (entradaXml) return;

    // v is the discounted merchandise alone and feeds the ICMS: 10 x 5,00 less 10% gives 45,00,
    // while 2,00 of IPI raises just the total, to 47,00.
    double v = Num(c.Qtd) * NumTolerante(c.ValUnit);
    if (c.PerDesc != QLatin1String("0,0000")) v -= Num(c.PerDesc) * v / 100.0;
    const double total = v + Moeda(c.VlrIPI) + Moeda(c.VlrFrete) + Moeda(c.VlrOutrasDesp) + Moeda(c.VlrSeguro);
    c.TotalItem = FormataFloat(QStringLiteral("#####0.00000"), total);

    // PerReducao is used as the part that stays in the base: 60 on 200,00 leaves 120,00, and a
    // blank field leaves 0.
    const double r = Num(c.PerReducao) / 100.0;
    const double perICMS = Num(c.PerICMS);
    if (regime == TRegimeFornecedor::Especial) {
        if (perICMS > 0.0) c.VlrICMS = FormataFloat(QStringLiteral("#0.00"), perICMS * v / 100.0);
    } else {
        if (perICMS > 0.0) {
            c.BaseICMS = FormataFloat(QStringLiteral("#0.00"), v * r);
            c.VlrICMS = FormataFloat(QStringLiteral("#0.00"), perICMS * (v * r) / 100.0);
        } else {
            c.BaseICMS = zero;
            c.VlrICMS = zero;
        }
        c.ValorST = CalculaSubTrib(c, cab);
    }
    c.Qtd = FormataFloat(QStringLiteral("#0.0000"), Num(c.Qtd));
    // Has to follow CalculaSubTrib, which reads the base for the ICMS it deducts and rewrites both
    // fields.
    if (regime == TRegimeFornecedor::Simples) {
        c.BaseICMS = zero;
        c.VlrICMS = zero;
    }
}

void DescontoItemNF(TCamposItemNF& c, bool porPercentual, bool entradaXml) {
    QString& campo = porPercentual ? c.PerDesc : c.VlrDesc;
    // An imported item keeps the document's values: its rate has four decimals, and two would move
    // the closing's cost away from the document's discount.
    if (entradaXml) {
        campo = FormataFloat(porPercentual ? QStringLiteral("#0.0000") : QStringLiteral("#0.00"), Num(campo));
        return;
    }
    campo = FormataFloat(QStringLiteral("#0.00"), Num(campo));
    const double bruto = Num(c.Qtd) * NumTolerante(c.ValUnit);
    if (porPercentual) {
        c.VlrDesc = FormataFloat(QStringLiteral("#0.00"), bruto * Num(c.PerDesc) / 100.0);
    } else {
        if (bruto == 0.0) throw EOrvalis(QStringLiteral("Informe a quantidade e o valor unitário antes do desconto!"));
        c.PerDesc = FormataFloat(QStringLiteral("#0.00"), Num(c.VlrDesc) / bruto * 100.0);
    }
    // VlrDesc is read back as formatted, so the item value agrees with the cents shown: 33,33 at
    // 10% gives 3,33 and then 30,00.
    c.VlrItem = FormataFloat(QStringLiteral("#0.00"), bruto - Num(c.VlrDesc));
}

}  // namespace orv
