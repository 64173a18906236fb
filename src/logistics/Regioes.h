#pragma once
// Delivery regions with their freight, and the districts of each city that belong to them: the
// registries' load, checks and writes. A sale's freight is the freight of the region of the
// customer's delivery district (FreteDoBairro).
//
//   int cod = orv::GravaRegiao('I', QString(), "CENTRO", "12,50");
//   orv::GravaBairro('I', QString(), "CENTRO", "1", QString::number(cod));
#include "partners/RegistroParceiro.h"

namespace orv {

inline const QString kMsgRegiaoEmUso =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nA região possui bairros cadastrados!");
inline const QString kMsgBairroEmUso =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nO bairro está informado no cadastro de clientes!");

inline const QString kMsgRegiaoSemNome = QStringLiteral("Descrição da região deve ser informada!");

struct TRegiao {
    int Codigo = 0;
    QString Nome;
    double Frete = 0;
};
struct TBairro {
    int Codigo = 0;
    QString Nome;
    int CodCidade = 0;
    QString Cidade;
    int CodRegiao = 0;
    QString Regiao;
};

std::optional<TRegiao> CarregaRegiao(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// "I" inserts with the next code (returned), "A" updates name and freight of `codigo`. The name is
// stored in upper case as typed; an empty one is refused (kMsgRegiaoSemNome); a freight that is not a number throws EConversao
// and writes nothing. Refusals as EOrvalis.
int GravaRegiao(QChar modo, const QString& codigo, const QString& nome, const QString& frete, QSqlDatabase db = zcnOrvalis());
// A region a district uses is refused with kMsgRegiaoEmUso.
void ExcluiRegiao(const QString& codigo, QSqlDatabase db = zcnOrvalis());

// With the names of its city and region.
std::optional<TBairro> CarregaBairro(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// The checks of Confirmar, in order: name, city (code and name), region (code and name). Campo is
// "Descricao", "Cidade" or "Regiao".
std::optional<TFalhaParceiro> ValidaBairro(const QString& nome, const QString& codCidade, const QString& cidade,
                                           const QString& codRegiao, const QString& regiao);
int GravaBairro(QChar modo, const QString& codigo, const QString& nome, const QString& codCidade,
                const QString& codRegiao, QSqlDatabase db = zcnOrvalis());
// A district a customer uses is refused with kMsgBairroEmUso.
void ExcluiBairro(const QString& codigo, QSqlDatabase db = zcnOrvalis());

// The freight of a delivery to the district: its region's VLRFRETE; nullopt when the district is
// unknown.
std::optional<double> FreteDoBairro(int codBairro, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
