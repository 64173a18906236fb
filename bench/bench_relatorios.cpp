// Fixed reports over a catalogue of 1,000,000 products (one in twenty without stock): the stock
// zero/negative list built whole, and the normal price list of one manufacturer (2,000 products)
// and of every product, and the time from "&Imprimir" to page 1 in the preview, which opens while
// the job goes on placing pages. The peak memory of the process is printed at the end.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/RelEstoque.h"
#include "reports/RelListaPrecos.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

using namespace orv;
using namespace orv::relatorios;

namespace {

// Times two things on a generated Firebird catalogue: how long a whole report document takes to
// build, and how long a user waits for page 1 of the preview. main settles the database path, runs
// GeraCatalogo when no file is there, and then hands over to the registered benchmarks. Those go
// through Documento or PrimeiraPagina, which call Conecta before their loop so that opening the
// database stays out of the timings. They share g_arquivo and the program's one connection, so the
// path must be set before the first benchmark runs.
const int kProdutos = orvbench::Tamanho(1000000, 5000);
QString g_arquivo;

void Bloco(QSqlDatabase db, const QString& corpo) { orvbench::Bloco(db, corpo); }

// Builds under a ".novo" name and renames at the end, so a run that stops halfway leaves nothing
// at g_arquivo and main generates again the next time.
void GeraCatalogo() {
    std::fprintf(stderr, "Gerando o catálogo em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    orvbench::NovoBanco(p);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Insert Into Unidades (CodUn, DesUn) Values ('UN', 'UNIDADE')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GERAL')"), {}, db);
        // Parent rows come first, with codes 1 to 500, because the products pick theirs with
        // MOD(:I, 500) + 1; a change to one number needs the same change in the other. The 5,000
        // descriptions and 2,000 models are tied to the loop below in the same way.
        Bloco(db, "I = 1; WHILE (:I <= 500) DO BEGIN INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (:I, 'FABRICANTE ' || :I); I = I + 1; END");
        Bloco(db, "I = 1; WHILE (:I <= 5000) DO BEGIN INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU) "
                  "VALUES (:I, 'DESC ' || LPAD(:I, 5, '0'), 1, 1); I = I + 1; END");
        Bloco(db, "I = 1; WHILE (:I <= 2000) DO BEGIN INSERT INTO MODELOS (CODMOD, DESMOD) VALUES (:I, 'MODELO ' || LPAD(:I, 4, '0')); I = I + 1; END");
        // In chunks: one transaction of a million rows holds too much of the engine's memory.
        const int kLote = 100000;
        // Both ends of a chunk are inclusive and qMin cuts the last one, so 5,000 products give
        // the single range 1 to 5000. Product 20, for example, gets manufacturer 21, stock 0 and
        // price 1254.56, and as a multiple of 4 it also gets an application, to model 141.
        for (int ini = 1; ini <= kProdutos; ini += kLote)
            Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                     "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, REFERENCIAINTERNA, CODDESCPRO, CODUN, ESTOQUE, "
                                     "ESTMINIMO, PREVENDA, INATIVO, INFCOMPL, LOCAL) "
                                     "VALUES (:I, MOD(:I, 500) + 1, 'R' || :I, 'RI' || LPAD(:I, 7, '0'), MOD(:I, 5000) + 1, 'UN', "
                                     "IIF(MOD(:I, 20) = 0, 0, 10), 2, 1234.56 + MOD(:I, 100), 'N', 'MOTOR ' || MOD(:I, 9) || ' ', 'A' || MOD(:I, 50)); "
                                     "IF (MOD(:I, 4) = 0) THEN "
                                     "INSERT INTO APLICACOES (CODAPLIC, CODPRO, CODMOD) VALUES (:I, :I, MOD(:I * 7, 2000) + 1); "
                                     "I = I + 1; END")
                          .arg(ini)
                          .arg(qMin(ini + kLote - 1, kProdutos)));
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select RDB$INDEX_NAME From RDB$INDICES Where RDB$RELATION_NAME In ('PRODUTOS', 'APLICACOES')"), {}, db);
        QStringList indices;
        while (q.next()) indices << q.value(0).toString().trimmed();
        // The names are all in the list by now, so the cursor is released before the statements on
        // those same indexes run.
        q.finish();
        // Firebird does not refresh index selectivity as rows are inserted; without this step the
        // optimizer would plan with figures older than the load. An index name is an identifier
        // and cannot be a bound parameter, hence arg.
        for (const QString& i : indices) ExecutaSQL(QStringLiteral("SET STATISTICS INDEX %1").arg(i), {}, db);
    }
    // db and q went out of scope with the block above, which Qt requires before removeDatabase: no
    // handle may still use the connection.
    FechaConexao(QStringLiteral("gera"));
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    // QFile::rename does not overwrite an existing file, so the target has to be gone first.
    QFile::remove(g_arquivo);
    if (!QFile::rename(p.PathBD, g_arquivo)) throw std::runtime_error("não renomeou o banco gerado");
    std::fprintf(stderr, "Catálogo gerado em %lld s\n", tempo.elapsed() / 1000);
}

// The program's connection, to the file itself or through the server on loopback
// (ORVALIS_BENCH_SERVIDOR, as scripts/bench.sh starts it).
void Conecta(bool servidor = false) {
    // Mode of the last connection opened here: -1 before the first, 0 for the file, 1 for the
    // server. A call in the same mode returns at once, and a change of mode closes the connection
    // and opens another.
    static int aberta = -1;
    if (zcnOrvalis().isOpen() && aberta == int(servidor)) return;
    if (zcnOrvalis().isOpen()) FechaConexao();
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    if (servidor) p.Servidor = qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR");
    AbreConexao(p);
    aberta = int(servidor);
    UsuarioAtual = QStringLiteral("BENCH");
}

// One document built whole, as "&Imprimir" builds it before the preview opens.
template <class F>
void Documento(benchmark::State& st, F monta) {
    Conecta();
    int paginas = 0;
    for (auto _ : st) {
        // A new printer for each iteration keeps pages from adding up between runs. The count is
        // read before Aborta ends the job, and the counter shows the last run's.
        TImpressoraTexto rdp;
        monta(rdp);
        paginas = rdp.Documento()->QuantidadePaginas();
        rdp.Aborta();
    }
    st.counters["paginas"] = paginas;
}

void EstoqueZero(benchmark::State& st) {
    Documento(st, [](TImpressoraTexto& rdp) {
        TFiltroEstoque f;
        ConfiguraEstoque(rdp, f.Nivel);
        rdp.Abre();
        MontaEstoque(rdp, f);
    });
}
BENCHMARK(EstoqueZero)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));

// Manufacturer 7 owns the products where MOD(:I, 500) is 6, that is 6, 506, 1006 and so on: 2,000
// in a million, but only 10 in a catalogue of 5,000.
void ListaNormalFabricante(benchmark::State& st) {
    Documento(st, [](TImpressoraTexto& rdp) {
        TFiltroListaPrecos f;
        f.Layout = TLayoutListaPrecos::Normal;
        f.CodFabr = QStringLiteral("7");
        ConfiguraListaPrecos(rdp);
        rdp.Abre();
        MontaListaPrecos(rdp, f);
    });
}
BENCHMARK(ListaNormalFabricante)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(10));

void ListaNormalTodos(benchmark::State& st) {
    Documento(st, [](TImpressoraTexto& rdp) {
        TFiltroListaPrecos f;
        f.Layout = TLayoutListaPrecos::Normal;
        ConfiguraListaPrecos(rdp);
        rdp.Abre();
        MontaListaPrecos(rdp, f);
    });
}
BENCHMARK(ListaNormalTodos)->Unit(benchmark::kMillisecond)->Iterations(1);

// The benchmark's own time covers the whole call to MsAtePrimeiraPagina, while the wait for page 1
// is the value it returns, so that goes into a counter of its own, from the last iteration. The
// argument selects the connection: 1 goes through the server, 0 to the file.
template <class F>
void PrimeiraPagina(benchmark::State& st, F imprime) {
    Conecta(st.range(0) == 1);
    double ms = 0;
    for (auto _ : st) {
        ms = orvbench::MsAtePrimeiraPagina(imprime);
        if (ms < 0) st.SkipWithError("a visualização não abriu antes do fim do trabalho");
    }
    st.counters["ms_pagina1"] = ms;
}

void EstoqueZeroPrimeiraPagina(benchmark::State& st) {
    PrimeiraPagina(st, [] { ImprimeEstoque(TFiltroEstoque{}); });
}
BENCHMARK(EstoqueZeroPrimeiraPagina)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(10));

void ListaNormalTodosPrimeiraPagina(benchmark::State& st) {
    PrimeiraPagina(st, [] {
        TFiltroListaPrecos f;
        f.Layout = TLayoutListaPrecos::Normal;
        ImprimeListaPrecos(f);
    });
}
BENCHMARK(ListaNormalTodosPrimeiraPagina)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_RELATORIOS_BD",
                                        QStringLiteral("/tmp/orvalis-bench-relatorios-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        // Only the existence of the file is checked, so a change to GeraCatalogo shows up only
        // once the old file is deleted.
        if (!QFileInfo::exists(g_arquivo)) GeraCatalogo();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const int rc = orvbench::Executa(&argc, argv);
    FechaConexao();
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. It is the peak since the
    // process started, so a run that also generated the catalogue includes that work.
    std::fprintf(stderr, "Memória máxima do processo: %ld MB\n", r.ru_maxrss / 1024);
    return rc;
}
