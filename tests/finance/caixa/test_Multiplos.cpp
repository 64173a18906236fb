/*
 * Checks the settling of several receivables or payables in one operation. The first tests cover
 * the arithmetic without a database: sharing a discount or surcharge, spreading the money over the
 * rows, and choosing accounts. The database tests then follow the whole path: accounts are listed,
 * marked in a TSelecaoContas, handed over in settling order, and confirmed as one entry per row.
 * Credits come first in that order and a split row last, and the spreading of the money depends on
 * it. Refusals are checked against the tables too, because a multiple settlement must be written
 * whole or not at all.
 */
#include "finance/caixa/Cheques.h"
#include "finance/caixa/ExclusaoLancamento.h"
#include "finance/caixa/Multiplos.h"
#include "finance/caixa/Pagamentos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"
#include "finance/caixa/BaseCaixaDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

using namespace orv;
using namespace orv::caixa;
using namespace orvteste::caixa2;

namespace {

// A credit keeps a positive ValPrest and shows its sign in VlrOrdem: Linha(30, true) gives 30 and
// -30. Credito and Especie are set together so that the row is consistent.
TContaMultipla Linha(double valPrest, bool credito = false, const QString& doc = "D", int nprest = 1) {
    TContaMultipla c;
    c.Codigo = 1;
    c.Documento = doc;
    c.NPrest = nprest;
    c.ValPrest = valPrest;
    c.VlrOrdem = credito ? -valPrest : valPrest;
    c.Credito = credito;
    c.Especie = credito ? QStringLiteral("CRÉDITO") : QString();
    return c;
}

}  // namespace

// ---- Pure arithmetic --------------------------------------------------------------------------------

TEST(RateioMultiplo, PartesSomamODescontoEOAcrescimo) {
    struct Caso {
        const char* nome;
        QVector<TContaMultipla> contas;
        double desconto, acrescimo;
        QVector<double> descontos, acrescimos;
    };
    // Shares follow the instalment values: of a discount of 10 over 30 and 70, they are 3 and 7. A
    // credit counts for nothing in the base, so 5 over a credit of 30 and two rows of 50 gives 0,
    // 2.5 and 2.5.
    const QVector<Caso> casos = {
        {"proporcional", {Linha(30), Linha(70)}, 10, 0, {3, 7}, {0, 0}},
        // Each share rounded to cents; the last one takes what rounding left, so the shares add up
        // to the discount given (not 3,333 + 3,333 + 3,344 = 10,01).
        {"sobra no ultimo", {Linha(33.33), Linha(33.33), Linha(33.34)}, 10, 0, {3.33, 3.33, 3.34}, {0, 0, 0}},
        {"acrescimo", {Linha(10), Linha(10), Linha(10)}, 0, 1, {0, 0, 0}, {0.33, 0.33, 0.34}},
        {"credito fica sem parte", {Linha(30, true), Linha(50), Linha(50)}, 5, 2, {0, 2.5, 2.5}, {0, 1, 1}},
        {"sem desconto", {Linha(10), Linha(20)}, 0, 0, {0, 0}, {0, 0}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = RateiaDescontoAcrescimo(c.contas, c.desconto, c.acrescimo);
        // The lists must match in length before the loop indexes them; ASSERT leaves the test at
        // once where EXPECT would go on.
        ASSERT_EQ(r.Desconto.size(), c.descontos.size());
        double somaD = 0, somaA = 0;
        for (int i = 0; i < c.descontos.size(); ++i) {
            EXPECT_DOUBLE_EQ(r.Desconto[i], c.descontos[i]) << i;
            EXPECT_DOUBLE_EQ(r.Acrescimo[i], c.acrescimos[i]) << i;
            somaD += r.Desconto[i];
            somaA += r.Acrescimo[i];
        }
        // Adding doubles can leave a tiny binary remainder, so the sums get a tolerance far below
        // one cent.
        EXPECT_NEAR(somaD, c.desconto, 1e-9);
        EXPECT_NEAR(somaA, c.acrescimo, 1e-9);
    }
}

TEST(RateioMultiplo, JurosCalculadosPorParcelaCorrigidosNoTotal) {
    // Each surcharge is the instalment's own interest; the last is corrected to the page's total.
    QVector<TContaMultipla> contas = {Linha(100), Linha(100)};
    contas[0].DataVenc = kData.addDays(-10);
    contas[1].DataVenc = kData.addDays(-10);
    // Here the surcharge isn't shared by value. At rate 3, ten days late, each 100 earns 0.99,
    // which makes 1.98; the last row takes 2.00 - 0.99 = 1.01 to reach the page's total.
    const auto r = RateiaDescontoAcrescimo(contas, 0, 2.00, true, 3, kData);
    EXPECT_DOUBLE_EQ(r.Acrescimo[0], 0.99);
    EXPECT_DOUBLE_EQ(r.Acrescimo[1], 1.01);
}

TEST(EspalhaPoolMultiplo, CasosTrabalhados) {
    // Amounts are spread as qint64 units, so the results can be compared exactly, without a
    // tolerance.
    const auto u = [](double v) { return ParaUnidades(v); };
    struct Caso {
        const char* nome;
        QVector<TFontePool> pool;
        QVector<qint64> valores;
        bool ultimoLevaTudo;
        QVector<QVector<TParte>> esperado;
    };
    // Rows are served in order, and each takes from the first source that still has money. In the
    // first case the 60 of form 5 covers the row of 30 and 30 of the row of 50; form 1 adds the
    // missing 20 and then pays the 100.
    const QVector<Caso> casos = {
        // Credit of 30 (pool row 60 of the credit form 5) used on instalments of 50 and 100, 120 in cash.
        {"credito e dinheiro", {{5, u(60)}, {1, u(120)}}, {u(30), u(50), u(100)}, true,
         {{{5, u(30)}}, {{5, u(30)}, {1, u(20)}}, {{1, u(100)}}}},
        // 300 due, 250 paid: the split row (last) takes what the pool has left.
        {"desdobramento leva o resto", {{1, u(250)}}, {u(100), u(100), u(100)}, true, {{{1, u(100)}}, {{1, u(100)}}, {{1, u(50)}}}},
        // With change the last row takes the surplus too.
        {"troco no ultimo", {{1, u(200)}}, {u(50), u(100)}, true, {{{1, u(50)}}, {{1, u(150)}}}},
        {"uma forma paga duas", {{1, u(150)}}, {u(50), u(100)}, false, {{{1, u(50)}}, {{1, u(100)}}}},
        {"duas formas em duas parcelas", {{1, u(120)}, {2, u(80)}}, {u(100), u(100)}, false,
         {{{1, u(100)}}, {{1, u(20)}, {2, u(80)}}}},
        {"centavos sem perda", {{1, u(0.03)}}, {u(0.01), u(0.01), u(0.01)}, true, {{{1, u(0.01)}}, {{1, u(0.01)}}, {{1, u(0.01)}}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = EspalhaPool(c.pool, c.valores, c.ultimoLevaTudo);
        // Both levels of sizes are asserted before indexing: first the number of rows, then the
        // number of parts within each row.
        ASSERT_EQ(r.size(), c.esperado.size());
        for (int k = 0; k < r.size(); ++k) {
            ASSERT_EQ(r[k].size(), c.esperado[k].size()) << "linha " << k;
            for (int j = 0; j < r[k].size(); ++j) {
                EXPECT_EQ(r[k][j].CodFinal, c.esperado[k][j].CodFinal) << k << "/" << j;
                EXPECT_EQ(r[k][j].Valor, c.esperado[k][j].Valor) << k << "/" << j;
            }
        }
    }
}

TEST(SelecaoMultipla, MarcasTotaisEEntrega) {
    // Values are given with their sign, as in a list of accounts: a credit is negative and also
    // carries its Especie.
    const auto conta = [](const QString& doc, double valor, const QString& especie = {}) {
        TContaListada c;
        c.Codigo = 1;
        c.Documento = doc;
        c.NPrest = 1;
        c.ValPrest = valor;
        c.Especie = especie;
        c.DataVenc = kData;
        c.Nome = "JOAO";
        return c;
    };
    TSelecaoContas s({conta("100", 100), conta("CRED00000001", -30, "CRÉDITO"), conta("200", 50)});
    for (int i = 0; i < 3; ++i) s.Alterna(i);
    // The credit lowers the total, 100 - 30 + 50 = 120, but isn't counted as an account, hence a
    // quantity of 2.
    EXPECT_DOUBLE_EQ(s.Total(), 120);
    EXPECT_EQ(s.Quantidade(), 2);
    // The hand-over changes both order and sign. The rows come out as 30, 50 and 100, with the
    // credit first and its amount now positive, while Total stays net at 120.
    const auto e = s.EntregaReceber(3, kData);
    ASSERT_EQ(e.Contas.size(), 3);
    EXPECT_TRUE(e.Contas[0].Credito);
    EXPECT_DOUBLE_EQ(e.Contas[0].ValPrest, 30);
    EXPECT_EQ(e.Contas[0].Historico, "PAGTO. CRÉDITO CLIENTES");
    EXPECT_DOUBLE_EQ(e.Contas[1].ValPrest, 50);
    EXPECT_DOUBLE_EQ(e.Contas[2].ValPrest, 100);
    EXPECT_EQ(e.Contas[2].Historico, "CLIENTE : 1 - DOC : 100 - 1");
    EXPECT_TRUE(e.UsaCredito);
    EXPECT_DOUBLE_EQ(e.Total, 120);

    // Only the credit marked.
    s.Alterna(0);
    // Alterna flips a mark, so these two calls unmark the receivables and leave a total of -30.
    s.Alterna(2);
    EXPECT_EQ(Falha([&] { s.EntregaReceber(3, kData); }), "Valor a receber deve ser maior que 0!");
    // All, then none: back to zero.
    s.MarcaTodas(true);
    EXPECT_DOUBLE_EQ(s.Total(), 120);
    s.MarcaTodas(false);
    EXPECT_DOUBLE_EQ(s.Total(), 0);
    EXPECT_EQ(s.Quantidade(), 0);
    // With nothing marked the message differs from the one for a total that isn't positive, so an
    // empty choice has to be recognised before the total is judged.
    EXPECT_EQ(Falha([&] { s.EntregaReceber(3, kData); }), "Selecione as contas para recebimento!");
    EXPECT_EQ(Falha([&] { s.EntregaPagar(); }), "Selecione as contas para pagamento!");

    // A split equal to the row's total is refused and cleared; a smaller one puts its row last.
    s.Alterna(0);
    s.Alterna(2);
    // The third argument gives the split amount itself, here the full 100 of the row. The refusal
    // must also leave the row without a split, which the next line checks.
    EXPECT_EQ(Falha([&] { s.Desdobra(0, 0, 100); }), "Valor do desdobramento deve ser menor que a conta!");
    EXPECT_DOUBLE_EQ(s.Contas()[0].Desdobramento, 0);
    s.Desdobra(0, 130);   // received 130 of 150: 20 split
    EXPECT_DOUBLE_EQ(s.Contas()[0].Desdobramento, 20);
    // The split travels in two places: in the text of the row, with a decimal comma, and in
    // SomaDesdobramentos for the whole choice.
    const auto d = s.EntregaReceber(3, kData);
    EXPECT_TRUE(d.Contas.last().Desdobrar);
    EXPECT_EQ(d.Contas.last().Documento, "100");
    EXPECT_EQ(d.Contas.last().Historico, "CLIENTE : 1 - DOC : 100 - 1 - VLR.DESDOBR:20,00");
    EXPECT_DOUBLE_EQ(d.SomaDesdobramentos, 20);
}

// The same 100, ten days late at rate 3, gives 0.99 here as in the sharing test above. The two
// must agree, or the correction on the last row would grow.
TEST(SelecaoMultipla, JurosDaParcelaVencida) {
    TContaListada c;
    c.Codigo = 1;
    c.Documento = "9";
    c.NPrest = 1;
    c.ValPrest = 100;
    c.DataVenc = kData.addDays(-10);
    TSelecaoContas s({c});
    s.Alterna(0);
    EXPECT_DOUBLE_EQ(s.EntregaReceber(3, kData).Juros, 0.99);
}

// ---- Against the database ------------------------------------------------------------------------

namespace {
// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class MultiplosDb : public BaseCaixaDb {};
}  // namespace

// 50 + 100 less the credit of 30 leaves 120 to pay in cash. The credit gets an entry of its own,
// so three entries are expected and not two.
TEST_F(MultiplosDb, CreditoEDuasParcelasComDinheiro) {
    Receber("50", 1, 50);
    Receber("100", 1, 100);
    Credito("CRED00000001", 30);
    const auto e = Escolhe({"50/1", "100/1", "CRED00000001/1"});
    EXPECT_DOUBLE_EQ(e.Total, 120);
    const auto res = ConfirmaRecebimentoMultiplo(Recebimento(e, {{1, 120}}));
    ASSERT_EQ(res.CodLancs.size(), 3);
    EXPECT_EQ(res.CodLancs, (QVector<int>{1, 2, 3}));

    // Turns the payment lines of one entry into texts of form, type and value, such as "5 R 30",
    // in Item order, so that a whole entry is compared at once.
    const auto linhas = [&](int lanc) {
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select CodFinal, TipoLanc, Valor From TRItensFinal Where CodTR = ? And CodLanc = ? Order by Item", {tr, lanc});
        while (q.next()) r << QString("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toDouble());
        return r;
    };
    // The credit's entry: type 1, account -2, "P" -30 of the credit form.
    EXPECT_EQ(Conta("Select Tipo From TerRecItens Where CodTR = ? And CodLanc = 1", {tr}), 1);
    EXPECT_EQ(Conta("Select CodContaPC From TerRecItens Where CodTR = ? And CodLanc = 1", {tr}), -2);
    EXPECT_EQ(linhas(1), QStringList({"5 P -30"}));
    // The credit leaves form 5 with -30 in entry 1 and comes back as +30 here, so the form nets to
    // zero. What remains is the cash, 20 + 100 = 120.
    EXPECT_EQ(linhas(2), QStringList({"5 R 30", "1 R 20"}));
    EXPECT_EQ(linhas(3), QStringList({"1 R 100"}));
    // The credit is closed with its own negative amount, while the receivables are closed in full
    // although part of the 50 came from the credit.
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItRec Where Documento = 'CRED00000001'"), -30);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItRec Where Documento = '50'"), 50);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItRec Where Documento = '100'"), 100);
    EXPECT_EQ(ValorSQL("Select DataPagto From CtItRec Where Documento = '100'").toDate(), kData);
}

TEST_F(MultiplosDb, DescontoRateadoTrocoNoUltimoEPedido) {
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (31, 1, Current_Date)");
    Receber("31", 1, 33.33);
    Receber("31", 2, 33.33);
    Receber("31", 3, 33.34);
    const auto e = Escolhe({"31/1", "31/2", "31/3"});
    // The three instalments make 100. The discount of 10 leaves 90 due, and 100 tendered gives 10
    // of change. The discount is shared as 3.33, 3.33 and 3.34, so 30 is settled on each
    // instalment.
    auto r = Recebimento(e, {{1, 100}});
    r.Desconto = 10;
    r.Troco = TTender{1, 10};
    ConfirmaRecebimentoMultiplo(r);
    EXPECT_DOUBLE_EQ(Num("Select Sum(DescTR) From CtItRec Where Documento = '31'"), 10);
    EXPECT_DOUBLE_EQ(Num("Select Sum(ValPagto) From CtItRec Where Documento = '31'"), 90);
    EXPECT_DOUBLE_EQ(Num("Select Sum(Desconto) From TerRecItens Where CodTR = ?", {tr}), 10);
    // The order keeps the whole cashier discount of its three instalments.
    EXPECT_DOUBLE_EQ(Num("Select VlrDescTR From Pedidos Where CodPed = 31"), 10);
    // The change only on the last entry; money in minus change equals what was settled.
    EXPECT_EQ(Conta("Select Count(*) From TRItensFinal Where CodTR = ? And TipoLanc = 'T'", {tr}), 1);
    // The three instalments become entries 1 to 3 in a shift that had none, so 3 is the last one.
    EXPECT_EQ(Conta("Select CodLanc From TRItensFinal Where CodTR = ? And TipoLanc = 'T'", {tr}), 3);
    EXPECT_DOUBLE_EQ(Num("Select Sum(Valor) From TRItensFinal Where CodTR = ?", {tr}), 90);
}

TEST_F(MultiplosDb, DesdobramentoNaUltimaParcela) {
    Receber("300", 1, 100);
    Receber("300", 2, 100);
    Receber("300", 3, 100);
    TFiltroMultiplo f;
    f.Codigo = 1;
    TSelecaoContas s(ListaContasReceber(f));
    s.MarcaTodas(true);
    // The first argument is the position in the list, so 1 means the second row, and the second is
    // the amount received.
    s.Desdobra(1, 250);   // 300 chosen, 250 received: 50 split off instalment 2
    const auto e = s.EntregaReceber(0, kData);
    // The three rows have equal values, so it is the split that moves instalment 2 behind
    // instalment 3.
    EXPECT_EQ(e.Contas.last().NPrest, 2);
    auto r = Recebimento(e, {{1, 250}});
    // The validation can be asked directly and returns the problem instead of raising it. Until
    // the receipt itself states the split of 50, 250 against 300 counts as short.
    EXPECT_EQ(ValidaRecebimentoMultiplo(r)->Mensagem, "Valor recebido a menor!");
    r.Desdobramento = 50;
    r.VencimentoDesdobro = kData.addDays(30);
    const auto res = ConfirmaRecebimentoMultiplo(r);
    // Instalments 1 to 3 exist already, so the split part becomes number 4. It stays open for 50
    // while instalment 2 is closed at the 50 received.
    EXPECT_EQ(res.NPrestDesdobro, 4);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItRec Where Documento = '300' And NPrest = 2"), 50);
    EXPECT_DOUBLE_EQ(Num("Select ValPrest From CtItRec Where Documento = '300' And NPrest = 4"), 50);
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = '300' And NPrest = 4").isNull());
    // After two instalments of 100 the pool of 250 has 50 left, and the last entry takes exactly
    // that.
    EXPECT_DOUBLE_EQ(Num("Select Sum(Valor) From TRItensFinal Where CodTR = ? And CodLanc = ?", {tr, res.CodLancs.last()}), 50);
}

TEST_F(MultiplosDb, ChecagensDoConfirmar) {
    Receber("1", 1, 100);
    Receber("2", 1, 50);
    const auto e = Escolhe({"1/1", "2/1"});
    // muda spoils a receipt that is otherwise valid, so the message can be traced to that change.
    struct Caso {
        const char* nome;
        std::function<void(TRecebimentoMultiplo&)> muda;
        QString mensagem;
    };
    // Some cases break more than one rule, and the expected message fixes which check answers
    // first. A credit of 10 with a split of 10 also lacks matching change, yet the conflict
    // between the two is reported.
    const QVector<Caso> casos = {
        {"sem unidade", [](auto& r) { r.CodContaUC.reset(); }, "Informe a unidade de custo!"},
        {"sem conta", [](auto& r) { r.CodContaPC.reset(); }, "Informe a conta!"},
        {"nada pago", [](auto& r) { r.Tenders.clear(); }, "Informe o valor pago!"},
        {"a menor", [](auto& r) { r.Tenders = {{1, 100}}; }, "Valor recebido a menor!"},
        {"a maior", [](auto& r) { r.Tenders = {{1, 200}}; }, "Valor recebido a maior!"},
        {"credito e desdobramento", [](auto& r) { r.Credito = 10, r.Desdobramento = 10; },
         "Não é possível lançar crédito e desdobramento no mesmo lançamento!"},
        {"credito sem troco", [](auto& r) { r.Credito = 10; }, "Crédito diferente do valor do troco!"},
        {"valor negativo", [](auto& r) { r.Tenders = {{1, -150}}; }, "Valor inválido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The receipt is built again for each case so that one change doesn't carry over to the
        // next. The choice can be reused, as a refused receipt leaves its instalments open.
        auto r = Recebimento(e, {{1, 150}});
        c.muda(r);
        EXPECT_EQ(Falha([&] { ConfirmaRecebimentoMultiplo(r); }), c.mensagem);
    }
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 0);
}

TEST_F(MultiplosDb, ParcelaRecebidaEmOutroTerminalNaoDeixaNada) {
    Receber("1", 1, 100);
    Receber("2", 1, 50);
    Receber("3", 1, 70);
    // The hand-over orders these as 50, 70 and 100. Document 3 is thus met after the row for
    // document 2, so the refusal has to undo work already begun.
    const auto e = Escolhe({"1/1", "2/1", "3/1"});
    // Meanwhile another shift receives the instalment that comes second in the receipt.
    const int outro = AbreTerminal("BETO", kData);
    TRecebimento um;
    um.CodTR = outro;
    um.CodCli = 1;
    um.Documento = "3";
    um.NPrest = 1;
    um.Valor = 70;
    um.Tenders = {{1, 70}};
    um.CodContaUC = 0;
    um.CodContaPC = 10;
    ConfirmaRecebimento(um);
    // Taken after the other shift's receipt, which must stay; the comparison covers just what the
    // refused receipt might have left.
    const auto antes = Fotografia();
    TCheque ch;
    ch.CodCli = 1;
    ch.NumBco = "1";
    ch.NumAgencia = "10";
    ch.ContaCorrente = "55";
    ch.NumCheque = "900";
    ch.DataVenc = ch.DataEntr = kData;
    // One cheque pays the whole 100 + 50 + 70 = 220. It is part of the receipt so that the check
    // also covers the cheque's own record.
    ch.Valor = 220;
    auto r = Recebimento(e, {{3, 220}});
    r.Cheques = {ch};
    EXPECT_EQ(Falha([&] { ConfirmaRecebimentoMultiplo(r); }), QString("Documento já recebido no TR No. %1").arg(outro));
    EXPECT_EQ(Fotografia(), antes);
}

TEST_F(MultiplosDb, TrocoViraCreditoEExclusaoLevaOCredito) {
    Receber("1", 1, 100);
    Receber("2", 1, 50);
    const auto antes = Fotografia();
    // 150 is due and 200 is tendered. The 50 of change is kept as a credit, so Troco and Credito
    // must be equal or the confirmation is refused.
    auto r = Recebimento(Escolhe({"1/1", "2/1"}), {{1, 200}});
    r.Troco = TTender{1, 50};
    r.Credito = 50;
    const auto res = ConfirmaRecebimentoMultiplo(r);
    ASSERT_FALSE(res.DocCredito.isEmpty());
    // A credit is stored as a receivable with a negative value, so it can be chosen later next to
    // the accounts it helps to pay.
    EXPECT_DOUBLE_EQ(Num("Select ValPrest From CtItRec Where Documento = ?", {res.DocCredito}), -50);
    // The credit carries its link: deleting the receipt's last entry removes the credit with it.
    EXPECT_EQ(Conta("Select CodLancCredGerado From TRDesdobCred Where CodTR = ? And CodLanc = ?", {tr, res.CodLancs.last()}), res.CodLancCredito);
    EXPECT_EQ(ExcluiLancamento(tr, res.CodLancs.last(), true), (QVector<int>{res.CodLancs.last(), res.CodLancCredito}));
    ExcluiLancamento(tr, res.CodLancs.first(), true);
    EXPECT_EQ(Fotografia(), antes);
}

// ---- Several payables -----------------------------------------------------------------------------

TEST_F(MultiplosDb, PagamentoMultiploEspalhaAsFormas) {
    Pagar("NF1", 1, 100);
    Pagar("NF2", 1, 50);
    Pagar("NF3", 1, 100);
    Pagar("NF4", 1, 100);
    // Lists the open accounts of supplier 5 again at each call and marks the named ones, so a
    // choice reflects what is in the table at that moment.
    const auto escolhe = [](const QStringList& docs) {
        TFiltroMultiplo f;
        f.Codigo = 5;
        TSelecaoContas s(ListaContasPagar(f));
        for (int i = 0; i < s.Tamanho(); ++i)
            if (docs.contains(s.Contas()[i].Documento)) s.Alterna(i);
        return s.EntregaPagar();
    };
    // The same object serves for the whole test. Contas and Tenders are replaced between steps,
    // while the shift, the cost unit and the account stay.
    TPagamentoMultiplo p;
    p.CodTR = tr;
    p.CodContaUC = 0;
    p.CodContaPC = 20;
    p.Contas = escolhe({"NF1", "NF2"}).Contas;
    // NF2 comes before NF1 because its 50 is smaller than 100. The entry numbers checked below
    // depend on this order.
    EXPECT_EQ(p.Contas.first().Historico, "FORNECEDOR : AUTOPECAS SU - DOC : NF2 - 1");

    // Short of money: refused, nothing marked paid for less.
    p.Tenders = {{1, 140}};
    EXPECT_EQ(Falha([&] { ConfirmaPagamentoMultiplo(p); }), "Valor pago a menor!");
    p.Tenders = {{1, 160}};
    EXPECT_EQ(Falha([&] { ConfirmaPagamentoMultiplo(p); }), "Valor recebido a maior!");
    // Checked after both refusals, 140 and 160 against the 150 due, so neither of them may have
    // marked a payable.
    EXPECT_EQ(Conta("Select Count(*) From CtItPag Where DataPagto Is Not Null"), 0);

    p.Tenders = {{1, 150}};
    EXPECT_EQ(ConfirmaPagamentoMultiplo(p), (QVector<int>{1, 2}));
    // Money paid out is written as negative lines: entry 1 is NF2 with -50 and entry 2 is NF1 with
    // -100.
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where CodTR = ? And CodLanc = 1", {tr}), -50);
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where CodTR = ? And CodLanc = 2", {tr}), -100);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItPag Where Documento = 'NF1'"), 100);

    p.Contas = escolhe({"NF3", "NF4"}).Contas;
    // 120 in form 1 covers the 100 of entry 3 and leaves 20 for entry 4, which takes its other 80
    // from form 4.
    p.Tenders = {{1, 120}, {4, 80}};
    ConfirmaPagamentoMultiplo(p);
    QSqlQuery q = ExecutaSQL("Select CodLanc, CodFinal, Valor From TRItensFinal Where CodTR = ? And CodLanc > 2 Order by CodLanc, Item", {tr});
    QStringList r;
    while (q.next()) r << QString("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toDouble());
    EXPECT_EQ(r, QStringList({"3 1 -100", "4 1 -20", "4 4 -80"}));

    // Paid elsewhere meanwhile: the whole payment writes nothing.
    Pagar("NF5", 1, 10);
    Pagar("NF6", 1, 20);
    p.Contas = escolhe({"NF5", "NF6"}).Contas;
    p.Tenders = {{1, 30}};
    // The payment date is set after the choice was made, so the choice still holds NF6 as open.
    // NF5, with the smaller amount, comes first, and its settlement must be undone when NF6 fails.
    ExecutaSQL("Update CtItPag Set DataPagto = Current_Date Where Documento = 'NF6'");
    EXPECT_EQ(Falha([&] { ConfirmaPagamentoMultiplo(p); }), "Não foi possível dar baixa na prestação 1 do documento NF6!");
    // The four entries are those of the two payments confirmed earlier in this test; the failed
    // one adds none.
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens Where CodTR = ?", {tr}), 4);
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItPag Where Documento = 'NF5'").isNull());
}

TEST_F(MultiplosDb, PagamentoMultiploComCreditoDoFornecedor) {
    Pagar("NF1", 1, 100);
    Pagar("CR1", 1, -30, "CRÉDITO");
    TFiltroMultiplo f;
    f.Codigo = 5;
    TSelecaoContas s(ListaContasPagar(f));
    s.MarcaTodas(true);
    // The supplier's credit reduces the debt, 100 - 30 = 70, and just that net amount is typed as
    // a tender.
    EXPECT_DOUBLE_EQ(s.Total(), 70);
    TPagamentoMultiplo p;
    p.CodTR = tr;
    p.CodContaUC = 0;
    p.CodContaPC = 20;
    p.Contas = s.EntregaPagar().Contas;
    p.Tenders = {{1, 70}};
    ConfirmaPagamentoMultiplo(p);
    // The credit form receives 60 on top of what was typed: 30 for the credit, 30 of the debt.
    EXPECT_DOUBLE_EQ(Num("Select Sum(Valor) From TRItensFinal Where CodTR = ? And CodFinal = 5", {tr}), -60);
    // Both uses of the credit are negative here, unlike in a receipt, where they cancel out. The
    // lines therefore add up to -60 - 70 = -130, the 30 of the credit plus the 100 of NF1.
    EXPECT_DOUBLE_EQ(Num("Select Sum(Valor) From TRItensFinal Where CodTR = ? And CodFinal = 1", {tr}), -70);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItPag Where Documento = 'CR1'"), -30);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItPag Where Documento = 'NF1'"), 100);
}

TEST_F(MultiplosDb, CartoesEntramNaTransacaoDoMultiplo) {
    // LancaCartao = 'S' marks form 2 as one whose tender needs card details. The card row further
    // down relies on this form and on the flag and account inserted next.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, MostrarCx) values (2, 'CARTAO', 'N', 'S', 'S')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO VISA')");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (1, 'VISA', 1, 2, 30, 1)");
    Receber("1", 1, 100);
    Receber("2", 1, 50);
    // The card setup and the receivables are already in place, so the two comparisons with this
    // snapshot concern the receipt alone.
    const auto antes = Fotografia();
    // 30 in cash and 120 by card make the 150 due. The card row repeats the 120, because the card
    // total has to match the card tender.
    auto r = Recebimento(Escolhe({"1/1", "2/1"}), {{1, 30}, {2, 120}});
    r.Cartoes = {{1, 1, 2, 120, "NSU9"}};
    // Cards short of the card tenders, or a card outside the cash box: the receipt writes nothing.
    auto curto = r;
    // 100 in cards against a card tender of 120 leaves 20 without details. The change is made on a
    // copy so that r stays valid for the confirmation below.
    curto.Cartoes.first().Valor = 100;
    EXPECT_EQ(Falha([&] { ConfirmaRecebimentoMultiplo(curto); }), "Total em cartão ainda não foi informado! Informe cartão restante!");
    auto banco = r;
    banco.CodContaUC = 1;
    EXPECT_EQ(Falha([&] { ConfirmaRecebimentoMultiplo(banco); }), "Finalizadora de cartão deve ser lançado na Unidade de custo Caixa!");
    EXPECT_EQ(Fotografia(), antes);

    const auto res = ConfirmaRecebimentoMultiplo(r);
    ASSERT_EQ(res.CodLancs.size(), 2);
    // Both instalments of the card point at the receipt's first and last entry, on its last line.
    QSqlQuery q = ExecutaSQL("Select Count(*), Min(LinhaCxa), Max(LinhaCxa), Min(CodLancTRIni), Max(CodLancTRFin), Sum(ValorOriginal), "
                             "Min(Total), Max(Total) From LancamentosCartao Where IdCxa = ?",
                             {tr});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), res.CodLancs.last());
    EXPECT_EQ(q.value(2).toInt(), res.CodLancs.last());
    EXPECT_EQ(q.value(3).toInt(), res.CodLancs.first());
    EXPECT_EQ(q.value(4).toInt(), res.CodLancs.last());
    // The original value is divided between the two card rows and adds up to 120, whereas Total
    // repeats the full 120 on both, as its minimum and maximum show.
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 120);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 120);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 120);
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where Documento In ('1', '2') And DataPagto Is Not Null"), 2);
    // Deleting the receipt's entries takes its cards away.
    ExcluiLancamento(tr, res.CodLancs.last(), true);
    ExcluiLancamento(tr, res.CodLancs.first(), true);
    EXPECT_EQ(Fotografia(), antes);
}

// ---- A second workstation groups what the cashier chose -----------------------------------------

// Every settlement the cashier's window relied on: the instalment open and in no group. Another
// workstation groups it between the choice and the key: the whole entry refuses and writes nothing.
TEST_F(MultiplosDb, ParcelaAgrupadaEmOutraEstacaoNaoEBaixada) {
    // The confirm functions below hold references to these two, so they read what the loop has
    // chosen just before the call and not the empty values of this moment.
    TEntregaMultipla escolhidas, pagas;
    const QString agrupada = "A prestação 1 do documento %1 foi agrupada no documento AG9 em outro terminal!\r"
                             "Receba o documento do agrupamento.";
    // The table name is part of each case because it is put into the SQL text; a bound parameter
    // can stand for a value but not for a table.
    const struct {
        const char* caso;
        const char* tabela;   // where the other workstation groups
        const char* documento;
        std::function<void()> confirma;
    } casos[] = {
        {"recebimento", "CtItRec", "41",
         [&] {
             TRecebimento r;
             r.CodTR = tr;
             r.CodCli = 1;
             r.Documento = "41";
             r.NPrest = 1;
             r.Valor = 1250;
             r.Tenders = {{1, 1250}};
             r.Historico = "CL: JOAO";
             r.CodContaUC = 0;
             r.CodContaPC = 10;
             ConfirmaRecebimento(r);
         }},
        {"recebimento multiplo", "CtItRec", "42", [&] { ConfirmaRecebimentoMultiplo(Recebimento(escolhidas, {{1, 2250}})); }},
        {"pagamento multiplo", "CtItPag", "NF43",
         [&] {
             TPagamentoMultiplo p;
             p.CodTR = tr;
             p.CodContaUC = 0;
             p.CodContaPC = 20;
             p.Contas = pagas.Contas;
             p.Tenders = {{1, 2250}};
             ConfirmaPagamentoMultiplo(p);
         }},
    };
    Receber("41", 1, 1250);
    Receber("42", 1, 1000);
    Receber("44", 1, 1250);
    Pagar("NF43", 1, 1000);
    Pagar("NF45", 1, 1250);
    // The grouping is written through a second connection, so the confirmation meets a change that
    // its own session didn't make.
    QSqlDatabase outra = banco->AbreOutra("outra");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The windows' choices first.
        escolhidas = Escolhe({"42/1", "44/1"});
        {
            // Supplier 5 has just the two payables made above, so marking each listed row gives
            // 1000 + 1250 = 2250, the amount the payment tenders.
            TFiltroMultiplo f;
            f.Codigo = 5;
            TSelecaoContas s(ListaContasPagar(f));
            for (int i = 0; i < s.Tamanho(); ++i) s.Alterna(i);
            pagas = s.EntregaPagar();
        }
        ExecutaSQL(QString("Update %1 Set DocGrupo = 'AG9' Where Documento = ?").arg(c.tabela), {c.documento}, outra);
        // Taken after the grouping, which therefore counts as part of the state that the refusal
        // must preserve.
        const auto antes = Fotografia();
        EXPECT_EQ(Falha(c.confirma), agrupada.arg(c.documento));
        EXPECT_EQ(Fotografia(), antes);
        // The group is removed again so that the next round can list and choose the same accounts.
        ExecutaSQL(QString("Update %1 Set DocGrupo = Null Where Documento = ?").arg(c.tabela), {c.documento}, outra);
    }
}

// The withdrawal writes the amount of payment-form row 1, which must be the page's value.
TEST_F(MultiplosDb, RecolhimentoGravaOValorDaLinhaUm) {
    const auto antes = Fotografia();
    // Each row lacks one thing: the page's value, the payment form, or the match between the two.
    // linha1 is optional so that a form that wasn't given differs from one with the value 0.
    const struct {
        const char* caso;
        double pagina;
        std::optional<TTender> linha1;
        const char* mensagem;
    } recusas[] = {
        {"pagina zerada", 0, TTender{1, 150}, "Valor do recolhimento deve ser informado!"},
        {"sem finalizadora", 200, std::nullopt, "Finalizadora deve ser informada!"},
        {"linha diferente da pagina", 200, TTender{1, 150}, "O valor da finalizadora deve ser igual ao valor do recolhimento!"},
    };
    for (const auto& c : recusas) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(Falha([&] { LancaRecolhimento(tr, c.pagina, c.linha1, "SANGRIA"); }), c.mensagem);
        EXPECT_EQ(Fotografia(), antes);
    }
    // The two tables carry opposite signs: the money leaves the shift as -1500 on the payment line
    // and reaches the cost unit as +1500.
    const int n = LancaRecolhimento(tr, 1500, TTender{1, 1500}, "SANGRIA");
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where CodTR = ? And CodLanc = ?", {tr, n}), -1500);
    EXPECT_DOUBLE_EQ(Num("Select Sum(Valor) From LancUC Where CodTR = ? And CodLancTR = ?", {tr, n}), 1500);
}
