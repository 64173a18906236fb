// Bank collection: a return file of 10,000 lines read, matched to 10,000 instalments and listed
// (ProcessaRetorno builds the list the window shows); and the receivables administration over
// 1,000,000 open instalments: its first screen through the window's own read, with the memory it
// takes, and the aggregate that marking all of them reads. Embedded engine
// and a server on loopback (ORVALIS_BENCH_SERVIDOR). Counters: p50/p95 in milliseconds.
#include "finance/cobranca/AdmCtReceb.h"
#include "finance/cobranca/RetornoBancario.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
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
using namespace orv::cobranca;

namespace {

// Database and return file, both inside main's temporary folder; main fills in the two paths
// before anything reads them.
QString g_arquivo, g_retorno;
// Lines of the return file and open instalments of the administration (ten per document).
const int kLinhasRetorno = orvbench::Tamanho(10000, 300);
// Must be at least a tenth of kLinhasRetorno, because the return file names ten instalments per
// document from document 1 on: 10,000 lines need 1,000 documents, the quick pass's 300 lines need
// 30.
const int kDocumentos = orvbench::Tamanho(100000, 200);
// Read once at start-up, so the dates written to the return file and the day passed to the calls
// agree even when a run crosses midnight.
const QDate kHoje = QDate::currentDate();

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// `docs` documents of `n` instalments each, numbered from `primeiro`, written on the server side.
void Documentos(int primeiro, int docs, int n, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q(db);
    // The numbers come from this program; unprepared because the block's variables are not parameters.
    const QString sql = QStringLiteral("Execute Block As\n"
                                       "Declare Variable D Integer = %1;\n"
                                       "Declare Variable I Integer;\n"
                                       "Begin\n"
                                       "  While (D < %1 + %2) Do Begin\n"
                                       "    Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, :D, Current_Date - Mod(:D, 700), 100);\n"
                                       "    I = 1;\n"
                                       "    While (I <= %3) Do Begin\n"
                                       "      Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, NossoNumero)\n"
                                       "      values (1, :D, :I, :D || '/' || :I, 100, Current_Date + :I, Lpad(:D * 10 + :I, 10, '0'));\n"
                                       "      I = I + 1;\n"
                                       "    End\n"
                                       "    D = D + 1;\n"
                                       "  End\n"
                                       "End")
                            .arg(primeiro)
                            .arg(docs)
                            .arg(n);
    if (!q.exec(sql)) throw ErroBanco(q.lastError());
    t.Confirma();
}

// Opens no connection; it only decides whether the run can go ahead. The embedded case always can,
// the server case needs the environment variable. On false the run is already marked as skipped
// and the caller must return.
bool Conecta(benchmark::State& state) {
    if (state.range(0) != 0 && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return false;
    }
    return true;
}

// Sorts its own copy and picks by index: 10 samples give positions 5 and 9, so p95 is the slowest
// round; 30 samples give 15 and 28. Each call overwrites the same two counters.
void Percentis(benchmark::State& state, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void Retorno10000(benchmark::State& state) {
    if (!Conecta(state)) return;
    const QString nome = QStringLiteral("bench");
    {
        // The inner block ends the life of db before removeDatabase runs below, as Qt requires.
        // The other benchmarks here use the same shape.
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        // Account 3 is the one main inserts with the column positions of the generated file. The
        // layout is read once, outside the timed part.
        const TLayoutRetorno l = LeLayoutRetorno(3, db);
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            const TResultadoRetorno r = ProcessaRetorno(g_retorno, l, kHoje, db);
            ms.push_back(t.nsecsElapsed() / 1e6);
            // Checked after the sample is taken, so it adds nothing to the percentiles. One title
            // is expected per detail line; the file's first and last lines yield none.
            if (r.Titulos.size() != kLinhasRetorno || !r.Erro.isEmpty()) state.SkipWithError("retorno incompleto");
        }
        Percentis(state, ms);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// The window's way: the first screen (one step of kPrimeiroPasso lines), then the whole file in
// steps of kPassoRetorno, the time of each measured from the start.
void RetornoEmPassos10000(benchmark::State& state) {
    if (!Conecta(state)) return;
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        const TLayoutRetorno l = LeLayoutRetorno(3, db);
        std::vector<double> primeira, total;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            TResultadoRetorno r;
            // Built after the timer starts, so whatever its construction costs counts towards the
            // first screen.
            TRetornoEmPassos passos(g_retorno, l, kHoje, db);
            // Passo adds to the same result on every call and returns whether there is more to
            // read, which is why r must be new in each round.
            bool mais = passos.Passo(kPrimeiroPasso, r);
            primeira.push_back(t.nsecsElapsed() / 1e6);
            if (r.Titulos.size() != kPrimeiroPasso) state.SkipWithError("primeira tela incompleta");
            while (mais) mais = passos.Passo(kPassoRetorno, r);
            total.push_back(t.nsecsElapsed() / 1e6);
            if (r.Titulos.size() != kLinhasRetorno || !r.Erro.isEmpty()) state.SkipWithError("retorno incompleto");
        }
        Percentis(state, primeira);
        // The first-screen figures are copied to names of their own before the next Percentis call
        // replaces p50_ms and p95_ms with those of the whole file.
        state.counters["primeira_p50_ms"] = state.counters["p50_ms"];
        state.counters["primeira_p95_ms"] = state.counters["p95_ms"];
        Percentis(state, total);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// Resident memory now and its peak since the last reset (Linux: /proc/self).
qint64 KbStatus(const char* campo) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // A line such as "VmRSS:   51200 kB" loses its label and padding, and the text before the next
    // space gives 51200. A field that is not found gives 0, like a file that cannot be opened.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(campo)) return l.mid(qstrlen(campo)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
// Writing 5 to clear_refs makes Linux set the peak (VmHWM) back to the current resident size. If
// the file cannot be opened the old peak stays, and later readings include earlier work.
void ZeraPicoMemoria() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// The administration window's first screen, through the window's own call: the statement opened
// and its first kPrimeiraTelaAdm rows read; memory above the idle program (the open connection)
// at its peak during the call.
void PrimeiraTela1M(benchmark::State& state) {
    if (!Conecta(state)) return;
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        std::vector<double> ms;
        double acimaMb = 0;
        for (auto _ : state) {
            // Taken before the reset and the timer, so the baseline holds the open connection but
            // nothing of this round's read.
            const qint64 ocioso = KbStatus("VmRSS:");
            ZeraPicoMemoria();
            QElapsedTimer t;
            t.start();
            TLeituraAdm leitura(TFiltroAdm{}, kHoje, db);
            const auto linhas = leitura.Proximas(kPrimeiraTelaAdm);
            ms.push_back(t.nsecsElapsed() / 1e6);
            // Keeps the worst round, in megabytes: 51200 kB idle and a peak of 61440 kB give 10.
            // With the embedded engine this includes the engine's own memory, which lives in this
            // process; with the server only the client side shows.
            acimaMb = std::max(acimaMb, (KbStatus("VmHWM:") - ocioso) / 1024.0);
            // Reaching the end would mean the selection fitted on one screen, and the time would
            // no longer be that of a partial read.
            if (linhas.size() < kPrimeiraTelaAdm || leitura.Fim()) state.SkipWithError("primeira tela incompleta");
        }
        Percentis(state, ms);
        state.counters["mb_acima_ocioso"] = acimaMb;
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// "Marcar/Desmarcar" over the same selection: its count and value from one aggregate statement.
void Totais1M(benchmark::State& state) {
    if (!Conecta(state)) return;
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            const TTotaisAdm tot = TotaisAdm(TFiltroAdm{}, kHoje, db);
            ms.push_back(t.nsecsElapsed() / 1e6);
            // Every generated instalment is left without a payment, so the empty filter must count
            // them all: ten per document.
            if (tot.Quantidade != kDocumentos * 10) state.SkipWithError("totais errados");
        }
        Percentis(state, ms);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

}  // namespace

// Wall-clock time, so that waiting for the server is counted.
BENCHMARK(Retorno10000)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RetornoEmPassos10000)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrimeiraTela1M)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(30))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Totais1M)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(3))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // QTemporaryDir gives access to its owner only. A server running as another user needs to pass
    // through the folder to reach the database.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    g_retorno = QDir(pasta.path()).filePath(QStringLiteral("RETORNO.TXT"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    // Only possible once NovoBanco has created the file; the server process needs to write to it
    // as well as read it.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        // Customer 1 has to exist first, since Documentos writes every document under that code.
        ExecutaSQL(QStringLiteral("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')"), {}, db);
        ExecutaSQL(QStringLiteral("Update or Insert into Bancos (CodBco, DesBco) values (237, 'BRADESCO') Matching (CodBco)"), {}, db);
        // Positions count from 1 and must match the lines written below: type at 1, document
        // number at 2 for 10, occurrence at 12 for 2, date at 14 for 6, value at 20 for 13 and
        // amount paid at 33 for 13.
        ExecutaSQL(QStringLiteral("Insert into Contas (CodConta, DescConta, CodBco, RetIdTipo, RetIdPos, RetIdTam, RetIdConteudo,\n"
                                  "  RetDocPos, RetDocTam, RetOcPos, RetOcTam, RetDtPos, RetDtTam, RetVlrPos, RetVlrTam, RetPgtPos, RetPgtTam,\n"
                                  "  CodBaixa) values (3, 'BRADESCO', 237, 1, 1, 1, '1', 2, 10, 12, 2, 14, 6, 20, 13, 33, 13, '06')"),
                   {}, db);
        // 100,000 documents of 10 instalments: 1,000,000 open instalments.
        const int bloco = std::min(kDocumentos, 10000);
        // Ten calls of 10,000 documents, each in a transaction of its own, or one call of 200 in
        // the quick pass. kDocumentos must be a multiple of the block, or the last call writes too
        // many.
        for (int d = 1; d <= kDocumentos; d += bloco) Documentos(d, bloco, 10, db);
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    {
        // The block closes the file before the benchmarks start, so that its buffered lines are on
        // disk when they read it.
        QFile f(g_retorno);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write("0RETORNO\r\n");
        for (int i = 0; i < kLinhasRetorno; ++i) {
            const int doc = 1 + i / 10, n = 1 + i % 10;
            f.write("1" + QByteArray::number(qint64(doc) * 10 + n).rightJustified(10, '0') + "06" +
                    kHoje.toString(QStringLiteral("ddMMyy")).toLatin1() + QByteArray("0000000010000") + "0000000010000  \r\n");
        }
        f.write("9\r\n");
    }
    return orvbench::Executa(&argc, argv);
}
