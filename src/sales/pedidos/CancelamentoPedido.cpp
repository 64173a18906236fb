/*
 * Cancels a sales order in two stages. CancelaPedido reads the order's state and asks the
 * questions, and each answer that declines returns before anything is written. What was decided
 * travels in a TCancelamento to GravaCancelamento, which takes the order row, returns the stock,
 * settles the receivable and records history and audit as one unit. Amounts shown in the dialogs
 * are forecasts read beforehand; the written ones are read again inside that unit. A refusal there
 * is an exception, which CancelaPedido turns into a message and Falhou.
 */
#include "sales/pedidos/CancelamentoPedido.h"

#include "catalog/Estoque.h"
#include "finance/Financeiro.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

#include <QTime>

namespace orv::vendas {

namespace {

// Stock given back, atomically, by the locked row's own figure; a product gone fails everything.
void DevolveEstoque(int codPro, const QString& historico, double qtd, QSqlDatabase db) {
    // A database error goes on unchanged, so callers still see its own type; any other EOrvalis is
    // replaced by a message that gives the product code. The database handler has to stay first
    // for that distinction to hold.
    try {
        AlteraEstoque(codPro, historico, qtd, db);
    } catch (const EBancoDados&) {
        throw;
    } catch (const EOrvalis&) {
        throw EOrvalis(QStringLiteral("%1 não encontrado no cadastro de produtos!").arg(codPro));
    }
}

// The configuration is loaded on first need, and the text is trimmed and upper-cased so that " n "
// compares equal to "N".
QString TemEntrSep() {
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega();
    return c.Texto(QStringLiteral("TEMENTRSEP")).trimmed().toUpper();
}

// What the credit dialog shows: the instalments received outside any group, as the transaction
// will count them.
double ValorRecebidoPrevisto(int codCli, int codPed, QSqlDatabase db) {
    // Documento is text in CtItRec, so the order number is bound as a string. With no matching
    // instalment the Coalesce gives 0.
    return Arredonda(ValorLeitura(QStringLiteral("Select Coalesce(Sum(ValPrest), 0) From CtItRec Where CodCli = ? And Documento = ? "
                                                 "And DataPagto Is Not Null And Coalesce(DocGrupo, '') = ''"),
                                  {codCli, QString::number(codPed)}, db)
                         .toDouble(),
                     2);
}

}  // namespace

// Only reads the highest existing number and reserves nothing, so LancaCredito takes its own
// number later.
QString DocCreditoPrevisto(int codCli, QSqlDatabase db) {
    const QVariant maior = ValorLeitura(QStringLiteral("Select Max(Documento) From CtItRec Where CodCli = ? And Especie = ? "
                                                       "And Documento Starting With 'CRED'"),
                                        {codCli, financeiro::kEspecieCredito}, db);
    // Max returns one row even when the customer has no credit yet; its null becomes an empty
    // optional, which tells ProximoDocCreditoApos that there is no previous document.
    return financeiro::ProximoDocCreditoApos(maior.isNull() || !maior.isValid() ? std::optional<QString>()
                                                                                 : std::optional<QString>(maior.toString()));
}

// The question appears only when the receipt lies in an open cashier; otherwise the answer is true
// without asking.
bool ConfirmaCaixaAberto(int codCli, int codPed, QSqlDatabase db) {
    if (!RecebidoEmCaixaAberto(codCli, codPed, db)) return true;
    return Confirma(QStringLiteral("Documento recebido em caixa não fechado! Confirma?"));
}

// The lambda may run more than once after a conflict, so everything it reads or writes must be
// obtained inside it. Each EtapaPedido call follows the write it names, which lets a test stop the
// work at that point.
QString GravaCancelamento(const TCancelamento& c, QSqlDatabase db, const TFalhaEtapa& falha) {
    const TPedidoCancelamento& p = c.Pedido;
    const QString numero = QString::number(p.CodPed);
    // Only "N" turns the phases off; an empty setting leaves them on.
    const bool fases = TemEntrSep() != QLatin1String("N");
    QString documento;
    RepeteEmConflito(db, [&] {
        // A repeated attempt must not return the credit number of the attempt that was undone.
        documento.clear();
        // The cancellation date is the database server's, not the workstation's clock.
        const QDate hoje = ValorSQL(QStringLiteral("Select Current_Date From RDB$Database"), {}, db).toDate();
        // The finishing phase's number first: a cancelled order takes no further update, so the
        // one update below sets the phase too.
        const int codFluxo =
            fases ? ProximoCodigo(QStringLiteral("PedidosFluxo"), QStringLiteral("CodFluxo"), QString(), db) : 0;
        // The order row first: a second cancellation, here or at another workstation, stops at
        // this conditional update before any stock moves.
        QVariantList valores{hoje, c.Motivo.left(200)};
        // The values must follow the order of the question marks: date, motive, phase number when
        // phases are in use, then the order code for the Where.
        if (fases) valores << codFluxo;
        valores << p.CodPed;
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update Pedidos Set Cancelado = 'S', DataCanc = ?, MotivoCanc = ?") +
                                     (fases ? QStringLiteral(", Fase = 'FN', CodFluxo = ?") : QString()) +
                                     QStringLiteral(" Where CodPed = ? And Cancelado Is Distinct From 'S'"),
                                 valores, db);
        // Zero rows means the order is already cancelled or does not exist. Is Distinct From also
        // accepts a null Cancelado, which a plain <> would leave out.
        if (u.numRowsAffected() != 1) throw EOrvalis(kMsgJaCancelado);
        EtapaPedido(falha, QStringLiteral("PEDIDOS"));

        // What moves comes from the stored rows, read after the order row was taken: a return
        // made at another workstation since this window loaded its copy is not given back twice.
        QVector<QPair<int, double>> linhas;
        {
            // The lines are read completely before any stock is changed. Ordering by product makes
            // two cancellations that share products touch them in the same sequence, which avoids
            // each waiting for the other.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro, Qtd From PedidosItens Where CodPed = ? Order By CodPro"),
                                     {p.CodPed}, db);
            while (q.next()) linhas.append({q.value(0).toInt(), q.value(1).toDouble()});
        }
        for (const auto& [codPro, qtd] : linhas) {
            DevolveEstoque(codPro, QStringLiteral("CANCELAMENTO PV ") + numero, qtd, db);
            EtapaPedido(falha, QStringLiteral("ESTOQUE"));
        }

        // Carries what the user was told about the receipt, to be compared with the stored state;
        // an empty mark stands for an order not received.
        TStatusRecebimento visto;
        if (c.Recebido) visto.Marca = QStringLiteral("RECEBIDO");
        const TRecebimentoGravado receb = ConfereRecebimento(p.CodCli, p.CodPed, visto, db);
        QString texto = QStringLiteral("CANCELAMENTO DO PEDIDO ") + numero;
        // Both customer fields get the same code because the order does not change customer here;
        // no amounts are filled, as the receivable is being removed.
        if (!c.Recebido) {
            TFinanceiroPedido f;
            f.CodPed = p.CodPed;
            f.CodCliCarregado = f.CodCli = p.CodCli;
            GeraFinanceiro(f, false, db);
            EtapaPedido(falha, QStringLiteral("CTRECEB"));
        } else {
            // The instalments still unpaid are no longer owed: they go with the order, and the
            // credit is what was actually received.
            QSqlQuery r = ExecutaSQL(QStringLiteral("Select Sum(Case When Coalesce(FezRemessa, 0) <> 0 Then 1 Else 0 End), "
                                                    "Sum(Case When Coalesce(StatusSerasa, 0) <> 0 Then 1 Else 0 End) From CtItRec "
                                                    "Where CodCli = ? And Documento = ? And DataPagto Is Null"),
                                     {p.CodCli, numero}, db);
            // Sum over no unpaid instalments is null, which reads as 0 and passes. Both checks
            // must precede the delete, and their exception also undoes the stock already returned.
            if (r.next() && r.value(0).toInt() > 0)
                throw EOrvalis(QStringLiteral("Parcela do pedido %1 já foi enviada ao banco em remessa!\r"
                                              "Retire-a da remessa no contas a receber antes de cancelar o pedido.")
                                   .arg(p.CodPed));
            if (r.value(1).toInt() > 0)
                throw EOrvalis(QStringLiteral("Parcela do pedido %1 já foi informada ao Serasa!\r"
                                              "Retire a informação no contas a receber antes de cancelar o pedido.")
                                   .arg(p.CodPed));
            // Ends the select on CtItRec before rows of the same table are deleted.
            r.finish();
            ExecutaSQL(QStringLiteral("Delete From CtItRec Where CodCli = ? And Documento = ? And DataPagto Is Null"),
                       {p.CodCli, numero}, db);
            EtapaPedido(falha, QStringLiteral("CTRECEB"));
            texto += QStringLiteral("\rPV RECEBIDO  ");
            // The amount is the one counted in this transaction, not the one the dialog showed. If
            // nothing was received, no credit is written even when the user asked for one, and the
            // audit text says so.
            if (c.GeraCredito && receb.ValorRecebido > 0) {
                TLancamentoCredito cr;
                cr.CodCli = p.CodCli;
                cr.CodPed = p.CodPed;
                cr.Valor = receb.ValorRecebido;
                cr.Observacao = c.Credito.Observacao;
                cr.Vencimento = c.Credito.Vencimento;
                documento = LancaCredito(cr, db);
                texto += QStringLiteral("\rCRÉDITO GERADO: ") + documento;
                EtapaPedido(falha, QStringLiteral("CREDITO"));
            } else {
                texto += QStringLiteral("\rCRÉDITO NÃO GERADO");
            }
        }

        // The finishing phase goes into the history as every other phase does.
        if (fases) {
            // Uses the same number already written to the order row, so the two agree.
            ExecutaSQL(QStringLiteral("Insert Into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) "
                                      "Values (?, ?, ?, Current_Date, Current_Time, 'FN')"),
                       {codFluxo, p.CodPed, UsuarioAtual.left(10)}, db);
            EtapaPedido(falha, QStringLiteral("PEDIDOSFLUXO"));
        }

        // The audit line is under the supervisor who released the cancellation, while the phase
        // history names the logged-in user.
        GravaAuditoria(c.Supervisor, QStringLiteral("PEDIDOS"), texto, db);
        EtapaPedido(falha, QStringLiteral("AUDITORIA"));
    });
    return documento;
}

TResultadoCancelamento CancelaPedido(const TPedidoCancelamento& p, const TInteracaoCancelamento& ui, QSqlDatabase db,
                                     const TFalhaEtapa& falha) {
    using R = TResultadoCancelamento;
    if (!Confirma(QStringLiteral("Confirma cancelamento do pedido?"))) return R::Recusado;
    const TStatusRecebimento status = VerificaRecebimento(p.CodCli, p.CodPed, db);
    if (status.Recebido() && !Confirma(QStringLiteral("PV já recebido! Deseja continuar?"))) return R::Recusado;
    if (status.Agrupado()) {
        MostraAviso(QStringLiteral("PV pertence a um agrupamento e não pode ser cancelado!\rFaça a devolução dos ítens!"));
        return R::Recusado;
    }
    // One warranty claim on the order is enough to refuse the cancellation as a whole.
    if (ValorLeitura(QStringLiteral("Select Count(CodPedTroca) From Garantias Where CodPed = ?"), {p.CodPed}, db).toInt() > 0) {
        MostraAviso(QStringLiteral("PV possui itens em garantia e não pode ser cancelado!\r"
                                   "Faça a devolução dos ítens que não estão em garantia!"));
        return R::Recusado;
    }
    if (!ConfirmaCaixaAberto(p.CodCli, p.CodPed, db)) return R::Limpar;
    // All locked products are gathered first, so the user sees the full list in one message.
    QString travados;
    for (const TLinhaCancelamento& l : p.Produtos) {
        const QString usuario = UsuarioTravaProduto(l.CodPro, db);
        if (!usuario.isEmpty()) travados += usuario + QStringLiteral(" - ") + l.CodProFabr + QStringLiteral("\r");
    }
    if (!travados.isEmpty()) {
        MostraAviso(QStringLiteral("Não foi possível cancelar a nota!\rOs produtos abaixo estão sendo alterados\r"
                                   "por outros usuários:") +
                    travados);
        return R::Recusado;
    }
    // A dialog that was not supplied counts as a refusal, so no order is cancelled without a
    // supervisor and a motive.
    const std::optional<QString> supervisor = ui.Autoriza ? ui.Autoriza() : std::nullopt;
    if (!supervisor) return R::Recusado;
    const std::optional<QString> motivo = ui.PedeMotivo ? ui.PedeMotivo() : std::nullopt;
    if (!motivo) return R::Recusado;
    // A blank motive is told apart from a closed dialog: it gets an error message, the closed
    // dialog ends silently.
    if (motivo->trimmed().isEmpty()) {
        MostraErro(kMsgMotivoCancelamento);
        return R::Recusado;
    }

    TCancelamento c;
    c.Pedido = p;
    c.Motivo = *motivo;
    c.Supervisor = *supervisor;
    c.Recebido = status.Recebido();
    // The credit's question and dialog come before the transaction, so no row waits for a person.
    if (c.Recebido && Confirma(QStringLiteral("Deseja incluir crédito para o cliente?"))) {
        c.GeraCredito = true;
        // Without this dialog the credit is still requested, with an empty observation and no due
        // date.
        if (ui.InformaObsCredito) c.Credito = ui.InformaObsCredito(DocCreditoPrevisto(p.CodCli, db), ValorRecebidoPrevisto(p.CodCli, p.CodPed, db));
    }
    // Database errors are worded by TextoErroPedido, other refusals carry their own message; both
    // end as Falhou.
    try {
        GravaCancelamento(c, db, falha);
    } catch (const EBancoDados& e) {
        MostraErro(kMsgErroCancelamento + TextoErroPedido(e));
        return R::Falhou;
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroCancelamento + e.Mensagem());
        return R::Falhou;
    }
    return R::Cancelado;
}

}  // namespace orv::vendas
