#pragma once
// Carriers: the registry's load, checks and writes, and the city lookup the window shows.
#include "partners/RegistroParceiro.h"

namespace orv {

inline const QString kMsgTransMovimentacao =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nA transportadora já possui movimentação!");

struct TTransportadora {
    QString Codigo, Nome, Endereco, Bairro, CodCidade, Cep, Tel1, Tel2, Fax, CNPJ, IE;
};
struct TCidade {
    int Codigo = 0;
    QString Nome, UF;
};

std::optional<TTransportadora> CarregaTransportadora(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// Another carrier (key other than codigoProprio) with the CNPJ; nullopt when none or empty.
std::optional<int> CNPJCadastrado(const QString& cnpj, const QString& codigoProprio, QSqlDatabase db = zcnOrvalis());
// Name required; outside Inclusão a CNPJ of another carrier; a city code that does not exist.
std::optional<TFalhaParceiro> ValidaTransportadora(QChar modo, const TTransportadora& t, QSqlDatabase db = zcnOrvalis());
// "I" inserts (t.Codigo gets the key), "A" updates the loaded key; CODUF, CONTATOTRANS, OBSTRANS
// and CIDADETRANS keep what they hold.
void GravaTransportadora(QChar modo, TTransportadora& t, QSqlDatabase db = zcnOrvalis());
void ExcluiTransportadora(const QString& codigo, QSqlDatabase db = zcnOrvalis());
std::optional<TCidade> CidadePorCodigo(const QString& codigo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
