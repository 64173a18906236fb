#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "purchasing/orders/Precificacao.h"

using namespace orv;
using namespace orv::compras;

namespace {

const QDate kIni(2026, 11, 1), kFim(2026, 11, 30), kHoje(2026, 12, 17);

class PrecificacaoDb : public orvteste::CompraDb {
protected:
    void SetUp() override {
        CompraDb::SetUp();
        if (IsSkipped()) return;
        p1 = NovoProduto("P1");
        p2 = NovoProduto("P2");
        p3 = NovoProduto("P3");
        // The price the products had is not what a revert gives back.
        ExecutaSQL("Update Produtos Set PreVenda = 14");
    }
    void VendaLinha(const QDate& data, int codPro, double qtd, double preco, double custo, const QVariant& cancelado = "N",
                    double descItem = 0, double descPed = 0) {
        const int cod = ++m_ped;
        ExecutaSQL("Insert into Pedidos (CodPed, Data, CodFinal, Cancelado, Desconto) values (?, ?, 100, ?, ?)",
                   {cod, data, cancelado, descPed});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, Precus) values (?, ?, ?, ?, ?, ?)",
                   {cod, codPro, qtd, preco, descItem, custo});
    }
    const TItemPrecificacao* Item(const TPrecificacao& p, int codPro) {
        for (const TItemPrecificacao& i : p.Itens)
            if (i.CodPro == codPro) return &i;
        return nullptr;
    }
    double Col(const char* col, int codPro) {
        return ValorSQL(QString("Select %1 From Produtos Where CodPro = ?").arg(col), {codPro}).toDouble();
    }
    int p1 = 0, p2 = 0, p3 = 0;
    int m_ped = 5000;
};

}  // namespace

TEST_F(PrecificacaoDb, MontaPeloPeriodoInteiroSemCanceladosNemNulos) {
    VendaLinha(kIni, p1, 2, 1500, 1000);
    VendaLinha(kFim, p1, 1, 1500, 1000, "N", 10, 10);   // the final day counts whole; both discounts
    VendaLinha(kFim.addDays(1), p1, 9, 1500, 1000);
    VendaLinha(kIni, p2, 5, 20, 0);                    // no cost recorded on the line
    VendaLinha(kIni, p3, 4, 20, 10, "S");
    VendaLinha(kIni, p3, 4, 20, 10, QVariant(QMetaType(QMetaType::QString)));
    TPrecificacao p = MontaPrecificacao(kIni, kFim, kHoje);
    ASSERT_EQ(p.Itens.size(), 2u);
    const TItemPrecificacao* a = Item(p, p1);
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->Qtd, 3);
    EXPECT_DOUBLE_EQ(a->PrecusTotal, 3000);
    EXPECT_NEAR(a->PrevendaTotal, 3000 + 1500 * 0.9 * 0.9, 1e-6);
    EXPECT_DOUBLE_EQ(a->MargemProd, 35);
    EXPECT_NEAR(*a->Margem(), (4215.0 / 3000 - 1) * 100, 1e-9);
    // Nothing to divide by: empty, and stored empty.
    const TItemPrecificacao* b = Item(p, p2);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->Margem());
    EXPECT_FALSE(b->Desvio());
    SalvaPrecificacao(p);
    EXPECT_TRUE(ValorSQL("Select Margem From PrecificacaoItens Where CodPro = ?", {p2}).isNull());
    EXPECT_NEAR(ValorSQL("Select Prevenda From PrecificacaoItens Where CodPro = ?", {p1}).toDouble(), 4215.0 / 3, 1e-6);

    // Setting one new price leaves the other counted at its period sales.
    TItemPrecificacao& x = p.Itens[a == &p.Itens[0] ? 0 : 1];
    DefineNovoPreco(x, 2000);
    const TTotaisPrecificacao t = CalculaTotais(p.Itens, {}, true);
    EXPECT_NEAR(t.NovoTotalVendas, 6000 + 100, 1e-6);
    EXPECT_NEAR(*t.NovaMargemGeral, (6100.0 / 3000 - 1) * 100, 1e-9);
    const TTotaisPrecificacao semVenda = CalculaTotais(p.Itens, {}, false);
    EXPECT_FALSE(semVenda.MargemGeral);
    EXPECT_FALSE(semVenda.Desvio);
    EXPECT_FALSE(ParticipacaoVenda(x, semVenda));
}

TEST_F(PrecificacaoDb, AplicaEReverteComOCustoEAMargemCapturados) {
    VendaLinha(kIni, p1, 2, 1500, 1000);
    VendaLinha(kIni, p2, 2, 20, 9);
    VendaLinha(kIni, p3, 2, 20, 9);
    TPrecificacao p = MontaPrecificacao(kIni, kFim, kHoje);
    ASSERT_EQ(p.Itens.size(), 3u);
    for (TItemPrecificacao& i : p.Itens)
        if (i.CodPro != p3) DefineNovaMargem(i, 50);   // cost 10 captured: price 15
    SalvaPrecificacao(p);
    ASSERT_GT(p.Codigo, 0);
    // The cost moved after the run was made: the margin stored matches the price over the new cost.
    ExecutaSQL("Update Produtos Set Precus = 12 Where CodPro = ?", {p1});
    EXPECT_EQ(AplicaPrecificacao(p.Codigo), 2);
    EXPECT_DOUBLE_EQ(Col("PreVenda", p1), 15);
    EXPECT_NEAR(Col("MargLuc", p1), 25, 1e-9);
    EXPECT_DOUBLE_EQ(Col("PreVenda", p3), 14);
    EXPECT_EQ(ValorSQL("Select Status From Precificacao Where CodPrecificacao = ?", {p.Codigo}).toString(), "F");
    // A window opened before the apply cannot apply again.
    try {
        AplicaPrecificacao(p.Codigo);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgPrecificacaoAlterada);
    }
    // Someone priced p2 by hand after the run: the revert leaves it and says so.
    ExecutaSQL("Update Produtos Set PreVenda = 18 Where CodPro = ?", {p2});
    const QList<int> alterados = ReverteAplicacao(p.Codigo);
    EXPECT_EQ(alterados, QList<int>{p2});
    EXPECT_NEAR(Col("PreVenda", p1), 10 * 1.35, 1e-9);   // captured cost x captured margin, not 14
    EXPECT_DOUBLE_EQ(Col("MargLuc", p1), 35);
    EXPECT_DOUBLE_EQ(Col("PreVenda", p2), 18);
    EXPECT_EQ(ValorSQL("Select Status From Precificacao Where CodPrecificacao = ?", {p.Codigo}).toString(), "A");
    EXPECT_THROW(ReverteAplicacao(p.Codigo), EOrvalis);
}

TEST_F(PrecificacaoDb, AplicacaoEReversaoCanceladasNaContagemNadaMudam) {
    // The count comes once the products were written, before the commit: cancelled there, the
    // products keep their prices and the run its state.
    VendaLinha(kIni, p1, 2, 1500, 1000);
    VendaLinha(kIni, p2, 2, 20, 9);
    TPrecificacao p = MontaPrecificacao(kIni, kFim, kHoje);
    for (TItemPrecificacao& i : p.Itens) DefineNovaMargem(i, 50);
    SalvaPrecificacao(p);
    const double antes1 = Col("PreVenda", p1), antes2 = Col("PreVenda", p2);
    const auto cancela = [](int feitos, int total) {
        EXPECT_EQ(feitos, total);
        throw EOperacaoCancelada();
    };
    EXPECT_THROW(AplicaPrecificacao(p.Codigo, zcnOrvalis(), cancela), EOperacaoCancelada);
    EXPECT_DOUBLE_EQ(Col("PreVenda", p1), antes1);
    EXPECT_DOUBLE_EQ(Col("PreVenda", p2), antes2);
    EXPECT_EQ(ValorSQL("Select Status From Precificacao Where CodPrecificacao = ?", {p.Codigo}).toString(), "A");
    EXPECT_EQ(AplicaPrecificacao(p.Codigo), 2);
    EXPECT_THROW(ReverteAplicacao(p.Codigo, zcnOrvalis(), cancela), EOperacaoCancelada);
    EXPECT_DOUBLE_EQ(Col("PreVenda", p1), 15);
    EXPECT_EQ(ValorSQL("Select Status From Precificacao Where CodPrecificacao = ?", {p.Codigo}).toString(), "F");
    // The period's reading reports the products read; a cancel there gives no run at all.
    EXPECT_THROW(MontaPrecificacao(kIni, kFim, kHoje, zcnOrvalis(), [](int, int) { throw EOperacaoCancelada(); }), EOperacaoCancelada);
}

TEST_F(PrecificacaoDb, SemNovosValoresNadaAplicaESoUmaAbertaPorVez) {
    VendaLinha(kIni, p1, 2, 1500, 1000);
    TPrecificacao p = MontaPrecificacao(kIni, kFim, kHoje);
    // Another workstation built its own run before this one was saved.
    TPrecificacao outra = MontaPrecificacao(kIni, kFim, kHoje);
    SalvaPrecificacao(p);
    try {
        SalvaPrecificacao(outra);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgPrecificacaoAberta);
    }
    EXPECT_THROW(MontaPrecificacao(kIni, kFim, kHoje), EOrvalis);
    EXPECT_EQ(Conta("Select Count(*) From Precificacao"), 1);
    try {
        AplicaPrecificacao(p.Codigo);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Informe os custos/margens a serem alterados!");
    }
    EXPECT_EQ(ValorSQL("Select Status From Precificacao").toString(), "A");
    EXPECT_DOUBLE_EQ(Col("PreVenda", p1), 14);
    EXPECT_THROW(MontaPrecificacao(QDate(), kFim, kHoje), EOrvalis);
    EXPECT_THROW(MontaPrecificacao(kFim, kIni, kHoje), EOrvalis);
    ExcluiPrecificacao(p.Codigo);
    EXPECT_EQ(Conta("Select Count(*) From PrecificacaoItens"), 0);
}
