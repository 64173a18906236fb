// The sales-order window over a shop's history: loading an order of 50 lines into the window, and
// the first screen of the order search over 1,000,000 generated orders, embedded and, when
// ORVALIS_BENCH_SERVIDOR is set, on the server (scripts/bench.sh).
//
//   bench_pedidos
//
// The database is generated inside Firebird (EXECUTE BLOCK loops) into /tmp/orvalis-bench-pedidos-<schema version>.fdb
// (ORVALIS_BENCH_PEDIDOS_BD to change) and reused by later runs; delete the file to generate it
// again. 20,000 customers, five sellers, 1,000,000 orders over five years (about 550 a day), each
// with one product line and every tenth with a service; order 1,000,001 has 50 product lines.
//
// Measured (p50/p95 in milliseconds as counters):
//   - CarregaPedido50: the window's load of the 50-line order (read, totals, grids); target < 100 ms;
//   - PorNumero: the order field's look-up by number; PorCliente: the search's first screen (200
//     rows) of a customer's orders; PorPeriodo: the first screen of one month; Todos: the first
//     screen with no filter. Target: first screen < 200 ms at p95.
#include "ApoioBench.h"
#include "Escala.h"
#include "shell/AtualizaBanco.h"
#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"
#include "foundation/Conexao.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "sales/pedidos/LocalizaPedido.h"
#include "sales/windows/untPV.h"
#include "shell/BancoNovo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orv;
using namespace orv::vendas;

namespace {

// Builds an order history once and then times the order window and the order search on it. main
// calls Gera only when the file is absent, opens the file's permissions and starts the runner.
// Each benchmark passes through Abre, which opens the default connection or skips the run, then
// gathers its samples and ends with Percentis and FechaConexao. The three filtered searches share
// Pesquisa and differ only in the filter they fill in. The sizes below drive both the generated
// rows and the keys the benchmarks ask for, so the file and the run must agree on them.
const int kClientes = orvbench::Tamanho(20000, 2000);
const int kPedidos = orvbench::Tamanho(1000000, 20000);
// One past the generated range, so the loop in Gera never inserts the same number.
const int kPedido50 = kPedidos + 1;
// First day of the history. At 548 orders a day, 1,000,000 orders end on 30 December 2025, which
// covers the 60 months PorPeriodo walks through.
const QDate kInicio(2021, 1, 1);
QString g_arquivo;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) { orvbench::Bloco(db, corpo); }

// Everything is written to a ".novo" file that takes the final name only as the last step. main
// tests just for the file's existence, so a generation that stopped halfway must never be found
// under that name.
void Gera() {
    std::fprintf(stderr, "Gerando os pedidos em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    // A stopped generation may have left a partial file; this one starts from nothing.
    QFile::remove(p.PathBD);
    orvbench::NovoBanco(p);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal) Values (1, 'DINHEIRO')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                                  "Values (1, 'A VISTA', 0, 0, 'S', 'N')"),
                   {}, db);
        // Five sellers, because the orders below pick theirs with MOD(:I, 5) + 1.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 5) DO BEGIN INSERT INTO VENDEDORES (CODVEN, NOMEVEN, ATIVO) "
                                 "VALUES (:I, 'VENDEDOR ' || :I, 'S'); I = I + 1; END"));
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (1, 'FABRICANTE')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GRUPO')"), {}, db);
        // Sixty products, matching the MOD(:I, 60) + 1 of the order lines; the 50-line order uses
        // the first 50.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 60) DO BEGIN "
                                 "INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU, APLICACAO) VALUES (:I, 'PECA ' || :I, 1, 1, 0); "
                                 "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, CODFABR, CODDESCPRO, PREVENDA, PRECUS, ESTOQUE) "
                                 "VALUES (:I, 'P-' || :I, 1, :I, 10 + :I, 5 + :I, 100); I = I + 1; END"));
        const auto progresso = [&](const QString& t) { std::fprintf(stderr, "  %s (%lld s)\n", qPrintable(t), tempo.elapsed() / 1000); };
        // Only the four large tables go through the bulk load. The small ones are filled before it
        // because the orders refer to their codes.
        TCargaEmMassa carga({QStringLiteral("CLIENTES"), QStringLiteral("PEDIDOS"), QStringLiteral("PEDIDOSITENS"),
                             QStringLiteral("PEDIDOSSERVICOS")},
                            db, progresso);
        // Customers go in before the orders that carry their codes.
        carga.Lote(QStringLiteral("clientes"), [&] {
            Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO CLIENTES (CODCLI, NOMECLI, INATIVO) "
                                     "VALUES (:I, 'CLIENTE ' || LPAD(:I, 6, '0'), 'N'); I = I + 1; END")
                          .arg(kClientes));
        });
        // Each pass is one batch of up to 100,000 orders. The std::min below cuts the last one, so
        // with 20,000 orders the only batch stops at 20,000 although its label says 100000.
        for (int de = 1; de <= kPedidos; de += 100000) {
            carga.Lote(QStringLiteral("pedidos até %1").arg(de + 99999), [&] {
                // Every column derives from the order number, so each generation gives the same
                // rows. Order 549 gets customer 549 * 7919 mod 20000 + 1 = 7532, seller 5 and day
                // 548 / 548 = 1, that is 2 January 2021. 7919 shares no factor with 20,000, so the
                // orders spread evenly, 50 to a customer. Every 50th order is cancelled, and those
                // also have a service, since 50 is a multiple of 10.
                Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                         "INSERT INTO PEDIDOS (CODPED, CODCLI, CODVEN, CODFINAL, CODCONDPAG, DATA, HORA, CANCELADO, DESCONTO, "
                                         "VALFRETE, VALDESPACE, TOTALPED, TOTALITENS, TOTALSERVICOS, OBSERVACAO) VALUES "
                                         "(:I, MOD(:I * 7919, %3) + 1, MOD(:I, 5) + 1, 1, 1, DATEADD(DAY, (:I - 1) / 548, DATE '%4'), "
                                         "'10:00:00', IIF(MOD(:I, 50) = 0, 'S', 'N'), 0, 0, 0, 30, 30, 0, 'PEDIDO ' || :I); "
                                         "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO, PRECOINF) "
                                         "VALUES (:I, MOD(:I, 60) + 1, 1, 30, 0, 30); "
                                         "IF (MOD(:I, 10) = 0) THEN INSERT INTO PEDIDOSSERVICOS (CODPED, ITEM, DESCSERV, QTD, PRECOINF, "
                                         "VALOR, DESCONTO, CANCELADO) VALUES (:I, 1, 'SERVICO', 1, 20, 20, 0, 'N'); "
                                         "I = I + 1; END")
                              .arg(de)
                              .arg(std::min(de + 99999, kPedidos))
                              .arg(kClientes)
                              .arg(kInicio.toString(Qt::ISODate)));
            });
        }
        carga.Lote(QStringLiteral("pedido de 50 itens"), [&] {
            // Dated after the last generated day, so none of the months in PorPeriodo includes it.
            ExecutaSQL(QStringLiteral("Insert Into Pedidos (CodPed, CodCli, CodVen, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, "
                                      "ValFrete, ValDespAce, TotalPed, TotalItens, TotalServicos) "
                                      "Values (?, 1, 1, 1, 1, '2026-01-10', '10:00:00', 'N', 5, 10, 0, 0, 0, 0)"),
                       {kPedido50}, db);
            // Products 1 to 50, one line each. CarregaPedido50 counts exactly 50 lines, so the two
            // numbers change together.
            Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 50) DO BEGIN INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO, "
                                     "PRECOINF, PRECUS) VALUES (%1, :I, 2, 10 + :I, 5, 10 + :I, 5); I = I + 1; END")
                          .arg(kPedido50));
        });
        // Ends the bulk load, bringing its indexes back, while the connection is still open; the
        // searches are meant to be timed with them.
        carga.Conclui();
        FechaConexao(QStringLiteral("gera"));
    }
    // Waits until the block has destroyed db and carga, as Qt expects no copy of the connection to
    // remain in use.
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    // QFile::rename does not overwrite, so any file at the target has to go first.
    QFile::remove(g_arquivo);
    QFile::rename(g_arquivo + QStringLiteral(".novo"), g_arquivo);
    std::fprintf(stderr, "Pronto em %lld s.\n", tempo.elapsed() / 1000);
}

// Takes the list by value because it sorts it. With 100 samples p50 is ms[50] and p95 is ms[95];
// an empty list sets no counters.
void Percentis(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// On false the run is already marked as skipped and nothing was opened, so the caller just
// returns. On true the caller owes a FechaConexao.
bool Abre(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return false;
    }
    AbreConexao(Parametros(servidor));
    cdsConfig().Carrega();
    return true;
}

void CarregaPedido50(benchmark::State& state) {
    if (!Abre(state)) return;
    std::vector<double> ms;
    {
        // The window lives in this inner scope so that it is destroyed before the connection
        // closes.
        TfrmPV f;
        f.show();
        // Lets the window show and paint once, so that this cost does not fall on the first
        // sample.
        QCoreApplication::processEvents();
        for (auto _ : state) {
            QElapsedTimer c;
            c.start();
            const bool ok = f.CarregaPedido(kPedido50);
            // Inside the timed span on purpose: the repaints that the load queues are part of what
            // is measured.
            QCoreApplication::processEvents();
            ms.push_back(c.nsecsElapsed() / 1e6);
            // A load that fails or brings another number of lines would give a misleading time, so
            // the run is reported as an error instead.
            if (!ok || f.Pedido.Produtos.size() != 50) {
                state.SkipWithError("pedido de 50 itens não carregou");
                break;
            }
        }
    }
    Percentis(state, ms);
    FechaConexao();
}

// One search's first screen, the filter changing each time so no two runs read the same rows.
void Pesquisa(benchmark::State& state, const std::function<void(TFiltroLocalizaPV&, int)>& filtro) {
    if (!Abre(state)) return;
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        TFiltroLocalizaPV f;
        // The filter is filled before the clock starts, so only the search is timed.
        filtro(f, i++);
        QElapsedTimer c;
        c.start();
        // Starts at row 0 and asks for at most 200 rows, one screen.
        const QVector<TPedidoLocalizado> l = LocalizaPedidos(f, 0, 200);
        benchmark::DoNotOptimize(l.size());
        ms.push_back(c.nsecsElapsed() / 1e6);
    }
    Percentis(state, ms);
    FechaConexao();
}

void PorNumero(benchmark::State& state) {
    if (!Abre(state)) return;
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        // Jumps across the whole range instead of reading neighbouring orders: i = 0 gives order
        // 1, i = 1 gives 104730, and i = 10 gives 1047290 mod 1000000 + 1 = 47291.
        const int n = 1 + (i++ * 104729) % kPedidos;
        QElapsedTimer c;
        c.start();
        TLeituraSQL l(QStringLiteral("Select a.CODPED, a.DATA, a.HORA, (Coalesce(a.TOTALPED, 0) + Coalesce(a.VALDESPACE, 0) + "
                                     "Coalesce(a.VALFRETE, 0)) As VALOR from PEDIDOS a where a.CODPED = ?"),
                      {n});
        // Fetching the row counts in the sample along with running the statement.
        benchmark::DoNotOptimize(l.Proxima());
        ms.push_back(c.nsecsElapsed() / 1e6);
    }
    Percentis(state, ms);
    FechaConexao();
}

void PorCliente(benchmark::State& state) {
    // Steps of 131 customers: 1, 132, 263 and so on. 131 shares no factor with 20,000, so no
    // customer repeats within 100 rounds.
    Pesquisa(state, [](TFiltroLocalizaPV& f, int i) { f.CodCli = 1 + (i * 131) % kClientes; });
}

void PorPeriodo(benchmark::State& state) {
    Pesquisa(state, [](TFiltroLocalizaPV& f, int i) {
        // Going one month forward and one day back finds the last day whatever the month's length:
        // i = 13 gives 1 to 28 February 2022. After 60 rounds it starts again at January 2021.
        f.DataIni = kInicio.addMonths(i % 60);
        f.DataFin = f.DataIni.addMonths(1).addDays(-1);
    });
}

void Todos(benchmark::State& state) {
    // With nothing to filter by, only the direction alternates: even rounds descending, odd rounds
    // ascending.
    Pesquisa(state, [](TFiltroLocalizaPV& f, int i) { f.Decrescente = i % 2 == 0; });
}

}  // namespace

// Arg(0) runs embedded and Arg(1) on the server; Abre reads it as range(0). The iteration count is
// set, not left to the library, which also sets how many samples the percentiles rest on.
BENCHMARK(CarregaPedido50)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(100))->Unit(benchmark::kMillisecond);
BENCHMARK(PorNumero)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(200))->Unit(benchmark::kMillisecond);
BENCHMARK(PorCliente)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(100))->Unit(benchmark::kMillisecond);
BENCHMARK(PorPeriodo)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(60))->Unit(benchmark::kMillisecond);
BENCHMARK(Todos)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(40))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Must come before QApplication, whose constructor picks the platform plugin. A value already
    // set is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The default name carries the version, so a new schema gets a file of its own rather than
    // reusing an older one.
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_PEDIDOS_BD", QStringLiteral("/tmp/orvalis-bench-pedidos-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Leaves before the permissions are opened; a later run finds the file and does that itself.
    if (qEnvironmentVariableIsSet("ORVALIS_BENCH_SO_GERA")) return 0;
    // The server runs as another user: it must be able to read and write the file.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                         QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    try {
        return orvbench::Executa(&argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
