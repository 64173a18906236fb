#pragma once
// The arithmetic of a quote's lines: prices under the payment condition's rate, the totals, the
// general discount (percentage <-> value, its limits and supervisor releases, sale by a total), its
// spreading over the lines and the check of line discounts against their limits. Pure functions:
// the terminal passes plain values, these answer; every rounding goes through Formatacao.h.
//
//   TTotaisOrcamento t = CalculaTotais(linhas, servicos, taxa, 10.0, 0, 0);
//   // t.Produtos: per line PrecoInf x (1 - taxa/100) x Qtd x (1 - Desconto/100), rounded, added
#include "sales/RegrasVenda.h"
#include "sales/TerminalVendas.h"

#include <QString>
#include <QVector>
#include <optional>

namespace orv::vendas {

// ---- Prices under the condition's rate --------------------------------------------------------

// Every product line's PreVenda and every service's Valor from its base price and the rate
// (PrecoComTaxa, the same function the re-pricing of an expired quote uses).
void AplicaTaxaCondPag(QVector<TLinhaOrcamento>& linhas, QVector<TServicoTotal>& servicos, double taxa);

// ---- Totals ---------------------------------------------------------------------------------------

// One product line's total: base price under the rate x quantity less its discount, rounded to cents.
double TotalLinhaProduto(double precoInf, double taxa, double qtd, double desconto);
// A product line's net unit price as every window shows it: its price less its discount, rounded
// once to cents (never the rounded total divided back by the quantity, which can differ by a cent).
double PrecoLiquidoLinha(double preVenda, double desconto);
// One service line's total, not rounded (services add up unrounded).
double TotalLinhaServico(double precoInf, double taxa, double qtd, double desconto);

struct TTotaisOrcamento {
    double Produtos = 0;        // sum of the rounded product lines
    double DescItens = 0;       // line discounts in money (unrounded sum)
    double Servicos = 0;        // sum of the unrounded service lines
    double ValorOrcamento = 0;  // products + services, to cents
    double ValorDesconto = 0;   // general discount percent of the products, to cents
    double ValorLiquido = 0;    // quote value - discount + freight + expenses, to cents
};

TTotaisOrcamento CalculaTotais(const QVector<TLinhaOrcamento>& linhas, const QVector<TServicoTotal>& servicos, double taxa,
                               double descontoGeralPerc, double frete, double despAcessoria);

// ---- General discount -----------------------------------------------------------------------------

inline const QString kMsgDescontoMaiorItens = QStringLiteral("Desconto total deve ser menor que o total dos itens!");
inline const QString kMsgDescontoMaiorOrcamento = QStringLiteral("Desconto total deve ser menor que o valor do orçamento!");
inline const QString kMsgDescontoSoProdutos = QStringLiteral("Desconto geral só se aplica a produtos");
inline const QString kMsgDescontosAcimaPermitido = QStringLiteral("Existem descontos com o valor maior que o permitido!");
inline const QString kMsgItensSemDesconto = QStringLiteral("Existem itens que não permitem desconto!");

struct TDescontoGeral {
    QString Percentual = QStringLiteral("0,0000");   // text of "Desconto %"
    QString Valor = QStringLiteral("0,00");          // text of the value field "$"
    QString EntradaPercentual = QStringLiteral("0,0000");   // both texts when either field was entered
    QString EntradaValor = QStringLiteral("0,00");
};

struct TRegrasDescontoGeral {
    double TotalProdutos = 0;
    double ValorOrcamento = 0;
    bool CondicaoPermite = true;    // CONDPAG.PERMDESCGERAL = 'S'
    bool SenhaDescontoGeral = false;   // CONFIG.SENHADESCONTOGERAL = 'S'
    double DescontoGeralMax = 0;    // CONFIG.DESCONTOGERALMAX
};

struct TResultadoDescontoGeral {
    bool Alterou = false;           // something changed: the terminal recomputes its totals
    bool Rateia = false;            // the value changed: spread it over the lines again
    QString Auditoria;              // audit text ("ORCAMENTOS") for UsuarioAuditoria; empty: none
    QString UsuarioAuditoria;
};

// Leaving "Desconto %" (doPercentual) or the value field: formats the source, computes the other
// field, refuses a discount not below the products, asks a supervisor where the limits say so.
// Messages go through Dialogos(); the release through `autoriza` (title, right of module 1).
TResultadoDescontoGeral SaiDescontoGeral(TDescontoGeral& d, bool doPercentual, const TRegrasDescontoGeral& r,
                                         const TAutorizador& autoriza);

// The seller typed the amount to charge into the value field and pressed the button beside it.
TResultadoDescontoGeral VendaPeloTotal(TDescontoGeral& d, const TRegrasDescontoGeral& r, const TAutorizador& autoriza);

// Each line's share of the general discount value, in cents; the last line takes what rounding
// leaves over so that the shares add up to the value. Empty when there are no lines.
QVector<double> RateiaDescontoGeral(const QVector<double>& totaisItens, double valorDesconto, double totalProdutos);

// ---- Line discounts against their limits ----------------------------------------------------------

// The limit of a line's discount by CONFIG.TIPODESCONTO: 'P' the product's maximum, 'C' the
// customer's, 'M' the greater, anything else 0.
double DescontoMaximoItem(const QString& tipoDesconto, double descontoMaximoProduto, double limiteCliente);

struct TDescontoItem {
    double Desconto = 0;
    double DescontoMaximoProduto = 0;
};
// True when every line's discount is within its limit; otherwise the warning is shown and false.
bool ValidaDescontosItens(const QVector<TDescontoItem>& itens, const QString& tipoDesconto, double limiteCliente);

}  // namespace orv::vendas
