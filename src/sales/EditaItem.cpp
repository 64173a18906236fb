/*
 * Keeps the editable texts of one product line consistent while the seller moves between its
 * fields. The texts are the state: numbers are parsed from them when needed and formatted back
 * after a change. Prepara fills them first, and AoMostrar then applies a price fixed by the
 * settings. Entra has to run before a field's Sai method, which compares against the remembered
 * text to see whether anything changed. Discounts, however entered, go through RegrasDesconto,
 * which links money to percent and applies the limit, and Recalcula derives total and net price.
 */
#include "sales/EditaItem.h"

#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "sales/TerminalVendas.h"
#include "sales/TotaisVenda.h"

#include <cmath>

namespace orv::vendas {

namespace {

// Written as the money edit shows amounts ("1.234,56"), so that what a field holds on entry
// compares with what it holds after the edit wrote it back.
const QString kQtd = QStringLiteral("###,###,##0.00");
const QString kPreco = QStringLiteral("###,###,##0.00");
const QString kValor = QStringLiteral("###,###,##0.00");
const QString kPerc = QStringLiteral("#0.0000");
const QString kMsgValorInvalido = QStringLiteral("Valor inválido!");

// Unreadable text counts as 0, so a caller that must tell a bad entry from a real zero asks Valido
// first.
double Num(const QString& t) {
    double v = 0;
    return TentaLerValor(t.trimmed(), v) ? v : 0;
}

// Blank is accepted here and read as 0 by Num; a blank quantity or price is caught by the
// greater-than-zero checks in Valida.
bool Valido(const QString& t) {
    double v = 0;
    return t.trimmed().isEmpty() || TentaLerValor(t.trimmed(), v);
}

}  // namespace

TEditaItem::TEditaItem(const QString& origem, const TProdutoItem& produto, const TRegrasItem& regras, int qtdMultipla)
    : Origem(origem), Produto(produto), Regras(regras), QtdMultipla(qtdMultipla) {}

double TEditaItem::Qtd() const { return Num(Quantidade); }
double TEditaItem::PrecoUnitario() const { return Num(Preco); }
double TEditaItem::Percentual() const { return Num(PercDesconto); }
double TEditaItem::Total() const { return Num(TotalItem); }

double TEditaItem::PrecoInf() const {
    // A rate of 100 % would leave nothing to divide by: the price stands as typed.
    if (Regras.Taxa >= 100) return PrecoUnitario();
    // Undoes the condition's rate: 90,00 under a rate of 10 gives 90 * 100 / 90 = 100, and 110,00
    // under a surcharge of -10 gives 110 * 100 / 110 = 100.
    return PrecoUnitario() * 100.0 / (100.0 - Regras.Taxa);
}

QString TEditaItem::TituloPreco() const {
    return IndicePreco == 2 ? QStringLiteral("2º Preço unitário") : QStringLiteral("1º Preço unitário");
}

void TEditaItem::Prepara(double qtd, double preco, double desconto) {
    DescontoLiberado = false;
    Supervisor.clear();
    PercDesconto = QStringLiteral("0,0000");
    VlrDesconto = QStringLiteral("0,00");
    if (Origem == QLatin1String("S")) qtd = 1;
    Quantidade = qtd > 0 || Origem != QLatin1String("P") ? FormataFloat(kQtd, qtd) : QString();
    if (Origem == QLatin1String("P") && QtdMultipla >= 2) Quantidade = FormataFloat(kQtd, QtdMultipla);
    Preco = FormataFloat(kPreco, preco);
    // Must follow the assignment of Preco, because the toggle overwrites it with the stored second
    // price while IndicePreco is 1. Without a second price it warns and the given price stays.
    if (Regras.MostrarPreco > 1) AlternaPreco();
    if (Origem == QLatin1String("O")) PercDesconto = FormataFloat(kPerc, desconto);
    if (Quantidade.trimmed().isEmpty() || Num(Quantidade) == 0) Quantidade = FormataFloat(kQtd, 1);
    // Only warns here: the answer is ignored, so the editor still opens with a quantity that
    // Valida will refuse.
    VerificaMultiplo();
    if (Percentual() != 0) VlrDesconto = FormataFloat(kValor, Qtd() * PrecoUnitario() * Percentual() / 100.0);
    Recalcula(false);
}

void TEditaItem::AoMostrar() {
    QtdInicial = Quantidade;
    if (PercDesconto.trimmed().isEmpty()) PercDesconto = QStringLiteral("0,0000");
    AlternaVisivel = Regras.SegundoPreco && (Regras.MostrarPreco == 0 || Regras.MostrarPreco == 2);
    AlternaHabilitado = true;
    if (Regras.PrecoFixo != 0 && Regras.PrecoFixo != 1) return;
    // An ordinary quote's line keeps the price it was quoted at.
    const bool mantemLinha = !Regras.OrdemServico && Origem == QLatin1String("O");
    if (mantemLinha) {
        IndicePreco = Regras.PrecoFixo == 1 ? 2 : 1;
    } else {
        // The index is set to the opposite price so that the toggle lands on the fixed one: with
        // PrecoFixo 1 it starts at 1 and loads the second price. This must happen before
        // AlternaHabilitado is cleared, or AlternaPreco would refuse.
        IndicePreco = Regras.PrecoFixo == 1 ? 1 : 2;
        AlternaPreco();
    }
    AlternaHabilitado = false;
}

bool TEditaItem::AlternaPreco() {
    if (!AlternaHabilitado) return false;
    if (IndicePreco == 1) {
        if (!(Produto.PreVenda2 > 0)) {
            MostraAviso(QStringLiteral("Produto não possui segundo preço definido!"));
            return false;
        }
        Preco = FormataFloat(kPreco, Produto.PreVenda2);
        IndicePreco = 2;
    } else {
        Preco = FormataFloat(kPreco, Produto.PreVenda);
        IndicePreco = 1;
    }
    return true;
}

void TEditaItem::Entra(TCampoItem campo) {
    switch (campo) {
    case TCampoItem::PercDesconto: TextoAnterior = PercDesconto; break;
    case TCampoItem::VlrDesconto: TextoAnterior = VlrDesconto; break;
    case TCampoItem::TotalItem: TextoAnterior = TotalItem; break;
    // SaiLiquido turns the net price into a discount value before comparing, so the text to
    // remember is VlrDesconto, not VlrLiq.
    case TCampoItem::VlrLiq: TextoAnterior = VlrDesconto; break;
    case TCampoItem::Quantidade: m_entrada = Quantidade; break;
    case TCampoItem::Preco: m_entrada = Preco; break;
    default: break;
    }
}

bool TEditaItem::VerificaMultiplo() {
    if (QtdMultipla <= 1) return true;
    const double q = Qtd();
    const double inteira = std::floor(q);
    // With a multiple of 6, 12 passes while 8 and 6,5 are refused. Zero passes too and is left to
    // Valida.
    if (q != inteira || std::fmod(inteira, double(QtdMultipla)) != 0) {
        MostraAviso(QStringLiteral("Quantidade deve ser múltiplo de ") + QString::number(QtdMultipla));
        return false;
    }
    return true;
}

// Total and net unit price from quantity, price and the discount value.
TCampoItem TEditaItem::Recalcula(bool resetaDesconto) {
    if (resetaDesconto) {
        PercDesconto = QStringLiteral("0,0000");
        VlrDesconto = QStringLiteral("0,00");
    }
    const double q = Qtd();
    // The line is stored with its percentage: the editor shows what the grid, the order and the
    // receivable will compute from it (TotalLinhaProduto), not a total of its own.
    const double total = TotalLinhaProduto(PrecoInf(), Regras.Taxa >= 100 ? 0.0 : Regras.Taxa, q, Percentual());
    TotalItem = FormataFloat(kValor, total);
    // The net price is the unit price less the percentage, 20,00 at 10 % giving 18,00; a single
    // unit without discount repeats the price text.
    if (q > 0 && (q > 1 || Percentual() > 0 || Num(VlrDesconto) > 0))
        VlrLiq = FormataFloat(kValor, PrecoUnitario() * (1.0 - Percentual() / 100.0));
    else VlrLiq = Preco;
    return TCampoItem::Nenhum;
}

TCampoItem TEditaItem::SaiQuantidade() {
    if (!Valido(Quantidade)) {
        MostraErro(kMsgValorInvalido);
        return TCampoItem::Quantidade;
    }
    // Any change of quantity drops the discount; a quantity left as it was keeps it.
    const bool mudou = FormataFloat(kQtd, Qtd()) != FormataFloat(kQtd, Num(m_entrada)) || m_entrada.trimmed().isEmpty();
    Quantidade = FormataFloat(kQtd, Qtd());
    // Remembering the normalized text keeps a second exit without an edit from dropping a discount
    // given in between.
    m_entrada = Quantidade;
    if (mudou) {
        PercDesconto = QStringLiteral("0,0000");
        VlrDesconto = QStringLiteral("0,00");
    }
    if (!VerificaMultiplo()) return TCampoItem::Quantidade;
    return Recalcula(false);
}

TCampoItem TEditaItem::SaiPreco() {
    if (!Valido(Preco)) {
        MostraErro(kMsgValorInvalido);
        return TCampoItem::Preco;
    }
    const bool mudou = FormataFloat(kPreco, PrecoUnitario()) != FormataFloat(kPreco, Num(m_entrada)) || m_entrada.trimmed().isEmpty();
    Preco = FormataFloat(kPreco, PrecoUnitario());
    TCampoItem foco = TCampoItem::Nenhum;
    if (Produto.PrecoTravado && !Regras.DireitoPE9) {
        // The floor for a locked price is the stored price in use with the condition's rate
        // applied; it is compared in cents because the field holds cents.
        const double referencia = PrecoComTaxa(IndicePreco == 2 ? Produto.PreVenda2 : Produto.PreVenda, Regras.Taxa);
        if (Arredonda(referencia, 2) > PrecoUnitario()) {
            MostraAviso(QStringLiteral("Não é possível diminuir o valor do produto!"));
            // The refused price gives way to the reference, and the non-empty foco makes Recalcula
            // clear the discount as for a changed price.
            Preco = FormataFloat(QStringLiteral("#######0.00"), referencia);
            foco = TCampoItem::Preco;
        }
    }
    Recalcula(mudou || foco != TCampoItem::Nenhum);
    m_entrada = Preco;
    return foco;
}

TCampoItem TEditaItem::RegrasDesconto(bool doPercentual, bool forca) {
    const QString texto = doPercentual ? PercDesconto : VlrDesconto;
    if (!Valido(texto)) {
        MostraErro(kMsgValorInvalido);
        return doPercentual ? TCampoItem::PercDesconto : TCampoItem::VlrDesconto;
    }
    // forca is for callers that computed VlrDesconto themselves, where an equal remembered text
    // must not skip the rules.
    if (!forca && texto == TextoAnterior) return TCampoItem::Nenhum;
    if (Num(texto) == 0) return Recalcula(true);
    const double bruto = Qtd() * PrecoUnitario();
    // Nothing to take a discount from: the fields stay at zero rather than divide by it.
    if (!(bruto > 0)) return Recalcula(true);
    if (doPercentual) {
        PercDesconto = FormataFloat(kPerc, Num(PercDesconto));
        VlrDesconto = FormataFloat(kValor, bruto * Percentual() / 100.0);
    } else {
        VlrDesconto = FormataFloat(kValor, Num(VlrDesconto));
        // 6,00 on a gross of 60,00 gives 10,0000.
        PercDesconto = FormataFloat(kPerc, Num(VlrDesconto) * 100.0 / bruto);
    }
    TCampoItem foco = TCampoItem::Nenhum;
    // When the condition does not permit it, the limit is 0 and every positive percentage needs
    // the right or a release.
    const double limite = Regras.CondicaoPermiteDescGeral
                              ? DescontoMaximoItem(Regras.TipoDesconto, Produto.DescontoMaximo, Regras.LimiteCliente)
                              : 0;
    if (Percentual() > limite && !(Regras.DireitoPE1 && !Regras.SenhaAcimaDescMax)) {
        std::optional<QString> supervisor;
        if (Confirma(kMsgLimiteDesconto) && Autoriza)
            supervisor = Autoriza(QStringLiteral("Autoriza desconto acima do limite"), QStringLiteral("PE1"));
        if (supervisor) {
            DescontoLiberado = true;
            Supervisor = *supervisor;
        } else {
            // Without a release both fields drop to the limit: 5 % on 60,00 leaves 5,0000 and
            // 3,00. TextoAnterior takes the new text, so leaving the percent field again unchanged
            // does not repeat the question.
            PercDesconto = FormataFloat(QStringLiteral("##0.0000"), limite);
            VlrDesconto = FormataFloat(kValor, bruto * Percentual() / 100.0);
            TextoAnterior = PercDesconto;
            foco = TCampoItem::PercDesconto;
        }
    }
    Recalcula(false);
    if (Num(VlrDesconto) > ArredondaMascara(bruto, kValor)) {
        MostraErro(QStringLiteral("Valor do desconto maior que valor do produto!"));
        return TCampoItem::PercDesconto;
    }
    return foco;
}

TCampoItem TEditaItem::SaiDesconto(TCampoItem campo) { return RegrasDesconto(campo == TCampoItem::PercDesconto, false); }

TCampoItem TEditaItem::SaiTotal() {
    if (!Valido(TotalItem)) {
        MostraErro(kMsgValorInvalido);
        return TCampoItem::TotalItem;
    }
    if (TotalItem == TextoAnterior) return TCampoItem::Nenhum;
    // The typed total becomes a discount: 60,00 gross less 54,00 gives 6,00. A total above the
    // gross gives a negative discount, which Valida refuses.
    VlrDesconto = FormataFloat(kValor, Qtd() * PrecoUnitario() - Total());
    return RegrasDesconto(false, true);
}

TCampoItem TEditaItem::SaiLiquido() {
    if (!Valido(VlrLiq)) {
        MostraErro(kMsgValorInvalido);
        return TCampoItem::VlrLiq;
    }
    const QString valor = FormataFloat(kValor, (PrecoUnitario() - Num(VlrLiq)) * Qtd());
    if (valor == TextoAnterior) return TCampoItem::Nenhum;
    VlrDesconto = valor;
    const TCampoItem foco = RegrasDesconto(false, true);
    TextoAnterior = VlrDesconto;
    return foco;
}

TCampoItem TEditaItem::VendaPorPreco() {
    if (!Valido(VlrDesconto)) {
        MostraErro(kMsgValorInvalido);
        return TCampoItem::VlrDesconto;
    }
    PercDesconto = QStringLiteral("0,00");
    // VlrDesconto holds the wanted unit price on entry and the line's discount afterwards: 18,00
    // typed against 20,00 for 3 units becomes 6,00.
    VlrDesconto = FormataFloat(kValor, (PrecoUnitario() - Num(VlrDesconto)) * Qtd());
    // A wanted price equal to the current one gives 0,00, which matches this text and ends
    // RegrasDesconto at once.
    TextoAnterior = QStringLiteral("0,00");
    const TCampoItem foco = RegrasDesconto(false, false);
    TextoAnterior = VlrDesconto;
    return foco == TCampoItem::Nenhum ? TCampoItem::VlrDesconto : foco;
}

TCampoItem TEditaItem::Valida() {
    // Unreadable texts are caught first, since Num would pass them on to the later checks as 0.
    for (const QString* t : {&Quantidade, &Preco, &PercDesconto, &VlrDesconto})
        if (!Valido(*t)) {
            MostraAviso(kMsgValorInvalido);
            return t == &Quantidade ? TCampoItem::Quantidade : t == &Preco ? TCampoItem::Preco : TCampoItem::PercDesconto;
        }
    if (!(Qtd() > 0)) {
        MostraAviso(QStringLiteral("Quantidade deve ser maior que zero!"));
        return TCampoItem::Quantidade;
    }
    if (!VerificaMultiplo()) return TCampoItem::Quantidade;
    if (!(PrecoUnitario() > 0)) {
        MostraAviso(QStringLiteral("Preço deve ser maior que zero!"));
        return TCampoItem::Preco;
    }
    if (Num(VlrDesconto) < 0 || Percentual() < 0) {
        MostraAviso(QStringLiteral("Desconto não pode ser negativo!"));
        return TCampoItem::Preco;
    }
    // The gross is rounded with the field's own mask, so a full discount is not refused over a
    // fraction of a cent.
    if (Num(VlrDesconto) > ArredondaMascara(Qtd() * PrecoUnitario(), kValor) || Percentual() > 100) {
        MostraErro(QStringLiteral("Valor do desconto maior que valor do produto!"));
        return TCampoItem::PercDesconto;
    }
    return TCampoItem::Nenhum;
}

}  // namespace orv::vendas
