// The older books without their windows: the running balances of the bank statement and of the
// accounting entries after every kind of change, checked against a recomputation; the balance
// guard of a debit; a re-chain broken in the middle; two workstations on one ledger; the chart's
// registries and what keeps their rows; the four prints against golden pages.
#include "finance/banks/LivrosAntigos.h"
#include "finance/banks/PlanoContasAntigo.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/PaginaRD.h"
#include "support/BancoTeste.h"
#include "support/PlanoAntigoTeste.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <climits>
#include <cmath>

using namespace orv;
using namespace orv::bancos;

namespace {

const QDate kDia(2026, 3, 10);

QString Falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

double Cent(double v) { return std::round(v * 100.0) / 100.0; }

class LivrosAntigosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, SaldoIni) "
                   "values (5, 'BB MOVIMENTO', 1, '1234', '98765-0', 1000.005)");
        orvteste::CriaPlanoAntigo();
    }

    static TLancContabil Contabil(int uc, int dias, int conta, double valor, const QString& hist = "LANCAMENTO") {
        TLancContabil l;
        l.CodUC = uc;
        l.Data = kDia.addDays(dias);
        l.CodGru = 1;
        l.CodSubGru = 1;
        l.CodConta = conta;
        l.Historico = hist;
        l.Valor = valor;
        return l;
    }
    static TLancBco Bancario(int dias, const QString& tipo, double valor, const QString& docto = "DOC") {
        TLancBco l;
        l.CodConta = 5;
        l.Data = kDia.addDays(dias);
        l.Docto = docto;
        l.Historico = "DEPOSITO";
        l.Tipo = tipo;
        l.Valor = valor;
        return l;
    }
    // Empty when every stored balance of the unit is the running sum in ledger order.
    static QString ConfereContabil(int uc) {
        QSqlQuery q = ExecutaSQL("Select L.CodLanc, L.Valor, L.Saldo, C.Natureza From Lancamentos L "
                                 "Join PCConta C On C.CodUC = L.CodUC And C.CodGru = L.CodGru And "
                                 "C.CodSubGru = L.CodSubGru And C.CodConta = L.CodConta "
                                 "Where L.CodUC = ? Order by L.Data, L.CodLanc",
                                 {uc});
        double soma = 0;
        QStringList erros;
        while (q.next()) {
            soma += (q.value(3).toString() == "C" ? 1 : -1) * q.value(1).toDouble();
            if (std::abs(Cent(soma) - q.value(2).toDouble()) > 1e-9)
                erros << QString("%1: %2 <> %3").arg(q.value(0).toInt()).arg(q.value(2).toDouble()).arg(Cent(soma));
        }
        return erros.join("; ");
    }
    static QString ConfereBanco(int conta) {
        double saldo = Cent(ValorSQL("Select SaldoIni From Contas Where CodConta = ?", {conta}).toDouble());
        QSqlQuery q = ExecutaSQL("Select DataLanc, CodLanc, Tipo, Valor, SaldoBco From LancBco Where CodConta = ? "
                                 "Order by DataLanc, CodLanc",
                                 {conta});
        QStringList erros;
        while (q.next()) {
            saldo = Cent(saldo + (q.value(2).toString() == "C" ? 1 : -1) * q.value(3).toDouble());
            if (std::abs(saldo - q.value(4).toDouble()) > 1e-9)
                erros << QString("%1/%2: %3 <> %4").arg(q.value(0).toDate().toString("dd/MM")).arg(q.value(1).toInt())
                             .arg(q.value(4).toDouble()).arg(saldo);
        }
        return erros.join("; ");
    }
    static QString Saldos(const QString& sql) {
        QSqlQuery q = ExecutaSQL(sql);
        QStringList r;
        while (q.next()) r << QString::number(q.value(0).toDouble(), 'f', 2);
        return r.join(' ');
    }
};

}  // namespace

TEST_F(LivrosAntigosDb, SaldoContabilFicaCertoEmCadaSequencia) {
    // Each case starts from the same four entries (two days) and applies one change; the stored
    // balances must equal a recomputation afterwards.
    struct TCaso {
        const char* nome;
        std::function<void()> muda;
    };
    auto carregado = [](int n) { return *LeLancContabil(1, n); };
    const TCaso casos[] = {
        {"retroativo", [] { IncluiLancContabil(Contabil(1, -5, 1, 1234.56)); }},
        {"mesma data", [] { IncluiLancContabil(Contabil(1, 0, 2, 100)); }},
        {"valor negativo", [] { IncluiLancContabil(Contabil(1, -1, 1, -300)); }},
        {"muda o valor", [&] { auto n = carregado(1); n.Valor = 2500; AlteraLancContabil(carregado(1), n); }},
        {"muda a conta", [&] { auto n = carregado(3); n.CodConta = 1; AlteraLancContabil(carregado(3), n); }},
        {"para data posterior", [&] { auto n = carregado(1); n.Data = kDia.addDays(9); AlteraLancContabil(carregado(1), n); }},
        {"para data anterior", [&] { auto n = carregado(4); n.Data = kDia.addDays(-9); AlteraLancContabil(carregado(4), n); }},
        {"exclui o primeiro", [&] { ExcluiLancContabil(carregado(1)); }},
        {"exclui o último", [&] { ExcluiLancContabil(carregado(4)); }},
    };
    for (const auto& c : casos) {
        ExecutaSQL("Delete From Lancamentos");
        IncluiLancContabil(Contabil(1, 0, 1, 1000));
        IncluiLancContabil(Contabil(1, 0, 1, 200.10));
        IncluiLancContabil(Contabil(1, 2, 2, 150.25));
        IncluiLancContabil(Contabil(1, 3, 1, 10));
        EXPECT_EQ(Falha(c.muda), "") << c.nome;
        EXPECT_EQ(ConfereContabil(1), "") << c.nome;
    }
    // The back-dated entry takes the next number and comes first in ledger order.
    ExecutaSQL("Delete From Lancamentos");
    IncluiLancContabil(Contabil(1, 0, 1, 100));
    IncluiLancContabil(Contabil(1, 0, 1, 100));
    EXPECT_EQ(IncluiLancContabil(Contabil(1, -5, 1, 50)), 3);
    EXPECT_EQ(Saldos("Select Saldo From Lancamentos Order by Data, CodLanc"), "50.00 150.00 250.00");
}

TEST_F(LivrosAntigosDb, SaldoContabilComVariasContasDeCadaNatureza) {
    // Credit and debit accounts in two groups and two subgroups, the same account code under
    // different parents with different natures: each entry's nature is its own account's, whatever
    // accounts the entries before it used.
    ExecutaSQL("Insert into PCGrupo (CodUC, CodGru, DesGru) values (1, 2, 'DESPESAS')");
    ExecutaSQL("Insert into PCSubGrupo (CodUC, CodGru, CodSubGru, DesSubGru) values (1, 2, 1, 'GERAIS')");
    ExecutaSQL("Insert into PCSubGrupo (CodUC, CodGru, CodSubGru, DesSubGru) values (1, 1, 2, 'FINANCEIRAS')");
    const char* contas[] = {"(1, 2, 1, 1, 'LUZ', 'D')", "(1, 2, 1, 2, 'AGUA', 'D')", "(1, 1, 2, 1, 'JUROS', 'C')",
                            "(1, 1, 1, 3, 'SERVICOS', 'C')"};
    for (const char* c : contas)
        ExecutaSQL(QString("Insert into PCConta (CodUC, CodGru, CodSubGru, CodConta, DesConta, Natureza) values %1").arg(c));
    const struct {
        int gru, sub, conta;
    } ciclo[] = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, {2, 1, 2}, {1, 1, 3}, {1, 1, 2}, {2, 1, 1}, {1, 1, 1}, {1, 2, 1}};
    auto lanc = [](int dias, int gru, int sub, int conta, double valor) {
        TLancContabil l = Contabil(1, dias, conta, valor);
        l.CodGru = gru;
        l.CodSubGru = sub;
        return l;
    };
    IncluiLancContabil(lanc(0, 1, 1, 1, 100000));
    for (int i = 0; i < 27; ++i) {
        const auto& c = ciclo[i % 9];
        IncluiLancContabil(lanc(1 + i / 2, c.gru, c.sub, c.conta, 10.25 * (i + 1)));
    }
    IncluiLancContabil(lanc(-3, 1, 2, 1, 0.75));  // back-dated: every balance after it moves
    EXPECT_EQ(ConfereContabil(1), "");
    auto n = *LeLancContabil(1, 6);
    n.Valor = 1234.56;
    AlteraLancContabil(*LeLancContabil(1, 6), n);
    EXPECT_EQ(ConfereContabil(1), "");
}

TEST_F(LivrosAntigosDb, DebitoSemSaldoERecusadoNoLimite) {
    const struct {
        double credito, debito;
        bool aceito;
    } casos[] = {{0, 0, true}, {0, 100, false}, {1500, 1500, true}, {1500, 1500.01, false}, {1500, 1499.99, true}};
    for (const auto& c : casos) {
        ExecutaSQL("Delete From Lancamentos");
        if (c.credito) IncluiLancContabil(Contabil(1, 0, 1, c.credito));
        const QString m = Falha([&] { IncluiLancContabil(Contabil(1, 0, 2, c.debito)); });
        EXPECT_EQ(m, c.aceito ? QString() : kMsgSaldoInsuficiente) << c.credito << " " << c.debito;
        EXPECT_EQ(ValorSQL("Select Count(*) From Lancamentos Where CodConta = 2").toInt(), c.aceito ? 1 : 0);
    }
    // A back-dated debit is checked at its own place, even when later balances go negative.
    ExecutaSQL("Delete From Lancamentos");
    IncluiLancContabil(Contabil(1, -3, 1, 100));
    IncluiLancContabil(Contabil(1, 0, 2, 80));
    EXPECT_EQ(Falha([&] { IncluiLancContabil(Contabil(1, -2, 2, 100)); }), "");
    EXPECT_EQ(Saldos("Select Saldo From Lancamentos Order by Data, CodLanc"), "100.00 0.00 -80.00");
}

TEST_F(LivrosAntigosDb, EntradasInvalidasEAlteradasPorOutraEstacao) {
    IncluiLancContabil(Contabil(1, 0, 1, 1000));
    const TLancContabil visto = *LeLancContabil(1, 1);
    auto outraUnidade = Contabil(1, 0, 9, 1);
    const struct {
        const char* nome;
        std::function<void()> f;
        QString msg;
    } casos[] = {
        {"conta inexistente", [&] { IncluiLancContabil(outraUnidade); }, "Conta inválida!"},
        {"unidade inexistente", [&] { IncluiLancContabil(Contabil(7, 0, 1, 1)); }, "Unidade de custo inválida!"},
        {"data vazia", [&] { auto l = Contabil(1, 0, 1, 1); l.Data = QDate(); IncluiLancContabil(l); }, "Data inválida!"},
        {"valor não numérico", [&] { IncluiLancContabil(Contabil(1, 0, 1, NAN)); }, "Valor do lançamento não é um valor válido!"},
        {"código decimal", [&] { LeCodigoDigitado("1,5", "Código inválido!"); }, "Código inválido!"},
        {"código vazio", [&] { LeCodigoDigitado(" ", "Código inválido!"); }, "Código inválido!"},
        {"código com letras", [&] { LeCodigoDigitado("1A", "Código inválido!"); }, "Código inválido!"},
    };
    for (const auto& c : casos) EXPECT_EQ(Falha(c.f), c.msg) << c.nome;
    EXPECT_EQ(LeCodigoDigitado(" 12 ", "x"), 12);

    // Another workstation changed the value after this one loaded the row.
    ExecutaSQL("Update Lancamentos set Valor = 900, Saldo = 900 Where CodUC = 1 And CodLanc = 1");
    auto novo = visto;
    novo.Valor = 10;
    EXPECT_EQ(Falha([&] { AlteraLancContabil(visto, novo); }), kMsgLancAlteradoOutraEstacao);
    EXPECT_EQ(Falha([&] { ExcluiLancContabil(visto); }), kMsgLancAlteradoOutraEstacao);
    EXPECT_EQ(ValorSQL("Select Valor From Lancamentos").toDouble(), 900);
    // … or deleted it.
    ExecutaSQL("Delete From Lancamentos");
    EXPECT_EQ(Falha([&] { ExcluiLancContabil(visto); }), kMsgLancAlteradoOutraEstacao);
}

TEST_F(LivrosAntigosDb, RecalculoInterrompidoNaoDeixaSaldoPelaMetade) {
    // A trigger breaks the re-chain when it reaches one entry: the save that started it (insert,
    // change or delete) must leave every row as it was, in both ledgers.
    // The triggers exist from the start and break only once the session asks them to.
    ExecutaSQL("Create Exception E_TESTE_QUEBRA 'quebra no meio'");
    ExecutaSQL("Create Trigger T_TESTE_QUEBRA_C For Lancamentos Before Update As Begin "
               "If (rdb$get_context('USER_SESSION', 'QUEBRA') = '1' And New.CodLanc = 4 And "
               "New.Saldo Is Distinct From Old.Saldo) Then Exception E_TESTE_QUEBRA; End");
    ExecutaSQL("Create Trigger T_TESTE_QUEBRA_B For LancBco Before Update As Begin "
               "If (rdb$get_context('USER_SESSION', 'QUEBRA') = '1' And New.DataLanc = Cast('2026-03-13' As Date) And "
               "New.SaldoBco Is Distinct From Old.SaldoBco) Then Exception E_TESTE_QUEBRA; End");
    for (int i = 0; i < 4; ++i) IncluiLancContabil(Contabil(1, i, 1, 1000 + i));
    for (int i = 0; i < 4; ++i) IncluiLancBco(Bancario(i, "C", 1000 + i));
    const QString antesC = Saldos("Select Saldo From Lancamentos Order by CodLanc");
    const QString antesB = Saldos("Select SaldoBco From LancBco Order by DataLanc, CodLanc");
    ValorSQL("Select rdb$set_context('USER_SESSION', 'QUEBRA', '1') From rdb$database");
    const struct {
        const char* nome;
        std::function<void()> f;
    } casos[] = {
        {"inclusão contábil retroativa", [&] { IncluiLancContabil(Contabil(1, -1, 1, 5)); }},
        {"alteração contábil", [&] { auto c = *LeLancContabil(1, 1); auto n = c; n.Valor = 1; AlteraLancContabil(c, n); }},
        {"exclusão contábil", [&] { ExcluiLancContabil(*LeLancContabil(1, 2)); }},
        {"inclusão bancária retroativa", [&] { IncluiLancBco(Bancario(-1, "D", 5)); }},
        {"alteração bancária", [&] { auto b = *LeLancBco(5, kDia, 1); auto n = b; n.Tipo = "D"; AlteraLancBco(b, n); }},
        {"exclusão bancária", [&] { ExcluiLancBco(*LeLancBco(5, kDia.addDays(1), 1)); }},
    };
    for (const auto& c : casos) {
        EXPECT_NE(Falha(c.f), "") << c.nome;
        EXPECT_EQ(Saldos("Select Saldo From Lancamentos Order by CodLanc"), antesC) << c.nome;
        EXPECT_EQ(Saldos("Select SaldoBco From LancBco Order by DataLanc, CodLanc"), antesB) << c.nome;
        EXPECT_EQ(ValorSQL("Select Count(*) From Lancamentos").toInt(), 4) << c.nome;
        EXPECT_EQ(ValorSQL("Select Count(*) From LancBco").toInt(), 4) << c.nome;
    }
}

TEST_F(LivrosAntigosDb, DuasEstacoesGravandoNaMesmaUnidadeENaMesmaConta) {
    IncluiLancContabil(Contabil(1, -10, 1, 100000));  // every debit below has a balance to draw on
    const auto p = banco->Parametros();
    QMutex mutex;
    QStringList erros;
    std::atomic<int> contabeis{0}, bancarios{0};
    std::atomic<bool> partida{false};
    std::vector<std::unique_ptr<QThread>> estacoes;
    for (int e = 0; e < 2; ++e) {
        estacoes.emplace_back(QThread::create([&, e] {
            const QString nome = QString("livros%1").arg(e);
            {
                QSqlDatabase db = AbreConexao(p, nome);
                while (!partida) QThread::yieldCurrentThread();
                for (int i = 0; i < 12; ++i) {
                    const int dias = (i * 5 + e * 3) % 11 - 5;
                    auto registra = [&](const std::function<void()>& f, std::atomic<int>& conta) {
                        const QString m = Falha([&] { f(); conta++; });
                        if (!m.isEmpty() && m != kMsgConflito) {
                            QMutexLocker trava(&mutex);
                            erros << m;
                        }
                    };
                    registra([&] { IncluiLancContabil(Contabil(1, dias, 1 + (i % 2), 1000.25 + e), db); }, contabeis);
                    registra([&] { IncluiLancBco(Bancario(dias, i % 2 ? "D" : "C", 1000.35 + e), db); }, bancarios);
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
    EXPECT_EQ(ValorSQL("Select Count(*) From Lancamentos").toInt(), contabeis.load() + 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From LancBco").toInt(), bancarios.load());
    EXPECT_EQ(ConfereContabil(1), "");
    EXPECT_EQ(ConfereBanco(5), "");
}

TEST_F(LivrosAntigosDb, ExtratoBancarioNumeraPorDiaEArredondaCadaPasso) {
    // Numbers restart each day; the first entry starts from SALDOINI (1000,005 read as 1000,01).
    EXPECT_EQ(IncluiLancBco(Bancario(0, "D", 50)), 1);
    EXPECT_EQ(IncluiLancBco(Bancario(0, "C", 1200.50)), 2);
    EXPECT_EQ(IncluiLancBco(Bancario(1, "D", 300)), 1);
    EXPECT_EQ(Saldos("Select SaldoBco From LancBco Order by DataLanc, CodLanc"), "950.01 2150.51 1850.51");
    // A credit of 100,00 on an earlier day gets number 1 there and raises the three after it.
    EXPECT_EQ(IncluiLancBco(Bancario(-3, "C", 100)), 1);
    EXPECT_EQ(Saldos("Select SaldoBco From LancBco Order by DataLanc, CodLanc"), "1100.01 1050.01 2250.51 1950.51");
    // A debit of 50,00 changed into a credit raises its balance and every later one by 100,00.
    const TLancBco d = *LeLancBco(5, kDia, 1);
    TLancBco c = d;
    c.Tipo = "C";
    AlteraLancBco(d, c);
    EXPECT_EQ(Saldos("Select SaldoBco From LancBco Order by DataLanc, CodLanc"), "1100.01 1150.01 2350.51 2050.51");
    // Deleting the only entry of a day: the next day starts from the day before.
    ExcluiLancBco(*LeLancBco(5, kDia.addDays(-3), 1));
    EXPECT_EQ(Saldos("Select SaldoBco From LancBco Order by DataLanc, CodLanc"), "1050.01 2250.51 1950.51");
    EXPECT_EQ(ConfereBanco(5), "");

    // Refusals: no type is no longer a debit; a stale grid row is refused.
    auto semTipo = Bancario(0, "", 10);
    EXPECT_EQ(Falha([&] { IncluiLancBco(semTipo); }), "Tipo deve ser informado!");
    EXPECT_EQ(Falha([&] { IncluiLancBco(Bancario(0, "C", 10, " ")); }), "Nº de documento inválido!");
    TLancBco velho = *LeLancBco(5, kDia, 2);
    velho.Valor = 1;
    EXPECT_EQ(Falha([&] { ExcluiLancBco(velho); }), kMsgLancAlteradoOutraEstacao);
    EXPECT_EQ(ValorSQL("Select Count(*) From LancBco").toInt(), 3);

    // 1,000 entries with three decimals in the opening balance and odd cents, inserted out of
    // order, then one back-dated entry: every step rounded as a recomputation rounds it.
    ExecutaSQL("Delete From LancBco");
    ExecutaSQL("Update Contas set SaldoIni = 0.015 Where CodConta = 5");
    QRandomGenerator r(61);
    TTransacao carga;
    for (int i = 0; i < 1000; ++i)
        ExecutaSQL("Insert into LancBco (CodConta, DataLanc, CodLanc, Docto, Historico, Tipo, Valor, SaldoBco) "
                   "values (5, ?, ?, 'X', 'Y', ?, ?, 0)",
                   {kDia.addDays(int(r.bounded(200))), i + 1, r.bounded(2) ? "C" : "D", r.bounded(100000) / 100.0 + 0.005});
    carga.Confirma();
    AtualizaSaldosBco(5, kDia.addDays(-1), 1);
    EXPECT_EQ(ConfereBanco(5), "");
    IncluiLancBco(Bancario(-1, "C", 1234.56));
    EXPECT_EQ(ConfereBanco(5), "");
}

TEST_F(LivrosAntigosDb, FiltroDoExtratoESaldoAnterior) {
    IncluiLancBco(Bancario(0, "C", 2000, "A1"));
    IncluiLancBco(Bancario(0, "D", 500, "B2"));
    IncluiLancBco(Bancario(2, "D", 100, "A1"));
    TFiltroLancBco f;
    f.CodConta = 5;
    // A period without entries shows the balance of the last entry before it, not SALDOINI.
    f.DataIni = kDia.addDays(1);
    f.DataFim = kDia.addDays(1);
    auto l = FiltraLancBco(f);
    EXPECT_TRUE(l.Linhas.isEmpty());
    EXPECT_DOUBLE_EQ(l.SaldoAnterior, 2500.01);
    // The type filter still takes the balance of the day before, whatever its type.
    f.DataFim = QDate();
    f.DataIni = kDia;
    f.Tipo = "D";
    l = FiltraLancBco(f);
    ASSERT_EQ(l.Linhas.size(), 2);
    EXPECT_DOUBLE_EQ(l.SaldoAnterior, 1000.01);
    f.Tipo.clear();
    f.Docto = "A1";
    EXPECT_EQ(FiltraLancBco(f).Linhas.size(), 2);
    EXPECT_EQ(DocumentosLancBco(5), QStringList({"A1", "B2"}));
    // A cost unit with bank entries stays.
    EXPECT_NE(Falha([] { ExecutaSQL("Delete From Contas Where CodConta = 5"); }), "");
}

TEST_F(LivrosAntigosDb, RegistrosDoPlanoAntigo) {
    // Next codes, one name per unit, keys per parent.
    ExecutaSQL("Insert into UnidadeCusto (CodUC, DesUC) values (5, 'DEPOSITO')");
    EXPECT_EQ(IncluiUnidadeCustoPC("LOJA 2"), 6);
    EXPECT_EQ(Falha([] { IncluiUnidadeCustoPC(" MATRIZ "); }), "Descrição já está cadastrada!");
    EXPECT_EQ(Falha([] { AlteraItemPC(TNivelPC::Unidade, {{1}, "MATRIZ", {}, false}); }), "");
    EXPECT_EQ(Falha([] { AlteraItemPC(TNivelPC::Unidade, {{1}, "FILIAL", {}, false}); }), "Descrição já está cadastrada!");
    AlteraItemPC(TNivelPC::Grupo, {{2, 1}, "RECEITAS FILIAL", {}, false});
    EXPECT_EQ(LeItemPC(TNivelPC::Grupo, {1, 1})->Descricao, "RECEITAS");
    EXPECT_EQ(Falha([] { IncluiItemPC(TNivelPC::Conta, {{1, 1, 1, 1}, "OUTRA", "C", false}); }),
              "Já existe uma conta cadastrada com este código!");
    EXPECT_EQ(Falha([] { IncluiItemPC(TNivelPC::Conta, {{1, 1, 1, 3}, "SEM NATUREZA", "", false}); }),
              "Informe a natureza da conta!");
    // A parent deleted meanwhile: the key's own words.
    EXPECT_EQ(Falha([] { IncluiItemPC(TNivelPC::SubGrupo, {{1, 9, 1}, "ORFAO", {}, false}); }),
              "Grupo do plano de contas não encontrado!");
    // Look-ups restricted to their parents.
    EXPECT_EQ(ListaItensPC(TNivelPC::Conta, {1, 1, 1}).size(), 2);
    EXPECT_EQ(ListaItensPC(TNivelPC::Conta, {1, 1, 1}, "ALU").size(), 1);
    EXPECT_EQ(ListaItensPC(TNivelPC::SubGrupo, {1, INT_MIN}).size(), 1);

    // An account's nature is not changed under its entries; a row in use is not deleted.
    IncluiLancContabil(Contabil(1, 0, 1, 1000));
    EXPECT_EQ(Falha([] { AlteraItemPC(TNivelPC::Conta, {{1, 1, 1, 1}, "VENDAS", "D", false}); }),
              "A natureza da conta não pode ser alterada: a conta já possui lançamentos!");
    EXPECT_EQ(Falha([] { AlteraItemPC(TNivelPC::Conta, {{1, 1, 1, 1}, "VENDAS BALCAO", "C", true}); }), "");
    EXPECT_EQ(Falha([] { AlteraItemPC(TNivelPC::Conta, {{1, 1, 1, 2}, "ALUGUEL", "C", false}); }), "");
    ExecutaSQL("Update Config set CodUC_SP = 2, CodGru_SP = 1, CodSubGru_SP = 1, CodConta_SP = 2");
    const struct {
        TNivelPC nivel;
        TChavePC chave;
    } recusas[] = {{TNivelPC::Conta, {1, 1, 1, 1}},    // entries
                   {TNivelPC::SubGrupo, {1, 1, 1}},    // accounts
                   {TNivelPC::Unidade, {1}},           // groups
                   {TNivelPC::Conta, {2, 1, 1, 2}},    // the settings row
                   {TNivelPC::Grupo, {2, 1}}};
    for (const auto& c : recusas)
        EXPECT_EQ(Falha([&] { ExcluiItemPC(c.nivel, c.chave); }), MensagemExclusaoPC(c.nivel)) << c.chave.size();
    EXPECT_EQ(ValorSQL("Select Count(*) From PCConta").toInt(), 4);
    EXPECT_EQ(Falha([] { ExcluiItemPC(TNivelPC::Conta, {2, 1, 1, 1}); }), "");
    EXPECT_EQ(Falha([] { ExcluiItemPC(TNivelPC::Conta, {2, 1, 1, 1}); }), "Código não cadastrado!");
}

TEST_F(LivrosAntigosDb, PaginasImpressas) {
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(10, 30)));
    for (int i = 0; i < 60; ++i)
        IncluiLancContabil(Contabil(1, i / 5, 1 + (i % 3 == 2), i % 3 == 2 ? 150.5 : 1234.5 + i,
                                    QString("HISTORICO DO LANCAMENTO NUMERO %1 COM TEXTO BEM COMPRIDO").arg(i + 1)));
    ExecutaSQL("Insert into PCGrupo (CodUC, CodGru, DesGru) values (1, 2, 'SEM SUBGRUPOS')");
    const auto linhas = FiltraLancContabil({1, QDate(), QDate()}, 0);
    ASSERT_EQ(linhas.size(), 60);
    for (int i = 0; i < 62; ++i) IncluiLancBco(Bancario(i / 4, i % 4 ? "C" : "D", 1000 + i * 10.5, QString("D%1").arg(i)));
    const auto extrato = FiltraLancBco({5, QDate(), QDate(), QString(), QString()});

    struct {
        const char* golden;
        int paginas;
        std::function<void(TImpressoraTexto&)> imprime;
    } casos[] = {
        {"finance/banks/lancamentos_contabeis.txt", 2,
         [&](TImpressoraTexto& r) { ImprimeLancContabeis(r, linhas, "Saldo Anterior : 0,00", "AUTO PECAS ORVALIS"); }},
        {"finance/banks/lancamentos_bancarios.txt", 2,
         [&](TImpressoraTexto& r) { ImprimeLancBco(r, extrato.Linhas, *LeContaBancaria(5)); }},
        {"finance/banks/relatorio_lancamentos.txt", 2,
         [&](TImpressoraTexto& r) { ASSERT_TRUE(ImprimeRelLancamentos(r, {1, kDia.addDays(2), QDate(), {}, {}, {}, true}, "AUTO PECAS ORVALIS")); }},
        {"finance/banks/plano_contas.txt", 1, [&](TImpressoraTexto& r) { ImprimePlanoContasPC(r, 1, "MATRIZ"); }},
    };
    for (auto& c : casos) {
        TImpressoraTexto rdp;
        c.imprime(rdp);
        rdp.Fecha();
        const auto doc = rdp.Documento();
        ASSERT_TRUE(doc) << c.golden;
        EXPECT_EQ(doc->QuantidadePaginas(), c.paginas) << c.golden;
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
    }
    // The entries report: with an account typed the previous balance is still the whole unit's,
    // and the closing balance applies the account's nature.
    TImpressoraTexto rdp;
    ASSERT_TRUE(ImprimeRelLancamentos(rdp, {1, kDia.addDays(5), QDate(), 1, 1, 2, false}, "X"));
    rdp.Fecha();
    const QString p1 = rdp.Documento()->TextoPagina(0);
    const int primeiro = ValorSQL("Select First 1 CodLanc From Lancamentos Where CodConta = 2 And Data >= ? "
                                  "Order by Data, CodLanc", {kDia.addDays(5)}).toInt();
    const QDate dataPrimeiro = ValorSQL("Select Data From Lancamentos Where CodUC = 1 And CodLanc = ?", {primeiro}).toDate();
    const double antes = SaldoAnteriorLanc(1, primeiro, dataPrimeiro);
    const double debitos = ValorSQL("Select Sum(Valor) From Lancamentos Where CodConta = 2 And Data >= ?", {kDia.addDays(5)}).toDouble();
    EXPECT_TRUE(p1.contains("SALDO ANTERIOR...: " + FormataFloat("#####0.00", antes))) << p1.toStdString();
    EXPECT_TRUE(p1.contains("SALDO : " + FormataAlinhado("######0.00", antes - debitos))) << p1.toStdString();
    TImpressoraTexto vazio;
    EXPECT_FALSE(ImprimeRelLancamentos(vazio, {2, kDia, QDate(), {}, {}, {}, true}, "X"));
    DefineAgoraRelatorio(QDateTime());
}

namespace {

// Every stored column of every bank entry, in ledger order.
QString LivroBancario() {
    QSqlQuery q = ExecutaSQL("Select CodConta, DataLanc, CodLanc, Docto, Historico, Tipo, Valor, SaldoBco From LancBco "
                             "Order by CodConta, DataLanc, CodLanc");
    QStringList l;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < 8; ++i) c << q.value(i).toString();
        l << c.join('|');
    }
    return l.join('\n');
}

}  // namespace

// A window loaded an entry; then another workstation deleted it and typed another on the same day,
// which took the freed number with the same value and kind, or it changed only the document or the
// history. The first window's delete or change would hit an entry it never showed: refused, and the
// book stays as the other workstation left it.
TEST_F(LivrosAntigosDb, LancamentoBancarioReusadoPorOutraEstacao) {
    QSqlDatabase outra = banco->AbreOutra("outraEstacao");
    const struct {
        const char* nome;
        std::function<void(const TLancBco&)> outraEstacao;
    } casos[] = {
        {"excluido e o numero tomado por outro", [&](const TLancBco& l) {
             ExcluiLancBco(l, outra);
             TLancBco n = l;
             n.Docto = "TED 77";
             n.Historico = "TRANSFERENCIA RECEBIDA";
             EXPECT_EQ(IncluiLancBco(n, outra), l.CodLanc);
         }},
        {"documento trocado", [&](const TLancBco& l) {
             ExecutaSQL("Update LancBco Set Docto = 'DOC 2' Where CodConta = ? And DataLanc = ? And CodLanc = ?",
                        {l.CodConta, l.Data, l.CodLanc}, outra);
         }},
        {"historico trocado", [&](const TLancBco& l) {
             ExecutaSQL("Update LancBco Set Historico = 'ESTORNO' Where CodConta = ? And DataLanc = ? And CodLanc = ?",
                        {l.CodConta, l.Data, l.CodLanc}, outra);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutaSQL("Delete From LancBco");
        IncluiLancBco(Bancario(0, "C", 1500));
        IncluiLancBco(Bancario(0, "C", 1234.56, "DOC 9"));
        IncluiLancBco(Bancario(1, "D", 300));
        const TLancBco visto = *LeLancBco(5, kDia, 2);
        c.outraEstacao(visto);
        const QString depoisDaOutra = LivroBancario();
        ASSERT_EQ(ConfereBanco(5), "");
        EXPECT_EQ(Falha([&] { ExcluiLancBco(visto); }), kMsgLancAlteradoOutraEstacao);
        TLancBco novo = visto;
        novo.Valor = 9.99;
        EXPECT_EQ(Falha([&] { AlteraLancBco(visto, novo); }), kMsgLancAlteradoOutraEstacao);
        EXPECT_EQ(LivroBancario(), depoisDaOutra);
    }
    // The entry as it is stored now is deleted, and the book is chained again.
    ExcluiLancBco(*LeLancBco(5, kDia, 2));
    EXPECT_EQ(ValorSQL("Select Count(*) From LancBco").toInt(), 2);
    EXPECT_EQ(ConfereBanco(5), "");
}
