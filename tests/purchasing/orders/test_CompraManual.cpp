/*
 * Checks buying by hand against a real database: which products are listed as below their minimum
 * stock, how a product enters an open order, and how minimum, maximum and sale price are changed.
 * The list is a copy taken at load time, and the changes compare that copy with the stored row.
 * Several tests therefore write by SQL after loading, in the role of another workstation, and
 * expect a refusal that leaves the stored values alone.
 */
#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "purchasing/orders/CompraManual.h"

using namespace orv;
using namespace orv::compras;

namespace {

class CompraManualDb : public orvteste::CompraDb {
protected:
    void SetUp() override {
        CompraDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, TelFor) values (3, 'DISTRIBUIDORA SUL', '5133334444')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, Inativo) values (4, 'PARADA', 'S')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen) values (1, 'JOAO')");
    }
    int Produto(const QString& ref, double estoque, double minimo) {
        const int c = NovoProduto(ref);
        ExecutaSQL("Update Produtos Set Estoque = ?, EstMinimo = ?, EstMaximo = 20 Where CodPro = ?", {estoque, minimo, c});
        return c;
    }
    // The approval date alone tells the two kinds of order apart: null means open. The null
    // carries the date type so that it can be bound to that column.
    int Ordem(int cod, bool aprovada = false) {
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor, Autorizado) values (?, Current_Date, 'S', 3, ?)",
                   {cod, aprovada ? QVariant(QDateTime::currentDateTime()) : QVariant(QMetaType(QMetaType::QDateTime))});
        return cod;
    }
    double Col(int codPro, const char* col) {
        return ValorSQL(QString("Select %1 From Produtos Where CodPro = ?").arg(col), {codPro}).toDouble();
    }
    // Returns a pointer into the given list, null when the product is not there. It is valid only
    // while that list lives, so a test either keeps the list or copies the entry within the same
    // statement.
    static const TProdutoCompraManual* Acha(const std::vector<TProdutoCompraManual>& l, int codPro) {
        for (const auto& p : l)
            if (p.CodPro == codPro) return &p;
        return nullptr;
    }
};

}  // namespace

TEST_F(CompraManualDb, ListaAbaixoDoMinimoComOQueEstaEncomendado) {
    // Only the first may be listed: 5 against 5 is not below the minimum, and a minimum of 0 means
    // none is kept, even with stock at -3.
    const int abaixo = Produto("ABAIXO", 1, 5), igual = Produto("IGUAL", 5, 5), semMin = Produto("SEMMIN", -3, 0);
    Ordem(10);
    Ordem(11);
    Ordem(12, true);
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (10, ?, 1.5, 1)", {abaixo});
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (11, ?, 2.5, 1)", {abaixo});
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (12, ?, 9, 1)", {abaixo});
    const auto l = ListaCompraManual();
    EXPECT_FALSE(Acha(l, igual));
    EXPECT_FALSE(Acha(l, semMin));
    const TProdutoCompraManual* p = Acha(l, abaixo);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->Comprado, 4);   // 1,5 and 2,5 count 2 each; the approved order not at all
    // Each order number is followed by the separator, the last one included.
    EXPECT_EQ(p->Ordens, "10 / 11 / ");
    EXPECT_EQ(OrdensAbertas().size(), 2u);
}

TEST_F(CompraManualDb, IncluiNaOrdemSubstituiOuSomaSoEmOrdemNaoAprovada) {
    const int c = Produto("V1", 1, 5);
    Ordem(10);
    Ordem(12, true);
    // The last argument chooses between replacing and adding. The quantity goes from 4 to 3 by
    // replacement, then to 3 + 2 = 5, in a single row throughout.
    IncluiNaOrdem(10, c, 4, 1234.5, false);
    EXPECT_TRUE(OrdemTemProduto(10, c));
    IncluiNaOrdem(10, c, 3, 1100, false);
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompraItens Where CodPedCompra = 10"), 1);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = 10").toDouble(), 3);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Precus From PedidoDeCompraItens Where CodPedCompra = 10").toDouble(), 1100);
    IncluiNaOrdem(10, c, 2, 1100, true);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = 10").toDouble(), 5);
    // Approved at another workstation after the list was loaded.
    EXPECT_THROW(IncluiNaOrdem(12, c, 4, 10, false), EOrvalis);
    // An order that does not exist and a quantity of 0 are refused just like the approved order.
    EXPECT_THROW(IncluiNaOrdem(99, c, 4, 10, false), EOrvalis);
    EXPECT_THROW(IncluiNaOrdem(10, c, 0, 10, false), EOrvalis);
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompraItens Where CodPedCompra = 12"), 0);

    // The supplier is checked before the buyer, and 0 means not filled in, which has a message of
    // its own apart from an unknown code.
    EXPECT_EQ(ValidaNovaOrdem(0, 1), "Informe o fornecedor!");
    EXPECT_EQ(ValidaNovaOrdem(99, 1), "Fornecedor inválido!");
    EXPECT_EQ(ValidaNovaOrdem(4, 1), "Fornecedor inativo!");
    EXPECT_EQ(ValidaNovaOrdem(3, 0), "Informe o comprador!");
    EXPECT_EQ(ValidaNovaOrdem(3, 9), "Comprador inválido!");
    EXPECT_EQ(ValidaNovaOrdem(3, 1), "");
}

TEST_F(CompraManualDb, AlteracoesSoSobreOQueFoiCarregado) {
    const int c = Produto("V1", 1, 5);
    const TProdutoCompraManual lido = *Acha(ListaCompraManual(), c);
    // Another workstation changes the minimum and the price after the load.
    ExecutaSQL("Update Produtos Set EstMinimo = 8, PreVenda = 1500 Where CodPro = ?", {c});
    EXPECT_THROW(AlteraEstoqueMinMax(lido, 6, 30, zcnOrvalis()), EOrvalis);
    EXPECT_THROW(AlteraPrecoVenda(lido, 50, 15), EOrvalis);
    EXPECT_DOUBLE_EQ(Col(c, "EstMinimo"), 8);
    EXPECT_DOUBLE_EQ(Col(c, "PreVenda"), 1500);
    // Only a fresh copy matches the stored row again. Each successful change makes the copy in
    // hand old, so the calls below reload it.
    const TProdutoCompraManual atual = *Acha(ListaCompraManual(), c);
    AlteraEstoqueMinMax(atual, 6, 30);
    // Refused for its values, not for its age: the minimum 9 is above the maximum 2.
    EXPECT_THROW(AlteraEstoqueMinMax(*Acha(ListaCompraManual(), c), 9, 2), EOrvalis);
    AlteraPrecoVenda(*Acha(ListaCompraManual(), c), 50, 15);
    EXPECT_DOUBLE_EQ(Col(c, "EstMaximo"), 30);
    EXPECT_DOUBLE_EQ(Col(c, "PreVenda"), 15);
    EXPECT_DOUBLE_EQ(Col(c, "MargLuc"), 50);
}

TEST_F(CompraManualDb, VendasDosUltimosTrintaDiasESimilares) {
    const int c = Produto("V1", 1, 5), s = NovoProduto("V1-SIM", 7);
    Similar(s, "V1", 1);
    // A fixed present moment keeps the thirty days stable: they reach back to the middle of
    // November, so the sale of 1 December counts and that of 1 November does not. The sale flagged
    // S is left out too, which leaves 3.
    const QDateTime agora(QDate(2026, 12, 17), QTime(10, 0));
    Venda(QDate(2026, 12, 1), c, 3);
    Venda(QDate(2026, 11, 1), c, 50);
    Venda(QDate(2026, 12, 2), c, 4, 100, "S");
    TProdutoCompraManual p = *Acha(ListaCompraManual(), c);
    AtualizaCompraVenda(p, agora);
    // The -1 tells a quantity that was never filled in from a real 0.
    EXPECT_DOUBLE_EQ(p.QtVenda.value_or(-1), 3);
    EXPECT_EQ(p.UltFornecedor, "");
    const auto sim = SimilaresCompra("V1");
    ASSERT_EQ(sim.size(), 1u);
    EXPECT_EQ(sim[0].Similar, "V1-SIM");
    EXPECT_DOUBLE_EQ(sim[0].Estoque, 7);
}
