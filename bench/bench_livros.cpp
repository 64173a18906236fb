// The older accounting entries over cost units of 100,000 entries (two a day, credits and debits
// alternating): a back-dated entry with the re-chain of everything after it (each round before all
// the others, so every round moves the whole ledger), and the entries list's first screen.
// Unit 1 is the hard case: whole-real values, the rows loaded with no balance and re-chained
// afterwards. A balance of whole reais packs into fewer bytes than one with cents, so the load's
// re-chain and then the first entry with cents lengthen every row on full pages, and a quarter to
// a third of the rows end split over two pages; each later rewrite of a split row costs the engine
// synchronous writes of both pages. Unit 2 is the ledger as the shop keeps it: values with cents,
// each row stored with its balance when it is written.
// Embedded engine and a server on loopback (ORVALIS_BENCH_SERVIDOR). Counters: p50/p95 in ms.
#include "finance/banks/LivrosAntigos.h"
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
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::bancos;

namespace {

QString g_arquivo;
const int kLancamentos = orvbench::Tamanho(100000, 1000);
const QDate kBase(2010, 1, 1);

// Each round of `passo` timed on the case's own connection.
template <class F>
void Mede(benchmark::State& state, F passo) {
    orvbench::Mede(state, g_arquivo, [&](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            passo(db);
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
    });
}

// The insert and its re-chain in the save's own transaction, committed: every round goes before
// the unit's first day and re-chains all of it.
void Retroativo(benchmark::State& state, int codUC) {
    Mede(state, [codUC](QSqlDatabase db) {
        TLancContabil l;
        l.CodUC = codUC;
        l.Data = kBase.addDays(-1);
        l.CodGru = l.CodSubGru = l.CodConta = 1;
        l.Historico = QStringLiteral("RETROATIVO");
        l.Valor = 1234.56;
        IncluiLancContabil(l, db);
    });
}

void LancamentoRetroativo(benchmark::State& state) { Retroativo(state, 1); }
void LancamentoRetroativoComCentavos(benchmark::State& state) { Retroativo(state, 2); }

void PrimeiraTela(benchmark::State& state) {
    Mede(state, [](QSqlDatabase db) {
        const auto linhas = FiltraLancContabil({1, QDate(), QDate()}, 200, nullptr, db);
        if (linhas.size() != 200) throw EOrvalis(QStringLiteral("primeira tela incompleta"));
    });
}

}  // namespace

BENCHMARK(LancamentoRetroativo)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LancamentoRetroativoComCentavos)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrimeiraTela)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(30))->Unit(benchmark::kMillisecond)->UseRealTime();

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
        QSqlDatabase db = AbreConexao(orvbench::ParametrosBench(g_arquivo, false), QStringLiteral("prep"));
        for (int uc : {1, 2}) {
            const QVariantList k{uc};
            ExecutaSQL(QStringLiteral("Insert into UnidadeCusto (CodUC, DesUC) values (?, ?)"), {uc, uc == 1 ? QStringLiteral("MATRIZ") : QStringLiteral("FILIAL")}, db);
            ExecutaSQL(QStringLiteral("Insert into PCGrupo (CodUC, CodGru, DesGru) values (?, 1, 'GERAL')"), k, db);
            ExecutaSQL(QStringLiteral("Insert into PCSubGrupo (CodUC, CodGru, CodSubGru, DesSubGru) values (?, 1, 1, 'GERAL')"), k, db);
            ExecutaSQL(QStringLiteral("Insert into PCConta (CodUC, CodGru, CodSubGru, CodConta, DesConta, Natureza) "
                                      "values (?, 1, 1, 1, 'RECEITAS', 'C')"), k, db);
            ExecutaSQL(QStringLiteral("Insert into PCConta (CodUC, CodGru, CodSubGru, CodConta, DesConta, Natureza) "
                                      "values (?, 1, 1, 2, 'DESPESAS', 'D')"), k, db);
        }
        const QString base = kBase.toString(QStringLiteral("yyyy-MM-dd"));
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= %1) DO BEGIN\n"
                                           "  INSERT INTO LANCAMENTOS (CODUC, CODLANC, DATA, CODGRU, CODSUBGRU, CODCONTA, HISTORICO, VALOR, SALDO)\n"
                                           "  VALUES (1, :I, DATE '%2' + :I / 2, 1, 1, 2 - MOD(:I, 2), 'LANCAMENTO', 100 + MOD(:I, 7), 0);\n"
                                           "  I = I + 1; END")
                                .arg(kLancamentos)
                                .arg(base));
        {
            TTransacao t(db);
            AtualizaSaldosLanc(1, 1, kBase, db);
            t.Confirma();
        }
        // The running sum as the re-chain carries it (four decimals), each balance rounded to cents.
        orvbench::Bloco(db, QStringLiteral("I = 1; S = 0; WHILE (I <= %1) DO BEGIN\n"
                                           "  V = 100 + MOD(:I, 7) + MOD(:I * 37, 100) / 100.00;\n"
                                           "  IF (MOD(:I, 2) = 1) THEN S = S + V; ELSE S = S - V;\n"
                                           "  INSERT INTO LANCAMENTOS (CODUC, CODLANC, DATA, CODGRU, CODSUBGRU, CODCONTA, HISTORICO, VALOR, SALDO)\n"
                                           "  VALUES (2, :I, DATE '%2' + :I / 2, 1, 1, 2 - MOD(:I, 2), 'LANCAMENTO', :V, ROUND(:S, 2));\n"
                                           "  I = I + 1; END")
                                .arg(kLancamentos)
                                .arg(base),
                        QStringLiteral("DECLARE I INTEGER; DECLARE S NUMERIC(18,4); DECLARE V DOUBLE PRECISION;"));
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
