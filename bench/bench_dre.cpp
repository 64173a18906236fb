// The income statement and the merge of accounts at a shop's size: generating one month with 50,000
// orders and 100,000 ledger entries, merging an account named by 1,000,000 ledger entries, and the
// comparison over 36 stored months. p50 and p95 are counters. Embedded, and on a server on loopback
// (ORVALIS_BENCH_SERVIDOR).
#include "ApoioBench.h"
#include "Escala.h"
#include "finance/banks/DemonstrativoResultado.h"
#include "finance/banks/PlanoContas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

// Set once in main, before the first connection is opened. Both the embedded and the server runs
// take their database from it, so changes made by one are seen by the other.
QString g_arquivo;
const int kPedidos = orvbench::Tamanho(50000, 500);
const int kLancamentosMes = orvbench::Tamanho(100000, 1000);
const int kLancamentosConta = orvbench::Tamanho(1000000, 5000);
// Tells which account holds the million entries now: true means 31, where main loads them. It
// lives outside the benchmark because the server run continues on the database the embedded run
// left behind, whichever account the entries ended in.
bool g_unificaParaA = true;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) { orvbench::Bloco(db, corpo); }

// Opens one connection per benchmark run, outside the timing loop, and calls `caso` once per
// iteration on it. Each call's time is kept in milliseconds, because the percentiles need the
// single samples and not just the library's mean.
template <class F>
void Mede(benchmark::State& state, const char* nomeConexao, F caso) {
    const bool servidor = state.range(0) != 0;
    // Checked before connecting, so a machine without a server still completes the embedded runs
    // and reports this one as skipped.
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const QString nome = QString::fromLatin1(nomeConexao);
    {
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            caso(db);
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        // Percentiles are read by position, so the samples must be in order. Ten samples give p50
        // = ms[5] and p95 = ms[9], the slowest; three give ms[1] and ms[2].
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["p50_ms"] = ms[ms.size() / 2];
            state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
        }
    }
    // Comes after the block above has destroyed `db`: Qt warns that a connection is still in use
    // if it is removed while a QSqlDatabase handle to it exists.
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// Generates the same month each round, March 2025, the one main dates its orders in.
void GeraMes(benchmark::State& state) {
    Mede(state, "gera", [](QSqlDatabase db) { benchmark::DoNotOptimize(dre::GeraDRE(*dre::PeriodoDRE("03/2025"), "1.234,56", db)); });
}

// Accounts 30 and 31 take turns: the one that holds the million entries is merged into the other,
// which is then registered again for the next round (outside the measure).
void Unifica(benchmark::State& state) {
    Mede(state, "unifica", [](QSqlDatabase db) {
        // First round: 31 goes into 30. Second round: 30 goes back into 31, and so on.
        const int origem = g_unificaParaA ? 31 : 30;
        const int destino = g_unificaParaA ? 30 : 31;
        int passos = 0;
        plano::UnificaContas({origem}, destino, std::nullopt, [&](int, int) { ++passos; }, db);
        // The next round merges into this account, so it has to exist again by then, in the same
        // group and GrupoDRE as before.
        ExecutaSQL(QStringLiteral("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (?, ?, 2, 2)"),
                   {origem, QStringLiteral("CONTA %1").arg(origem)}, db);
        // Flipped last, so an exception in the merge or the insert leaves the flag as it was.
        g_unificaParaA = !g_unificaParaA;
    });
}

// Depends on main having generated the statements from 01/2022 to 12/2024.
void Comparativo(benchmark::State& state) {
    Mede(state, "comparativo", [](QSqlDatabase db) {
        benchmark::DoNotOptimize(dre::ComparativoDRE(*dre::PeriodoDRE("01/2022"), *dre::PeriodoDRE("12/2024"), db));
    });
}

}  // namespace

// The argument 0 runs embedded and 1 on the server. Real time is used because a server works in
// its own process, whose effort this process's CPU time would not show.
BENCHMARK(GeraMes)->ArgNames({"servidor"})->Args({0})->Args({1})->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Unifica)->ArgNames({"servidor"})->Args({0})->Args({1})->Iterations(orvbench::Rodadas(3))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Comparativo)->ArgNames({"servidor"})->Args({0})->Args({1})->Iterations(orvbench::Rodadas(20))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Deletes the folder and the database in it when main returns, so it has to outlive the
    // benchmarks run by the last statement.
    QTemporaryDir pasta;
    // QTemporaryDir gives access to its owner only. A server process under another account must be
    // able to enter the folder to reach the database file.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    // Only possible once the database file has been created. The server needs to write to it as
    // well as read it.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        // Rows that others refer to go in first, such as group 2 before its accounts. Accounts 20
        // and 21 differ in GrupoDRE and share the month's entries; 30 and 31 are kept for the
        // merge.
        for (const char* sql : {"Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')",
                                "Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')",
                                "Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')",
                                "Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)",
                                "Insert into Clientes (CodCli, NomeCli) values (1, 'CLIENTE')",
                                "Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (91, 'DINHEIRO', 'S')",
                                "Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (92, 'PERMUTA', 'N')",
                                "Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')",
                                "Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (20, 'FIXA', 2, 2)",
                                "Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (21, 'VARIAVEL', 2, 3)",
                                "Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (30, 'CONTA 30', 2, 2)",
                                "Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (31, 'CONTA 31', 2, 2)"})
            ExecutaSQL(QString::fromLatin1(sql), {}, db);
        // Exactly products 1 to 100, since the order lines below choose theirs with MOD(..., 100)
        // + 1.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 100) DO BEGIN INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, CODDESCPRO, CODUN, "
                                 "ESTOQUE, PREVENDA, PRECUS) VALUES (:I, 1, 'P' || :I, 1, 'PC', 10, 100 + :I, 50 + :I); I = I + 1; END"));
        // The month's orders, two lines each, one in ten on a form without GIROAUTO.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO PEDIDOS (CODPED, CODCLI, DATA, CODFINAL, DESCONTO, VALFRETE) "
                                 "VALUES (:I, 1, DATEADD(DAY, MOD(:I, 31), DATE '2025-03-01'), IIF(MOD(:I, 10) = 0, 92, 91), 2, 5); "
                                 "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, PRECUS, DESCONTO) VALUES (:I, MOD(:I, 100) + 1, 2, 150, 60, 5); "
                                 "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, PRECUS, DESCONTO) VALUES (:I, MOD(:I + 7, 100) + 1, 1, 80, 30, 0); "
                                 "I = I + 1; END")
                           .arg(kPedidos));
        // Even entries go to account 20, odd ones to 21. The dates run over 90 days from 1
        // February 2025; offsets 28 to 58 fall in March, about a third of the rows.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO LANCUC (CODUC, CODLANC, USUARIO, DATA, CODCONTA, HISTORICO, "
                                 "VALOR, SALDO, SALDOEXATO) VALUES (0, :I, 'B', DATEADD(DAY, MOD(:I, 90), DATE '2025-02-01'), "
                                 "IIF(MOD(:I, 2) = 0, 20, 21), 'LANCAMENTO ' || :I, -10, 0, 0); I = I + 1; END")
                           .arg(kLancamentosMes));
        // Numbering continues after the previous block's last CODLANC, so the two sets don't
        // collide. The dates cover 1,000 days from 1 January 2022 and end in September 2024, so
        // none of these entries falls in the month GeraMes generates.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO LANCUC (CODUC, CODLANC, USUARIO, DATA, CODCONTA, HISTORICO, "
                                 "VALOR, SALDO, SALDOEXATO) VALUES (0, %2 + :I, 'B', DATEADD(DAY, MOD(:I, 1000), DATE '2022-01-01'), 31, "
                                 "'LANCAMENTO ' || :I, -1, 0, 0); I = I + 1; END")
                           .arg(kLancamentosConta)
                           .arg(kLancamentosMes));
        // Stores the 36 months Comparativo reads, both ends included. It runs after the ledger is
        // filled, while the million entries are still in account 31.
        for (dre::TPeriodo m{1, 2022}; m <= dre::TPeriodo{12, 2024}; m = m.Seguinte())
            dre::GeraDRE(m, QStringLiteral("100,00"), db);
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
