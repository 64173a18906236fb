/*
 * Checks the fiscal stock, a ledger of movements in ProdutosMov2 where each row carries the
 * balance before and after it. Movements are written inside the caller's transaction, and the
 * balance and the history are then read back from them. A setting in Config can switch the balance
 * off, in which case a fixed value is returned instead.
 */
#include "catalog/pesquisa/EstoqueFiscal.h"
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

using namespace orv;

class EstoqueFiscalDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        orvteste::CriaCatalogoPesquisa();
    }
};

TEST_F(EstoqueFiscalDb, OBancoNumeraEMantemOSaldo) {
    {
        TTransacao t;
        GravaMovEstoqueFiscal(1, 1, "ENTRADA: FOR BOSCH - NF 10", 10);
        // A movement of another product comes between those of product 1 to show that each product
        // keeps its own balance.
        GravaMovEstoqueFiscal(1, 2, "OUTRO PRODUTO", 7);
        GravaMovEstoqueFiscal(1, 1, "ENTRADA: FOR BOSCH - NF 11", 5);
        GravaMovEstoqueFiscal(2, 1, "SAIDA", 3);
        t.Confirma();
    }
    QSqlQuery q = ExecutaSQL("Select QtdAnt, QtdMov, QtdAtual, Data From ProdutosMov2 Where CodPro = 1 Order By CodMov");
    // Previous, moved and resulting quantity: 0 + 10 = 10, 10 + 5 = 15, 15 - 3 = 12. The exit is
    // stored as a positive 3; its type 2 is what makes it subtract.
    const double esperado[][3] = {{0, 10, 10}, {10, 5, 15}, {15, 3, 12}};
    for (const auto& e : esperado) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), e[0]);
        EXPECT_EQ(q.value(1).toDouble(), e[1]);
        EXPECT_EQ(q.value(2).toDouble(), e[2]);
        EXPECT_TRUE(q.value(3).toDateTime().isValid());
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(SaldoEstoqueFiscal(1, true), 12);
    EXPECT_EQ(SaldoEstoqueFiscal(2, true), 7);
    EXPECT_EQ(SaldoEstoqueFiscal(3, true), 0);                         // no movement
    EXPECT_EQ(SaldoEstoqueFiscal(1, false), kSaldoFiscalDesligado);    // switched off
    const auto h = HistoricoEstoqueFiscal(1, QDate::currentDate().addDays(-90));
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].QtdAtual, 12);   // newest first
}

TEST_F(EstoqueFiscalDb, ConfiguracaoDesligadaDevolveSaldoQueNadaExcede) {
    ExecutaSQL("Update Config Set HabEstoqueF = 'N'");
    // Without the second argument the Config setting decides, while the test above passes the
    // choice itself.
    EXPECT_EQ(SaldoEstoqueFiscal(1), kSaldoFiscalDesligado);
    ExecutaSQL("Update Config Set HabEstoqueF = 'S'");
    EXPECT_EQ(SaldoEstoqueFiscal(1), 0);
}

TEST_F(EstoqueFiscalDb, HistoricoLongoDemaisDesfazATransacaoDoChamador) {
    try {
        TTransacao t;
        GravaMovEstoqueFiscal(1, 1, "PRIMEIRA", 10);
        // The exception leaves the block before Confirma, so destroying t undoes the first, valid
        // movement too. That is why the table is expected to be empty.
        GravaMovEstoqueFiscal(1, 1, QString(51, 'X'), 5);
        t.Confirma();
        ADD_FAILURE() << "aceitou um histórico de 51 caracteres";
    } catch (const EBancoDados&) {
    }
    EXPECT_EQ(ValorSQL("Select Count(1) From ProdutosMov2").toInt(), 0);
    EXPECT_THROW(GravaMovEstoqueFiscal(3, 1, "TIPO", 1), EBancoDados);   // only 1 and 2
}
