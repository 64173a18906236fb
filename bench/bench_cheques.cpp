// Cheques and the cost-unit ledger at a shop's size: the status change of 200 marked cheques
// dated back before 100,000 later entries of the same unit (each case on fresh cheques), the cheque
// search over 200,000 cheques (the rows of one due-date week, one cheque number, and the first
// screen of an empty filter in entry and in due-date order), and the
// ledger statement over 1,000,000 entries (one month of one unit, entries listed). p50 and p95 are
// counters. Embedded, and on a server on loopback (ORVALIS_BENCH_SERVIDOR).
#include "ApoioBench.h"
#include "Escala.h"
#include "finance/banks/ControleCheques.h"
#include "finance/banks/RelatoriosBancos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::bancos;

namespace {

QString g_arquivo;
const int kCheques = orvbench::Tamanho(200000, 2000);
const int kPosteriores = orvbench::Tamanho(100000, 1000);
const int kLancamentos = orvbench::Tamanho(1000000, 5000);
constexpr int kMarcados = 200;
std::atomic<int> g_proximoLote{0};

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) { orvbench::Bloco(db, corpo); }

template <class F>
void Mede(benchmark::State& state, const char* nomeConexao, F caso) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const QString nome = QString::fromLatin1(nomeConexao);
    {
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            caso(db);
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["p50_ms"] = ms[ms.size() / 2];
            state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
        }
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// 200 cheques still in the portfolio, deposited into unit 1 on a day before its 100,000 entries.
void MudancaStatus(benchmark::State& state) {
    Mede(state, "status", [](QSqlDatabase db) {
        const int lote = g_proximoLote++;
        QVector<TChequeMarcado> marcados;
        for (int i = 0; i < kMarcados; ++i) marcados << TChequeMarcado{lote * kMarcados + i + 1, QStringLiteral("C"), 1000.0 + i};
        TMudancaStatus m;
        m.Status = QStringLiteral("P");
        m.Data = QDate(2024, 1, 2);
        m.CodUC = 1;
        m.CodConta = 20;  // a credit account: money comes into the unit
        m.Hoje = QDate(2026, 1, 1);
        AlteraStatusCheques(marcados, m, db);
    });
}

void Pesquisa(benchmark::State& state) {
    const int caso = int(state.range(1));
    Mede(state, "pesquisa", [caso](QSqlDatabase db) {
        TFiltroCheques f;
        if (caso == 0) {
            f.VencIni = QDate(2025, 6, 1);
            f.VencFim = QDate(2025, 6, 7);
            f.Ordem = TFiltroCheques::Vencimento;
        } else if (caso == 1) {
            f.NumCheque = QStringLiteral("123457");
        } else if (caso == 3) {
            f.Ordem = TFiltroCheques::Vencimento;
        }
        // Cases 2 and 3: the registry's first screen with every field empty, in entry and in due order.
        if (caso >= 2) benchmark::DoNotOptimize(PesquisaCheques(f, 0, 100, db));
        else benchmark::DoNotOptimize(PesquisaCheques(f, db));
    });
}

void Extrato(benchmark::State& state) {
    Mede(state, "extrato", [](QSqlDatabase db) {
        TImpressoraTexto rdp;
        TFiltroRelLancUC f;
        f.CodUC = 2;
        f.DataIni = QDate(2025, 3, 1);
        f.DataFim = QDate(2025, 3, 31);
        MontaRelatorioLancUC(rdp, f, db);
        rdp.Aborta();
    });
}

}  // namespace

BENCHMARK(MudancaStatus)->ArgNames({"servidor"})->Args({0})->Args({1})->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Pesquisa)
    ->ArgNames({"servidor", "caso"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Iterations(orvbench::Rodadas(20))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Extrato)->ArgNames({"servidor"})->Args({0})->Args({1})->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime();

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
        ExecutaSQL(QStringLiteral("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into Contas (CodConta, DescConta) values (2, 'BANCO B')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')"), {}, db);
        for (int c = 1; c <= 20; ++c)
            ExecutaSQL(QStringLiteral("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (?, ?, ?)"),
                       {c * 10, QStringLiteral("CONTA %1").arg(c), c % 2 + 1}, db);
        ExecutaSQL(QStringLiteral("Update or Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL') Matching (CodBco)"), {}, db);
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 2000) DO BEGIN INSERT INTO CLIENTES (CODCLI, NOMECLI) VALUES (:I, 'CLIENTE ' || :I); "
                                 "I = I + 1; END"));
        // Cheques over three years of due dates; the first ones stay in the portfolio for the status cases.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO CHEQUES (ITEM, CODCLI, NUMBCO, NUMAGENCIA, CONTACORRENTE, "
                                 "NUMCHEQUE, DATAVENC, DATAENTR, VALOR, EMITENTE, STATUS) VALUES (:I, MOD(:I, 2000) + 1, '001', "
                                 "MOD(:I, 900) + 100, '5555', 100000 + :I, DATEADD(DAY, :I * 1095 / %1, DATE '2024-01-01'), "
                                 "DATEADD(DAY, :I * 1095 / %1 - 20, DATE '2024-01-01'), 1000 + MOD(:I, %2), 'EMITENTE ' || MOD(:I, 500), "
                                 "CASE WHEN :I <= 2000 THEN 'C' ELSE SUBSTRING('CDVPRGLT' FROM MOD(:I, 8) + 1 FOR 1) END); I = I + 1; END")
                           .arg(kCheques)
                           .arg(kMarcados));
        ExecutaSQL(QStringLiteral("Update Cheques Set Valor = 1000 + Mod(Item - 1, %1) Where Item <= 2000").arg(kMarcados), {}, db);
        // Unit 1: one opening entry, then the later entries the status change shifts.
        Bloco(db, QStringLiteral("INSERT INTO LANCUC (CODUC, CODLANC, USUARIO, DATA, CODCONTA, HISTORICO, VALOR, SALDO, SALDOEXATO) "
                                 "VALUES (1, 1, 'B', DATE '2024-01-01', 10, 'ABERTURA', 1000, 1000, 1000); "
                                 "I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO LANCUC (CODUC, CODLANC, USUARIO, DATA, CODCONTA, HISTORICO, "
                                 "VALOR, SALDO, SALDOEXATO) VALUES (1, :I + 1, 'B', DATEADD(DAY, 1 + :I * 700 / %1, DATE '2024-01-02'), 10, "
                                 "'LANCAMENTO ' || :I, 1, 1000 + :I, 1000 + :I); I = I + 1; END")
                           .arg(kPosteriores));
        // Unit 2: the statement's ledger, over three years and twenty accounts.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO LANCUC (CODUC, CODLANC, USUARIO, DATA, CODCONTA, HISTORICO, "
                                 "VALOR, SALDO, SALDOEXATO) VALUES (2, :I, 'B', DATEADD(DAY, :I * 1095 / %1, DATE '2024-01-01'), "
                                 "(MOD(:I, 20) + 1) * 10, 'LANCAMENTO ' || :I, 1, :I, :I); I = I + 1; END")
                           .arg(kLancamentos));
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
