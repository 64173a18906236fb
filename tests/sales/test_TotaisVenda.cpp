/*
 * Checks the money rules of a quote: the payment condition's rate on prices, the totals, the
 * general discount entered as a percentage, an amount or a wanted final total, its split over the
 * lines, and the limits of line discounts. Most tests walk a table of cases and name the failing
 * one by its `caso` text. The functions get their figures as arguments. Messages go to the
 * fixture's scripted dialogs and release requests to a fake supervisor, so both can be compared as
 * text.
 */
#include "foundation/Formatacao.h"
#include "sales/TotaisVenda.h"
#include "support/BancoTeste.h"

using namespace orv;
using namespace orv::vendas;

namespace {

// A supervisor who authorises as `usuario` (or refuses when empty), recording what was asked.
struct TSupervisor {
    std::optional<QString> usuario;
    QStringList pedidos;
    // The returned function keeps a pointer to this object, so the supervisor must outlive every
    // call made through it. A request is recorded before the answer is given, so refused ones are
    // listed too.
    TAutorizador Autorizador() {
        return [this](const QString& titulo, const QString& direito) {
            pedidos << titulo + "|" + direito;
            return usuario;
        };
    }
};

class TotaisVenda : public ::testing::Test {
protected:
    // The dialogs are a member of the fixture, so they are unhooked in TearDown, before the member
    // is destroyed; otherwise the pointer handed over here would dangle after the test.
    void SetUp() override { DefineDialogos(&dialogos); }
    void TearDown() override { DefineDialogos(nullptr); }
    orvteste::TDialogosRoteiro dialogos;
};

// Builds a line whose selling price already carries the rate, while `PrecoInf` keeps the price
// without it. A negative rate raises the price: `Linha(100, 2, 10, -5)` sells at 105.
TLinhaOrcamento Linha(double precoInf, double qtd, double desconto = 0, double taxa = 0) {
    TLinhaOrcamento l;
    l.PrecoInf = precoInf;
    l.PreVenda = PrecoComTaxa(precoInf, taxa);
    l.Qtd = qtd;
    l.Desconto = desconto;
    return l;
}

}  // namespace

TEST_F(TotaisVenda, TaxaDaCondicaoNosPrecosDasLinhas) {
    // The surcharge wins over the discount; one function prices lines, services and re-pricing.
    const double taxa = TaxaCondicao(5, 3);
    // Surcharge and discount share one signed number: a surcharge of 5 is -5, a discount of 10 is
    // 10.
    EXPECT_DOUBLE_EQ(taxa, -5);
    QVector<TLinhaOrcamento> linhas{Linha(100, 1), Linha(20, 2)};
    QVector<TServicoTotal> servicos{{50, 1, 0, 0}};
    AplicaTaxaCondPag(linhas, servicos, taxa);
    EXPECT_DOUBLE_EQ(linhas[0].PreVenda, 105);
    EXPECT_DOUBLE_EQ(linhas[1].PreVenda, 21);
    EXPECT_DOUBLE_EQ(servicos[0].Valor, 52.5);
    // A new rate replaces the earlier one instead of compounding with it: 100 goes from 105 to 90,
    // not to 94.5, and the service from 52.5 to 45.
    AplicaTaxaCondPag(linhas, servicos, TaxaCondicao(0, 10));
    EXPECT_DOUBLE_EQ(linhas[0].PreVenda, 90);
    EXPECT_DOUBLE_EQ(servicos[0].Valor, 45);
}

TEST_F(TotaisVenda, TotaisDoOrcamento) {
    const struct {
        const char* caso;
        QVector<TLinhaOrcamento> linhas;
        QVector<TServicoTotal> servicos;
        double taxa, descGeral, frete, desp;
        // Expected results, in the order of the checks below. With products 200, services 100, 10
        // % off, freight 15 and expenses 5, the discount is 20 and the net value 300 - 20 + 15 + 5
        // = 300. `DescItens` counts product lines: 2 x 105 at 10 % gives 21, while a discounted
        // service leaves it at 0.
        double produtos, servicosTotal, valorOrcamento, valorDesconto, valorLiquido, descItens;
    } casos[] = {
        // Each product line is rounded before it is added; services are added unrounded.
        {"linhas arredondadas", {Linha(3.333, 3), Linha(3.333, 3), Linha(3.333, 3)}, {}, 0, 0, 0, 0, 30.00, 0, 30.00, 0, 30.00, 0},
        {"servicos sem arredondar", {}, {{3.333, 3, 0}, {3.333, 3, 0}, {3.333, 3, 0}}, 0, 0, 0, 0, 0, 29.997, 30.00, 0, 30.00, 0},
        // 2 x 100,00 at 10 % is 180,00 wherever it is read.
        {"servico com desconto", {}, {{100, 2, 10}}, 0, 0, 0, 0, 0, 180, 180, 0, 180, 0},
        {"taxa da condicao", {Linha(100, 2, 10, -5)}, {}, -5, 0, 0, 0, 189, 0, 189, 0, 189, 21},
        // The general discount is taken from the products only; freight and expenses are added.
        {"desconto geral so produtos", {Linha(100, 2)}, {{50, 2, 0}}, 0, 10, 15, 5, 200, 100, 300, 20, 300, 0},
        {"sem linhas", {}, {}, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : casos) {
        const TTotaisOrcamento t = CalculaTotais(c.linhas, c.servicos, c.taxa, c.descGeral, c.frete, c.desp);
        // The tolerance absorbs binary fractions but still tells an unrounded 29.997 from 30.00.
        EXPECT_NEAR(t.Produtos, c.produtos, 1e-9) << c.caso;
        EXPECT_NEAR(t.Servicos, c.servicosTotal, 1e-9) << c.caso;
        EXPECT_NEAR(t.ValorOrcamento, c.valorOrcamento, 1e-9) << c.caso;
        EXPECT_NEAR(t.ValorDesconto, c.valorDesconto, 1e-9) << c.caso;
        EXPECT_NEAR(t.ValorLiquido, c.valorLiquido, 1e-9) << c.caso;
        EXPECT_NEAR(t.DescItens, c.descItens, 1e-9) << c.caso;
    }
}

TEST_F(TotaisVenda, DescontoGeralAoSairDoCampo) {
    const struct {
        const char* caso;
        // Chooses the field that was typed; the other is worked out from it. A typed percentage is
        // first rounded to two decimals, so 12,3456 becomes 12,35 and gives 24,70 on 200, while a
        // percentage derived from an amount shows four.
        bool doPercentual;
        const char* digitado;       // into the source field
        // The base of the percentage is `produtos`. When it is zero, `orcamento` decides between
        // clearing silently (both zero) and explaining that services take no general discount.
        double produtos, orcamento;
        // Either a condition that forbids the discount or a required password leads to the PE2
        // request; refusing it clears the discount.
        bool condPermite, senha;
        // The maximum itself is allowed without a request: 10 passes under 10, 15 asks for PE1.
        // Refusing PE1 lowers the discount to the maximum instead of clearing it.
        double maximo;
        std::optional<QString> supervisor;
        const char* perc;           // the fields afterwards
        const char* valor;
        const char* mensagem;       // empty: none
        const char* pedido;         // release asked: "title|right"; empty: none
        const char* auditoria;
        // True whenever a discount remains to be split over the lines, false in the cases that end
        // at zero.
        bool rateia;
    } casos[] = {
        {"percentual com duas casas", true, "12,3456", 200, 200, true, false, 20, {}, "12,35", "24,70", "", "", "", true},
        {"valor digitado", false, "20", 200, 200, true, false, 20, {}, "10,0000", "20,00", "", "", "", true},
        {"igual ao total dos itens", false, "200", 200, 250, true, false, 100, {}, "0,0000", "0,00",
         "Desconto total deve ser menor que o total dos itens!", "", "", false},
        {"orcamento vazio", true, "5", 0, 0, true, false, 20, {}, "0,0000", "0,00", "", "", "", false},
        {"so servicos", true, "5", 0, 100, true, false, 20, {}, "0,0000", "0,00", "Desconto geral só se aplica a produtos", "", "", false},
        {"acima do maximo liberado", true, "15", 200, 300, true, false, 10, QStringLiteral("CHEFE"), "15,00", "30,00", "",
         "Autoriza desconto acima do máximo|PE1", "LIBERAÇÃO DE DESCONTO GERAL DE 15,00%", true},
        // Refused: the maximum, whose value comes from the products, not from products and services.
        {"acima do maximo recusado", true, "15", 200, 300, true, false, 10, {}, "10,0000", "20,00", "",
         "Autoriza desconto acima do máximo|PE1", "", true},
        {"senha do desconto geral recusada", true, "5", 200, 200, true, true, 10, {}, "0,0000", "0,00", "",
         "Autoriza desconto geral|PE2", "", false},
        {"condicao sem desconto geral liberada", true, "5", 200, 200, false, false, 10, QStringLiteral("CHEFE"), "5,00", "10,00", "",
         "Autoriza desconto geral|PE2", "LIBERAÇÃO DE DESCONTO GERAL DE 5,00%", true},
        {"dentro das regras sem pedido", true, "10", 200, 200, true, false, 10, {}, "10,00", "20,00", "", "", "", true},
        {"negativo", false, "-5", 200, 200, true, false, 10, {}, "0,0000", "0,00", "Desconto não pode ser negativo!", "", "", false},
    };
    for (const auto& c : casos) {
        // The dialogs are shared by the whole table, so messages of the previous case must go
        // first.
        dialogos.Mensagens.clear();
        TSupervisor sup{c.supervisor, {}};
        TDescontoGeral d;
        (c.doPercentual ? d.Percentual : d.Valor) = QString::fromUtf8(c.digitado);
        TRegrasDescontoGeral r{c.produtos, c.orcamento, c.condPermite, c.senha, c.maximo};
        const TResultadoDescontoGeral res = SaiDescontoGeral(d, c.doPercentual, r, sup.Autorizador());
        // A discount that is refused and cleared still counts as a change.
        EXPECT_TRUE(res.Alterou) << c.caso;
        EXPECT_EQ(d.Percentual, QString::fromUtf8(c.perc)) << c.caso;
        EXPECT_EQ(d.Valor, QString::fromUtf8(c.valor)) << c.caso;
        EXPECT_EQ(dialogos.Textos().join("|"), QString::fromUtf8(c.mensagem)) << c.caso;
        EXPECT_EQ(sup.pedidos.join(";"), QString::fromUtf8(c.pedido)) << c.caso;
        EXPECT_EQ(res.Auditoria, QString::fromUtf8(c.auditoria)) << c.caso;
        EXPECT_EQ(res.UsuarioAuditoria, res.Auditoria.isEmpty() ? QString() : QStringLiteral("CHEFE")) << c.caso;
        EXPECT_EQ(res.Rateia, c.rateia) << c.caso;
        // What is left becomes the entry values: leaving again changes nothing.
        EXPECT_EQ(d.EntradaPercentual, d.Percentual) << c.caso;
        // Keep this last: it runs on the same fields, dialogs and supervisor that the checks above
        // read.
        EXPECT_FALSE(SaiDescontoGeral(d, c.doPercentual, r, sup.Autorizador()).Alterou) << c.caso;
    }
}

TEST_F(TotaisVenda, DescontoGeralTextoInvalidoVoltaAoQueEra) {
    TDescontoGeral d;
    d.EntradaPercentual = d.Percentual = QStringLiteral("5,0000");
    d.EntradaValor = d.Valor = QStringLiteral("10,00");
    // Only the visible text changes; the entry values still hold 5,0000, which is what the field
    // returns to.
    d.Percentual = QStringLiteral("abc");
    const TResultadoDescontoGeral r = SaiDescontoGeral(d, true, {200, 200, true, false, 10}, {});
    EXPECT_FALSE(r.Alterou);
    EXPECT_EQ(d.Percentual, "5,0000");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Valor inválido!"});
}

TEST_F(TotaisVenda, VendaPeloTotalEspecificado) {
    const struct {
        const char* caso;
        const char* total;
        double produtos, orcamento;
        const char* perc;
        const char* valor;
        const char* mensagem;
    } casos[] = {
        {"so produtos", "180", 200, 200, "10,0000", "20,00", ""},
        // The amount off comes from the whole quote, its percentage is taken against the products.
        {"com servicos", "250", 200, 300, "25,0000", "50,00", ""},
        {"nao menor que o orcamento", "300", 200, 300, "0,0000", "0,00", "Desconto total deve ser menor que o valor do orçamento!"},
        {"orcamento vazio", "0", 0, 0, "0,0000", "0,00", "Desconto total deve ser menor que o valor do orçamento!"},
    };
    for (const auto& c : casos) {
        dialogos.Mensagens.clear();
        TDescontoGeral d;
        // The amount field first holds the total the customer should pay and afterwards the
        // discount that reaches it. For 250 on a quote of 300 with 200 in products, 50 comes off,
        // which is 25 % of the products.
        d.Valor = QString::fromUtf8(c.total);
        VendaPeloTotal(d, {c.produtos, c.orcamento, true, false, 100}, {});
        EXPECT_EQ(d.Percentual, QString::fromUtf8(c.perc)) << c.caso;
        EXPECT_EQ(d.Valor, QString::fromUtf8(c.valor)) << c.caso;
        EXPECT_EQ(dialogos.Textos().join("|"), QString::fromUtf8(c.mensagem)) << c.caso;
    }
}

TEST_F(TotaisVenda, RateioComRestoNaUltimaLinha) {
    const struct {
        const char* caso;
        // Each part but the last is its rounded share, and the last takes what is left, so the
        // parts add up to the discount: 10 over three equal items gives 3.33, 3.33 and 10 - 6.66 =
        // 3.34. A zero total yields zeros.
        QVector<double> itens;
        double valor, total;
        QVector<double> partes;
    } casos[] = {
        {"tres iguais", {10, 10, 10}, 10, 30, {3.33, 3.33, 3.34}},
        {"proporcional", {100, 50}, 15, 150, {10, 5}},
        {"resto negativo", {1, 1, 1}, 2, 3, {0.67, 0.67, 0.66}},
        {"sem total", {0, 0}, 5, 0, {0, 0}},
        {"sem linhas", {}, 5, 10, {}},
    };
    for (const auto& c : casos) {
        const QVector<double> r = RateiaDescontoGeral(c.itens, c.valor, c.total);
        // Fatal on purpose, since the loop below indexes both vectors by the size of one.
        ASSERT_EQ(r.size(), c.partes.size()) << c.caso;
        for (int i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], c.partes[i], 1e-9) << c.caso << " " << i;
    }
}

TEST_F(TotaisVenda, DescontosDasLinhasContraSeusLimites) {
    const struct {
        // `P` compares each discount with the item's own maximum, `C` with the customer's limit
        // whatever the item says, and `M` with the larger of the two: with a customer limit of 8,
        // 15 passes against 20 and 7 passes against 0. Reaching the limit exactly is accepted.
        const char* tipo;
        double limiteCliente;
        // Each pair is the discount given and the item's maximum.
        QVector<TDescontoItem> itens;
        bool valido;
    } casos[] = {
        {"P", 50, {{5, 10}, {10, 10}}, true},
        {"P", 50, {{5, 10}, {11, 10}}, false},
        {"C", 8, {{8, 0}}, true},
        {"C", 8, {{9, 20}}, false},
        {"M", 8, {{15, 20}, {7, 0}}, true},
        {"M", 8, {{21, 20}}, false},
        {"", 100, {{0.01, 100}}, false},   // no rule: any discount is above 0
        {"", 100, {{0, 0}}, true},
    };
    for (const auto& c : casos) {
        dialogos.Mensagens.clear();
        EXPECT_EQ(ValidaDescontosItens(c.itens, c.tipo, c.limiteCliente), c.valido) << c.tipo;
        EXPECT_EQ(dialogos.Textos(), c.valido ? QStringList{} : QStringList{"Existem descontos com o valor maior que o permitido!"})
            << c.tipo;
    }
}
