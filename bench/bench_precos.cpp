// The price analysis over a large catalogue: the analysis list of 100,000 filtered products, the
// cost from the list price over 10,000 listed products in one transaction, and one product's save,
// embedded and, when ORVALIS_BENCH_SERVIDOR is set, on the server (scripts/bench.sh).
//
// The database is generated inside Firebird into /tmp/orvalis-bench-precos-<schema version>.fdb
// (ORVALIS_BENCH_PRECOS_BD to change) and reused by later runs; delete the file to generate it again.
// 100,000 products of one make with list prices, discounts, surcharges, cost and margin.
//
// Measured (p50/p95 in milliseconds as counters):
//   - Lista: the first screen (100 rows) of the analysis list of the whole make; target < 1 s;
//   - CustoTabela: the cost from the list price of 10,000 listed products; target < 5 s;
//   - Grava: one product's details read and saved; target < 50 ms;
//   - AlteraFiltro: the margin of every product of the make changed by filter, with its audit;
//     target < 5 s embedded, < 10 s on the server;
//   - ContaFiltro: the products a filter of maker, cost and margin matches counted.
#include "ApoioBench.h"
#include "Escala.h"
#include "catalog/pesquisa/FiltroProdutos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"
#include "foundation/Conexao.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "pricing/AlteracaoFiltro.h"
#include "pricing/AnalisePreco.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace orv;

namespace {

const int kProdutos = orvbench::Tamanho(100000, 500);
const int kCustoTabela = orvbench::Tamanho(10000, 100);
QString g_arquivo;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) { orvbench::Bloco(db, corpo); }

void Gera() {
    std::fprintf(stderr, "Gerando os produtos em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    QFile::remove(p.PathBD);
    orvbench::NovoBanco(p);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr, MargLucIni, MargLucFin) Values (1, 'FABRICANTE UM', 30, 45)"),
                   {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GRUPO')"), {}, db);
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 60) DO BEGIN "
                                 "INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU, APLICACAO) "
                                 "VALUES (:I, 'PECA ' || :I, 1, 1, 0); I = I + 1; END"));
        const auto progresso = [&](const QString& t) { std::fprintf(stderr, "  %s (%lld s)\n", qPrintable(t), tempo.elapsed() / 1000); };
        TCargaEmMassa carga({QStringLiteral("PRODUTOS")}, db, progresso);
        carga.Lote(QStringLiteral("produtos"), [&] {
            Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                     "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, REFERENCIAINTERNA, CODFABR, CODDESCPRO, PRETAB, DESCTAB, "
                                     "PERIPI, PERFRETE, PERICMS, PERENCFIN, PRECUS, MARGLUC, PREVENDA, ESTOQUE, INATIVO) "
                                     "VALUES (:I, 'P-' || :I, :I, 1, MOD(:I, 60) + 1, 100 + MOD(:I, 900), 10, 10, 5, 12, 1, "
                                     "100, 30, 130, MOD(:I, 7), 'N'); I = I + 1; END")
                          .arg(kProdutos));
        });
        carga.Conclui();
        FechaConexao(QStringLiteral("gera"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    QFile::remove(g_arquivo);
    QFile::rename(g_arquivo + QStringLiteral(".novo"), g_arquivo);
    std::fprintf(stderr, "Pronto em %lld s.\n", tempo.elapsed() / 1000);
}

void Percentis(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

bool Abre(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return false;
    }
    AbreConexao(Parametros(servidor));
    cdsConfig().Carrega();
    return true;
}

void Lista(benchmark::State& state) {
    if (!Abre(state)) return;
    TFiltroProdutos f;
    f.CodFabr = QStringLiteral("1");
    // range(1): 1 with the order by internal code, 0 in the statement's own order.
    if (state.range(1)) f.Ordem = QStringList{QStringLiteral("Cód. Interno")};
    const TFiltroSQL filtro = MontaFiltroProdutos(f);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        // The first screen as the window shows it: the statement opened and its first 100 rows.
        std::vector<TLinhaAnalise> l;
        TLeituraListaAnalise leitura(filtro);
        leitura.Proximas(100, l);
        ms.push_back(c.nsecsElapsed() / 1e6);
        if (l.size() != size_t(std::min(100, kProdutos))) {
            state.SkipWithError("a lista não veio");
            break;
        }
    }
    Percentis(state, ms);
    FechaConexao();
}

void CustoTabela(benchmark::State& state) {
    if (!Abre(state)) return;
    QList<int> codigos;
    for (int i = 1; i <= kCustoTabela; ++i) codigos << i;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        const TResultadoLista r = CustoTabelaListados(codigos);
        ms.push_back(c.nsecsElapsed() / 1e6);
        if (r.Alterados != kCustoTabela) {
            state.SkipWithError("produtos sem alteração");
            break;
        }
    }
    Percentis(state, ms);
    FechaConexao();
}

void Grava(benchmark::State& state) {
    if (!Abre(state)) return;
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        const int cod = 1 + (i++ * 7919) % kProdutos;
        QElapsedTimer c;
        c.start();
        const auto d = CarregaDadosAnalise(cod);
        if (!d) {
            state.SkipWithError("produto ausente");
            break;
        }
        const TPrecosProduto& p = d->Precos;
        GravaAnalise({cod, p.PreTab, p.DescTab, p.PreCus, p.MargLuc + 1, PrecoPorMargem(p.PreCus, p.MargLuc + 1), 0, 0}, p);
        ms.push_back(c.nsecsElapsed() / 1e6);
    }
    Percentis(state, ms);
    FechaConexao();
}

void AlteraFiltro(benchmark::State& state) {
    if (!Abre(state)) return;
    TFiltroAlteracao f;
    f.CodFabr = QStringLiteral("1");
    std::vector<double> ms;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        const TResultadoFiltro r =
            ExecutaAlteracaoFiltro(f, TMembroAlteracao::Margem, ComandoMargem(30 + (i++ % 2), std::nullopt, QDate::currentDate()),
                                   TAuditoriaAlteracao{QStringLiteral("ANALISE DE PRECO"), QStringLiteral("bench")});
        ms.push_back(c.nsecsElapsed() / 1e6);
        if (r.Alterados != kProdutos) {
            state.SkipWithError("produtos sem alteração");
            break;
        }
    }
    Percentis(state, ms);
    FechaConexao();
}

void ContaFiltroFabricante(benchmark::State& state) {
    if (!Abre(state)) return;
    TFiltroAlteracao f;
    f.CodFabr = QStringLiteral("1");
    f.CustoIni = QStringLiteral("50,00");
    f.MargemFin = QStringLiteral("1.000,00");
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        const int n = ContaFiltro(f, TMembroAlteracao::Margem);
        ms.push_back(c.nsecsElapsed() / 1e6);
        if (n != kProdutos) {
            state.SkipWithError("contagem errada");
            break;
        }
    }
    Percentis(state, ms);
    FechaConexao();
}

}  // namespace

BENCHMARK(AlteraFiltro)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond);
BENCHMARK(ContaFiltroFabricante)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond);
BENCHMARK(Lista)->ArgNames({"servidor", "ordem"})->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond);
BENCHMARK(CustoTabela)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond);
BENCHMARK(Grava)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(50))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_PRECOS_BD",
                                        QStringLiteral("/tmp/orvalis-bench-precos-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (qEnvironmentVariableIsSet("ORVALIS_BENCH_SO_GERA")) return 0;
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
