/*
 * Reads and writes the receivable of a sales order: a CtReceb document and its CtItRec
 * instalments, keyed by customer and by the order number as text. VerificaRecebimento condenses
 * those rows into a mark whose words are themselves the state that Recebido() and Agrupado() test.
 * ConfereRecebimento repeats that reading under row locks and compares it with what the user saw,
 * so it belongs before the functions that change rows. GeraFinanceiro and LancaCredito fill the
 * same document structure for GravaContaReceber, while TransfereFinanceiro only rekeys what is
 * stored.
 */
#include "sales/pedidos/FinanceiroPedido.h"

#include "finance/NovosDocumentos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/ValoresPadrao.h"

namespace orv::vendas {

namespace {

// A null that still carries its column type, for binding a parameter without a value.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }

// Loads the configuration at the first read that finds it unloaded; reading through here keeps the
// functions below independent of who ran before them.
TConfig& Config() {
    TConfig& c = cdsConfig();
    if (!c.Carregado()) c.Carrega();
    return c;
}

// A missing, zero or negative code becomes no account at all, so the documents never point at
// account 0.
std::optional<int> ContaVendas() {
    const int conta = Config().Inteiro(QStringLiteral("CODCONTAVENDAS"), 0);
    return conta > 0 ? std::optional<int>(conta) : std::nullopt;
}

}  // namespace

// The queries run in order of precedence. One instalment paid outside any group settles the
// answer, even if others are open or grouped; only then is a group looked for, and last whether
// that group's own document was paid.
TStatusRecebimento VerificaRecebimento(int codCli, int codPed, QSqlDatabase db) {
    TStatusRecebimento s;
    const QString doc = QString::number(codPed);
    {
        // The left join keeps payments that have no cashier row; an inner join would lose the ones
        // received manually.
        TLeituraSQL l(QStringLiteral("Select First 1 TI.CodTR From CtItRec CI Left Join TerRecItens TI "
                                     "On TI.CodCli = CI.CodCli And TI.Documento = CI.Documento "
                                     "Where CI.CodCli = ? And CI.Documento = ? And CI.DataPagto Is Not Null "
                                     "And Coalesce(CI.DocGrupo, '') = ''"),
                      {codCli, doc}, db);
        if (l.Proxima()) {
            // A null CodTR means the payment has no cashier item, hence MANUAL. DocGrupo stays
            // empty on this return.
            s.Marca = l.Nulo(0) ? QStringLiteral("RECEBIDO - MANUAL") : QStringLiteral("RECEBIDO - TR ") + l.Texto(0);
            return s;
        }
    }
    {
        TLeituraSQL l(QStringLiteral("Select DocGrupo From CtItRec Where CodCli = ? And Documento = ? Order By NPrest"),
                      {codCli, doc}, db);
        // The loop does not stop at the first group: with instalments in groups A and then B,
        // DocGrupo ends as B, the last non-blank one by NPrest.
        while (l.Proxima())
            if (!l.Texto(0).trimmed().isEmpty()) {
                s.Marca = QStringLiteral("AGRUPAMENTO");
                s.DocGrupo = l.Texto(0).trimmed();
            }
    }
    // Neither paid nor grouped: the mark stays empty and Visivel() is false.
    if (!s.Agrupado()) return s;
    TLeituraSQL l(QStringLiteral("Select First 1 TI.CodTR From CtItRec CI Join TerRecItens TI "
                                 "On TI.CodCli = CI.CodCli And TI.Documento = CI.Documento "
                                 "Where CI.CodCli = ? And CI.Documento = ? And CI.DataPagto Is Not Null"),
                  {codCli, s.DocGrupo}, db);
    // The new mark contains both words, so Recebido() and Agrupado() are both true from here.
    // Without a paid group instalment the plain AGRUPAMENTO mark remains.
    if (l.Proxima()) {
        s.Marca = l.Nulo(0) ? QStringLiteral("AGRUPAMENTO(RECEBIDO MANUAL)")
                            : QStringLiteral("AGRUPAMENTO(RECEBIDO TR ") + l.Texto(0) + QLatin1Char(')');
        s.TamanhoFonte = 12;
    }
    return s;
}

// The instalments are locked before the status is read, so the state compared with `visto` cannot
// change under the caller's later writes.
TRecebimentoGravado ConfereRecebimento(int codCli, int codPed, const TStatusRecebimento& visto, QSqlDatabase db) {
    const QString doc = QString::number(codPed);
    TRecebimentoGravado r;
    {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select ValPrest, DataPagto, DocGrupo From CtItRec Where CodCli = ? And Documento = ? "
                                                "Order By NPrest With Lock"),
                                 {codCli, doc}, db);
        // Rows are locked as they are fetched, so the loop must run to the end. Only paid
        // instalments with a blank group add up: 100 paid, 50 paid inside a group and 50 open give
        // 100.
        while (q.next())
            if (!q.value(1).isNull() && q.value(2).toString().trimmed().isEmpty()) r.ValorRecebido += q.value(0).toDouble();
    }
    r.ValorRecebido = Arredonda(r.ValorRecebido, 2);
    r.Status = VerificaRecebimento(codCli, codPed, db);
    // Only the two flags are compared, not the marks: a receipt that went from manual to a cashier
    // one is still a receipt and passes.
    if (r.Status.Recebido() != visto.Recebido() || r.Status.Agrupado() != visto.Agrupado())
        throw EOrvalis(kMsgRecebimentoAlterado.arg(codPed));
    return r;
}

// The query selects a constant, so a valid value simply means that a matching row exists.
bool RecebidoEmCaixaAberto(int codCli, int codPed, QSqlDatabase db) {
    return ValorLeitura(QStringLiteral("Select First 1 1 From TerRecItens TI Join TerRec T On T.CodTR = TI.CodTR "
                                       "Where TI.Documento = ? And TI.CodCli = ? And T.Fechado = 'N'"),
                        {QString::number(codPed), codCli}, db)
        .isValid();
}

void GeraFinanceiro(const TFinanceiroPedido& f, bool Regerar, QSqlDatabase db) {
    const QString doc = QString::number(f.CodPed);
    // What is about to be deleted must still be the open receivable the user saw: a receipt, a
    // grouping, a remittance or a credit-bureau report made meanwhile is never thrown away here.
    {
        // An aggregate without Group By returns one row even when there are no instalments; its
        // sums are then null, read as 0, and nothing is refused.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select "
                                                "Sum(Case When DataPagto Is Not Null Or Coalesce(DocGrupo, '') <> '' Then 1 Else 0 End), "
                                                "Sum(Case When Coalesce(FezRemessa, 0) <> 0 Then 1 Else 0 End), "
                                                "Sum(Case When Coalesce(StatusSerasa, 0) <> 0 Then 1 Else 0 End) "
                                                "From CtItRec Where CodCli = ? And Documento = ?"),
                                 {f.CodCliCarregado, doc}, db);
        if (q.next()) {
            if (q.value(0).toInt() > 0)
                throw EOrvalis(QStringLiteral("O pedido %1 foi recebido ou agrupado em outro terminal!\r"
                                              "Carregue o pedido novamente.")
                                   .arg(f.CodPed));
            if (q.value(1).toInt() > 0)
                throw EOrvalis(QStringLiteral("Parcela do pedido %1 já foi enviada ao banco em remessa!\r"
                                              "Retire-a da remessa no contas a receber antes de alterar o financeiro do pedido.")
                                   .arg(f.CodPed));
            if (q.value(2).toInt() > 0)
                throw EOrvalis(QStringLiteral("Parcela do pedido %1 já foi informada ao Serasa!\r"
                                              "Retire a informação no contas a receber antes de alterar o financeiro do pedido.")
                                   .arg(f.CodPed));
        }
    }
    // Must be read before the deletes, which would make the answer always no. An order that had no
    // document does not gain one here.
    const bool existia =
        Regerar && ExecutaSQL(QStringLiteral("Select 1 From CtReceb Where CodCli = ? And Documento = ?"),
                              {f.CodCliCarregado, doc}, db)
                       .next();
    // Instalments go first because they depend on the document's key. Both deletes use the
    // customer the rows are stored under, which may differ from the CodCli they are rewritten for.
    ExecutaSQL(QStringLiteral("Delete From CtItRec Where CodCli = ? And Documento = ?"), {f.CodCliCarregado, doc}, db);
    ExecutaSQL(QStringLiteral("Delete From CtReceb Where CodCli = ? And Documento = ?"), {f.CodCliCarregado, doc}, db);
    if (!Regerar || !existia) return;

    QVector<int> dias;
    QString formaCalc;
    {
        // Each row is one instalment with the condition's FormaCalc repeated on it; ordering by
        // NumPar puts the first instalment's days first in the list.
        QSqlQuery c = ExecutaSQL(QStringLiteral("Select C.FormaCalc, P.NumDias From CondPag C Join ParCondPag P "
                                                "On P.CodCondPag = C.CodCondPag Where C.CodCondPag = ? Order By P.NumPar"),
                                 {f.CodCondPag}, db);
        while (c.next()) {
            formaCalc = c.value(0).toString().trimmed();
            dias << c.value(1).toInt();
        }
    }
    // The old receivable is already deleted at this point, so the order is left without one.
    if (dias.isEmpty()) return;
    financeiro::TNovaContaReceber d;
    d.CodCli = f.CodCli;
    d.Documento = doc;
    d.Emissao = f.Data;
    d.ValFat = f.ValorLiquido;
    d.CodFinal = f.CodFinal;
    d.CodPed = f.CodPed;
    d.CodConta = ContaVendas();
    financeiro::TCondicaoParcelas c;
    // Only the first character of FormaCalc is used, and a blank one counts as 'N'.
    c.Periodo = QString(formaCalc.isEmpty() ? QLatin1Char('N') : formaCalc.at(0));
    c.Dias = dias;
    c.BaixaAVista = Config().Texto(QStringLiteral("BAIXACRVISTA")) == QLatin1String("S");
    financeiro::GravaContaReceber(d, c, db);
}

void TransfereFinanceiro(int codPed, int codCliAntigo, int codCliNovo, QSqlDatabase db) {
    // The document's key carries its instalments along (ON UPDATE CASCADE), every column unchanged.
    try {
        const std::optional<int> conta = ContaVendas();
        // Only the document row is updated. Its account is set to the one configured now, or null
        // without one. An order without a receivable matches no row and passes silently.
        ExecutaSQL(QStringLiteral("Update CtReceb Set CodCli = ?, CodPed = ?, CodConta = ? Where CodCli = ? And Documento = ?"),
                   {codCliNovo, codPed, conta ? QVariant(*conta) : Nulo(QMetaType::Int), codCliAntigo, QString::number(codPed)},
                   db);
    } catch (const EBancoDados& e) {
        if (e.ChaveEstrangeira())
            throw EOrvalis(QStringLiteral("Parcelas do pedido %1 estão ligadas a cheques do cliente!\r"
                                          "Desfaça a ligação no contas a receber antes de trocar o cliente.")
                               .arg(codPed));
        if (e.ChaveDuplicada())
            throw EOrvalis(QStringLiteral("O novo cliente já possui um documento %1 no contas a receber!").arg(codPed));
        // Any other refusal goes on with its type intact, so the caller can still tell a
        // concurrency conflict from the rest.
        throw;
    }
}

QString LancaCredito(const TLancamentoCredito& c, QSqlDatabase db) {
    const QString doc = c.Documento.isEmpty() ? financeiro::ProximoDocCredito(c.CodCli, db) : c.Documento;
    // The date comes from the server, so a workstation's wrong clock cannot date a credit.
    const QDate hoje = ValorSQL(QStringLiteral("Select Current_Date From RDB$Database"), {}, db).toDate();
    // The sign given does not matter: 150 and -150 both become -150, used for the document and its
    // single instalment alike.
    const double v = -qAbs(c.Valor);
    financeiro::TNovaContaReceber d;
    d.CodCli = c.CodCli;
    d.Documento = doc;
    d.Emissao = hoje;
    d.ValFat = v;
    d.CodPed = c.CodPed;
    d.CodConta = ContaVendas();
    // A longer note is cut to 60 characters, not refused.
    d.Observacao = c.Observacao.left(60);
    financeiro::TNovaParcelaReceber p;
    p.NPrest = 1;
    p.ValPrest = v;
    p.DataVenc = c.Vencimento.isValid() ? c.Vencimento : hoje;
    p.Especie = financeiro::kEspecieCredito;
    p.PedOrigem = c.CodPed;
    p.DocGrupoPvOrigem = c.DocGrupoOrigem;
    financeiro::GravaContaReceber(d, {p}, db);
    return doc;
}

QString TextoErroPedido(const EBancoDados& e) {
    // Tested first, so that a conflict gets the fixed message instead of the database's text.
    if (ConflitoConcorrencia(e)) return kMsgConflito;
    // A trigger's refusal is its own message; anything else the system's words for it.
    return e.Mensagem();
}

int DiasVencimentoCredito(QSqlDatabase db) {
    // The first row whose field matches, in any letter case, decides. " 30 " gives 30; "30 dias"
    // does not convert and gives 0.
    for (const TValorPadrao& v : LeValoresPadrao(QStringLiteral("frmPV"), db))
        if (v.Campo.compare(QLatin1String("edtValCred"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int n = v.Valor.trimmed().toInt(&ok);
            return ok ? n : 0;
        }
    return 0;
}

}  // namespace orv::vendas
