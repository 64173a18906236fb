#pragma once
// The grouping printout (the instalments gathered into a group document, the group's own
// instalments and, optionally, the returns of the grouped sales orders) laid out as a PDF page, and
// its e-mail to the customer.
//
//   auto d = LeRelatorioAgrupamento(7, "JOSE DA SILVA", "AG12");
//   TRelatorioGrafico rel = MontaRelatorioAgrupamento(d, QDateTime::currentDateTime());
//   GravaPdf(rel, pasta + "/Agrupamento.pdf");       // needs a QGuiApplication (fonts)
//   EnviaRelatorioAgrupamento(7, "JOSE DA SILVA", "AG12", pasta);
#include "foundation/Conexao.h"
#include "platform/RelatorioGrafico.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVector>
#include <optional>

namespace orv::financeiro {

struct TLinhaAgrupada {
    QString Documento, Duplicata;
    QDate DataEmi, DataVenc;
    double Valor = 0;            // as printed: see LeRelatorioAgrupamento
    std::optional<int> PedOrigem;
    QString DocFiscal;           // filled when the setting asks for the column
};

struct TVencimentoGrupo {
    QDate DataVenc;
    double Total = 0;
    double ValPagto = 0;
    bool Desdobramento = false;  // a split-labelled group instalment
};

struct TDevolucaoGrupo {
    int CodPed = 0;
    QDate DataDev;
    double Valor = 0;
};

struct TDadosRelatorioAgrupamento {
    int CodCli = 0;
    QString NomeCli;
    QString Documento;
    bool MostraDocFiscal = false;
    bool MostraDevolucoes = false;
    QVector<TLinhaAgrupada> Linhas;
    double Total = 0;
    double Desconto = 0, Acrescimo = 0, TotalLiquido = 0;   // over the group instalments that are no splits
    QVector<TVencimentoGrupo> Vencimentos;
    QVector<TDevolucaoGrupo> Devolucoes;
    double TotalDevolucoes = 0;
};

// "NF " + CODNF when above 0, else "DAV " + CODPEDECF when above 0, else empty (also for no order).
QString DocumentoFiscalPedido(int codCli, long long codPed, QSqlDatabase db = zcnOrvalis());

// Reads what the printout shows. A gathered instalment prints its value as it stands when it was
// gathered into the group (a credit lowers the total); a sales document's instalment, or a credit
// linked to the group through the order it came from, prints its absolute value.
TDadosRelatorioAgrupamento LeRelatorioAgrupamento(int codCli, const QString& nomeCli, const QString& documento,
                                                  QSqlDatabase db = zcnOrvalis());

// Lays the printout out: Courier 8 points, positions in inches from the left; a new page with its
// header (without the customer line) whenever a gathered instalment would start past line 60.
TRelatorioGrafico MontaRelatorioAgrupamento(const TDadosRelatorioAgrupamento& d, const QDateTime& agora);

// The addresses of CLIENTES.EMAIL: split at "," and ";", blanks dropped. Throws EOrvalis when there
// is none or one is no plain address (nothing that could reach the message's headers).
QStringList EnderecosEmail(const QString& texto);

struct TEmailAgrupamento {
    QString Destinatario;
    QStringList Copias;
    QString Assunto;
    QStringList Corpo;
};
// Recipient (the first address), copies (the others), subject and body of the grouping's e-mail.
TEmailAgrupamento MontaEmailAgrupamento(const QString& emailCliente, const QString& documento,
                                        const QString& nomeFantasia);

// Renders "Agrupamento.pdf" in `pasta` (replaced whole) and sends it to the customer through the
// shop's mail settings. Every failure is shown; `aposAgrupamento` adds that the grouping itself was
// saved. True when the mail went out ("Email enviado com sucesso!" shown).
bool EnviaRelatorioAgrupamento(int codCli, const QString& nomeCli, const QString& documento, const QString& pasta,
                               bool aposAgrupamento, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::financeiro
