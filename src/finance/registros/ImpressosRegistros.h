#pragma once
// Text printouts of the receivables and payables registers: the payment receipt or credit voucher
// of one instalment (a half sheet), and the "origin" of a document: the instalments a group
// document gathered (or an ordinary document's own), with the group's own due dates.
//
// Each Monta... lays its pages into an opened printer job that the caller closes (preview) or
// aborts; the overloads returning a document are for tests and previews.
//
//   TImpressoraTexto rdp;
//   MontaOrigemPagar(rdp, 5, "AUTO PECAS SUL", "AG3");
//   rdp.Fecha();
#include "finance/registros/Registros.h"
#include "platform/ImpressoraTexto.h"

#include <memory>

namespace orv::financeiro {

// The half sheet of receipts: 33 lines of 96 columns at 12 characters per inch.
TConfigImpressao ConfigRecibo();
// The origin pages: 66 lines of 100 columns at 12 characters per inch.
TConfigImpressao ConfigOrigem();

struct TDadosRecibo {
    QString NomeCli, Documento, Observacao;
    QDate DataEmi, DataVenc;
    double ValPrest = 0, Desconto = 0, Acrescimo = 0, ValPagto = 0;
};

// Firm's trade name and city, from the settings row.
struct TDadosEmpresa {
    QString NomeFantasia, Cidade;
};
TDadosEmpresa LeDadosEmpresa(QSqlDatabase db = zcnOrvalis());

// A positive instalment prints a payment receipt (amounts, the paid value in figures and words);
// anything else a credit voucher with its absolute value and, when it expires on another day than
// its issue, its validity.
void MontaRecibo(TImpressoraTexto& rdp, const TDadosRecibo& d, const TDadosEmpresa& e, const QDate& hoje);
std::shared_ptr<TDocumentoTexto> MontaRecibo(const TDadosRecibo& d, const TDadosEmpresa& e, const QDate& hoje);

// Receivables: the rows gathered into the group document (`grupo`), or the ordinary document's own
// instalments, with the total, the group's discount, surcharge and net value, its due dates and,
// by the settings, the returns of the gathered sales orders.
void MontaOrigemReceber(TImpressoraTexto& rdp, int codCli, const QString& nomeCli, const QString& documento, bool grupo,
                        QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaOrigemReceber(int codCli, const QString& nomeCli, const QString& documento,
                                                    bool grupo, QSqlDatabase db = zcnOrvalis());

// The origin print the shop chose (CONFIG.TPORIGEM): 0 the grouping above, anything else one page
// per instalment.
int TipoOrigem(QSqlDatabase db = zcnOrvalis());
// One page per instalment of the document, by due date: the customer's address, the document's and
// the instalment's values, and the rows gathered into it (a group instalment) or the document's own,
// two per line with their fiscal documents. False, with nothing laid and the job not open, when the
// document has no instalments.
bool MontaOrigemParcelas(TImpressoraTexto& rdp, int codCli, const QString& nomeCli, const QString& documento,
                         QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaOrigemParcelas(int codCli, const QString& nomeCli, const QString& documento,
                                                     QSqlDatabase db = zcnOrvalis());

// Payables: the instalments the group document replaced, their total and the group's due dates.
void MontaOrigemPagar(TImpressoraTexto& rdp, int codFor, const QString& nomeFor, const QString& documento,
                      QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaOrigemPagar(int codFor, const QString& nomeFor, const QString& documento,
                                                  QSqlDatabase db = zcnOrvalis());

}  // namespace orv::financeiro
