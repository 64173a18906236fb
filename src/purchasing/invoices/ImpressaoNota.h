#pragma once
// Text prints of purchase invoices: one invoice as stored, for checking against the paper
// (136 columns), and the entry summary of closed invoices (160 columns), each into a job the caller
// configured and opened.
//
//   TImpressoraTexto rdp;
//   ConfiguraImpressaoNota(rdp);
//   rdp.Abre();
//   ImprimeNota(codFor, numNF, rdp);
//   rdp.Fecha();
#include "foundation/Conexao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace orv {

class TImpressoraTexto;

// 66 lines of 136 columns at 17 cpi, preview "Impressão da Nota Fiscal".
void ConfiguraImpressaoNota(TImpressoraTexto& rdp);
// The invoice with its supplier, operation, condition, carrier and items; items break to a new page
// after line 64, and the totals block goes to a new page when it would start beyond line 56.
// EOrvalis when the invoice does not exist.
void ImprimeNota(int codFor, const QString& numNF, TImpressoraTexto& rdp, QSqlDatabase db = zcnOrvalis());

// ---- Entry summary -----------------------------------------------------------------------------------

// "  Ped.Compra: <order> - Comprador: <buyer>" for an invoice linked to a purchase order, else two blanks.
QString PedidoDaNota(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());

// The report's filter: an empty supplier or number and invalid dates do not filter.
struct TFiltroResumoEntrada {
    QString CodFor, NumNF;
    QDate EmissaoIni, EmissaoFim, EntradaIni, EntradaFim;
    bool MostrarCusto = false;  // "CTO NF": the product's last-entry cost at the time of printing
};
// 66 lines of 160 columns at 20 cpi.
void ConfiguraResumoEntrada(TImpressoraTexto& rdp);
// The summary rows of the closed invoices chosen, a group header for each invoice (supplier and
// number), the header with the CNPJ again on every page. Rows whose product lacks a description or a
// manufacturer are printed with those columns empty.
void ImprimeResumoEntrada(const TFiltroResumoEntrada& f, TImpressoraTexto& rdp, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
