/*
 * Builds the buyer's list of products under their minimum stock and carries out what the buyer
 * does from it. One read fills the product rows and a second adds what is on open orders, joined
 * in memory through an index by product code. An order counts as open while OrdemCompra is 'S' and
 * Autorizado is null, and the same condition guards the writes to it. Changes to a product compare
 * its stored columns with the values loaded earlier, so a caller must pass the row as it was read
 * and reload it after kMsgProdutoAlterado.
 */
#include "purchasing/orders/CompraManual.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace orv::compras {

const QString kMsgProdutoAlterado = QStringLiteral(
    "O produto foi alterado em outro computador! Atualize a lista e faça a alteração novamente.");

namespace {

// Covers both reasons the guarded update of the order can miss: the row is gone, or it no longer
// counts as open.
const QString kMsgOrdemFechada = QStringLiteral("Ordem de compra aprovada ou excluída por outro usuário!");
// Stock limits and prices compared at the precision they are shown in.
constexpr double kTolerancia = 0.005;

// Shared by the whole list and the single product so that both count the same orders. It ends in a
// blank after a complete Where, so a caller can append either "and ..." or "Order By ..."
// directly.
const char* kItensAbertos =
    "Select I.CodPro, I.Qtde, I.CodPedCompra From PedidoDeCompraItens I "
    "Join PedidoDeCompra P On P.CodPedCompra = I.CodPedCompra "
    "Where P.OrdemCompra = 'S' and P.Autorizado is null ";

// Rounding is done per item and not on the total: two orders of 2,5 give 2 + 2 = 4, not 5.
// Comprado and Ordens only grow here, so a caller that counts again has to clear them first.
void SomaItem(TProdutoCompraManual& p, double qtde, int ordem) {
    // Whole units per item, half to even (1,5 and 2,5 both give 2).
    p.Comprado += std::nearbyint(qtde);
    p.Ordens += QString::number(ordem) + QStringLiteral(" / ");
}

}  // namespace

// The first read decides which products are listed and the second only adds to them. The purchase
// and sale columns stay unfilled, as they cost two more queries per product and are left to
// AtualizaCompraVenda.
std::vector<TProdutoCompraManual> ListaCompraManual(QSqlDatabase db) {
    std::vector<TProdutoCompraManual> r;
    // Maps CodPro to an index in r and not to a pointer, because push_back may move the rows while
    // the list grows.
    QHash<int, size_t> pos;
    {
        // A null stock counts as 0 and so falls below a minimum above 0, while a null minimum
        // fails the comparison and keeps the product out. The inner join to DescProd also leaves
        // out a product without a description row; maker and group may be missing.
        TLeituraSQL l(QStringLiteral(
                          "Select P.CodPro, P.CodProFabr, D.DescDescPro, F.DesFabr, G.DescGru, Coalesce(P.Precus, 0), "
                          "Coalesce(P.PreVenda, 0), Coalesce(P.MargLuc, 0), Coalesce(P.Estoque, 0), P.EstMinimo, "
                          "Coalesce(P.EstMaximo, 0) From Produtos P "
                          "Join DescProd D On D.CodDescPro = P.CodDescPro "
                          "Left Join Fabricantes F On F.CodFabr = P.CodFabr "
                          "Left Join GrupoProd G On G.CodGru = D.CodGru "
                          "Where P.EstMinimo > 0 and Coalesce(P.Estoque, 0) < P.EstMinimo "
                          "Order By D.DescDescPro, P.CodPro"), QVariantList(), db);
        while (l.Proxima()) {
            TProdutoCompraManual p;
            p.CodPro = l.Inteiro(0);
            p.CodProFabr = l.Texto(1);
            p.Descricao = l.Texto(2);
            p.Marca = l.Texto(3);
            p.Grupo = l.Texto(4);
            p.Precus = l.Real(5);
            p.Prevenda = l.Real(6);
            p.MargLuc = l.Real(7);
            p.Estoque = l.Real(8);
            p.EstMinimo = l.Real(9);
            p.EstMaximo = l.Real(10);
            pos.insert(p.CodPro, r.size());
            r.push_back(p);
        }
    }
    // What is on order, for every listed product in one read.
    TLeituraSQL l(QString::fromLatin1(kItensAbertos) + QStringLiteral("Order By I.CodPedCompra"), QVariantList(), db);
    while (l.Proxima()) {
        const auto it = pos.constFind(l.Inteiro(0));
        // Open orders also hold products that are not below their minimum; those have no entry in
        // pos and are passed over.
        if (it != pos.cend()) SomaItem(r[*it], l.Real(1), l.Inteiro(2));
    }
    return r;
}

// Starts from zero and reads the open orders again, so it can be called repeatedly on the same
// row, for instance after IncluiNaOrdem has changed an item.
void CalculaComprado(TProdutoCompraManual& p, QSqlDatabase db) {
    p.Comprado = 0;
    p.Ordens.clear();
    TLeituraSQL l(QString::fromLatin1(kItensAbertos) + QStringLiteral("and I.CodPro = ? Order By I.CodPedCompra"),
                  {p.CodPro}, db);
    while (l.Proxima()) SomaItem(p, l.Real(1), l.Inteiro(2));
}

void AtualizaCompraVenda(TProdutoCompraManual& p, const QDateTime& agora, QSqlDatabase db) {
    // An invoice without an entry date ranks behind the dated ones. A product never bought yields
    // an empty name, and a longer name is cut to 30 characters.
    p.UltFornecedor = ValorLeitura(QStringLiteral("Select First 1 F.NomeFor From NF Join ItemNF I On I.CodFor = NF.CodFor "
                                                  "and I.NumNF = NF.NumNF Join Fornecedores F On F.CodFor = NF.CodFor "
                                                  "Where I.CodPro = ? Order By NF.DtEntrada Desc Nulls Last"),
                                   {p.CodPro}, db)
                          .toString()
                          .left(30);
    // The limit is a date without time, so the first day counts whole: with `agora` on 31 March at
    // 15:00, sales from 1 March on are summed. Coalesce turns "no sales" into 0, which keeps it
    // apart from a QtVenda not filled yet.
    p.QtVenda = ValorLeitura(QStringLiteral("Select Coalesce(Sum(I.Qtd), 0) From PedidosItens I "
                                            "Join Pedidos P On P.CodPed = I.CodPed "
                                            "Where I.CodPro = ? and P.Data >= ? and P.Cancelado <> 'S'"),
                             {p.CodPro, agora.addDays(-30).date()}, db)
                    .toDouble();
}

std::vector<TOrdemAberta> OrdensAbertas(QSqlDatabase db) {
    std::vector<TOrdemAberta> r;
    TLeituraSQL l(QStringLiteral("Select P.CodPedCompra, P.CodFor, F.NomeFor, F.TelFor From PedidoDeCompra P "
                                 "Left Join Fornecedores F On F.CodFor = P.CodFor "
                                 "Where P.OrdemCompra = 'S' and P.Autorizado is null Order By F.NomeFor, P.CodPedCompra"), QVariantList(), db);
    while (l.Proxima()) r.push_back({l.Inteiro(0), l.Inteiro(1), l.Texto(2), l.Texto(3)});
    return r;
}

// Only informs the caller's choice of `soma`. The answer may be outdated by the time of the write,
// which is why IncluiNaOrdem tests for the item again.
bool OrdemTemProduto(int codOrdem, int codPro, QSqlDatabase db) {
    return !ValorLeitura(QStringLiteral("Select 1 From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?"),
                         {codOrdem, codPro}, db)
                .isNull();
}

void IncluiNaOrdem(int codOrdem, int codPro, double qtd, double preco, bool soma, QSqlDatabase db) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(qtd > 0)) throw EOrvalis(QStringLiteral("Informe a quantidade!"));
    if (!(preco > 0)) throw EOrvalis(QStringLiteral("Informe o valor!"));
    RepeteEmConflito(db, [&] {
        // The order's row first: its lock serializes the writers of its items and holds off an approval.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update PedidoDeCompra Set CodFor = CodFor Where CodPedCompra = ? "
                                                "and OrdemCompra = 'S' and Autorizado is null"),
                                 {codOrdem}, db);
        // Thrown before any item is touched. The update sets CodFor to itself, so its affected row
        // count serves purely as the test that the order is still open.
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgOrdemFechada);
        // The server does the addition on the stored quantity: with 3 stored and 2 given, `soma`
        // leaves 5 and replacement leaves 2. The price is replaced in both cases.
        QSqlQuery u = ExecutaSQL(soma ? QStringLiteral("Update PedidoDeCompraItens Set Qtde = Qtde + ?, Precus = ? "
                                                       "Where CodPedCompra = ? and CodPro = ?")
                                      : QStringLiteral("Update PedidoDeCompraItens Set Qtde = ?, Precus = ? "
                                                       "Where CodPedCompra = ? and CodPro = ?"),
                                 {qtd, preco, codOrdem, codPro}, db);
        // No row updated means the order does not hold the product yet. The order's row taken
        // above keeps another writer from inserting the same item in between.
        if (u.numRowsAffected() == 0)
            ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) "
                                      "Values (?, ?, ?, ?)"),
                       {codOrdem, codPro, qtd, preco}, db);
    });
}

QString ValidaNovaOrdem(int codFor, int codVen, QSqlDatabase db) {
    if (codFor <= 0) return QStringLiteral("Informe o fornecedor!");
    const QVariant inativo = ValorLeitura(QStringLiteral("Select Inativo From Fornecedores Where CodFor = ?"), {codFor}, db);
    // An invalid value means no such supplier. Testing isNull instead would also reject an
    // existing supplier whose Inativo is null, which counts as active here.
    if (!inativo.isValid()) return QStringLiteral("Fornecedor inválido!");
    if (inativo.toString() == QLatin1String("S")) return QStringLiteral("Fornecedor inativo!");
    if (codVen <= 0) return QStringLiteral("Informe o comprador!");
    if (!ValorLeitura(QStringLiteral("Select 1 From Vendedores Where CodVen = ?"), {codVen}, db).isValid())
        return QStringLiteral("Comprador inválido!");
    return {};
}

void AlteraEstoqueMinMax(const TProdutoCompraManual& lido, double minimo, double maximo, QSqlDatabase db) {
    if (minimo < 0 || maximo < 0) throw EOrvalis(QStringLiteral("Valor inválido!"));
    // A maximum of 0 passes beside any minimum; only a maximum above 0 has to reach it.
    if (maximo > 0 && maximo < minimo) throw EOrvalis(QStringLiteral("Estoque máximo menor que o estoque mínimo!"));
    TTransacao t(db);
    // The loaded values sit in the Where, so test and write are one statement. With 10 loaded, a
    // stored 10,004 still matches and 10,01 does not.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Produtos Set EstMinimo = ?, EstMaximo = ? Where CodPro = ? "
                                            "and Abs(Coalesce(EstMinimo, 0) - ?) < ? and Abs(Coalesce(EstMaximo, 0) - ?) < ?"),
                             {minimo, maximo, lido.CodPro, lido.EstMinimo, kTolerancia, lido.EstMaximo, kTolerancia}, db);
    // Thrown before Confirma, so a product changed or deleted meanwhile leaves nothing written.
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgProdutoAlterado);
    t.Confirma();
}

void AlteraPrecoVenda(const TProdutoCompraManual& lido, double margem, double preco, QSqlDatabase db) {
    if (preco < 0) throw EOrvalis(QStringLiteral("Valor inválido!"));
    TTransacao t(db);
    // The cost is compared although it is not written: a margin and price worked out on a cost
    // that has moved since would no longer fit together.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Produtos Set MargLuc = ?, PreVenda = ? Where CodPro = ? "
                                            "and Abs(Coalesce(Precus, 0) - ?) < ? and Abs(Coalesce(MargLuc, 0) - ?) < ? "
                                            "and Abs(Coalesce(PreVenda, 0) - ?) < ?"),
                             {margem, preco, lido.CodPro, lido.Precus, kTolerancia, lido.MargLuc, kTolerancia,
                              lido.Prevenda, kTolerancia},
                             db);
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgProdutoAlterado);
    t.Confirma();
}

std::vector<TSimilarCompra> SimilaresCompra(const QString& codProFabr, QSqlDatabase db) {
    std::vector<TSimilarCompra> r;
    // A product without a maker reference has nothing to look up, so the query is skipped.
    if (codProFabr.trimmed().isEmpty()) return r;
    // "is distinct from" also keeps similar products whose own CodProFabr is null, which a plain
    // <> would drop.
    TLeituraSQL l(QStringLiteral("Select P.CodProFabr, F.DesFabr, Coalesce(P.Estoque, 0), Coalesce(P.Precus, 0), "
                                 "Coalesce(P.MargLuc, 0), Coalesce(P.PreVenda, 0), P.DtUltEntrada From Similares S "
                                 "Join Produtos P On P.CodPro = S.CodPro Left Join Fabricantes F On F.CodFabr = P.CodFabr "
                                 "Where S.CodSim = ? and P.CodProFabr is distinct from ? Order By S.CodSim, P.CodProFabr"),
                  {codProFabr, codProFabr}, db);
    while (l.Proxima()) r.push_back({l.Texto(0), l.Texto(1), l.Real(2), l.Real(3), l.Real(4), l.Real(5), l.Data(6)});
    return r;
}

}  // namespace orv::compras
