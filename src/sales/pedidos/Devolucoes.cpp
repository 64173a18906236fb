/*
 * Takes a product line of a sales order back, wholly or in part, or cancels one of its services,
 * then brings the order's totals and its receivable or customer credit into line. Questions to the
 * user come first and work from the window's copy in TPedidoDevolucao; the writes follow inside
 * one RepeteEmConflito block. There TravaPedido runs first, LeTotais is read before and after the
 * lines change, and AcertaFinanceiro chooses between a rebuilt receivable and a credit. Stored
 * values replace the window's copy inside the block. A rule that no longer holds throws EOrvalis,
 * which DevolveProduto and CancelaServico show to the user and turn into false.
 */
#include "sales/pedidos/Devolucoes.h"

#include "catalog/Estoque.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

#include <QDateTime>

namespace orv::vendas {

namespace {

// The order's figures as the window computes them on loading, read inside the writer's
// transaction after its own changes.
struct TTotaisPedido {
    int CodFinal = 0, CodCondPag = 0;
    QDate Data;
    // Linhas and Servicos already have their line discounts taken off, and Bruto is their sum.
    // DescGeral is the order's percentage as an amount; DescOutros adds up the three discounts
    // stored as amounts.
    double Linhas = 0, Servicos = 0, Bruto = 0, DescGeral = 0, DescOutros = 0, Liquido = 0;
    // TotalPed is the column as stored, not a figure computed here, so it stays at the old total
    // until the order row is rewritten.
    double DescontoPerc = 0, TotalPed = 0;
};

// Example: a line of 2 x 50.00 at 10% gives Linhas 90.00, and a service of 60.00 makes Bruto
// 150.00. An order discount of 5% gives DescGeral 4.50, and with freight of 10.00 Liquido is
// 155.50. DescOutros is not part of Liquido; the callers subtract it when they write TotalPed,
// which in turn leaves out freight and expenses.
TTotaisPedido LeTotais(int codPed, QSqlDatabase db) {
    TTotaisPedido t;
    QSqlQuery h = ExecutaSQL(QStringLiteral("Select Coalesce(Desconto, 0), Coalesce(VlrDescTr, 0) + Coalesce(VlrDescFin, 0) + "
                                            "Coalesce(VlrDescAgrup, 0), Coalesce(ValFrete, 0), Coalesce(ValDespAce, 0), "
                                            "CodFinal, CodCondPag, Data, Coalesce(TotalPed, 0) From Pedidos Where CodPed = ?"),
                             {codPed}, db);
    if (!h.next()) throw EOrvalis(QStringLiteral("Pedido %1 não encontrado!").arg(codPed));
    t.DescontoPerc = h.value(0).toDouble();
    t.DescOutros = h.value(1).toDouble();
    const double frete = h.value(2).toDouble(), despesas = h.value(3).toDouble();
    t.CodFinal = h.value(4).toInt();
    t.CodCondPag = h.value(5).toInt();
    t.Data = h.value(6).toDate();
    t.TotalPed = h.value(7).toDouble();
    QSqlQuery l = ExecutaSQL(QStringLiteral("Select Qtd, PreVenda, Coalesce(Desconto, 0) From PedidosItens Where CodPed = ?"),
                             {codPed}, db);
    while (l.next()) {
        const double bruto = l.value(0).toDouble() * l.value(1).toDouble();
        // Each line is rounded before it is added, so the sum matches the totals shown per line:
        // three lines of 1.004 give 3.00, not 3.01.
        t.Linhas += Arredonda(bruto - bruto * l.value(2).toDouble() / 100.0, 2);
    }
    // Cancelled services drop out of the sum, and a null Cancelado counts as not cancelled. This
    // is why CancelaServico sees the lower total as soon as it has marked the row.
    QSqlQuery s = ExecutaSQL(QStringLiteral("Select Coalesce(Sum(Valor * Coalesce(Qtd, 1) * (1 - Coalesce(Desconto, 0) / 100)), 0) "
                                            "From PedidosServicos Where CodPed = ? And Coalesce(Cancelado, 'N') = 'N'"),
                             {codPed}, db);
    if (s.next()) t.Servicos = s.value(0).toDouble();
    t.Bruto = t.Servicos + t.Linhas;
    // Bruto less Servicos leaves the product lines: the order's percentage is not applied to
    // services.
    t.DescGeral = Arredonda((t.Bruto - t.Servicos) * t.DescontoPerc / 100.0, 2);
    t.Liquido = Arredonda(Arredonda(t.Bruto, 2) - t.DescGeral + frete + despesas, 2);
    return t;
}

// The order row first, as every writer of an order takes it: a return cannot run on an order
// that another workstation cancelled, and two returns of one order take their turns.
void TravaPedido(int codPed, QSqlDatabase db) {
    // Sets the column to its own value, so no data changes but the row is held until the
    // transaction ends. Is Distinct From also lets through a null Cancelado, which a plain <>
    // would reject.
    QSqlQuery u = ExecutaSQL(QStringLiteral("Update Pedidos Set CodPed = CodPed Where CodPed = ? And Cancelado Is Distinct From 'S'"),
                             {codPed}, db);
    if (u.numRowsAffected() != 1)
        throw EOrvalis(QStringLiteral("O pedido %1 foi cancelado em outro terminal!").arg(codPed));
}

// Totals rewritten after the lines changed; then the receivable rebuilt, or the credit written.
void AcertaFinanceiro(int codPed, int codCli, const TTotaisPedido& t, const TStatusRecebimento& status, bool geraCredito,
                      const TLancamentoCredito& credito, QString& texto, QSqlDatabase db) {
    // An order neither received nor grouped still has an open receivable, so it is regenerated
    // from the new totals and the function returns without looking at geraCredito. Otherwise the
    // receivable is left alone and only a credit can make up the difference.
    if (!status.Recebido() && !status.Agrupado()) {
        TFinanceiroPedido f;
        f.CodPed = codPed;
        f.CodCliCarregado = f.CodCli = codCli;
        f.CodFinal = t.CodFinal;
        f.CodCondPag = t.CodCondPag;
        f.Data = t.Data;
        f.ValorLiquido = t.Liquido;
        GeraFinanceiro(f, true, db);
        return;
    }
    if (!geraCredito) return;
    const QString doc = LancaCredito(credito, db);
    // The credit's document number joins the caller's text, so the audit entry has to be written
    // after this call.
    texto += QStringLiteral("\rCRÉDITO GERADO: ") + doc;
}

}  // namespace

// Returns the first refusal found, as a message and the name of a field, or an empty result when
// the return is acceptable. It works only on the values in e; GravaDevolucao repeats the
// stored-quantity and warranty checks against the database.
TRecusaDevolucao ValidaDevolucao(const TEntradaDevolucao& e) {
    // Quantities are compared at four decimals, so that binary remainders do not make equal
    // quantities differ.
    const auto q4 = [](double v) { return Arredonda(v, 4); };
    if (e.Motivo.trimmed().isEmpty()) return {QStringLiteral("Informe o motivo da devolução!"), QStringLiteral("edtMotivoDev")};
    if (e.Qtd <= 0) return {QStringLiteral("Quantidade a devolver deve ser maior que 0!"), QStringLiteral("mseDevolver")};
    if (q4(e.Qtd) > q4(e.QtdMaxima)) return {QStringLiteral("Quantidade acima da quantidade máxima!"), QStringLiteral("mseDevolver")};
    // Returning all of the only product line would empty an order without services. With a single
    // line of 3, returning 3 is refused and returning 2 passes; a second line, a service or a
    // grouped order lifts the rule.
    if (!e.Agrupado && e.NumServicos == 0 && q4(e.Qtd) == q4(e.QtdMaxima) && e.NumProdutos == 1)
        return {QStringLiteral("PV não pode ser devolvido na sua totalidade!"), QStringLiteral("mseDevolver")};
    if (q4(e.Qtd) > q4(e.QtdGravada)) return {QStringLiteral("Erro na quantidade devolvida!"), QStringLiteral("mseDevolver")};
    // Units under warranty claim must stay on the order. With 5 stored and 2 claimed, returning 3
    // gives 3 + 2 - 5 = 0 and passes, while 4 gives 1 and is refused. The 0.001 absorbs rounding
    // noise.
    if (e.AbaProdutos && e.Qtd + e.QtdGarantia - e.QtdGravada > 0.001)
        return {QStringLiteral("Item está em garantia e não pode ser devolvido!"), QStringLiteral("mseDevolver")};
    return {};
}

// Adds up the claims for this product on this order whatever their state, 0 when there are none.
double QtdGarantiaItem(int codPed, int codPro, QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select Coalesce(Sum(Qtd), 0) From Garantias Where CodPed = ? And CodPro = ?"),
                        {codPed, codPro}, db)
        .toDouble();
}

// A locked product, a missing authorisation or an inactive product only clears ok, so the user
// sees each of those warnings in one pass. The two refusals about an open cash register return at
// once. limpar becomes true only when the user answers no to the open-register question.
bool PodeDevolver(const TPedidoDevolucao& p, const std::function<bool()>& autorizaRecebido, bool& limpar, QSqlDatabase db) {
    limpar = false;
    bool ok = true;
    // The selected row is clamped into the list, and an order without product lines gives null,
    // which skips the checks on the product.
    const TLinhaDevolucao* linha = p.Produtos.isEmpty() ? nullptr : &p.Produtos.at(qBound(0, p.LinhaAtual, int(p.Produtos.size()) - 1));
    if (linha) {
        const QString usuario = UsuarioTravaProduto(linha->CodPro, db);
        if (!usuario.isEmpty()) {
            MostraAviso(QStringLiteral("Não é possível devolver itens para esse produto!\r\nO produto sendo alterado pelo usuário %1!")
                            .arg(usuario));
            ok = false;
        }
    }
    const QString doc = QString::number(p.CodPed);
    // Receipts are found by the order number as text together with the customer. A row means the
    // order was received at the register, and Fechado tells whether that register was closed.
    TLeituraSQL caixa(QStringLiteral("Select First 1 T.Fechado From TerRecItens TI Join TerRec T On T.CodTR = TI.CodTR "
                                     "Where TI.Documento = ? And TI.CodCli = ?"),
                      {doc, p.CodCli}, db);
    const bool recebidoCaixa = caixa.Proxima();
    if (recebidoCaixa && caixa.Texto(0) == QLatin1String("N")) {
        TConfig& cfg = cdsConfig();
        if (!cfg.Carregado()) cfg.Carrega(db);
        // 'N' in this setting forbids the return outright; with another value the user is asked to
        // confirm.
        if (cfg.Texto(QStringLiteral("DEVITEMCXABERTO")) == QLatin1String("N")) {
            MostraAviso(QStringLiteral("Documento recebido em caixa não fechado! Exclua o recebimento!"));
            return false;
        }
        if (!Confirma(QStringLiteral("Documento recebido em caixa não fechado! Confirma?"))) {
            limpar = true;
            return false;
        }
    }
    caixa.Fecha();
    const bool agrupado =
        ValorLeitura(QStringLiteral("Select First 1 1 From CtItRec Where CodCli = ? And Documento = ? And Coalesce(DocGrupo, '') <> ''"),
                     {p.CodCli, doc}, db)
            .isValid();
    // The authorisation is requested only for a received or grouped order, and a missing callback
    // counts as a refusal.
    if ((recebidoCaixa || agrupado) && !(autorizaRecebido && autorizaRecebido())) {
        MostraAviso(QStringLiteral("Não é possivel realizar devoluções em pedidos recebidos/agrupados!"));
        ok = false;
    }
    if (linha && linha->Inativo == QLatin1String("S")) {
        MostraAviso(QStringLiteral("Produto está inativo! Reative para efetuar a devolução!"));
        ok = false;
    }
    return ok;
}

// Needs at least one product line, which DevolveProduto checks beforehand. Failures leave as
// exceptions. The totals, the audit text and the credit are built inside the lambda, so a repeated
// run starts from fresh reads.
void GravaDevolucao(const TGravacaoDevolucao& g, QSqlDatabase db, const TFalhaEtapa& falha) {
    const TPedidoDevolucao& p = g.Pedido;
    const TLinhaDevolucao l = p.Produtos.at(qBound(0, p.LinhaAtual, int(p.Produtos.size()) - 1));
    const QString numero = QString::number(p.CodPed);
    const double qtd = g.Item.Qtd;
    RepeteEmConflito(db, [&] {
        TravaPedido(p.CodPed, db);
        // Has to be read before the line changes: the credit's share of the discounts is worked
        // out from these figures.
        const TTotaisPedido antes = LeTotais(p.CodPed, db);
        // The line as stored now, held until the commit: checked again here because another
        // workstation may have returned or claimed some of it since the dialog was filled in.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select Qtd, PreVenda, Coalesce(Desconto, 0) From PedidosItens "
                                                "Where CodPed = ? And CodPro = ? With Lock"),
                                 {p.CodPed, l.CodPro}, db);
        // A line that is gone counts as quantity 0, so the quantity check below throws for a
        // return above zero.
        const bool existe = q.next();
        const double gravada = existe ? q.value(0).toDouble() : 0.0;
        // The price and discount as stored: a change made at another workstation re-priced the line.
        const double preVenda = existe ? q.value(1).toDouble() : l.PreVenda;
        const double descontoLinha = existe ? q.value(2).toDouble() : l.Desconto;
        q.finish();
        // Received or grouped decides between a rebuilt receivable and a credit: as the user was
        // asked, or nothing.
        const TStatusRecebimento status = ConfereRecebimento(p.CodCli, p.CodPed, g.Status, db).Status;
        if (Arredonda(qtd, 4) > Arredonda(gravada, 4)) throw EOrvalis(QStringLiteral("Erro na quantidade devolvida!"));
        if (qtd + QtdGarantiaItem(p.CodPed, l.CodPro, db) - gravada > 0.001)
            throw EOrvalis(QStringLiteral("Item está em garantia e não pode ser devolvido!"));
        // Read before this return is inserted; otherwise it would count itself among the earlier
        // ones and distort the discount share.
        const double devolvidoAntes =
            ValorSQL(QStringLiteral("Select Coalesce(Sum(Qtd * PreVenda), 0) From Devolucoes Where CodPed = ?"), {p.CodPed}, db)
                .toDouble();

        AlteraEstoque(l.CodPro, QStringLiteral("DEVOLUCAO PRODUTO PV ") + numero, qtd, db);
        EtapaPedido(falha, QStringLiteral("ESTOQUE"));
        // The date comes from the database server, so a workstation with a wrong clock does not
        // misdate the return.
        const QDate hoje = ValorSQL(QStringLiteral("Select Current_Date From RDB$Database"), {}, db).toDate();
        // Numbers run from 1 within each order. Taking the highest plus one relies on TravaPedido
        // making two returns of the same order take turns.
        const int item = ValorSQL(QStringLiteral("Select Coalesce(Max(ItemDev), 0) + 1 From Devolucoes Where CodPed = ?"),
                                  {p.CodPed}, db)
                             .toInt();
        ExecutaSQL(QStringLiteral("Insert Into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev, MotivoDev) "
                                  "Values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {p.CodPed, item, l.CodPro, qtd, preVenda, descontoLinha, QDateTime(hoje, QTime(0, 0)),
                    g.Item.Motivo.trimmed().toUpper().left(100)},
                   db);
        EtapaPedido(falha, QStringLiteral("DEVOLUCOES"));
        // The check above has ruled out a larger quantity, so the else branch means the whole
        // line. With 5 stored, returning 2 leaves 3, and returning 5 deletes the row rather than
        // keeping it at zero.
        if (Arredonda(qtd, 4) < Arredonda(gravada, 4))
            ExecutaSQL(QStringLiteral("Update PedidosItens Set Qtd = Qtd - ? Where CodPed = ? And CodPro = ?"),
                       {qtd, p.CodPed, l.CodPro}, db);
        else
            ExecutaSQL(QStringLiteral("Delete From PedidosItens Where CodPed = ? And CodPro = ?"), {p.CodPed, l.CodPro}, db);
        EtapaPedido(falha, QStringLiteral("PEDIDOSITENS"));

        // Read again after the line was reduced or deleted; the order row, the receivable and the
        // cancelled mark all follow from these figures.
        const TTotaisPedido t = LeTotais(p.CodPed, db);
        // The order is marked cancelled when its net value reaches zero. Liquido includes freight
        // and expenses, so an order that still carries freight stays active even with no lines
        // left.
        ExecutaSQL(QStringLiteral("Update Pedidos Set TotalItens = (Select Coalesce(Sum(PreVenda * Qtd * (1 - Coalesce(Desconto, 0) "
                                  "/ 100)), 0) From PedidosItens I Where I.CodPed = ?), TotalPed = ?, "
                                  "Cancelado = ? Where CodPed = ?"),
                   {p.CodPed, Arredonda(t.Bruto - t.DescGeral - t.DescOutros, 2),
                    Arredonda(t.Liquido, 2) == 0 ? QStringLiteral("S") : QStringLiteral("N"), p.CodPed},
                   db);
        EtapaPedido(falha, QStringLiteral("PEDIDOS"));

        QString texto = QStringLiteral("DEVOLUCAO DO PRODUTO ") + l.CodProFabr + QStringLiteral(" DO PEDIDO ") + numero +
                        QStringLiteral("\rQUANTIDADE DEVOLVIDA: ") + FormataFloat(QStringLiteral("#0.00"), qtd);
        if (status.Recebido() || status.Agrupado()) {
            texto += QStringLiteral("\r");
            if (status.Recebido()) texto += QStringLiteral("PV RECEBIDO  ");
            if (status.Agrupado()) texto += QStringLiteral("PV AGRUPADO");
            if (!g.GeraCredito) texto += QStringLiteral("\rCRÉDITO NÃO GERADO");
        }
        // The order-level discounts spread over the gross the order had before any return.
        const double base = devolvidoAntes + antes.Bruto;
        // Example: 10 x 100.00 with 10% and 50.00 of other discounts gives (100 + 50) / 1000 =
        // 0.15. After 2 units are returned, the next return computes (80 + 50 + 20) / (200 + 800),
        // again 0.15, so splitting a return does not change the credit per unit.
        const double parte = base > 0 ? (antes.DescGeral + antes.DescOutros + antes.DescontoPerc * devolvidoAntes / 100.0) / base : 0;
        TLancamentoCredito c;
        c.CodCli = p.CodCli;
        c.CodPed = p.CodPed;
        // The line's own discount comes off first, then the order's share: 2 x 100.00 without line
        // discount at a share of 0.15 gives 170.00.
        c.Valor = Arredonda(qtd * preVenda * (1 - descontoLinha / 100.0) * (1 - parte), 2);
        c.Observacao = g.Credito.Observacao;
        c.Vencimento = g.Credito.Vencimento;
        c.DocGrupoOrigem = status.DocGrupo;
        // Placed after the order's totals and before the audit entry, because it can add the
        // credit's document number to texto.
        AcertaFinanceiro(p.CodPed, p.CodCli, t, status, g.GeraCredito, c, texto, db);
        EtapaPedido(falha, QStringLiteral("CTRECEB"));
        GravaAuditoria(g.Usuario, QStringLiteral("PEDIDOS"), texto, db);
        EtapaPedido(falha, QStringLiteral("AUDITORIA"));
    });
}

// Returns true only once the return has been written. A missing or dismissed quantity dialog ends
// it quietly with false; an empty order or a failed write shows an error first.
bool DevolveProduto(const TPedidoDevolucao& p, const std::function<std::optional<TDevolucaoItem>(double qtdMaxima)>& dialogo,
                    const TPedeCredito& credito, QSqlDatabase db, const TFalhaEtapa& falha) {
    if (p.Produtos.isEmpty()) {
        MostraErro(kMsgErroDevolucao + QStringLiteral("Não há itens a serem devolvidos!"));
        return false;
    }
    const TLinhaDevolucao l = p.Produtos.at(qBound(0, p.LinhaAtual, int(p.Produtos.size()) - 1));
    TGravacaoDevolucao g;
    g.Pedido = p;
    // The status the user's answers are based on; GravaDevolucao hands it to ConfereRecebimento
    // inside the transaction.
    g.Status = VerificaRecebimento(p.CodCli, p.CodPed, db);
    g.Usuario = UsuarioAtual;
    // The dialog's maximum is the window's quantity and may be out of date by the time of writing,
    // hence the second check against the stored line.
    const std::optional<TDevolucaoItem> item = dialogo ? dialogo(Arredonda(l.Qtd, 4)) : std::nullopt;
    if (!item) return false;
    g.Item = *item;
    // The credit's question and dialog come before the transaction, so no row waits for a person.
    if (g.Status.Recebido() || g.Status.Agrupado()) {
        if (Confirma(QStringLiteral("Deseja incluir crédito para o cliente?"))) {
            // The yes to the question alone decides that a credit is written. When the dialog
            // returns no data, or an empty note, the default note naming the order is used.
            const std::optional<TDadosCredito> d = credito ? credito(DocCreditoPrevisto(p.CodCli, db)) : std::nullopt;
            g.GeraCredito = true;
            if (d) g.Credito = *d;
            if (g.Credito.Observacao.isEmpty())
                g.Credito.Observacao = QStringLiteral("CRÉDITO REF. DEVOLUÇÃO PV ") + QString::number(p.CodPed);
        }
    }
    try {
        GravaDevolucao(g, db, falha);
    } catch (const EBancoDados& e) {
        MostraErro(kMsgErroDevolucao + TextoErroPedido(e));
        return false;
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroDevolucao + e.Mensagem());
        return false;
    }
    return true;
}

// Works on the selected service and returns true only after the cancellation is written. Unlike a
// product return, it does not ask about the credit: a received or grouped order gets one.
bool CancelaServico(const TPedidoDevolucao& p, QSqlDatabase db, const TFalhaEtapa& falha) {
    if (p.AbaProdutos || p.Servicos.isEmpty()) {
        MostraInformacao(QStringLiteral("O pedido não possui serviços para serem cancelados!"));
        return false;
    }
    // An order whose only content is one service would be left empty, so the user is sent to
    // cancel the order itself.
    if (p.Produtos.isEmpty() && p.Servicos.size() == 1) {
        MostraAviso(QStringLiteral("Não é possível cancelar o serviço de pedidos\r\ncom apenas um serviço e sem produtos!\r\n"
                                   "Favor cancelar o PV!"));
        return false;
    }
    if (!Confirma(QStringLiteral("Confirma o cancelamento desse serviço?"))) return false;
    const TServicoDevolucao s = p.Servicos.at(qBound(0, p.ServicoAtual, int(p.Servicos.size()) - 1));
    const TStatusRecebimento status = VerificaRecebimento(p.CodCli, p.CodPed, db);
    const QString numero = QString::number(p.CodPed);
    try {
        RepeteEmConflito(db, [&] {
            TravaPedido(p.CodPed, db);
            const TTotaisPedido antes = LeTotais(p.CodPed, db);
            const TStatusRecebimento gravado = ConfereRecebimento(p.CodCli, p.CodPed, status, db).Status;
            // The service's value as stored, not the window's copy.
            double valor = s.Valor, qtdServico = s.Qtd;
            {
                // Should the row be missing, the window's values stay in place, but the update
                // below then matches nothing and throws.
                QSqlQuery v = ExecutaSQL(QStringLiteral("Select Valor, Coalesce(Qtd, 1) From PedidosServicos Where CodPed = ? And Item = ?"),
                                         {p.CodPed, s.Item}, db);
                if (v.next()) {
                    valor = v.value(0).toDouble();
                    qtdServico = v.value(1).toDouble();
                }
            }
            // The condition on Cancelado lets only the first of two workstations change the row.
            // The second matches no row and throws before a second credit can be written.
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update PedidosServicos Set Cancelado = 'S' Where CodPed = ? And Item = ? "
                                                    "And Coalesce(Cancelado, 'N') = 'N'"),
                                     {p.CodPed, s.Item}, db);
            if (u.numRowsAffected() != 1)
                throw EOrvalis(QStringLiteral("O serviço já foi cancelado em outro terminal!"));
            EtapaPedido(falha, QStringLiteral("PEDIDOSSERVICOS"));
            // Has to follow the update, so that the service just cancelled is no longer in the
            // totals.
            const TTotaisPedido t = LeTotais(p.CodPed, db);
            // The order's total follows its services, so that the order and its receivable agree.
            ExecutaSQL(QStringLiteral("Update Pedidos Set TotalServicos = ?, TotalPed = ? Where CodPed = ?"),
                       {Arredonda(t.Servicos, 2), Arredonda(t.Bruto - t.DescGeral - t.DescOutros, 2), p.CodPed}, db);
            EtapaPedido(falha, QStringLiteral("PEDIDOS"));
            QString texto;
            // As loaded: the discounts of the order over its gross before this cancellation.
            const double totalDescontos = antes.DescontoPerc * antes.TotalPed / 100.0 + antes.DescOutros;
            TLancamentoCredito c;
            c.CodCli = p.CodCli;
            c.CodPed = p.CodPed;
            // Example: gross 1000.00, stored total 960.00, 10% and 20.00 of other discounts give
            // 96 + 20 = 116, a share of 0.116, so a service of 100.00 is credited with 88.40. A
            // gross of zero or less takes no share instead of dividing by it.
            c.Valor = Arredonda(valor * qtdServico * (1 - (antes.Bruto > 0 ? totalDescontos / antes.Bruto : 0)), 2);
            c.Observacao = QStringLiteral("CRÉDITO REF. CANCELAMENTO SERVIÇO PV ") + numero;
            c.DocGrupoOrigem = gravado.DocGrupo;
            AcertaFinanceiro(p.CodPed, p.CodCli, t, gravado, true, c, texto, db);
            EtapaPedido(falha, QStringLiteral("CTRECEB"));
            GravaAuditoria(UsuarioAtual, QStringLiteral("PEDIDOS"),
                           QStringLiteral("Devolução de itens ou cancelamento de serviços no pedido ") + numero +
                               QStringLiteral(" já recebido em caixa"),
                           db);
            EtapaPedido(falha, QStringLiteral("AUDITORIA"));
        });
    } catch (const EBancoDados& e) {
        MostraErro(kMsgErroDevolucao + TextoErroPedido(e));
        return false;
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroDevolucao + e.Mensagem());
        return false;
    }
    return true;
}

}  // namespace orv::vendas
