/*
 * Runs the posting class TLancadorUC and the balance functions SaldoUC, SaldoAnteriorUC and
 * RecalculaSaldosUC against a test database, and checks that the running balances kept in LancUC
 * agree with a fresh sum of the values. Postings go through RepeteEmConflito, which may run its
 * block again, so each block creates its own TLancadorUC, posts, changes or deletes entries, and
 * ends with Conclui. Confere then reads the ledger by date and number and reports the first row
 * that disagrees. The tests cover back-dated entries, three-decimal values, refusals that must
 * undo the whole block, and two threads posting into one unit.
 */
#include "finance/LancamentosUC.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <cmath>
#include <map>

using namespace orv;
using namespace orv::financeiro;

namespace {

// Fixed start of the test calendar. Days are given as offsets from it, so the order of entries
// does not depend on the day the tests run.
const QDate kBase(2026, 11, 1);

class LancamentosUCDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        UsuarioAtual = QStringLiteral("CAIXA1");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
    }

    // Every entry of the cost unit checked against a recomputation from zero: the exact sum of the
    // values (in thousandths) rounded half away from zero to cents. Empty when all agree.
    static QString Confere(int uc, QSqlDatabase db = zcnOrvalis()) {
        // The connection is a parameter because a QSqlDatabase may only be used in the thread that
        // created it.
        QSqlQuery q(db);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        q.prepare("Select CodLanc, Data, Valor, Saldo From LancUC Where CodUC = ? Order by Data, CodLanc");
        q.addBindValue(uc);
        if (!q.exec()) return q.lastError().text();
        long long soma = 0;  // thousandths
        while (q.next()) {
            // Rounding to whole thousandths takes away the binary error of the double before it is
            // added, so the sum stays exact over any number of rows.
            soma += std::llround(q.value(2).toString().toDouble() * 1000);
            // Integer division cuts toward zero, so 5 is added to the magnitude and the sign put
            // back after: 5 gives 1 cent, 4 gives 0, and -5 gives -1. Adding 5 to a negative sum
            // directly would give 0 for -5.
            const long long esperado = soma >= 0 ? (soma + 5) / 10 : -((-soma + 5) / 10);
            const long long saldo = std::llround(q.value(3).toString().toDouble() * 100);
            if (saldo != esperado)
                return QString("UC %1 lançamento %2 de %3: saldo %4, esperado %5")
                    .arg(uc)
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toDate().toString("dd/MM/yyyy"))
                    .arg(saldo / 100.0)
                    .arg(esperado / 100.0);
        }
        return {};
    }

    // Posts one entry in its own transaction and returns the number it received. The number is
    // assigned inside the block, so after a retry it is that of the last attempt. Account -1 is
    // used because these tests look at dates and values, not at the account.
    static int Lanca(int uc, int dia, double valor, QSqlDatabase db = zcnOrvalis()) {
        int n = 0;
        RepeteEmConflito(db, [&] {
            TLancadorUC l(db);
            n = l.Lanca({uc, kBase.addDays(dia), -1, QStringLiteral("LANCAMENTO"), valor});
            l.Conclui();
        });
        return n;
    }

    static double Saldo(int uc, int lanc) {
        return ValorSQL("Select Saldo From LancUC Where CodUC = ? And CodLanc = ?", {uc, lanc}).toDouble();
    }
};

// One step of a sequence: a new entry (uc, day, value), a change of an earlier step's entry to a
// new day and value, or its deletion.
struct TPasso {
    // Novo uses uc, dia and valor; Muda uses dia, valor and alvo; Apaga uses only alvo. A changed
    // or deleted entry stays in the unit recorded when it was created, whatever uc says.
    enum { Novo, Muda, Apaga } tipo;
    int uc = 0;
    int dia = 0;
    double valor = 0;
    int alvo = -1;  // index of the step whose entry is changed or deleted
};

}  // namespace

// Runs each sequence from an empty ledger and compares the outcome with Confere. In "três
// decimais" the rows left at the end are 0,005, -0,015 and 0,005, whose exact sums 0,005, -0,010
// and -0,005 must show as 0,01, -0,01 and -0,01; adding up rounded balances would drift from
// these.
TEST_F(LancamentosUCDb, SaldosSeguemARecomputacaoEmCadaSequencia) {
    using P = TPasso;
    const struct {
        const char* nome;
        // When false, each step is committed and checked alone, which shows how one operation
        // repairs the chain. When true, one Conclui must cope with several positions in two units,
        // including an entry that is created and deleted in the same operation.
        bool umaTransacao;  // all steps in one operation, re-chained once
        std::vector<TPasso> passos;
    } casos[] = {
        {"primeiro", false, {{P::Novo, 0, 3, 12.5}}},
        {"retroativo", false, {{P::Novo, 0, 10, 100}, {P::Novo, 0, 11, -30}, {P::Novo, 0, 12, 5}, {P::Novo, 0, 5, 7.25}}},
        {"mesma data", false, {{P::Novo, 0, 10, 1}, {P::Novo, 0, 10, 2}, {P::Novo, 0, 9, 4}, {P::Novo, 0, 10, 8}}},
        {"apaga único do dia", false,
         {{P::Novo, 0, 10, 100}, {P::Novo, 0, 11, -30}, {P::Novo, 0, 12, 5}, {P::Apaga, 0, 0, 0, 1}}},
        {"apaga o último", false, {{P::Novo, 0, 10, 100}, {P::Novo, 0, 11, -30}, {P::Apaga, 0, 0, 0, 1}}},
        {"move para depois", false,
         {{P::Novo, 0, 10, 100}, {P::Novo, 0, 11, -30}, {P::Novo, 0, 12, 5}, {P::Novo, 0, 14, 1},
          {P::Muda, 0, 13, 100, 0}}},
        {"move para antes e muda valor", false,
         {{P::Novo, 0, 10, 100}, {P::Novo, 0, 11, -30}, {P::Novo, 0, 12, 5}, {P::Muda, 0, 1, -0.005, 2}}},
        {"duas unidades numa operação", true,
         {{P::Novo, 0, 10, 50}, {P::Novo, 1, 10, -50}, {P::Novo, 0, 3, 0.004}, {P::Novo, 1, 2, 0.001},
          {P::Muda, 0, 20, 9, 0}, {P::Apaga, 1, 0, 0, 3}, {P::Novo, 1, 1, 1.115}}},
        {"três decimais", false,
         {{P::Novo, 0, 1, 0.005}, {P::Novo, 0, 2, 0.005}, {P::Novo, 0, 0, 0.005}, {P::Novo, 0, 1, -0.015},
          {P::Apaga, 0, 0, 0, 2}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutaSQL("Delete From LancUC");
        // Unit and number of the entry created by each step, at the step's own index. Only Novo
        // fills its slot, so alvo must point at an earlier Novo step.
        std::vector<std::pair<int, int>> chaves(c.passos.size());
        auto aplica = [&](TLancadorUC& l, size_t i) {
            const TPasso& p = c.passos[i];
            if (p.tipo == P::Novo) {
                chaves[i] = {p.uc, l.Lanca({p.uc, kBase.addDays(p.dia), -1, "LANCAMENTO", p.valor})};
            } else if (p.tipo == P::Muda) {
                const auto [uc, n] = chaves[size_t(p.alvo)];
                // The account and the history change together with the date and value, so the
                // chain is checked after a full rewrite of the entry.
                l.Altera(uc, n, {uc, kBase.addDays(p.dia), -3, "ALTERADO", p.valor});
            } else {
                const auto [uc, n] = chaves[size_t(p.alvo)];
                l.Exclui(uc, n);
            }
        };
        if (c.umaTransacao) {
            RepeteEmConflito(zcnOrvalis(), [&] {
                TLancadorUC l;
                // A retry starts again at step 0 and overwrites chaves, so later steps do not use
                // numbers from an attempt that was rolled back.
                for (size_t i = 0; i < c.passos.size(); ++i) aplica(l, i);
                l.Conclui();
            });
        } else {
            for (size_t i = 0; i < c.passos.size(); ++i) {
                RepeteEmConflito(zcnOrvalis(), [&] {
                    TLancadorUC l;
                    aplica(l, i);
                    l.Conclui();
                });
                // Checking after each step names the first one that broke the chain, which a later
                // step might otherwise repair.
                EXPECT_EQ(Confere(0), "") << "depois do passo " << i;
            }
        }
        EXPECT_EQ(Confere(0), "");
        EXPECT_EQ(Confere(1), "");
    }
}

// Numbers follow the order of posting while balances follow the date. Unit 0 receives 100 on day
// 10, -30 on day 12 and 7 on day 5, so by date the balances are 7, 107 and 77 for entries 3, 1 and
// 2.
TEST_F(LancamentosUCDb, NumeracaoPorUnidadeESaldosDeUmaData) {
    EXPECT_EQ(Lanca(0, 10, 100), 1);
    EXPECT_DOUBLE_EQ(Saldo(0, 1), 100);
    EXPECT_EQ(Lanca(1, 10, 40), 1);   // each cost unit counts on its own
    EXPECT_EQ(Lanca(0, 12, -30), 2);
    EXPECT_EQ(Lanca(0, 5, 7), 3);     // back-dated: the next number, its place by date
    EXPECT_DOUBLE_EQ(Saldo(0, 3), 7);
    EXPECT_DOUBLE_EQ(Saldo(0, 1), 107);
    EXPECT_DOUBLE_EQ(Saldo(0, 2), 77);
    // The balance before a position leaves out the entry at that position: before entry 1 on day
    // 10 only the 7 of day 5 counts.
    EXPECT_DOUBLE_EQ(SaldoAnteriorUC(0, 1, kBase.addDays(10)), 7);
    EXPECT_DOUBLE_EQ(SaldoAnteriorUC(0, 99, kBase.addDays(10)), 107);  // the position need not exist
    EXPECT_DOUBLE_EQ(SaldoAnteriorUC(0, 3, kBase.addDays(5)), 0);
    // A day without entries takes the balance of the last earlier day; a day before the first
    // entry gives 0.
    EXPECT_DOUBLE_EQ(SaldoUC(0, kBase.addDays(11)), 107);
    EXPECT_DOUBLE_EQ(SaldoUC(0, kBase), 0);
    EXPECT_EQ(ValorSQL("Select Usuario From LancUC Where CodUC = 0 And CodLanc = 1").toString(), "CAIXA1");
}

TEST_F(LancamentosUCDb, MilLancamentosDeTresDecimaisNaoDerivam) {
    // Appended one by one, each re-chained from its own position: a rounded start would gain a
    // cent on every 0,005 (1.000 entries -> 10,00 instead of 5,00).
    RepeteEmConflito(zcnOrvalis(), [&] {
        TLancadorUC l;
        for (int i = 0; i < 1000; ++i) {
            // Ten entries fall on each of the days 0 to 99. Conclui runs after each one, so the
            // next posting starts from a stored balance and not from a sum held in memory.
            l.Lanca({0, kBase.addDays(i / 10), -1, "CENTAVOS", 0.005});
            l.Conclui();
        }
    });
    EXPECT_DOUBLE_EQ(SaldoUC(0, kBase.addDays(200)), 5.0);
    EXPECT_EQ(Confere(0), "");
    Lanca(0, 0, 0.001);      // back-dated before them all
    Lanca(0, 50, -0.003);    // in the middle
    EXPECT_EQ(Confere(0), "");
    EXPECT_DOUBLE_EQ(SaldoUC(0, kBase.addDays(200)), 5.0);  // 4,998 shown as cents
    // the recalculation routine restores the same balances from any position
    ExecutaSQL("Update LancUC set Saldo = 0, SaldoExato = 0 Where CodUC = 0 And Data >= ?", {kBase.addDays(40)});
    RepeteEmConflito(zcnOrvalis(), [&] { RecalculaSaldosUC(0, 1, kBase.addDays(40)); });
    EXPECT_EQ(Confere(0), "");
}

// Each refused block first posts a valid entry, so a count that stays at 1 proves the whole
// transaction was undone and not just the bad entry.
TEST_F(LancamentosUCDb, RecusasDeixamTudoComoEstava) {
    Lanca(0, 10, 100);
    EXPECT_THROW(TLancadorUC l, EOrvalis);  // never outside a transaction
    const struct {
        const char* nome;
        TLancamentoUC l;
    } casos[] = {
        {"unidade inexistente", {7, kBase, -1, "X", 1}},
        {"conta inexistente", {0, kBase, 999, "X", 1}},
        {"histórico vazio", {0, kBase, -1, "  ", 1}},
        {"data vazia", {0, QDate(), -1, "X", 1}},
        {"competência inválida", {0, kBase, -1, "X", 1, "13/2026"}},
    };
    for (const auto& c : casos) {
        EXPECT_THROW(RepeteEmConflito(zcnOrvalis(),
                                      [&] {
                                          TLancadorUC l;
                                          l.Lanca({0, kBase.addDays(1), -1, "ANTES", 5});
                                          l.Lanca(c.l);
                                          l.Conclui();
                                      }),
                     EOrvalis)
            << c.nome;
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC").toInt(), 1);
    EXPECT_DOUBLE_EQ(Saldo(0, 1), 100);
    // the empty mask of the period is stored as nothing
    RepeteEmConflito(zcnOrvalis(), [&] {
        TLancadorUC l;
        l.Lanca({0, kBase, -1, "X", 1, "  /    "});
        l.Lanca({0, kBase, -1, "X", 1, "01/2027"});
        l.Conclui();
    });
    // The two are the first entry of the test, posted without a period, and the one with the empty
    // mask; 01/2027 is stored as given.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where Competencia Is Null").toInt(), 2);

    // an entry an instalment points at stays, with a message saying where to undo it
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, '5', 100)");
    // The instalment refers to entry 1 of unit 0 by CodUC and CodLanc, and this reference is what
    // must block the deletion.
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, CodUC, CodLanc) values (1, '5', 1, 100, 0, 1)");
    try {
        RepeteEmConflito(zcnOrvalis(), [&] {
            TLancadorUC l;
            l.Exclui(0, 1);
            l.Conclui();
        });
        ADD_FAILURE() << "excluiu um lançamento com parcela";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("cancele a baixa")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodLanc = 1").toInt(), 1);
}

TEST_F(LancamentosUCDb, DuasEstacoesLancandoNaMesmaUnidade) {
    // Two workstations post back-dated and current entries into the cash box at once: every entry
    // committed keeps its own number and the chain stays right; nothing else than the system's
    // conflict message may come out.
    const auto p = banco->Parametros();
    QMutex mutex;
    QStringList erros;
    std::atomic<int> gravados{0};
    // Holds both threads until each has been started, so their postings overlap instead of running
    // one after the other.
    std::atomic<bool> partida{false};
    std::vector<std::unique_ptr<QThread>> estacoes;
    for (int e = 0; e < 2; ++e) {
        estacoes.emplace_back(QThread::create([&, e] {
            const QString nome = QString("estacao%1").arg(e);
            {
                // The inner scope ends the life of db before removeDatabase is called, since Qt
                // requires that no QSqlDatabase object still uses a connection being removed.
                QSqlDatabase db = AbreConexao(p, nome);
                while (!partida) QThread::yieldCurrentThread();
                for (int i = 0; i < 15; ++i) {
                    try {
                        RepeteEmConflito(db, [&] {
                            TLancadorUC l(db);
                            // The step of 7 modulo 20 jumps back and forth: station 0 posts on
                            // days 0, 7, 14, 1, 8 and so on, station 1 three days later in the
                            // cycle. The values 1,005 and 2,005 keep thousandths in play.
                            l.Lanca({0, kBase.addDays((i * 7 + e * 3) % 20), -1, "ESTACAO", 1.005 + e});
                            l.Conclui();
                        });
                        // Reached only when RepeteEmConflito returned without throwing, so it
                        // counts postings that stand; one that ends in the conflict message is
                        // left out.
                        ++gravados;
                    } catch (const EOrvalis& x) {
                        if (x.Mensagem() != kMsgConflito) {
                            QMutexLocker trava(&mutex);
                            erros << x.Mensagem();
                        }
                    }
                }
            }
            FechaConexao(nome);
            QSqlDatabase::removeDatabase(nome);
        }));
        estacoes.back()->start();
    }
    partida = true;
    for (auto& t : estacoes) ASSERT_TRUE(t->wait(120000));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    EXPECT_GT(gravados.load(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodUC = 0").toInt(), gravados.load());
    // A highest number equal to the row count means that a posting lost to a conflict left no gap
    // in the numbering.
    EXPECT_EQ(ValorSQL("Select Max(CodLanc) From LancUC Where CodUC = 0").toInt(), gravados.load());
    EXPECT_EQ(Confere(0), "");
}
