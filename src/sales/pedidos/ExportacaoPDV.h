#pragma once
// Handing a closed sales order to the point of sale as a pre-sale: into the separate point-of-sale
// database (CONFIG.TIPOPDV 'U') or into the point-of-sale tables of this database ('S').
// PEDIDOS.CODPEDECF keeps the pre-sale's number so that the order is never handed over twice.
//
// Two databases cannot commit as one. The order row is held while the point-of-sale side is
// written and committed; only then is the order marked. A failure between the two leaves a
// pre-sale and an unmarked order; the next attempt finds that pre-sale by the order's number
// (CODPVRET) and only marks the order: it is never written twice.
#include "foundation/Conexao.h"
#include "sales/pedidos/FinanceiroPedido.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace orv::vendas {

struct TLinhaExportacao {
    int CodPro = 0;
    QString CodProFabr;
    double Qtd = 0, PrecoInf = 0, PreVenda = 0;
    double Desconto = 0;        // percent
    double DescontoGeral = 0;   // the line's share of the general discount
    double TotalItem = 0, Precus = 0;
};

struct TServicoExportacao {
    int CodServico = 0;         // -1: an outsourced service
    double Qtd = 1, Valor = 0, Desconto = 0;
};

// The order as the window shows it.
struct TPedidoExportacao {
    int CodPed = 0, CodCli = 0, CodCondPag = 0;
    QString Observacao;
    double ValorBruto = 0, ValorDesconto = 0, DespAcessoria = 0, Frete = 0, ValorLiquido = 0;
    QString Orcamento;                      // the quote field: "O", "O123", "OS45"
    std::optional<int> CodPedEcf, NotaFiscal;   // as loaded
    bool Agrupado = false;                  // the grouping hint is shown
    QVector<TLinhaExportacao> Produtos;
    QVector<TServicoExportacao> Servicos;
    std::optional<double> TotalPedGravado;  // PEDIDOS.TOTALPED the lines and totals were read with
};

// The order as stored now, in place of the window's copy (the window only names the order and
// says whether the grouping hint is shown): the pre-sale is written from it. A cancelled order is
// refused.
TPedidoExportacao PedidoExportacaoGravado(const TPedidoExportacao& janela, QSqlDatabase db = zcnOrvalis());

// The pre-sale's item columns of one product or service line.
struct TItemPreVenda {
    int CodPro = 0;
    double Qtd = 0, PrecoInf = 0, PreVenda = 0, Desconto = 0, TotalItem = 0, Precus = 0;
    QString TotParcRedZ;
};
TItemPreVenda ItemProduto(const TLinhaExportacao& l, const QString& sitTribut);

// The pre-sale's header columns that differ between exports.
struct TCabecalhoPreVenda {
    int CodCliente = 0, CodCondPag = 0;
    double ValItens = 0, Desconto = 0, Frete = 0, Acrescimo = 0, TotalPed = 0;
    QString Observacao;
    QString Status = QStringLiteral("P");
    std::optional<int> CodPVRet;    // the order a failed attempt is found again by
};
// Writes pre-sale n with its lines (ITEM 1, 2, 3 ...) into PEDVENDA/PEDVENDAITENS of the
// point-of-sale database (`kELD`, ORDEM -1, -2 ...) or into PDVPEDVENDA/PDVPEDVENDAITENS of `alvo`
// (ORDEM 1, 2 ...), inside the caller's transaction on `alvo`. An empty TotParcRedZ is left NULL.
void GravaPreVenda(QSqlDatabase alvo, bool kELD, int n, const TCabecalhoPreVenda& c, const QVector<TItemPreVenda>& linhas);
TItemPreVenda ItemServico(const TServicoExportacao& s);

inline const QString kMsgPVJaExportado = QStringLiteral("PV já foi exportado!");

// What the export returns when it failed once under way (shown, rolled back): the window keeps
// its export button off until the order is loaded again. A refusal returns 0.
inline constexpr int kExportacaoFalhou = -1;

// The whole export with its guards, questions and messages. The guards throw EOrvalis to the
// caller (the cashier shows them); refusals and failures inside are shown here. `p` is the order
// the questions are asked about (the window hands over PedidoExportacaoGravado); the pre-sale is
// written from the order read again inside the transaction that marks it, under the order row's
// hold, and only while it is still `p` (kMsgPedidoAlteradoOutro otherwise). `pdv` opens the
// point-of-sale database for the 'U' target. `falha` is for tests ("PDV" is called once the
// point-of-sale side is committed, before the order is marked).
int ExportaPedidoECF(const TPedidoExportacao& p, bool chamadoPeloCaixa, const std::function<QSqlDatabase()>& pdv,
                     QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

// The two targets alone. Both return the number; refusals show their message and return 0,
// failures kExportacaoFalhou.
int ExportaPedidoKELD(const TPedidoExportacao& p, QSqlDatabase pdv, QSqlDatabase db = zcnOrvalis(),
                      const TFalhaEtapa& falha = {});
int ExportaPedidoPDV(const TPedidoExportacao& p, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

}  // namespace orv::vendas
