/*
 * Decides whether a sale may go on and how it is paid: stock, customer credit, instalment preview
 * and the split between payment forms. It does no database access of its own; questions,
 * authorisation, audit, the release clock and the payment-form lookup come in as parameters. Stock
 * works in two steps, DecideEstoque building a decision with its texts and RecusaEstoque carrying
 * it out with the user. For credit, SomaParcelasAbertas fills the used amount and oldest due date
 * that the later checks read. Money is compared in whole cents through Centavos.
 */
#include "sales/RegrasVenda.h"

#include "foundation/Formatacao.h"

#include <QSet>
#include <QStringList>
#include <cmath>

namespace orv::vendas {

namespace {

struct TFase {
    const char* Codigo;
    const char* Texto;
};

// CodigosFase returns the codes in this order. The texts contain accents and are read as UTF-8,
// while the codes are plain ASCII.
const TFase kFases[] = {
    {"AS", "A SEPARAR"},
    {"ES", "EM SEPARAÇÃO"},
    {"SP", "SEPARADO PARCIALMENTE"},
    {"SC", "SEPARAÇÃO CANCELADA"},
    {"EC", "EM CONFERÊNCIA"},
    {"AR", "AGUARDANDO ROTA"},
    {"IR", "INCLUÍDO NA ROTA"},
    {"EE", "EM ENTREGA"},
    {"FN", "FINALIZADO"},
    {"SI", "SEPARACAO INCORRETA"},
    {"PI", "PEDIDO INCORRETO"},
    {"SF", "SEPARACAO FINALIZADA"},
};

// Money compared in whole cents: sums of doubles leave 99.899999... where the user sees 99,90.
qint64 Centavos(double v) { return std::llround(Arredonda(v, 2) * 100.0); }

const QString kMotivoCredito = QStringLiteral("Autoriza liberação de crédito");

}  // namespace

QStringList CodigosFase() {
    QStringList l;
    for (const auto& f : kFases) l << QString::fromLatin1(f.Codigo);
    return l;
}

QString TextoFase(const QString& codigo) {
    // The match is exact and case-sensitive; an unknown code gives a null string.
    for (const auto& f : kFases)
        if (codigo == QLatin1String(f.Codigo)) return QString::fromUtf8(f.Texto);
    return {};
}

// ---- Stock --------------------------------------------------------------------------------------

TDecisaoEstoque DecideEstoque(const TProdutoEstoque& produto, const QString& origem, bool ordemServico, double qtd) {
    TDecisaoEstoque d;
    // Stock equal to the quantity is enough: 5 in stock covers 5. Only the exact value "N" turns
    // the check on, so a product with an empty or different PermiteNeg goes below zero without a
    // question.
    if (produto.Estoque >= qtd || produto.PermiteNeg != QLatin1String("N")) return d;
    const QString& r = produto.CodProFabr;
    // An ordinary quote reserves nothing here and asks just for the user's yes, with no
    // authorisation.
    if (origem == QLatin1String("C") && !ordemServico) {
        d.Acao = TAcaoEstoque::Confirma;
        d.Pergunta = QStringLiteral("Só existem ") + FormataFloat("#####0.00", produto.Estoque) +
                     QStringLiteral(" unidades do produto ") + r + QStringLiteral(" em estoque! Confirma Cotação?");
        return d;
    }
    // What remains is "C" on a service order and "F" on an ordinary order, which both need a
    // release and differ only in this first sentence. Other combinations return the decision
    // untouched.
    QString primeira;
    if (origem == QLatin1String("C"))
        primeira = QStringLiteral("Não foi possível incluir o produto!");
    else if (origem == QLatin1String("F") && !ordemServico)
        primeira = QStringLiteral("Não foi possível fechar o pedido!");
    else
        return d;  // a service order's parts left the stock when its lines were entered
    d.Acao = TAcaoEstoque::PedeLiberacao;
    d.Pergunta = primeira + QStringLiteral("\rO Item ") + r + QStringLiteral(" só possui ") +
                 FormataFloat("#0.00", produto.Estoque) + QStringLiteral(" em estoque!") + QStringLiteral("\r") +
                 QStringLiteral("Foram cotados ") + FormataFloat("#0.00", qtd) + QStringLiteral("\r") +
                 QStringLiteral("Solicitar liberação?");
    // RecusaEstoque hands this reason to the authoriser and the audit text below to the auditor,
    // so both must name the product.
    d.MotivoAutorizacao = QStringLiteral("Autoriza est. negativo - ") + r;
    d.TextoAuditoria = QStringLiteral("AUTORIZADA VENDA NEGATIVA DO PRODUTO ") + r;
    return d;
}

// The result is inverted with respect to the user's answer: true means the item is refused. A
// release needs a yes and then a user from the authoriser, and the audit is written only once that
// user is known.
bool RecusaEstoque(const TDecisaoEstoque& d, IDialogos& dialogos, const TAutorizador& autoriza, const TAuditor& audita) {
    switch (d.Acao) {
        case TAcaoEstoque::Permite:
            return false;
        case TAcaoEstoque::Confirma:
            return !dialogos.Pergunta(d.Pergunta);
        case TAcaoEstoque::PedeLiberacao: {
            if (!dialogos.Pergunta(d.Pergunta)) return true;
            const std::optional<QString> usuario = autoriza(d.MotivoAutorizacao, QStringLiteral("PE10"));
            if (!usuario) return true;
            audita(*usuario, d.TextoAuditoria);
            return false;
        }
    }
    // Reached only if Acao holds a value outside the three cases; the item is then refused.
    return true;
}

// ---- Credit -------------------------------------------------------------------------------------

bool ParcelaAberta(const TParcelaReceber& p) {
    // Open means unpaid, with a positive value, and with a group document that is blank or exactly
    // "GRUPO" after trimming. Another group text leaves the instalment out of both the used credit
    // and the overdue date.
    return p.DataPagto.isNull() && p.ValPrest > 0 &&
           (p.DocGrupo.trimmed().isEmpty() || p.DocGrupo.trimmed() == QLatin1String("GRUPO"));
}

void SomaParcelasAbertas(const QVector<TParcelaReceber>& parcelas, TCreditoCliente& cliente) {
    // Both results are reset first, so calling again does not accumulate and an empty list leaves
    // 0 and no date.
    cliente.Usado = 0;
    cliente.VencimentoMaisAntigo.reset();
    for (const auto& p : parcelas) {
        if (!ParcelaAberta(p)) continue;
        // An instalment of 100 with a discount of 10 and a surcharge of 5 uses 95 of the limit.
        // One without a valid due date still counts here but cannot become the oldest date.
        cliente.Usado += p.ValPrest - p.Desconto + p.Acrescimo;
        if (p.DataVenc.isValid() && (!cliente.VencimentoMaisAntigo || p.DataVenc < *cliente.VencimentoMaisAntigo))
            cliente.VencimentoMaisAntigo = p.DataVenc;
    }
}

bool ClienteEmAtraso(const TCreditoCliente& c, const QDate& hoje) {
    // The comparison is strict: with 5 tolerance days on the 20th, a due date of the 15th is still
    // accepted and the 14th is overdue. The special value -1 is not handled here; callers test it
    // first.
    if (!c.VencimentoMaisAntigo) return false;
    return hoje.addDays(-c.DiasBloqueio) > *c.VencimentoMaisAntigo;
}

bool ClienteBloqueado(const TCreditoCliente& c, const QDate& hoje) {
    // This test comes before the -1 exit because -1 switches off only the overdue rule; a customer
    // with credit "N" and no balance left is blocked either way.
    if (c.Credito == QLatin1String("N") && Centavos(c.LimiteCredito - c.Usado) <= 0) return true;
    if (c.DiasBloqueio == -1) return false;
    return ClienteEmAtraso(c, hoje);
}

bool CabeNoLimite(const TCreditoCliente& c, double valorLiquido) {
    // A sale that uses up the balance exactly still fits: limit 1000.00 with 899.90 used leaves
    // 10010 cents, enough for 100.10. Without credit "S" nothing fits, whatever the balance.
    return c.Credito == QLatin1String("S") && Centavos(valorLiquido) <= Centavos(c.LimiteCredito - c.Usado);
}

TResultadoCredito VerificaCredito(const TVendaCredito& venda, const TCreditoCliente& cliente, IDialogos& dialogos,
                                  const TAutorizador& autoriza, const TRelogioLiberacao& relogio) {
    TResultadoCredito r;
    // A condition whose days add up to 0 is a cash sale and skips both the limit and the debts
    // check, unless TravaVendaVista is "S".
    if (venda.TravaVendaVista != QLatin1String("S") && venda.SomaDiasCondicao == 0) {
        r.Permite = true;
        return r;
    }
    const QString valor = FormataFloat("###,###,##0.00", venda.ValorLiquido);
    if (!CabeNoLimite(cliente, venda.ValorLiquido)) {
        if (!dialogos.Pergunta(QStringLiteral("Cliente não possui crédito disponível. Solicitar liberação?"))) return r;
        const std::optional<QString> usuario = autoriza(kMotivoCredito, QStringLiteral("PE3"));
        if (!usuario) return r;
        r.NotaLiberacao = QStringLiteral("O CLIENTE ") + cliente.Nome + QStringLiteral(" NÃO POSSUIA CRÉDITO.") +
                          QStringLiteral("\r") + QStringLiteral("O USUÁRIO ") + *usuario +
                          QStringLiteral(" AUTORIZOU A VENDA NO VALOR DE R$") + valor;
    }
    // The limit is settled, by balance or by release, but overdue debts are a second gate needing
    // their own authorisation. Permission is withdrawn again below, so each early return from that
    // question refuses the sale.
    r.Permite = true;
    if (cliente.DiasBloqueio == -1 || !ClienteEmAtraso(cliente, venda.Hoje)) return r;
    r.Permite = false;
    // The clock stops on every way out of the debts question.
    struct TParaRelogio {
        const TRelogioLiberacao& r;
        // A destructor covers the early returns as well as an exception from the dialog or the
        // authoriser. Inicia and Para are both optional, so each is tested before the call.
        ~TParaRelogio() {
            if (r.Para) r.Para();
        }
    } para{relogio};
    if (relogio.Inicia) relogio.Inicia();
    if (!dialogos.Pergunta(QStringLiteral("Cliente possui débitos! Solicitar liberação?"))) return r;
    if (relogio.Inicia) relogio.Inicia();   // a fresh period for the supervisor
    const std::optional<QString> usuario = autoriza(kMotivoCredito, QStringLiteral("PE3"));
    if (!usuario) return r;
    r.NotaLiberacao = QStringLiteral("O CLIENTE ") + cliente.Nome + QStringLiteral(" POSSUÍA DÉBITOS.") +
                      QStringLiteral("\r") + QStringLiteral("O USUÁRIO ") + *usuario +
                      QStringLiteral(" AUTORIZOU A VENDA NO VALOR DE R$") + valor;
    r.Permite = true;
    return r;
}

// ---- Preview ------------------------------------------------------------------------------------

QVector<TParcelaPrevia> PreviaParcelas(double valor, double taxaAcre, double taxaDesc, const QDate& data,
                                       const QVector<int>& dias) {
    // The surcharge applies first and the discount is taken on the raised amount: 100 with 10
    // percent of each becomes 110 and then 99, not 100.
    const double acrescido = valor + valor * taxaAcre / 100.0;
    const double liquido = acrescido - taxaDesc * acrescido / 100.0;
    // Without a list of days there is one instalment due on the given date, which also keeps the
    // division below from having a zero count.
    const QVector<int> prazos = dias.isEmpty() ? QVector<int>{0} : dias;
    const int n = prazos.size();
    const double r = Arredonda(liquido / n, 2);
    QVector<TParcelaPrevia> l;
    for (int i = 0; i < n; ++i) {
        TParcelaPrevia p;
        p.Numero = i + 1;
        p.Vencimento = data.addDays(prazos[i]);
        // The first instalment absorbs the rounding difference, up or down, so the sum stays
        // exact: 100 in three gives 33.34, 33.33, 33.33, and 200 in three gives 66.66, 66.67,
        // 66.67.
        p.Valor = i == 0 ? Arredonda(r + (liquido - n * r), 2) : r;
        l << p;
    }
    return l;
}

QString TextoPrevia(const QVector<TParcelaPrevia>& parcelas) {
    QStringList linhas;
    linhas << QStringLiteral("No   DATA              VALOR");
    double total = 0;
    for (const auto& p : parcelas) {
        linhas << QStringLiteral("%1   %2   %3")
                      .arg(p.Numero, 2, 10, QLatin1Char('0'))
                      .arg(p.Vencimento.toString(QStringLiteral("dd/MM/yyyy")))
                      .arg(FormataFloat("######0.00", p.Valor), 10);
        // The total adds the instalments as listed, so it agrees with the column above it.
        total += p.Valor;
    }
    linhas << QStringLiteral(" ");
    linhas << QStringLiteral("Total : ") + FormataFloat("######0.00", total);
    return linhas.join(QLatin1Char('\n'));
}

// ---- Split --------------------------------------------------------------------------------------

std::optional<TErroFormaPag> ValidaFormaPag(const QVector<TLinhaFormaPag>& linhas, double valorLiquido,
                                            const std::function<bool(int)>& existe) {
    // Errors are reported by priority: an unknown or repeated form at its row, then no form at
    // all, then a value without a form, and last the total. The final flag is true only for the
    // two total errors, which concern the sum and not a row.
    QSet<int> vistas;
    qint64 total = 0;
    int primeiraUsada = -1;
    int semForma = -1;
    for (int i = 0; i < linhas.size(); ++i) {
        total += Centavos(linhas[i].Valor);
        if (!linhas[i].CodFinal) {
            // Rows with neither form nor value are ignored. The first one with a value is only
            // remembered, so that form errors in later rows are reported before it.
            if (semForma < 0 && Centavos(linhas[i].Valor) != 0) semForma = i;
            continue;
        }
        if (primeiraUsada < 0) primeiraUsada = i;
        const int cod = *linhas[i].CodFinal;
        if (!existe(cod)) return TErroFormaPag{QStringLiteral("Finalizadora inválida!"), i, false};
        // the cashier suggests one tender per row: the same form twice would be one payment split in two
        if (vistas.contains(cod))
            return TErroFormaPag{QStringLiteral("Finalizadora informada em mais de uma linha!"), i, false};
        vistas.insert(cod);
    }
    if (primeiraUsada < 0) return TErroFormaPag{QStringLiteral("Finalizadora inválida!"), 0, false};
    // A value without its payment form would be counted here and never written.
    if (semForma >= 0) return TErroFormaPag{QStringLiteral("Informe a finalizadora do valor desta linha!"), semForma, false};
    // The total must match to the cent: rows of 60.00 and 39.99 make 9999 against 10000 for an
    // order of 100.00 and are refused as too little.
    if (total < Centavos(valorLiquido)) return TErroFormaPag{QStringLiteral("Valor recebido a menor!"), 0, true};
    // rows above the order's value would have the cashier receive more than the order is worth
    if (total > Centavos(valorLiquido)) return TErroFormaPag{QStringLiteral("Valor recebido a maior!"), 0, true};
    return std::nullopt;
}

QVector<TLinhaFormaPag> LinhasGravadas(int modo, int codFinal, double valorLiquido,
                                       const QVector<TLinhaFormaPag>& digitadas) {
    // Mode 1 writes no rows and mode 2 writes the typed ones; other modes give a single row with
    // the whole net value.
    if (modo == 1) return {};
    if (modo == 2) {
        QVector<TLinhaFormaPag> l;
        // Rows without a form are dropped. After ValidaFormaPag has accepted the list these hold
        // no value, so the written rows still add up to the order.
        for (const auto& d : digitadas)
            if (d.CodFinal) l << d;
        return l;
    }
    return {TLinhaFormaPag{codFinal, valorLiquido}};
}

}  // namespace orv::vendas
