// The sales terminal on a shop of 10,000 open quotes, embedded and, when ORVALIS_BENCH_SERVIDOR is
// set, on the server (scripts/bench.sh).
//
//   bench_terminal
//
// The database is generated inside Firebird (EXECUTE BLOCK loops) into /tmp/orvalis-bench-terminal-<schema version>.fdb
// (ORVALIS_BENCH_TERMINAL_BD to change) and reused by later runs; delete the file to generate it
// again: 20,000 products, 2,000 customers, 20 sellers, 10,000 open quotes of three lines each and
// one quote of 100 lines, the current quote of seller 1.
//
// Measured (p50/p95 in milliseconds as counters):
//   - AbreOrcamento100: the terminal's load of the 100-line quote (hold, header, customer, payment
//     form and condition, the blocked mark, the lines);
//   - AbreOrcamento100Janela: the same through the terminal window, its grid and header filled;
//   - RestauraOrcamento: a quote picked across the 10,000 made the seller's current one and loaded
//     (what "F3-Buscar" does once a quote is chosen);
//   - ListaOrcamentos: the quote selection's list of one seller's open quotes (500 rows).
// Targets: the 100-line quote under 100 ms, the restore under 50 ms (p95).
#include "ApoioBench.h"
#include "Escala.h"
#include "shell/AtualizaBanco.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "sales/TerminalVendas.h"
#include "sales/windows/untTerminalVendas.h"
#include "shell/BancoNovo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace orv;
using namespace orv::vendas;

namespace {

const int kProdutos = orvbench::Tamanho(20000, 10000);  // seller 1's quote reaches product 9,700
const int kClientes = orvbench::Tamanho(2000, 200);
constexpr int kVendedores = 20;
const int kOrcamentos = orvbench::Tamanho(10000, 1000);
QString g_arquivo;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) {
    orvbench::Bloco(db, corpo, QStringLiteral("DECLARE I INTEGER;\nDECLARE J INTEGER;\nDECLARE O INTEGER;"));
}

void Gera() {
    std::fprintf(stderr, "Gerando os orçamentos em %s ...\n", qPrintable(g_arquivo));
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
        ExecutaSQL(QStringLiteral("Update Config Set DiasValOrc = 0, TemOS = 'N', ClientePadrao = Null"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal) Values (1, 'DINHEIRO')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                                  "Values (1, 'A VISTA', 0, 0, 'S', 'N')"),
                   {}, db);
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (1, 'FABRICANTE')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GERAL')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) Values (1, 'PECA', 1, 1, 0)"),
                   {}, db);
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO PRODUTOS (CODPRO, CODPROFABR, CODFABR, CODDESCPRO, "
                                 "PREVENDA, PRECUS, ESTOQUE, PERMITENEG) VALUES (:I, 'R' || :I, 1, 1, 10 + MOD(:I, 90), 5, 100, 'S'); "
                                 "I = I + 1; END")
                      .arg(kProdutos));
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO VENDEDORES (CODVEN, NOMEVEN, ATIVO, HABILITASENHA, "
                                 "ORCAMENTOCORRENTE) VALUES (:I, 'VENDEDOR ' || :I, 'S', 'N', 0); I = I + 1; END")
                      .arg(kVendedores));
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO CLIENTES (CODCLI, NOMECLI, INATIVO, CODFINAL, CODCONDPAG, "
                                 "CREDITO, LIMITECREDITO) VALUES (:I, 'CLIENTE ' || :I, 'N', 1, 1, 'S', 5000); I = I + 1; END")
                      .arg(kClientes));
        // The quotes, spread over the sellers and customers, three lines each.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                 "INSERT INTO ORCAMENTOS (CODVEN, CODCLI, CODFINAL, CODCONDPAG, DESCONTO, VALFRETE, VALDESPACE, DATA, TIPOORC) "
                                 "VALUES (MOD(:I, %2) + 1, MOD(:I, %3) + 1, 1, 1, 0, 0, 0, CURRENT_DATE - MOD(:I, 60), 'O') "
                                 "RETURNING CODORC INTO :O; "
                                 "J = 0; WHILE (:J < 3) DO BEGIN INSERT INTO ORCAMENTOSITENS (CODORC, CODPRO, QTD, PREVENDA, DESCONTO, "
                                 "PRECOINF) VALUES (:O, MOD(:I * 7 + :J * 1009, %4) + 1, 1, 20, 0, 20); J = J + 1; END "
                                 "I = I + 1; END")
                      .arg(kOrcamentos)
                      .arg(kVendedores)
                      .arg(kClientes)
                      .arg(kProdutos));
        // Seller 1's current quote: 100 lines.
        Bloco(db, QStringLiteral("INSERT INTO ORCAMENTOS (CODVEN, CODCLI, CODFINAL, CODCONDPAG, DESCONTO, VALFRETE, VALDESPACE, DATA, TIPOORC) "
                                 "VALUES (1, 1, 1, 1, 0, 0, 0, CURRENT_DATE, 'O') RETURNING CODORC INTO :O; "
                                 "J = 1; WHILE (:J <= 100) DO BEGIN INSERT INTO ORCAMENTOSITENS (CODORC, CODPRO, QTD, PREVENDA, DESCONTO, "
                                 "PRECOINF) VALUES (:O, :J * 97, 2, 15, 5, 15); J = J + 1; END "
                                 "UPDATE VENDEDORES SET ORCAMENTOCORRENTE = :O WHERE CODVEN = 1;"));
    }
    FechaConexao(QStringLiteral("gera"));
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    QFile::remove(g_arquivo);
    if (!QFile::rename(p.PathBD, g_arquivo)) throw std::runtime_error("não renomeou o banco gerado");
    std::fprintf(stderr, "Orçamentos gerados em %lld s\n", tempo.elapsed() / 1000);
}

void Exige(bool ok, const char* o) {
    if (!ok) throw std::runtime_error(o);
}

// The terminal works on the program's connection: the bench opens it on the engine asked for.
struct Aberta {
    explicit Aberta(bool servidor) {
        db = AbreConexao(Parametros(servidor));
        cdsConfig().Carrega();
    }
    ~Aberta() {
        db = QSqlDatabase();
        FechaConexao();
    }
    QSqlDatabase db;
};

void Percentis(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
}

template <class P, class F>
void Mede(benchmark::State& state, P prepara, F passo) {
    const bool servidor = state.range(0) == 1;
    if (servidor && qEnvironmentVariableIsEmpty("ORVALIS_BENCH_SERVIDOR")) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    Aberta a(servidor);
    auto contexto = prepara(a.db);
    std::vector<double> ms;
    int64_t n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        passo(*contexto, ++n);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Percentis(state, ms);
}

void AbreOrcamento100(benchmark::State& st) {
    Mede(
        st,
        [](QSqlDatabase db) {
            auto t = std::make_unique<TTerminalVendas>(QStringLiteral("BENCH"), db);
            t->Vendedor = *LocalizaVendedor(1, db);
            return t;
        },
        [](TTerminalVendas& t, int64_t) {
            t.OrcamentoAtual = t.Vendedor.OrcamentoCorrente;
            t.CarregaOrcamento(true);
            Exige(t.Linhas.size() == 100 && !t.SomenteLeitura, "orçamento de 100 linhas");
        });
}

void AbreOrcamento100Janela(benchmark::State& st) {
    Mede(
        st,
        [](QSqlDatabase db) {
            auto j = std::make_unique<TfrmTerminalVendas>();
            j->Terminal().Vendedor = *LocalizaVendedor(1, db);
            return j;
        },
        [](TfrmTerminalVendas& j, int64_t) {
            j.Terminal().OrcamentoAtual = j.Terminal().Vendedor.OrcamentoCorrente;
            j.CarregaOrcamento(true);
            Exige(j.Terminal().Linhas.size() == 100, "janela com 100 linhas");
        });
}

void RestauraOrcamentoDaLista(benchmark::State& st) {
    Mede(
        st,
        [](QSqlDatabase db) {
            auto t = std::make_unique<TTerminalVendas>(QStringLiteral("BENCH"), db);
            t->Vendedor = *LocalizaVendedor(2, db);
            return t;
        },
        [](TTerminalVendas& t, int64_t n) {
            // A quote across the whole list, of any seller, restored for seller 2 as the
            // selection's restore does, then loaded.
            const int orc = int((n * 7919) % kOrcamentos) + 1;
            t.RestauraOrcamento(orc, true);
            t.CarregaOrcamento(true);
            Exige(t.Linhas.size() == 3, "orçamento restaurado");
        });
}

void ListaOrcamentos(benchmark::State& st) {
    Mede(
        st, [](QSqlDatabase db) { return std::make_unique<QSqlDatabase>(db); },
        [](QSqlDatabase& db, int64_t n) {
            TFiltroOrcamentos f;
            f.CodVen = int(n % kVendedores) + 1;
            Exige(FiltraOrcamentos(f, db).size() >= kOrcamentos / kVendedores, "lista");
        });
}

#define CASO(f, it) BENCHMARK(f)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(it))->Unit(benchmark::kMillisecond)
CASO(AbreOrcamento100, 200);
CASO(AbreOrcamento100Janela, 200);
CASO(RestauraOrcamentoDaLista, 500);
CASO(ListaOrcamentos, 50);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_TERMINAL_BD", QStringLiteral("/tmp/orvalis-bench-terminal-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The server runs as another user: it must be able to read and write the file.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                         QFile::WriteOther);
    try {
        return orvbench::Executa(&argc, argv);
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
