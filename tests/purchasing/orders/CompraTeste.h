#pragma once
// A small shop for the purchasing tests: the catalogue of CatalogoDb, one payment form counted in
// the turnover (100) and one that is not (101), and sales dated as the case needs.
#include "catalog/CatalogoTeste.h"
#include "foundation/BiblioBanco.h"
#include "purchasing/orders/PedidosCompra.h"

#include <QDate>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <functional>
#include <memory>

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
    // Two workstations taking a key at once: `outra` holds an uncommitted row; `passo` runs on a
    // third attachment in a thread of its own, and `outra` commits once the thread's statement on
    // `tabela` waits for it. The thread's refusal text, empty when it went through.
    QString CorridaComOutraEstacao(QSqlDatabase outra, const QString& tabela, const std::function<void(QSqlDatabase)>& passo) {
        const orv::TParametrosConexao param = banco->Parametros();
        QString erro;
        std::unique_ptr<QThread> t(QThread::create([&] {
            {
                QSqlDatabase db = orv::AbreConexao(param, "estacao1");
                try {
                    passo(db);
                } catch (const orv::EOrvalis& e) {
                    erro = e.Mensagem();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase("estacao1");
        }));
        t->start();
        // Read from the test's own connection: a monitoring snapshot is fixed for the length of a
        // transaction, and `outra` holds one open.
        const bool esperou = QTest::qWaitFor(
            [&] {
                return orv::ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 and "
                                     "Mon$Attachment_Id <> Current_Connection and Mon$Sql_Text Containing ?",
                                     {tabela})
                           .toInt() > 0;
            },
            60000);
        orv::ConfirmaTransacao(outra);
        t->wait(120000);
        return esperou ? erro : QStringLiteral("a primeira estação não chegou a gravar");
    }
    void Similar(int codPro, const QString& codSim, int codFabr, const QString& cotar = "N") {
        orv::ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr, Cotar) values (?, ?, ?, ?)",
                        {codPro, codSim, codFabr, cotar});
    }

private:
    int m_pedido = 1000;
};

// A purchase order of two products (2 and 3 units) for two suppliers to quote, with a payment condition.
class PedidoCotacaoDb : public CompraDb {
protected:
    void SetUp() override {
        CompraDb::SetUp();
        if (IsSkipped()) return;
        orv::ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'DISTRIBUIDORA SUL')");
        orv::ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (4, 'AUTO NORTE')");
        orv::ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                        "values (1, 'A VISTA', 0, 0, 'S', 'N')");
        p1 = NovoProduto("BP6ES");
        p2 = NovoProduto("BPR7");
        pedido = orv::compras::CriaPedidoCompra(QDate(2026, 12, 17));
        orv::ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, ?, 2, 1000)", {pedido, p1});
        orv::ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, ?, 3, 10)", {pedido, p2});
    }
    int p1 = 0, p2 = 0, pedido = 0;
};

}  // namespace orvteste
