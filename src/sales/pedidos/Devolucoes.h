#pragma once
// Returns of sold items (F4 of the order window): a product line given back in whole or in part,
// or a service line cancelled. Every guard, the return dialog, the credit question and the credit
// dialog come first; then one transaction puts the quantity back in stock, records the return in
// DEVOLUCOES, shrinks the order, rewrites its totals, rebuilds its receivable or writes the
// customer's credit, and the audit line.
//
//   if (!PodeDevolver(p, autoriza)) return;
//   auto d = dialog(...);                       // TfrmDevolveItem: quantity and reason
//   DevolveProduto(p, *d, credito);              // the transaction
#include "sales/pedidos/CancelamentoPedido.h"
#include "sales/pedidos/CarregaPedido.h"   // QtdItemPedido
#include "sales/pedidos/FinanceiroPedido.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::vendas {

inline const QString kMsgErroDevolucao = QStringLiteral("Erro na devolução!\r\n");

struct TLinhaDevolucao {
    int CodPro = 0;
    QString CodProFabr;
    double Qtd = 0;
    double PreVenda = 0;
    double Desconto = 0;      // percent
    QString Inativo;
};

struct TServicoDevolucao {
    int Item = 0;
    double Qtd = 1;
    double Valor = 0;
};

// The order as the window shows it, and which line is current.
struct TPedidoDevolucao {
    int CodPed = 0;
    int CodCli = 0;
    QVector<TLinhaDevolucao> Produtos;
    int LinhaAtual = 0;
    QVector<TServicoDevolucao> Servicos;
    int ServicoAtual = 0;
    bool AbaProdutos = true;
};

// What the dialog "Devolução" checks its quantity and reason against.
struct TEntradaDevolucao {
    double Qtd = 0;
    QString Motivo;
    double QtdMaxima = 0;
    bool Agrupado = false;    // the order's mark holds "AGRUPAMENTO"
    int NumProdutos = 0;      // product lines shown
    int NumServicos = 0;      // service lines shown
    double QtdGravada = 0;    // PEDIDOSITENS.QTD now
    double QtdGarantia = 0;   // already claimed under warranty
    bool AbaProdutos = true;
};
struct TRecusaDevolucao {
    QString Mensagem;         // empty: accepted
    QString Foco;             // "edtMotivoDev" or "mseDevolver"
};
TRecusaDevolucao ValidaDevolucao(const TEntradaDevolucao& e);

// Sum of the line's warranty claims.
double QtdGarantiaItem(int codPed, int codPro, QSqlDatabase db = zcnOrvalis());

// The guards of F4 with their messages; false stops. `limpar` is set when the window must empty
// itself (the open-cashier question declined).
bool PodeDevolver(const TPedidoDevolucao& p, const std::function<bool()>& autorizaRecebido, bool& limpar,
                  QSqlDatabase db = zcnOrvalis());

// The quantity and reason the dialog accepted.
struct TDevolucaoItem {
    double Qtd = 0;
    QString Motivo;
};

// How a received or grouped order's credit is asked: the question first, then the dialog.
using TPedeCredito = std::function<std::optional<TDadosCredito>(const QString& documento)>;

// Product return: the dialog (`dialogo`, nothing when cancelled) and the credit are asked before
// the transaction. Messages through the dialog layer; true when something was returned.
bool DevolveProduto(const TPedidoDevolucao& p, const std::function<std::optional<TDevolucaoItem>(double qtdMaxima)>& dialogo,
                    const TPedeCredito& credito, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

// Service cancellation of the current service line. True when cancelled.
bool CancelaServico(const TPedidoDevolucao& p, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

// The transaction of a product return alone (tests, and the flow above). Throws EOrvalis.
struct TGravacaoDevolucao {
    TPedidoDevolucao Pedido;
    TDevolucaoItem Item;
    TStatusRecebimento Status;
    bool GeraCredito = false;
    TDadosCredito Credito;
    QString Usuario;
};
void GravaDevolucao(const TGravacaoDevolucao& g, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

}  // namespace orv::vendas
