#pragma once
// Customers' vehicles: the registry's load, checks and writes, and a vehicle's service history.
// The owner link (VEICULOS.CODCLI) is written only by the customer registry, through
// VinculaVeiculo and DesvinculaVeiculo.
//
//   TVeiculo v; v.Placa = "ABC1D23"; v.CodModelo = "4"; v.CidPlaca = "CURITIBA"; v.UFPlaca = "PR";
//   if (auto f = ValidaVeiculo('I', v)) MostraFalha(*f); else GravaVeiculo('I', v);   // v.Codigo gets the key
#include "partners/RegistroParceiro.h"

#include <QDate>
#include <QList>

namespace orv {

inline const QString kMsgPlacaCadastrada = QStringLiteral("Placa já cadastrada!");
inline const QString kMsgVeiculoMovimentado =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nO veículo já possui movimentação!");

// The typed texts of one vehicle.
struct TVeiculo {
    QString Codigo, Placa, Renavam, Chassi, Motor, CodModelo, Cor, AnoFabr, AnoModelo, Combustivel, CidPlaca, UFPlaca,
        MediaKmMes, Observacao;
};

std::optional<TVeiculo> CarregaVeiculo(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// The model's name; nullopt when the code is empty, not a number or not a model.
std::optional<QString> NomeModelo(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// Another vehicle (code other than codigoProprio) with the plate, blanks and case aside.
std::optional<int> VeiculoComPlaca(const QString& placa, const QString& codigoProprio, QSqlDatabase db = zcnOrvalis());

// The checks of Confirmar in the window's order; the field names a failure gives are
// "Codigo", "CodModelo", "Placa", "CidPlaca" and "UFPlaca".
std::optional<TFalhaParceiro> ValidaVeiculo(QChar modo, const TVeiculo& v, QSqlDatabase db = zcnOrvalis());
// "I" inserts with the next key (v.Codigo gets it), "A" updates the loaded key; the owner is left
// alone. A plate another vehicle has is refused with kMsgPlacaCadastrada, also when two workstations
// write it at once. Refusals as EOrvalis.
void GravaVeiculo(QChar modo, TVeiculo& v, QSqlDatabase db = zcnOrvalis());
// Deletes a vehicle no sales order or quote names; one that is named gives kMsgVeiculoMovimentado.
void ExcluiVeiculo(const QString& codigo, QSqlDatabase db = zcnOrvalis());

// One service of the vehicle's history.
struct TServicoVeiculo {
    int Pedido = 0;
    QDate DataSaida;
    QString HoraSaida;
    QString KM;
    QString Servico;
};
// Services not cancelled of every sales order of the vehicle, newest departure first.
QList<TServicoVeiculo> HistoricoVeiculo(int codVeiculo, QSqlDatabase db = zcnOrvalis());

// The customer registry's vehicle page.
struct TVeiculoCliente {
    int Codigo = 0;
    QString Placa, Chassi, Modelo, Cor, Combustivel, Cidade, UF;
};
QList<TVeiculoCliente> VeiculosDoCliente(int codCli, QSqlDatabase db = zcnOrvalis());
// Vehicles whose plate contains the text (blanks and case aside), by plate: the codes.
QList<int> VeiculosPorPlaca(const QString& placa, QSqlDatabase db = zcnOrvalis());
// Links the vehicle to the customer; a vehicle deleted meanwhile gives kMsgRegistroAlterado.
void VinculaVeiculo(int codVeiculo, int codCli, QSqlDatabase db = zcnOrvalis());
// Unlinks the vehicle from that customer only.
void DesvinculaVeiculo(int codVeiculo, int codCli, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
