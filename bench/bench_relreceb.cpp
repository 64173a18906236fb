// The receivables report over 1,000,000 instalments of 20,000 customers: the analytic layout by
// due date for one month of due dates and the synthetic layout by customer over everything, each
// from its statement to the whole document; and the synthetic layout by customer from "&Imprimir"
// to page 1 in the preview (SinteticoClientePagina1). Embedded engine and a server on loopback
// (ORVALIS_BENCH_SERVIDOR). Counters: p50/p95 in milliseconds.
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelCtRecebimentos.h"
#include "shell/BancoNovo.h"
#include "ApoioBench.h"
#include "Escala.h"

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
using namespace orv::relatorios::ctreceb;

namespace {

QString g_arquivo;
const int kClientes = orvbench::Tamanho(20000, 200);
const int kDocumentos = orvbench::Tamanho(250000, 500);   // four instalments each
const QDate kBase(2026, 1, 1);

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// Documents `primeiro` to `primeiro + docs - 1`, four instalments each, a month apart; half of
// the instalments paid.
void Documentos(int primeiro, int docs, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q(db);
    // Mod(D, customers) + 1 stays between 1 and kClientes, the codes main has already inserted.
    // With 20,000 customers, document 1 goes to customer 2 and is issued on 2026-01-02; its first
    // instalment falls due 30 days later, on 2026-02-01. Since 1 + 1 is even, that one is paid on
    // its due date, while the second keeps null payment fields. Four instalments of 1000 add up to
    // the invoice's 4000.
    const QString sql = QStringLiteral("Execute Block As\n"
                                       "Declare Variable D Integer = %1;\n"
                                       "Declare Variable I Integer;\n"
                                       "Declare Variable C Integer;\n"
                                       "Begin\n"
                                       "  While (D < %1 + %2) Do Begin\n"
                                       "    C = Mod(D, %3) + 1;\n"
                                       "    Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (:C, :D, Date '%4' + Mod(:D, 330), 4000, 99);\n"
                                       "    I = 1;\n"
                                       "    While (I <= 4) Do Begin\n"
                                       "      Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, DataPagto, ValPagto, Inativa, CodLocalPag)\n"
                                       "      values (:C, :D, :I, :D || '/' || :I, 1000, Date '%4' + Mod(:D, 330) + 30 * :I,\n"
                                       "              Iif(Mod(:D + :I, 2) = 0, Date '%4' + Mod(:D, 330) + 30 * :I, Null), Iif(Mod(:D + :I, 2) = 0, 1000, Null), 'N', 1);\n"
                                       "      I = I + 1;\n"
                                       "    End\n"
                                       "    D = D + 1;\n"
                                       "  End\n"
                                       "End")
                            .arg(primeiro)
                            .arg(docs)
                            .arg(kClientes)
                            .arg(kBase.toString(QStringLiteral("yyyy-MM-dd")));
    if (!q.exec(sql)) throw ErroBanco(q.lastError());
    t.Confirma();
}

// Takes the samples by value because sorting reorders them. The index is rounded down: with 5
// samples p50 is element 2, the middle one, and p95 is 5 * 95 / 100 = 4, the slowest. With no
// samples no counter is set.
void Percentis(benchmark::State& state, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// Runs one layout on the engine chosen by range(0): 0 is embedded, another value is the server,
// skipped unless ORVALIS_BENCH_SERVIDOR is set. The stopwatch covers creating, configuring and
// opening the printer and building the document. The page count and Aborta stay out of p50/p95 but
// inside the iteration time the library reports.
void Documento(benchmark::State& state, const TEstadoRelCtReceb& e) {
    if (state.range(0) != 0 && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const QString nome = QStringLiteral("bench");
    {
        // db lives in this inner block so that the handle is gone before removeDatabase; Qt
        // requires that no handle to a connection is left when it is removed.
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            TImpressoraTexto rdp;
            ConfiguraCtReceb(rdp);
            rdp.Abre();
            MontaCtReceb(rdp, e, 2, db);
            ms.push_back(t.nsecsElapsed() / 1e6);
            state.counters["paginas"] = rdp.Documento()->QuantidadePaginas();
            rdp.Aborta();
        }
        Percentis(state, ms);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

void AnaliticoVencimentoUmMes(benchmark::State& state) {
    TEstadoRelCtReceb e;
    e.EscolheTipoConta(kContasRecebidas, kBase);
    e.EscolheAgrupa(TAgrupa::Vencimento);
    // The dates are day/month/year text, 1 to 30 June 2026, and are assigned last so that nothing
    // the two calls above set can replace them.
    e.DataVenIni = QStringLiteral("01/06/2026");
    e.DataVenFin = QStringLiteral("30/06/2026");
    Documento(state, e);
}

void SinteticoCliente(benchmark::State& state) {
    TEstadoRelCtReceb e;
    e.EscolheModo(TModo::Sintetico);
    e.EscolheAgrupa(TAgrupa::Cliente);
    Documento(state, e);
}

// "&Imprimir" to page 1: the preview opens once page 1 is laid out, the rest comes as the rows come.
void SinteticoClientePagina1(benchmark::State& state) {
    if (state.range(0) != 0 && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    TEstadoRelCtReceb e;
    e.EscolheModo(TModo::Sintetico);
    e.EscolheAgrupa(TAgrupa::Cliente);
    const QString nome = QStringLiteral("bench1");
    {
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        std::vector<double> ms;
        for (auto _ : state) {
            // A negative time means that the preview did not open before the job ended.
            // SkipWithError does not leave the loop by itself, hence the break; samples already
            // taken still reach Percentis.
            const double t = orvbench::MsAtePrimeiraPagina([&] { ImprimeCtReceb(e, db); });
            if (t < 0) {
                state.SkipWithError("a visualização não abriu antes do fim do trabalho");
                break;
            }
            ms.push_back(t);
        }
        Percentis(state, ms);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

}  // namespace

// Arg 0 is the embedded engine and Arg 1 the server. UseRealTime reports wall-clock time, since
// work done in a server process does not count in this process's CPU time.
BENCHMARK(AnaliticoVencimentoUmMes)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SinteticoCliente)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SinteticoClientePagina1)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // A temporary folder starts out private to its owner; a server running under another account
    // needs read and search rights on it to reach the database file.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    // Done after NovoBanco because the file must exist first. Write permission for others lets a
    // server under another account open the same file for writing.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        // Must come before the documents: the instalments written by Documentos point to
        // CodLocalPag 1.
        ExecutaSQL(QStringLiteral("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')"), {}, db);
        {
            TTransacao t(db);
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("Execute Block As Declare Variable C Integer = 1; Begin While (C <= %1) Do Begin "
                                       "Insert into Clientes (CodCli, NomeCli) values (:C, 'CLIENTE ' || Lpad(:C, 6, '0')); C = C + 1; End End")
                            .arg(kClientes)))
                throw ErroBanco(q.lastError());
            t.Confirma();
        }
        // Splits the load into one transaction per block: 250,000 documents go in 25 calls of
        // 10,000, and 500 go in a single call. A call writes a full block, so kDocumentos must be
        // a multiple of bloco for the total to match.
        const int bloco = std::min(kDocumentos, 10000);
        for (int d = 1; d <= kDocumentos; d += bloco) Documentos(d, bloco, db);
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    // pasta is still in scope here, so the database folder outlives the benchmarks and is removed
    // when main returns.
    return orvbench::Executa(&argc, argv);
}
