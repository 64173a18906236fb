/*
 * Keeps purchase orders, the PedidoDeCompra rows whose OrdemCompra is null, with their items, and
 * finds products to put in them. Writes that need several steps (deleting an order, saving an
 * item, adding a filtered list) run inside RepeteEmConflito and begin with TomaPedido, so they
 * hold the header row before reading or changing what hangs from it. Single-statement writes go
 * straight to the table and judge the outcome by the number of rows affected. Readers fill their
 * structs by column position, so each select and the code that reads it must change together. The
 * product look-ups either run a query at once or hand back its text and parameter for the caller.
 */
#include "purchasing/orders/PedidosCompra.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "purchasing/orders/RegrasCompra.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace orv::compras {

// Thrown whenever a write on the header matches no row, which covers both a deleted order and a
// code whose row has OrdemCompra filled.
const QString kMsgPedidoCompraNaoEncontrado =
    QStringLiteral("Pedido de compra não encontrado! Pode ter sido excluído por outro usuário.");
// Shared by the two invoice checks in ExcluiPedidoCompra, the list of orders per invoice and the
// invoice header.
const QString kMsgPedidoNaNota =
    QStringLiteral("Pedido de compra está vinculado a notas fiscais de entrada. Exclusão não permitida!");

namespace {

// Counts every attempt including the first: a conflict on the tenth goes up to the caller.
constexpr int kTentativasNumero = 10;

// Blank text is stored as a null of string type, other text without its outer blanks: "  " becomes
// null and " AB " becomes "AB".
QVariant NuloSeVazio(const QString& s) {
    const QString t = s.trimmed();
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

// The order row taken for the write (its lock serializes the writers of its items); throws when
// the order is gone.
void TomaPedido(int codigo, QSqlDatabase db) {
    // Setting the column to its own value changes no data, but makes Firebird hold the row until
    // the transaction ends. It therefore has to run in the same transaction as the writes it
    // protects.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set Observacao = Observacao "
                                            "Where CodPedCompra = ? and OrdemCompra is null"),
                             {codigo}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgPedidoCompraNaoEncontrado);
}

// The system tables hold unquoted names in capitals, so both arguments must be passed in capitals
// to match.
bool ColunaExiste(const QString& tabela, const QString& coluna, QSqlDatabase db) {
    return !ValorSQL(QStringLiteral("Select 1 From RDB$RELATION_FIELDS Where RDB$RELATION_NAME = ? "
                                    "and RDB$FIELD_NAME = ?"),
                     {tabela, coluna}, db)
                .isNull();
}

// Reads the current row by position, in the column order of kSelectPedido; the caller must already
// have moved to a row with next().
TPedidoCompra LePedido(QSqlQuery& q) {
    TPedidoCompra p;
    p.Codigo = q.value(0).toInt();
    p.Data = q.value(1).toDateTime().date();
    p.Emitido = q.value(2).toDateTime();
    p.Observacao = q.value(3).toString();
    p.QtdPeriodos = q.value(4).toInt();
    // A null would convert to 0 and look like a stored type 0, so a missing type is given as -1.
    p.TipoPeriodo = q.value(5).isNull() ? -1 : q.value(5).toInt();
    p.DtGiroIni = q.value(6).toDate();
    p.DtGiroFin = q.value(7).toDate();
    return p;
}

// Ends inside the Where clause with a trailing blank, so a caller can append either "and ..." or
// "Order By ..." directly.
const char* kSelectPedido =
    "Select CodPedCompra, Data, Emitido, Observacao, QtdPeriodos, TipoPeriodo, DtGiroIni, DtGiroFin "
    "From PedidoDeCompra Where OrdemCompra is null ";

}  // namespace

// Takes the next number and inserts the header in one transaction. Two workstations can read the
// same next number; the one whose insert fails goes round the loop and takes a fresh one. The loop
// ends only by returning the code or by throwing.
int CriaPedidoCompra(const QDate& hoje, QSqlDatabase db) {
    for (int tentativa = 1;; ++tentativa) {
        try {
            // Declared inside the try, so it is destroyed before the handler runs and each attempt
            // starts with a transaction of its own.
            TTransacao t(db);
            const int cod = ProximoCodigo(QStringLiteral("PedidoDeCompra"), QStringLiteral("CodPedCompra"), QString(), db);
            // The column takes a date and time, so the day is stored at midnight; only code and
            // date are filled, and the other columns are left to later saves.
            ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompra (CodPedCompra, Data) Values (?, ?)"),
                       {cod, QDateTime(hoje, QTime(0, 0))}, db);
            t.Confirma();
            return cod;
        } catch (const EBancoDados& e) {
            // Only a duplicate key or a concurrency conflict is worth another attempt; any other
            // database error is rethrown at once.
            if (!(e.ChaveDuplicada() || ConflitoConcorrencia(e)) || tentativa >= kTentativasNumero) throw;
        }
    }
}

// Gives nullopt, not an error, when the code does not exist or its row has OrdemCompra filled.
std::optional<TPedidoCompra> LePedidoCompra(int codigo, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QString::fromLatin1(kSelectPedido) + QStringLiteral("and CodPedCompra = ?"), {codigo}, db);
    if (!q.next()) return std::nullopt;
    return LePedido(q);
}

// Without a code it lists every purchase order, highest number first; with one, the same query is
// narrowed to it and an unknown code gives an empty list.
std::vector<TPedidoCompra> ListaPedidosCompra(std::optional<int> codigo, QSqlDatabase db) {
    std::vector<TPedidoCompra> r;
    QSqlQuery q = codigo ? ExecutaSQL(QString::fromLatin1(kSelectPedido) +
                                          QStringLiteral("and CodPedCompra = ? Order By CodPedCompra Desc"),
                                      {*codigo}, db)
                         : ExecutaSQL(QString::fromLatin1(kSelectPedido) + QStringLiteral("Order By CodPedCompra Desc"),
                                      {}, db);
    while (q.next()) r.push_back(LePedido(q));
    return r;
}

// Each text joins the product's column with the item's own. Produtos is joined only for codes
// above 0, so for item -1 with DescPro "PARAFUSO" the product side is empty and the result is
// "PARAFUSO". GravaItemPedido leaves the item's texts empty for registered products, so the two
// sides do not double up. Coalesce is needed because joining a null to a text gives null. Ordering
// by code puts unregistered items with negative codes first.
std::vector<TItemPedidoCompra> ItensPedidoCompra(int codigo, QSqlDatabase db) {
    std::vector<TItemPedidoCompra> r;
    QSqlQuery q = ExecutaSQL(
        QStringLiteral(
            "Select I.CodPedCompra, I.CodPro, I.Precus, I.Qtde, I.Obs, I.CodigoAlternativo, I.Cotar, "
            "Coalesce(P.ReferenciaInterna, '') || Coalesce(I.RefInterna, ''), "
            "Coalesce(P.CodProFabr, '') || Coalesce(I.CodFabr, ''), "
            "Coalesce(D.DescDescPro, '') || Coalesce(I.DescPro, ''), "
            "Coalesce(F.DesFabr, '') || Coalesce(I.Fabricante, ''), P.CNA, P.InfCompl "
            "From PedidoDeCompraItens I "
            "Left Join Produtos P On P.CodPro = I.CodPro and P.CodPro > 0 "
            "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
            "Left Join Fabricantes F On F.CodFabr = P.CodFabr "
            "Where I.CodPedCompra = ? Order By I.CodPro"),
        {codigo}, db);
    while (q.next()) {
        TItemPedidoCompra i;
        i.CodPedCompra = q.value(0).toInt();
        i.CodPro = q.value(1).toInt();
        i.Precus = q.value(2).toDouble();
        i.Qtde = q.value(3).toDouble();
        i.Obs = q.value(4).toString();
        i.CodigoAlternativo = q.value(5).toString();
        // Only "S" counts as marked; a null or any other value reads as not marked.
        i.Cotar = q.value(6).toString() == QLatin1String("S");
        i.ReferenciaInterna = q.value(7).toString();
        i.CodProFabr = q.value(8).toString();
        i.Descricao = q.value(9).toString();
        i.Fabricante = q.value(10).toString();
        i.CNA = q.value(11).toString();
        i.InfCompl = q.value(12).toString();
        r.push_back(i);
    }
    return r;
}

// Adds the items as loaded, without rounding the sum; an empty list gives 0.
double TotalItens(const std::vector<TItemPedidoCompra>& itens) {
    double t = 0;
    for (const auto& i : itens) t += i.Total();
    return t;
}

// The note is stored in capitals and trimmed, and a blank one clears the column to null.
void GravaObservacao(int codigo, const QString& observacao, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set Observacao = ? "
                                            "Where CodPedCompra = ? and OrdemCompra is null"),
                             {NuloSeVazio(observacao.toUpper()), codigo}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgPedidoCompraNaoEncontrado);
}

// The four values are replaced together in one statement, so the period's count, type and dates
// cannot come from two different saves.
void GravaPeriodo(int codigo, int qtdPeriodos, int tipoPeriodo, const QDate& ini, const QDate& fim, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set QtdPeriodos = ?, TipoPeriodo = ?, "
                                            "DtGiroIni = ?, DtGiroFin = ? "
                                            "Where CodPedCompra = ? and OrdemCompra is null"),
                             {qtdPeriodos, tipoPeriodo, ini, fim, codigo}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgPedidoCompraNaoEncontrado);
}

// Takes the header row first, then runs the checks from generated orders to published quotations,
// and deletes only when none of them finds a row. The first check that finds one throws its own
// message, so their order decides what the user reads when several apply.
void ExcluiPedidoCompra(int codigo, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        TomaPedido(codigo, db);
        // Orders generated from this one point back to it through CodPedRel in the same table.
        if (!ValorSQL(QStringLiteral("Select First 1 1 From PedidoDeCompra Where CodPedRel = ?"), {codigo}, db).isNull())
            throw EOrvalis(QStringLiteral("Pedido de compra possui ordens de compra geradas a partir dele. "
                                          "Exclusão não permitida!"));
        if (!ValorSQL(QStringLiteral("Select First 1 1 From ListaCompras Where CodOrdemCompra = ?"), {codigo}, db).isNull())
            throw EOrvalis(QStringLiteral("Pedido de compra possui itens da lista de compras publicados. "
                                          "Exclusão não permitida!"));
        // An invoice lists every order it took (the header names only the last one); the foreign key
        // of that list also refuses a deletion that meets an import still running elsewhere.
        if (ColunaExiste(QStringLiteral("NFPEDIDOSCOMPRA"), QStringLiteral("CODPEDCOMPRA"), db) &&
            !ValorSQL(QStringLiteral("Select First 1 1 From NFPedidosCompra Where CodPedCompra = ?"), {codigo}, db).isNull())
            throw EOrvalis(kMsgPedidoNaNota);
        // Firebird refuses to prepare a statement that names an absent column, so the column is
        // looked up first and the && keeps the query from running without it.
        if (ColunaExiste(QStringLiteral("NF"), QStringLiteral("CODPEDCOMPRA"), db) &&
            !ValorSQL(QStringLiteral("Select First 1 1 From NF Where CodPedCompra = ?"), {codigo}, db).isNull())
            throw EOrvalis(kMsgPedidoNaNota);
        // Published quotations went out to suppliers, whose answers come back into them.
        if (!ValorSQL(QStringLiteral("Select First 1 1 From CotacaoFornecedor Where CodPedCompra = ?"), {codigo}, db).isNull())
            throw EOrvalis(QStringLiteral("Pedido de compra possui cotações eletrônicas publicadas para fornecedores "
                                          "(\"Publicar cotação on-line\"). Exclusão não permitida!"));
        // Items go before the header, so no item row is left pointing at an order that no longer
        // exists.
        ExecutaSQL(QStringLiteral("Delete From PedidoDeCompraItens Where CodPedCompra = ?"), {codigo}, db);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From PedidoDeCompra Where CodPedCompra = ? and OrdemCompra is null"),
                                 {codigo}, db);
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgPedidoCompraNaoEncontrado);
    });
}

// Returns the message of the first failing check, or an empty string when the item can be saved;
// the product comes first, then description, quantity and price.
QString ValidaItem(const TDadosItem& item, bool temProduto) {
    if (!temProduto) return QStringLiteral("Informe o produto!");
    if (item.Descricao.trimmed().isEmpty()) return QStringLiteral("Informe a descrição do produto!");
    // Written as a negated "greater than" so that a NaN is refused along with zero and negative
    // values.
    if (!(item.Qtde > 0)) return QStringLiteral("Informe a quantidade!");
    if (!(item.Precus > 0)) return QStringLiteral("Informe o preço de custo!");
    return QString();
}

// Saves one item and tells what happened: Incluido for a new row, Alterado for a replaced one,
// JaExiste when the product is already there and sobrepor is false. JaExiste changes no item, so
// the caller can ask the user and call again with sobrepor true. An unregistered item is inserted
// under a code chosen here, which is left in item.CodPro.
TGravacaoItem GravaItemPedido(int codigo, TDadosItem& item, bool sobrepor, QSqlDatabase db) {
    if (item.Qtde <= 0) throw EOrvalis(QStringLiteral("Informe a quantidade!"));
    if (item.Precus <= 0) throw EOrvalis(QStringLiteral("Informe o preço de custo!"));
    // Lives outside the body, which returns nothing itself; each way out of the body sets it.
    TGravacaoItem r = TGravacaoItem::Incluido;
    RepeteEmConflito(db, [&] {
        TomaPedido(codigo, db);
        if (item.NaoCadastrado) {
            // Under the order's row lock no other writer of this order's items can run, so the
            // stored lowest code is the one to go below.
            const QVariant menor =
                ValorSQL(QStringLiteral("Select Min(CodPro) From PedidoDeCompraItens Where CodPedCompra = ?"), {codigo}, db);
            // Min over an order without items gives null, passed on as nullopt so that an empty
            // order is not mistaken for one whose lowest code is 0.
            item.CodPro = CodigoNaoCadastrado(menor.isNull() ? std::nullopt : std::optional<int>(menor.toInt()));
            // Description and maker are trimmed and then cut to 30 and 20 characters; NuloSeVazio
            // trims again, so a blank left at the cut is dropped too. The texts are kept in the
            // item itself because there is no product row to read them from.
            ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus, "
                                      "CodigoAlternativo, Cotar, CodFabr, DescPro, Fabricante) "
                                      "Values (?, ?, ?, ?, ?, 'S', ?, ?, ?)"),
                       {codigo, item.CodPro, item.Qtde, item.Precus, NuloSeVazio(item.CodigoAlternativo),
                        NuloSeVazio(item.CodFabr), NuloSeVazio(item.Descricao.trimmed().left(30)),
                        NuloSeVazio(item.Fabricante.trimmed().left(20))},
                       db);
            r = TGravacaoItem::Incluido;
            return;
        }
        // Checked while the header row is held, so another call that also goes through TomaPedido
        // cannot insert the same product between this look and the insert below.
        const bool existe = !ValorSQL(QStringLiteral("Select 1 From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?"),
                                      {codigo, item.CodPro}, db)
                                 .isNull();
        if (existe) {
            if (!sobrepor) {
                r = TGravacaoItem::JaExiste;
                return;
            }
            // Only quantity, price and alternative code are replaced; the quotation mark and the
            // item's own texts stay as they were.
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update PedidoDeCompraItens Set Qtde = ?, Precus = ?, CodigoAlternativo = ? "
                                                    "Where CodPedCompra = ? and CodPro = ?"),
                                     {item.Qtde, item.Precus, NuloSeVazio(item.CodigoAlternativo), codigo, item.CodPro}, db);
            if (u.numRowsAffected() != 1) throw EOrvalis(kMsgPedidoCompraNaoEncontrado);
            r = TGravacaoItem::Alterado;
            return;
        }
        // Codes of 0 or below have no row to look for in Produtos, so only positive ones are
        // checked.
        if (item.CodPro > 0 &&
            ValorSQL(QStringLiteral("Select 1 From Produtos Where CodPro = ?"), {item.CodPro}, db).isNull())
            throw EOrvalis(QStringLiteral("Produto não encontrado! Pode ter sido excluído por outro usuário."));
        // The text columns are left out because ItensPedidoCompra takes them from the product;
        // filling them would show each text twice. New items start marked for quotation.
        ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus, CodigoAlternativo, Cotar) "
                                  "Values (?, ?, ?, ?, ?, 'S')"),
                   {codigo, item.CodPro, item.Qtde, item.Precus, NuloSeVazio(item.CodigoAlternativo)}, db);
        r = TGravacaoItem::Incluido;
    });
    return r;
}

// A single delete that does not take the header row; false means the item was already gone, which
// is not treated as an error.
bool ExcluiItemPedido(int codigo, int codPro, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?"),
                             {codigo, codPro}, db);
    return q.numRowsAffected() > 0;
}

// Returns false when the item no longer exists, so the caller can tell that its list is out of
// date.
bool MarcaItemCotar(int codigo, int codPro, bool cotar, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompraItens Set Cotar = ? Where CodPedCompra = ? and CodPro = ?"),
                             {cotar ? QStringLiteral("S") : QStringLiteral("N"), codigo, codPro}, db);
    return q.numRowsAffected() > 0;
}

// The row is found by product, similar code and maker, with no order in the condition, so the mark
// is the same whichever order is open.
bool MarcaSimilarCotar(int codPro, const QString& codSim, int codFabr, bool cotar, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Similares Set Cotar = ? Where CodPro = ? and CodSim = ? and CodFabr = ?"),
                             {cotar ? QStringLiteral("S") : QStringLiteral("N"), codPro, codSim, codFabr}, db);
    return q.numRowsAffected() > 0;
}

// Adds the needed products in one go and returns the codes that were already in the order.
// Presence is tested before the need, so a product already there is reported even when its need is
// 0. A product not in the order with a need of 0 or less is left out without being reported.
QList<int> IncluiItensFiltrados(int codigo, const std::vector<TItemNecessidade>& itens, QSqlDatabase db) {
    QList<int> pulados;
    RepeteEmConflito(db, [&] {
        // The body may run again after a conflict; without this, codes from the abandoned run
        // would be listed twice.
        pulados.clear();
        TomaPedido(codigo, db);
        // Both statements are prepared once and only their values are bound again for each item.
        QSqlQuery existe = Prepara(QStringLiteral("Select 1 From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?"), db);
        QSqlQuery insere = Prepara(QStringLiteral("Insert Into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus, Cotar) "
                                                  "Values (?, ?, ?, ?, 'S')"),
                                   db);
        for (const TItemNecessidade& i : itens) {
            existe.bindValue(0, codigo);
            existe.bindValue(1, i.CodPro);
            Executa(existe);
            // Sees the rows inserted earlier in this same loop, so a product repeated in itens is
            // added once and its repetition is reported as skipped.
            if (existe.next()) {
                pulados << i.CodPro;
                continue;
            }
            if (!(i.Necessidade > 0)) continue;
            insere.bindValue(0, codigo);
            insere.bindValue(1, i.CodPro);
            insere.bindValue(2, i.Necessidade);
            // A negative cost is stored as 0, so a need of 3 at -1 becomes quantity 3 at price 0.
            // Such rows are accepted here, while GravaItemPedido demands a price above 0.
            insere.bindValue(3, std::max(0.0, i.Precus));
            Executa(insere);
        }
    });
    return pulados;
}

// Finds a single product: the description matches by its beginning, the other fields by their
// whole value. Blank text, a code that is not a positive number, or no match all give nullopt.
std::optional<TProdutoItem> LocalizaProdutoItem(TCampoProduto campo, const QString& texto, QSqlDatabase db) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QString cond;
    // Texts are searched in capitals; the code case below replaces this with a number.
    QVariant valor = t.toUpper();
    switch (campo) {
    case TCampoProduto::Codigo: {
        bool ok = false;
        // A typed '%' is dropped before the conversion, so "12%" looks for product 12, while "12A"
        // fails and finds nothing.
        const int c = QString(t).remove(QLatin1Char('%')).toInt(&ok);
        if (!ok || c <= 0) return std::nullopt;
        cond = QStringLiteral("P.CodPro = ?");
        valor = c;
        break;
    }
    case TCampoProduto::RefInterna: cond = QStringLiteral("P.ReferenciaInterna = ?"); break;
    case TCampoProduto::CodFabricante: cond = QStringLiteral("P.CodProFabr = ?"); break;
    case TCampoProduto::CNA: cond = QStringLiteral("P.CNA = ?"); break;
    // Starting With takes '%' and '_' as ordinary characters, unlike Like.
    case TCampoProduto::Descricao: cond = QStringLiteral("D.DescDescPro Starting With ?"); break;
    }
    // Only fixed conditions are joined into the text; what the user typed travels as the
    // parameter. Several products can match, so ordering by description and then code makes First
    // 1 pick the same one each time.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 P.CodPro, P.ReferenciaInterna, P.CodProFabr, D.DescDescPro, "
                                            "F.DesFabr, P.CNA, P.InfCompl From Produtos P "
                                            "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                            "Left Join Fabricantes F On F.CodFabr = P.CodFabr Where P.CodPro > 0 and ") +
                                 cond + QStringLiteral(" Order By D.DescDescPro, P.CodPro"),
                             {valor}, db);
    if (!q.next()) return std::nullopt;
    TProdutoItem p;
    p.CodPro = q.value(0).toInt();
    p.ReferenciaInterna = q.value(1).toString();
    p.CodProFabr = q.value(2).toString();
    p.Descricao = q.value(3).toString();
    p.Fabricante = q.value(4).toString();
    p.CNA = q.value(5).toString();
    p.InfCompl = q.value(6).toString();
    return p;
}

// Builds the search without running it: three pieces of SQL (select and joins, condition, order)
// and the value for their :StrParam parameter. The caller must bind Valor under that name.
std::optional<TBuscaProdutoItem> BuscaProdutoItem(TCampoProduto campo, const QString& texto) {
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return std::nullopt;
    TBuscaProdutoItem b;
    QString cond, ordem;
    // The description is searched from its own table: a condition on the right-hand side of an
    // outer join would read the whole catalogue.
    QString descricao = QStringLiteral("Left Join DescProd D On D.CodDescPro = P.CodDescPro ");
    // CondicaoComeco writes its condition with '?' and puts the value in v; the marker is renamed
    // to the named parameter and the first value kept. The searched column also becomes the sort
    // column.
    const auto comeco = [&](const QString& coluna) {
        QVariantList v;
        cond = CondicaoComeco(coluna, t, v).replace(QLatin1Char('?'), QStringLiteral(":StrParam"));
        b.Valor = v.value(0).toString();
        ordem = coluna;
    };
    switch (campo) {
    case TCampoProduto::Codigo: {
        bool ok = false;
        const int c = QString(t).remove(QLatin1Char('%')).toInt(&ok);
        if (!ok || c <= 0) return std::nullopt;
        cond = QStringLiteral("P.CodPro = :StrParam");
        // The value is passed as text rebuilt from the number, so "007" is searched as "7".
        b.Valor = QString::number(c);
        ordem = QStringLiteral("P.CodPro");
        break;
    }
    case TCampoProduto::RefInterna: comeco(QStringLiteral("P.ReferenciaInterna")); break;
    case TCampoProduto::CodFabricante: comeco(QStringLiteral("P.CodProFabr")); break;
    case TCampoProduto::CNA: comeco(QStringLiteral("P.CNA")); break;
    case TCampoProduto::Descricao:
        // An inner join lets the database start from the matching descriptions; products without a
        // description could not match this condition anyway.
        descricao = QStringLiteral("Join DescProd D On D.CodDescPro = P.CodDescPro ");
        comeco(QStringLiteral("D.DescDescPro"));
        break;
    }
    b.Linhas = {QStringLiteral("Select P.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, F.DesFabr, P.CNA "
                               "From Produtos P ") +
                    descricao + QStringLiteral("Left Join Fabricantes F On F.CodFabr = P.CodFabr"),
                QStringLiteral(" Where P.CodPro > 0 and ") + cond,
                QStringLiteral(" Order By ") + ordem + QStringLiteral(", P.CodPro")};
    return b;
}

// Separates two kinds of absence: nullopt when either table does not exist in this database, and a
// result with "-----" as supplier and no date when the product has no entry.
std::optional<TUltimaEntrada> UltimaEntrada(int codPro, QSqlDatabase db) {
    for (const char* t : {"NF", "RESUMOENTRADA"})
        if (ValorSQL(QStringLiteral("Select 1 From RDB$RELATIONS Where RDB$RELATION_NAME = ?"), {QString::fromLatin1(t)}, db)
                .isNull())
            return std::nullopt;
    TUltimaEntrada u;
    // An invoice is tied to its lines by supplier and number together, since two suppliers can use
    // the same number. Exists keeps an invoice with several lines of the product from appearing
    // more than once.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 NF.DtEmissao, F.NomeFor From NF "
                                            "Join Fornecedores F On F.CodFor = NF.CodFor "
                                            "Where Exists (Select 1 From ResumoEntrada R Where R.CodFor = NF.CodFor "
                                            "and R.NumNF = NF.NumNF and R.CodPro = ?) "
                                            "Order By NF.DtEmissao Desc"),
                             {codPro}, db);
    if (q.next()) {
        u.Data = q.value(0).toDate();
        u.Fornecedor = q.value(1).toString();
    } else {
        u.Fornecedor = QStringLiteral("-----");
    }
    return u;
}

}  // namespace orv::compras
