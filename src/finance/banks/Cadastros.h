#pragma once
// The registries of cost units, banks, card brands and card totals: what each one reads, checks
// and writes. Typed text arrives as text; every conversion is checked here with a message, so a
// window never hands the engine a value it would refuse in its own words.
#include "foundation/Conexao.h"

#include <QMap>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::bancos {

// ---- Cost units ---------------------------------------------------------------------------------
// The columns the cost-unit registry writes, with how the typed text becomes a value.
struct TCampoUnidade {
    enum TTipo { Texto, TextoComoDigitado, Inteiro, Real, Indice } Tipo;
    QString Coluna, Rotulo;
};
const QVector<TCampoUnidade>& CamposUnidade();

// A unit as the window shows it: the name, the flag and the typed text of every other column
// (list positions as their number, "-1" for "Tipo retorno" not chosen).
struct TUnidadeCusto {
    int Codigo = 0;
    QString Descricao;
    bool Inativo = false;
    QMap<QString, QString> Campos;  // column -> typed text
};
// Units above 0 only: the main cash box is not kept here.
std::optional<TUnidadeCusto> LeUnidade(int codigo, QSqlDatabase db = zcnOrvalis());
// The first failing check: the name, a number that is not one, a bank not registered, a name that
// another unit has.
std::optional<QString> ValidaUnidade(const TUnidadeCusto& u, QSqlDatabase db = zcnOrvalis());
// Inclusão takes the next code (returned); a new unit may not go below zero.
int IncluiUnidade(const TUnidadeCusto& u, QSqlDatabase db = zcnOrvalis());
// Alteração of the loaded unit: its negative-balance flag and opening balance stay.
void AlteraUnidade(const TUnidadeCusto& u, QSqlDatabase db = zcnOrvalis());
// Refused while the ledger, a cheque or a card brand points to it.
void ExcluiUnidade(int codigo, QSqlDatabase db = zcnOrvalis());
inline const QString kMsgUnidadeMovimentada =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nA unidade já possui movimentação!");

// ---- Banks --------------------------------------------------------------------------------------
// "001" for 1; the text as it is when it is not a number.
QString NumeroBanco(const QString& codigo);
std::optional<QString> LeBanco(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// Mode 'I', 'A' or 'E'; a code not a number of at most three digits, an empty name, a number that
// exists already: a message and nothing written.
void GravaBanco(QChar modo, const QString& codigo, const QString& nome, QSqlDatabase db = zcnOrvalis());
inline const QString kMsgBancoMovimentado =
    QStringLiteral("Não foi possível realizar a exclusão! \r\nO banco já possui movimentação!");

// ---- Card brands --------------------------------------------------------------------------------
struct TBandeiraCad {
    int Codigo = 0;
    QString Descricao;
    bool PermiteParcelamento = false, Inativo = false;
    QString Taxa, Dias, CodUC;  // as typed
};
std::optional<TBandeiraCad> LeBandeiraCad(int codigo, QSqlDatabase db = zcnOrvalis());
// The checks of Confirmar for 'I' and 'A' (the days and the fee only there: a brand is deleted as it is).
std::optional<QString> ValidaBandeira(QChar modo, const TBandeiraCad& b, QSqlDatabase db = zcnOrvalis());
// Returns the code written.
int GravaBandeira(QChar modo, const TBandeiraCad& b, QSqlDatabase db = zcnOrvalis());
inline const QString kMsgBandeiraMovimentada =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nA bandeira já possui movimentação!");

// ---- Card totals --------------------------------------------------------------------------------
struct TTotalCartao {
    int CodFor = 0;
    QString NomeFor;
    int Mes = 0, Ano = 0;
    QString Tipo;  // "C" or "D"
    double Valor = 0;
};
// "MM/AAAA" of the period; an empty or blank mask gives none, anything else throws EOrvalis.
std::optional<int> PeriodoDigitado(const QString& texto);   // as ano * 100 + mes
// The totals of the supplier and period (month and year taken together), newest first.
// With nothing given: "Informe fornecedor, data inicial ou data final!".
QVector<TTotalCartao> LeTotaisCartao(std::optional<int> codFor, const QString& de, const QString& ate,
                                     QSqlDatabase db = zcnOrvalis());
// A new total needs the filter's supplier; a repeated one: "Registro já existe! Favor verificar.".
void IncluiTotalCartao(const TTotalCartao& t, QSqlDatabase db = zcnOrvalis());
// The row identified as it was read gets the new value; none touched: changed elsewhere.
void AlteraTotalCartao(const TTotalCartao& lido, double novoValor, QSqlDatabase db = zcnOrvalis());
void ExcluiTotalCartao(const TTotalCartao& lido, QSqlDatabase db = zcnOrvalis());
// The years the insertion offers: 2009 to next year.
QVector<int> AnosTotalizador(const QDate& hoje);

}  // namespace orv::bancos
