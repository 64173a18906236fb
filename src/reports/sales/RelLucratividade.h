#pragma once
// The profitability report: the sale of the period's orders against the cost recorded on their
// lines, as markup over cost or as contribution margin over the sale, per order (with a profit
// range), by manufacturer, by seller (direct and through the customer's external seller) and by
// customer activity, with the period's returns listed after any of them.
//
// A percentage whose divisor is 0 prints "-" in every layout; an order whose total is not above 0
// spreads none of its discount amounts or surcharge over its lines.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QList>
#include <QString>
#include <optional>

namespace orv::relatorios::lucratividade {

enum class TTipoLucratividade { PorPV, PorFabricante, PorVendedor, PorAtividade };
enum class TOrigem { Todas, Pedido, OrdemServico };

inline const QString kMsgDevolucoes = QStringLiteral("Para listar devoluções deve ser informado período inicial e final!");
inline const QString kMsgNenhum = QStringLiteral("Nenhum registro encontrado!");
inline const QString kTitulo = QStringLiteral("RELATORIO DE LUCRATIVIDADE");

struct TFiltrosLucratividade {
    TTipoLucratividade Tipo = TTipoLucratividade::PorPV;
    QString DataIni, DataFin;
    QString LucroIni, LucroFin;   // "Por PV" only
    QString CodCli, CodAtivCli, CodFabr, CodDescPro, CodGrupo, CodSubGru, CodPro;
    TOrigem Origem = TOrigem::Todas;
    bool Contribuicao = false;    // "Margem contribuição"; otherwise "Markup"
    bool ProdDinamico = false;
    bool Devolucoes = false;
    QList<int> Vendedores, Finalizadoras, CondPag;
};

// The order's discount amounts less its surcharge, each missing one read as 0.
double AjustePedido(std::optional<double> descFin, std::optional<double> descAgrup, std::optional<double> descTr,
                    std::optional<double> acrescTr);
// A line's share of the order's adjustment: sale / order total x adjustment, 0 when the total is
// not above 0.
double ParteAjuste(double venda, double totalPed, double ajuste);
// (sale / cost - 1) x 100, none when the cost is 0.
std::optional<double> Markup(double venda, double custo);
// 100 - cost / sale x 100, none when the sale is 0.
std::optional<double> Margem(double venda, double custo);
std::optional<double> Percentual(bool contribuicao, double venda, double custo);
// The discount of a line's net unit price from its list price, 0 for a list price of 0.
double DescontoPercentual(double precoBruto, double precoLiquido);

// The filter lines every layout appends after its base conditions.
void AdicionaFiltros(TConsultaRelatorio& q, const TFiltrosLucratividade& f);
// The first refusal before any job (the returns' period, numbers that are not numbers); empty
// when it passes; `controle` names the edit to focus.
QString ValidaLucratividade(const TFiltrosLucratividade& f, QString* controle);

void ConfiguraLucratividade(TImpressoraTexto& rdp);
// Places the chosen layout and, when asked, the returns list on an open job. False when the seller
// layout found nothing (nothing placed).
bool MontaLucratividade(TImpressoraTexto& rdp, const TFiltrosLucratividade& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeLucratividade(const TFiltrosLucratividade& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::lucratividade
