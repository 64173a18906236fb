#pragma once
// The supplier registry's purchase performance and its record card print.
//
// Purchase invoices belong to the invoice-entry subsystem, which creates its table later: until
// then the performance reads empty and the window says so in Portuguese (no engine error).
#include "foundation/Conexao.h"
#include "partners/Vendedores.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QList>

namespace orv {

inline const QString kMsgNotasCompraIndisponiveis =
    QStringLiteral("As notas fiscais de compra ainda não estão disponíveis nesta base de dados.");

bool NotasCompraDisponiveis(QSqlDatabase db = zcnOrvalis());
// The totals of the supplier's closed or entered invoices ('S' or 'E') by entry date, for the 12
// months before the current one (row 0 = last month); all 0 while the invoices do not exist.
QList<TMesDesempenho> DesempenhoFornecedor(int codFor, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// What the window shows (unsaved changes included); the CNPJ with its punctuation, empty when none.
struct TDadosCadastraisFornecedor {
    QString Codigo, Nome, NomeFantasia, Endereco, Numero, Bairro, Cep, Cidade, UF, Telefone, Fax, CNPJ, IE;
};
void ImprimeFichaFornecedor(TImpressoraTexto& rdp, const TDadosCadastraisFornecedor& d);

}  // namespace orv
