// The cash flow over a year, the month overview and the payables report by due date, on 1,000,000
// receivable and 200,000 payable instalments, with cheques, card receipts and five cost units.
// Embedded engine and a server on loopback (ORVALIS_BENCH_SERVIDOR). Counters: p50/p95 in ms.
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelCtPagamentos.h"
#include "reports/finance/RelFluxoCaixa.h"
#include "reports/finance/RelVisaoGeral.h"
#include "shell/BancoNovo.h"
#include "ApoioBench.h"
#include "Escala.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::relatorios;

namespace {

// main creates a temporary database, Gera fills it through an embedded connection, and the three
// benchmarks then read it, each inside orvbench::Mede, which passes them a connection and a vector
// for the samples. FluxoUmAno times the loading of the data alone, VisaoGeral a whole report with
// its display suppressed, and PagarPorVencimentoPagina1 the wait for the first page. The
// benchmarks do not change the seeded tables, so they can run in any order.
QString g_arquivo;
const int kClientes = orvbench::Tamanho(20000, 200);
const int kDocsReceber = orvbench::Tamanho(250000, 500);   // four instalments each
const int kFornecedores = orvbench::Tamanho(2000, 50);
const int kDocsPagar = orvbench::Tamanho(50000, 200);      // four instalments each
// Issue dates add 0 to 329 days to this and due dates another 30 to 120, so instalments fall
// between 31/01/2026 and 26/03/2027. The year asked for in FluxoUmAno lies inside that span.
const QDate kBase(2026, 1, 1);

void Gera(QSqlDatabase db) {
    const QString base = kBase.toString(QStringLiteral("yyyy-MM-dd"));
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= %1) DO BEGIN INSERT INTO CLIENTES (CODCLI, NOMECLI) VALUES (:I, 'CLIENTE ' || :I); "
                                       "I = I + 1; END")
                            .arg(kClientes));
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= %1) DO BEGIN INSERT INTO FORNECEDORES (CODFOR, NOMEFOR, TIPOFOR) "
                                       "VALUES (:I, 'FORNECEDOR ' || :I, MOD(:I, 7)); I = I + 1; END")
                            .arg(kFornecedores));
    // Receivables and payables below carry payment code 97, so it is inserted before them.
    ExecutaSQL(QStringLiteral("Insert into Finalizadoras (CodFinal, DesFinal) values (97, 'BOLETO')"), {}, db);
    // Receivables and payables in blocks of 10,000 documents, four instalments a month apart,
    // half of them paid.
    const int bloco = std::min(kDocsReceber, 10000);
    // Document 331 goes to customer 332 (with 20,000 customers), is issued on 02/01/2026 and falls
    // due on 01/02, 03/03, 02/04 and 02/05. An instalment is paid when document plus instalment
    // number is even, here the first and third. Four instalments of 1,000 add up to the 4,000 of
    // the header. As the last block is always full, the number of documents must be a multiple of
    // the block size.
    for (int d = 1; d <= kDocsReceber; d += bloco)
        orvbench::Bloco(db,
                        QStringLiteral("I = %1; WHILE (I < %1 + %2) DO BEGIN C = MOD(I, %3) + 1; "
                                       "INSERT INTO CTRECEB (CODCLI, DOCUMENTO, DATAEMI, VALFAT, CODFINAL) VALUES (:C, :I, DATE '%4' + MOD(:I, 330), 4000, 97); "
                                       "N = 1; WHILE (N <= 4) DO BEGIN "
                                       "INSERT INTO CTITREC (CODCLI, DOCUMENTO, NPREST, VALPREST, DATAVENC, DATAPAGTO, INATIVA) VALUES (:C, :I, :N, 1000, "
                                       "DATE '%4' + MOD(:I, 330) + 30 * :N, IIF(MOD(:I + :N, 2) = 0, DATE '%4', NULL), 'N'); N = N + 1; END "
                                       "I = I + 1; END")
                            .arg(d)
                            .arg(bloco)
                            .arg(kClientes)
                            .arg(base),
                        QStringLiteral("DECLARE I INTEGER; DECLARE C INTEGER; DECLARE N INTEGER;"));
    // Same scheme as the receivables, with its own block size because the total differs: 50,000
    // documents make five blocks, and four instalments of 500 add up to 2,000.
    const int blocoPag = std::min(kDocsPagar, 10000);
    for (int d = 1; d <= kDocsPagar; d += blocoPag)
        orvbench::Bloco(db,
                        QStringLiteral("I = %1; WHILE (I < %1 + %2) DO BEGIN C = MOD(I, %3) + 1; "
                                       "INSERT INTO CTPAGAR (CODFOR, DOCUMENTO, DATAEMI, VALFAT, CODFINAL) VALUES (:C, :I, DATE '%4' + MOD(:I, 330), 2000, 97); "
                                       "N = 1; WHILE (N <= 4) DO BEGIN "
                                       "INSERT INTO CTITPAG (CODFOR, DOCUMENTO, NPREST, VALPREST, DATAVENC, DATAPAGTO, VALPAGTO) VALUES (:C, :I, :N, 500, "
                                       "DATE '%4' + MOD(:I, 330) + 30 * :N, IIF(MOD(:I + :N, 2) = 0, DATE '%4', NULL), 0); N = N + 1; END "
                                       "I = I + 1; END")
                            .arg(d)
                            .arg(blocoPag)
                            .arg(kFornecedores)
                            .arg(base),
                        QStringLiteral("DECLARE I INTEGER; DECLARE C INTEGER; DECLARE N INTEGER;"));
    // These 20,000 pairs do not shrink with the other sizes. Dates spread over 400 days, to
    // 04/02/2027; one cheque in three has status P, and card receipts alternate between cleared
    // and not.
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= 20000) DO BEGIN "
                                       "INSERT INTO CHEQUES (ITEM, VALOR, DATAVENC, STATUS) VALUES (:I, 300, DATE '%1' + MOD(:I, 400), IIF(MOD(:I, 3) = 0, 'P', 'C')); "
                                       "INSERT INTO LANCAMENTOSCARTAO (IDLAN, VALORPARC, VENCIMENTO, COMPENSADO) VALUES (:I, 150, DATE '%1' + MOD(:I, 400), MOD(:I, 2)); "
                                       "I = I + 1; END")
                            .arg(base));
    // The ledger entries of the next block are posted to account 10, so it must exist first.
    ExecutaSQL(QStringLiteral("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)"), {}, db);
    // Every entry is worth 10, so the balance after entry N is N * 10, and SALDO and SALDOEXATO
    // must keep to that running sum. The division is between integers and gives about ten entries
    // a day: entry 25 falls on 03/01/2026 with a balance of 250, and entry 2,000 on 20/07/2026.
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= 5) DO BEGIN INSERT INTO CONTAS (CODCONTA, DESCCONTA) VALUES (:I, 'UNIDADE ' || :I); "
                                       "N = 1; WHILE (N <= 2000) DO BEGIN "
                                       "INSERT INTO LANCUC (CODUC, CODLANC, USUARIO, DATA, CODCONTA, HISTORICO, VALOR, SALDO, SALDOEXATO) "
                                       "VALUES (:I, :N, 'BENCH', DATE '%1' + :N / 10, 10, 'L', 10, :N * 10, :N * 10); N = N + 1; END "
                                       "I = I + 1; END")
                            .arg(base),
                    QStringLiteral("DECLARE I INTEGER; DECLARE N INTEGER;"));
}

void FluxoUmAno(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& s, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : s) {
            QElapsedTimer t;
            t.start();
            // The range is 365 days, both ends included.
            const fluxo::TFluxoCaixa f = fluxo::CarregaFluxo(QDate(2026, 3, 1), QDate(2027, 2, 28), QString(), db);
            ms.push_back(t.nsecsElapsed() / 1e6);
            // Set after the sample is taken, so it adds nothing to the time.
            s.counters["dias"] = f.Dias.size();
        }
    });
}

void VisaoGeral(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& s, QSqlDatabase db, std::vector<double>& ms) {
        // Replaces the viewer with one that drops the finished document, so the sample covers the
        // queries and the building of the report without any display.
        DefineVisualizador([](std::shared_ptr<TDocumentoTexto>) {});
        for (auto _ : s) {
            QElapsedTimer t;
            t.start();
            visaogeral::ImprimeVisaoGeral(QDate(2026, 6, 17), true, db);
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        // Clears the viewer set above, so that it does not stay in place for the next benchmark.
        DefineVisualizador(nullptr);
    });
}

void PagarPorVencimentoPagina1(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& s, QSqlDatabase db, std::vector<double>& ms) {
        ctpag::TEstadoRelCtPag e;
        // MsAtePrimeiraPagina does its own timing, so no clock is started here. The same report
        // options, left at their defaults, serve every iteration.
        for (auto _ : s) ms.push_back(orvbench::MsAtePrimeiraPagina([&] { ctpag::ImprimeCtPag(e, db); }));
    });
}

}  // namespace

// Argument 0 is the embedded engine and 1 the server. Wall-clock time is reported because a server
// does its share in another process.
BENCHMARK(FluxoUmAno)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(VisaoGeral)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PagarPorVencimentoPagina1)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // The folder object must outlive the runner: its destructor deletes the directory, and the
    // database with it.
    g_arquivo = orvbench::CriaBancoBench(pasta);
    {
        QSqlDatabase db = AbreConexao(orvbench::ParametrosBench(g_arquivo, false), QStringLiteral("prep"));
        Gera(db);
        FechaConexao(QStringLiteral("prep"));
    }
    // The block above has ended, so no handle to "prep" is left when the name is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
