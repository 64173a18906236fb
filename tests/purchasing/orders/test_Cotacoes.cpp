/*
 * Checks the money arithmetic of purchase quotations, then their storage, and last the table that
 * compares suppliers. The pure tests call the functions with plain numbers. The CotacoesDb tests
 * build rows with Linhas and a matching header with Cabecalho, save both with IncluiCotacao and
 * read the outcome back through the API or direct SQL. A header and its rows must add up before
 * they can be saved, so the helpers derive the header from the rows. Several tests provoke an
 * error and then count rows, to prove that a save is all or nothing.
 */
#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "purchasing/orders/ComparaCotacoes.h"
#include "purchasing/orders/Cotacoes.h"
#include "purchasing/orders/PedidosCompra.h"

#include <QThread>
#include <algorithm>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;
using namespace orv::compras;

// Discount and IPI are percentages, both taken on the gross value: 2 x 100 gives 200, less 20,
// plus 10, so 190. IPI on the discounted 180 would give 189 instead. In the last case 4 x 250 is
// 1000, and 12.5 % adds 125.
TEST(AritmeticaCotacao, TotalDaLinha) {
    struct Caso {
        double qtd, preco, desc, ipi, total;
    } casos[] = {
        {2, 100, 10, 5, 190},          // G 200 - 20 + 10
        {3, 1234.5, 0, 0, 3703.5},
        {1, 1000, 100, 0, 0},
        {10, 0, 10, 5, 0},             // not quoted yet
        {4, 250, 0, 12.5, 1125},
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(TotalItemCotacao(c.qtd, c.preco, c.desc, c.ipi), c.total, 1e-9) << c.qtd << " x " << c.preco;
}

// The two conversions are inverses: 10 % of 1500 is 150, and 150 over 1500 is 10 %. Of the amounts
// given to TotalCotacao only the second is subtracted: 1000 - 100 + 70 + 50 + 30 + 20 = 1070.
TEST(AritmeticaCotacao, CabecalhoPercentualEValor) {
    EXPECT_DOUBLE_EQ(ValorDoPercentual(1500, 10), 150);
    EXPECT_DOUBLE_EQ(*PercentualDoValor(1500, 150), 10);
    // "Valor Parcial" reading "0,00" (even 0.004) leaves the percentage as it was.
    EXPECT_FALSE(PercentualDoValor(0, 150));
    EXPECT_FALSE(PercentualDoValor(0.004, 150));
    // ICMS is added, like IPI.
    EXPECT_DOUBLE_EQ(TotalCotacao(1000, 100, 70, 50, 30, 20), 1070);
}

TEST(AritmeticaCotacao, ParcialConfereComOsItens) {
    TLinhaCotacao a;
    a.Qtd = 2;
    a.VlrUnit = 100;
    a.Desconto = 10;
    a.IPI = 5;
    TLinhaCotacao b;
    b.Qtd = 3;
    b.VlrUnit = 1234.5;
    const std::vector<TLinhaCotacao> linhas{a, b};
    // An empty result means the sums agree. The rows give 190 + 3703.5 = 3893.5, and the
    // comparison works at the two decimals shown to the user, so a difference of 0.001 that prints
    // alike is accepted.
    EXPECT_EQ(ConfereParcial(linhas, 3893.5), "");
    EXPECT_EQ(ConfereParcial(linhas, 3893.499), "");   // both print "3893,50"
    // The items' sum comes first in the message and the header's value second.
    EXPECT_EQ(ConfereParcial(linhas, 3800), "Valor parcial não confere com valor dos itens! - 3893,50|3800,00");
    EXPECT_EQ(ConfereParcial({}, 0), "");
}

namespace {

class CotacoesDb : public orvteste::PedidoCotacaoDb {
protected:
    // Only the first row carries percentages. With prices 1000 and 12.5 the rows total 2000 - 200
    // + 100 = 1900 and 3 x 12.5 = 37.5, the figures the tests below expect.
    std::vector<TLinhaCotacao> Linhas(double preco1, double preco2) const {
        TLinhaCotacao a;
        a.CodPro = p1;
        a.Qtd = 2;
        a.VlrUnit = preco1;
        a.Desconto = 10;
        a.IPI = 5;
        TLinhaCotacao b;
        b.CodPro = p2;
        b.Qtd = 3;
        b.VlrUnit = preco2;
        return {a, b};
    }
    // The partial value is summed from the rows themselves, because IncluiCotacao refuses a header
    // that disagrees with them. Freight enters the total but not the partial value: 1937.5 becomes
    // 1987.5.
    TCotacao Cabecalho(int codFor, const std::vector<TLinhaCotacao>& l) const {
        TCotacao c;
        c.CodPedCompra = pedido;
        c.CodFor = codFor;
        c.CodCondPag = 1;
        for (const auto& x : l) c.VlrParcial += x.Total();
        c.Frete = 50;
        c.VlrTotal = TotalCotacao(c.VlrParcial, 0, 0, 0, 50, 0);
        return c;
    }
};

}  // namespace

// Follows one quotation through its whole life; each step works on what the one before left in the
// database.
TEST_F(CotacoesDb, IncluiAlteraLeEExclui) {
    auto l = Linhas(1000, 12.5);
    TCotacao c = Cabecalho(3, l);
    const int cod = IncluiCotacao(c, l);
    EXPECT_EQ(cod, 1);
    EXPECT_EQ(Conta("Select Count(*) From CotacoesItens Where CodCotacao = ?", {cod}), 2);

    // A quotation is looked up by order and supplier together, and the result is empty when that
    // supplier has none for the order.
    auto lida = LeCotacao(pedido, 3);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->Codigo, cod);
    EXPECT_DOUBLE_EQ(lida->Frete, 50);
    EXPECT_FALSE(LeCotacao(pedido, 4));

    // Loading rebuilds "Valor Parcial" and the total from the items, whatever was stored.
    ExecutaSQL("Update Cotacoes Set VlrParcial = 1, VlrTotal = 1 Where CodCotacao = ?", {cod});
    lida = LeCotacao(pedido, 3);
    // The grid starts with zero prices, so the 1000 checked below can only have come from the
    // stored quotation.
    auto grade = Linhas(0, 0);
    AplicaPrecosCotacao(*lida, grade, PrecosCotacao(cod));
    EXPECT_DOUBLE_EQ(grade[0].VlrUnit, 1000);
    EXPECT_DOUBLE_EQ(lida->VlrParcial, 1900 + 37.5);
    EXPECT_DOUBLE_EQ(lida->VlrTotal, 1937.5 + 50);

    // An item added to the order after the quotation is inserted on the change.
    const int p3 = NovoProduto("W712");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (?, ?, 1, 40)", {pedido, p3});
    TLinhaCotacao n;
    n.CodPro = p3;
    n.Qtd = 1;
    n.VlrUnit = 1500;
    grade.push_back(n);
    // The new row has no discount or IPI and adds exactly 1500, so the header keeps agreeing with
    // the grid: 1937.5 + 1500 = 3437.5.
    lida->VlrParcial += 1500;
    AlteraCotacao(*lida, grade);
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrUnit From CotacoesItens Where CodCotacao = ? and CodPro = ?", {cod, p3}).toDouble(),
                     1500);
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrParcial From Cotacoes Where CodCotacao = ?", {cod}).toDouble(), 3437.5);

    // The second call finds nothing and reports false rather than throwing. The rows must go
    // together with the header, hence the count of items.
    EXPECT_TRUE(ExcluiCotacao(cod));
    EXPECT_FALSE(ExcluiCotacao(cod));
    EXPECT_EQ(Conta("Select Count(*) From CotacoesItens"), 0);
    lida->Codigo = cod;
    // Changing a quotation that is gone must raise the not-found message, not silently update
    // nothing or create it again.
    try {
        AlteraCotacao(*lida, grade);
        ADD_FAILURE() << "alterou uma cotação excluída";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgCotacaoNaoEncontrada);
    }
}

TEST_F(CotacoesDb, FalhaNumaLinhaNaoDeixaNadaDaCotacao) {
    auto l = Linhas(1000, 12.5);
    // The same product twice: the second insert fails after the header and the first row.
    l.push_back(l[1]);
    l[2].VlrUnit = 0;
    // The header is built after the duplicate was added, so the sums agree and the failure comes
    // from the database, not from the check of the partial value.
    TCotacao c = Cabecalho(3, l);
    EXPECT_THROW(IncluiCotacao(c, l), EBancoDados);
    EXPECT_EQ(Conta("Select Count(*) From Cotacoes"), 0);
    EXPECT_EQ(Conta("Select Count(*) From CotacoesItens"), 0);

    // Rows that do not add up to "Valor Parcial": nothing written, the message names both sums.
    auto l2 = Linhas(1000, 12.5);
    TCotacao c2 = Cabecalho(3, l2);
    // The rows still add up to 1937.5, so only the header is wrong here.
    c2.VlrParcial = 1000;
    try {
        IncluiCotacao(c2, l2);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Valor parcial não confere com valor dos itens! - 1937,50|1000,00");
    }
    EXPECT_EQ(Conta("Select Count(*) From Cotacoes"), 0);
}

TEST_F(CotacoesDb, DuasEstacoesIncluindoAoMesmoTempoRecebemNumerosDiferentes) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    IniciaTransacao(outra);
    // The other workstation has taken number 1 but not committed it when the race starts.
    ExecutaSQL("Insert into Cotacoes (CodCotacao, CodPedCompra, CodFor) values (1, ?, 4)", {pedido}, outra);

    int codigo = 0;
    const int ped = pedido;
    auto l = Linhas(1000, 12.5);
    TCotacao c = Cabecalho(3, l);
    // The insert runs on the connection handed to the lambda. It must end with number 2 and no
    // error, instead of failing on the number already taken, and both quotations must exist
    // afterwards.
    const QString erro = CorridaComOutraEstacao(outra, "Cotacoes", [&](QSqlDatabase db) { codigo = IncluiCotacao(c, l, db); });
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(codigo, 2);
    EXPECT_EQ(Conta("Select Count(*) From CotacoesItens Where CodCotacao = 2"), 2);
    EXPECT_EQ(Conta("Select Count(*) From Cotacoes Where CodPedCompra = ?", {ped}), 2);
}

// ---- Comparison ---------------------------------------------------------------------------------

TEST(AritmeticaComparativo, PrecoLiquidoECabecalho) {
    // The net unit price takes discount and IPI on the gross: 100 - 10 + 5 = 95. The header
    // percentage is the difference between total and partial over the partial: 110 against 100 is
    // 10 %, so 95 becomes 104.5. A partial of zero cannot be divided by and leaves the net price
    // unchanged.
    struct Caso {
        double unit, desc, ipi, parcial, total, esperado;
    } casos[] = {
        {100, 10, 5, 100, 110, 104.5},      // N 95, H 10 %
        {100, 10, 5, 100, 90, 85.5},        // a header discount: 90 % of the net price
        {1234.5, 0, 0, 1000, 1000, 1234.5},
        {100, 0, 0, 0, 50, 100},            // no partial value: no header percentage
    };
    for (const Caso& c : casos)
        EXPECT_NEAR(PrecoComparado(PrecoLiquido(c.unit, c.desc, c.ipi), PercentualCabecalho(c.parcial, c.total)),
                    c.esperado, 1e-9);
}

TEST_F(CotacoesDb, ComparativoDeTresFornecedoresComProdutoRetiradoDoPedido) {
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'PECAS')");
    // Product p0 sorts before the others and is no longer in the order.
    const int p0 = p1 - 100;
    // Freight is the only header charge, so each supplier's header percentage is simply its
    // freight over the sum of its rows.
    auto cotacao = [&](int codFor, double frete, QList<QPair<int, double>> precos) {
        std::vector<TLinhaCotacao> l;
        for (const auto& [cod, preco] : precos) {
            TLinhaCotacao x;
            x.CodPro = cod;
            x.Qtd = 1;
            x.VlrUnit = preco;
            l.push_back(x);
        }
        TCotacao c;
        c.CodPedCompra = pedido;
        c.CodFor = codFor;
        c.CodCondPag = 1;
        for (const auto& x : l) c.VlrParcial += x.Total();
        c.Frete = frete;
        c.VlrTotal = c.VlrParcial + frete;
        return IncluiCotacao(c, l);
    };
    cotacao(3, 0, {{p0, 1}, {p1, 1000}, {p2, 12.5}});
    cotacao(4, 101, {{p1, 1000}, {p2, 10}});          // H 10 % of 1010: 1100 and 11
    cotacao(5, 0, {{p1, 1100}, {p2, 0}});             // p2 not quoted
    cotacao(3, 0, {{p1, 1}, {p2, 1}});                // a second quotation of supplier 3: passed over

    auto itens = ItensPedidoCompra(pedido);
    // The descending sort puts p2 before p1, so an accidental reordering by product code inside
    // MontaComparativo would show up.
    std::sort(itens.begin(), itens.end(), [&](auto& a, auto& b) { return a.CodPro > b.CodPro; });   // list order kept
    const TComparativo c = MontaComparativo(pedido, itens);
    // Four quotations give three columns, since supplier 3 appears once with its first quotation.
    ASSERT_EQ(c.Fornecedores.size(), 3u);
    EXPECT_EQ(c.Fornecedores[0].Titulo, "DISTRIBUIDORA");
    EXPECT_EQ(c.Fornecedores[2].Titulo, "PECAS");
    ASSERT_EQ(c.Linhas.size(), 2u);
    const TLinhaComparativo& l2 = c.Linhas[0];
    const TLinhaComparativo& l1 = c.Linhas[1];
    EXPECT_EQ(l2.CodPro, p2);
    EXPECT_EQ(l2.Ordem, 1);
    EXPECT_DOUBLE_EQ(*l2.Precos[0], 12.5);
    EXPECT_DOUBLE_EQ(*l2.Precos[1], 11);
    // A price of zero means not quoted. It stays visible as 0 but is left out of the search for
    // the lowest, which is therefore 11.
    EXPECT_DOUBLE_EQ(*l2.Precos[2], 0);
    EXPECT_DOUBLE_EQ(l2.MenorPreco, 11);
    EXPECT_TRUE(l2.EhMenor(1));
    EXPECT_FALSE(l2.EhMenor(2));
    // Two suppliers with the same lowest price are both the lowest.
    EXPECT_DOUBLE_EQ(*l1.Precos[0], 1000);
    EXPECT_NEAR(*l1.Precos[1], 1100, 1e-9);
    EXPECT_TRUE(l1.EhMenor(0));
    EXPECT_FALSE(l1.EhMenor(1));

    // The save: a quantity and two prices; the first row's quantity was changed by another workstation.
    TComparativo editado = c;
    editado.Linhas[0].Qtde = 4;
    editado.Linhas[1].Qtde = 5;
    editado.Linhas[1].Precos[2] = 1050;
    editado.Linhas[0].Precos[0] = 9.75;
    ExecutaSQL("Update PedidoDeCompraItens Set Qtde = 7 Where CodPedCompra = ? and CodPro = ?", {pedido, p2});
    // The save compares the edited table with the one first read. Row 0's quantity no longer
    // matches the database, so the 7 written by the other workstation stays and p2 is reported as
    // refused, while the price edited in that same row is still saved.
    const TGravacaoComparativo r = GravaComparativo(pedido, c, editado);
    EXPECT_EQ(r.Quantidades, 1);
    EXPECT_EQ(r.QuantidadesRecusadas, QList<int>{p2});
    EXPECT_EQ(r.Precos, 2);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?", {pedido, p2}).toDouble(), 7);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?", {pedido, p1}).toDouble(), 5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrUnit From CotacoesItens I Join Cotacoes C on C.CodCotacao = I.CodCotacao "
                              "Where C.CodFor = 5 and I.CodPro = ?", {p1}).toDouble(), 1050);

    // A failing statement in the middle leaves nothing of the save.
    itens = ItensPedidoCompra(pedido);
    std::sort(itens.begin(), itens.end(), [&](auto& a, auto& b) { return a.CodPro > b.CodPro; });
    // The table is read again so that it holds the current quantity 7. The change to 9 is then
    // acceptable, and only the price can make this save fail.
    const TComparativo lido = MontaComparativo(pedido, itens);
    TComparativo ruim = lido;
    ruim.Linhas[0].Qtde = 9;
    ruim.Linhas[1].Precos[2] = -1;   // refused by the price check, after the quantity was written
    EXPECT_THROW(GravaComparativo(pedido, lido, ruim), EBancoDados);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?", {pedido, p2}).toDouble(), 7);
}
