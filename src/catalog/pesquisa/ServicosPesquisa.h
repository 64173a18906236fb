#pragma once
// Service lines of a quote, as the product search's services tabs build them: the services found,
// the line's arithmetic, and the one transaction that writes a line (creating the quote when the
// terminal has none yet).
//
// Amounts: the window shows prices after the payment condition's rate (a discount positive, a
// surcharge negative); the line stores its price before the rate in PRECOINF, so that every reader
// that applies the rate (PRECOINF × (1 − rate/100) × QTD × (1 − DESCONTO/100)) gets the total the
// window showed. The discount is a percent of the whole line, whichever field it was typed in.
//
//   TLinhaServico l; l.CodServico = 12; l.CodAplic = 3; l.Qtd = 2; l.ValorUnit = 100; l.Desconto = 10;
//   TGravacaoServico g = GravaLinhaServico(cabecalho, l, taxa);   // g.CodOrc, g.Item
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

// ---- Arithmetic -----------------------------------------------------------------------------------
// A price after the condition's rate: valor × (1 − taxa/100).
double ValorComTaxaServico(double valor, double taxa);
// The price before the rate that gives `valor` after it: valor × 100 / (100 − taxa).
double PrecoAntesDaTaxaServico(double valor, double taxa);
// Discount amount of a line: qtd × unit × percent / 100.
double ValorDescontoServico(double qtd, double unit, double percent);
// Percent of an amount over the line: valor × 100 / (qtd × unit); 0 when the line is worth 0.
double PercentDescontoServico(double qtd, double unit, double valor);
// qtd × unit − the discount amount.
double TotalServico(double qtd, double unit, double percent);

// ---- Services found -------------------------------------------------------------------------------
struct TServicoEncontrado {
    int CodServico = 0;
    QString DescProd;
    double ValorRegistro = 0;     // SERVICOS.VALOR
    double Valor = 0;             // after the condition's rate
    QDate VencData;               // today + VENCDIAS
    std::optional<int> VencKm;    // VENCKM (+ the vehicle's mileage in a sale); empty when unknown
    double DescMaximo = 0;
    QString Observacao;
};
struct TCriteriosServico {
    QString CodServico, CodDesc, CodMod;
    QStringList Palavras;         // words searched in the notes
};
// Codes that are not whole numbers are refused with "Código inválido!" (EOrvalis).
// `kmVeiculo`: the vehicle's mileage added to the due mileage (sale mode), or none.
QList<TServicoEncontrado> PesquisaServicos(const TCriteriosServico& c, double taxa, std::optional<int> kmVeiculo,
                                          const QDate& hoje, QSqlDatabase db = zcnOrvalis());

struct TAplicacaoServico {
    QString DesMod, Complemento;
    int AnoIni = 0, AnoFin = 0;
};
QList<TAplicacaoServico> AplicacoesServico(int codServico, QSqlDatabase db = zcnOrvalis());

// ---- A quote's service line -----------------------------------------------------------------------
struct TLinhaServico {
    int Item = 0;                 // 0: a new line
    int CodServico = -1;          // -1: outsourced
    std::optional<int> CodAplic, CodAplic2, CodAplic3;
    double ValorServico = 0;      // registry line: the service's value after the rate (VALOR)
    double ValorUnit = 0;         // the unit value the seller typed, after the rate
    double Qtd = 0;
    double Desconto = 0;          // percent
    std::optional<double> Precus; // outsourced: cost
    QDate VencData;
    std::optional<int> VencKm;
    QString DescServ;             // outsourced: description
    std::optional<int> CodFor;    // outsourced: supplier
};
// Read back for editing (item of the quote); nullopt when the line is gone.
struct TLinhaServicoLida {
    TLinhaServico Linha;
    QString DesServico;
    double ValorRegistro = 0, DescMaximo = 0;
    std::optional<int> VencDias, VencKmRegistro;
};
// The stored unit value is shown after `taxa`.
std::optional<TLinhaServicoLida> LeLinhaServico(int codOrc, int item, double taxa, QSqlDatabase db = zcnOrvalis());

// The terminal's header, used only to create the quote when it has none (CodOrc 0).
struct TCabecalhoServico {
    int CodOrc = 0;
    int CodVen = 0;
    int CodCli = 0;
    std::optional<int> CodFinal, CodCondPag;
    QString TipoOrc = QStringLiteral("O");
    QString Terminal;             // ORCAMENTOS.TERMINALORC of a quote created here; a quote
                                  // another terminal holds takes no service line
};
struct TGravacaoServico {
    int CodOrc = 0;
    int Item = 0;
    bool OrcamentoCriado = false;
};
inline const QString kMsgItemServicoExcluido = QStringLiteral("Item excluído por outro terminal");
// The registry line's checks, in the window's order: nullopt when all pass, else the message and
// the field ("Qtd", "Valor", "VencData", "CodAplic").
struct TFalhaServico {
    QString Mensagem;
    QString Campo;
};
std::optional<TFalhaServico> ValidaLinhaServico(const TLinhaServico& l, QSqlDatabase db = zcnOrvalis());
// Outsourced: "Qtd", "Precus", "Valor", "CodFor".
std::optional<TFalhaServico> ValidaLinhaTerceirizada(const TLinhaServico& l, QSqlDatabase db = zcnOrvalis());

// Inserts (Item 0, taking the quote's next item) or updates the line, in one transaction: the quote
// is created first when the header has none, and must still be open (no order). Nothing of it
// remains when any statement fails; the number of a quote created here is given back only on success.
// `taxa`: the condition's rate, which ValorUnit already carries.
TGravacaoServico GravaLinhaServico(const TCabecalhoServico& cab, const TLinhaServico& l, double taxa,
                                   QSqlDatabase db = zcnOrvalis());

// Names of the installers joined by "/" (first, then the second and third when given), cut to 255.
QString NomesAplicadores(const QString& n1, const QString& n2, const QString& n3);

}  // namespace orv
