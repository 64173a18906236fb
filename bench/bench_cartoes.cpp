// The card receipts list over 500,000 card rows (five brands, sale dates spread over three years):
// the first screen of a filter, i.e. its first 40 rows in the list's order plus the brand totals
// of the whole filter. Cases: one month of sale dates; one month of due dates with status "Aberto";
// one voucher number. p50 and p95 are counters. Embedded, and on a server on loopback
// (ORVALIS_BENCH_SERVIDOR).
#include "ApoioBench.h"
#include "Escala.h"
#include "finance/cartoes/Cartoes.h"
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
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::cartoes;

namespace {

QString g_arquivo;
// Also sets the spread of the sale dates and the final generator value in main. Three rows make a
// card, so 500,000 rows are 166,666 whole cards and one with two instalments.
const int kLinhas = orvbench::Tamanho(500000, 3000);
// Limits the list only; the brand totals are asked for without a limit.
constexpr int kPrimeiraTela = 40;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) {
    orvbench::Bloco(db, corpo, QStringLiteral("DECLARE I INTEGER;\nDECLARE D TIMESTAMP;"));
}

TFiltroCartoes Filtro(int caso) {
    TFiltroCartoes f;
    switch (caso) {
    case 0:
        // At full size about 152 cards are sold per day, so this month covers some 14,000 rows, of
        // which the list reads 40 and the totals read all.
        f.DataIni = QDate(2025, 3, 1);
        f.DataFim = QDate(2025, 3, 31);
        break;
    case 1:
        // Instalments fall due 30, 60 and 90 days after the sale, so the rows due in June come
        // from sales made between 3 March and 31 May.
        f.VencIni = QDate(2025, 6, 1);
        f.VencFim = QDate(2025, 6, 30);
        f.Status = TStatusCartao::Aberto;
        break;
    // Voucher numbers are 100000 plus the card's index from zero, so this one is card 23457, in
    // rows 70371 to 70373 counted from zero. It exists only when kLinhas is larger than that.
    default: f.NumComprov = QStringLiteral("NSU123457"); break;
    }
    return f;
}

void PrimeiraTela(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    // Checked before the connection is opened, and the function has to return by itself because
    // SkipWithError does not end it.
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const TFiltroCartoes f = Filtro(int(state.range(1)));
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        ListaCartoes(f, db, kPrimeiraTela);   // untimed: warms the statement cache and pages
        std::vector<double> ms;
        size_t linhas = 0;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            const auto l = ListaCartoes(f, db, kPrimeiraTela);
            // Timed together with the list, as the screen needs both before it is complete.
            const auto totais = TotaisPorBandeira(f, db);
            ms.push_back(t.nsecsElapsed() / 1e6);
            // Reported as a counter so that a case which suddenly finds nothing shows up, instead
            // of passing for a fast one. It cannot exceed the rows asked for.
            linhas = size_t(l.size());
            benchmark::DoNotOptimize(totais);
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["p50_ms"] = ms[ms.size() / 2];
            // With 30 samples p50 is ms[15] and p95 is ms[28], the second slowest, since 28.5 is
            // cut down to 28.
            state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
        }
        state.counters["linhas"] = double(linhas);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

}  // namespace

// Runs the six combinations of engine and case. Real time counts the waiting for a server, which
// CPU time would leave out.
BENCHMARK(PrimeiraTela)
    ->ArgNames({"servidor", "caso"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(orvbench::Rodadas(30))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // Opens the owner-only temporary folder to other accounts, so that a server process can reach
    // the database inside.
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
        ExecutaSQL(QStringLiteral("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')"), {}, db);
        // Brand b takes name b - 1. The card rows below compute brand codes 1 to 5, so the number
        // of names and that MOD must change together.
        const char* nomes[] = {"VISA", "MASTERCARD", "ELO", "AMEX", "HIPERCARD"};
        for (int b = 1; b <= 5; ++b)
            ExecutaSQL(QStringLiteral("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) "
                                      "values (?, ?, 1, 2.5, 30, 1)"),
                       {b, QString::fromLatin1(nomes[b - 1])}, db);
        // 2,000 customers; cards of three instalments, sale dates spread evenly over three years,
        // a quarter of the cards compensated.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 2000) DO BEGIN INSERT INTO CLIENTES (CODCLI, NOMECLI) VALUES (:I, 'CLIENTE ' || :I); "
                                 "I = I + 1; END"));
        // I / 3 is the card and MOD(I, 3) the instalment. Row I = 7 is card 2, instalment 2,
        // customer 3, brand 3, voucher NSU100002, due 60 days after the sale. MOD(card, 4) / 3 is
        // a whole-number division that gives 1 only for remainder 3, hence the compensated
        // quarter. The day is multiplied by 1095 before it is divided, as the other order would
        // give zero for nearly all cards.
        Bloco(db, QStringLiteral("I = 0; WHILE (:I < %1) DO BEGIN "
                                 "D = DATEADD(DAY, (:I / 3) * 1095 / %2, TIMESTAMP '2024-01-01 00:00:00'); "
                                 "INSERT INTO LANCAMENTOSCARTAO (IDLAN, CODCLI, NUMPARCELA, PARCELAS, VALORPARC, TOTAL, DATA, VENCIMENTO, CODBAN, "
                                 "IDCXA, LINHACXA, COMPENSADO, TAXAOPERADORA, VALORORIGINAL, NUMCOMPROV) VALUES (:I + 1, MOD(:I / 3, 2000) + 1, "
                                 "MOD(:I, 3) + 1, 3, 32.5, 100, :D, DATEADD(DAY, 30 * (MOD(:I, 3) + 1), :D), MOD(:I / 3, 5) + 1, 0, :I / 3 + 1, "
                                 "MOD(:I / 3, 4) / 3, 2.5, 33.33, 'NSU' || (:I / 3 + 100000)); I = I + 1; END")
                           .arg(kLinhas)
                           .arg(kLinhas / 3));
        // The rows were given IDLAN 1 to kLinhas by hand, so the generator is moved past them;
        // otherwise the next number drawn from it would collide.
        ExecutaSQL(QStringLiteral("Set Generator Gen_LancamentosCartao To %1").arg(kLinhas), {}, db);
        FechaConexao(QStringLiteral("prep"));
    }
    // Done outside the block, once the db handle is gone, as Qt requires.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
