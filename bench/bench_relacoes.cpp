// The hand-kept sales list and the fiscal documents: "&Filtrar" over 100,000 entries until the
// grid shows its first screen with the total of all of them (the window's grid reads its model;
// the whole list read through the model is measured apart), and
// "&Imprimir" to page 1 of the fiscal documents over 1,000,000 orders of a year (a third
// invoiced, a third sold at the point of sale with their coupons in this database, a third with
// neither). Embedded engine and a server on loopback (ORVALIS_BENCH_SERVIDOR). Counters: p50/p95
// in milliseconds.
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "reports/sales/RelDocFiscais.h"
#include "reports/sales/RelacaoLancamentos.h"
#include "ApoioBench.h"
#include "Escala.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::relatorios;

namespace {

// Fills one database with customers, sales entries and orders, then times the sales list and the
// fiscal documents report over it. Gera runs once, before the benchmarks, and its row counts come
// from the constants below, which the checks also use. Each benchmark body gets its connection
// from Mede and adds one time in milliseconds per iteration to ms. The index statistics are
// renewed after the load and before the first measurement.
QString g_arquivo;
const int kClientes = orvbench::Tamanho(5000, 200);
const int kLancamentos = orvbench::Tamanho(100000, 2000);
const int kPedidos = orvbench::Tamanho(1000000, 6000);

// The total comes from TotalRelacao, a call of its own on the database, and not from the model's
// rows, so the time covers both the list and its sum.
void ListaDeVendas(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        relacao::TModeloLancamentos modelo(relacao::TRelacao::Vendas);
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            modelo.Abre({}, db);
            const QString total = relacao::TextoTotal(relacao::TotalRelacao(relacao::TRelacao::Vendas, {}, db));
            // What the grid paints first: its visible rows.
            for (int r = 0; r < 20; ++r)
                for (int c = 0; c < 9; ++c) benchmark::DoNotOptimize(modelo.data(modelo.index(r, c), Qt::DisplayRole));
            // The sample is taken before the check, so the test for an empty list is not part of
            // the time.
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (modelo.Linhas().isEmpty() || total.isEmpty()) st.SkipWithError("lista vazia");
        }
    });
}

// LeTudo is what separates this from ListaDeVendas: it makes the model read through to the end.
// The empty filter admits all entries, so the row count must equal kLancamentos.
void ListaDeVendasInteira(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        relacao::TModeloLancamentos modelo(relacao::TRelacao::Vendas);
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            modelo.Abre({}, db);
            modelo.LeTudo();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (modelo.Linhas().size() != kLancamentos) st.SkipWithError("lista incompleta");
        }
    });
}

void DocumentosFiscais(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        // The coupons are in the same database as the orders, so the function that would supply
        // another connection returns an empty QSqlDatabase.
        const docfiscais::TFonteCupons fonte{QStringLiteral("S"), [] { return QSqlDatabase(); }};
        for (auto _ : st) {
            // The helper does the timing here, because the interval ends when the first page shows
            // and not when the report call returns. The period covers all generated orders, dated
            // 1 January plus 0 to 364 days.
            const double t = orvbench::MsAtePrimeiraPagina(
                [&] { docfiscais::ImprimeDocFiscais({QStringLiteral("01/01/2026"), QStringLiteral("31/12/2026")}, fonte, db); });
            // A negative time means the preview never opened; returning keeps that value out of
            // the samples.
            if (t < 0) {
                st.SkipWithError("a visualização não abriu antes do fim do trabalho");
                return;
            }
            ms.push_back(t);
        }
    });
}

void Gera() {
    QSqlDatabase db = AbreConexao(orvbench::ParametrosBench(g_arquivo, false), QStringLiteral("prep"));
    ExecutaSQL(QStringLiteral("Update Config Set TipoPDV = 'S'"), {}, db);
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= %1) DO BEGIN "
                                       "INSERT INTO CLIENTES (CODCLI, NOMECLI) VALUES (:I, 'CLIENTE ' || LPAD(:I, 6, '0')); I = I + 1; END")
                            .arg(kClientes));
    // Rows go in at most 10,000 per block. The second test in each WHILE stops the last block at
    // the total: with 2,000 entries the only block ends at 2,000, not 10,000.
    const int bloco = 10000;
    // MOD spreads the entries: customers run from 1 to kClientes, dates go back 0 to 364 days from
    // 18 December 2026, and only even entries have a payment date.
    for (int d = 1; d <= kLancamentos; d += bloco)
        orvbench::Bloco(db, QStringLiteral("I = %1; WHILE (I < %1 + %2 AND I <= %3) DO BEGIN "
                                           "INSERT INTO RELVENDAS (DATALANC, CODCLI, NUMDOC, VALOR, CLASSIFICACAO, DATAVENC, DATAPAGTO) "
                                           "VALUES (DATE '2026-12-18' - MOD(:I, 365), MOD(:I, %4) + 1, 'DOC' || :I, 1000 + MOD(:I, 97), "
                                           "IIF(MOD(:I, 3) = 0, 'PECAS', 'SERVICO'), DATE '2026-12-18' - MOD(:I, 365), "
                                           "IIF(MOD(:I, 2) = 0, DATE '2026-12-18', NULL)); I = I + 1; END")
                                .arg(d)
                                .arg(bloco)
                                .arg(kLancamentos)
                                .arg(kClientes));
    // P modulo 3 picks the kind of order. P = 3 writes an invoice and then the order that names it
    // in CODNF, P = 4 writes an order with its coupon, and P = 5 writes an order alone. The block
    // uses P, C and D, so it passes their declarations itself.
    for (int d = 1; d <= kPedidos; d += bloco)
        orvbench::Bloco(db,
                        QStringLiteral("P = %1; WHILE (P < %1 + %2 AND P <= %3) DO BEGIN "
                                       "D = DATE '2026-01-01' + MOD(P, 365); C = MOD(P, %4) + 1; "
                                       "IF (MOD(P, 3) = 0) THEN BEGIN "
                                       "  INSERT INTO NFVENDA (NUMNF, CODCLI, DATAEMI, TOTALNOTA, STATUS) VALUES (:P, :C, :D, 500, -1); "
                                       "  INSERT INTO PEDIDOS (CODPED, CODCLI, DATA, CANCELADO, TOTALPED, CODNF) VALUES (:P, :C, :D, 'N', 500, :P); END "
                                       "ELSE IF (MOD(P, 3) = 1) THEN BEGIN "
                                       "  INSERT INTO PEDIDOS (CODPED, CODCLI, DATA, CANCELADO, TOTALPED, CODPEDECF) VALUES (:P, :C, :D, 'N', 300, :P); "
                                       "  INSERT INTO PDVCUPOMFISCAL (CODCUPOM, CCF, COO, TOTAL, DATA, CODPED, STATUS) VALUES (:P, :P, :P, 300, :D, :P, 'P'); END "
                                       "ELSE INSERT INTO PEDIDOS (CODPED, CODCLI, DATA, CANCELADO, TOTALPED) VALUES (:P, :C, :D, 'N', 100); "
                                       "P = P + 1; END")
                            .arg(d)
                            .arg(bloco)
                            .arg(kPedidos)
                            .arg(kClientes),
                        QStringLiteral("DECLARE P INTEGER; DECLARE C INTEGER; DECLARE D DATE;"));
    // Firebird does not update index selectivity as rows are inserted, and its optimizer would
    // plan from the figures of empty tables. This must therefore follow the load. SET STATISTICS
    // is not allowed directly in a block, hence EXECUTE STATEMENT, and TRIM removes the padding of
    // the system name column.
    orvbench::Bloco(db, QStringLiteral("FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN "
                                       "('PEDIDOS', 'CLIENTES', 'NFVENDA', 'RELVENDAS', 'PDVCUPOMFISCAL') INTO :N DO "
                                       "EXECUTE STATEMENT 'SET STATISTICS INDEX ' || :N;"),
                    QStringLiteral("DECLARE N VARCHAR(63);"));
    FechaConexao(QStringLiteral("prep"));
}

}  // namespace

// Real time is reported because work done in a server process does not show in this program's CPU
// time.
#define ORV_BENCH(f) BENCHMARK(f)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime()
ORV_BENCH(ListaDeVendas);
ORV_BENCH(ListaDeVendasInteira);
ORV_BENCH(DocumentosFiscais);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    g_arquivo = orvbench::CriaBancoBench(pasta);
    try {
        Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    // The connection is removed here and not in Gera, where the local db would still refer to it.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
