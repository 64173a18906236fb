#pragma once
// One pre-sale for the point of sale from a list of closed sales orders: the export window gathers
// the orders (one customer "Por documento", any customers "Por pedido"), this writes them as one
// pre-sale into the point-of-sale database (CONFIG.TIPOPDV 'U') or into the point-of-sale tables
// of this database ('S', and always for the by-order list), and marks every order of the list with
// the pre-sale's number in PEDIDOS.CODPEDECF.
//
// The window's list only says which orders the user chose: the orders are held and their stored
// rows compared with the list inside the transaction, so an order changed, invoiced, cancelled or
// exported by another workstation since it was added is refused by name and nothing is written.
// The separate point-of-sale database is written like the one-order export of the order window:
// the orders held, the pre-sale committed there, then the orders marked; an attempt that failed
// between the two commits is found again by CODPVRET and only marks the orders.
#include "foundation/Conexao.h"
#include "sales/pedidos/ExportacaoPDV.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace orv::exportacao {

using vendas::TFalhaEtapa;
using vendas::TItemPreVenda;

struct TPedidoListaPV {
    int CodPed = 0, CodCli = 0;
    QDate Data;
    double ValDespAce = 0, ValFrete = 0, PercDescGeral = 0;
};

struct TItemListaPV {
    int CodPed = 0, CodPro = 0;
    QString CodProFabr, DescDescPro;
    double Qtd = 0, PreVenda = 0;
    double Desconto = 0, DescontoGeral = 0, DescontoAgrup = 0;   // amounts; by order DescontoAgrup is "Desc. Ad. $"
    double TotalItem = 0, Precus = 0;
    QString CodFiscal;
    bool SemEstoque = false;
    // The row before any grouping or additional discount.
    double Liquido() const { return PreVenda * Qtd - Desconto - DescontoGeral; }
};

struct TListaPV {
    QVector<TPedidoListaPV> Pedidos;   // in the order they were added
    QVector<TItemListaPV> Itens;
    int CodCondPag = 0;
    QString Observacao;
    bool Contem(int codPed) const;
};

// The screen's totals, the header's and the checks' from one place. TotalItens is the sum of the
// rows' TotalItem rounded to two decimals.
struct TTotaisPV {
    double TotalItens = 0, Frete = 0, DespAce = 0, TotalGeral = 0;
};
TTotaisPV TotaisLista(const TListaPV& l);

// The grouping discount of the by-document tab, kept to four decimals.
struct TAgrupamentoPV {
    double Valor = 0, Desconto = 0, Resto = 0;
};

inline const QString kMsgPedidoNaLista = QStringLiteral("Pedido já inserido na lista de exportação!");
inline const QString kMsgGrupoExportado = QStringLiteral("Existem pedidos já exportados! Não é possível exportar o agrupamento!");

// Orders the tabs offer: not cancelled, from a quote; by document also of the customer, without
// pre-sale and without NF-e. `numero` 0 lists them all (newest first).
struct TPedidoOferecido {
    int CodPed = 0;
    QDate Data;
    double TotalPed = 0;
    QString Cliente;
};
QVector<TPedidoOferecido> PedidosOferecidos(bool porDocumento, int codCli, int numero, QSqlDatabase db = zcnOrvalis());

// Appends order codPed with its product rows (every row of the order, ordered by description)
// and their discounts; with a grouping whose discount is above 0 each row also takes its
// four-decimal share. Refuses (EOrvalis) an order already in the list; `porPedido` also refuses an
// order already exported ("Pedido já foi exportado!...") or with an NF-e. Nothing is appended
// unless the whole order is read.
void AdicionaPedido(TListaPV& l, int codPed, bool porPedido, TAgrupamentoPV* agrup = nullptr, QSqlDatabase db = zcnOrvalis());

// The rest of a grouping discount that the four-decimal shares left over goes to the last row.
void AplicaRestoAgrupamento(TListaPV& l, TAgrupamentoPV& agrup);

// The grouping documents (CTRECEB with instalments marked "GRUPO") of the customer (0: any),
// starting with `documento`.
struct TAgrupamentoOferecido {
    QString Documento;
    QDate Emissao;
    double Valor = 0, Desconto = 0;
};
QVector<TAgrupamentoOferecido> AgrupamentosOferecidos(int codCli, const QString& documento, QSqlDatabase db = zcnOrvalis());
// The order numbers grouped into `documento` (of the customer, or of any with 0); EOrvalis
// kMsgGrupoExportado when one of them has a pre-sale or an NF-e.
QVector<int> PedidosDoAgrupamento(int codCli, const QString& documento, QSqlDatabase db = zcnOrvalis());

// The by-order additional discount spread over the rows from their net, replacing any earlier
// one. An amount above the net of the rows, a percentage above 100 or a negative value: EOrvalis.
void AplicaDescontoValor(TListaPV& l, double valor);
void AplicaDescontoPercentual(TListaPV& l, double percentual);

// The by-order tab is for the firm whose CNPJ the installation names ("Sistema/CnpjExportaPorPedido",
// 14 digits, none by default) and for the installation's support user.
bool MostraAbaPorPedido(QSqlDatabase db = zcnOrvalis());

// ---- The pre-sale lines (pure) -------------------------------------------------------------------
// Rows of one product that follow each other make one line. The point-of-sale database's lines
// keep the unrounded price and the rounding residue in DESCONTO; the shared tables' lines carry
// two-decimal prices and amounts, and the last line absorbs the running difference.
QVector<TItemPreVenda> LinhasKELD(const QVector<TItemListaPV>& itens);
QVector<TItemPreVenda> LinhasTabelasPDV(const QVector<TItemListaPV>& itens);   // rows SemEstoque left out

// ---- The exports ---------------------------------------------------------------------------------
// Each checks the rows (sorting them by product), asks what it must, writes, shows its message and
// returns the pre-sale's number; a refusal shows its message and returns 0, a failure under way
// shows it and returns vendas::kExportacaoFalhou. The list is left as it was unless it succeeded
// (the rows stay sorted and carry their stock marks). `falha` is for tests: "PDV" runs once the
// point-of-sale database is committed, "Marcas" before the orders are marked.
int ExportaPVKELD(TListaPV& l, QSqlDatabase pdv, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});
int ExportaPVTabelasPDV(TListaPV& l, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});
int ExportaPorPedido(TListaPV& l, int codCliente, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

}  // namespace orv::exportacao
