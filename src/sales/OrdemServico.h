#pragma once
// The workshop side of a quote: a service order's service lines as the terminal lists them, the
// vehicle being serviced with its reception data, the vehicle's service history with the due mark,
// and the writes of those fields. The window shows a TDadosOS and calls these routines.
//
//   TDadosOS& os = terminal.OS;
//   AplicaVeiculo(terminal, *LocalizaVeiculo(7));      // plate, model, entry time, "ABERTA", history
//   os.Km = 12000;
//   terminal.CabecalhoAlterado = true; terminal.GravaCabecalho();
#include "foundation/Conexao.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace orv::vendas {

class TTerminalVendas;

// "Status OS": the index is what ORCAMENTOS.STATUSOS keeps; -1 while no vehicle is chosen.
const QStringList& StatusOS();
inline constexpr int kStatusAberta = 0;
inline constexpr int kTamanhoDefeito = 300;

// One service line of the quote as the services grid shows it, in the order of Item.
struct TServicoGrade {
    int Item = 0;
    int CodServico = 0;            // 0 or less: outsourced, typed by hand
    QString DesServico;
    QString Aplicadores;           // the installers' names joined as the grid shows them
    double PrecoInf = 0, Valor = 0, Qtd = 0, Desconto = 0;
    QDate VencData;
    std::optional<int> VencKm;
};
QVector<TServicoGrade> LeServicosOrcamento(int codOrc, QSqlDatabase db = zcnOrvalis());

// A registered vehicle with its model.
struct TVeiculoOS {
    int CodVeiculo = 0;
    QString Placa, Renavam, Chassi, Motor, Modelo;
    std::optional<int> AnoFabr, AnoModelo;
    std::optional<int> CodCli;     // the owner, when the registry names one
};
enum class TCampoVeiculo { Placa, Renavam, Chassi };
// Vehicles whose plate, renavam or chassis begins with `inicio`, ordered by that field.
QVector<TVeiculoOS> PesquisaVeiculos(TCampoVeiculo campo, const QString& inicio, QSqlDatabase db = zcnOrvalis());
std::optional<TVeiculoOS> LocalizaVeiculo(int codVeiculo, QSqlDatabase db = zcnOrvalis());
inline const QString kMsgVeiculoOutroCliente = QStringLiteral("Veículo pertence a outro cliente!");

// One row of the vehicle's service history.
struct THistoricoVeiculo {
    bool Vence = false;            // the due mark
    QDate DataPedido;
    QString Servico;
    int CodPed = 0, CodOrc = 0;
    std::optional<int> VencKm;
    QDate VencData;
};
// The due mark: the odometer typed is past the service's due kilometres while its due date is still
// ahead. No kilometres typed, or no due date, marks nothing.
bool MarcaVencimento(std::optional<int> km, std::optional<int> vencKm, const QDate& vencData, const QDate& hoje);
QVector<THistoricoVeiculo> HistoricoVeiculo(int codVeiculo, std::optional<int> km, const QDate& hoje,
                                            QSqlDatabase db = zcnOrvalis());
// The marks again for another odometer reading, without reading the database.
void RemarcaHistorico(QVector<THistoricoVeiculo>& h, std::optional<int> km, const QDate& hoje);

// The service-order fields of the quote header and what the tab shows with them.
struct TDadosOS {
    std::optional<int> CodVeiculo;
    QString Placa, Renavam, Chassi, Motor, Modelo;
    std::optional<int> AnoFabr, AnoModelo;
    std::optional<int> Prisma, Km;
    QString HoraEntrada, HoraSaida, ObsOS, Defeito;
    QDate DataSaida;
    int NivelComb = 4;
    int StatusOS = -1;
    bool DadosVeiculoAlterados = false;
    QVector<TServicoGrade> Servicos;
    QVector<THistoricoVeiculo> Historico;
};

// The header columns a service order adds to the quote row, and their values for the terminal's
// quote (nulls and -1 for an ordinary quote).
inline constexpr const char* kColunasOS = "CodVeiculo, Km, Prisma, NivelComb, HoraEntrada, DataSaida, HoraSaida, ObsOS, DefeitoVeic";
QVariantList ValoresOS(const TTerminalVendas& t);
int StatusGravado(const TTerminalVendas& t);

// Reception fields as typed: nullopt when they may be saved, else the Portuguese message and the
// field ("Km", "Prisma", "NivelComb", "Defeito", "Entrada", "Saida", "DataSaida").
struct TFalhaRecepcao {
    QString Mensagem;
    QString Campo;
};
std::optional<TFalhaRecepcao> ValidaRecepcao(const QString& km, const QString& prisma, int nivelComb, const QString& defeito,
                                             const QString& horaEntrada = QString(), const QString& horaSaida = QString(),
                                             const QString& dataSaida = QString());

// Reads the service-order columns of the loaded quote with its vehicle and history.
void LeDadosOS(TTerminalVendas& t);
// The chosen vehicle: plate and the rest shown, entry time now, status "ABERTA", history loaded.
// A vehicle registered to another customer is refused (EOrvalis) and nothing changes.
void AplicaVeiculo(TTerminalVendas& t, const TVeiculoOS& v, const QString& horaAgora);
// The plate emptied: every vehicle field cleared and no status.
void LimpaVeiculo(TTerminalVendas& t);
// Writes the vehicle and reception fields of the open quote (terminal closing): the header first
// when the quote has no number yet. One conditional update on the quote still open and held here.
void GravaDadosVeiculo(TTerminalVendas& t);
// Deletes one service line of the open quote: "Item excluído por outro terminal" when it was gone.
void ExcluiServicoOrcamento(TTerminalVendas& t, int item);

}  // namespace orv::vendas
