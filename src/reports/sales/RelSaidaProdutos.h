#pragma once
// "Relatório de saída de produtos": the catalogue lines of the valid orders, order by order, each
// net of its share of the cashier's discount less surcharge, narrowed by many filters; a second
// page title serves the statement of single-phase PIS/COFINS taxation.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QList>
#include <QString>

namespace orv::relatorios::saidaprodutos {

inline const QString kTitulo = QStringLiteral("RELATORIO DE SAIDA DE PRODUTOS");
inline const QString kTituloPisCofins = QStringLiteral("RELATORIO DE TRIB. MONOFASICA PIS/COFINS CONFORME LEI 10485/2002");
inline const QString kMsgDataIni = QStringLiteral("Data inicial inválida!");
inline const QString kMsgDataFin = QStringLiteral("Data final inválida!");
inline const QString kMsgCliente = QStringLiteral("Cliente inválido!");
inline const QString kMsgCodigo = QStringLiteral("O código informado não é um número válido!");

struct TFiltrosSaida {
    QString DataIni, DataFin, CodCli, CodIndicador, CodAplic, CodFabr, CodDescPro, CodGrupo, CodSubGru, CodPro;
    QString Promocao, CSTPIS, Monofasico, LocalIni, LocalFin;   // CSTPIS: two digits; Monofasico: "S" or "N"
    bool NaoPromo = false;
    bool TituloPisCofins = false;
    QList<int> Vendedores, Finalizadoras, CondPag;
};

// The net unit price and value of a line after its share of the cashier's adjustment (an order
// whose total is not above 0 spreads nothing).
struct TValorLinha {
    double Unitario = 0, Liquido = 0;
};
TValorLinha ValorLinha(double precoVenda, double qtd, double totalPed, std::optional<double> descTr,
                       std::optional<double> acrescTr);

// The filter lines after "Where a.Cancelado = 'N'": every typed value bound.
void AdicionaFiltros(TConsultaRelatorio& q, const TFiltrosSaida& f);
// The first refusal and the edit to focus; empty when the filters pass. `aviso` tells the
// warnings from the errors.
QString ValidaSaida(const TFiltrosSaida& f, QString* controle, bool* aviso = nullptr, QSqlDatabase db = zcnOrvalis());

void ConfiguraSaida(TImpressoraTexto& rdp);
void MontaSaida(TImpressoraTexto& rdp, const TFiltrosSaida& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeSaida(const TFiltrosSaida& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::saidaprodutos
