/*
 * Checks the classification of products into sales curves, the inactivity curves, the validation
 * before a run and the printed report. Each test stores curves with Curva, products with Produto
 * and sales with Venda, runs ClassificaCurvaABC and reads the letter left on each product.
 * Products start as "Z", a letter no stored curve uses, so a "Z" afterwards means the product was
 * not touched or its change was undone. Dates are passed in as constants, which keeps the results
 * independent of the clock.
 */
#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/PaginaRD.h"
#include "purchasing/orders/CurvaABC.h"

using namespace orv;
using namespace orv::compras;

namespace {

const QDate kIni(2026, 9, 1), kFim(2026, 11, 30), kHoje(2026, 12, 17);

class CurvaABCDb : public orvteste::CompraDb {
protected:
    // Sets up either kind of curve: one with a share of sales in percent, or one with a number of
    // months without movement. The absent value is stored as null.
    void Curva(const QString& c, int ordem, std::optional<double> perc, std::optional<int> inat = std::nullopt) {
        TCurva x;
        x.Curva = c;
        x.Ordem = ordem;
        x.Percent = perc;
        x.Inatividade = inat;
        GravaCurva(x, QString());
    }
    void CurvasPadrao() {
        Curva("A", 1, 80);
        Curva("B", 2, 15);
        Curva("C", 3, 5);
    }
    QString CurvaDe(int codPro) { return ValorSQL("Select Curva From Produtos Where CodPro = ?", {codPro}).toString(); }
    // Products marked "Z" and moved today, so only what a case sets changes them.
    int Produto(const QString& ref) {
        const int c = NovoProduto(ref);
        ExecutaSQL("Update Produtos Set Curva = 'Z', UltMov = ? Where CodPro = ?", {QDateTime(kHoje, QTime(8, 0)), c});
        return c;
    }
};

// The default 100 is a payment form that counts for turnover; 101, used in one case, does not
// count.
struct TVendaCaso {
    int produto;   // index into the case's products
    double qtd;
    int codFinal = 100;
    int dia = 0;   // days after kIni
};
struct TCasoCurva {
    const char* nome;
    std::vector<double> curvas;   // shares of A, B, C...
    int produtos;
    std::vector<TVendaCaso> vendas;
    QStringList esperado;
};

}  // namespace

// Products are ranked by quantity, and the accumulated share picks the curve, limits included.
// With 50/30/15/5 the shares are 50, 80, 95 and 100, so the second still gets "A". A lone product
// reaches 100 at once and falls in the last curve. With 10 + 10 against 15 the first product leads
// with 57 %; counted once, it would have 10 against 15 and the letters would swap. Day 90 after
// kIni is kFim itself.
TEST_F(CurvaABCDb, ClassificaPelaQuantidadeAcumulada) {
    const TCasoCurva casos[] = {
        {"um so produto vai para a ultima curva", {80, 15, 5}, 1, {{0, 7}}, {"C"}},
        {"50/30/15/5 unidades", {80, 15, 5}, 4, {{0, 50}, {1, 30}, {2, 15}, {3, 5}}, {"A", "A", "B", "C"}},
        {"forma de pagamento fora do giro nao conta", {80, 15, 5}, 3, {{0, 50}, {1, 50, 101}, {2, 50}},
         {"A", "Z", "C"}},
        // The same product and quantity in two orders counts twice, not once.
        {"linhas iguais contam cada uma", {60, 40}, 2, {{0, 10}, {0, 10}, {1, 15}}, {"A", "B"}},
        {"ultimo dia do periodo conta inteiro", {95, 5}, 2, {{0, 10}, {1, 90, 100, 90}}, {"B", "A"}},
    };
    // Products are not deleted between cases, so the case number goes into the reference to keep
    // it unique, as in "C1-0" and "C2-0".
    int n = 0;
    for (const TCasoCurva& c : casos) {
        SCOPED_TRACE(c.nome);
        ++n;
        ExecutaSQL("Delete From Curvas");
        ExecutaSQL("Delete From PedidosItens");
        ExecutaSQL("Delete From Pedidos");
        const QString nomes = "ABCDE";
        for (size_t i = 0; i < c.curvas.size(); ++i) Curva(nomes.mid(int(i), 1), int(i) + 1, c.curvas[i]);
        std::vector<int> prods;
        for (int i = 0; i < c.produtos; ++i) prods.push_back(Produto(QString("C%1-%2").arg(n).arg(i)));
        for (const TVendaCaso& v : c.vendas) Venda(kIni.addDays(v.dia), prods[size_t(v.produto)], v.qtd, v.codFinal);
        ClassificaCurvaABC(kIni, kFim, kHoje);
        QStringList obtido;
        for (int p : prods) obtido << CurvaDe(p);
        EXPECT_EQ(obtido, c.esperado);
    }
}

TEST_F(CurvaABCDb, ConferenciasAntesDeClassificar) {
    Curva("A", 1, 80);
    Curva("B", 2, 19.5);
    const auto curvas = LeCurvas();
    // The shares add up to 80 + 19.5 = 99.5.
    EXPECT_EQ(ConfereCurvas(kIni, kFim, curvas), "Percentual das curvas não totaliza 100%");
    // The list still adds up to 99.5 in the checks below, yet other messages come back: the dates
    // and the payment forms are examined before the sum.
    EXPECT_EQ(ConfereCurvas(QDate(), kFim, curvas), "Data do giro inicial deve ser informada!");
    EXPECT_EQ(ConfereCurvas(kIni, QDate(), curvas), "Data do giro final deve ser informada!");
    EXPECT_FALSE(ConfereCurvas(kFim, kIni, curvas).isEmpty());
    ExecutaSQL("Update Finalizadoras Set GiroAuto = 'N'");
    EXPECT_EQ(ConfereCurvas(kIni, kFim, curvas), "Configure as finalizadoras de giro!");
    try {
        // The classification applies the same checks itself and turns the message into an
        // exception, so a caller cannot skip them.
        ClassificaCurvaABC(kIni, kFim, kHoje);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Configure as finalizadoras de giro!");
    }
    TCurva ruim;
    ruim.Curva = "X";
    ruim.Percent = 120;
    EXPECT_THROW(GravaCurva(ruim, QString()), EOrvalis);
    EXPECT_THROW(ExcluiCurva("Q"), EOrvalis);
}

TEST_F(CurvaABCDb, InatividadeDeSeisEDozeMeses) {
    CurvasPadrao();
    Curva("I6", 10, std::nullopt, 6);
    // The share of 0 keeps the sum of the curves at 100, which the classification demands.
    Curva("I2", 11, 0, 12);
    const int p400 = Produto("P400"), nunca = Produto("NUNCA"), p200 = Produto("P200"), recente = Produto("REC"),
              vendido = Produto("VEND");
    ExecutaSQL("Update Produtos Set UltMov = ? Where CodPro = ?", {QDateTime(kHoje.addDays(-400), QTime(9, 0)), p400});
    ExecutaSQL("Update Produtos Set UltMov = Null Where CodPro = ?", {nunca});
    ExecutaSQL("Update Produtos Set UltMov = ? Where CodPro = ?", {QDateTime(kHoje.addDays(-200), QTime(9, 0)), p200});
    ExecutaSQL("Update Produtos Set UltMov = ? Where CodPro = ?", {QDateTime(kHoje.addDays(-500), {}), vendido});
    Venda(kIni, vendido, 3);
    // The result counts the products classified by sales, one here. After 400 days both inactivity
    // limits are passed and the longer one wins; 200 days pass only the six months. A product that
    // never moved is treated as inactive the longest.
    EXPECT_EQ(ClassificaCurvaABC(kIni, kFim, kHoje), 1);
    EXPECT_EQ(CurvaDe(p400), "I2");
    EXPECT_EQ(CurvaDe(nunca), "I2");
    EXPECT_EQ(CurvaDe(p200), "I6");
    EXPECT_EQ(CurvaDe(recente), "Z");
    // Sold in the period: its sales curve is written last.
    EXPECT_EQ(CurvaDe(vendido), "C");
}

TEST_F(CurvaABCDb, FalhaNoMeioDeixaTodasAsCurvasComoEstavam) {
    CurvasPadrao();
    Curva("I6", 10, std::nullopt, 6);
    const int a = Produto("A1"), b = Produto("B1"), parado = Produto("PARADO");
    ExecutaSQL("Update Produtos Set UltMov = Null Where CodPro = ?", {parado});
    Venda(kIni, a, 50);
    Venda(kIni, b, 50);
    ExecutaSQL("Create Exception E_TESTE_CURVA 'falha provocada'");
    // The two products sell 50 each, so one closes at 50 % with "A" and the other at 100 % with
    // "C". The trigger rejects only that second letter on product b, which makes the run fail
    // during the sales curves.
    ExecutaSQL(QStringLiteral("Create Trigger TESTE_CURVA For Produtos Before Update As Begin "
                              "If (New.CodPro = %1 and New.Curva = 'C') Then Exception E_TESTE_CURVA; End")
                   .arg(b));
    try {
        ClassificaCurvaABC(kIni, kFim, kHoje);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Erro ao atualizar Curvas!\r\n")) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains("falha provocada"));
    }
    // The inactive product is checked too: its curve belongs to the same transaction and must be
    // undone with the others.
    EXPECT_EQ(CurvaDe(a), "Z");
    EXPECT_EQ(CurvaDe(b), "Z");
    EXPECT_EQ(CurvaDe(parado), "Z");
}

TEST_F(CurvaABCDb, CanceladaNaContagemDeixaTodasAsCurvasComoEstavam) {
    // The count is reported after the products' curves were written, before the commit: the user's
    // "Cancelar" there leaves the inactivity curve and the sales curves as they were.
    CurvasPadrao();
    Curva("I6", 10, std::nullopt, 6);
    const int a = Produto("A1"), b = Produto("B1"), parado = Produto("PARADO");
    ExecutaSQL("Update Produtos Set UltMov = Null Where CodPro = ?", {parado});
    Venda(kIni, a, 50);
    Venda(kIni, b, 50);
    QList<QPair<int, int>> contagens;
    // The callback records its arguments before throwing, so the list proves that the count was
    // reported once, as 2 of 2, before the cancellation took effect.
    EXPECT_ANY_THROW(ClassificaCurvaABC(kIni, kFim, kHoje, zcnOrvalis(), [&](int feitos, int total) {
        contagens.append({feitos, total});
        throw EOperacaoCancelada();
    }));
    EXPECT_EQ(contagens, (QList<QPair<int, int>>{{2, 2}}));
    EXPECT_EQ(CurvaDe(a), "Z");
    EXPECT_EQ(CurvaDe(b), "Z");
    EXPECT_EQ(CurvaDe(parado), "Z");
}

TEST_F(CurvaABCDb, PaginaDoRelatorio) {
    CurvasPadrao();
    const int a = Produto("BP6ES"), b = Produto("BPR5"), c = Produto("F000");
    ExecutaSQL("Update Produtos Set ReferenciaInterna = 'VEL-01', Local = 'A1-03' Where CodPro = ?", {a});
    Venda(kIni, a, 1500);
    Venda(kIni.addDays(3), b, 300);
    Venda(kFim, c, 200);
    // A cashier's discount of 10 over an order of 1.000,00 takes 1% off each of its lines.
    ExecutaSQL("Update Pedidos Set TotalPed = 1000, VlrDescTr = 10 Where CodPed = (Select Min(CodPed) From Pedidos)");
    const TRankingCurva r = MontaRankingCurva(kIni, kFim, LeCurvas());
    ASSERT_EQ(r.Produtos.size(), 3u);
    EXPECT_DOUBLE_EQ(r.TotalQtd, 2000);
    // The reduced order is the first sale, that of product a: 1500 units at 10 each, less 1 %,
    // give 14850.
    EXPECT_NEAR(r.Produtos[0].Valor, 1500 * 10 * 0.99, 1e-6);
    // The report prints the current time, so the clock is fixed to keep the text equal to the
    // stored page. The null date and time set after printing removes the fixed value for later
    // tests.
    DefineAgoraRelatorio(QDateTime(kHoje, QTime(10, 30, 15)));
    TImpressoraTexto rdp;
    ImprimeCurvaABC(rdp, kIni, kFim, r);
    rdp.Fecha();
    DefineAgoraRelatorio(QDateTime());
    const QByteArray texto = rdp.Documento()->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("purchasing/curva_abc.txt", texto));
}
