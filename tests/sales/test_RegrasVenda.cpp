/*
 * Checks the sales rules that work on values passed in: phase texts, the stock decision and its
 * release, customer credit, the instalment preview and the split of a payment. Most tests walk a
 * table of cases and hand each row to one rule function. Where a rule talks to people, a scripted
 * dialog supplies the seller's answers and keeps the questions, while an authoriser function plays
 * the supervisor. The expected questions, requests and audit entries therefore prove the order of
 * the steps as well as the final result.
 */
#include "foundation/Formatacao.h"
#include "sales/RegrasVenda.h"
#include "support/BancoTeste.h"

using namespace orv::vendas;

namespace {

// The rules receive today's date as an argument, so a fixed day keeps the overdue limits from
// moving with the real clock.
const QDate kHoje(2026, 12, 17);

// A supervisor who authorises as `usuario` (or refuses when empty), recording what was asked.
struct TSupervisor {
    std::optional<QString> usuario;
    // One entry per call in the form reason|right, so an empty list proves that the supervisor was
    // not consulted.
    QStringList pedidos;
    // The returned function holds a pointer to this object: the TSupervisor must stay alive, and
    // in place, for as long as the function may be called.
    TAutorizador Autorizador() {
        return [this](const QString& motivo, const QString& direito) {
            pedidos << motivo + "|" + direito;
            return usuario;
        };
    }
};

}  // namespace

TEST(RegrasVenda, FasesComSeusTextos) {
    // The table below covers only some of the codes, so this count is what notices a phase added
    // or removed. The last row shows that an unknown code gives an empty text and not an error.
    EXPECT_EQ(CodigosFase().size(), 12);
    const struct {
        const char* cod;
        const char* texto;
    } casos[] = {{"AS", "A SEPARAR"},           {"ES", "EM SEPARAÇÃO"},          {"SC", "SEPARAÇÃO CANCELADA"},
                 {"IR", "INCLUÍDO NA ROTA"},    {"SI", "SEPARACAO INCORRETA"},   {"SF", "SEPARACAO FINALIZADA"},
                 {"PI", "PEDIDO INCORRETO"},    {"XX", ""}};
    for (const auto& c : casos) EXPECT_EQ(TextoFase(c.cod), QString::fromUtf8(c.texto)) << c.cod;
}

// A sale is held back only when the flag is "N" and the quantity is above the stock. The origin
// and the service order mark then choose between a plain confirmation, a supervisor's release and
// no question at all.
TEST(RegrasVenda, DecisaoDeEstoquePorOrigemETipo) {
    const struct {
        double estoque;
        const char* permiteNeg;
        // "C" is the quoting of a product and "F" the closing of the order, as the question texts
        // in the next test show.
        const char* origem;
        bool os;
        double qtd;
        TAcaoEstoque acao;
    } casos[] = {
        {5, "N", "F", false, 5, TAcaoEstoque::Permite},        // exactly the stock
        {5, "N", "F", false, 5.5, TAcaoEstoque::PedeLiberacao},
        {5, "", "F", false, 500, TAcaoEstoque::Permite},       // empty flag never refuses
        {5, "S", "C", true, 500, TAcaoEstoque::Permite},
        {5, "N", "C", false, 6, TAcaoEstoque::Confirma},       // ordinary quote: just confirm
        {5, "N", "C", true, 6, TAcaoEstoque::PedeLiberacao},   // service order takes stock at once
        {5, "N", "F", true, 6, TAcaoEstoque::Permite},         // ... so its closing does not ask
        {5, "N", "X", false, 6, TAcaoEstoque::Permite},        // unknown origin
        {-2, "N", "F", false, 1, TAcaoEstoque::PedeLiberacao},
    };
    for (const auto& c : casos) {
        const TDecisaoEstoque d = DecideEstoque({c.estoque, c.permiteNeg, "R-10"}, c.origem, c.os, c.qtd);
        // The streamed values identify the failing row, since the rows have no names.
        EXPECT_EQ(d.Acao, c.acao) << c.estoque << " " << c.permiteNeg << " " << c.origem << " " << c.os << " " << c.qtd;
    }
    // a product that does not exist reads as stock 0 without the flag
    EXPECT_EQ(DecideEstoque({}, "F", false, 3).Acao, TAcaoEstoque::Permite);
}

TEST(RegrasVenda, TextosDaPerguntaDeEstoque) {
    // Quantities are shown with two decimals and a comma, so 2 becomes 2,00. The carriage returns
    // in the closing's question break it into lines.
    EXPECT_EQ(DecideEstoque({2, "N", "R-10"}, "C", false, 3).Pergunta,
              QString("Só existem 2,00 unidades do produto R-10 em estoque! Confirma Cotação?"));
    const TDecisaoEstoque f = DecideEstoque({5, "N", "R-10"}, "F", false, 5.5);
    EXPECT_EQ(f.Pergunta, QString("Não foi possível fechar o pedido!\rO Item R-10 só possui 5,00 em estoque!\r"
                                  "Foram cotados 5,50\rSolicitar liberação?"));
    EXPECT_EQ(f.MotivoAutorizacao, QString("Autoriza est. negativo - R-10"));
    EXPECT_EQ(f.TextoAuditoria, QString("AUTORIZADA VENDA NEGATIVA DO PRODUTO R-10"));
    // A service order asks for the release while the product is being added, so its question
    // speaks of including the product and not of closing the order.
    EXPECT_TRUE(DecideEstoque({5, "N", "R-10"}, "C", true, 6).Pergunta.startsWith("Não foi possível incluir o produto!\rO Item R-10"));
}

// RecusaEstoque returns true when the sale must stop. It asks the seller first, calls the
// authoriser only after a yes, and writes the audit entry only when a user name comes back.
TEST(RegrasVenda, LiberacaoDeEstoqueAudita) {
    // Two units wanted with one in stock at the closing gives PedeLiberacao, the decision that
    // needs both the question and the supervisor.
    const TDecisaoEstoque lib = DecideEstoque({1, "N", "R-10"}, "F", false, 2);
    const struct {
        std::vector<bool> respostas;
        std::optional<QString> supervisor;
        bool recusa;
        int auditorias;
    } casos[] = {
        {{false}, QString("CHEFE"), true, 0},         // "Não": no dialog
        {{true}, std::nullopt, true, 0},              // supervisor does not authorise
        {{true}, QString("CHEFE"), false, 1},
    };
    for (const auto& c : casos) {
        orvteste::TDialogosRoteiro d;
        d.Respostas = c.respostas;
        TSupervisor s{c.supervisor, {}};
        QStringList auditoria;
        const bool recusa = RecusaEstoque(lib, d, s.Autorizador(),
                                          [&](const QString& u, const QString& t) { auditoria << u + "|" + t; });
        EXPECT_EQ(recusa, c.recusa);
        // This has to be an ASSERT: the lines below read the first entry, which does not exist if
        // the count is wrong.
        ASSERT_EQ(auditoria.size(), c.auditorias);
        if (c.auditorias) {
            EXPECT_EQ(auditoria[0], QString("CHEFE|AUTORIZADA VENDA NEGATIVA DO PRODUTO R-10"));
            // The request carries the decision's own MotivoAutorizacao and the right PE10, whereas
            // a credit release asks for PE3.
            EXPECT_EQ(s.pedidos, QStringList{"Autoriza est. negativo - R-10|PE10"});
        }
    }
    orvteste::TDialogosRoteiro d;
    d.Respostas = {false};
    // A shortage on an ordinary quote needs only the seller's answer, so neither an authoriser nor
    // an audit function is given.
    EXPECT_TRUE(RecusaEstoque(DecideEstoque({1, "N", "R"}, "C", false, 2), d, nullptr, nullptr));
    EXPECT_FALSE(RecusaEstoque(DecideEstoque({9, "N", "R"}, "C", false, 2), d, nullptr, nullptr));
    // The second call wants 2 of 9 in stock and asks nothing, so the count stays at the one
    // question of the first call.
    EXPECT_EQ(d.Perguntas.size(), 1);
}

TEST(RegrasVenda, ParcelasAbertasDaoUsadoEVencimentoMaisAntigo) {
    // Only the first and last rows count: 100 - 10 + 5 = 95, plus 200, makes 295. The three
    // skipped rows all fall due before 20/11/2026, so one counted by mistake would also show up in
    // the oldest due date.
    const QVector<TParcelaReceber> parcelas = {
        {100, 10, 5, QDate(2026, 12, 1), {}, ""},            // 95
        {50, 0, 0, QDate(2026, 11, 1), QDate(2026, 11, 2), ""},  // paid
        {-30, 0, 0, QDate(2026, 10, 1), {}, ""},            // customer credit
        {70, 0, 0, QDate(2026, 9, 1), {}, "G0001"},         // counted through its group
        {200, 0, 0, QDate(2026, 11, 20), {}, "GRUPO"},
    };
    TCreditoCliente c;
    SomaParcelasAbertas(parcelas, c);
    EXPECT_DOUBLE_EQ(c.Usado, 295);
    ASSERT_TRUE(c.VencimentoMaisAntigo);
    EXPECT_EQ(*c.VencimentoMaisAntigo, QDate(2026, 11, 20));
    // The same object is used again on purpose: an empty list must reset both the sum and the date
    // left by the first call, not add to them.
    SomaParcelasAbertas({}, c);
    EXPECT_DOUBLE_EQ(c.Usado, 0);
    EXPECT_FALSE(c.VencimentoMaisAntigo);
}

// Which days apply is the customer card's rule (DiasBloqueioCredito, tests/partners/test_FichaCliente).
TEST(RegrasVenda, DiasDeBloqueioEAtraso) {
    // A customer is late when the oldest due date is before today minus the blocking days. With 5
    // days and today 17/12, a due date of 12/12 is still accepted and 11/12 is late.
    const struct {
        int dias;
        QDate venc;
        bool atraso;
    } casos[] = {
        {0, kHoje.addDays(-1), true},   // D = 0: anything due before today
        {0, kHoje, false},
        {5, kHoje.addDays(-5), false},  // exactly D days: not yet
        {5, kHoje.addDays(-6), true},
    };
    for (const auto& c : casos) {
        TCreditoCliente cli;
        cli.DiasBloqueio = c.dias;
        cli.VencimentoMaisAntigo = c.venc;
        EXPECT_EQ(ClienteEmAtraso(cli, kHoje), c.atraso) << c.dias << " " << c.venc.toString().toStdString();
    }
}

// Two separate reasons block a customer. Credit "N" blocks once the used amount reaches the limit,
// so 1000 of 1000 blocks and 999.99 does not. An overdue instalment blocks even with credit "S",
// unless the blocking days are -1.
TEST(RegrasVenda, ClienteBloqueadoNaEscolha) {
    const struct {
        const char* credito;
        double limite, usado;
        int dias;
        int diasVencido;  // < 0: no open instalment
        bool bloqueado;
    } casos[] = {
        {"N", 1000, 1000, -1, -1, true},   // nothing left of the limit
        {"N", 1000, 999.99, -1, -1, false},
        {"S", 1000, 5000, -1, -1, false},  // released credit: the limit waits for the closing
        {"S", 1000, 0, 0, 1, true},        // overdue
        {"S", 1000, 0, -1, 400, false},    // overdue never blocks
        {"S", 1000, 0, 30, 30, false},
        {"", 0, 0, 30, -1, false},
    };
    for (const auto& c : casos) {
        // Initialised by position: name, limit, credit flag, used amount, oldest due date,
        // blocking days. Limit and used amount are both numbers, so swapping them would still
        // compile.
        TCreditoCliente cli{"ANA", c.limite, c.credito, c.usado, std::nullopt, c.dias};
        if (c.diasVencido >= 0) cli.VencimentoMaisAntigo = kHoje.addDays(-c.diasVencido);
        EXPECT_EQ(ClienteBloqueado(cli, kHoje), c.bloqueado) << c.credito << " " << c.usado << " " << c.dias;
    }
}

// The limit is checked first and the debts second, and a refusal at the first ends the check. A
// cash sale with the lock off skips both, even with an instalment 400 days overdue. Otherwise
// credit "N" always raises the limit question, while credit "S" raises it only when used plus sale
// value passes the limit: 900 + 100 fits in 1000, 900 + 100.01 does not.
TEST(RegrasVenda, VerificacaoDeCreditoNoFechamento) {
    const QString perguntaCredito = "Cliente não possui crédito disponível. Solicitar liberação?";
    const QString perguntaDebito = "Cliente possui débitos! Solicitar liberação?";
    const struct {
        const char* caso;
        const char* trava;
        // Zero days means a cash sale, which is checked only when trava is "S".
        int diasCond;
        const char* credito;
        double limite, usado, valor;
        int diasBloq, diasVencido;
        // Answers are given in the order of the questions, so with two of them the first is for
        // the limit and the second for the debts.
        std::vector<bool> respostas;
        std::optional<QString> supervisor;
        bool permite;
        QStringList perguntas;
        // Stays empty unless a supervisor released something. When both the limit and the debts
        // are released, only the note about the debts remains.
        const char* nota;
    } casos[] = {
        {"à vista sem trava", "N", 0, "N", 0, 500, 100, 0, 400, {}, std::nullopt, true, {}, ""},
        {"dentro do limite", "N", 30, "S", 1000, 900, 100, 0, -1, {}, std::nullopt, true, {}, ""},
        {"um centavo acima, recusado", "N", 30, "S", 1000, 900, 100.01, 0, -1, {false}, std::nullopt, false,
         {perguntaCredito}, ""},
        {"à vista com trava, supervisor nega", "S", 0, "N", 0, 0, 50, 0, 10, {true}, std::nullopt, false,
         {perguntaCredito}, ""},
        {"liberado o limite, sem débitos", "N", 30, "N", 1000, 0, 100, 0, -1, {true}, QString("CHEFE"), true,
         {perguntaCredito},
         "O CLIENTE ANA NÃO POSSUIA CRÉDITO.\rO USUÁRIO CHEFE AUTORIZOU A VENDA NO VALOR DE R$100,00"},
        {"débitos nunca bloqueiam com -1", "N", 30, "S", 5000, 0, 1234.5, -1, 900, {}, std::nullopt, true, {}, ""},
        {"débitos sem liberação", "N", 30, "S", 5000, 0, 100, 0, 1, {false}, std::nullopt, false,
         {perguntaDebito}, ""},
        {"débitos liberados substituem a nota", "N", 30, "N", 0, 0, 1234.5, 3, 10, {true, true}, QString("CHEFE"),
         true, {perguntaCredito, perguntaDebito},
         "O CLIENTE ANA POSSUÍA DÉBITOS.\rO USUÁRIO CHEFE AUTORIZOU A VENDA NO VALOR DE R$1.234,50"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TCreditoCliente cli{"ANA", c.limite, c.credito, c.usado, std::nullopt, c.diasBloq};
        if (c.diasVencido >= 0) cli.VencimentoMaisAntigo = kHoje.addDays(-c.diasVencido);
        orvteste::TDialogosRoteiro d;
        d.Respostas = c.respostas;
        TSupervisor s{c.supervisor, {}};
        const TResultadoCredito r = VerificaCredito({c.trava, c.diasCond, c.valor, kHoje}, cli, d, s.Autorizador());
        EXPECT_EQ(r.Permite, c.permite);
        // Comparing the whole list also catches a question too many or one asked in the wrong
        // order.
        EXPECT_EQ(d.Perguntas, c.perguntas);
        EXPECT_EQ(r.NotaLiberacao, QString::fromUtf8(c.nota));
        // Both releases use the same reason and right. The loop checks nothing when the supervisor
        // was not called, which is correct for those rows.
        for (const QString& p : s.pedidos) EXPECT_EQ(p, QString("Autoriza liberação de crédito|PE3"));
    }
}

// Neither 900.1 nor 99.9 is exact in binary, so comparing the raw sum could go either way. In
// cents, 90010 + 9990 is exactly the limit of 100000 and fits, while one cent more does not.
TEST(RegrasVenda, LimiteComparadoEmCentavos) {
    TCreditoCliente c{"ANA", 1000, "S", 900.1, std::nullopt, -1};
    EXPECT_TRUE(CabeNoLimite(c, 99.9));
    EXPECT_FALSE(CabeNoLimite(c, 99.91));
    c.Credito = "";
    EXPECT_FALSE(CabeNoLimite(c, 1));  // only 'S' has credit
}

// Each instalment after the first is the net amount divided evenly and rounded, and the first
// takes the rest. For 100.01 in three, 33.3367 rounds to 33.34, which leaves 100.01 - 66.68 =
// 33.33 for the first.
TEST(RegrasVenda, PreviaDaCondicao) {
    const QDate data(2026, 12, 17);
    const struct {
        double valor, acre, desc;
        QVector<int> dias;
        QVector<double> parcelas;
    } casos[] = {
        {100.01, 0, 0, {30, 60, 90}, {33.33, 33.34, 33.34}},  // the first takes what rounding leaves
        {100, 10, 10, {0}, {99.0}},                            // discount over the surcharged amount
        {100, 0, 0, {}, {100.0}},                              // no instalments: one, today
        {10, 0, 0, {0, 30, 60}, {3.34, 3.33, 3.33}},
    };
    for (const auto& c : casos) {
        const QVector<TParcelaPrevia> p = PreviaParcelas(c.valor, c.acre, c.desc, data, c.dias);
        // The loop indexes the expected values and the days by the result's positions, so a wrong
        // size must stop the test here.
        ASSERT_EQ(p.size(), c.parcelas.size()) << c.valor;
        double soma = 0;
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_DOUBLE_EQ(p[i].Valor, c.parcelas[i]) << c.valor << " parcela " << i + 1;
            EXPECT_EQ(p[i].Numero, i + 1);
            // Every due date is counted from the sale date, not from the instalment before it. An
            // empty list of days still gives one instalment, due on the same day.
            EXPECT_EQ(p[i].Vencimento, data.addDays(c.dias.isEmpty() ? 0 : c.dias[i]));
            soma += p[i].Valor;
        }
        // The surcharge is applied before the discount: 100 with 10 % and 10 % is 110, then 99.
        // The tolerance covers only the error of adding doubles, far below one cent.
        EXPECT_NEAR(soma, orv::Arredonda(c.valor * (1 + c.acre / 100) * (1 - c.desc / 100), 2), 1e-9);
    }
    EXPECT_EQ(TextoPrevia(PreviaParcelas(100.01, 0, 0, data, {30, 60, 90})),
              QString("No   DATA              VALOR\n"
                      "01   16/01/2027        33,33\n"
                      "02   15/02/2027        33,34\n"
                      "03   17/03/2027        33,34\n"
                      " \n"
                      "Total : 100,01"));
}

TEST(RegrasVenda, DivisaoDoPagamento) {
    // Takes the place of the lookup of registered payment forms: only codes 1 and 2 exist.
    const auto existe = [](int cod) { return cod == 1 || cod == 2; };
    const struct {
        const char* caso;
        QVector<TLinhaFormaPag> linhas;
        const char* erro;
        // Counted from zero, this is the line the message refers to. The -1 of the accepted rows
        // is not compared.
        int linha;
        // True when the amount is at fault and false when the form code is, so that the caller can
        // tell which of the two fields to correct.
        bool noValor;
    } casos[] = {
        {"dinheiro e cartão", {{1, 100}, {2, 50}, {}}, "", -1, false},
        {"a menor", {{1, 100}, {2, 40}, {}}, "Valor recebido a menor!", 0, true},
        {"a maior", {{1, 100}, {2, 60}, {}}, "Valor recebido a maior!", 0, true},
        {"forma inexistente", {{1, 100}, {}, {9, 50}}, "Finalizadora inválida!", 2, false},
        {"a mesma forma duas vezes", {{1, 100}, {1, 50}, {}}, "Finalizadora informada em mais de uma linha!", 1, false},
        {"nenhuma forma", {{}, {std::nullopt, 150}, {}}, "Finalizadora inválida!", 0, false},
        {"centavos somados", {{1, 0.1}, {2, 0.2}, {}}, "", -1, false},
        // counted in the total but never written: the order would get rows of 100,00 for 150,00
        {"valor sem forma", {{1, 100}, {std::nullopt, 50}, {}}, "Informe a finalizadora do valor desta linha!", 1, false},
        {"valor sem forma e a menor", {{1, 100}, {}, {std::nullopt, 10}}, "Informe a finalizadora do valor desta linha!", 2, false},
        {"linha vazia com zero", {{1, 150}, {std::nullopt, 0}, {}}, "", -1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // In doubles 0.1 + 0.2 is slightly more than 0.3, so a direct comparison would report too
        // much received.
        const double liquido = QString(c.caso) == "centavos somados" ? 0.3 : 150;
        const std::optional<TErroFormaPag> e = ValidaFormaPag(c.linhas, liquido, existe);
        if (QString(c.erro).isEmpty()) {
            // The streamed message is evaluated only when the expectation fails, that is, when
            // there is an error to read.
            EXPECT_FALSE(e) << e->Mensagem.toStdString();
            continue;
        }
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Mensagem, QString::fromUtf8(c.erro));
        EXPECT_EQ(e->Linha, c.linha);
        EXPECT_EQ(e->NoValor, c.noValor);
    }
}

// Modes 0 and 7 ignore the typed lines and write one row with the given form and the whole amount.
// Mode 1 writes nothing, and mode 2 writes the typed lines without the blank one, keeping their
// order.
TEST(RegrasVenda, LinhasGravadasPorModo) {
    const QVector<TLinhaFormaPag> digitadas = {{3, 100}, {}, {4, 50}};
    for (int modo : {0, 7}) {
        const auto l = LinhasGravadas(modo, 5, 150, digitadas);
        ASSERT_EQ(l.size(), 1) << modo;
        EXPECT_EQ(*l[0].CodFinal, 5);
        EXPECT_DOUBLE_EQ(l[0].Valor, 150);
    }
    EXPECT_TRUE(LinhasGravadas(1, 5, 150, digitadas).isEmpty());
    const auto l2 = LinhasGravadas(2, 5, 150, digitadas);
    ASSERT_EQ(l2.size(), 2);
    EXPECT_EQ(*l2[0].CodFinal, 3);
    EXPECT_EQ(*l2[1].CodFinal, 4);
}

// The supervisor's clock runs only around the debts question and its authorisation: started when
// the question comes up, started afresh for the authorisation, and stopped on every way out.
TEST(RegrasVenda, RelogioDoSupervisorNaLiberacaoDeDebitos) {
    // The number in each event is how many questions had been asked by then, so I0 is a start
    // before the question appears and I1 a start after its answer. In the row with the released
    // limit, A1 has no start before it because the limit's authorisation runs without the clock.
    const struct {
        const char* caso;
        const char* credito;
        int diasVencido;  // < 0: no open instalment
        std::vector<bool> respostas;
        std::optional<QString> supervisor;
        bool permite;
        QStringList eventos;  // I<n>: clock started after n questions; A<n>: authorisation; P: stopped
    } casos[] = {
        {"sem débitos", "S", -1, {}, std::nullopt, true, {}},
        {"débitos, vendedor responde não", "S", 10, {false}, std::nullopt, false, {"I0", "P"}},
        {"débitos, supervisor não autoriza", "S", 10, {true}, std::nullopt, false, {"I0", "I1", "A1", "P"}},
        {"débitos, supervisor autoriza", "S", 10, {true}, QString("CHEFE"), true, {"I0", "I1", "A1", "P"}},
        {"limite liberado, depois débitos", "N", 10, {true, true}, QString("CHEFE"), true, {"A1", "I1", "I2", "A2", "P"}},
        {"limite negado: os débitos nem são perguntados", "N", 10, {false}, std::nullopt, false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // With a limit of 1000, nothing used and a sale of 100, only credit "N" can raise the
        // limit question. Blocking days of 0 make the instalment 10 days overdue count as a debt.
        TCreditoCliente cli{"ANA", 1000, c.credito, 0, std::nullopt, 0};
        if (c.diasVencido >= 0) cli.VencimentoMaisAntigo = kHoje.addDays(-c.diasVencido);
        orvteste::TDialogosRoteiro d;
        d.Respostas = c.respostas;
        QStringList eventos;
        // Reads the size at the moment of each event, which is why it captures the dialogs by
        // reference.
        const auto n = [&] { return QString::number(d.Perguntas.size()); };
        const TAutorizador autoriza = [&](const QString&, const QString&) {
            eventos << "A" + n();
            return c.supervisor;
        };
        const TRelogioLiberacao relogio{[&] { eventos << "I" + n(); }, [&] { eventos << "P"; }};
        const TResultadoCredito r = VerificaCredito({"S", 30, 100, kHoje}, cli, d, autoriza, relogio);
        EXPECT_EQ(r.Permite, c.permite);
        EXPECT_EQ(eventos, c.eventos);
    }
}
