/*
 * Supports changing a closed order, from the first permission check to the saved result. The
 * window re-prices its lines and settles the general discount on plain values, without touching
 * the database. The credit check then reads the customer's open instalments, and GravaAlteracao
 * writes header, lines, receivable and audit in one transaction. Supervisor releases go through
 * the autoriza callback, where an empty callback counts as a refusal. Saving depends on the values
 * remembered at loading, which are compared with the stored order before its lines are written.
 */
#include "sales/pedidos/AlteracaoPedido.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "partners/FichaCliente.h"
#include "sales/TotaisVenda.h"

#include <QMap>

namespace orv::vendas {

namespace {
// A null that still carries its type, for binding to a statement.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
const QString kTituloCredito = QStringLiteral("Autoriza liberação de crédito");
}  // namespace

// Updates the lines and services in place and rounds nothing, so rounding is left to whoever uses
// the sum. Base price 100 at a rate of 10, quantity 2 and line discount 5 gives PreVenda 90 and
// TotalItem 90 x 2 x 0.95 = 171. A negative rate raises the price.
double RecalculaTotaisPV(QVector<TLinhaValorPV>& linhas, QVector<TServicoValorPV>& servicos, double taxa) {
    double s = 0;
    for (TLinhaValorPV& l : linhas) {
        l.PreVenda = l.PrecoInf * (1 - taxa / 100.0);
        l.TotalItem = l.PreVenda * l.Qtd * (1 - l.Desconto / 100.0);
        s += l.TotalItem;
    }
    for (TServicoValorPV& v : servicos) {
        v.Valor = v.PrecoInf * (1 - taxa / 100.0);
        s += v.Valor * v.Qtd * (1 - v.Desconto / 100.0);
    }
    return s;
}

// Gross 1000 with 200 of services at 5 percent gives 800 x 0.05 = 40.00. A base below 0 also gives
// 0.
double ValorDescontoGeral(double bruto, double totalServicos, double percentual) {
    const double b = bruto - totalServicos;
    if (b <= 0) return 0;
    return ArredondaMascara(b * percentual / 100.0, QStringLiteral("#0.00"));
}

// The field just left is the source and the other is computed from it. The order of the checks
// matters: unreadable text, nothing changed, discount too large, then the supervisor limits. Early
// exits with Recalcula false tell the window that totals and shares still stand.
TSaidaDescontoPV SaiDescontoGeralPV(TCamposDescontoPV& c, bool doPercentual, const TRegrasDescontoPV& r,
                                    const TAutorizaPV& autoriza) {
    const QString kV = QStringLiteral("#0.00"), kP = QStringLiteral("#0.0000");
    TSaidaDescontoPV s;
    // Empty text reads as 0 and is valid; other text must parse.
    const auto le = [](const QString& t, double& v) {
        v = 0;
        return t.trimmed().isEmpty() || TentaLerValor(t, v);
    };
    const auto zera = [&] {
        c.Percentual = FormataFloat(kP, 0);
        c.Valor = FormataFloat(kV, 0);
    };
    double perc = 0, valor = 0, lembrado = 0;
    if (!le(c.Percentual, perc) || !le(c.Valor, valor)) {
        MostraErro(QStringLiteral("Valor inválido!"));
        zera();
        s.Recalcula = true;
        return s;
    }
    c.Percentual = FormataFloat(kP, perc);
    c.Valor = FormataFloat(kV, valor);
    if (ArredondaMascara(r.Bruto, kV) == 0) return s;
    le(c.Lembrado, lembrado);
    // Leaving a field without changing it must not ask a supervisor again, so it is compared with
    // the remembered text as numbers at four decimals.
    if (FormataFloat(kP, doPercentual ? perc : valor) == FormataFloat(kP, lembrado)) return s;
    // Both must be 0 to stop here. A percentage cleared to 0 while the amount still shows 40.00
    // goes on, so that the amount becomes 0.00.
    if (perc == 0 && valor == 0) return s;

    const double b = r.Bruto - r.TotalServicos;
    // With a base of 800, 5 percent gives 40.00, and an amount of 40.00 gives 5.0000 percent.
    if (doPercentual) valor = ArredondaMascara(b * perc / 100.0, kV);
    else perc = b > 0 ? ArredondaMascara(valor * 100.0 / b, kP) : 0;
    c.Percentual = FormataFloat(kP, perc);
    c.Valor = FormataFloat(kV, valor);
    // Set before the refusals, since each exit below leaves fields that may differ from what the
    // totals were computed with.
    s.Recalcula = true;
    // Services only, or a discount that takes everything: nothing to discount from.
    if (b <= 0 || valor >= ArredondaMascara(b, kV)) {
        MostraInformacao(kMsgDescontoMaiorItens);
        zera();
        return s;
    }
    // Loading still formats, computes and refuses an excessive discount; it skips just the
    // supervisor limits.
    if (r.Carregando) return s;
    const double maximo = Arredonda(r.DescontoGeralMax, 4);
    const bool campoZerado = (doPercentual ? perc : valor) == 0;
    // A field set to 0 needs no release, even when each general discount requires a password.
    // Without that setting, anything up to the maximum passes as well.
    if ((campoZerado || !r.SenhaDescontoGeral) && perc <= maximo) return s;
    // Above the maximum PE3 alone is asked, not PE7 as well. On refusal, 12 percent with a maximum
    // of 5 over 800 becomes 5.0000 and 40.00.
    if (perc > maximo) {
        if (autoriza && autoriza(QStringLiteral("Autoriza desconto acima do máximo"), QStringLiteral("PE3"))) return s;
        c.Percentual = FormataFloat(kP, maximo);
        c.Valor = FormataFloat(kV, b * maximo / 100.0);
        // With 0 remembered, a nonzero field counts as changed at the next exit and goes through
        // the limits again.
        c.Lembrado = QStringLiteral("0");
        s.FocoPercentual = true;
        return s;
    }
    // Reached with a nonzero discount within the maximum when the password setting is on.
    if (autoriza && autoriza(QStringLiteral("Autoriza desconto geral"), QStringLiteral("PE7"))) return s;
    zera();
    c.Lembrado = QStringLiteral("0");
    return s;
}

// Cancelled and grouped orders stop before the question is put. The supervisor is asked last, and
// just for a received order, so a user who answers no disturbs nobody.
bool PodeAlterarPedido(bool cancelado, const TStatusRecebimento& status, const TAutorizaPV& autoriza) {
    if (cancelado) {
        MostraAviso(QStringLiteral("Não é permitido alterar PV cancelado!"));
        return false;
    }
    if (status.Agrupado()) {
        MostraAviso(QStringLiteral("Não é permitido alterar PV agrupado!"));
        return false;
    }
    if (!Confirma(QStringLiteral("Confirma alteração do PV?"))) return false;
    if (status.Recebido() && !(autoriza && autoriza(QStringLiteral("Altera PV Recebido"), QStringLiteral("PE10"))))
        return false;
    return true;
}

// Two separate hurdles: available credit, then overdue debts. A release of the first does not
// cover the second, so PE6 may be asked twice.
bool VerificaCreditoPV(int codCli, int codCondPag, int codPed, double valorLiquido, const TAutorizaPV& autoriza,
                       QSqlDatabase db) {
    // A condition whose instalments add up to 0 days grants no credit, so nothing about the
    // customer is read.
    if (ValorLeitura(QStringLiteral("Select Coalesce(Sum(NumDias), 0) From ParCondPag Where CodCondPag = ?"), {codCondPag}, db)
            .toInt() == 0)
        return true;
    TCreditoCliente c;
    std::optional<int> diasCliente;
    {
        TLeituraSQL l(QStringLiteral("Select NomeCli, Coalesce(LimiteCredito, 0), Credito, DiasBloqCred From Clientes "
                                     "Where CodCli = ?"),
                      {codCli}, db);
        if (l.Proxima()) {
            c.Nome = l.Texto(0);
            c.LimiteCredito = l.Real(1);
            c.Credito = l.Texto(2);
            // An unfilled value stays apart from 0, so DiasBloqueioCredito can tell the two cases
            // when it weighs customer against setting.
            if (!l.Nulo(3)) diasCliente = l.Inteiro(3);
        }
    }
    // The order's own receivable is what is being changed: it does not use the customer's credit.
    QVector<TParcelaReceber> parcelas;
    // Is Distinct From keeps instalments whose Especie is null, which a plain inequality would
    // drop.
    TLeituraSQL l(QStringLiteral("Select ValPrest, Desconto, Acrescimo, DataVenc, DataPagto, DocGrupo From CtItRec "
                                 "Where CodCli = ? And DataPagto Is Null And ValPrest > 0 And Documento <> ? "
                                 "And Especie Is Distinct From 'GARANTIA'"),
                  {codCli, QString::number(codPed)}, db);
    while (l.Proxima()) {
        TParcelaReceber p;
        p.ValPrest = l.Real(0);
        p.Desconto = l.Real(1);
        p.Acrescimo = l.Real(2);
        p.DataVenc = l.Data(3);
        p.DataPagto = l.Data(4);
        p.DocGrupo = l.Texto(5);
        parcelas << p;
    }
    // Must run before CabeNoLimite and ClienteEmAtraso, which judge the customer by c.
    SomaParcelasAbertas(parcelas, c);
    TConfig& cfg = cdsConfig();
    if (!cfg.Carregado()) cfg.Carrega(db);
    const std::optional<int> diasConfig = cfg.Nulo(QStringLiteral("DIASBLOQCRED"))
                                              ? std::nullopt
                                              : std::optional<int>(cfg.Inteiro(QStringLiteral("DIASBLOQCRED")));
    c.DiasBloqueio = DiasBloqueioCredito(diasCliente, diasConfig);

    // Both are required: the customer's credit flag on S and room for this order's net value.
    if (!(c.Credito == QLatin1String("S") && CabeNoLimite(c, valorLiquido))) {
        if (!Confirma(QStringLiteral("Cliente não possui crédito disponível. Solicitar liberação?"))) return false;
        if (!(autoriza && autoriza(kTituloCredito, QStringLiteral("PE6")))) return false;
    }
    // The date comes from the database server, so a wrong workstation clock does not change who is
    // overdue.
    const QDate hoje = ValorLeitura(QStringLiteral("Select Current_Date From RDB$Database"), {}, db).toDate();
    if (c.DiasBloqueio != -1 && ClienteEmAtraso(c, hoje)) {
        if (!Confirma(QStringLiteral("Cliente possui débitos! Solicitar liberação?"))) return false;
        return autoriza && autoriza(kTituloCredito, QStringLiteral("PE6"));
    }
    return true;
}

// No separator follows the last field; TextoAuditoriaAlteracao adds the blank line between the old
// and new blocks itself.
QString BlocoAuditoriaPV(const TDadosAuditoriaPV& d) {
    const QString r = QStringLiteral("\r");
    return QStringLiteral("CLIENTE: ") + d.Cliente + QStringLiteral(" - ") + d.NomeCliente + r +
           QStringLiteral("DESCONTO: ") + d.Desconto + r + QStringLiteral("FINALIZADORA: ") + d.Finalizadora +
           QStringLiteral(" - ") + d.DesFinalizadora + r + QStringLiteral("COND. PAGAMENTO: ") + d.CondPag +
           QStringLiteral(" - ") + d.DesCondPag + r + QStringLiteral("DATA: ") + d.Data + r +
           QStringLiteral("VENDEDOR: ") + d.Vendedor + QStringLiteral(" - ") + d.NomeVendedor + r +
           QStringLiteral("FRETE: ") + d.Frete + r + QStringLiteral("DESP. ACE.: ") + d.Despesas;
}

QString TextoAuditoriaAlteracao(int codPed, const TDadosAuditoriaPV& antigos, const TDadosAuditoriaPV& novos) {
    return QStringLiteral("ALTERACAO DO PEDIDO ") + QString::number(codPed) + QStringLiteral("\r\rDADOS ANTIGOS\r") +
           BlocoAuditoriaPV(antigos) + QStringLiteral("\r\rDADOS NOVO\r") + BlocoAuditoriaPV(novos);
}

// Checks and writes share one transaction, so a throw at any step undoes the earlier ones.
// EtapaPedido is called with falha and the step's name after each stage.
void GravaAlteracao(const TAlteracaoPedido& a, QSqlDatabase db, const TFalhaEtapa& falha) {
    const QString doc = QString::number(a.CodPed);
    const bool recebido = a.Status.Recebido(), agrupado = a.Status.Agrupado();
    // The block builds its working values afresh and changes nothing in a, so it can be run again
    // from the start.
    RepeteEmConflito(db, [&] {
        // Freight and expenses stay out of this total and go to their own columns: 1000 less a
        // discount of 40 stores 960.00.
        const double totalPed = Arredonda(a.ValorBruto - a.ValorDesconto, 2);
        // The header as the user loaded it, not cancelled meanwhile: otherwise nothing is written.
        // The stored total is compared in the same statement that replaces it: a return, a cancelled
        // service or a re-pricing made at another workstation since the window loaded the order
        // would otherwise have its copy write the old total and receivable back.
        QVariantList valores{a.CodFinal, a.DescontoPerc, a.CodCondPag, a.Frete, a.Despesas,
                             a.Observacao.trimmed().isEmpty() ? Nulo(QMetaType::QString) : QVariant(a.Observacao.left(100)),
                             a.CodCli, a.CodVen, a.Data, a.Indicador ? QVariant(*a.Indicador) : Nulo(QMetaType::Int), totalPed,
                             a.CodPed, a.CodCliCarregado, a.CodFinalCarregado, a.CodCondPagCarregada, a.CodVenCarregado};
        QString sql = QStringLiteral("Update Pedidos Set CodFinal = ?, Desconto = ?, CodCondPag = ?, ValFrete = ?, ValDespAce = ?, "
                                     "Observacao = ?, CodCli = ?, CodVen = ?, Data = ?, Indicador = ?, TotalPed = ? "
                                     "Where CodPed = ? And Cancelado Is Distinct From 'S' And CodCli Is Not Distinct From ? "
                                     "And CodFinal Is Not Distinct From ? And CodCondPag Is Not Distinct From ? "
                                     "And CodVen Is Not Distinct From ?");
        if (a.TotalPedCarregado) {
            // Half a cent of tolerance absorbs floating-point noise, while a difference of one
            // cent still refuses the save.
            sql += QStringLiteral(" And Abs(Coalesce(TotalPed, 0) - ?) < 0.005");
            valores << Arredonda(*a.TotalPedCarregado, 2);
        }
        QSqlQuery u = ExecutaSQL(sql, valores, db);
        if (u.numRowsAffected() != 1) throw EOrvalis(kMsgPedidoAlteradoOutro);
        {
            // Compares product and quantity on both sides, so a line added, removed or changed
            // since loading is noticed. With 2 units loaded and 1 now stored the maps differ. Four
            // decimals keep binary noise from counting as a change.
            QMap<int, double> gravadas, carregadas;
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro, Qtd From PedidosItens Where CodPed = ?"), {a.CodPed}, db);
            while (q.next()) gravadas.insert(q.value(0).toInt(), Arredonda(q.value(1).toDouble(), 4));
            for (const TLinhaValorPV& l : a.Linhas) carregadas.insert(l.CodPro, Arredonda(l.Qtd, 4));
            if (gravadas != carregadas) throw EOrvalis(kMsgPedidoAlteradoOutro);
        }
        // Uses the customer as loaded, because the receivable has not been moved to the new one
        // yet.
        ConfereRecebimento(a.CodCliCarregado, a.CodPed, a.Status, db);
        EtapaPedido(falha, QStringLiteral("PEDIDOS"));

        for (const TLinhaValorPV& l : a.Linhas)
            ExecutaSQL(QStringLiteral("Update PedidosItens Set PreVenda = ? Where CodPed = ? And CodPro = ?"),
                       {l.PreVenda, a.CodPed, l.CodPro}, db);
        // Must follow the price loop, as it adds up the stored lines with their new prices.
        // Services are not part of TotalItens.
        ExecutaSQL(QStringLiteral("Update Pedidos Set TotalItens = (Select Coalesce(Sum(PreVenda * Qtd * (1 - Coalesce(Desconto, 0) "
                                  "/ 100)), 0) From PedidosItens I Where I.CodPed = ?), TotalPed = ? Where CodPed = ?"),
                   {a.CodPed, totalPed, a.CodPed}, db);
        EtapaPedido(falha, QStringLiteral("PEDIDOSITENS"));

        // Only a receivable that is neither received nor grouped, and that no warranty has
        // changed, is generated again. It gets both customer codes, the loaded one and the new
        // one.
        if (!recebido && !agrupado && !a.GarantiaFinanceiro) {
            TFinanceiroPedido f;
            f.CodPed = a.CodPed;
            f.CodCliCarregado = a.CodCliCarregado;
            f.CodCli = a.CodCli;
            f.CodFinal = a.CodFinal;
            f.CodCondPag = a.CodCondPag;
            f.Data = a.Data.date();
            f.ValorLiquido = Arredonda(a.ValorLiquido, 2);
            GeraFinanceiro(f, true, db);
            EtapaPedido(falha, QStringLiteral("CTRECEB"));
        }
        if (a.CodCli != a.CodCliCarregado) {
            ExecutaSQL(QStringLiteral("Update TerRecItens Set CodCli = ? Where CodCli = ? And Documento = ?"),
                       {a.CodCli, a.CodCliCarregado, doc}, db);
            // A received receivable was not rebuilt above, so a change of customer moves it
            // instead.
            if (recebido && !a.GarantiaFinanceiro) TransfereFinanceiro(a.CodPed, a.CodCliCarregado, a.CodCli, db);
            EtapaPedido(falha, QStringLiteral("TERRECITENS"));
        }
        // Written inside the transaction, so the audit line exists just when the change itself was
        // saved.
        GravaAuditoria(UsuarioAtual, QStringLiteral("PEDIDOS"), a.TextoAuditoria, db);
        EtapaPedido(falha, QStringLiteral("AUDITORIA"));
    });
}

}  // namespace orv::vendas
