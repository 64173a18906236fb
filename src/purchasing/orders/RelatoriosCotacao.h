#pragma once
// The quotation window's reports on the text printer: the quotation in the grid ("Orçamento
// corrente"), the supplier of the cheapest quotation ("Menor orçamento") and the cheapest item of
// each product grouped by supplier ("Itens mais baratos por fornecedor").
//
//   TImpressoraTexto rdp;
//   ImprimeOrcamentoCorrente(rdp, 58, "DISTRIBUIDORA SUL", linhas);
//   rdp.Fecha();
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/orders/Cotacoes.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orv::compras {

// "Orçamento corrente": the grid's rows under the supplier's name. Throws "Nenhum orçamento
// carregado!" for an empty grid. Builds the pages into rdp (opened here; the caller closes it).
void ImprimeOrcamentoCorrente(TImpressoraTexto& rdp, int codPedCompra, const QString& nomeFor,
                              const std::vector<TLinhaCotacao>& linhas);

// The supplier whose quotation of the order has the lowest total; none without quotations.
std::optional<int> FornecedorMenorOrcamento(int codPedCompra, QSqlDatabase db = zcnOrvalis());

// The names of the suppliers that quoted the order, by name.
QStringList FornecedoresCotacao(int codPedCompra, QSqlDatabase db = zcnOrvalis());

// One quoted item as read for "Itens mais baratos por fornecedor".
struct TItemCotado {
    int CodPro = 0;
    QString CodProFabr, Descricao, NomeFor;
    double Qtde = 0, VlrUnit = 0;
};
// Every quoted item of the order still in it, by product and price.
std::vector<TItemCotado> ItensCotados(int codPedCompra, QSqlDatabase db = zcnOrvalis());
// Per product the cheapest row priced above 0 (rows at 0 passed over; the first met wins a tie),
// sorted by supplier name.
std::vector<TItemCotado> ItensMaisBaratos(const std::vector<TItemCotado>& itens);

// "Itens mais baratos por fornecedor": one group per supplier, or only `fornecedor`'s when given.
// Throws "Nenhum cotação para o pedido de venda!" when nothing was quoted.
void ImprimeItensMaisBaratos(TImpressoraTexto& rdp, int codPedCompra, const std::vector<TItemCotado>& itens,
                             const QString& fornecedor);

extern const QString kMsgSemCotacao;

}  // namespace orv::compras
