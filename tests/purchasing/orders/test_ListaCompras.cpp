/*
 * Checks how rows of the shopping list are published into purchase orders, and how they are
 * filtered, changed and deleted. A test adds rows with Linha, publishes them with PublicaLista
 * into a new or an existing order, and then compares the order's items with the stamps on the list
 * rows. Items and stamps must change together: after a refusal or an error neither may remain.
 * Once stamped, a row is closed to further changes.
 */
#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "purchasing/orders/ListaCompras.h"
#include "purchasing/orders/PedidosCompra.h"

using namespace orv;
using namespace orv::compras;

namespace {

class ListaComprasDb : public orvteste::CompraDb {
protected:
    void SetUp() override {
        CompraDb::SetUp();
        // A skip raised in the base class only ends the base SetUp. Without this return the
        // inserts below would still run, although the test was already skipped.
        if (IsSkipped()) return;
        p1 = NovoProduto("V1");
        p2 = NovoProduto("V2");
        // Only p1 receives a cost, so the tests can tell the product's current cost from one
        // already stored in an order.
        ExecutaSQL("Update Produtos Set Precus = 1234.5 Where CodPro = ?", {p1});
    }
    int Linha(int codPro, double qtd, const QString& usuario = "ANA", const QDate& data = QDate(2026, 12, 10)) {
        const int cod = ValorSQL("Select Gen_ID(Gen_ListaCompras, 1) From Rdb$Database").toInt();
        ExecutaSQL("Insert into ListaCompras (CodLista, CodPro, Qtd, UsuarioAd, DataAd) values (?, ?, ?, ?, ?)",
                   {cod, codPro, qtd, usuario, data});
        return cod;
    }
    // An item that is not in the order reads as 0, because the null result converts to zero.
    double QtdeItem(int ped, int codPro) {
        return ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?", {ped, codPro}).toDouble();
    }
    int Publicadas() { return Conta("Select Count(*) From ListaCompras Where DataPub is not null"); }
    int p1 = 0, p2 = 0;
};

}  // namespace

TEST_F(ListaComprasDb, PublicaEmPedidoNovoSomandoOMesmoProdutoAoCustoAtual) {
    // Three rows but two products: the rows of p1 are joined into one item with 3 + 2 = 5 units.
    const QList<int> cods = {Linha(p1, 3), Linha(p2, 4), Linha(p1, 2)};
    const TPublicacao r = PublicaLista(cods, std::nullopt, "BIA");
    EXPECT_TRUE(r.NovoPedido);
    EXPECT_EQ(r.Itens, 2);
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompraItens Where CodPedCompra = ?", {r.CodPedCompra}), 2);
    EXPECT_DOUBLE_EQ(QtdeItem(r.CodPedCompra, p1), 5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Precus From PedidoDeCompraItens Where CodPro = ?", {p1}).toDouble(), 1234.5);
    EXPECT_EQ(ValorSQL("Select Cotar From PedidoDeCompraItens Where CodPro = ?", {p2}).toString(), "S");
    // The stamp goes on every list row, including both rows merged into one item, so three are
    // expected here against two items above.
    EXPECT_EQ(Conta("Select Count(*) From ListaCompras Where DataPub = Current_Date and UsuarioPub = 'BIA' "
                    "and CodOrdemCompra = ?",
                    {r.CodPedCompra}),
              3);
    // Published rows are history now: not changed, not deleted, not published again.
    EXPECT_THROW(AlteraQtdLista(cods[0], 9), EOrvalis);
    EXPECT_THROW(PublicaLista({cods[1]}, std::nullopt, "BIA"), EOrvalis);
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompra"), 1);
}

TEST_F(ListaComprasDb, PublicaEmPedidoExistenteSomaAoItemQueJaTem) {
    const int ped = CriaPedidoCompra(QDate(2026, 12, 1));
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, ?, 7, 9)", {ped, p1});
    const TPublicacao r = PublicaLista({Linha(p1, 3), Linha(p2, 1), Linha(p1, 2)}, ped, "BIA");
    EXPECT_FALSE(r.NovoPedido);
    EXPECT_EQ(r.CodPedCompra, ped);
    // The 7 units already ordered plus 3 and 2 from the list.
    EXPECT_DOUBLE_EQ(QtdeItem(ped, p1), 12);
    // The item it had keeps its own cost; only the quantity grows.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Precus From PedidoDeCompraItens Where CodPro = ?", {p1}).toDouble(), 9);
    EXPECT_DOUBLE_EQ(QtdeItem(ped, p2), 1);
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompra"), 1);
}

TEST_F(ListaComprasDb, PedidoExcluidoOuAprovadoAntesDaPublicacaoNadaGrava) {
    const int l = Linha(p1, 3);
    try {
        // An explicit order number that does not exist is an error; no new order is created in its
        // place.
        PublicaLista({l}, 999, "BIA");
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgPedidoCompraNaoEncontrado);
    }
    // Order 5 exists but already carries an authorisation date, which closes it to new items.
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, Autorizado) values (5, Current_Date, 'S', "
               "Current_Timestamp)");
    EXPECT_THROW(PublicaLista({l}, 5, "BIA"), EOrvalis);
    EXPECT_EQ(Publicadas(), 0);
    EXPECT_THROW(PublicaLista({}, std::nullopt, "BIA"), EOrvalis);
}

TEST_F(ListaComprasDb, FalhaNoMeioNaoDeixaPedidoNemCarimbo) {
    const int ped = CriaPedidoCompra(QDate(2026, 12, 1));
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, ?, 7, 9)", {ped, p1});
    const QList<int> cods = {Linha(p1, 3), Linha(p2, 4)};
    ExecutaSQL("Create Exception E_TESTE_LISTA 'falha provocada'");
    // The trigger blocks only the insertion of p2, while p1 can still be written, so the failure
    // leaves work to undo.
    ExecutaSQL(QStringLiteral("Create Trigger TESTE_LISTA For PedidoDeCompraItens Before Insert As Begin "
                              "If (New.CodPro = %1) Then Exception E_TESTE_LISTA; End")
                   .arg(p2));
    EXPECT_THROW(PublicaLista(cods, std::nullopt, "BIA"), EOrvalis);
    // Only the order created by the test itself remains; the one PublicaLista had started is gone.
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompra"), 1);
    EXPECT_THROW(PublicaLista(cods, ped, "BIA"), EOrvalis);
    // The 3 units from the list must not stay added to the item the order already had.
    EXPECT_DOUBLE_EQ(QtdeItem(ped, p1), 7);
    EXPECT_EQ(Publicadas(), 0);
}

TEST_F(ListaComprasDb, DuasEstacoesPublicandoAsMesmasLinhasPublicamCadaUmaUmaVez) {
    const QList<int> cods = {Linha(p1, 3), Linha(p2, 4)};
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    IniciaTransacao(outra);
    // This publication stays uncommitted on the second connection, so the rows are already taken
    // when the other attempt begins.
    const TPublicacao r = PublicaLista(cods, std::nullopt, "BIA", outra);
    const QString erro = CorridaComOutraEstacao(outra, "PedidoDeCompra", [&](QSqlDatabase db) {
        PublicaLista(cods, std::nullopt, "CAIO", db);
    });
    // The later publication must end with the message that the rows are already published. The
    // order count then shows that it left no second order behind.
    EXPECT_EQ(erro, kMsgItemListaPublicado);
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompra"), 1);
    EXPECT_EQ(Conta("Select Count(*) From ListaCompras Where UsuarioPub = 'BIA' and CodOrdemCompra = ?", {r.CodPedCompra}),
              2);
    EXPECT_DOUBLE_EQ(QtdeItem(r.CodPedCompra, p1), 3);
}

TEST_F(ListaComprasDb, ExcluiSoLinhasNaoPublicadasEFiltra) {
    const int a = Linha(p1, 3, "ANA", QDate(2026, 12, 1));
    const int b = Linha(p2, 4, "CAIO", QDate(2026, 12, 5));
    const int c = Linha(p2, 1, "ANA", QDate(2026, 12, 9));
    PublicaLista({a}, std::nullopt, "BIA");
    // One published row is enough to refuse the whole batch, so the unpublished row b must survive
    // as well.
    EXPECT_THROW(ExcluiItensLista({b, a}), EOrvalis);
    EXPECT_EQ(Conta("Select Count(*) From ListaCompras"), 3);

    TFiltroLista f;
    // A filter left at its defaults returns only the rows not yet published, b and c.
    EXPECT_EQ(FiltraListaCompras(f).size(), 2u);
    f.Tipo = TTipoLista::Exportados;
    ASSERT_EQ(FiltraListaCompras(f).size(), 1u);
    EXPECT_EQ(FiltraListaCompras(f)[0].CodLista, a);
    EXPECT_TRUE(FiltraListaCompras(f)[0].Publicado());
    f.Tipo = TTipoLista::Todos;
    f.DataAdIni = QDate(2026, 12, 5);
    f.UsuarioAd = "ANA";
    // The conditions combine: the start date, itself included, drops row a, and the user drops row
    // b, leaving c.
    ASSERT_EQ(FiltraListaCompras(f).size(), 1u);
    EXPECT_EQ(FiltraListaCompras(f)[0].CodLista, c);
    // The end date now lies before the start date, which is refused rather than answered with an
    // empty list.
    f.DataAdFim = QDate(2026, 12, 4);
    EXPECT_THROW(FiltraListaCompras(f), EOrvalis);

    AlteraQtdLista(b, 1500);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtd From ListaCompras Where CodLista = ?", {b}).toDouble(), 1500);
    EXPECT_THROW(AlteraQtdLista(b, 0), EOrvalis);
    ExcluiItensLista({b, c});
    EXPECT_EQ(Conta("Select Count(*) From ListaCompras"), 1);
}
