// The quote's lines at the terminal: one item added to a quote of 100 lines through the item
// editor's write (header held, line inserted, the lines read back) and the totals recomputed, on the
// embedded engine and on a server on loopback (ORVALIS_BENCH_SERVIDOR); the added line is removed
// again, untimed, so every measure meets 100 lines. And CalculaTotais alone over 1,000 lines.
// Counters: p50/p95 in milliseconds.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "sales/EditaItem.h"
#include "sales/TerminalVendas.h"
#include "sales/TotaisVenda.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace orv;
using namespace orv::vendas;

namespace {

// Times quote editing on a temporary Firebird database. main creates the file, seeds it over a
// connection of its own and closes that before the benchmark runner starts. The terminal benchmark
// then opens the default connection, loads the configuration and drives a TTerminalVendas, while
// the totals one works on vectors in memory. Both collect one time per iteration and hand the list
// to Percentis. g_arquivo has to be set before the first call to Parametros, which reads it each
// time.
QString g_arquivo;
constexpr int kLinhas = 100;
// Codes 1 to 100 fill the quote and 101 to 400 take turns as the added line, so this must stay
// above kLinhas.
constexpr int kProdutos = 400;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// Sorts its own copy and picks by position: 200 samples give ms[100] and ms[190], and a single
// sample serves as both. An empty list has no position to read, hence the early return.
void Percentis(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// The price follows the formula main uses for the Produtos rows, so product 150 costs 11.50 here
// and in the table.
TItemEditado Item(int codPro) {
    TItemEditado i;
    i.Origem = QStringLiteral("P");
    i.CodPro = codPro;
    i.Qtd = 2;
    i.PreVenda = i.PrecoInf = 10.0 + codPro / 100.0;
    return i;
}

void AdicionaItemEmOrcamentoDe100(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    AbreConexao(Parametros(servidor));
    cdsConfig().Carrega();
    std::vector<double> ms;
    {
        // The inner scope destroys the terminal before FechaConexao closes the connection.
        TTerminalVendas t(QStringLiteral("BENCH"));
        // The result is dereferenced directly, so seller 1 must exist; main inserts it.
        t.DefineVendedor(*LocalizaVendedor(1), false);
        t.NovoOrcamento();
        for (int p = 1; p <= kLinhas; ++p) t.GravaItem(Item(p));
        int proximo = kLinhas + 1;
        for (auto _ : state) {
            const int codPro = proximo++;
            // After product 400 the next code is 401, which wraps to 101: 300 different products
            // pass before one repeats.
            if (proximo > kProdutos) proximo = kLinhas + 1;
            QElapsedTimer c;
            c.start();
            t.GravaItem(Item(codPro));
            const TTotaisOrcamento tot = t.Totais();
            benchmark::DoNotOptimize(tot.ValorLiquido);
            ms.push_back(c.nsecsElapsed() / 1e6);
            // The sample was already taken above, so the pause only keeps the removal out of the
            // library's own time.
            state.PauseTiming();
            t.ExcluiLinha(codPro, QStringLiteral("BENCH"));
            state.ResumeTiming();
        }
        t.LiberaOrcamento();
    }
    Percentis(state, ms);
    FechaConexao();
}

void CalculaTotais1000(benchmark::State& state) {
    QVector<TLinhaOrcamento> linhas(1000);
    QVector<TServicoTotal> servicos(20);
    for (int i = 0; i < linhas.size(); ++i) {
        linhas[i].PrecoInf = 3.333 + i;
        linhas[i].Qtd = 1 + i % 7;
        linhas[i].Desconto = i % 11;
    }
    // Filled by position, so the values depend on the order in which TServicoTotal declares its
    // fields.
    for (TServicoTotal& s : servicos) s = {55.5, 2, 5, 0};
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        const TTotaisOrcamento t = CalculaTotais(linhas, servicos, -5, 10, 15, 5);
        benchmark::DoNotOptimize(t.ValorLiquido);
        ms.push_back(c.nsecsElapsed() / 1e6);
    }
    Percentis(state, ms);
}

}  // namespace

BENCHMARK(AdicionaItemEmOrcamentoDe100)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(200))->Unit(benchmark::kMillisecond);
// Only the library's time column is in microseconds; the counters stay in milliseconds, so 50
// microseconds show as 0.05.
BENCHMARK(CalculaTotais1000)->Iterations(orvbench::Rodadas(2000))->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // Qt creates the directory for its owner alone; a server running as another user must be able
    // to pass through it to reach the file.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        // One transaction covers all the seed rows, and it is confirmed before the connection
        // closes so that the benchmarks' connections see them.
        TTransacao t(db);
        ExecutaSQL(QStringLiteral("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'BALCAO', 'S', 0)"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                                  "values (1, 'A VISTA', 0, 0, 'S', 'N')"),
                   {}, db);
        ExecutaSQL(QStringLiteral("Insert into Clientes (CodCli, NomeCli, CodFinal, CodCondPag, Inativo) values (10, 'OFICINA', 1, 1, 'N')"),
                   {}, db);
        for (int i = 1; i <= kProdutos; ++i)
            ExecutaSQL(QStringLiteral("Insert into Produtos (CodPro, CodProFabr, PreVenda, Estoque, PermiteNeg) values (?, ?, ?, 1000, 'S')"),
                       {i, QStringLiteral("P-%1").arg(i), 10.0 + i / 100.0}, db);
        // ClientePadrao has to name the customer inserted above, code 10.
        ExecutaSQL(QStringLiteral("Update Config Set ClientePadrao = 10, TemEntrSep = 'N', DiasValOrc = 0"), {}, db);
        t.Confirma();
        FechaConexao(QStringLiteral("prep"));
    }
    // Comes after the block because Qt expects no QSqlDatabase copy to be alive when a connection
    // is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
