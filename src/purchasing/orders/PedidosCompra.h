#pragma once
// Purchase orders (PEDIDODECOMPRA rows whose ORDEMCOMPRA is empty) and their items, as the buyer's
// window and the analysis keep them. Every write decides from the stored rows inside its own
// transaction and counts what it touched: a window opened before another workstation acted gets a
// Portuguese message (or the current rows), never its old copy written back.
//
//   const int cod = orv::compras::CriaPedidoCompra(QDate::currentDate());
//   TDadosItem d; d.CodPro = 12; d.Qtde = 3; d.Precus = 1234.5;
//   if (GravaItemPedido(cod, d, false) == TGravacaoItem::JaExiste && Pergunta(...))
//       GravaItemPedido(cod, d, true);
//   auto itens = ItensPedidoCompra(cod);
#include "foundation/Conexao.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace orv::compras {

extern const QString kMsgPedidoCompraNaoEncontrado;  // deleted by another workstation, or never there
extern const QString kMsgPedidoNaNota;               // taken into a purchase invoice: not deleted

struct TPedidoCompra {
    int Codigo = 0;
    QDate Data;
    QDateTime Emitido;
    QString Observacao;
    int QtdPeriodos = 0;
    int TipoPeriodo = -1;  // -1: not recorded yet
    QDate DtGiroIni, DtGiroFin;
};

struct TItemPedidoCompra {
    int CodPedCompra = 0;
    int CodPro = 0;           // 0 or below: not registered as a product
    double Precus = 0;
    double Qtde = 0;
    QString Obs, CodigoAlternativo;
    bool Cotar = true;
    // Display texts: the product's when registered, the item's own otherwise.
    QString ReferenciaInterna, CodProFabr, Descricao, Fabricante, CNA, InfCompl;
    // Filled on demand (BuscaUltimaEntrada).
    QDate DtUltEntrada;
    QString UltForn;
    double Total() const { return Precus * Qtde; }
};

// A new purchase order dated `hoje` (no time part), its number the greatest of both kinds + 1.
// Two workstations creating at once both get one: the key refuses the loser, which takes the next
// number, a bounded number of times.
int CriaPedidoCompra(const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// The purchase order of that number; none for an order to a supplier or a missing number.
std::optional<TPedidoCompra> LePedidoCompra(int codigo, QSqlDatabase db = zcnOrvalis());
// Purchase orders newest first (all, or the one numbered `codigo`) for the code look-up and the list.
std::vector<TPedidoCompra> ListaPedidosCompra(std::optional<int> codigo = std::nullopt,
                                              QSqlDatabase db = zcnOrvalis());
std::vector<TItemPedidoCompra> ItensPedidoCompra(int codigo, QSqlDatabase db = zcnOrvalis());
double TotalItens(const std::vector<TItemPedidoCompra>& itens);

// Note (upper case, trimmed) and need period of one order; kMsgPedidoCompraNaoEncontrado when the
// order is gone.
void GravaObservacao(int codigo, const QString& observacao, QSqlDatabase db = zcnOrvalis());
void GravaPeriodo(int codigo, int qtdPeriodos, int tipoPeriodo, const QDate& ini, const QDate& fim,
                  QSqlDatabase db = zcnOrvalis());

// Deletes the order with its items (and its manual quotations) in one transaction. Refused, with
// the kind of row named, while an order to a supplier, a purchase invoice, a published
// shopping-list row, an electronic quotation or a delivery order points to it.
void ExcluiPedidoCompra(int codigo, QSqlDatabase db = zcnOrvalis());

// What the item dialog writes.
struct TDadosItem {
    int CodPro = 0;
    double Qtde = 0;
    double Precus = 0;
    QString CodigoAlternativo;
    bool NaoCadastrado = false;   // CodPro is chosen by GravaItemPedido
    QString CodFabr, Descricao, Fabricante;   // the texts of an item not registered
};
// The dialog's checks in order; the first failing message, or empty.
QString ValidaItem(const TDadosItem& item, bool temProduto);

enum class TGravacaoItem { Incluido, Alterado, JaExiste };
// Writes one item, deciding from the stored rows: an existing item is changed (quantity, cost,
// alternative code) only when `sobrepor` is true, otherwise JaExiste and nothing written, so the
// caller asks its question first. An item not registered gets the stored lowest code - 1 (or 0),
// set into item.CodPro. kMsgPedidoCompraNaoEncontrado when the order is gone.
TGravacaoItem GravaItemPedido(int codigo, TDadosItem& item, bool sobrepor, QSqlDatabase db = zcnOrvalis());
// False when there was nothing to delete (another workstation got there first).
bool ExcluiItemPedido(int codigo, int codPro, QSqlDatabase db = zcnOrvalis());
bool MarcaItemCotar(int codigo, int codPro, bool cotar, QSqlDatabase db = zcnOrvalis());
// SIMILARES.COTAR of one similar code of a product (by its make too: a code may repeat across makes).
bool MarcaSimilarCotar(int codPro, const QString& codSim, int codFabr, bool cotar, QSqlDatabase db = zcnOrvalis());

struct TItemNecessidade {
    int CodPro = 0;
    double Necessidade = 0;
    double Precus = 0;
};
// "Incluir todos itens filtrados": every product with a need above 0 that the order does not hold
// yet, in one transaction (an error leaves the order as it was). Returns the codes skipped because
// the order already held them.
QList<int> IncluiItensFiltrados(int codigo, const std::vector<TItemNecessidade>& itens,
                                QSqlDatabase db = zcnOrvalis());

// A product as the item dialog shows it, found by one of its five look-ups: the code, the internal
// reference, the manufacturer's reference or the CNA equal to the typed text, or the first
// description beginning with it. The typed text is bound, never part of the statement.
enum class TCampoProduto { Codigo, RefInterna, CodFabricante, Descricao, CNA };
struct TProdutoItem {
    int CodPro = 0;
    QString ReferenciaInterna, CodProFabr, Descricao, Fabricante, CNA, InfCompl;
};
std::optional<TProdutoItem> LocalizaProdutoItem(TCampoProduto campo, const QString& texto, QSqlDatabase db = zcnOrvalis());
// The item dialog's list of the products one field names: the code equal to the number typed (any
// "%" left out), the other fields beginning with the text typed ("%" and "_" the user's own
// wildcards), ordered by that field. Columns: code, manufacturer's reference, internal reference,
// description, make, CNA. The text is the value of ":StrParam"; none when it cannot name a product.
struct TBuscaProdutoItem {
    QStringList Linhas;
    QString Valor;
};
std::optional<TBuscaProdutoItem> BuscaProdutoItem(TCampoProduto campo, const QString& texto);

// Date of the product's newest closed purchase invoice and its supplier ("-----" without one).
// Empty when the invoice tables do not exist yet.
struct TUltimaEntrada {
    QDate Data;
    QString Fornecedor;
};
std::optional<TUltimaEntrada> UltimaEntrada(int codPro, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::compras
