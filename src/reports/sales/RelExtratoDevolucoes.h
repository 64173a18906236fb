#pragma once
// "Extrato de Devoluções": what customers gave back. The analytic layout lists every returned line
// (equal returns of one order summed) and, when asked, every line of the cancelled orders, each net
// of its share of the cashier's adjustment, with the freight and expenses of cancelled orders after
// them. The synthetic layout prints one line per order with its gross value, what came back, what
// was cancelled and what is left.
//
// Return-date bounds take the whole last day; for a cancelled order they bound its cancel date.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orv::relatorios::devolucoes {

enum class TTipoExtrato { Analitico, Sintetico };

inline const QString kTitulo = QStringLiteral("EXTRATO DE DEVOLUCOES");
inline const QString kTituloSintetico = QStringLiteral("Extrato devoluções");
inline const QString kMsgCliente = QStringLiteral("O cliente informado é inválido!");
inline const QString kMsgVendedor = QStringLiteral("O vendedor informado é inválido!");
inline const QString kMsgData = QStringLiteral("A data informada é inválida!");

struct TFiltrosDevolucoes {
    TTipoExtrato Tipo = TTipoExtrato::Analitico;
    QString DataIni, DataFin;     // order date
    QString DtDevIni, DtDevFin;   // return date; cancel date of the cancelled orders
    QString CodCli, CodVen;
    bool Cancelamentos = true;
};

// One line of the analytic layout: a return (summed) or a line of a cancelled order.
struct TLinhaDevolucao {
    int CodPed = 0;
    QString CodProFabr, DescDescPro, NomeCli, NomeVen;
    double Qtd = 0, PreVenda = 0, Desconto = 0, DescGeral = 0;
    double ValItem = 0;   // after the line's and the order's discount percentages
    double DescTR = 0;    // its share of the cashier's discount less surcharge
    double Liquido() const { return ValItem - DescTR; }
};

// One row of the synthetic statement as read: the order with its returns in the bounds ('D') or
// the order itself ('P', only with the cancellations).
struct TLinhaSintetica {
    int CodPed = 0;
    char Tipo = 'D';
    double TotalDev = 0;   // 'D': the returned lines after their own discount
    double TotalPed = 0;
    std::optional<double> DescontoPV, ValFrete, ValDespAce, VlrDescTr, VlrAcrescTr, VlrDescAgrup, VlrDescFin;
    bool Cancelado = false;
    QDate DataCanc;
    QString NomeCli, NomeVen;
};

struct TPedidoSintetico {
    int CodPed = 0;
    QString NomeCli, NomeVen;
    double ValorPedido = 0, ValorDevolvido = 0, ValorCancelado = 0;
    bool Impresso() const { return ValorDevolvido > 0 || ValorCancelado > 0; }
    double Liquido() const { return ValorPedido - ValorDevolvido - ValorCancelado; }
};

// The order as it stands: total, freight and expenses, less the cashier's and the later discounts,
// plus the cashier's surcharge (missing amounts as 0).
double ValorArmazenado(const TLinhaSintetica& r);
// Orders in the rows' order. The stored total has already lost what came back, so the gross value
// is the stored one plus the returned one; an order cancelled inside the bounds is cancelled for
// what it still held.
QList<TPedidoSintetico> AgrupaSintetico(const QList<TLinhaSintetica>& linhas, const QDate& cancIni, const QDate& cancFin);

QString ValidaDevolucoes(const TFiltrosDevolucoes& f, QString* controle, QSqlDatabase db = zcnOrvalis());
QList<TLinhaDevolucao> LinhasAnaliticas(const TFiltrosDevolucoes& f, QSqlDatabase db = zcnOrvalis());
QList<TLinhaSintetica> LinhasSinteticas(const TFiltrosDevolucoes& f, QSqlDatabase db = zcnOrvalis());

void ConfiguraDevolucoes(TImpressoraTexto& rdp, TTipoExtrato tipo);
void MontaDevolucoes(TImpressoraTexto& rdp, const TFiltrosDevolucoes& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeDevolucoes(const TFiltrosDevolucoes& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::devolucoes
