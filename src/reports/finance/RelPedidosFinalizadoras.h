#pragma once
// The order reports of the finance desk: the valid orders of a period that never passed the
// cashier, and the period's sales by payment form (per seller, net of the cashier's share of a
// discount or surcharge, or order by order).
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

namespace orv::relatorios::pedidosfinal {

// ---- Orders not received -------------------------------------------------------------------------

struct TFiltroPedidosNaoRec {
    QString DataIni{}, DataFin{};   // texts as typed; the empty mask leaves that end open
    QList<int> Finalizadoras{};   // none marked: every payment form
};

// An order counts as received when a cashier entry carries its number for its customer, or, once
// its instalment was gathered into a group document, that group document for the same customer.
// The SQL condition over the order aliased `p`, for the list and for the single test below.
QString SqlPedidoRecebido(const QString& p);
bool PedidoRecebido(int codPed, QSqlDatabase db = zcnOrvalis());

TConsultaRelatorio ConsultaPedidosNaoRec(const TFiltroPedidosNaoRec& f);
void ConfiguraPedidosNaoRec(TImpressoraTexto& rdp);
void MontaPedidosNaoRec(TImpressoraTexto& rdp, const TFiltroPedidosNaoRec& f, QSqlDatabase db = zcnOrvalis());
// "Data inicial inválida!" / "Data final inválida!" before any job; the control to focus.
QString ValidaPedidosNaoRec(const TFiltroPedidosNaoRec& f, QString* controle = nullptr);
bool ImprimePedidosNaoRec(const TFiltroPedidosNaoRec& f, QSqlDatabase db = zcnOrvalis());

// ---- Sales by payment form -----------------------------------------------------------------------

enum class TTipoVendasFinal { PorVendedor = 0, PorPV = 1 };

struct TFiltroVendasFinal {
    QString CodVen{}, DataIni{}, DataFin{}, CodCli{};
    QList<int> Finalizadoras{};
    TTipoVendasFinal Tipo = TTipoVendasFinal::PorVendedor;
};

// The order's amount under its payment form: the items after every percent discount and the
// grouping discount, less its share of the cashier discount and plus its share of the cashier
// surcharge, each share in proportion to the order total. An order total of 0 spreads nothing.
double ValorPedidoFinalizadora(double valorItens, double totalPed, double descAgrup, double descTR, double acrescTR);

// One work row of "Por vendedor": a seller and a payment form (by code, printed by name).
struct TVendaFinalizadora {
    int CodVen = 0;
    QString NomeVen{};
    int CodFinal = 0;
    QString DesFinal{};
    double Valor = 0;
};
// The rows in seller name, seller, form description, form order; with no order in the period one
// empty row of 0, as the printed page shows it.
QVector<TVendaFinalizadora> VendasPorVendedor(const TFiltroVendasFinal& f, QSqlDatabase db = zcnOrvalis());

TConsultaRelatorio ConsultaVendasPorVendedor(const TFiltroVendasFinal& f);
TConsultaRelatorio ConsultaVendasPorPV(const TFiltroVendasFinal& f);
void ConfiguraVendasFinal(TImpressoraTexto& rdp);
void MontaVendasFinal(TImpressoraTexto& rdp, const TFiltroVendasFinal& f, QSqlDatabase db = zcnOrvalis());

inline const QString kMsgVendedorInvalido = QStringLiteral("Vendedor inválido!");
inline const QString kMsgDataIniInformada = QStringLiteral("Data inicial deve ser informada!");
inline const QString kMsgDataFinInformada = QStringLiteral("Data final deve ser informada!");
// The first refusal (a seller that does not exist, a date missing) and its control; the date
// messages are warnings. Empty when everything passes.
struct TRecusaVendasFinal {
    QString Mensagem{}, Controle{};
    bool Aviso = false;
};
TRecusaVendasFinal ValidaVendasFinal(const TFiltroVendasFinal& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeVendasFinal(const TFiltroVendasFinal& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::pedidosfinal
