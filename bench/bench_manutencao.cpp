// Catalogue upkeep over a large catalogue: two makers of 100,000 products merged, the stock of
// 100,000 products zeroed (a movement each), and an external-sales installation importing 50,000
// new products and 100,000 price rows from the exchange files, embedded and, when
// ORVALIS_BENCH_SERVIDOR is set, on the server (scripts/bench.sh).
//
// The database is generated inside Firebird into /tmp/orvalis-bench-manutencao-<schema version>.fdb
// (ORVALIS_BENCH_MANUTENCAO_BD to change) and reused by later runs; the cases leave it usable again.
//
// Measured (milliseconds): Unifica (target < 10 s), Zera (target < 60 s), Importa (target < 60 s;
// the export from the central database as its own counter).
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "pricing/ManutencaoProdutos.h"
#include "pricing/TrocaProdutos.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orv;

namespace {

// The counts checked in the cases derive from this constant, so the checks hold at whichever of
// the two sizes Tamanho returns.
const int kProdutos = orvbench::Tamanho(100000, 500);
// The new products are the codes above kProdutos - kNovos: with 100,000 products, 50,001 to
// 100,000.
const int kNovos = kProdutos / 2;
// Set once at the start of main, before Gera or any case reads it.
QString g_arquivo;

TParametrosConexao Parametros(const QString& arquivo, bool servidor) { return orvbench::ParametrosBench(arquivo, servidor); }

// Builds the database under a ".novo" name and renames it only when complete. A generation that
// stops halfway leaves nothing under the final name, so main's existence check starts it again on
// the next run.
void Gera() {
    std::fprintf(stderr, "Gerando os produtos em %s ...\n", qPrintable(g_arquivo));
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    // Clears what an interrupted generation may have left under the temporary name.
    QFile::remove(p.PathBD);
    orvbench::NovoBanco(p);
    // Set after NovoBanco has run, so these credentials serve only the connection that fills the
    // tables.
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        // The handle lives in this block so that it is gone before removeDatabase below: Qt
        // complains about a connection removed while a QSqlDatabase still refers to it.
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        // Maker 1 owns every generated product and is the one Unifica merges into.
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (1, 'FABRICANTE UM')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GRUPO')"), {}, db);
        // Descriptions 1 to 60, the range that MOD(:I, 60) + 1 yields for the products below:
        // product 1 gets description 2, product 59 gets 60 and product 60 gets 1.
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 60) DO BEGIN "
                                           "INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU, APLICACAO) "
                                           "VALUES (:I, 'PECA ' || :I, 1, 1, 0); I = I + 1; END"));
        // Stock cycles from 0 to 6: product 6 has 6, product 7 has none, product 8 has 1. The
        // price agrees with cost and margin, 1000 plus 30% being 1300. The old registration date
        // keeps products from counting as new until Importa changes it.
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                           "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, REFERENCIAINTERNA, CODFABR, CODDESCPRO, PRECUS, MARGLUC, "
                                           "PREVENDA, ESTOQUE, INATIVO, DATACADASTRO) VALUES (:I, 'P-' || :I, :I, 1, MOD(:I, 60) + 1, "
                                           "1000, 30, 1300, MOD(:I, 7), 'N', '2020-01-01'); I = I + 1; END")
                                .arg(kProdutos));
        FechaConexao(QStringLiteral("gera"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    // QFile::rename does not overwrite an existing file, so the target has to be out of the way
    // first.
    QFile::remove(g_arquivo);
    QFile::rename(g_arquivo + QStringLiteral(".novo"), g_arquivo);
}

// Opens the main, unnamed connection that the cases reach through zcnOrvalis(). On false the case
// is already marked as skipped and there is nothing to close; on true the caller must call
// FechaConexao.
bool Abre(benchmark::State& state) {
    // Argument 0 means embedded and anything else the server. A variable set to an empty text
    // counts as not set.
    if (state.range(0) != 0 && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return false;
    }
    AbreConexao(Parametros(g_arquivo, state.range(0) != 0));
    return true;
}

// Each round first undoes the previous merge, untimed, by putting every product back under maker
// 2. The last merge leaves them all under maker 1, as generated.
void Unifica(benchmark::State& state) {
    if (!Abre(state)) return;
    for (auto _ : state) {
        state.PauseTiming();
        // The merge removes maker 2, so it has to exist again before each round. Matching on the
        // code also accepts a row that is already there.
        ExecutaSQL(QStringLiteral("Update or Insert Into Fabricantes (CodFabr, DesFabr) Values (2, 'FABRICANTE DOIS') Matching (CodFabr)"));
        orvbench::Bloco(zcnOrvalis(), QStringLiteral("UPDATE PRODUTOS SET CODFABR = 2;"), QString());
        state.ResumeTiming();
        QElapsedTimer c;
        c.start();
        const TResultadoUnificacao r = UnificaRegistro(TRegistroUnificado::Fabricantes, {2}, 1);
        // Assigned, not added up: after several rounds the counter shows the last one.
        state.counters["ms"] = double(c.elapsed());
        if (r.Excluidos != 1) state.SkipWithError("o fabricante não foi unificado");
    }
    FechaConexao();
}

void Zera(benchmark::State& state) {
    if (!Abre(state)) return;
    QList<int> codigos;
    // The same codes Gera inserted, 1 to kProdutos, listed before the loop so that building the
    // list is not timed.
    for (int i = 1; i <= kProdutos; ++i) codigos << i;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        // The count must cover the whole list, including products generated with stock 0, such as
        // code 7.
        if (ZeraEstoque(codigos) != kProdutos) state.SkipWithError("produtos sem zerar");
        state.counters["ms"] = double(c.elapsed());
    }
    FechaConexao();
}

// Works with two databases at once: the main connection exports to files in a temporary folder,
// and the connection named "local" imports them into a copy of the file. Everything up to the
// export is untimed preparation.
void Importa(benchmark::State& state) {
    if (!Abre(state)) return;
    const bool servidor = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Central: the second half registered today, every product moved today. Local: a copy
        // without that half.
        orvbench::Bloco(zcnOrvalis(), QStringLiteral("UPDATE PRODUTOS SET DATACADASTRO = CASE WHEN CODPRO > %1 THEN "
                                                     "CURRENT_TIMESTAMP ELSE '2020-01-01' END;")
                                          .arg(kProdutos - kNovos),
                        QString());
        // A movement of quantity 0 with the same stock before and after gives every product a
        // movement dated today, inside the export's period that starts yesterday, without changing
        // any stock.
        orvbench::Bloco(zcnOrvalis(), QStringLiteral("INSERT INTO PRODUTOSMOV (CODPRO, CODMOV, DATA, HISTORICO, QTDMOV, QTDANTERIOR, QTDATUAL) "
                                                     "SELECT CODPRO, GEN_ID(GEN_PRODUTOSMOV, 1), CURRENT_DATE, 'BENCH', 0, ESTOQUE, ESTOQUE "
                                                     "FROM PRODUTOS;"),
                        QString());
        // The file is copied at rest: a Firebird database copied while a connection is writing to
        // it can come out inconsistent.
        FechaConexao();
        QTemporaryDir pasta(QDir::temp().filePath(QStringLiteral("orvalis-bench-troca-XXXXXX")));
        // QTemporaryDir creates the folder for its owner only; a server running under another
        // account needs to enter it to reach the copy.
        QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        const QString local = QDir(pasta.path()).filePath(QStringLiteral("local.fdb"));
        QFile::copy(g_arquivo, local);
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        QSqlDatabase dbLocal = AbreConexao(Parametros(local, servidor), QStringLiteral("local"));
        // Movements go before the products they refer to. With 100,000 products, codes 50,001 and
        // up leave the copy, so the import has exactly kNovos products to create.
        orvbench::Bloco(dbLocal, QStringLiteral("DELETE FROM PRODUTOSMOV WHERE CODPRO > %1; DELETE FROM PRODUTOS WHERE CODPRO > %1;")
                                     .arg(kProdutos - kNovos),
                        QString());
        // Reopens the central side, closed above for the copy; the export reads from it.
        AbreConexao(Parametros(g_arquivo, servidor));
        state.ResumeTiming();
        QElapsedTimer c;
        c.start();
        // The generated file plays the central database, read through the main connection.
        const TResultadoExportaProdutos e = ExportaProdutos(zcnOrvalis(), QDate::currentDate().addDays(-1), pasta.path());
        state.counters["exporta_ms"] = double(c.elapsed());
        // Restarting separates the two counters, so importa_ms does not include the export.
        c.restart();
        const TResultadoImportaProdutos r = ImportaProdutos(pasta.path(), {}, dbLocal);
        state.counters["importa_ms"] = double(c.elapsed());
        state.counters["novos"] = r.ProdutosNovos;
        state.counters["precos"] = r.ProdutosAtualizados;
        // Both sides must agree on the new products, and the price rows must cover the whole
        // catalogue, new half included: 50,000 and 100,000 at full size. A partial import would
        // otherwise pass as a fast one.
        if (e.ProdutosNovos != kNovos || r.ProdutosNovos != kNovos || r.ProdutosAtualizados != kProdutos)
            state.SkipWithError("a importação não trouxe tudo");
        // The handle is released before the connection is removed, which frees the name "local"
        // for another round. The temporary folder goes only at the end of the round, after the
        // copy is closed.
        dbLocal = QSqlDatabase();
        FechaConexao(QStringLiteral("local"));
        QSqlDatabase::removeDatabase(QStringLiteral("local"));
    }
    FechaConexao();
}

}  // namespace

// Each case is registered twice, embedded (0) and server (1). The fixed iteration count keeps the
// library from repeating such long rounds until it reaches its own minimum time.
BENCHMARK(Unifica)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(2))->Unit(benchmark::kMillisecond);
BENCHMARK(Zera)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Importa)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The schema version is part of the default name, so a new version looks for a different file
    // and generates it instead of reusing an outdated one.
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_MANUTENCAO_BD", QStringLiteral("/tmp/orvalis-bench-manutencao-%1.fdb")
                                                                            .arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    // Stops once the database exists, without running a case. Being set is enough, whatever the
    // value.
    if (qEnvironmentVariableIsSet("ORVALIS_BENCH_SO_GERA")) return 0;
    // The server process may run under another account and has to read and write this file.
    // Applied on every run, also to a reused file.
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
