/*
 * Loads, saves, approves, emits and deletes purchase orders and their items, and prepares product
 * cost changes, button states and the supplier e-mail. The Autorizado time doubles as the version
 * of an order: saving the order or an item first takes the order row, provided that time is still
 * the one the window holds. The change follows, then the approval is renewed or withdrawn, and the
 * audit line is written, all before one Confirma. Approval, emission and deletion carry their
 * condition in the statement itself. The caller's TOrdemCompra is updated along the way, so its
 * Autorizado must be carried into the next call.
 */
#include "purchasing/orders/OrdensCompra.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "pricing/FormulasPreco.h"

#include <QSqlQuery>
#include <QVariant>

namespace orv::compras {

// Audit entries are split over two modules: saves, deletions and item changes go under this one,
// approvals and emissions under the next.
const QString kModuloOrdemCompra = QStringLiteral("ORDEMCOMPRA");
const QString kModuloAutorizacaoOrdem = QStringLiteral("ORDEM DE COMPRA");
const QString kMsgOrdemNaoEncontrada =
    QStringLiteral("Ordem de compra não encontrada! Pode ter sido excluída por outro usuário.");
// Raised when the order still exists but its approval time differs from the one read, whether it
// was approved, approved again or withdrawn.
const QString kMsgOrdemAlterada =
    QStringLiteral("A ordem de compra foi aprovada ou alterada em outro computador. Carregue-a novamente.");

namespace {

// Counts all attempts, the first included: the error of the tenth goes to the caller.
constexpr int kTentativasNumero = 10;

// A null that still carries its type, so that the binding knows what kind of column it is for.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
// An invalid time stands for "not approved" in memory and null in the table; this turns the one
// into the other.
QVariant DataHora(const QDateTime& d) { return d.isValid() ? QVariant(d) : Nulo(QMetaType::QDateTime); }
// Blank text is stored as null, other text without its outer spaces.
QVariant TextoOuNulo(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? Nulo(QMetaType::QString) : QVariant(t);
}

// Seconds only: what the column keeps of "now", so the state the window holds compares equal.
QDateTime Agora() {
    QDateTime d = QDateTime::currentDateTime();
    // A QTime built from three parts has 0 milliseconds: 14:05:09.734 becomes 14:05:09.000. With
    // the fraction kept, the next TomaOrdem could find the stored time different from the one in
    // memory.
    d.setTime(QTime(d.time().hour(), d.time().minute(), d.time().second()));
    return d;
}

// The number is filled in first and the texts together in a single call, so a percent sign
// followed by a digit in a supplier's name is not taken for a place to fill.
QString LinhaAutorizacao(const TOrdemCompra& o, const QString& acao, const QString& usuario) {
    return QStringLiteral("A ordem de Compra num. %1, para o fornecedor %2, foi %3 pelo usuário %4 pelo comprador %5 "
                          "na data %6.")
        .arg(o.Codigo)
        .arg(o.NomeFor, acao, usuario, o.NomeVen, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// The order row taken for the write, as loaded: its lock serializes the writers of its items.
// Throws when the order is gone or its approval is not what the window holds.
void TomaOrdem(const TOrdemCompra& o, const QDateTime& autorizadoLido, QSqlDatabase db) {
    // Sets a column to itself, to lock the row without changing it. "is not distinct from" counts
    // two nulls as equal; with "=" an order not yet approved would never match.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set Referencia = Referencia "
                                            "Where CodPedCompra = ? and OrdemCompra = 'S' "
                                            "and Autorizado is not distinct from ?"),
                             {o.Codigo, DataHora(autorizadoLido)}, db);
    if (q.numRowsAffected() == 1) return;
    // No row was taken, so a second look separates an order that is gone from one whose approval
    // changed.
    if (ValorSQL(QStringLiteral("Select 1 From PedidoDeCompra Where CodPedCompra = ? and OrdemCompra = 'S'"), {o.Codigo}, db)
            .isNull())
        throw EOrvalis(kMsgOrdemNaoEncontrada);
    throw EOrvalis(kMsgOrdemAlterada);
}

// The approval after a change of an approved order: approved again by a user who may approve (new
// time, its line), taken back otherwise.
TResultadoOrdem ReaprovaOuDevolve(TOrdemCompra& o, const QString& usuario, bool podeAutorizar, QSqlDatabase db) {
    TResultadoOrdem r;
    // Without an approval there is nothing to renew or withdraw, so the change needs no further
    // write here.
    if (!o.Aprovada()) return r;
    if (podeAutorizar) {
        // The new time goes into o as well as into the table, so that the next change made from
        // the same window still passes TomaOrdem.
        o.Autorizado = Agora();
        ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set Autorizado = ? Where CodPedCompra = ?"), {o.Autorizado, o.Codigo}, db);
        GravaAuditoria(usuario, kModuloAutorizacaoOrdem, LinhaAutorizacao(o, QStringLiteral("autorizada"), usuario), db);
        r.Aprovada = true;
    } else {
        // An invalid time in o matches the null written below; the caller learns of it through
        // PrecisaAprovacao.
        o.Autorizado = QDateTime();
        ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set Autorizado = Null Where CodPedCompra = ?"), {o.Codigo}, db);
        r.PrecisaAprovacao = true;
    }
    return r;
}

}  // namespace

std::optional<TOrdemCompra> LeOrdemCompra(int codigo, QSqlDatabase db) {
    // Only rows marked OrdemCompra 'S' count as orders here; any other number gives nullopt. The
    // left joins keep an order whose supplier or buyer is not on file.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select P.CodFor, P.CodVen, P.Autorizado, P.Emitido, V.NomeVen, F.NomeFor, "
                                            "P.Data, P.Referencia From PedidoDeCompra P "
                                            "Left Join Fornecedores F on F.CodFor = P.CodFor "
                                            "Left Join Vendedores V on V.CodVen = P.CodVen "
                                            "Where P.CodPedCompra = ? and P.OrdemCompra = 'S'"),
                             {codigo}, db);
    if (!q.next()) return std::nullopt;
    TOrdemCompra o;
    o.Codigo = codigo;
    o.CodFor = q.value(0).toInt();
    o.CodVen = q.value(1).toInt();
    // A null column becomes an invalid QDateTime, the form in which this code holds "not approved"
    // and, on the next line, "not emitted".
    o.Autorizado = q.value(2).toDateTime();
    o.Emitido = q.value(3).toDateTime();
    o.NomeVen = q.value(4).toString();
    o.NomeFor = q.value(5).toString();
    o.Data = q.value(6).toDateTime();
    o.Referencia = q.value(7).toString();
    return o;
}

std::vector<TItemOrdemCompra> ItensOrdemCompra(int codigo, QSqlDatabase db) {
    std::vector<TItemOrdemCompra> r;
    // Texts come from the product when there is one, otherwise from what was typed on the item.
    // The join asks for CodPro above 0, so items numbered 0 or below, the unregistered ones, keep
    // their own texts. "Order By 5" is the description, the fifth column; CodPro settles ties.
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Select I.CodPro, Coalesce(P.ReferenciaInterna, I.RefInterna, ''), "
                       "Coalesce(P.CodProFabr, I.CodFabr, ''), Coalesce(P.CNA, ''), "
                       "Coalesce(D.DescDescPro, I.DescPro, ''), Coalesce(F.DesFabr, I.Fabricante, ''), "
                       "Coalesce(P.CodUn, ''), Coalesce(I.Obs, ''), I.Qtde, I.Precus, "
                       "Coalesce(P.PreCus, 0), Coalesce(P.MargLuc, 0), Coalesce(P.PreVenda, 0) "
                       "From PedidoDeCompraItens I "
                       "Left Join Produtos P on P.CodPro = I.CodPro and I.CodPro > 0 "
                       "Left Join DescProd D on D.CodDescPro = P.CodDescPro "
                       "Left Join Fabricantes F on F.CodFabr = P.CodFabr "
                       "Where I.CodPedCompra = ? Order By 5, I.CodPro"),
        {codigo}, db);
    while (q.next()) {
        TItemOrdemCompra i;
        i.CodPro = q.value(0).toInt();
        i.ReferenciaInterna = q.value(1).toString();
        i.CodProFabr = q.value(2).toString();
        i.CNA = q.value(3).toString();
        i.Descricao = q.value(4).toString();
        i.Fabricante = q.value(5).toString();
        i.CodUn = q.value(6).toString();
        i.Obs = q.value(7).toString();
        i.Qtde = q.value(8).toDouble();
        // The price agreed on this order; the next three values are the product's own current
        // cost, margin and sale price, with null read as 0. GravaCustoProduto compares against
        // them in the same form.
        i.Precus = q.value(9).toDouble();
        i.Custo = q.value(10).toDouble();
        i.MargLuc = q.value(11).toDouble();
        i.PreVenda = q.value(12).toDouble();
        r.push_back(i);
    }
    return r;
}

QString RotuloItens(size_t n) { return QStringLiteral("%1 Itens").arg(n); }

// Joins the pieces as they are, so verbo must bring its own spaces on both sides: " inclui a ordem
// " with order 57 gives "inclui a ordem num. 57".
QString TextoAuditoriaOrdem(const QString& verbo, const QString& usuario, const TOrdemCompra& o,
                            const QString& rotuloItens, const QDateTime& agora) {
    return QStringLiteral("O usuário ") + usuario + verbo + QStringLiteral("num. ") + QString::number(o.Codigo) +
           QStringLiteral(" para o fornecedor ") + o.NomeFor + QStringLiteral(" com ") + rotuloItens +
           QStringLiteral(" item(s) pelo comprador ") + o.NomeVen + QStringLiteral(" no dia ") +
           agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char('.');
}

// Takes a number, inserts the order unapproved and logs it, starting again when another
// workstation took the number first. The transaction lives inside the try block, so a failed
// attempt has left it before the next one opens its own. The order's fields in o change only on
// success.
int IncluiOrdemCompra(TOrdemCompra& o, const QString& rotuloItens, const QString& usuario, QSqlDatabase db) {
    for (int tentativa = 1;; ++tentativa) {
        try {
            TTransacao t(db);
            // The number is only a proposal until the insert succeeds: two workstations may read
            // the same one, and the primary key decides between them.
            const int cod = ProximoCodigo(QStringLiteral("PedidoDeCompra"), QStringLiteral("CodPedCompra"), QString(), db);
            const QDateTime agora = Agora();
            ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompra (CodPedCompra, Data, Autorizado, CodVen, CodFor, "
                                      "Referencia, OrdemCompra) Values (?, ?, Null, ?, ?, ?, 'S')"),
                       {cod, agora, o.CodVen, o.CodFor, TextoOuNulo(o.Referencia.toUpper())}, db);
            // The audit line needs the new number, but o must not show it before the commit, so a
            // copy carries it.
            TOrdemCompra nova = o;
            nova.Codigo = cod;
            GravaAuditoria(usuario, kModuloOrdemCompra,
                           TextoAuditoriaOrdem(QStringLiteral(" inclui a ordem "), usuario, nova, rotuloItens, agora), db);
            t.Confirma();
            o.Codigo = cod;
            o.Data = agora;
            o.Autorizado = QDateTime();
            return cod;
        } catch (const EBancoDados& e) {
            // Retries only for a number already taken or a concurrency conflict. The closing quote
            // in the searched text ends the key's name, so a longer name that starts the same way
            // does not match. Any other error, or the tenth failure, is passed on.
            if (!((e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("PK_PEDIDODECOMPRA\""))) ||
                  ConflitoConcorrencia(e)) ||
                tentativa >= kTentativasNumero)
                throw;
        }
    }
}

// Saves the header of an existing order. autorizadoLido is the approval time as loaded, and the
// save goes through only while the table still holds it.
TResultadoOrdem AlteraOrdemCompra(TOrdemCompra& o, const QDateTime& autorizadoLido, const QString& rotuloItens,
                                  const QString& usuario, bool podeAutorizar, QSqlDatabase db) {
    TTransacao t(db);
    TomaOrdem(o, autorizadoLido, db);
    // ReaprovaOuDevolve decides from o.Autorizado, so it must hold the value TomaOrdem has just
    // confirmed, whatever the window left in it.
    o.Autorizado = autorizadoLido;
    ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set CodVen = ?, CodFor = ?, Referencia = ? Where CodPedCompra = ?"),
               {o.CodVen, o.CodFor, TextoOuNulo(o.Referencia.toUpper()), o.Codigo}, db);
    // The authorisation line comes before the save's own.
    const TResultadoOrdem r = ReaprovaOuDevolve(o, usuario, podeAutorizar, db);
    GravaAuditoria(usuario, kModuloOrdemCompra,
                   TextoAuditoriaOrdem(QStringLiteral(" alterou a ordem "), usuario, o, rotuloItens, Agora()), db);
    t.Confirma();
    return r;
}

void ExcluiOrdemCompra(const TOrdemCompra& o, const QString& rotuloItens, const QString& usuario, QSqlDatabase db) {
    TTransacao t(db);
    // The approval test is part of the Delete, which leaves no gap in which another workstation
    // could approve the order between a check and the deletion.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From PedidoDeCompra Where CodPedCompra = ? and OrdemCompra = 'S' "
                                            "and Autorizado is null"),
                             {o.Codigo}, db);
    // Nothing deleted has two causes, told apart by looking for the order: gone, or still there
    // and therefore approved.
    if (q.numRowsAffected() != 1) {
        if (ValorSQL(QStringLiteral("Select 1 From PedidoDeCompra Where CodPedCompra = ? and OrdemCompra = 'S'"), {o.Codigo}, db)
                .isNull())
            throw EOrvalis(kMsgOrdemNaoEncontrada);
        throw EOrvalis(QStringLiteral("A ordem de compra foi aprovada em outro computador e não pode ser excluída!"));
    }
    GravaAuditoria(usuario, kModuloOrdemCompra,
                   TextoAuditoriaOrdem(QStringLiteral(" exclui a ordem "), usuario, o, rotuloItens, Agora()), db);
    t.Confirma();
}

// Returns true only when this call made the approval. An order approved earlier is no error: it
// keeps its time, no second audit line is written, and o receives the stored time.
bool AutorizaOrdem(TOrdemCompra& o, const QString& usuario, QSqlDatabase db) {
    TTransacao t(db);
    const QDateTime agora = Agora();
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set Autorizado = ? Where CodPedCompra = ? "
                                            "and OrdemCompra = 'S' and Autorizado is null"),
                             {agora, o.Codigo}, db);
    const bool mudou = q.numRowsAffected() == 1;
    if (mudou) GravaAuditoria(usuario, kModuloAutorizacaoOrdem, LinhaAutorizacao(o, QStringLiteral("autorizada"), usuario), db);
    // Read back in both cases, because the time in the table may be another user's. The column
    // should be filled by now, so finding no value is taken as the order being gone.
    const QVariant atual =
        ValorSQL(QStringLiteral("Select Autorizado From PedidoDeCompra Where CodPedCompra = ? and OrdemCompra = 'S'"), {o.Codigo}, db);
    if (!atual.isValid()) throw EOrvalis(kMsgOrdemNaoEncontrada);
    t.Confirma();
    // Set after Confirma, so that a failed commit does not leave the order approved in memory
    // only.
    o.Autorizado = atual.toDateTime();
    return mudou;
}

// Works like AutorizaOrdem, but on Emitido: the first emission sets the time, and later calls
// return false and load that first time into o.
bool EmiteOrdem(TOrdemCompra& o, const QString& usuario, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set Emitido = ? Where CodPedCompra = ? "
                                            "and OrdemCompra = 'S' and Emitido is null"),
                             {Agora(), o.Codigo}, db);
    const bool mudou = q.numRowsAffected() == 1;
    if (mudou) GravaAuditoria(usuario, kModuloAutorizacaoOrdem, LinhaAutorizacao(o, QStringLiteral("emitida"), usuario), db);
    const QVariant atual =
        ValorSQL(QStringLiteral("Select Emitido From PedidoDeCompra Where CodPedCompra = ? and OrdemCompra = 'S'"), {o.Codigo}, db);
    if (!atual.isValid()) throw EOrvalis(kMsgOrdemNaoEncontrada);
    t.Confirma();
    o.Emitido = atual.toDateTime();
    return mudou;
}

// ---- Items ----------------------------------------------------------------------------------------

QString ValidaItemOrdem(const QString& refFabricante, const QString& descricao, bool descricaoValida,
                        bool fabricanteHabilitado, bool fabricanteValido, double qtde, double preco) {
    // The checks run in order and the first failure gives the message; an empty result means the
    // item passed. An item with neither reference nor quantity is therefore told about the
    // reference first.
    if (refFabricante.trimmed().isEmpty()) return QStringLiteral("Produto deve ser informado!");
    if (descricao.trimmed().isEmpty()) return QStringLiteral("Descrição deve ser informada!");
    if (!descricaoValida) return QStringLiteral("Descrição inválida!");
    // The manufacturer counts only while its field is enabled; otherwise its validity flag is
    // ignored.
    if (fabricanteHabilitado && !fabricanteValido) return QStringLiteral("Fabricante inválido!");
    if (qtde == 0) return QStringLiteral("Quantidade deve ser informada!");
    if (preco == 0) return QStringLiteral("Valor deve ser informado!");
    return {};
}

// Adds or changes one item and then settles the approval of the whole order. On an unregistered
// insert, item.CodPro is filled with the number chosen here, which the caller needs to change or
// delete the item later.
TResultadoOrdem GravaItemOrdem(TOrdemCompra& o, TDadosItemOrdem& item, bool inclui, const QString& usuario,
                               bool podeAutorizar, QSqlDatabase db) {
    if (!item.NaoCadastrado && item.CodPro <= 0 && inclui)
        throw EOrvalis(QStringLiteral("Escolha um produto ou marque \"Não Cadastrado\"!"));
    TTransacao t(db);
    // Kept aside because ReaprovaOuDevolve overwrites o.Autorizado, while the audit step below
    // must know whether the order was approved before the change.
    const QDateTime lido = o.Autorizado;
    TomaOrdem(o, lido, db);
    if (inclui) {
        if (item.NaoCadastrado) {
            // The lock from TomaOrdem keeps other item writers of this order out between reading
            // the minimum and the insert, so two of them cannot choose the same number.
            const int menor = ValorSQL(QStringLiteral("Select Min(CodPro) From PedidoDeCompraItens Where CodPedCompra = ?"),
                                       {o.Codigo}, db)
                                  .toInt();
            // Min over no rows is null and reads as 0, just like a real item numbered 0; the count
            // tells the two apart.
            const QVariant m = ValorSQL(QStringLiteral("Select Count(*) From PedidoDeCompraItens Where CodPedCompra = ?"),
                                        {o.Codigo}, db);
            // Unregistered items get numbers of 0 or below, which cannot meet a product's code. An
            // empty order gives -1; one with only products 120 and 340 gives 0; a lowest number of
            // 0 gives -1, and of -2 gives -3.
            item.CodPro = (m.toInt() == 0) ? -1 : (menor > 0 ? 0 : menor - 1);
        }
        // For a registered product the four text columns stay null, and ItensOrdemCompra takes the
        // texts from the product. For an unregistered one they are the only source, with the
        // description cut to 30 characters and the manufacturer to 20.
        ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus, Obs, CodFabr, "
                                  "RefInterna, DescPro, Fabricante) Values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {o.Codigo, item.CodPro, item.Qtde, item.Precus, TextoOuNulo(item.Obs),
                    item.NaoCadastrado ? QVariant(item.CodFabr) : Nulo(QMetaType::QString),
                    item.NaoCadastrado ? QVariant(item.RefInterna) : Nulo(QMetaType::QString),
                    item.NaoCadastrado ? QVariant(item.Descricao.trimmed().left(30)) : Nulo(QMetaType::QString),
                    item.NaoCadastrado ? QVariant(item.Fabricante.trimmed().left(20)) : Nulo(QMetaType::QString)},
                   db);
    } else {
        // The sign of CodPro picks the statement here, not NaoCadastrado: an unregistered item may
        // also change its texts, a registered one only quantity, price and note.
        QSqlQuery q = item.CodPro <= 0
                          ? ExecutaSQL(QStringLiteral("Update PedidoDeCompraItens Set Qtde = ?, Precus = ?, Obs = ?, "
                                                      "CodFabr = ?, DescPro = ?, RefInterna = ? "
                                                      "Where CodPedCompra = ? and CodPro = ?"),
                                       {item.Qtde, item.Precus, item.Obs, item.CodFabr.trimmed(),
                                        item.Descricao.trimmed().left(30), item.RefInterna.trimmed(), o.Codigo, item.CodPro},
                                       db)
                          : ExecutaSQL(QStringLiteral("Update PedidoDeCompraItens Set Qtde = ?, Precus = ?, Obs = ? "
                                                      "Where CodPedCompra = ? and CodPro = ?"),
                                       {item.Qtde, item.Precus, item.Obs, o.Codigo, item.CodPro}, db);
        if (q.numRowsAffected() != 1)
            throw EOrvalis(QStringLiteral("Item não encontrado na ordem de compra! Pode ter sido excluído por outro usuário."));
    }
    const TResultadoOrdem r = ReaprovaOuDevolve(o, usuario, podeAutorizar, db);
    // Changes are logged item by item only for an order that was approved when the change began;
    // the line also says when the approval was lost.
    if (lido.isValid())
        GravaAuditoria(usuario, kModuloOrdemCompra,
                       QStringLiteral("O usuário %1 %2 o item %3 da ordem num. %4 aprovada%5.")
                           .arg(usuario, inclui ? QStringLiteral("incluiu") : QStringLiteral("alterou"))
                           .arg(item.CodPro)
                           .arg(o.Codigo)
                           .arg(r.PrecisaAprovacao ? QStringLiteral(", que volta a precisar de aprovação") : QString()),
                       db);
    t.Confirma();
    return r;
}

// Removes one item, registered or not, since codPro may be 0 or negative. The steps are those of
// GravaItemOrdem: take the order, change it, settle the approval, log, commit.
TResultadoOrdem ExcluiItemOrdem(TOrdemCompra& o, int codPro, const QString& usuario, bool podeAutorizar, QSqlDatabase db) {
    TTransacao t(db);
    const QDateTime lido = o.Autorizado;
    TomaOrdem(o, lido, db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?"),
                             {o.Codigo, codPro}, db);
    // The order was still as loaded, but another user may have removed the item, which does not
    // alter the approval time of an unapproved order.
    if (q.numRowsAffected() != 1)
        throw EOrvalis(QStringLiteral("Item não encontrado na ordem de compra! Pode ter sido excluído por outro usuário."));
    const TResultadoOrdem r = ReaprovaOuDevolve(o, usuario, podeAutorizar, db);
    if (lido.isValid())
        GravaAuditoria(usuario, kModuloOrdemCompra,
                       QStringLiteral("O usuário %1 excluiu o item %2 da ordem num. %3 aprovada%4.")
                           .arg(usuario)
                           .arg(codPro)
                           .arg(o.Codigo)
                           .arg(r.PrecisaAprovacao ? QStringLiteral(", que volta a precisar de aprovação") : QString()),
                       db);
    t.Confirma();
    return r;
}

// Fetches a product to be placed on an order. The inner join and the test on CodDescPro leave out
// products without a description, which are then reported as not found.
TProdutoOrdem CarregaProdutoOrdem(int codPro, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select P.CodPro, Coalesce(P.ReferenciaInterna, ''), Coalesce(P.CodProFabr, ''), "
                                            "D.DescDescPro, Coalesce(F.DesFabr, ''), P.Inativo From Produtos P "
                                            "Join DescProd D on D.CodDescPro = P.CodDescPro "
                                            "Left Join Fabricantes F on F.CodFabr = P.CodFabr "
                                            "Where P.CodPro = ? and P.CodDescPro > 0"),
                             {codPro}, db);
    if (!q.next()) throw EOrvalis(QStringLiteral("Produto não encontrado!"));
    // Only "S" blocks the product; a null or any other value lets it through.
    if (q.value(5).toString() == QLatin1String("S")) throw EOrvalis(QStringLiteral("Produto inativo!"));
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()};
}

// ---- "Custo" ------------------------------------------------------------------------------------------

TCustoProduto CustoAlterado(TCustoProduto v) {
    // A new cost keeps the margin and moves the sale price.
    v.PreVenda = PrecoPorMargem(v.Custo, v.MargLuc);
    return v;
}

// The opposite direction: a new sale price keeps the cost and moves the margin. When
// MargemPorPreco has no answer, the previous margin stays.
TCustoProduto VendaAlterada(TCustoProduto v) {
    if (const auto m = MargemPorPreco(v.Custo, v.PreVenda)) v.MargLuc = *m;
    return v;
}

// Stores cost, margin and sale price only while the product still holds the three values in lido,
// so lido must be passed exactly as ItensOrdemCompra read it.
void GravaCustoProduto(int codPro, const TCustoProduto& lido, const TCustoProduto& novo, QSqlDatabase db) {
    // Unregistered items carry numbers of 0 or below and have no row in Produtos to change.
    if (codPro <= 0) throw EOrvalis(QStringLiteral("Não é possível alterar produto dinâmico!"));
    auto quatro = [&](double v) { return ArredondaMascara(v, QStringLiteral("#0.0000")); };
    // The new values are brought to four decimals before they are stored; those compared in the
    // Where below stay as read.
    TCustoProduto v{quatro(novo.Custo), quatro(novo.MargLuc), quatro(novo.PreVenda)};
    // A margin worked out over a cost of 0 is no margin: the stored one stays.
    if (v.Custo == 0 && v.MargLuc != quatro(lido.MargLuc)) v.MargLuc = quatro(lido.MargLuc);
    TTransacao t(db);
    // Reads null as 0, as ItensOrdemCompra does; a product whose cost was never filled would
    // otherwise fail the comparison.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Produtos Set PreCus = ?, MargLuc = ?, PreVenda = ? Where CodPro = ? "
                                            "and Coalesce(PreCus, 0) = ? and Coalesce(MargLuc, 0) = ? "
                                            "and Coalesce(PreVenda, 0) = ?"),
                             {v.Custo, v.MargLuc, v.PreVenda, codPro, lido.Custo, lido.MargLuc, lido.PreVenda}, db);
    if (q.numRowsAffected() != 1)
        throw EOrvalis(QStringLiteral("O produto foi alterado em outro computador. Carregue a ordem novamente e refaça "
                                      "a alteração."));
    t.Confirma();
}

// ---- Buttons ------------------------------------------------------------------------------------------

TBotoesOrdem BotoesOrdem(TSituacaoOrdem s, bool aprovada, bool emitida, bool direitoAutorizar, bool direitoCusto) {
    // Each case sets only the buttons it decides on; the others keep the defaults of TBotoesOrdem,
    // and Limpa leaves every one at its default.
    TBotoesOrdem b;
    switch (s) {
    case TSituacaoOrdem::Incluir:
        b.Autorizar = direitoAutorizar;
        b.Confirmar = true;
        break;
    case TSituacaoOrdem::CarregadaAlterar:
        // Emission closes the authorisation step. An order approved but not yet emitted, opened by
        // a user with the right, offers Autorizar and Enviar but not Imprimir; once emitted,
        // Imprimir takes the place of Autorizar.
        b.Autorizar = !emitida && direitoAutorizar;
        b.Imprimir = emitida;
        b.Enviar = aprovada;
        b.Custo = aprovada && direitoCusto;
        b.Confirmar = true;
        break;
    case TSituacaoOrdem::CarregadaExcluir:
        b.Imprimir = emitida;
        b.Custo = aprovada && direitoCusto;
        // Matches ExcluiOrdemCompra, which refuses to delete an approved order.
        b.Confirmar = !aprovada;
        break;
    // Does not look at aprovada or emitida; the situation alone opens printing and sending, and
    // only the cost still depends on a right.
    case TSituacaoOrdem::AposAutorizar:
        b.Imprimir = true;
        b.Enviar = true;
        b.Custo = direitoCusto;
        break;
    case TSituacaoOrdem::Limpa: break;
    }
    return b;
}

// ---- E-mail -------------------------------------------------------------------------------------------

TEmailOrdem MontaEmailOrdem(int numero, const QString& emails, const QString& empresa) {
    // Commas and semicolons both separate addresses and spaces are dropped. A field holding "A;
    // B,,C" becomes A;B;;C, which gives A as the recipient and B and C as copies.
    QString t = emails;
    t.replace(QLatin1Char(','), QLatin1Char(';'));
    t.remove(QLatin1Char(' '));
    QStringList end = t.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Empty parts were skipped, so a field with nothing but separators or spaces also counts as
    // having no address.
    if (end.isEmpty()) throw EOrvalis(QStringLiteral("Fornecedor sem e-mail cadastrado!"));
    TEmailOrdem e;
    // takeFirst removes the recipient from the list, so the copies below do not repeat it.
    e.Destinatario = end.takeFirst();
    e.Copias = end;
    e.Assunto = QStringLiteral("ORDEM %1 - %2").arg(numero).arg(empresa);
    e.Corpo = {QStringLiteral(" "), QStringLiteral("Segue ordem de compra nº %1").arg(numero), QStringLiteral(" "),
               QStringLiteral("Atenciosamente,"), QStringLiteral(" "), empresa};
    return e;
}

}  // namespace orv::compras
