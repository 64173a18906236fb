#pragma once
// A small shop for the purchasing tests: the catalogue of CatalogoDb, one payment form counted in
// the turnover (100) and one that is not (101), and sales dated as the case needs.
#include "catalog/CatalogoTeste.h"
#include "foundation/BiblioBanco.h"

#include <QDate>

namespace orvteste {

class CompraDb : public CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        if (IsSkipped()) return;
        orv::ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (100, 'DINHEIRO', 'S')");
        orv::ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (101, 'TROCA', 'N')");
    }
    // A sales order of one item; `geraCompra` NULL when empty.
    void Venda(const QDate& data, int codPro, double qtd, int codFinal = 100, const QString& cancelado = "N",
               const QString& geraCompra = QString()) {
        const int cod = ++m_pedido;
        orv::ExecutaSQL("Insert into Pedidos (CodPed, Data, CodFinal, Cancelado) values (?, ?, ?, ?)",
                        {cod, data, codFinal, cancelado});
        orv::ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, GeraCompra) values (?, ?, ?, 10, ?)",
                        {cod, codPro, qtd,
                         geraCompra.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(geraCompra)});
    }
    void Similar(int codPro, const QString& codSim, int codFabr, const QString& cotar = "N") {
        orv::ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr, Cotar) values (?, ?, ?, ?)",
                        {codPro, codSim, codFabr, cotar});
    }

private:
    int m_pedido = 1000;
};

}  // namespace orvteste
