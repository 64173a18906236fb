#pragma once
// "Relatório de Serviços": the service lines of the orders (own work by up to three installers, or
// bought from a supplier), each with its own discount and its share of the order's discounts; the
// services layout adds the installers and a summary of the net per installer, the outsourced
// layout the cost and the margin.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace orv::relatorios::servicos {

enum class TSituacao { NaoCancelados, Cancelados, Todos };
enum class TTipoServicos { Terceirizados, NaoTerceirizados, Todos };

inline const QString kTitulo = QStringLiteral("Relatório de serviços");
inline const QString kTituloTerceirizados = QStringLiteral("Relatório de serviços terceirizados");
inline const QString kMsgCodigo = QStringLiteral("O código informado não é um número válido!");

struct TFiltrosServicos {
    QString DataIni, DataFin, CodDescPro, CodCli, CodAplic, CodVen, CodFor, Placa;
    // Captions of the filter lines, as the lookups show them.
    QString DescServico, NomeCli, NomeVen;
    TSituacao Pedidos = TSituacao::NaoCancelados, Servicos = TSituacao::NaoCancelados;
    TTipoServicos Tipo = TTipoServicos::Todos;
    bool PorPedido = false;   // otherwise by the service's description
    bool ZerarDescontos = false;
};

// The order's amounts that are spread over its lines.
struct TDescontoPedido {
    double Percentual = 0;   // general discount percent, on each line's gross value
    std::optional<double> DescFin, DescAgrup, DescTr;
    double TotalPed = 0;
};

struct TValorServico {
    double Valor = 0, Desconto = 0, Geral = 0;
    double Liquido() const { return Valor - Desconto - Geral; }
};
// valor = quantity x unit value; the line's own percent when above 0; the order's percent on the
// line's value plus its discount amounts in proportion to its total (none when the total is not
// above 0).
TValorServico ValorServico(double valor, double descontoLinha, const TDescontoPedido& d);

// The net of a line shared by the installers in its filled places: each gets an equal part.
// Returns the installers' codes with their parts.
QList<QPair<int, double>> PartesAplicadores(double liquido, std::optional<int> aplic1, std::optional<int> aplic2,
                                            std::optional<int> aplic3);

QString ValidaServicos(const TFiltrosServicos& f, QString* controle);
void ConfiguraServicos(TImpressoraTexto& rdp);
void MontaServicos(TImpressoraTexto& rdp, const TFiltrosServicos& f, QSqlDatabase db = zcnOrvalis());
bool ImprimeServicos(const TFiltrosServicos& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::servicos
