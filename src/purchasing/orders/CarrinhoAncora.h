#pragma once
// "Adicionar OC carrinho": an order to the distributor network put into the shop's cart at the
// network. Each item is looked up by its network code first (its barcode and the network's
// description); only the items the network identified are sent, the others are named. A sent order
// is marked (ENVIADOANCORA) so that a second send asks first.
#include "catalog/RedeAncora.h"
#include "foundation/Conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace orv::compras {

struct TItemCarrinho {
    QString Cna, Descricao;
    double Qtde = 0;
};
struct TResultadoCarrinho {
    int Enviados = 0;
    QStringList NaoEnviados;   // one line per item left out, with its reason
};

// True when the order is visible to the network's cart: the integration on and the supplier's CNPJ
// the network's.
bool OrdemDaRedeAncora(const QString& integraAncora, const QString& cnpjFornecedor, const QString& cnpjRede);
// True when the order was already put into the cart.
bool OrdemEnviadaAncora(int codOrdem, QSqlDatabase db = zcnOrvalis());

// Both phases. Throws EOrvalis when the service cannot be reached or answers what is no answer (at
// the first item, saying so), when no item was identified (nothing sent) or with the network's
// message when the order call fails; nothing is marked then. After a sent order, marks it once.
TResultadoCarrinho EnviaOrdemCarrinho(const TServicoAncora& s, int codOrdem, const std::vector<TItemCarrinho>& itens,
                                      QSqlDatabase db = zcnOrvalis());

}  // namespace orv::compras
