// The buyer's whole-catalogue tools: the ABC classification, a pricing run built from a period and
// the manual purchase list, embedded and, when ORVALIS_BENCH_SERVIDOR is set, on the server
// (scripts/bench.sh).
//
//   bench_curvaabc
//
// The database is generated inside Firebird (EXECUTE BLOCK loops) into
// /tmp/orvalis-bench-curvaabc-<schema version>.fdb (ORVALIS_BENCH_CURVAABC_BD to change) and reused
// by later runs. 100,000 products (a third below their minimum stock, one in seven never moved),
// 1,000,000 sales orders of one item over the last 90 days paid with a turnover form, the curves
// A 80, B 15, C 5 and an inactivity curve of 6 months.
//
// Measured (p50/p95 in milliseconds as counters):
//   - Classificacao: every product classified in one transaction; target < 30 s;
//   - Precificacao: a pricing run built from the 90 days' sales; target < 10 s;
//   - CompraManual: the list of products below their minimum with what is on order; target < 2 s.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"
#include "foundation/Conexao.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "purchasing/orders/CompraManual.h"
#include "purchasing/orders/CurvaABC.h"
#include "purchasing/orders/Precificacao.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace orv;
using namespace orv::compras;

namespace {

// Sales spread their product codes by the remainder on this number, so codes 1 to kProdutos have
// to exist before the sales are loaded.
const int kProdutos = orvbench::Tamanho(100000, 300);
const int kVendas = orvbench::Tamanho(1000000, 5000);
// Empty until main fills it in; Gera and the benchmarks read it, so none of them may run before
// that.
QString g_arquivo;

// Fills an empty database in order of dependence: lookup tables, the open purchase order, the
// products with their order lines, then the sales. The inner block destroys the load object and
// the QSqlDatabase handle before ConcluiBancoGerado gets the same connection name, because Qt
// wants no handle alive when a connection is removed.
void Gera() {
    std::fprintf(stderr, "Gerando o catálogo e as vendas em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    {
        QSqlDatabase db = orvbench::NovoBancoGerado(g_arquivo, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal, GiroAuto) Values (1, 'DINHEIRO', 'S')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (1, 'FABRICANTE UM')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GRUPO')"), {}, db);
        for (const char* c : {"('A', 1, 80, NULL)", "('B', 2, 15, NULL)", "('C', 3, 5, NULL)", "('I', 9, NULL, 6)"})
            ExecutaSQL(QStringLiteral("Insert Into Curvas (Curva, Ordem, Percent, Inatividade) Values ") + QLatin1String(c), {}, db);
        // Products point here with MOD(:I, 60) + 1, which gives 1 to 60; the two 60s have to
        // change together.
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 60) DO BEGIN "
                                           "INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU, APLICACAO) "
                                           "VALUES (:I, 'PECA ' || :I, 1, 1, 0); I = I + 1; END"));
        ExecutaSQL(QStringLiteral("Insert Into Fornecedores (CodFor, NomeFor) Values (1, 'FORNECEDOR')"), {}, db);
        // Parent of the PEDIDODECOMPRAITENS lines written with the products, so it must come
        // before them.
        ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor) Values (1, Current_Date, 'S', 1)"),
                   {}, db);
        const auto progresso = [&](const QString& t) { std::fprintf(stderr, "  %s (%lld s)\n", qPrintable(t), tempo.elapsed() / 1000); };
        // Names the four tables filled in volume below. The progress function holds tempo by
        // reference, and tempo is declared outside the block, so it outlives the load.
        TCargaEmMassa carga({QStringLiteral("PRODUTOS"), QStringLiteral("PEDIDOS"), QStringLiteral("PEDIDOSITENS"),
                             QStringLiteral("PEDIDODECOMPRAITENS")},
                            db, progresso);
        carga.Lote(QStringLiteral("produtos"), [&] {
            // Stock runs through 0 to 8 against a minimum of 5: product 13 has 4 and is below it,
            // product 14 has 5 and is not. Products divisible by 7 get a null ULTMOV, and those
            // divisible by 30 also get a line of 3 units on purchase order 1, so the manual list
            // meets products both with and without something on order.
            orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                               "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, CODFABR, CODDESCPRO, PREVENDA, PRECUS, "
                                               "MARGLUC, ESTOQUE, ESTMINIMO, ESTMAXIMO, INATIVO, ULTMOV) VALUES (:I, 'P-' || :I, 1, "
                                               "MOD(:I, 60) + 1, 20, 10, 100, MOD(:I, 9), 5, 20, 'N', "
                                               "IIF(MOD(:I, 7) = 0, NULL, CURRENT_TIMESTAMP)); "
                                               "IF (MOD(:I, 30) = 0) THEN INSERT INTO PEDIDODECOMPRAITENS (CODPEDCOMPRA, CODPRO, "
                                               "QTDE, PRECUS) VALUES (1, :I, 3, 10); "
                                               "I = I + 1; END")
                                    .arg(kProdutos));
        });
        // One batch per 100,000 orders; at full size the last goes from 900,001 to 1,000,000. The
        // step and the 99999 belong together, or batches would overlap and repeat CODPED, or leave
        // gaps. The upper limit is cut to kVendas, so a smaller size ends in a short batch
        // although its label still shows the round number.
        for (int de = 1; de <= kVendas; de += 100000) {
            carga.Lote(QStringLiteral("vendas até %1").arg(de + 99999), [&] {
                // Multiplying by 7919 scatters neighbouring orders over the catalogue: of 100,000
                // products, order 1 sells 7920 and order 2 sells 15839. Since 7919 shares no
                // factor with 100,000, each run of 100,000 orders reaches every product once.
                // Every 50th order is cancelled and, with kProdutos a multiple of 50, those always
                // land on the same products (1, 51, 101 and so on), which therefore have no valid
                // sale. Dates go back 0 to 89 days from the day of generation.
                orvbench::Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                                   "INSERT INTO PEDIDOS (CODPED, CODFINAL, DATA, CANCELADO, DESCONTO, TOTALPED) "
                                                   "VALUES (:I, 1, DATEADD(DAY, -MOD(:I, 90), CURRENT_DATE), "
                                                   "IIF(MOD(:I, 50) = 0, 'S', 'N'), 0, 20); "
                                                   "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO, PRECUS) "
                                                   "VALUES (:I, MOD(:I * 7919, %3) + 1, MOD(:I, 5) + 1, 20, 0, 10); "
                                                   "I = I + 1; END")
                                        .arg(de)
                                        .arg(std::min(de + 99999, kVendas))
                                        .arg(kProdutos));
            });
        }
        // Called while db is still open, after the last batch.
        carga.Conclui();
    }
    orvbench::ConcluiBancoGerado(g_arquivo, QStringLiteral("gera"));
    std::fprintf(stderr, "Pronto em %lld s.\n", tempo.elapsed() / 1000);
}

void Classificacao(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        const QDate hoje = QDate::currentDate();
        for (auto _ : st) {
            QElapsedTimer c;
            c.start();
            int passos = 0;
            // The callback just counts its calls, which adds next to nothing to the time and
            // proves that progress was reported.
            const int n = ClassificaCurvaABC(hoje.addDays(-90), hoje, hoje, db, [&](int, int) { ++passos; });
            ms.push_back(c.nsecsElapsed() / 1e6);
            // Checked after the clock is read, so an empty result fails the benchmark instead of
            // passing for a fast one. SkipWithError does not leave the loop by itself, hence the
            // break.
            if (n == 0 || passos == 0) {
                st.SkipWithError("a classificação não trouxe produtos");
                break;
            }
        }
    });
}

void Precificacao(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        const QDate hoje = QDate::currentDate();
        for (auto _ : st) {
            QElapsedTimer c;
            c.start();
            const TPrecificacao p = MontaPrecificacao(hoje.addDays(-90), hoje, hoje, db);
            // The totals are part of the measured time; DoNotOptimize keeps the compiler from
            // dropping a result that nobody reads.
            benchmark::DoNotOptimize(CalculaTotais(p.Itens, {}, true).TotalVendas);
            ms.push_back(c.nsecsElapsed() / 1e6);
            if (p.Itens.empty()) {
                st.SkipWithError("a precificação não trouxe itens");
                break;
            }
        }
    });
}

void CompraManual(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            QElapsedTimer c;
            c.start();
            const auto l = ListaCompraManual(db);
            // The sample is taken while the list is still alive, so freeing it is not counted.
            ms.push_back(c.nsecsElapsed() / 1e6);
            if (l.empty()) {
                st.SkipWithError("a lista veio vazia");
                break;
            }
        }
    });
}

}  // namespace

// The iteration count is set by hand, since one classification goes over the whole catalogue; the
// percentiles come from just these few samples.
BENCHMARK(Classificacao)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(3))->Unit(benchmark::kMillisecond);
BENCHMARK(Precificacao)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond);
BENCHMARK(CompraManual)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The schema version in the default name gives each version its own file, so a database with
    // an older structure is not picked up after an upgrade.
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_CURVAABC_BD",
                                        QStringLiteral("/tmp/orvalis-bench-curvaabc-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    return orvbench::PrincipalComArquivo(&argc, argv, g_arquivo, Gera);
}
