// The finance desk's order and customer reports over 200,000 orders of two years, 50,000
// customers and 1,000,000 receivable instalments (five per order, the older ones paid), with
// half the orders received at the cashier under their number: "&Imprimir" to page 1 of the orders
// not received, the customers with and without credit (all and blocked) and the inactive
// customers. Embedded engine and a server on loopback (ORVALIS_BENCH_SERVIDOR). Counters: p50/p95
// in milliseconds.
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "reports/finance/RelCreditoClientes.h"
#include "reports/finance/RelPedidosFinalizadoras.h"
#include "ApoioBench.h"
#include "Escala.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::relatorios;

namespace {

// Path of the generated database. main sets it before Gera and the benchmarks run, and both sides
// open their connections from it.
QString g_arquivo;
const int kClientes = orvbench::Tamanho(50000, 500);
const int kPedidos = orvbench::Tamanho(200000, 2000);   // five instalments each
// The print day is fixed so that every run selects the same rows. Gera repeats it as the literal
// '2026-12-18' in its SQL, so the two must change together or the paid and overdue instalments no
// longer fit the day the reports are asked for.
const QDate kHoje(2026, 12, 18);

// Times one print per iteration on the connection that orvbench::Mede hands over. A negative time
// means the job ended before its preview opened; the run is then marked as failed and left at
// once, so that value never reaches the samples.
template <class F>
void PrimeiraPagina(benchmark::State& state, F imprime) {
    orvbench::Mede(state, g_arquivo, [&](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            const double t = orvbench::MsAtePrimeiraPagina([&] { imprime(db); });
            if (t < 0) {
                st.SkipWithError("a visualização não abriu antes do fim do trabalho");
                return;
            }
            ms.push_back(t);
        }
    });
}

// An empty filter takes the whole table. The odd order numbers are the ones to be found, because
// Gera writes a TERRECITENS row for even numbers only.
void PedidosNaoRecebidos(benchmark::State& s) {
    PrimeiraPagina(s, [](QSqlDatabase db) { pedidosfinal::ImprimePedidosNaoRec({}, db); });
}
void ClientesComSemCredito(benchmark::State& s) {
    PrimeiraPagina(s, [](QSqlDatabase db) {
        clientes::TFiltroComSemCred f;
        f.Listar = clientes::TListarCredito::Todos;
        clientes::ImprimeComSemCred(f, kHoje, db);
    });
}
void ClientesBloqueados(benchmark::State& s) {
    PrimeiraPagina(s, [](QSqlDatabase db) {
        clientes::TFiltroComSemCred f;
        f.Listar = clientes::TListarCredito::Bloqueados;
        clientes::ImprimeComSemCred(f, kHoje, db);
    });
}
void ClientesInativos(benchmark::State& s) {
    PrimeiraPagina(s, [](QSqlDatabase db) {
        clientes::TFiltroAtividade f;
        f.MesesInativo = QStringLiteral("3");
        clientes::ImprimeAtividade(f, kHoje, db);
    });
}
void ClientesAtivos(benchmark::State& s) {
    PrimeiraPagina(s, [](QSqlDatabase db) {
        clientes::TFiltroAtividade f;
        f.MesesAtivo = QStringLiteral("3");
        clientes::ImprimeAtividade(f, kHoje, db);
    });
}

// Fills the empty database that main has already created, parents before children: payment method
// 100, the sellers and the customers come before the orders that carry their codes.
void Gera() {
    QSqlDatabase db = AbreConexao(orvbench::ParametrosBench(g_arquivo, false), QStringLiteral("prep"));
    ExecutaSQL(QStringLiteral("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (100, 'DINHEIRO', 'N')"), {}, db);
    ExecutaSQL(QStringLiteral("Update Config Set DiasBloqCred = 5"), {}, db);
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= 20) DO BEGIN "
                                       "INSERT INTO VENDEDORES (CODVEN, NOMEVEN, ATIVO) VALUES (:I, 'VENDEDOR ' || :I, 'S'); I = I + 1; END"));
    // Customer 7 gets seller 8, credit 'N' and limit 3500; customer 10 gets seller 11, credit 'S'
    // and limit 0. MOD(I, 20) + 1 stays within the 20 sellers inserted above.
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= %1) DO BEGIN "
                                       "INSERT INTO CLIENTES (CODCLI, NOMECLI, TEL1CLI, CODVEN, CODFINAL, CREDITO, LIMITECREDITO) "
                                       "VALUES (:I, 'CLIENTE ' || LPAD(:I, 6, '0'), '84' || LPAD(:I, 8, '0'), MOD(:I, 20) + 1, 100, "
                                       "IIF(MOD(:I, 2) = 0, 'S', 'N'), MOD(:I, 10) * 500); I = I + 1; END")
                            .arg(kClientes));
    // Orders over two years up to the day of the print; five instalments a month apart, those due
    // before the print paid but one in seven; every other order received at the cashier.
    ExecutaSQL(QStringLiteral("Insert into TerRec (CodTR, Data, Usuario) values (1, '2026-12-18', 'BENCH')"), {}, db);
    // Orders go in blocks of 10,000, or one block of 2,000 in the quick pass. kPedidos must stay a
    // multiple of the block, since the last block always writes its full count.
    const int bloco = std::min(kPedidos, 10000);
    // Order 729 goes to customer 729 * 7 + 1 = 5104 in the full run, dated 729 days before the
    // print; all five instalments are past due and paid, as 729 leaves 1 when divided by 7. Order
    // 728 divides evenly, so its instalments stay open. As 7 shares no factor with the customer
    // count, each customer gets exactly four orders.
    for (int d = 1; d <= kPedidos; d += bloco)
        orvbench::Bloco(db,
                        QStringLiteral(
                            "P = %1; WHILE (P < %1 + %2) DO BEGIN "
                            "C = MOD(P * 7, %3) + 1; D = DATE '2026-12-18' - MOD(P, 730); "
                            "INSERT INTO PEDIDOS (CODPED, CODVEN, CODCLI, DATA, HORA, CANCELADO, CODFINAL, TOTALPED) "
                            "VALUES (:P, MOD(:P, 20) + 1, :C, :D, '10:00', IIF(MOD(:P, 50) = 0, 'S', 'N'), 100, 500); "
                            "INSERT INTO CTRECEB (CODCLI, DOCUMENTO, DATAEMI, CODFINAL) VALUES (:C, :P, :D, 100); "
                            "I = 1; WHILE (I <= 5) DO BEGIN "
                            "INSERT INTO CTITREC (CODCLI, DOCUMENTO, NPREST, DATAVENC, VALPREST, DATAPAGTO, INATIVA) VALUES (:C, :P, :I, "
                            ":D + 30 * :I, 100, IIF(:D + 30 * :I < DATE '2026-12-18' AND MOD(:P, 7) <> 0, :D + 30 * :I, NULL), 'N'); "
                            "I = I + 1; END "
                            "IF (MOD(P, 2) = 0) THEN INSERT INTO TERRECITENS (CODTR, CODLANC, CODCLI, DOCUMENTO) VALUES (1, :P, :C, :P); "
                            "P = P + 1; END")
                            .arg(d)
                            .arg(bloco)
                            .arg(kClientes),
                        QStringLiteral("DECLARE P INTEGER; DECLARE C INTEGER; DECLARE I INTEGER; DECLARE D DATE;"));
    // Firebird keeps index selectivity as stored figures that inserts do not refresh. Recomputing
    // them after the load lets the optimizer plan for the full tables instead of the empty ones.
    orvbench::Bloco(db, QStringLiteral("FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN "
                                       "('PEDIDOS', 'CLIENTES', 'CTRECEB', 'CTITREC', 'TERRECITENS') INTO :N DO "
                                       "EXECUTE STATEMENT 'SET STATISTICS INDEX ' || :N;"),
                    QStringLiteral("DECLARE N VARCHAR(63);"));
    FechaConexao(QStringLiteral("prep"));
}

}  // namespace

// Argument 0 is the embedded engine and 1 the server. Wall-clock time is used because waiting for
// the server costs this process no CPU time.
#define ORV_BENCH(f) BENCHMARK(f)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime()
ORV_BENCH(PedidosNaoRecebidos);
ORV_BENCH(ClientesComSemCredito);
ORV_BENCH(ClientesBloqueados);
ORV_BENCH(ClientesInativos);
ORV_BENCH(ClientesAtivos);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Must outlive the benchmarks: the folder and the database in it are deleted when this object
    // is destroyed at the end of main.
    QTemporaryDir pasta;
    g_arquivo = orvbench::CriaBancoBench(pasta);
    try {
        Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    // Done here and not in Gera, whose local QSqlDatabase still refers to the connection until it
    // returns; Qt warns when a connection is removed while a copy is alive.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
