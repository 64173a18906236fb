#pragma once
// The catalogue's small code tables (makers, models, units, groups, descriptions with their
// aliases, manufacturers, fiscal-printer tax situations) and the vehicle applications of products
// and services: checks, keys, saves and refusals, apart from their windows.
//
//   TRegistroCadastro r; r.Nome = "VOLKSWAGEN";
//   if (auto f = ValidaCadastro(TCadastro::Montadoras, 'I', r); f) MostraAviso(f->Mensagem);
//   else GravaCadastro(TCadastro::Montadoras, 'I', r);    // r.Codigo gets the new code
#include "foundation/Dialogos.h"
#include "foundation/Conexao.h"

#include <QHash>
#include <QVariantMap>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace orv {

enum class TCadastro { Montadoras, Modelos, Unidades, GrupoProd, DescProd, Fabricantes, SitTribut };

// One record as the registry windows hold it: texts as typed.
struct TRegistroCadastro {
    QString Codigo;
    QString Nome;        // DESMON, DESMOD, DESUN, DESCGRU, DESCDESCPRO, DESFABR, DESSIT
    QString Apelido;     // GRUPOPROD.APELIDOGRU; DESCPROD.APELIDODESCPRO (shown only)
    QString CodMon;      // MODELOS
    QString CodGru;      // DESCPROD
    QString CodSubGru;   // DESCPROD
    int Aplicacao = 0;   // DESCPROD: 0 product, 1 service, 2 use and consumption
    QString MargLucIni;  // FABRICANTES
    QString MargLucFin;  // FABRICANTES
    // The stored row as CarregaCadastro read it (column, upper case -> value): what a change of the
    // record is written over.
    QVariantMap Armazenado;
};

// The field a failed check names: "Codigo", "Nome", "Apelido", "CodMon", "CodGru", "CodSubGru",
// "MargLucIni", "MargLucFin".
struct TFalhaCadastro {
    QString Mensagem;
    TTipoMensagem Tipo = TTipoMensagem::Aviso;
    QString Campo;
    bool Seleciona = false;  // the field's text is selected
};

// The table of a registry and its columns, from code.
QString TabelaCadastro(TCadastro c);
// Next numbered code (greatest + 1, 1 on an empty table); only for numbered tables.
int ProximoCodigoCadastro(TCadastro c, QSqlDatabase db = zcnOrvalis());
bool CodigoDigitado(TCadastro c);  // Unidades and SitTribut: the user types the code

// The checks of the window's Confirmar, in the window's order; nullopt when all pass.
std::optional<TFalhaCadastro> ValidaCadastro(TCadastro c, QChar modo, const TRegistroCadastro& r,
                                             QSqlDatabase db = zcnOrvalis());
// Inclusão inserts (numbered tables get r.Codigo) and Alteração updates; texts trimmed and in
// upper case. With the record as loaded (lido), Alteração writes only the columns whose value
// differs from it, each only while the stored row still holds what was read, and the record must
// still exist: otherwise EOrvalis(kMsgRegistroOutraEstacao) and nothing is written. Database errors
// come back as EBancoDados.
void GravaCadastro(TCadastro c, QChar modo, TRegistroCadastro& r, QSqlDatabase db = zcnOrvalis(),
                   const TRegistroCadastro* lido = nullptr);
// Deletes the record, or throws EOrvalis with the registry's two-line refusal when rows use it, and
// EOrvalis(kMsgRegistroOutraEstacao) when another workstation deleted it first.
void ExcluiCadastro(TCadastro c, const QString& codigo, QSqlDatabase db = zcnOrvalis());
// The record by its code, with the names of its maker / group / subgroup in Apelido-free fields.
std::optional<TRegistroCadastro> CarregaCadastro(TCadastro c, const QString& codigo, QSqlDatabase db = zcnOrvalis());
// Name of a maker, group or manufacturer by code; empty when not found.
QString NomePorCodigo(const QString& tabela, const QString& campoCodigo, const QString& campoNome,
                      const QVariant& codigo, QSqlDatabase db = zcnOrvalis());
// Every name of a numbered registry by its code, the table read whole: a report over many products
// takes their makers' or descriptions' names from here, joining the small table for each product
// costing more than reading it.
QHash<int, QString> NomesCadastro(TCadastro c, QSqlDatabase db = zcnOrvalis());

// ---- Aliases of a description -----------------------------------------------------------------
struct TApelido {
    int NumApelido = 0;
    QString DesApelido;
};
QList<TApelido> ListaApelidos(int codDescPro, QSqlDatabase db = zcnOrvalis());
// Refuses an empty alias with "Apelido deve ser informado!" (EOrvalis). Returns the number given.
int IncluiApelido(int codDescPro, const QString& apelido, QSqlDatabase db = zcnOrvalis());
// Deletes the alias and renumbers the later ones, so the numbers stay 1 to n. One transaction.
void ExcluiApelido(int codDescPro, int numApelido, QSqlDatabase db = zcnOrvalis());

// ---- Vehicle applications -----------------------------------------------------------------------
struct TAplicacao {
    int CodAplic = 0;
    QString CodMod;
    QString DesMod;
    QString DesMon;
    QString AnoIni;       // empty for an open bound (stored as 0)
    QString AnoFin;       // empty for an open bound (stored as 9999)
    QString Complemento;
};
// The grid of a product (porServico false) or a service, ordered by model name.
QList<TAplicacao> ListaAplicacoes(int codigo, bool porServico = false, QSqlDatabase db = zcnOrvalis());
std::optional<TAplicacao> CarregaAplicacao(int codAplic, QSqlDatabase db = zcnOrvalis());
// The dialog's checks ("Código do modelo deve ser informado!", "Modelo inválido!",
// "Ano inicial deve ter 4 dígitos!", "Ano final deve ter 4 dígitos!"); the first two in mode "I" only.
std::optional<TFalhaCadastro> ValidaAplicacao(QChar modo, const TAplicacao& a, QSqlDatabase db = zcnOrvalis());
// Mode "I" inserts for the product (origem "P") or the service; mode "A" updates a.CodAplic.
// Returns the application's code.
int GravaAplicacao(QChar modo, const TAplicacao& a, const QString& origem, int codigoDono,
                   QSqlDatabase db = zcnOrvalis());
void ExcluiAplicacao(int codAplic, QSqlDatabase db = zcnOrvalis());
// The model with its maker's name (models without an existing maker are not found).
std::optional<TAplicacao> ModeloPorCodigo(const QString& codMod, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
