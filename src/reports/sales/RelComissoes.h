#pragma once
// The commission report: the lines of the period's valid orders together with the period's
// returns of older orders, each line's total and commission by the product's commission kind,
// and the five layouts (direct and indirect per order, by seller, by customer, by the customer's
// own seller).
//
// Rules kept for every layout:
// - a line's commission is rounded to cents (half away from zero) before it is summed, so every
//   printed total is the sum of the printed lines;
// - a returned line is valued with the order's general discount, as it was sold;
// - "Total devolução" is every returned line's total, whatever its commission, so "Total vendas
//   líquido" is the sales less all returns;
// - the sellers' rates are read at each print, never kept from the window's opening.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"
#include "foundation/ValoresRelatorio.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace orv::relatorios::comissoes {

enum class TTipoComissao { Direta, Indireta, Sintetico, Cliente, ClienteVendedor };

inline const QString kMsgPeriodo = QStringLiteral("Informe o período inicial e final!");
inline const QString kMsgIndiceIndefinido = QStringLiteral("Existem produtos com indice de comissão não definida!");
inline const QString kMsgVendedor = QStringLiteral("Vendedor não encontrado!");
inline const QString kMsgFabricante = QStringLiteral("Fabricante não encontrado!");
inline const QString kMsgCliente = QStringLiteral("Cliente não encontrado!");

// What the window's filters hold, as typed.
struct TFiltrosComissao {
    TTipoComissao Tipo = TTipoComissao::Direta;
    QString DataIni, DataFin;
    QString CodVen, CodFabr, CodCli, CodPed;
    QList<int> Finalizadoras;            // marked payment forms; none means all
    bool ComissaoMesmoVendedor = false;  // synthetic: count indirect when both sellers are one
};

// One line as read: a sold line, or a returned one (negative quantity).
struct TLinhaComissao {
    bool Devolucao = false;
    double Qtd = 0, PreVenda = 0;
    std::optional<double> Desconto, DescontoGeral;
    std::optional<double> VlrDescTR, VlrDescAgrup, VlrDescFin;
    double TotalPed = 0;
};

struct TValoresLinha {
    double Bruto = 0, DescItem = 0, DescGeral = 0, DescFin = 0, Total = 0;
};

// Gross, the item and order discounts, and (with `rateia`) the order's three discount amounts
// spread over its lines in proportion to their value after both percentages; an order whose
// total is 0 spreads nothing. Each missing amount counts as 0 on its own.
TValoresLinha ValoresLinha(const TLinhaComissao& l, bool rateia);

// The rate of a line by the product's commission kind: 'I' the seller's, 'C' the product's, 'N'
// none. Any other kind throws EOrvalis(kMsgIndiceIndefinido).
double TaxaPorTipo(const QString& comissionado, double taxaProduto, double taxaVendedor);
// rate / 100 x total, rounded to cents.
double ComissaoLinha(double taxa, double total);

// The report totals of the layouts per order.
struct TTotaisComissao {
    TSoma4 Vendas, Devolucao, Comissao;
    void Soma(bool devolucao, double total, double comissao);
    double Liquido() const;
};

struct TVendedorTaxas {
    QString Nome;
    double Comissao = 0, Comissao2 = 0;
};
// Every seller's name and rates as they stand now.
QHash<int, TVendedorTaxas> LeVendedores(QSqlDatabase db = zcnOrvalis());

// The union of the period's lines for a layout, with its bound values. EConversao for a typed
// value that is no number or date.
TConsultaRelatorio ConsultaComissoes(const TFiltrosComissao& f);

// The first refusal before any job: the empty period, a date that does not exist, a code that
// is not a number, or a seller, maker or customer that is no longer there. Empty when it passes;
// `controle` names the edit to focus.
QString ValidaComissoes(const TFiltrosComissao& f, QString* controle, QSqlDatabase db = zcnOrvalis());

void ConfiguraComissoes(TImpressoraTexto& rdp, TTipoComissao tipo);
// Places the chosen layout on an open job.
void MontaComissoes(TImpressoraTexto& rdp, const TFiltrosComissao& f, QSqlDatabase db = zcnOrvalis());
// Validation already passed: the job opened, the layout placed and previewed; false after a
// message (the undefined commission kind included).
bool ImprimeComissoes(const TFiltrosComissao& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::comissoes
