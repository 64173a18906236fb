#pragma once
// The statement a customer receives for a grouping of receivables: one page per instalment of the
// grouping document, with the firm, the customer's address, the document and the instalment, and
// the grouped documents two to a line with their fiscal documents. A list longer than the page
// goes on to a new page under the same headings.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/ConsultaRelatorio.h"

#include <QString>

namespace orv::relatorios::agrupamento {

inline constexpr int kModuloRelAgrupamento = 188;
inline const QString kMsgNenhumAgrupamento = QStringLiteral("Nenhum agrupamento encontrado!");
inline const QString kMsgInformeCliente = QStringLiteral("Informe o cliente!");

struct TFiltroAgrupamento {
    QString DataIni{}, DataFin{}, CodCli{}, Documento{};
    bool MeiaFolha = false;   // 33 lines instead of 66
};

// The grouping instalments, by customer name, document and due date.
TConsultaRelatorio ConsultaAgrupamento(const TFiltroAgrupamento& f);
// The customer's grouping documents whose number begins with the typed text, latest first.
TConsultaRelatorio ConsultaDocumentosGrupo(int codCli, const QString& inicio);
// "NF " and the invoice, else "DAV " and the point-of-sale number, else empty.
QString DocumentoFiscalPedido(int codCli, int codPed, QSqlDatabase db = zcnOrvalis());
void ConfiguraAgrupamento(TImpressoraTexto& rdp, bool meiaFolha);
void MontaAgrupamento(TImpressoraTexto& rdp, const TFiltroAgrupamento& f, QSqlDatabase db = zcnOrvalis());
// The warning when nothing is found; false then, or when the step failed.
bool ImprimeAgrupamento(const TFiltroAgrupamento& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::agrupamento
