#pragma once
// The product filter: a fixed SELECT over the products plus one condition line per criterion the
// user filled, and an optional order. The lines carry named parameters (":pFiltro...") and their
// values travel beside them: a caller prepares Linhas joined by line breaks and binds Parametros
// (AbreFiltro does both).
#include "foundation/Conexao.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orv {

struct TFiltroSQL {
    QStringList Linhas;
    QVariantMap Parametros;   // ":pFiltroX" -> value
    bool Vazio() const { return Linhas.isEmpty(); }
    QString Texto() const { return Linhas.join(QLatin1Char('\n')); }
};

// The dialog's fields as typed (codes, year and stock bounds hold digits only; the decimal bounds
// "#0.00" with a comma; dates "dd/mm/yyyy" or the empty mask "  /  /    ").
struct TFiltroProdutos {
    QString CodPro;   // given by the caller: the single-product statement
    QString CodDescPro, CodFabr, CodGru, CodSubGru, CodMod, CodMon, Ano;
    QString QuantEstoqueIni, QuantEstoqueFin;
    QString MargLucIni, MargLucFin, PrecusIni, PrecusFin, PisIni, PisFin, CofinsIni, CofinsFin;
    QString Promocao, Curva;
    QString Giro;         // "Sem giro desde"
    QString NotaFiscal, CodFornecedor;
    bool Negativo = false, Positivo = false;
    QString DataAna;      // "Sem alt.preço desde"
    QString LocalIni, LocalFin;
    QStringList Ordem;    // captions of the chosen order items, in order
};

// The order items offered, in the order the dialog lists them, and the column of each.
QStringList ItensOrdemFiltro();
QString ColunaOrdemFiltro(const QString& item);

// Base statement (select list, joins and "Where 1=1").
QStringList BaseFiltroProdutos();

// Builds the statement. `produtosNota` holds the products of the invoice when one was given.
// Throws EOrvalis when a bound cannot be read as a number or a date as a date.
TFiltroSQL MontaFiltroProdutos(const TFiltroProdutos& f, const QList<int>& produtosNota = {});

// Checks of the confirmation, in order; throws EFiltroInvalido with the message and the edit that
// takes the focus.
class EFiltroInvalido : public std::runtime_error {
public:
    EFiltroInvalido(const QString& mensagem, const QString& campo)
        : std::runtime_error(mensagem.toStdString()), Mensagem(mensagem), Campo(campo) {}
    QString Mensagem;
    QString Campo;
};
void ValidaFiltroProdutos(const TFiltroProdutos& f, QSqlDatabase db = zcnOrvalis());
QList<int> ProdutosDaNota(const QString& numNF, const QString& codFor, QSqlDatabase db = zcnOrvalis());

// The whole confirmation without the dialog: checks, invoice products, statement.
TFiltroSQL ConfirmaFiltroProdutos(const TFiltroProdutos& f, QSqlDatabase db = zcnOrvalis());

// Prepares and executes a filter statement on the connection.
QSqlQuery AbreFiltro(const TFiltroSQL& filtro, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
