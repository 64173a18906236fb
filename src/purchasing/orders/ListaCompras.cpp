/*
 * Reads, edits, deletes and publishes the rows of the shopping list. DataPub is the state that
 * matters: a row with a null DataPub may be changed or deleted, and publication fills it together
 * with the user and the order number. The writes repeat that test in their own Where and look at
 * what came back, so a row that changed after the window read it is refused instead of
 * overwritten. Publication sums the claimed rows by product and adds the sums to an order that is
 * not yet approved, new or existing. The filter and the list of candidate orders only read.
 */
#include "purchasing/orders/ListaCompras.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "purchasing/orders/PedidosCompra.h"
#include "purchasing/orders/RepeteChave.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

namespace orv::compras {

// External linkage comes from the extern declaration in the header; without that include a const
// at namespace scope would be private to this unit. One text serves both cases because an update
// that touches no row cannot tell a published row from a deleted one.
const QString kMsgItemListaPublicado = QStringLiteral(
    "Item da lista já publicado ou excluído por outro usuário! A lista será lida novamente.");

namespace {

const QString kMsgPublicados = QStringLiteral("Não é possível excluir! Existem produtos já publicados!");

// Appends the limits of one date column of ListaCompras to sql and their values to v, in step.
// Both ends are inclusive and an invalid date leaves its side open. The column name goes into the
// text as it is, since a name cannot be bound, so callers pass fixed names only.
void Periodo(const QString& coluna, const QDate& ini, const QDate& fim, QString& sql, QVariantList& v) {
    if (ini.isValid() && fim.isValid() && fim < ini) throw EOrvalis(QStringLiteral("Data final menor que a data inicial!"));
    if (ini.isValid()) {
        sql += QStringLiteral(" and L.%1 >= ?").arg(coluna);
        v << ini;
    }
    if (fim.isValid()) {
        sql += QStringLiteral(" and L.%1 <= ?").arg(coluna);
        v << fim;
    }
}

}  // namespace

std::vector<TLinhaLista> FiltraListaCompras(const TFiltroLista& f, QSqlDatabase db) {
    // The columns are read by position below, 0 to 13, so a change here must be repeated there.
    // Produtos is an inner join: a row whose product is gone does not appear. A missing
    // description or manufacturer only leaves its text without a value. "Where 1 = 1" lets each
    // filter start with "and".
    QString sql = QStringLiteral(
        "Select L.CodLista, L.Qtd, L.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, F.DesFabr, "
        "L.UsuarioAd, L.DataAd, L.UsuarioPub, L.DataPub, L.CodPub, L.CodOrdemCompra, P.Precus "
        "From ListaCompras L Join Produtos P On P.CodPro = L.CodPro "
        "Left Join DescProd D On D.CodDescPro = P.CodDescPro Left Join Fabricantes F On F.CodFabr = P.CodFabr "
        "Where 1 = 1");
    // Holds the values in the order their question marks enter sql; each new condition must append
    // to both at the same point.
    QVariantList v;
    if (f.Tipo == TTipoLista::NaoExportados) sql += QStringLiteral(" and L.DataPub is null");
    if (f.Tipo == TTipoLista::Exportados) sql += QStringLiteral(" and L.DataPub is not null");
    Periodo(QStringLiteral("DataAd"), f.DataAdIni, f.DataAdFim, sql, v);
    // A limit on DataPub also drops unpublished rows, because a comparison with null is not true.
    // Together with NaoExportados it gives an empty list.
    Periodo(QStringLiteral("DataPub"), f.DataPubIni, f.DataPubFim, sql, v);
    if (!f.UsuarioAd.trimmed().isEmpty()) {
        sql += QStringLiteral(" and L.UsuarioAd = ?");
        v << f.UsuarioAd.trimmed();
    }
    if (!f.UsuarioPub.trimmed().isEmpty()) {
        sql += QStringLiteral(" and L.UsuarioPub = ?");
        v << f.UsuarioPub.trimmed();
    }
    if (f.CodPro > 0) {
        sql += QStringLiteral(" and L.CodPro = ?");
        v << f.CodPro;
    }
    // CodLista comes last so that rows of the same product under the same number keep a stable
    // order.
    sql += QStringLiteral(" Order By L.CodPub, L.CodPro, L.CodLista");
    std::vector<TLinhaLista> r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) {
        TLinhaLista x;
        x.CodLista = l.Inteiro(0);
        x.Qtd = l.Real(1);
        x.CodPro = l.Inteiro(2);
        x.CodProFabr = l.Texto(3);
        x.ReferenciaInterna = l.Texto(4);
        x.Descricao = l.Texto(5);
        x.Fabricante = l.Texto(6);
        x.UsuarioAd = l.Texto(7);
        x.DataAd = l.Data(8);
        x.UsuarioPub = l.Texto(9);
        x.DataPub = l.Data(10);
        x.CodPub = l.Inteiro(11);
        x.CodOrdemCompra = l.Inteiro(12);
        x.Precus = l.Real(13);
        r.push_back(x);
    }
    return r;
}

void AlteraQtdLista(int codLista, double qtd, QSqlDatabase db) {
    // Written as a negated test so that NaN is refused along with 0 and negative numbers.
    if (!(qtd > 0)) throw EOrvalis(QStringLiteral("Valor inválido!"));
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update ListaCompras Set Qtd = ? Where CodLista = ? and DataPub is null"),
                             {qtd, codLista}, db);
    // Zero rows means published or deleted since the window read it; the exception leaves before
    // Confirma.
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgItemListaPublicado);
    t.Confirma();
}

void ExcluiItensLista(const QList<int>& codListas, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery del = Prepara(QStringLiteral("Delete From ListaCompras Where CodLista = ? and DataPub is null"), db);
    // One prepared statement serves all codes. An exception on the third code also gives up the
    // first two deletions, since Confirma is reached only after the loop.
    for (int cod : codListas) {
        del.bindValue(0, cod);
        try {
            Executa(del);
        } catch (const EBancoDados& e) {
            // Another workstation stamping the row right now.
            if (ConflitoConcorrencia(e)) throw EOrvalis(kMsgPublicados);
            throw;
        }
        // A code that no longer exists is passed over, because the wanted result is already there;
        // only a row that still exists stops the loop.
        if (del.numRowsAffected() != 1) {
            // Published meanwhile, or already deleted: a published one keeps the whole deletion back.
            if (!ValorSQL(QStringLiteral("Select 1 From ListaCompras Where CodLista = ?"), {cod}, db).isNull())
                throw EOrvalis(kMsgPublicados);
        }
    }
    t.Confirma();
}

TPublicacao PublicaLista(const QList<int>& codListas, std::optional<int> pedido, const QString& usuario,
                         QSqlDatabase db) {
    if (codListas.isEmpty()) throw EOrvalis(QStringLiteral("Marque os produtos a serem publicados!"));
    TPublicacao r;
    // The whole body runs again when the new order's number turns out to be taken, so everything
    // it builds must start afresh inside it.
    RepeteEmChaveDuplicada(db, QStringLiteral("PK_PEDIDODECOMPRA"), [&] {
        // Drops NovoPedido and Itens left by an attempt that failed.
        r = TPublicacao();
        int cod = 0;
        if (pedido) {
            cod = *pedido;
            // Changes no value: it takes the row and, through the count, proves that the order
            // still exists and is unapproved. The order may have been approved since
            // PedidosParaPublicacao listed it.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set Observacao = Observacao "
                                                    "Where CodPedCompra = ? and Autorizado is null"),
                                     {cod}, db);
            if (q.numRowsAffected() != 1) throw EOrvalis(kMsgPedidoCompraNaoEncontrado);
        } else {
            cod = ProximoCodigo(QStringLiteral("PedidoDeCompra"), QStringLiteral("CodPedCompra"), QString(), db);
            ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompra (CodPedCompra, Data) Values (?, Current_Date)"), {cod},
                       db);
            r.NovoPedido = true;
        }
        r.CodPedCompra = cod;
        // The stamp is the claim: a row another workstation published is not stamped again.
        QSqlQuery marca = Prepara(QStringLiteral("Update ListaCompras Set DataPub = Current_Date, UsuarioPub = ?, "
                                                 "CodOrdemCompra = ? Where CodLista = ? and DataPub is null "
                                                 "Returning CodPro, Qtd"),
                                  db);
        // Keeps the products in the order they were first met, which a QHash does not. Rows of
        // products 7, 3, 7 with quantities 2, 5, 1 give ordem 7, 3 and sums 7 = 3, 3 = 5, so two
        // items are written, not three.
        QList<int> ordem;
        QHash<int, double> somas;
        for (int codLista : codListas) {
            marca.bindValue(0, usuario);
            marca.bindValue(1, cod);
            marca.bindValue(2, codLista);
            try {
                Executa(marca);
            } catch (const EBancoDados& e) {
                if (ConflitoConcorrencia(e)) throw EOrvalis(kMsgItemListaPublicado);
                throw;
            }
            // With no row changed the engine still answers one line, all NULL.
            if (!marca.next() || marca.value(0).isNull()) throw EOrvalis(kMsgItemListaPublicado);
            const int codPro = marca.value(0).toInt();
            if (!somas.contains(codPro)) ordem << codPro;
            // Adds the quantity returned by the update, not one the window held; a product met for
            // the first time starts from 0.
            somas[codPro] += marca.value(1).toDouble();
            // Closes the returned row so that the statement can be bound and run for the next
            // code.
            marca.finish();
        }
        QSqlQuery soma = Prepara(QStringLiteral("Update PedidoDeCompraItens Set Qtde = Qtde + ? "
                                                "Where CodPedCompra = ? and CodPro = ?"),
                                 db);
        // The cost is read from Produtos by the insert itself; a null cost is stored as 0.
        QSqlQuery ins = Prepara(QStringLiteral("Insert Into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus, Cotar) "
                                               "Select ?, CodPro, ?, Coalesce(Precus, 0), 'S' From Produtos Where CodPro = ?"),
                                db);
        for (int codPro : ordem) {
            if (pedido) {
                soma.bindValue(0, somas[codPro]);
                soma.bindValue(1, cod);
                soma.bindValue(2, codPro);
                Executa(soma);
                // An item already on the order grows and keeps its price; with no row touched the
                // product falls through to the insert. A new order skips the update, as it has no
                // items yet.
                if (soma.numRowsAffected() > 0) {
                    ++r.Itens;
                    continue;
                }
            }
            ins.bindValue(0, cod);
            ins.bindValue(1, somas[codPro]);
            ins.bindValue(2, codPro);
            Executa(ins);
            ++r.Itens;
        }
    });
    return r;
}

// Offers the orders that pass the same approval test PublicaLista makes again when it writes. The
// left join keeps orders without a supplier, such as those PublicaLista creates with only a number
// and a date.
std::vector<TPedidoPublicacao> PedidosParaPublicacao(std::optional<int> codigo, QSqlDatabase db) {
    QString sql = QStringLiteral("Select P.CodPedCompra, P.Data, F.NomeFor From PedidoDeCompra P "
                                 "Left Join Fornecedores F On F.CodFor = P.CodFor Where P.Autorizado is null");
    QVariantList v;
    if (codigo) {
        sql += QStringLiteral(" and P.CodPedCompra = ?");
        v << *codigo;
    }
    sql += QStringLiteral(" Order By P.CodPedCompra Desc");
    std::vector<TPedidoPublicacao> r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) r.push_back({l.Inteiro(0), l.Data(1), l.Texto(2)});
    return r;
}

}  // namespace orv::compras
