/*
 * Turns the terminal's open quote into an order. FechaPedido works on the screen side: it asks the
 * questions, checks customer, payment, service data, stock and credit, and gathers the result into
 * one TPedidoFechamento. GravaPedido writes that in a single transaction which starts over on a
 * conflict; GravaUmaVez is the body of one attempt and checks the quote, its lines and the stock
 * again. Refusals raised there travel back as exceptions for FechaPedido to show, and the
 * terminal's state is reset only after success. The question that splits a payment is one shared
 * function, installed beforehand through DefineDivisaoPagamento.
 */
#include "sales/FechamentoPedido.h"

#include "catalog/Estoque.h"
#include "finance/NovosDocumentos.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "sales/FormasPermitidas.h"
#include "sales/TerminalVendas.h"
#include "sales/TotaisVenda.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

namespace orv::vendas {

namespace {

// Gives a null that still carries its type, so an absent value is bound as a typed NULL instead of
// a 0 or an empty text.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
QVariant IntOuNulo(const std::optional<int>& v) { return v ? QVariant(*v) : Nulo(QMetaType::Int); }
// Text of blanks alone becomes NULL; other text is stored as it is, without trimming.
QVariant TextoOuNulo(const QString& s) { return s.trimmed().isEmpty() ? Nulo(QMetaType::QString) : QVariant(s); }
QVariant DataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : Nulo(QMetaType::QDate); }

// The static lives inside the function so that it exists at the first call, even one made while
// other units are still being initialised.
TPedeDivisao& DivisaoInstalada() {
    static TPedeDivisao f;
    return f;
}

// Reports a finished step to an optional hook. An exception thrown by the hook leaves GravaUmaVez
// just as a failing statement's would, so each step can be interrupted on purpose.
void Etapa(const TPontoFalha& falha, const char* etapa) {
    if (falha) falha(QString::fromLatin1(etapa));
}

// Why a product line's stock update found no row to change, read inside the same transaction.
[[noreturn]] void RecusaEstoqueLinha(const TLinhaFechamento& l, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Coalesce(Estoque, 0), TravaProd, UsuarioAtivo, CodProFabr From Produtos "
                                            "Where CodPro = ?"),
                             {l.CodPro}, db);
    if (!q.next())
        throw EFechamentoRecusado(QStringLiteral("%1 não encontrado no cadastro de produtos!").arg(l.CodPro));
    // The code in the product table wins; the line's own copy serves only when the table has none.
    const QString ref = q.value(3).toString().isEmpty() ? l.CodProFabr : q.value(3).toString();
    // The lock is tested before the shortage because the stock update refuses a locked product
    // even when there is plenty of it; the quantity message would then mislead.
    if (q.value(1).toString() == QLatin1String("S"))
        throw EFechamentoRecusado(QStringLiteral("Não foi possível fechar o pedido! Produtos em alteração.\r") +
                                  QStringLiteral("\rProduto ") + ref + QStringLiteral(" - ") + q.value(2).toString());
    throw EFechamentoRecusado(QStringLiteral("Não foi possível fechar o pedido!\rO Item ") + ref +
                              QStringLiteral(" só possui ") + FormataFloat(QStringLiteral("#0.00"), q.value(0).toDouble()) +
                              QStringLiteral(" em estoque!\rForam cotados ") +
                              FormataFloat(QStringLiteral("#0.00"), l.Qtd));
}

// The first phase of the order, or empty for none.
QString PrimeiraFase(const TConfigFechamento& cfg, const QString& tipoEntrega) {
    // "N" gives no phase, and neither does "E" for delivery type "C" when ClienteRetEntr is "N".
    // "S" and "A" start at "AS". What remains starts at "AR", including a blank setting and "E"
    // with another delivery type.
    const QString sep = cfg.TemEntrSep.trimmed().toUpper();
    if (sep == QLatin1String("N")) return {};
    if (tipoEntrega == QLatin1String("C") && sep == QLatin1String("E") &&
        cfg.ClienteRetEntr.trimmed().toUpper() == QLatin1String("N"))
        return {};
    return (sep == QLatin1String("S") || sep == QLatin1String("A")) ? QStringLiteral("AS") : QStringLiteral("AR");
}

// One attempt of the whole transaction, inside the transaction RepeteEmConflito opened.
int GravaUmaVez(const TPedidoFechamento& p, const TConfigFechamento& cfg, QSqlDatabase db, const TPontoFalha& falha) {
    // The date comes from the database, so the order, the stock movements and the receivable carry
    // the same day whatever the terminal's clock says.
    const QDate hoje = ValorSQL(QStringLiteral("Select Current_Date From RDB$Database"), {}, db).toDate();

    // The guard first: the quote is still open and still this seller's. The row stays locked until
    // the commit, so a second terminal closing the same quote waits here and then finds it closed.
    QSqlQuery guarda = ExecutaSQL(QStringLiteral("Update Orcamentos Set CodVen = CodVen Where CodOrc = ? And CodVen = ? "
                                                 "And CodPed Is Null"),
                                  {p.CodOrc, p.CodVen}, db);
    // No row also means that the quote is gone or belongs to another seller. The true flag is what
    // FechaPedido hands on as JaFechado.
    if (guarda.numRowsAffected() != 1) throw EFechamentoRecusado(kMsgOrcamentoJaFechado, true);
    Etapa(falha, "ORCAMENTOS");

    // The quote's lines as this transaction sees them must be the lines the seller closes: a line
    // removed or changed at another terminal since the screen was read is not sold unseen.
    {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro, Qtd From OrcamentosItens Where CodOrc = ?"), {p.CodOrc}, db);
        // Keyed by product code, so the comparison expects a code once per quote: two stored rows
        // of one code would shrink the map and the sizes would differ. A quote with services only
        // passes with both sides empty.
        QMap<int, double> gravadas;
        while (q.next()) gravadas.insert(q.value(0).toInt(), q.value(1).toDouble());
        bool iguais = gravadas.size() == p.Linhas.size();
        for (const TLinhaFechamento& l : p.Linhas)
            iguais = iguais && gravadas.contains(l.CodPro) && qAbs(gravadas.value(l.CodPro) - l.Qtd) < 1e-9;
        if (!iguais)
            throw EFechamentoRecusado(
                QStringLiteral("Os itens do orçamento foram alterados em outro terminal! Confira o orçamento e feche novamente."));
    }

    // A service order's product lines take their stock when they are written to the quote (see
    // EstoqueTomado), so the closing neither locks nor lowers it again.
    const bool ordemServico = p.Tipo == QLatin1Char('S');
    // The products whose stock this closing writes, taken in the one order every stock writer
    // uses (by code, not by the grid's line order), before anything else is written.
    if (!ordemServico) TravaProdutosDe(p.Linhas, [](const TLinhaFechamento& l) { return l.CodPro; }, db);

    // Values are bound by position: they must follow the column list, in which Cancelado takes the
    // literal 'N' and no value. CodPed is not in the list; the database assigns it and Returning
    // brings it back, since the rows written below need it.
    QSqlQuery cab = ExecutaSQL(
        QStringLiteral("Insert Into Pedidos (CodVen, CodCli, CodFinal, Data, Desconto, CodCondPag, Hora, Cancelado, "
                       "ValFrete, ValDespAce, Observacao, CodVeiculo, DataEntrada, HoraEntrada, DataSaida, HoraSaida, Km, "
                       "Prisma, ObsOS, TotalPed, TotalItens, TotalServicos, Indicador, VlrDescItens, CodOrc, TipoEntrega) "
                       "Values (?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "Returning CodPed"),
        {p.CodVen, p.CodCli, p.CodFinal, hoje, p.DescontoGeral, p.CodCondPag, QTime::currentTime(), p.Frete, p.Despesas,
         TextoOuNulo(p.Obs), IntOuNulo(p.CodVeiculo), DataOuNulo(p.DataOrc), TextoOuNulo(p.HoraEntrada),
         p.DataSaida.isValid() ? QVariant(QDateTime(p.DataSaida, QTime(0, 0))) : Nulo(QMetaType::QDateTime),
         TextoOuNulo(p.HoraSaida), IntOuNulo(p.Km), IntOuNulo(p.Prisma), TextoOuNulo(p.ObsOS),
         Arredonda(p.ValorOrcamento - p.ValorDesconto, 2), p.TotalProdutos, p.TotalServicos, IntOuNulo(p.Indicador),
         p.DescontoItens, p.CodOrc, TextoOuNulo(p.TipoEntrega.left(1))},
        db);
    if (!cab.next() || cab.value(0).toInt() <= 0)
        throw EOrvalis(QStringLiteral("\rErro ao gerar número do pedido! Tente novamente!"));
    const int codPed = cab.value(0).toInt();
    cab.finish();
    const QString numero = QString::number(codPed);
    Etapa(falha, "PEDIDOS");

    // Written inside the transaction because only now is the order number known, and so that a
    // rolled-back closing leaves no note about an order that does not exist.
    if (!p.NotaLiberacao.isEmpty()) {
        GravaAuditoria(UsuarioAtual, QStringLiteral("PEDIDOS"), p.NotaLiberacao + QStringLiteral(" PARA O PEDIDO ") + numero,
                       db);
        Etapa(falha, "AUDITORIA");
    }

    const QString terminal = NomeComputadorCatalogo();
    for (const TLinhaFechamento& l : p.Linhas) {
        // Cost as the line stands now: the product's, or the free-form text's own.
        ExecutaSQL(QStringLiteral("Insert Into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus, PrecoInf, "
                                  "Promocao, GeraCompra) Values (?, ?, ?, ?, ?, "
                                  "Coalesce((Select PD.PreCus From OrcamentosPD PD Where PD.CodOrc = ? And PD.CodPro = ?), "
                                  "(Select P.PreCus From Produtos P Where P.CodPro = ?)), ?, ?, ?)"),
                   {codPed, l.CodPro, l.Qtd, l.PreVenda, l.Desconto, p.CodOrc, l.CodPro, l.CodPro, l.PrecoInf,
                    TextoOuNulo(l.Promocao), TextoOuNulo(l.GeraCompra)},
                   db);
        // Codes below 1 are free-form lines without a product record, so their description, maker
        // and cost are copied from the quote for the order to keep its own.
        if (l.CodPro < 1)
            ExecutaSQL(QStringLiteral("Insert Into PedidosPD (CodPed, CodPro, Descricao, Fabricante, CodProFabr, PreCus) "
                                      "Select ?, CodPro, Descricao, Fabricante, CodProFabr, PreCus From OrcamentosPD "
                                      "Where CodOrc = ? And CodPro = ?"),
                       {codPed, p.CodOrc, l.CodPro}, db);
        Etapa(falha, "PEDIDOSITENS");
        // Service orders stop here: the rest of the loop is the stock update and its movement.
        if (ordemServico) continue;
        // The product row is already ours (taken above): another terminal's sale of the same
        // product committed meanwhile came back there as a conflict, before the product's
        // triggers could act on a stale stock figure, and the whole closing started again. One
        // conditional update changes the stock only with enough of it, or negative stock allowed,
        // or a release for this line; never while the product is locked for editing, so a product
        // window saved later cannot undo the sale. The movement follows, from the stock that
        // update found.
        QString sql = QStringLiteral("Update Produtos Set Estoque = Coalesce(Estoque, 0) - ? Where CodPro = ? "
                                     "And TravaProd Is Distinct From 'S'");
        // The order must match the question marks: quantity and code first, then the quantity
        // again only when the stock condition is added below.
        QVariantList valores{l.Qtd, l.CodPro};
        if (!l.Liberada) {
            sql += QStringLiteral(" And (Coalesce(Estoque, 0) >= ? Or PermiteNeg Is Distinct From 'N')");
            valores << l.Qtd;
        }
        // Old.Estoque may be NULL for a product that never had a stock figure, so New.CodPro comes
        // along as the sign that a row was really changed.
        sql += QStringLiteral(" Returning Old.Estoque, New.CodPro");
        QSqlQuery est = ExecutaSQL(sql, valores, db);
        // With no row changed the engine still answers one line, all NULL.
        if (!est.next() || est.value(1).isNull()) {
            est.finish();
            RecusaEstoqueLinha(l, db);
        }
        // NULL counts as 0, as in the update itself, so the movement's figures agree with the
        // stock just stored.
        const double antes = est.value(0).isNull() ? 0.0 : est.value(0).toDouble();
        est.finish();
        // Selling 3 from a stock of 10 records QtdMov -3, QtdAtual 7 and QtdAnterior 10. The
        // generator is not undone by a rollback, so a repeated attempt leaves gaps in CodMov.
        ExecutaSQL(QStringLiteral("Insert Into ProdutosMov (CodPro, CodMov, Data, Historico, QtdMov, QtdAtual, QtdAnterior, "
                                  "Usuario, Terminal) Values (?, Gen_ID(Gen_ProdutosMov, 1), ?, ?, ?, ?, ?, ?, ?)"),
                   {l.CodPro, hoje, QStringLiteral("VENDA PV ") + numero, -l.Qtd, antes - l.Qtd, antes, UsuarioAtual,
                    terminal},
                   db);
        Etapa(falha, "ESTOQUE");
    }

    // Services numbered 1, 2, 3 in their item order, whatever gaps deleted lines left.
    {
        QSqlQuery s = ExecutaSQL(QStringLiteral("Select CodAplic, CodServico, Valor, PrecoInf, PreCus, VencData, VencKm, "
                                                "Desconto, Qtd, DescServ, CodFor, CodAplic2, CodAplic3 From OrcamentosServicos "
                                                "Where CodOrc = ? Order By Item"),
                                 {p.CodOrc}, db);
        // The rows are read completely and the cursor closed before the inserts start.
        QVector<QVariantList> servicos;
        while (s.next()) {
            QVariantList v;
            // The 13 columns of the Select stand in the same order as the insert's columns after
            // Item and CodPed; a column added to one must be added to the other, and to this
            // count.
            for (int c = 0; c < 13; ++c) v << s.value(c);
            servicos << v;
        }
        s.finish();
        int item = 0;
        for (const QVariantList& v : servicos) {
            ExecutaSQL(QStringLiteral("Insert Into PedidosServicos (Item, CodPed, CodAplic, CodServico, Valor, PrecoInf, "
                                      "PreCus, VencData, VencKm, Desconto, Qtd, DescServ, CodFor, CodAplic2, CodAplic3) "
                                      "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, Coalesce(?, 0), ?, ?, ?, ?, ?)"),
                       QVariantList{++item, codPed} + v, db);
        }
        if (!servicos.isEmpty()) Etapa(falha, "PEDIDOSSERVICOS");
    }

    // The receivable: none at all for a condition without instalments.
    QVector<int> dias;
    QString formaCalc;
    {
        // The join yields one row per instalment and none for a condition without instalments,
        // which is how dias stays empty. Instalments after 30 and 60 days give dias = {30, 60}, in
        // NumPar order.
        QSqlQuery c = ExecutaSQL(QStringLiteral("Select C.FormaCalc, P.NumDias From CondPag C Join ParCondPag P "
                                                "On P.CodCondPag = C.CodCondPag Where C.CodCondPag = ? Order By P.NumPar"),
                                 {p.CodCondPag}, db);
        while (c.next()) {
            formaCalc = c.value(0).toString();
            dias << c.value(1).toInt();
        }
    }
    if (!dias.isEmpty()) {
        financeiro::TNovaContaReceber d;
        d.CodCli = p.CodCli;
        d.Documento = numero;
        d.Emissao = hoje;
        d.ValFat = p.ValorLiquido;
        d.CodFinal = p.CodFinal;
        d.CodPed = codPed;
        financeiro::TCondicaoParcelas c;
        // Only the first letter counts, and an empty setting is taken as "N".
        c.Periodo = QString(formaCalc.isEmpty() ? QLatin1Char('N') : formaCalc.at(0));
        c.Dias = dias;
        c.BaixaAVista = cfg.BaixaCrVista;
        // Takes the same connection, so the receivable is committed or undone together with the
        // order.
        financeiro::GravaContaReceber(d, c, db);
        Etapa(falha, "CTRECEB");
        Etapa(falha, "CTITREC");
    }

    // Mode 1 keeps no payment-form rows; in the other modes LinhasGravadas builds them from the
    // net value and the split the seller gave, if there was one.
    if (cfg.FormaPagTV != 1) {
        GravaFormaPagamento(codPed, LinhasGravadas(cfg.FormaPagTV, p.CodFinal, p.ValorLiquido, p.Divisao), db);
        Etapa(falha, "FORMAPAG");
    }

    // This closes the quote: the guard at the top accepts only a NULL CodPed, so from the commit
    // on a second closing is refused.
    ExecutaSQL(QStringLiteral("Update Orcamentos Set CodPed = ? Where CodOrc = ?"), {codPed, p.CodOrc}, db);
    ExecutaSQL(QStringLiteral("Update Vendedores Set OrcamentoCorrente = 0 Where CodVen = ?"), {p.CodVen}, db);
    Etapa(falha, "VENDEDORES");

    const QString fase = PrimeiraFase(cfg, p.TipoEntrega);
    if (!fase.isEmpty()) {
        // The phase row comes first because the order is then updated to point at its code.
        const int codFluxo = ProximoCodigo(QStringLiteral("PedidosFluxo"), QStringLiteral("CodFluxo"), QString(), db);
        ExecutaSQL(QStringLiteral("Insert Into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) "
                                  "Values (?, ?, ?, Current_Date, Current_Time, ?)"),
                   {codFluxo, codPed, UsuarioAtual.left(10), fase}, db);
        ExecutaSQL(QStringLiteral("Update Pedidos Set CodFluxo = ?, Fase = ? Where CodPed = ?"), {codFluxo, fase, codPed}, db);
        Etapa(falha, "PEDIDOSFLUXO");
    }
    return codPed;
}

}  // namespace

TConfigFechamento TConfigFechamento::Le() {
    TConfig& c = cdsConfig();
    // The settings are loaded once and then reused, so a closing works with the values already in
    // memory.
    if (!c.Carregado()) c.Carrega();
    TConfigFechamento r;
    r.FormaPagTV = c.Inteiro(QStringLiteral("FORMAPAGTV"), 0);
    r.BaixaCrVista = c.Texto(QStringLiteral("BAIXACRVISTA")) == QLatin1String("S");
    r.TemEntrSep = c.Texto(QStringLiteral("TEMENTRSEP"));
    r.ClienteRetEntr = c.Texto(QStringLiteral("CLIENTERETENTR"));
    r.ObrigaIndicador = c.Texto(QStringLiteral("OBRIGAINDICADOR")) == QLatin1String("S");
    // A stored 0 or a negative number becomes 1.
    r.NViasPV = qMax(1, c.Inteiro(QStringLiteral("NVIASPV"), 1));
    return r;
}

// Replaces the previous function. Installing an empty one turns the question off, since
// FechaPedido tests for it before calling.
void DefineDivisaoPagamento(TPedeDivisao f) { DivisaoInstalada() = std::move(f); }

int GravaPedido(const TPedidoFechamento& p, const TConfigFechamento& cfg, QSqlDatabase db, const TPontoFalha& falha) {
    int codPed = 0;
    try {
        // A conflict runs GravaUmaVez again from its first statement, so it must keep nothing
        // outside the transaction; codPed ends up with the number of the attempt that was
        // committed.
        RepeteEmConflito(
            db, [&] { codPed = GravaUmaVez(p, cfg, db, falha); }, kTentativasFechamento, kMsgFechamentoConcorrente);
    } catch (const EFechamentoRecusado&) {
        // Passed on unchanged so that the caller still gets the refusal's own words and its
        // JaFechado flag.
        throw;
    } catch (const EBancoDados& e) {
        // The refusal's Portuguese words (a trigger's own text, a key's message); the engine's never.
        throw EOrvalis(kMsgErroFechamento + e.Mensagem());
    } catch (const EOrvalis& e) {
        // A text that already starts with the prefix is not given it twice, and the message about
        // concurrent closings stands alone.
        if (e.Mensagem().startsWith(kMsgErroFechamento) || e.Mensagem() == kMsgFechamentoConcorrente) throw;
        throw EOrvalis(kMsgErroFechamento + e.Mensagem());
    }
    return codPed;
}

namespace {
// Gives the stored service lines in item order. A missing quantity counts as 1 and other missing
// figures as 0, so an incomplete row still adds up.
QVector<TServicoTotal> ServicosOrcamento(int codOrc, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select Coalesce(PrecoInf, 0), Coalesce(Qtd, 1), Coalesce(Desconto, 0), Coalesce(Valor, 0) "
                                 "From OrcamentosServicos Where CodOrc = ? Order By Item"),
                  {codOrc}, db);
    QVector<TServicoTotal> r;
    while (l.Proxima()) r << TServicoTotal{l.Real(0), l.Real(1), l.Real(2), l.Real(3)};
    return r;
}
}  // namespace

double TotalServicosOrcamento(int codOrc, QSqlDatabase db) {
    // The stored values are already under the condition's rate; added as the terminal adds them.
    QVector<TServicoTotal> servicos = ServicosOrcamento(codOrc, db);
    // The stored value takes the place of the price before the rate, and the rate passed below is
    // 0; otherwise the condition's rate would be applied a second time.
    for (TServicoTotal& s : servicos) s.PrecoInf = s.Valor;
    return Arredonda(vendas::CalculaTotais({}, servicos, 0, 0, 0, 0).Servicos, 2);
}

// Refusals found here are shown to the user and returned in r, with Foco naming the control where
// one applies. Products locked for editing are the exception: they are thrown as EOrvalis, so the
// caller must be ready to catch it.
TResultadoFechamento FechaPedido(TTerminalVendas& t, const TPontoFalha& falha) {
    TResultadoFechamento r;
    QSqlDatabase db = t.Banco();
    const TConfigFechamento cfg = TConfigFechamento::Le();
    // A note left from an earlier attempt must not reach this order; what the text holds after the
    // checks is copied into p further down.
    t.NotaLiberacao.clear();

    // A general discount the lines do not allow is dropped before anything is asked.
    if (!t.ValidaDescontoGeral()) {
        r.Foco = QStringLiteral("edtDescontoPerc");
        return r;
    }
    if (!Confirma(kMsgDesejaFechar)) return r;

    // The service-order page's fields are kept in the quote row.
    TPedidoFechamento p;
    int numServicos = 0;
    // With no stored quote there is no row to read, so the vehicle fields stay unset and the
    // service count stays 0.
    if (t.OrcamentoAtual != 0) {
        TLeituraSQL l(QStringLiteral("Select CodVeiculo, Km, Prisma, HoraEntrada, DataSaida, HoraSaida, ObsOS, Data, "
                                     "(Select Count(*) From OrcamentosServicos S Where S.CodOrc = O.CodOrc) "
                                     "From Orcamentos O Where CodOrc = ?"),
                      {t.OrcamentoAtual}, db);
        if (l.Proxima()) {
            // Columns that are NULL leave the optional unset, which lets the checks below tell a
            // missing value from a typed 0.
            if (!l.Nulo(0)) p.CodVeiculo = l.Inteiro(0);
            if (!l.Nulo(1)) p.Km = l.Inteiro(1);
            if (!l.Nulo(2)) p.Prisma = l.Inteiro(2);
            p.HoraEntrada = l.Texto(3);
            p.DataSaida = l.Data(4);
            p.HoraSaida = l.Texto(5);
            p.ObsOS = l.Texto(6);
            p.DataOrc = l.Data(7);
            numServicos = l.Inteiro(8);
        }
    }

    // A quote with services and no product lines may be closed; only one with neither is turned
    // away.
    if (t.Linhas.isEmpty() && numServicos == 0) {
        MostraAviso(kMsgSemItens);
        return r;
    }
    // Shows the message, records where the focus goes and returns r, so each check can refuse in a
    // single return statement.
    auto recusa = [&](const QString& msg, const char* foco, bool servicos = false) {
        MostraAviso(msg);
        r.Foco = QString::fromLatin1(foco);
        r.PaginaServicos = servicos;
        return r;
    };
    // A typed name is enough without a customer code; only when both are missing is the closing
    // refused.
    if (t.CodCli == 0 && t.NomeCli.trimmed().isEmpty()) return recusa(kMsgClienteObrigatorio, "mseCodCli");
    if (!t.CodFinal) return recusa(kMsgFinalizadoraObrigatoria, "mseCodFinal");
    // The customer, the payment form and the condition as they stand now: one made inactive, or
    // taken off the customer's or the form's list, since the quote was typed is refused here.
    const std::optional<TRecusaFormaPagamento> forma = ValidaFormaPagamento(t.CodCli, *t.CodFinal, t.CodCondPag.value_or(-1), db);
    if (forma && forma->Campo == TRecusaFormaPagamento::Cliente) return recusa(forma->Mensagem, "mseCodCli");
    if (forma && forma->Campo == TRecusaFormaPagamento::Finalizadora) return recusa(kMsgFinalizadoraInvalida, "mseCodFinal");
    // ValidaFormaPagamento was given -1 for a missing condition, so this test has to precede the
    // next one: otherwise an empty field would be reported as an invalid condition.
    if (!t.CodCondPag) return recusa(kMsgCondPagObrigatoria, "mseCodCondPag");
    if (forma) return recusa(kMsgCondPagInvalida, "mseCodCondPag");
    if (numServicos > 0) {
        if (!p.CodVeiculo) return recusa(kMsgVeiculoObrigatorio, "edtPlaca", true);
        if (!p.Km) return recusa(kMsgKmObrigatorio, "edtKm", true);
    }
    if (cfg.ObrigaIndicador && !t.Indicador) return recusa(kMsgIndicadorObrigatorio, "mseIndicador");
    if (t.TipoEntrega.isEmpty()) return recusa(kMsgTipoEntregaObrigatorio, "cbbTipoEntrega");
    // An hour field that holds only ":" is an empty mask and counts as blank.
    if (numServicos > 0 && (!p.DataSaida.isValid() || p.HoraSaida.trimmed().isEmpty() ||
                            p.HoraSaida.trimmed() == QLatin1String(":"))) {
        if (!Confirma(kMsgSaidaVeiculo)) {
            r.Foco = QStringLiteral("edtDataSaida");
            r.PaginaServicos = true;
            return r;
        }
        // After the seller agrees, only the missing part is filled in: a date given without an
        // hour keeps its date and takes the current time.
        if (!p.DataSaida.isValid()) p.DataSaida = QDate::currentDate();
        if (p.HoraSaida.trimmed().isEmpty() || p.HoraSaida.trimmed() == QLatin1String(":"))
            p.HoraSaida = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    }

    // A quote closed at another terminal meanwhile ends here with nothing written; the terminal
    // then moves on to a new quote.
    const auto jaFechado = [&] {
        // Quote number 0 has no row that another terminal could have closed. A missing row or a
        // NULL CodPed also counts as not closed.
        if (t.OrcamentoAtual == 0) return false;
        const QVariant p = ValorLeitura(QStringLiteral("Select CodPed From Orcamentos Where CodOrc = ?"), {t.OrcamentoAtual}, db);
        if (!p.isValid() || p.isNull()) return false;
        MostraErro(kMsgOrcamentoJaFechado);
        r.JaFechado = true;
        return true;
    };
    if (t.CabecalhoAlterado) {
        try {
            t.GravaCabecalho();
        } catch (const EOrvalis& e) {
            // Saving the header can fail precisely because the quote was closed elsewhere, so that
            // cause is looked for first and reported in place of the raw error.
            if (jaFechado()) return r;
            MostraErro(e.Mensagem());
            return r;
        }
    }
    if (jaFechado()) return r;

    // Stock of every registered product at the closing; a supervisor's release is remembered per
    // line so that the transaction's stock guard lets that line go below zero.
    QVector<TLinhaFechamento> linhas;
    QList<int> codigos;
    for (const TLinhaOrcamento& l : t.Linhas) {
        TLinhaFechamento x;
        x.CodPro = l.CodPro;
        x.CodProFabr = l.CodProFabr;
        x.Qtd = l.Qtd;
        x.PreVenda = l.PreVenda;
        x.Desconto = l.Desconto;
        x.PrecoInf = l.PrecoInf;
        x.Promocao = l.Promocao;
        x.GeraCompra = l.GeraCompra;
        // Only registered products have stock to check; free-form lines go on with Liberada as it
        // was constructed.
        if (l.CodPro > 0) {
            TProdutoEstoque pe;
            TLeituraSQL e(QStringLiteral("Select Coalesce(Estoque, 0), PermiteNeg, CodProFabr From Produtos Where CodPro = ?"),
                          {l.CodPro}, db);
            if (e.Proxima()) {
                pe.Estoque = e.Real(0);
                pe.PermiteNeg = e.Texto(1);
                pe.CodProFabr = e.Texto(2);
            }
            e.Fecha();
            if (pe.CodProFabr.isEmpty()) pe.CodProFabr = l.CodProFabr;
            const TDecisaoEstoque d = DecideEstoque(pe, QStringLiteral("F"), t.TipoOrcamento == QLatin1Char('S'), l.Qtd);
            // Stands in when the terminal has no Autorizador: it answers that nobody released the
            // line.
            const TAutorizador semSupervisor = [](const QString&, const QString&) { return std::optional<QString>(); };
            if (RecusaEstoque(d, Dialogos(), t.Autorizador ? t.Autorizador : semSupervisor,
                              [&](const QString& usuario, const QString& texto) {
                                  // Recorded before the closing's transaction opens, so rolling
                                  // that back does not remove it.
                                  GravaAuditoria(usuario, QStringLiteral("PEDIDOS"), texto, db);
                              }))
                return r;
            // A line that gets here with a decision other than Permite was let through by
            // RecusaEstoque, and the transaction then drops its stock condition. The lock on
            // products being edited still applies to it.
            x.Liberada = d.Acao != TAcaoEstoque::Permite;
        }
        codigos << l.CodPro;
        if (l.CodProFabr.trimmed().isEmpty()) {
            MostraErro(QStringLiteral("O produto %1 não possui código do fabricante!").arg(l.CodPro));
            return r;
        }
        linhas << x;
    }

    // An empty list would produce "In ()", which is not valid SQL; three products give "In
    // (?,?,?)".
    if (!codigos.isEmpty()) {
        QStringList marcas;
        QVariantList valores;
        for (int c : codigos) {
            marcas << QStringLiteral("?");
            valores << c;
        }
        TLeituraSQL tr(QStringLiteral("Select CodProFabr, UsuarioAtivo From Produtos Where TravaProd = 'S' And CodPro In (") +
                           marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                       valores, db);
        QString travados;
        while (tr.Proxima())
            travados += QStringLiteral("\rProduto ") + tr.Texto(0) + QStringLiteral(" - ") + tr.Texto(1);
        // Collects the locked products into one message before anything of the order is written.
        // The stock update tests the lock again, since a product may be locked after this reading.
        if (!travados.isEmpty())
            throw EOrvalis(QStringLiteral("Não foi possível fechar o pedido! Produtos em alteração.\r") + travados);
    }

    if (!t.VerificaCredito()) return r;

    p.CodOrc = t.OrcamentoAtual;
    p.Tipo = t.TipoOrcamento;
    p.CodVen = t.Vendedor.Codigo;
    p.CodCli = t.CodCli;
    p.CodFinal = *t.CodFinal;
    p.CodCondPag = *t.CodCondPag;
    p.DescontoGeral = t.DescontoGeral;
    p.Frete = t.Frete;
    p.Despesas = t.DespAcessoria;
    p.Obs = t.Obs;
    p.Indicador = t.Indicador;
    p.TipoEntrega = t.TipoEntrega;
    // The date stored with the quote is preferred; the terminal's serves when that row gave none.
    if (!p.DataOrc.isValid()) p.DataOrc = t.Data;
    p.Linhas = linhas;
    // The same totals function as the terminal's screen, over the stored service lines.
    const vendas::TTotaisOrcamento totais =
        vendas::CalculaTotais(t.Linhas, numServicos > 0 ? ServicosOrcamento(p.CodOrc, db) : QVector<TServicoTotal>(), t.TaxaCondPag(),
                              t.DescontoGeral, p.Frete, p.Despesas);
    p.TotalProdutos = totais.Produtos;
    p.TotalServicos = Arredonda(totais.Servicos, 2);
    p.ValorOrcamento = totais.ValorOrcamento;
    p.ValorDesconto = totais.ValorDesconto;
    p.ValorLiquido = totais.ValorLiquido;
    double descItens = 0;
    // Each line adds its rounded gross less its own total: 3 x 20,00 with a total of 54,00 adds
    // 6,00.
    for (const TLinhaOrcamento& l : t.Linhas) descItens += Arredonda(l.Qtd * l.PreVenda, 2) - l.Total();
    p.DescontoItens = Arredonda(descItens, 2);
    p.NotaLiberacao = t.NotaLiberacao;

    // Comes after the totals because the split is asked for the net value. With no function
    // installed the closing goes on without a split.
    if (cfg.FormaPagTV == 2 && DivisaoInstalada()) {
        const auto divisao = DivisaoInstalada()(p.CodFinal, p.ValorLiquido);
        // No answer means the seller gave up; the quote stays open and no order is written.
        if (!divisao) return r;
        p.Divisao = *divisao;
    }

    try {
        r.CodPed = GravaPedido(p, cfg, db, falha);
    } catch (const EFechamentoRecusado& e) {
        MostraErro(e.Mensagem());
        r.JaFechado = e.JaFechado;
        return r;
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return r;
    }
    // Reached only once the order is committed. On the error paths above the terminal keeps its
    // quote, so the seller can correct it and close again.
    t.NotaLiberacao.clear();
    t.OrcamentoAtual = 0;
    t.Vendedor.OrcamentoCorrente = 0;
    t.CabecalhoAlterado = false;
    return r;
}

}  // namespace orv::vendas
