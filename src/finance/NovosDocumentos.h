#pragma once
// The one writer of new receivable and payable documents with their instalments. Every process
// that creates one, here or in another subsystem (a sale's closing and the change of its money, a
// customer credit, a warranty's exchange order, a purchase invoice's closing and the change of a
// closed invoice), calls it inside its own transaction on its own connection: nothing here starts,
// commits or retries. The header is written first, then its instalments, as every writer of these
// tables takes them.
//
//   financeiro::TNovaContaReceber d;
//   d.CodCli = codCli; d.Documento = numero; d.Emissao = hoje; d.ValFat = liquido; d.CodPed = codPed;
//   financeiro::TCondicaoParcelas c{formaCalc, dias};
//   c.BaixaAVista = cfg.BaixaCrVista;
//   financeiro::GravaContaReceber(d, c, db);   // "123/A", "123/B" ... the first taking the rest
#include "finance/Financeiro.h"
#include "foundation/Conexao.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::financeiro {

// ---- Receivables -----------------------------------------------------------------------------------

// The header of a new receivable (CTRECEB). A field left empty is written NULL.
struct TNovaContaReceber {
    int CodCli = 0;
    QString Documento;
    QDate Emissao;                             // DATAEMI, and the base of the instalments' due dates
    double ValFat = 0;
    std::optional<int> CodFinal, CodPed, CodConta;
    std::optional<QString> Observacao;         // written as given (the caller cuts it to the column)
};

// One instalment of a new receivable (CTITREC), open and active, with no surcharge nor discount.
struct TNovaParcelaReceber {
    int NPrest = 0;
    QString Duplicata;                         // empty: NULL
    double ValPrest = 0;
    QDate DataVenc;
    QDate DataPagto;                           // set: settled on issue, VALPAGTO the value
    double ValPagto = 0;
    QString Especie;                           // empty: NULL
    std::optional<int> PedOrigem;
    QString DocGrupoPvOrigem;                  // empty: NULL
};

// The payment condition a receivable's instalments come from, and how they are written.
struct TCondicaoParcelas {
    QString Periodo;                           // the condition's FORMACALC as the caller reads it
    QVector<int> Dias;                         // NUMDIAS in NUMPAR order; none: no instalment
    TDivisaoParcelas Divisao = TDivisaoParcelas::CortadaRestoNaPrimeira;
    bool BaixaAVista = false;                  // CONFIG.BAIXACRVISTA: an instalment of 0 days is settled on issue
    QString Especie;                           // of every instalment; empty: NULL
};

// The instalments of `d` under `c` (GeraParcelas): numbered from 1, labelled, valued, due; with
// BaixaAVista an instalment of 0 days is paid on the emission date at its value.
QVector<TNovaParcelaReceber> ParcelasReceber(const TNovaContaReceber& d, const TCondicaoParcelas& c);

// Writes the document, then the instalments given, in the caller's transaction.
void GravaContaReceber(const TNovaContaReceber& d, const QVector<TNovaParcelaReceber>& parcelas,
                       QSqlDatabase db = zcnOrvalis());
// Writes the document and the instalments of the condition. A condition without instalments
// writes the document alone: a caller that wants none at all does not call.
void GravaContaReceber(const TNovaContaReceber& d, const TCondicaoParcelas& c, QSqlDatabase db = zcnOrvalis());

// ---- Payables ------------------------------------------------------------------------------------

// The header of a new payable (CTPAGAR).
struct TNovaContaPagar {
    int CodFor = 0;
    QString Documento;
    QDate Emissao;
    double ValFat = 0;
    std::optional<int> CodConta;               // none: NULL
};

// Writes the payable, then its instalments (open, in no group), in the caller's transaction.
void GravaContaPagar(const TNovaContaPagar& d, const QVector<TParcelaGerada>& parcelas, QSqlDatabase db = zcnOrvalis());
// Writes the instalments of a payable already written (its old ones removed by the caller).
void GravaParcelasPagar(int codFor, const QString& documento, const QVector<TParcelaGerada>& parcelas,
                        QSqlDatabase db = zcnOrvalis());

}  // namespace orv::financeiro
