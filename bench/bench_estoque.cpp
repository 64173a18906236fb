// Workstations moving one product's stock at once: two and four connections, each cycling through
// the product save, the stock count and a sale for a fixed time (ORVALIS_BENCH_SEGUNDOS, default
// 10 per case), on the embedded engine and on a server on loopback (ORVALIS_BENCH_SERVIDOR).
// Reports operations per minute, the longest single operation (waits and retries included), the
// operations refused with the system's conflict message, and any other error (a fault).
#include "ApoioBench.h"
#include "Escala.h"
#include "catalog/Produtos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "shell/BancoNovo.h"
#include "support/EstoqueConcorrente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orv;

namespace {

// main creates a temporary database, seeds one product, and leaves the file path and the product's
// code in these two globals before handing over to the benchmark runner; the cases read both. A
// case runs the stations against that product, publishes the returned tallies as counters, then
// checks the product's chain over an embedded connection. The cases share one database and one
// product, so a later case starts from the movements the earlier ones left.
QString g_arquivo;
int g_produto = 0;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// toInt clears ok for an unset, empty or non-numeric variable, so those, like zero and negatives,
// fall back to the default; "30" gives 30 seconds.
int Segundos() {
    bool ok = false;
    const int s = qEnvironmentVariable("ORVALIS_BENCH_SEGUNDOS").toInt(&ok);
    return ok && s > 0 ? s : orvbench::Tamanho(10, 1);
}

void MovimentaUmProduto(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    const int estacoes = int(state.range(1));
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    orvteste::TResultadoConcorrencia r;
    // The result is overwritten on each pass, so the counters below describe the last iteration.
    for (auto _ : state)
        r = orvteste::MovimentaConcorrente(Parametros(servidor), g_produto, estacoes, 0,
                                           std::chrono::seconds(Segundos()));
    const double minutos = r.Segundos / 60.0;
    // Scales to one minute: 600 operations in 10 seconds are 600 / (10 / 60) = 3,600. A run of
    // zero length reports 0 instead of dividing by zero.
    state.counters["ops_por_min"] = minutos > 0 ? r.Operacoes / minutos : 0;
    state.counters["maior_espera_ms"] = double(r.MaiorEsperaMs);
    state.counters["recusas"] = r.Recusas;
    state.counters["erros"] = r.Erros.size();
    {
        // The check uses the embedded engine after the server cases too. The inner block destroys
        // this handle before removeDatabase below, because Qt requires that no copy of a
        // connection be alive when its name is removed.
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("confere"));
        const QString quebra = orvteste::ConfereCorrente(g_produto, db);
        // An empty text means the chain holds. A break sets the counter to 0 and goes to stderr,
        // but does not fail the case.
        state.counters["corrente_ok"] = quebra.isEmpty() ? 1 : 0;
        if (!quebra.isEmpty()) std::fprintf(stderr, "corrente quebrada: %s\n", qPrintable(quebra));
        FechaConexao(QStringLiteral("confere"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("confere"));
    // Prints at most five messages; the "erros" counter keeps the full count.
    for (const QString& e : r.Erros.mid(0, 5)) std::fprintf(stderr, "erro: %s\n", qPrintable(e));
}

}  // namespace

BENCHMARK(MovimentaUmProduto)
    ->ArgNames({"servidor", "estacoes"})
    ->Args({0, 2})
    ->Args({0, 4})
    ->Args({1, 2})
    ->Args({1, 4})
    ->Iterations(orvbench::Rodadas(1))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // QTemporaryDir creates a folder private to its owner. A server running under another account
    // needs read and traverse rights to reach the file inside.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    // Has to follow NovoBanco, since the file must exist before its permissions can be widened.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        // The product below refers to these rows by code: maker 1, unit PC and description 1,
        // which itself points at group 1.
        ExecutaSQL(QStringLiteral("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')"), {},
                   db);
        ExecutaSQL(QStringLiteral("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) "
                                  "values (1, 'VELA DE IGNICAO', 1, 1, 0)"),
                   {}, db);
        TDadosProduto d;
        d["CODFABR"] = 1;
        d["CODPROFABR"] = QStringLiteral("BENCH-1");
        d["CODDESCPRO"] = 1;
        d["CODUN"] = QStringLiteral("PC");
        d["PERMITEDESC"] = QStringLiteral("N");
        d["TRAVAPRECO"] = QStringLiteral("S");
        d["PERMITENEG"] = QStringLiteral("N");
        d["INATIVO"] = QStringLiteral("N");
        // The three figures agree with one another: cost 10.00 plus 35% gives the price of 13.50.
        d["PRECUS"] = 10.0;
        d["MARGLUC"] = 35.0;
        d["PREVENDA"] = 13.5;
        g_produto = IncluiProduto(d, 100000, db);
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
