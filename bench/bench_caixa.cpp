// The cashier: confirming the receipt of one instalment (entry, tender lines, conditional
// settlement, the order's payment split and cashier discount, one transaction), and closing a
// shift of 500 entries (card and cheque checks, 500 ledger postings with their instalment links,
// re-chain, one transaction). Embedded, and on a server on loopback (ORVALIS_BENCH_SERVIDOR).
#include "ApoioBench.h"
#include "Escala.h"
#include "finance/caixa/Multiplos.h"
#include "finance/caixa/Recebimentos.h"
#include "finance/caixa/TerminalFinanceiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::caixa;

namespace {

// Set once by main before the benchmarks run; Parametros reads it at each connection.
QString g_arquivo;
// Shared by the three benchmarks and never reset, so a number is used once per run. The library
// can call a benchmark function more than once, and a counter local to it would start again on
// documents already inserted.
int g_proximoDoc = 1;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// An order's receivable of one instalment with its payment split.
int NovoDocumento(QSqlDatabase db) {
    // Taken before the transaction starts, so an insert that fails skips a number instead of
    // reusing it.
    const int ped = g_proximoDoc++;
    // The four rows are committed together by Confirma. The receipt that follows then finds the
    // order, its payment split, the receivable and the instalment all in place.
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Insert into Pedidos (CodPed, CodCli, Data) values (?, 1, Current_Date)"), {ped}, db);
    ExecutaSQL(QStringLiteral("Insert into FormaPag (CodPed, CodFinal, Valor) values (?, 1, 100)"), {ped}, db);
    // Documento is the order number as text. Recebimento rebuilds the same key from ped, so the
    // two conversions must stay alike.
    ExecutaSQL(QStringLiteral("Insert into CtReceb (CodCli, Documento, ValFat) values (1, ?, 100)"), {QString::number(ped)}, db);
    ExecutaSQL(QStringLiteral("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, ?, 1, 100)"), {QString::number(ped)}, db);
    t.Confirma();
    return ped;
}

// Describes the payment of exactly what NovoDocumento inserted: customer 1, the document named
// after ped, instalment 1, value 100. A change to the values there has to be repeated here.
TRecebimento Recebimento(int tr, int ped) {
    TRecebimento r;
    r.CodTR = tr;
    r.CodCli = 1;
    r.Documento = QString::number(ped);
    r.NPrest = 1;
    r.Valor = 100;
    // The figures have to balance: 100 less the discount of 2 leaves 98 due, the customer hands
    // over 100, and 2 goes back as change, in the same tender 1.
    r.Desconto = 2;
    r.Tenders = {{1, 100}};
    r.Troco = TTender{1, 2};
    r.Historico = QStringLiteral("BENCH");
    r.CodContaUC = 0;
    // Account 10 is the VENDAS row that main inserts into PlanoCtContas.
    r.CodContaPC = 10;
    return r;
}

// An unset and an empty variable count the same. SkipWithError only marks the run as failed and
// does not leave the benchmark, so the caller has to return on true, before it opens a connection.
bool SemServidor(benchmark::State& state, bool servidor) {
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return true;
    }
    return false;
}

void ConfirmaRecebimentoBench(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    if (SemServidor(state, servidor)) return;
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        ExecutaSQL(QStringLiteral("Update Config Set CxUnicPorUsu = 'N'"), {}, db);
        // One terminal serves the whole run, so its opening stays out of the measured time and its
        // entries pile up from one iteration to the next.
        const int tr = AbreTerminal(QStringLiteral("BENCH"), QDate::currentDate(), db);
        ConfirmaRecebimento(Recebimento(tr, NovoDocumento(db)), db);   // warms the statement cache
        for (auto _ : state) {
            // Creating the order takes four inserts and a commit of its own, which would otherwise
            // be counted as part of the receipt.
            state.PauseTiming();
            const int ped = NovoDocumento(db);
            state.ResumeTiming();
            ConfirmaRecebimento(Recebimento(tr, ped), db);
        }
    }
    // Qt wants no QSqlDatabase handle alive when a connection is removed, which is why db lives in
    // the inner block. The three benchmarks share the name "bench", so each must remove it before
    // the next one opens it.
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

void FechaTerminalBench(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    if (SemServidor(state, servidor)) return;
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        ExecutaSQL(QStringLiteral("Update Config Set CxUnicPorUsu = 'N'"), {}, db);
        for (auto _ : state) {
            state.PauseTiming();
            // Closing uses the terminal up, so each iteration opens a new one and fills it again
            // with the clock stopped.
            const int tr = AbreTerminal(QStringLiteral("BENCH"), QDate::currentDate(), db);
            // Each pass makes a fresh order and confirms its receipt separately, so the shift is
            // built by the same code the cashier benchmark measures, not by direct inserts into
            // the ledger.
            for (int i = 0; i < orvbench::Tamanho(500, 20); ++i) ConfirmaRecebimento(Recebimento(tr, NovoDocumento(db)), db);
            state.ResumeTiming();
            FechaTerminal(tr, false, db);
        }
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// One receipt of 200 instalments of one customer (orders of 2 instalments each), spread over two
// tenders, with a discount shared out: 200 entries, their tender lines and settlements.
void RecebimentoMultiploBench(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    if (SemServidor(state, servidor)) return;
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        ExecutaSQL(QStringLiteral("Update Config Set CxUnicPorUsu = 'N'"), {}, db);
        const int tr = AbreTerminal(QStringLiteral("BENCH"), QDate::currentDate(), db);
        // Keeps one time per iteration, because the percentiles below need the single values and
        // the library's own result is an average.
        std::vector<double> ms;
        for (auto _ : state) {
            state.PauseTiming();
            TRecebimentoMultiplo r;
            r.CodTR = tr;
            r.CodContaUC = 0;
            r.CodContaPC = 10;
            r.Hoje = QDate::currentDate();
            {
                // One commit covers the 100 receivables and their 200 instalments, which keeps the
                // untimed preparation short.
                TTransacao t(db);
                for (int i = 0; i < 100; ++i) {
                    // Only the receivable and its instalments are created here; unlike
                    // NovoDocumento, no Pedidos or FormaPag row goes with the document.
                    const QString doc = QString::number(g_proximoDoc++);
                    ExecutaSQL(QStringLiteral("Insert into CtReceb (CodCli, Documento, ValFat) values (1, ?, 100)"), {doc}, db);
                    for (int n = 1; n <= 2; ++n) {
                        ExecutaSQL(QStringLiteral("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, ?, ?, 50, Current_Date)"),
                                   {doc, n}, db);
                        TContaMultipla c;
                        c.Codigo = 1;
                        c.Documento = doc;
                        c.NPrest = n;
                        c.ValPrest = 50;
                        // Equal to ValPrest, so each instalment is paid in full: 200 times 50
                        // makes 10,000.
                        c.VlrOrdem = 50;
                        c.Historico = QStringLiteral("BENCH");
                        r.Contas << c;
                    }
                }
                t.Confirma();
            }
            r.Desconto = 10;
            // The tenders must add up to the instalments less the discount: 5,000 + 4,990 = 9,990
            // = 10,000 - 10. Both lines use tender 1, the only one main registers.
            r.Tenders = {{1, 5000}, {1, 4990}};
            state.ResumeTiming();
            // This stopwatch covers the confirmation alone, while the library's timer also takes
            // in the few steps around it.
            QElapsedTimer relogio;
            relogio.start();
            ConfirmaRecebimentoMultiplo(r, db);
            ms.push_back(relogio.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // Without samples, ms.size() - 1 would wrap round to a huge index.
        if (!ms.empty()) {
            state.counters["p50_ms"] = ms[ms.size() / 2];
            // The index is cut down to a whole number: with 10 samples p50 is ms[5] and p95 is
            // ms[9], the slowest one.
            state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
        }
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

}  // namespace

// Argument 0 is the embedded engine and 1 the server. Real time is used because a server works in
// another process, whose effort the CPU time of this one would not show.
BENCHMARK(RecebimentoMultiploBench)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConfirmaRecebimentoBench)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(100))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FechaTerminalBench)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(3))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Deleted with the database in it when main returns, so the benchmarks must have closed their
    // connections by then.
    QTemporaryDir pasta;
    // QTemporaryDir gives access to the owner only. A server running under another account must be
    // able to enter the folder to reach the file.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    // Has to follow NovoBanco, which creates the file. Write access for others lets a server under
    // another account change it.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        // The codes in these rows are the ones Recebimento and the inserts above use: customer 1,
        // tender 1 and account 10 in group 1.
        ExecutaSQL(QStringLiteral("Insert into Clientes (CodCli, NomeCli) values (1, 'CLIENTE BENCH')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx) values (1, 'DINHEIRO', 'N', 'S')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)"), {}, db);
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
