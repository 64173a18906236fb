#pragma once
// What a purchase invoice takes from and gives to the other documents: the items of a purchase
// order appended to the invoice, and the cost of the sales orders already made brought up to the
// invoice's landed cost.
#include "foundation/Conexao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace orv {

// ---- Purchase-order import ---------------------------------------------------------------------------

// The choices every imported item shares (ITEMNF columns); a rate not given is written as NULL.
struct TOpcoesImportaPedido {
    QString FormaCalc = QStringLiteral("NORMAL");  // 'NORMAL' or '43708'
    QString AltPreCusto = QStringLiteral("N");     // 'N', 'D' or 'M'
    QString AltEstoque = QStringLiteral("S");      // 'S' or 'N'
    std::optional<double> PerICMS, DifICMS, PerIPI;
};

struct TResultadoImportaPedido {
    int Inseridos = 0;
    double ValorItens = 0;   // the sum of quantity x cost of the items imported
    QStringList Ignorados;   // "reference - description" of items left out, with the reason
};

// Appends one item per registered, active product of the purchase order `codPedCompra` to the
// invoice and links the invoice to the order, in one transaction, only while the invoice is still
// in the status seen and open. The items take the invoice's fiscal operation. A purchase order this
// invoice has already taken (the last one or any before it) is refused, as are an order that does
// not exist and one whose every item is left out. Throws EOrvalis with nothing written.
TResultadoImportaPedido ImportaPedidoCompra(int codFor, const QString& numNF, const QString& statusVisto, int codPedCompra,
                                            const TOpcoesImportaPedido& op, QSqlDatabase db = zcnOrvalis());
// The buyer's name of a purchase order (empty when none or no such order).
QString CompradorPedidoCompra(int codPedCompra, QSqlDatabase db = zcnOrvalis());

// ---- Sales-order cost update -------------------------------------------------------------------------

// One row of the invoice's items grid, read as numbers.
struct TItemCustoPV {
    int CodPro = 0;
    double TotalItem = 0, Qtd = 0, QtdEmb = 0;
};
// The header's figures spread over the items, and "Valor Itens R$".
struct TExtrasCustoPV {
    double ValorST = 0, Frete = 0, ICMSFrete = 0, IPI = 0, IPIEmbalagem = 0, Seguro = 0, DespAce = 0, Outros = 0;
    double ValorItens = 0;
    double Soma() const { return ValorST + Frete + ICMSFrete + IPI + IPIEmbalagem + Seguro + DespAce + Outros; }
};
// Unit cost of a row: its unit value plus its share of the extras. Refuses a zero "Valor Itens R$"
// and a row without quantity.
double CustoItemPV(const TItemCustoPV& i, const TExtrasCustoPV& e);
// Writes the cost of each row's product into the items of every sales order dated from `data` on,
// in one transaction (a product on two rows: the later row wins). Returns the rows updated.
int AtualizaCustoPedidosVenda(const QVector<TItemCustoPV>& itens, const TExtrasCustoPV& e, const QDate& data,
                              QSqlDatabase db = zcnOrvalis());

}  // namespace orv
