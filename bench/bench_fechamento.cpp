// Closing a 20-item quote into a sales order (guard, order, items with their stock movements,
// receivable with three instalments, payment split, first phase) in its transaction, and building
// the first page of that order's print, on the embedded engine and on a server on loopback
// (ORVALIS_BENCH_SERVIDOR). Each iteration closes a fresh quote; p50 and p95 are counters.
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "sales/FechamentoPedido.h"
#include "sales/ImpressaoPedido.h"
#include "shell/BancoNovo.h"
#include "ApoioBench.h"
#include "Escala.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::vendas;

namespace {

// main seeds the fixed records once and both benchmarks then work on that database through
// NovoOrcamento, which stores a quote and returns the matching structure for GravaPedido. Fecha
// closes a new quote per iteration and times the closing; PrimeiraPagina closes a single one and
// times the building of its pages. Both gather their own samples and pass them to Percentis. They
// share the connection name "bench", so each must close and remove it before the other runs.
QString g_arquivo;
// Counts both the products Prepara inserts and the lines of a quote, so the lines refer to product
// codes 1 to 20, which exist.
constexpr int kItens = 20;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Prepara(QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'BENCH', 'S', 0)"), {}, db);
    ExecutaSQL(QStringLiteral("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
                              "values (1, '30/60/90', 0, 0, 'S', 'N', 'N')"),
               {}, db);
    // Instalments 1, 2 and 3 fall due after 30, 60 and 90 days, matching the description of the
    // payment terms.
    for (int i = 1; i <= 3; ++i)
        ExecutaSQL(QStringLiteral("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (1, ?, ?)"), {i, 30 * i}, db);
    ExecutaSQL(QStringLiteral("Insert into Clientes (CodCli, NomeCli, Inativo, Credito, LimiteCredito) values (1, 'CLIENTE', 'N', 'S', 0)"),
               {}, db);
    // Each quote takes one unit of every product and negative stock is not allowed, so the opening
    // stock of a million is there to outlast the iterations.
    for (int p = 1; p <= kItens; ++p)
        ExecutaSQL(QStringLiteral("Insert into Produtos (CodPro, CodProFabr, PreVenda, PreCus, Estoque, PermiteNeg) "
                                  "values (?, ?, 10, 5, 1000000, 'N')"),
                   {p, QStringLiteral("REF-%1").arg(p)}, db);
}

// Writes the quote to the database and builds the same quote in memory. The two must agree in
// codes, quantities and prices, so a change to the inserts needs the same change in the structure.
TPedidoFechamento NovoOrcamento(QSqlDatabase db) {
    TPedidoFechamento p;
    TTransacao t(db);
    // Returning hands back the code the database gave the quote, which the item rows and the
    // structure then use.
    p.CodOrc = ValorSQL(QStringLiteral("Insert Into Orcamentos (CodVen, CodCli, TipoOrc, Data, CodFinal, CodCondPag) "
                                       "Values (1, 1, 'O', Current_Date, 1, 1) Returning CodOrc"),
                        {}, db)
                   .toInt();
    for (int i = 1; i <= kItens; ++i) {
        ExecutaSQL(QStringLiteral("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf, Desconto) "
                                  "Values (?, ?, 1, 10, 10, 0)"),
                   {p.CodOrc, i}, db);
        TLinhaFechamento l;
        l.CodPro = i;
        l.CodProFabr = QStringLiteral("REF-%1").arg(i);
        l.Qtd = 1;
        l.PreVenda = l.PrecoInf = 10;
        p.Linhas << l;
    }
    // The quote is committed here, so its insertion is not part of the transaction that closes it.
    t.Confirma();
    p.CodVen = p.CodCli = p.CodFinal = p.CodCondPag = 1;
    p.TipoEntrega = QStringLiteral("E");
    p.DataOrc = QDate::currentDate();
    // One unit of each of 20 products at 10.00 without discount makes 200.00, the same for all
    // three totals.
    p.TotalProdutos = p.ValorOrcamento = p.ValorLiquido = 10.0 * kItens;
    return p;
}

// Takes the samples by value because it sorts them. With 100 samples p50 is the one at index 50
// and p95 the one at index 95, counting from zero; an empty list returns before any indexing and
// leaves the counters out.
void Percentis(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
}

void Fecha(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    // The server case is registered whatever the environment holds, so it has to drop out here
    // when no server is set.
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        TConfigFechamento cfg;
        cfg.TemEntrSep = QStringLiteral("S");
        GravaPedido(NovoOrcamento(db), cfg, db);   // untimed: warms the statement cache and pages
        std::vector<double> ms;
        for (auto _ : state) {
            // Closing uses up a quote, so each iteration needs a new one; its inserts are kept out
            // of the library's time.
            state.PauseTiming();
            const TPedidoFechamento p = NovoOrcamento(db);
            state.ResumeTiming();
            // A separate clock per iteration, since the percentiles need single samples and the
            // library's own timing covers the whole loop.
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(GravaPedido(p, cfg, db));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        Percentis(state, ms);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// The order's pages as the preview receives them, and the first page laid out as the preview
// paints it (its cells).
void PrimeiraPagina(benchmark::State& state) {
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), nome);
        // One order serves all the iterations, as building its pages can be repeated.
        const int codPed = GravaPedido(NovoOrcamento(db), TConfigFechamento(), db);
        TOpcoesPedido o;
        o.Cabecalho = QStringLiteral("AUTO PECAS");
        o.TipoPV = QStringLiteral("I");
        // An untimed first build, so that the samples do not include first-use costs.
        benchmark::DoNotOptimize(MontaPedido(codPed, o, db));
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            const auto doc = MontaPedido(codPed, o, db);
            // The layout of the first page (index 0) is measured together with the building of the
            // document.
            benchmark::DoNotOptimize(doc->GradePagina(0));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        Percentis(state, ms);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

}  // namespace

BENCHMARK(Fecha)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(100))->Unit(benchmark::kMillisecond)->UseRealTime();
// Takes no engine argument: this case opens the embedded connection itself.
BENCHMARK(PrimeiraPagina)->Iterations(orvbench::Rodadas(50))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    // Comes after NovoBanco, which creates the file, and gives write access so that a server under
    // another account can use it.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        Prepara(db);
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
