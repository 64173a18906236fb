#pragma once
// Changing a closed sales order (F6 of the order window): the re-pricing for a new payment
// condition, the general discount shared over the lines, the credit check of the new customer or
// condition, and the saving transaction that rewrites the header and the line prices, rebuilds or
// moves the receivable and writes the audit line with the old and the new data.
//
//   double taxa = TaxaCondicao(taxaAcre, taxaDesc);
//   double bruto = RecalculaTotaisPV(linhas, servicos, taxa);
//   ... the user edits; VerificaCreditoPV before saving ...
//   GravaAlteracao(a);   // one transaction; EOrvalis with nothing written on any failure
#include "sales/RegrasVenda.h"
#include "sales/TerminalVendas.h"   // TaxaCondicao: the condition's rate, as the terminal prices
#include "sales/pedidos/CarregaPedido.h"
#include "sales/pedidos/FinanceiroPedido.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::vendas {

// ---- Prices and totals of the window's lines ------------------------------------------------------

struct TLinhaValorPV {
    int CodPro = 0;
    double Qtd = 0;
    double PrecoInf = 0;      // before the condition's rate
    double PreVenda = 0;      // after it
    double Desconto = 0;      // the line's own discount, percent
    double TotalItem = 0;
    double DescontoGeral = 0; // the line's share of the general discount (amount)
};

struct TServicoValorPV {
    double Qtd = 1;
    double PrecoInf = 0;
    double Valor = 0;
    double Desconto = 0;
};

// Re-prices every line from its informed price at the rate and returns the gross value (products
// and services, each line less its own discount), unrounded.
double RecalculaTotaisPV(QVector<TLinhaValorPV>& linhas, QVector<TServicoValorPV>& servicos, double taxa);

// The general discount of the products: amount from percent over B (the gross less the services),
// "#0.00". B of 0 gives 0.
double ValorDescontoGeral(double bruto, double totalServicos, double percentual);

// RateiaDescontoGeral (CarregaPedido.h) spreads the general discount over these lines too.

// ---- Beginning a change and checking the credit ---------------------------------------------------

// Who releases what: the supervisor's user for a title and a right of module 42, or nothing.
using TAutorizaPV = std::function<std::optional<QString>(const QString& titulo, const QString& direito)>;

// ---- The general discount fields while an order is being changed ----------------------------------

struct TCamposDescontoPV {
    QString Percentual;   // "Desconto %"
    QString Valor;        // its amount "$"
    QString Lembrado;     // the left field's text when it was entered ("0" after a refusal)
};

struct TRegrasDescontoPV {
    double Bruto = 0;                  // "Valor Bruto"
    double TotalServicos = 0;          // the discount applies to the products only
    bool SenhaDescontoGeral = false;   // CONFIG.SENHADESCONTOGERAL = 'S'
    double DescontoGeralMax = 0;       // CONFIG.DESCONTOGERALMAX
    bool Carregando = false;           // an order being loaded asks no supervisor
};

struct TSaidaDescontoPV {
    bool Recalcula = false;        // the fields changed: totals and the lines' shares follow them
    bool FocoPercentual = false;   // a refused discount above the maximum: back to the percentage
};

// Leaving "Desconto %" (doPercentual) or its amount: formats both, makes the other follow, refuses a
// discount not below the products, and asks a supervisor of module 42 for "Autoriza desconto
// acima do máximo" (PE3) or, when every general discount needs one, "Autoriza desconto geral"
// (PE7). A refusal above the maximum leaves the maximum; the other refusal leaves no discount.
TSaidaDescontoPV SaiDescontoGeralPV(TCamposDescontoPV& c, bool doPercentual, const TRegrasDescontoPV& r,
                                    const TAutorizaPV& autoriza);

// The checks before a change begins (cancelled, grouped, the question, a received order's release).
// True when the change may begin.
bool PodeAlterarPedido(bool cancelado, const TStatusRecebimento& status, const TAutorizaPV& autoriza);

// The customer's credit for a change of customer or condition: the same rule as the customer card
// (the customer's blocking days when filled and not 0, else the setting; no setting never blocks),
// with the order's own receivable left out of the credit used. Asks and releases (PE6, module 42).
bool VerificaCreditoPV(int codCli, int codCondPag, int codPed, double valorLiquido, const TAutorizaPV& autoriza,
                       QSqlDatabase db = zcnOrvalis());

// ---- The audit text ----------------------------------------------------------------------------

struct TDadosAuditoriaPV {
    QString Cliente, NomeCliente, Desconto, Finalizadora, DesFinalizadora, CondPag, DesCondPag, Data, Vendedor,
        NomeVendedor, Frete, Despesas;
};
// "CLIENTE: ..." to "DESP. ACE.: ...", lines joined by "\r".
QString BlocoAuditoriaPV(const TDadosAuditoriaPV& d);
// "ALTERACAO DO PEDIDO n\r\rDADOS ANTIGOS\r<block>\r\rDADOS NOVO\r<block>".
QString TextoAuditoriaAlteracao(int codPed, const TDadosAuditoriaPV& antigos, const TDadosAuditoriaPV& novos);

// ---- Saving --------------------------------------------------------------------------------------

struct TAlteracaoPedido {
    int CodPed = 0;
    // As the order was loaded: the header is rewritten only while it still holds these.
    int CodCliCarregado = 0, CodFinalCarregado = 0, CodCondPagCarregada = 0, CodVenCarregado = 0;
    // The new values.
    int CodCli = 0, CodFinal = 0, CodCondPag = 0, CodVen = 0;
    std::optional<int> Indicador;
    double DescontoPerc = 0, Frete = 0, Despesas = 0;
    QString Observacao;
    QDateTime Data;
    double ValorBruto = 0, ValorDesconto = 0, ValorLiquido = 0;
    std::optional<double> TotalPedCarregado;   // PEDIDOS.TOTALPED as loaded
    QVector<TLinhaValorPV> Linhas;   // CodPro and PreVenda are written; CodPro and Qtd as loaded
    TStatusRecebimento Status;       // re-read just before saving
    bool GarantiaFinanceiro = false; // a warranty already changed the receivable: it is left alone
    QString TextoAuditoria;
};

inline const QString kMsgPedidoAlteradoOutro =
    QStringLiteral("O pedido foi alterado ou cancelado em outro terminal!\rCarregue o pedido novamente.");

// The transaction. The stored order must still be what the window loaded: its header, its total,
// its product lines and quantities, and its received or grouped state; otherwise it throws
// EOrvalis (kMsgPedidoAlteradoOutro, kMsgRecebimentoAlterado, a receivable refusal, a database
// refusal in Portuguese) and nothing is written.
void GravaAlteracao(const TAlteracaoPedido& a, QSqlDatabase db = zcnOrvalis(), const TFalhaEtapa& falha = {});

}  // namespace orv::vendas
