// The buyer's figures over a year of sales: the purchase need of the whole catalogue with its
// similars, the analysis of one product, and the items of a large purchase order, embedded and,
// when ORVALIS_BENCH_SERVIDOR is set, on the server (scripts/bench.sh).
//
//   bench_compras
//
// The database is generated inside Firebird (EXECUTE BLOCK loops) into
// /tmp/orvalis-bench-compras-<schema version>.fdb (ORVALIS_BENCH_COMPRAS_BD to change) and reused by
// later runs; delete the file to generate it again. 20,000 products of two makes, each listing the
// next one as a similar; 1,000,000 sales orders of one item over the last year, paid with a form
// counted in the turnover; one purchase order of 2,000 items.
//
// Measured (p50/p95 in milliseconds as counters):
//   - Necessidade: the grouped need of every product (20,000 with their similars); target < 10 s;
//   - NecessidadeInstrucoes: beside it, the four statements it runs (the selection, the year's
//     turnover by product, the month's sales, every selected product's similars), bare through Qt's
//     driver with every row and column fetched; each statement's p50 as a counter of its own;
//   - Analise: one product added to the analysis (turnover, need, similars) with its unregistered
//     similar codes and twelve months of sales; target < 200 ms;
//   - Pedido2000: the items of the 2,000-item order read with their totals; target < 500 ms.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"
#include "foundation/Conexao.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "purchasing/orders/AnaliseCompra.h"
#include "purchasing/orders/PedidosCompra.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace orv;
using namespace orv::compras;

namespace {

const int kProdutos = orvbench::Tamanho(20000, 300);
const int kVendas = orvbench::Tamanho(1000000, 5000);
// Capped by kProdutos where it is used, since each item of the purchase order is a different
// product.
const int kItensPedido = orvbench::Tamanho(2000, 50);
QString g_arquivo;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) { orvbench::Bloco(db, corpo); }

// Builds the database under a ".novo" name and renames it only when complete. main looks only for
// the final name, so an interrupted generation is never reused as if it were whole.
void Gera() {
    std::fprintf(stderr, "Gerando as vendas em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    // Clears what an interrupted generation may have left, so the new database starts from no
    // file.
    QFile::remove(p.PathBD);
    orvbench::NovoBanco(p);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        // Every sale is paid with form 1. Its GiroAuto 'S' is what kGiro filters on; with another
        // value the turnover would come back empty.
        ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal, GiroAuto) Values (1, 'DINHEIRO', 'S')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (1, 'FABRICANTE UM')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (2, 'FABRICANTE DOIS')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GRUPO')"), {}, db);
        // Sixty descriptions, to match the MOD(:I, 60) + 1 that the products use.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 60) DO BEGIN "
                                 "INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU, APLICACAO) "
                                 "VALUES (:I, 'PECA ' || :I, 1, 1, 0); I = I + 1; END"));
        const auto progresso = [&](const QString& t) { std::fprintf(stderr, "  %s (%lld s)\n", qPrintable(t), tempo.elapsed() / 1000); };
        // Names the four large tables up front; the batches run through Lote, and Conclui follows
        // the last of them, before the connection closes.
        TCargaEmMassa carga({QStringLiteral("PRODUTOS"), QStringLiteral("SIMILARES"), QStringLiteral("PEDIDOS"),
                             QStringLiteral("PEDIDOSITENS")},
                            db, progresso);
        // The similars form a ring. Product 1 has reference P-1 and make 2, and lists P-2 under
        // make 1; the last product wraps round to P-1 under make 2. The make is worked out from
        // the listed product's number, so it always matches that product's own row.
        carga.Lote(QStringLiteral("produtos"), [&] {
            // Product I lists the next one's reference under its make: each is the similar of the one before.
            Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                     "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, CODFABR, CODDESCPRO, PREVENDA, PRECUS, ESTOQUE, "
                                     "INATIVO, GRUPOSIM) VALUES (:I, 'P-' || :I, MOD(:I, 2) + 1, MOD(:I, 60) + 1, 20, 10, MOD(:I, 7), "
                                     "'N', IIF(MOD(:I, 3) = 0, 'A', NULL)); "
                                     "INSERT INTO SIMILARES (CODPRO, CODSIM, CODFABR, COTAR) "
                                     "VALUES (:I, 'P-' || (MOD(:I, %1) + 1), MOD(MOD(:I, %1) + 1, 2) + 1, 'N'); "
                                     "I = I + 1; END")
                          .arg(kProdutos));
        });
        // Batches of 100,000 orders; the min below stops the last one at kVendas, so a small run
        // of 5,000 takes a single batch.
        for (int de = 1; de <= kVendas; de += 100000) {
            carga.Lote(QStringLiteral("vendas até %1").arg(de + 99999), [&] {
                // Sales fall on the generation day and the 364 days before it. These dates stay
                // fixed in a reused file while the measured year moves with today, so an older
                // file yields less turnover. 7919 shares no factor with kProdutos, so 1,000,000
                // sales give each of 20,000 products 50. Cancelled orders are the multiples of 50,
                // which always land on the same products: order 20000 sells product 1, and so do
                // only cancelled ones. Those 400 products have no valid sale.
                Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                         "INSERT INTO PEDIDOS (CODPED, CODFINAL, DATA, CANCELADO) "
                                         "VALUES (:I, 1, DATEADD(DAY, -MOD(:I, 365), CURRENT_DATE), IIF(MOD(:I, 50) = 0, 'S', 'N')); "
                                         "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO) "
                                         "VALUES (:I, MOD(:I * 7919, %3) + 1, 1, 20, 0); "
                                         "I = I + 1; END")
                              .arg(de)
                              .arg(std::min(de + 99999, kVendas))
                              .arg(kProdutos));
            });
        }
        // Order 1 is the one Pedido2000 reads. At full size it has 2,000 items of 3 x 10.5, which
        // is 63,000 in all.
        carga.Lote(QStringLiteral("pedido de compra"), [&] {
            ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompra (CodPedCompra, Data) Values (1, CURRENT_DATE)"), {}, db);
            Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO PEDIDODECOMPRAITENS (CODPEDCOMPRA, CODPRO, "
                                     "QTDE, PRECUS, COTAR) VALUES (1, :I, 3, 10.5, 'S'); I = I + 1; END")
                          .arg(std::min(kItensPedido, kProdutos)));
        });
        carga.Conclui();
        FechaConexao(QStringLiteral("gera"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    // QFile::rename does not overwrite, so a file already at the final name has to go first. The
    // connection is closed by now.
    QFile::remove(g_arquivo);
    QFile::rename(g_arquivo + QStringLiteral(".novo"), g_arquivo);
    std::fprintf(stderr, "Pronto em %lld s.\n", tempo.elapsed() / 1000);
}

// Takes a copy, because sorting would lose the order of the laps. The index is rounded down: 50
// laps give p50 at index 25 and p95 at 47; with 5 laps p95 is index 4, the slowest. The empty
// check also keeps size() - 1 from wrapping round.
void Percentis(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// Opens the unnamed connection that the purchasing functions and Bare work on, then loads the
// settings, which are read from that database. On false nothing was opened and the caller returns
// at once; on true the caller must end with FechaConexao.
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

// The turnover period, from 365 days ago to today. kGiro excludes the first day and includes the
// last, so it spans exactly 365 days, the same number the generated sales are spread over.
TPeriodoCompra Ano() {
    const QDate hoje = QDate::currentDate();
    return {hoje.addDays(-365), hoje, 1, kMeses};
}

// Runs the whole need through the application's own function, with no filter narrowing the
// products. Only that call is inside the lap; building the filter and checking the result are not.
void Necessidade(benchmark::State& state) {
    if (!Abre(state)) return;
    std::vector<double> ms;
    for (auto _ : state) {
        TFiltroNecessidade f;
        f.Periodo = Ano();
        f.Agrupada = true;
        f.Estilo = TEstiloNecessidade::ComESemNecessidade;
        QElapsedTimer c;
        c.start();
        int passos = 0;
        // The progress callback answers true each time, so it never asks for the work to stop.
        const TAnalise a = FiltraNecessidade(f, QDate::currentDate(), [&](int, int) {
            ++passos;
            return true;
        });
        ms.push_back(c.nsecsElapsed() / 1e6);
        // An empty result would look like a very fast one, so it fails the run. SkipWithError does
        // not leave the loop by itself, hence the break; the connection is still closed below.
        if (a.Produtos.empty() || a.Similares.empty()) {
            state.SkipWithError("a necessidade não trouxe produtos e similares");
            break;
        }
        benchmark::DoNotOptimize(passos);
    }
    Percentis(state, ms);
    FechaConexao();
}

// The statements of Necessidade's filter (no narrowing), as the need runs them.
const char* const kSelecao =
    "Select P.CodPro, P.ReferenciaInterna, P.CodProFabr, D.DescDescPro, F.DesFabr, P.InfCompl, P.Local, P.Curva, "
    "P.GrupoSim, P.CodFabr, P.Precus, P.PreVenda, P.MargLuc, P.Estoque, P.EstMinimo, P.DtUltEntrada, P.CustoUltEntrada "
    "From Produtos P Left Join DescProd D On D.CodDescPro = P.CodDescPro Left Join Fabricantes F On F.CodFabr = P.CodFabr "
    "Where P.CodPro > 0 and ((P.GeraCompra = 'S') or (P.GeraCompra is null) or (P.GeraCompra = '')) and P.Inativo <> 'S' "
    "Order By P.CodProFabr";
const char* const kGiro =
    "Select PI.CodPro, Sum(PI.Qtd) From PedidosItens PI Join Pedidos PV On PV.CodPed = PI.CodPed "
    "Join Finalizadoras FN On FN.CodFinal = PV.CodFinal "
    "Where FN.GiroAuto = 'S' and PV.Cancelado = 'N' and ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or "
    "(PI.GeraCompra = '')) and PV.Data > ? and PV.Data <= ? Group By PI.CodPro";
// Unlike kGiro, both ends of the period count and there is no join to the payment forms, so sales
// paid with any form are summed.
const char* const kMes =
    "Select PI.CodPro, Sum(PI.Qtd) From PedidosItens PI Join Pedidos PV On PV.CodPed = PI.CodPed Where PV.Cancelado = 'N' "
    "and ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or (PI.GeraCompra = '')) and PV.Data >= ? and PV.Data <= ? "
    "Group By PI.CodPro";
// Looks the list up backwards: P2 is a product whose own list names P. For product 2 the row found
// is product 1's, which lists P-2. S2 then asks whether P lists P2 in return; product 2 lists only
// P-3, so Cotar comes back null. The ring gives one row per selected product.
const char* const kSimilares =
    "Select P.CodPro, P2.CodPro, P2.CodProFabr, P2.CodFabr, F2.DesFabr, P2.Estoque, P2.Precus, P2.PreVenda, P2.MargLuc, "
    "P2.ReferenciaInterna, D2.DescDescPro, P2.DtUltEntrada, S2.Cotar, P2.GrupoSim From Produtos P "
    "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
    "Join Similares S On S.CodSim = P.CodProFabr and S.CodFabr = P.CodFabr and S.CodPro <> P.CodPro and S.CodSim <> '' "
    "Join Produtos P2 On P2.CodPro = S.CodPro Left Join Fabricantes F2 On F2.CodFabr = P2.CodFabr "
    "Left Join DescProd D2 On D2.CodDescPro = P2.CodDescPro "
    "Left Join Similares S2 On S2.CodPro = P.CodPro and S2.CodSim = P2.CodProFabr and S2.CodFabr = P2.CodFabr "
    "Where P.CodPro > 0 and ((P.GeraCompra = 'S') or (P.GeraCompra is null) or (P.GeraCompra = '')) and P.Inativo <> 'S' ";

// One statement run bare: prepared, executed, every row and column read. Its rows.
int Bare(const char* sql, const QVariantList& valores) {
    QSqlQuery q(zcnOrvalis());
    // Rows are read once, in order, so Qt need not keep those already passed.
    q.setForwardOnly(true);
    if (!q.prepare(QString::fromLatin1(sql))) throw ErroBanco(q.lastError());
    // Values go to the question marks by position, counted from zero.
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (!q.exec()) throw ErroBanco(q.lastError());
    int linhas = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        ++linhas;
        // Fetches each column as a QVariant and keeps the compiler from dropping the read, so the
        // cost of conversion counts.
        for (int c = 0; c < colunas; ++c) benchmark::DoNotOptimize(q.value(c));
    }
    return linhas;
}

// Runs the four statements one after the other, timing each one and the whole group. Set against
// Necessidade, the total shows how much of the need is database work and how much is the
// application's own.
void NecessidadeInstrucoes(benchmark::State& state) {
    if (!Abre(state)) return;
    const QDate hoje = QDate::currentDate();
    const TPeriodoCompra ano = Ano();
    std::vector<double> ms, sel, giro, mes, sims;
    // Adds the lap of one statement to its own vector and hands back the row count, which is
    // checked once the group's lap is over.
    const auto mede = [](std::vector<double>& v, const std::function<int()>& f) {
        QElapsedTimer c;
        c.start();
        const int n = f();
        v.push_back(c.nsecsElapsed() / 1e6);
        return n;
    };
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        const int produtos = mede(sel, [] { return Bare(kSelecao, {}); });
        mede(giro, [&] { return Bare(kGiro, {ano.GiroIni, ano.GiroFim}); });
        // From the first of the current month to today; on the first day of a month that is a
        // single day.
        mede(mes, [&] { return Bare(kMes, {QDate(hoje.year(), hoje.month(), 1), hoje}); });
        const int similares = mede(sims, [] { return Bare(kSimilares, {}); });
        ms.push_back(c.nsecsElapsed() / 1e6);
        if (produtos == 0 || similares == 0) {
            state.SkipWithError("as instruções não trouxeram produtos e similares");
            break;
        }
    }
    Percentis(state, ms);
    // Same middle element as p50 in Percentis, but an empty list gives 0, so the counter is still
    // written.
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["selecao_ms"] = mediana(sel);
    state.counters["giro_ms"] = mediana(giro);
    state.counters["mes_ms"] = mediana(mes);
    state.counters["similares_ms"] = mediana(sims);
    FechaConexao();
}

void Analise(benchmark::State& state) {
    if (!Abre(state)) return;
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        // Jumps about the catalogue so that laps do not hit neighbouring rows: 1, 4730, 9459 and
        // so on for 20,000 products. No product repeats within 20,000 laps, and the multiplication
        // fits an int up to i = 20505.
        const int cod = 1 + (i++ * 104729) % kProdutos;
        QElapsedTimer c;
        c.start();
        TAnalise a;
        AdicionaProdutoAnalise(a, cod, Ano(), QDate::currentDate());
        // These two look-ups belong to the lap; their results are passed on so that they are not
        // optimised away.
        benchmark::DoNotOptimize(SimilaresNaoCadastrados(cod).size());
        benchmark::DoNotOptimize(HistoricoDozeMeses(cod, QDate::currentDate()).Total);
        ms.push_back(c.nsecsElapsed() / 1e6);
        // The ring of similars gives every product one, so an empty list means the data or the
        // look-up is wrong.
        if (a.Similares.empty()) {
            state.SkipWithError("produto sem similar");
            break;
        }
    }
    Percentis(state, ms);
    FechaConexao();
}

void Pedido2000(benchmark::State& state) {
    if (!Abre(state)) return;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        const auto itens = ItensPedidoCompra(1);
        benchmark::DoNotOptimize(TotalItens(itens));
        ms.push_back(c.nsecsElapsed() / 1e6);
        // The same min as in Gera, so the expected count is right at either size.
        if (int(itens.size()) != std::min(kItensPedido, kProdutos)) {
            state.SkipWithError("o pedido não veio inteiro");
            break;
        }
    }
    Percentis(state, ms);
    FechaConexao();
}

}  // namespace

BENCHMARK(Necessidade)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond);
BENCHMARK(NecessidadeInstrucoes)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond);
BENCHMARK(Analise)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(50))->Unit(benchmark::kMillisecond);
BENCHMARK(Pedido2000)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(30))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The version in the name makes a newer schema look for another file, and so generate it,
    // instead of opening one with old tables.
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_COMPRAS_BD",
                                        QStringLiteral("/tmp/orvalis-bench-compras-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // Lets a script prepare the file without measuring; the variable only has to be set, even to
    // nothing.
    if (qEnvironmentVariableIsSet("ORVALIS_BENCH_SO_GERA")) return 0;
    // The server runs as another user: it must be able to read and write the file.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                         QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    // An exception thrown inside a benchmark ends the run with its message and exit code 1.
    try {
        return orvbench::Executa(&argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
