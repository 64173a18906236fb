#pragma once
// "Extrato de Vendas Dinâmicas": the free-form lines (product code 0 or below, described on the
// order itself) of the valid orders of a period, for one seller or all, each net of its share of
// the discount or surcharge the cashier gave on the whole order, printed in description order.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QList>
#include <QString>
#include <optional>

namespace orv::relatorios::vendasdinamicas {

inline const QString kTitulo = QStringLiteral("RELATÓRIO DE EXTRATO DE VENDAS DINÂMICO");
inline const QString kMsgDataIni = QStringLiteral("A data inicial informada é inválida!");
inline const QString kMsgDataFin = QStringLiteral("A data final informada é inválida!");
inline const QString kMsgVendedor = QStringLiteral("O vendedor informado é inválido!");

struct TFiltrosVendasDinamicas {
    QString DataIni, DataFin, CodVen;
};

// One free-form line as printed.
struct TLinhaDinamica {
    int CodPed = 0, CodCli = 0;
    QString DescPro, RefFabr, Fabricante;
    double PreCus = 0, Qtd = 0, VlrBruto = 0, DescPer = 0, VlrLiquido = 0;
};

// The line's share of the cashier's discount less surcharge, in proportion to its value in the
// order's total; an order whose total is not above 0 spreads nothing.
double ParteCaixa(double valItem, double totalPed, std::optional<double> vlrDescTr, std::optional<double> vlrAcrescTr);
// The line from its value after the line and order discounts: net of the share, and the whole
// discount from the gross value as a percentage (0 for a gross of 0).
void CompletaLinha(TLinhaDinamica& l, double valItem, double totalPed, std::optional<double> vlrDescTr,
                   std::optional<double> vlrAcrescTr);

// The first refusal and the edit to focus; empty when the filters pass.
QString ValidaVendasDinamicas(const TFiltrosVendasDinamicas& f, QString* controle, QSqlDatabase db = zcnOrvalis());
// The lines of the filters, in print order (description, then as read: order and product).
QList<TLinhaDinamica> LinhasDinamicas(const TFiltrosVendasDinamicas& f, QSqlDatabase db = zcnOrvalis());

void ConfiguraVendasDinamicas(TImpressoraTexto& rdp);
void MontaVendasDinamicas(TImpressoraTexto& rdp, const QList<TLinhaDinamica>& linhas);
// Validation (message, nothing printed), then the job; true when the preview was reached.
bool ImprimeVendasDinamicas(const TFiltrosVendasDinamicas& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::vendasdinamicas
