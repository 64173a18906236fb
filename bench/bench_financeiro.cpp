// Cost-unit ledger postings: one entry at today's date into a cost unit of 100 entries and into one
// of 100,000 (the cost should not depend on the size), and one entry back-dated a month into the
// 100,000 (about 3,000 later balances re-chained), each in its own transaction as a poster writes
// it, on the embedded engine and on a server on loopback (ORVALIS_BENCH_SERVIDOR).
#include "ApoioBench.h"
#include "Escala.h"
#include "finance/LancamentosUC.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::financeiro;

namespace {

QString g_arquivo;
constexpr int kUCPequena = 1;    // 100 entries
constexpr int kUCGrande = 2;     // 100,000 entries, 100 a day over 1,000 days up to today

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// Fills a cost unit with `n` entries, `porDia` a day, ending today, with their running balances,
// in one block on the server side.
void Preenche(int uc, int n, int porDia, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Insert into Contas (CodConta, DescConta) values (?, ?)"),
               {uc, QStringLiteral("BANCO %1").arg(uc)}, db);
    TTransacao t(db);
    // Run unprepared: the driver would take the block's own ":variables" for parameters. The three
    // numbers come from this program.
    QSqlQuery q(db);
    const QString sql = QStringLiteral(
                   "Execute Block As\n"
                   "Declare Variable PUC Integer = %1;\n"
                   "Declare Variable PN Integer = %2;\n"
                   "Declare Variable PDIA Integer = %3;\n"
                   "Declare Variable I Integer = 1;\n"
                   "Declare Variable V Numeric(15,3);\n"
                   "Declare Variable S Numeric(18,3) = 0;\n"
                   "Begin\n"
                   "  While (I <= PN) Do Begin\n"
                   "    V = Mod(I * 37, 1000) - 480.125;\n"
                   "    S = S + V;\n"
                   "    Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo, SaldoExato)\n"
                   "    values (:PUC, :I, 'BENCH', Current_Date - (:PN - :I) / :PDIA, -1, 'CARGA', :V, Round(:S, 2), :S);\n"
                   "    I = I + 1;\n"
                   "  End\n"
                   "End").arg(uc).arg(n).arg(porDia);
    if (!q.exec(sql)) throw ErroBanco(q.lastError());
    t.Confirma();
}

void Posta(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    const int caso = int(state.range(1));
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        const int uc = caso == 0 ? kUCPequena : kUCGrande;
        const QDate data = caso == 2 ? QDate::currentDate().addMonths(-1) : QDate::currentDate();
        // one untimed posting warms the attachment's statement cache and pages
        RepeteEmConflito(db, [&] {
            TLancadorUC l(db);
            l.Lanca({uc, QDate::currentDate(), -1, QStringLiteral("AQUECIMENTO"), 0});
            l.Conclui();
        });
        for (auto _ : state) {
            RepeteEmConflito(db, [&] {
                TLancadorUC l(db);
                l.Lanca({uc, data, -1, QStringLiteral("LANCAMENTO"), 12.345});
                l.Conclui();
            });
        }
        state.counters["lancamentos"] =
            ValorSQL(QStringLiteral("Select Count(*) From LancUC Where CodUC = ?"), {uc}, db).toDouble();
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

}  // namespace

// caso 0: today, 100 entries; 1: today, 100,000; 2: a month back, 100,000
BENCHMARK(Posta)
    ->ArgNames({"servidor", "caso"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Iterations(orvbench::Rodadas(30))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        Preenche(kUCPequena, 100, 1, db);
        Preenche(kUCGrande, orvbench::Tamanho(100000, 2000), 100, db);
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
