/*
 * Checks the typed header of a purchase invoice and converts it into column values. Small readers
 * turn each text into an optional or a typed NULL, and both the checks and the conversion use
 * them, so a text is read the same way in both. ValidaNota stops at the first refusal, which makes
 * the order of its tests decide the message shown. CamposCabecalho refuses nothing: a number or
 * date it cannot read becomes NULL or 0, so problems have to be caught by the checks beforehand.
 */
#include "purchasing/invoices/ValidacaoNota.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/BiblioTexto.h"
#include "foundation/LeituraDigitada.h"
#include "partners/InscricaoEstadual.h"
#include "purchasing/invoices/FechamentoNF.h"

#include <QSqlQuery>

namespace orv {

namespace {

bool Vazio(const QString& t) { return t.trimmed().isEmpty(); }
// The window's "not informed" test compares the text: "0,000" is informed.
bool VazioOuZero(const QString& t) { return Vazio(t) || t.trimmed() == QLatin1String("0,00"); }

// Empty text, letters and numbers too large for an int all give no value, while "0" is a value
// like any other.
std::optional<int> Inteiro(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// A code that is not a number counts as not existing, and no query is run for it.
bool Existe(const QString& sql, const QString& codigo, QSqlDatabase db) {
    const auto c = Inteiro(codigo);
    return c && ValorSQL(sql, {*c}, db).isValid();
}

// The text has to pass ValidaData and also parse with a four-digit year; 03/05/2024 is 3 May.
std::optional<QDate> Data(const QString& t) {
    if (!ValidaData(t)) return std::nullopt;
    const QDate d = QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Empty and unreadable texts both give no value, never 0, so each caller decides between NULL and
// zero.
std::optional<double> Valor(const QString& t) {
    double v = 0;
    if (Vazio(t)) return std::nullopt;
    return LeValorDigitado(t, v) ? std::optional<double>(v) : std::nullopt;
}

QVariant ValorOuNulo(const QString& t) {
    const auto v = Valor(t);
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

QVariant TextoOuNulo(const QString& t) {
    return Vazio(t) ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t.trimmed());
}

QVariant InteiroOuNulo(const QString& t) {
    const auto v = Inteiro(t);
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int));
}

QString SN(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

}  // namespace

// Several purchase operations may share one CFOP code. The ordering makes the lowest CodNat the
// answer each time, instead of whichever row comes first.
std::optional<int> CodNatCompra(const QString& codFiscal, QSqlDatabase db) {
    const auto c = Inteiro(codFiscal);
    if (!c) return std::nullopt;
    const QVariant v = ValorSQL(QStringLiteral("Select First 1 CodNat from NatOper Where CodFiscal = ? and Compras = 'S' Order by CodNat"),
                                {*c}, db);
    return v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt;
}

std::optional<TRecusaNota> ValidaNota(const TNotaDigitada& n, QSqlDatabase db) {
    using R = TRecusaNota;
    const bool exclusao = n.Modo == QLatin1String("E");
    // Equal texts pass without being parsed. This test and the NFe key test stand before the
    // branch for closed invoices, so they apply to those as well.
    if (n.Personalizado && n.SomaParcelas != n.TotalNota.trimmed()) {
        // The money edit shows thousands; the sum is compared as the same amount.
        const auto total = Valor(n.TotalNota);
        const auto soma = Valor(n.SomaParcelas);
        // Both amounts are compared in whole cents, so 1234.5 becomes 123450 on each side and
        // binary fractions cannot make equal sums differ. An amount that cannot be read is refused
        // like a difference.
        if (!total || !soma || qRound64(*total * 100) != qRound64(*soma * 100))
            return R{QStringLiteral("Valor das parcelas difere do total da nota!"), QStringLiteral("btnPersonaliza")};
    }
    if (!exclusao && n.Modelo == mnfNFe &&
        (n.TipoNF == tnfProduto || n.TipoNF == tnfConhecimento || n.TipoNF == tnfComplementar)) {
        const QString ch = n.ChaveNFe.trimmed();
        // In the 44-character key the issuer's CNPJ follows two digits of state and four of year
        // and month, hence 14 characters from index 6. The length is tested first, so the slice is
        // always complete.
        if (ch.size() != 44 || !ValidaCNPJ(ch.mid(6, 14), false))
            return R{QStringLiteral("Para entrada de NFe é necessário informar chave de NFe válida!"), QStringLiteral("edtChaveNFe")};
    }
    // A closed invoice goes through this shorter list only; supplier, dates, payment condition,
    // fiscal operation and zero totals are not looked at again.
    if (n.Fechada) {
        if (Vazio(n.NumNF)) return R{QStringLiteral("O número da nota fiscal deve ser informado!"), QStringLiteral("mseNumNF")};
        if (Vazio(n.Serie)) return R{QStringLiteral("A série da nota fiscal deve ser informada!"), QStringLiteral("mseSerie")};
        // The carrier is optional: empty passes, but a code that was typed must exist.
        if (!Vazio(n.CodTrans) &&
            !Existe(QStringLiteral("Select CodTrans from Transportadoras Where CodTrans = ?"), n.CodTrans, db))
            return R{QStringLiteral("A transportadora informada é inválida!"), QStringLiteral("mseCodTrans")};
        return std::nullopt;
    }
    if (Vazio(n.CodFor)) return R{QStringLiteral("O fornecedor deve ser informado!"), QStringLiteral("mseCodFor")};
    if (!Existe(QStringLiteral("Select CodFor from Fornecedores Where CodFor = ?"), n.CodFor, db))
        return R{QStringLiteral("O fornecedor informado é inválido!"), QStringLiteral("mseCodFor")};
    if (Vazio(n.NumNF)) return R{QStringLiteral("O número da nota fiscal deve ser informado!"), QStringLiteral("mseNumNF")};
    if (Vazio(n.Serie)) return R{QStringLiteral("A série da nota fiscal deve ser informada!"), QStringLiteral("mseSerie")};
    if (Vazio(n.DtEmissao)) return R{QStringLiteral("A data de emissão deve ser informada!"), QStringLiteral("mseDtEmissao")};
    const auto emissao = Data(n.DtEmissao);
    if (!emissao) return R{QStringLiteral("Data inválida!"), QStringLiteral("mseDtEmissao")};
    // Only product invoices are refused for a future issue date; one issued today passes.
    if (n.TipoNF == tnfProduto && *emissao > n.Hoje)
        return R{QStringLiteral("A data de emissão é maior que a data atual!"), QStringLiteral("mseDtEmissao")};
    if (Vazio(n.DtEntrada)) return R{QStringLiteral("A data de entrada deve ser informada!"), QStringLiteral("mseDtEntrada")};
    if (!Data(n.DtEntrada)) return R{QStringLiteral("Data inválida!"), QStringLiteral("mseDtEntrada")};
    // Deleting needs no payment condition, and personalised instalments replace it, which is why
    // CamposCabecalho writes CODCONDPAG as NULL for them. The existence test further down has the
    // same two exemptions.
    if (!exclusao && !n.Personalizado && Vazio(n.CodCondPag))
        return R{QStringLiteral("A condição de pagamento deve ser informada!"), QStringLiteral("mseCodCondPag")};
    // The range test relies on tnfProduto and tnfComplementar being the lowest and highest types;
    // a type added outside them would be refused.
    if (n.TipoNF < tnfProduto || n.TipoNF > tnfComplementar)
        return R{QStringLiteral("Tipo da NF deve ser informada!"), QStringLiteral("cbbTipoNF")};
    if (!exclusao && !n.Personalizado &&
        !Existe(QStringLiteral("Select CodCondPag from CondPag Where CodCondPag = ? and Aplicacao in ('E', 'A')"), n.CodCondPag, db))
        return R{QStringLiteral("A condição de pagamento informada é inválida!"), QStringLiteral("mseCodCondPag")};
    // The code must lead to a purchase operation, and this is asked even when the invoice is being
    // deleted.
    if (!CodNatCompra(n.CodFiscal, db)) return R{QStringLiteral("Natureza de operação inválida!"), QStringLiteral("mseCodFiscal")};
    // Complementary invoices may come without item values or totals, and their carrier is not
    // checked.
    if (n.TipoNF != tnfComplementar) {
        if (Vazio(n.ValorItens)) return R{QStringLiteral("O valor total dos itens deve ser informado!"), QStringLiteral("edtValorItens")};
        if (!Vazio(n.CodTrans) &&
            !Existe(QStringLiteral("Select CodTrans from Transportadoras Where CodTrans = ?"), n.CodTrans, db))
            return R{QStringLiteral("A transportadora informada é inválida!"), QStringLiteral("mseCodTrans")};
        // An empty item value was already refused above with its own message, so this catches
        // "0,00". For the invoice total, this is the first test of both cases.
        if (VazioOuZero(n.ValorItens)) return R{QStringLiteral("Total dos itens deve ser informado!"), QStringLiteral("edtValorItens")};
        if (VazioOuZero(n.TotalNota)) return R{QStringLiteral("Total da nota deve ser informado!"), QStringLiteral("edtTotalNota")};
    }
    return std::nullopt;
}

std::optional<QString> ValidaSerieNota(int codFor, const QString& numNF, const QString& serie, bool validaLetras,
                                       QSqlDatabase db) {
    // A listed series settles the matter at once, whatever the number contains and whoever the
    // supplier is.
    if (ValorSQL(QStringLiteral("Select SerieNF from ValidaNfiscal Where SerieNF = ?"), {serie.trimmed()}, db).isValid())
        return std::nullopt;
    bool letras = false;
    // Any character other than 0 to 9 counts as a letter, so "123-4" does too.
    for (const QChar c : numNF) letras = letras || !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    if (!validaLetras || !letras) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodUF, IEFor from Fornecedores Where CodFor = ?"), {codFor}, db);
    if (!q.next()) return QStringLiteral("O dados cadastrais do fornecedor estão incompletos!");
    const QString uf = q.value(0).toString().trimmed();
    // Emptiness is judged after the formatting is removed, on the same text that ValidaIE
    // receives.
    const QString ie = RemoveFormatacao(q.value(1).toString());
    if (uf.isEmpty()) return QStringLiteral("O endereço do fornecedor está incompleto!");
    if (ie.isEmpty()) return QStringLiteral("A inscrição estadual do fornecedor não foi informada!");
    if (!ValidaIE(ie, uf.toUpper())) return QStringLiteral("A inscrição estadual do fornecedor é inválida!");
    return std::nullopt;
}

TCamposNF CamposCabecalho(const TCabecalhoNotaDigitado& c) {
    const TNotaDigitada& n = c.Nota;
    TCamposNF m;
    m.insert(QStringLiteral("SERIE"), n.Serie.trimmed());
    m.insert(QStringLiteral("SUBSERIE"), TextoOuNulo(n.SubSerie));
    // Both dates are read again from the text; one that does not parse is written as a NULL date.
    const auto emissao = Data(n.DtEmissao), entrada = Data(n.DtEntrada);
    m.insert(QStringLiteral("DTEMISSAO"), emissao ? QVariant(*emissao) : QVariant(QMetaType(QMetaType::QDate)));
    m.insert(QStringLiteral("DTENTRADA"), entrada ? QVariant(*entrada) : QVariant(QMetaType(QMetaType::QDate)));
    m.insert(QStringLiteral("CODCONDPAG"), n.Personalizado ? QVariant(QMetaType(QMetaType::Int)) : InteiroOuNulo(n.CodCondPag));
    m.insert(QStringLiteral("TIPONF"), n.TipoNF);
    m.insert(QStringLiteral("MODELO"), n.Modelo);
    m.insert(QStringLiteral("CODTRANS"), InteiroOuNulo(n.CodTrans));
    m.insert(QStringLiteral("CODNAT"), c.CodNat ? QVariant(*c.CodNat) : QVariant(QMetaType(QMetaType::Int)));
    // A key is written in capitals, the issuer's CNPJ letters included.
    m.insert(QStringLiteral("CHAVENFE"), TextoOuNulo(n.ChaveNFe.toUpper()));
    // These three amounts fall back to 0, unlike those in the table below, which become NULL when
    // empty or unreadable.
    m.insert(QStringLiteral("TOTALITENS"), Valor(n.ValorItens).value_or(0));
    m.insert(QStringLiteral("TOTALNOTA"), Valor(n.TotalNota).value_or(0));
    m.insert(QStringLiteral("OUTROSACRESCIMOS"), Valor(c.OutrosAcrescimos).value_or(0));
    // Each row pairs a column with the text that fills it, so a new nullable amount needs only one
    // more row. The pointers refer to the caller's header and are used only within this call.
    const std::pair<const char*, const QString*> valores[] = {
        {"DESCONTO", &c.Desconto}, {"BICMS", &c.BICMS}, {"VICMS", &c.VICMS}, {"ICMSFRETE", &c.ICMSFrete},
        {"BSUBTRIBUT", &c.BSubTribut}, {"VRETIDO", &c.VRetido}, {"BIPI", &c.BIPI}, {"VIPI", &c.VIPI},
        {"IPIEMB", &c.IPIEmb}, {"VFRETE", &c.VFrete}, {"VSEGURO", &c.VSeguro}, {"DESPACE", &c.DespAce},
        {"VALOROUTROS", &c.ValorOutros}, {"VALORISENTO", &c.ValorIsento}, {"PIS", &c.PIS}, {"COFINS", &c.Cofins}};
    for (const auto& [coluna, texto] : valores) m.insert(QString::fromLatin1(coluna), ValorOuNulo(*texto));
    m.insert(QStringLiteral("FRETEINC"), SN(c.FreteInc));
    m.insert(QStringLiteral("FRETEBCICMS"), SN(c.FreteBCICMS));
    m.insert(QStringLiteral("SEGUROBCICMS"), SN(c.SeguroBCICMS));
    m.insert(QStringLiteral("DESPACEBCICMS"), SN(c.DespAceBCICMS));
    m.insert(QStringLiteral("FRETEBCIPI"), SN(c.FreteBCIPI));
    m.insert(QStringLiteral("SEGUROBCIPI"), SN(c.SeguroBCIPI));
    m.insert(QStringLiteral("DESPACEBCIPI"), SN(c.DespAceBCIPI));
    m.insert(QStringLiteral("CLASSEELETRICA"), c.ClasseEletrica);
    m.insert(QStringLiteral("LIGACAOELETRICA"), c.LigacaoEletrica);
    m.insert(QStringLiteral("GRUPOTENSAO"), c.GrupoTensao);
    // The cut to 2000 characters comes before the trim, so leading blanks count towards the limit.
    m.insert(QStringLiteral("OBSFISCAL"), TextoOuNulo(c.ObsFiscal.left(2000)));
    return m;
}

}  // namespace orv
