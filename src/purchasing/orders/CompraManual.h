#pragma once
// The buyer's work list of products below their minimum stock: what is on open orders to suppliers,
// the last supplier, the last 30 days' sales; items added to an open order (only while it is not
// approved), a new open order, and the product's minimum, maximum and prices written only over what
// was loaded.
#include "foundation/Conexao.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace orv::compras {

extern const QString kMsgProdutoAlterado;

struct TProdutoCompraManual {
    int CodPro = 0;
    QString CodProFabr, Descricao, Marca, Grupo;
    double Precus = 0, Prevenda = 0, MargLuc = 0;
    double Estoque = 0, EstMinimo = 0, EstMaximo = 0;
    QString UltFornecedor;         // filled by AtualizaCompraVenda
    std::optional<double> QtVenda; // likewise
    double Comprado = 0;
    QString Ordens;
};

// Products with a minimum above 0 and stock strictly below it, by description, each with what is on
// open orders to suppliers (whole units per item, half to even) and those orders ("12 / 15 / ").
std::vector<TProdutoCompraManual> ListaCompraManual(QSqlDatabase db = zcnOrvalis());
// "Comprado" and "Ordens" of one product again.
void CalculaComprado(TProdutoCompraManual& p, QSqlDatabase db = zcnOrvalis());
// The last supplier (newest purchase invoice holding the product) and the quantity sold since
// `agora` minus 30 days (orders whose CANCELADO is 'N').
void AtualizaCompraVenda(TProdutoCompraManual& p, const QDateTime& agora, QSqlDatabase db = zcnOrvalis());

struct TOrdemAberta {
    int Codigo = 0;
    int CodFor = 0;
    QString Fornecedor, Telefone;
};
// Orders to suppliers not yet approved, by supplier name.
std::vector<TOrdemAberta> OrdensAbertas(QSqlDatabase db = zcnOrvalis());

// True when the order already holds the product (so the window asks whether to add or replace).
bool OrdemTemProduto(int codOrdem, int codPro, QSqlDatabase db = zcnOrvalis());
// Adds the product to the open order: an item it already holds gets the quantity replaced (or
// added to, `soma`) and the price; otherwise a new item. Only while the order is still not approved:
// "Ordem de compra aprovada ou excluída por outro usuário!" otherwise, nothing written.
void IncluiNaOrdem(int codOrdem, int codPro, double qtd, double preco, bool soma, QSqlDatabase db = zcnOrvalis());

// The checks of "Nova ordem de compra" in order; the first message or empty.
QString ValidaNovaOrdem(int codFor, int codVen, QSqlDatabase db = zcnOrvalis());

// Minimum and maximum, or sale price and margin, written only while the product's columns are still
// what the list loaded (`lido`); kMsgProdutoAlterado otherwise. A maximum below the minimum is
// refused.
void AlteraEstoqueMinMax(const TProdutoCompraManual& lido, double minimo, double maximo, QSqlDatabase db = zcnOrvalis());
void AlteraPrecoVenda(const TProdutoCompraManual& lido, double margem, double preco, QSqlDatabase db = zcnOrvalis());

struct TSimilarCompra {
    QString Similar, Fabricante;
    double Estoque = 0, Custo = 0, Margem = 0, Venda = 0;
    QDate UltEntrada;
};
// Products registered under a similar code equal to this product's maker reference, other than it.
std::vector<TSimilarCompra> SimilaresCompra(const QString& codProFabr, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::compras
