// Opening and saving a product on a generated catalogue of 200,000 products and 1,000,000 vehicle
// applications, on the embedded engine.
//
//   bench_catalogo
//
// The catalogue is generated inside Firebird (EXECUTE BLOCK loops) into /tmp/orvalis-bench-catalogo-<schema version>.fdb
// (ORVALIS_BENCH_CATALOGO_BD to change) and reused by later runs; delete the file to generate it
// again. Each product has its inclusion movement, five applications over 2,000 models, and every
// tenth product two similars. Measured, for products picked across the whole table:
//   - AbreProduto: what the product window reads to show a product by code (lock holder, the row,
//     the names of maker, description, unit, applications, similars and suggestions);
//   - AbreProdutoJanela: the same through TfrmProdutos (look-up mode, widgets filled);
//   - SalvaProduto: the change mode's save with the stock untouched (one transaction);
//   - SalvaProdutoComEstoque: the save of a stock changed by hand (movement logged against the stock
//     read inside the transaction).
// Target: each under 50 ms.
#include "ApoioBench.h"
#include "Escala.h"
#include "shell/AtualizaBanco.h"
#include "catalog/Cadastros.h"
#include "catalog/Estoque.h"
#include "catalog/Produtos.h"
#include "catalog/windows/untProdutos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/BancoNovo.h"
#include "foundation/Conexao.h"
#include "foundation/Sessao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

using namespace orv;

namespace {

// Produto picks codes from 1 to this number, so a catalogue reused from an earlier run must hold
// at least as many products, or the benchmarks meet codes that are absent.
const int kProdutos = orvbench::Tamanho(200000, 5000);
constexpr int kAplicacoesPorProduto = 5;
QString g_arquivo;

void Bloco(QSqlDatabase db, const QString& corpo) {
    orvbench::Bloco(db, corpo, QStringLiteral("DECLARE I INTEGER;\nDECLARE J INTEGER;"));
}

// Fills a file under a temporary name and gives it the final one as its last step. main tests only
// whether the final file exists, so an interrupted run must not leave a half-filled catalogue
// there.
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
    // The product rows below name this unit, group and fiscal class, so they have to exist first.
    ExecutaSQL(QStringLiteral("Insert Into Unidades (CodUn, DesUn) Values ('UN', 'UNIDADE')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GERAL')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into ClassFiscal (ClassFiscal, DescClass) Values ('87089990', 'PARTES')"), {}, db);
    // The row counts of this and the next three blocks (500 makers, 5,000 descriptions, 50 vehicle
    // makers, 2,000 models) come back as MOD divisors in later blocks. Changing one alone would
    // leave codes that point to no row.
    Bloco(db, "I = 1; WHILE (:I <= 500) DO BEGIN INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (:I, 'FABRICANTE ' || :I); I = I + 1; END");
    // Padding with zeros makes the alphabetical order of the descriptions follow their codes.
    Bloco(db, "I = 1; WHILE (:I <= 5000) DO BEGIN INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU, APLICACAO) "
              "VALUES (:I, 'DESC ' || LPAD(:I, 5, '0'), 1, 1, 0); I = I + 1; END");
    Bloco(db, "I = 1; WHILE (:I <= 50) DO BEGIN INSERT INTO MONTADORAS (CODMON, DESMON) VALUES (:I, 'MONTADORA ' || :I); I = I + 1; END");
    Bloco(db, "I = 1; WHILE (:I <= 2000) DO BEGIN INSERT INTO MODELOS (CODMOD, DESMOD, CODMON) VALUES (:I, 'MODELO ' || LPAD(:I, 4, '0'), MOD(:I, 50) + 1); I = I + 1; END");
    // Product 10 gets maker 11, description 11 and reference R10. Its first similar, R11 of maker
    // 12, is the real product 11, while the second, X10 of maker 1, matches no product's
    // reference. The figures agree with each other: cost 10 plus 35% is 13.5, and the movement
    // from 0 to 10 explains the stock of 10.
    Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                             "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, CODPROFABRNUM, CODDESCPRO, CODUN, ESTOQUE, "
                             "PRECUS, MARGLUC, PREVENDA, PERMITEDESC, TRAVAPRECO, PERMITENEG, INATIVO, CODFISCAL, TRIBUTACAO, ORIGEM) "
                             "VALUES (:I, MOD(:I, 500) + 1, 'R' || :I, :I, MOD(:I, 5000) + 1, 'UN', 10, 10, 35, 13.5, 'N', 'S', 'N', 'N', "
                             "'87089990', 60, 0); "
                             "INSERT INTO PRODUTOSMOV (CODPRO, CODMOV, DATA, HISTORICO, QTDMOV, QTDANTERIOR, QTDATUAL, USUARIO, TERMINAL) "
                             "VALUES (:I, GEN_ID(GEN_PRODUTOSMOV, 1), CURRENT_DATE, 'INCLUSAO DE PRODUTO', 10, 0, 10, 'BENCH', '-'); "
                             "IF (MOD(:I, 10) = 0) THEN BEGIN "
                             "INSERT INTO SIMILARES (CODPRO, CODSIM, CODFABR) VALUES (:I, 'R' || (:I + 1), MOD(:I + 1, 500) + 1); "
                             "INSERT INTO SIMILARES (CODPRO, CODSIM, CODFABR) VALUES (:I, 'X' || :I, 1); END "
                             "I = I + 1; END")
                  .arg(kProdutos));
    // Goes through all the products once per application instead of writing five rows in a row:
    // applications 1, 200001, 400001 and so on belong to product 1. The rows of one product thus
    // lie far apart in the table, and reading them costs more than if they were neighbours.
    Bloco(db, QStringLiteral("I = 1; J = 1; WHILE (:I <= %1) DO BEGIN "
                             "INSERT INTO APLICACOES (CODAPLIC, CODPRO, CODMOD, ANOINI, ANOFIN, COMPLEMENTO) VALUES "
                             "(:I, MOD(:I - 1, %2) + 1, MOD(:I * 7, 2000) + 1, 2000 + MOD(:I, 15), 9999, 'MOTOR ' || MOD(:I, 9)); "
                             "I = I + 1; END")
                  .arg(kProdutos * kAplicacoesPorProduto)
                  .arg(kProdutos));
    // Firebird does not refresh index selectivity as rows are inserted, so the optimizer would go
    // on planning for the small tables that existed before the load.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select RDB$INDEX_NAME From RDB$INDICES Where RDB$RELATION_NAME In "
                                            "('PRODUTOS', 'APLICACOES', 'SIMILARES', 'PRODUTOSMOV', 'MODELOS')"),
                             {}, db);
    QStringList indices;
    while (q.next()) indices << q.value(0).toString().trimmed();
    // The names are copied to a list and the query is closed first, so no cursor is open on the
    // connection while the indexes are being changed.
    q.finish();
    for (const QString& i : indices) ExecutaSQL(QStringLiteral("SET STATISTICS INDEX %1").arg(i), {}, db);
    }
    FechaConexao(QStringLiteral("gera"));
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    // QFile::rename refuses to overwrite, so an old file has to go first. Both steps wait until
    // the connection is closed and the database is completely written.
    QFile::remove(g_arquivo);
    if (!QFile::rename(p.PathBD, g_arquivo)) throw std::runtime_error("não renomeou o banco gerado");
    std::fprintf(stderr, "Catálogo gerado em %lld s\n", tempo.elapsed() / 1000);
}

void Conecta() {
    // Each benchmark calls this first, and the library may enter the same function several times
    // while it looks for an iteration count. The default connection is therefore opened once,
    // shared by all four and closed by main.
    if (zcnOrvalis().isOpen()) return;
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    AbreConexao(p);
    UsuarioAtual = QStringLiteral("BENCH");
}

// Products spread over the whole table.
int Produto(int64_t n) { return static_cast<int>((n * 7919) % kProdutos) + 1; }

void AbreProduto(benchmark::State& st) {
    Conecta();
    // Starts again at zero on every call, so the same products come up in the same order. The
    // factor 7919 in Produto has no divisor in common with 200,000, so no code repeats before all
    // have been used: n = 1 gives 7920 and n = 2 gives 15839.
    int64_t n = 0;
    for (auto _ : st) {
        const int c = Produto(++n);
        benchmark::DoNotOptimize(UsuarioTravaProduto(c));
        const auto d = CarregaProduto(c);
        // Stops the run, since timing a product that is not there would give a flattering figure.
        if (!d) throw std::runtime_error("produto ausente");
        benchmark::DoNotOptimize(NomePorCodigo("Fabricantes", "CodFabr", "DesFabr", d->value("CODFABR")));
        benchmark::DoNotOptimize(NomePorCodigo("DescProd", "CodDescPro", "DescDescPro", d->value("CODDESCPRO")));
        benchmark::DoNotOptimize(NomePorCodigo("Unidades", "CodUn", "DesUn", d->value("CODUN")));
        benchmark::DoNotOptimize(ListaAplicacoes(c));
        benchmark::DoNotOptimize(ListaSimilares(c));
        benchmark::DoNotOptimize(ListaProdRel(c));
    }
}
// No iteration count is fixed here; the library repeats the loop until the minimum time is
// reached.
BENCHMARK(AbreProduto)->Unit(benchmark::kMillisecond)->MinTime(orvbench::TempoMinimo(2.0));

void AbreProdutoJanela(benchmark::State& st) {
    Conecta();
    // Built and shown once, outside the loop, so the times cover loading a product into an open
    // window and not creating the window.
    TfrmProdutos frm;
    // Grants every right the window asks about, as there is no user with permissions behind the
    // benchmark.
    frm.Direito = [](int, const QString&) { return true; };
    frm.show();
    frm.btnPesquisarClick();  // look-up mode: no lock taken
    int64_t n = 0;
    for (auto _ : st) {
        if (!frm.CarregaProduto(QString::number(Produto(++n)))) throw std::runtime_error("não carregou");
    }
}
BENCHMARK(AbreProdutoJanela)->Unit(benchmark::kMillisecond)->MinTime(orvbench::TempoMinimo(2.0));

// Records the stock, reference and maker as they were read, for AlteraProduto to receive beside
// the new data. It has to be filled from d before any of these fields is changed.
TProdutoCarregado Carregado(int c, const TDadosProduto& d) {
    TProdutoCarregado r;
    r.CodPro = c;
    r.EstoqueAnterior = d.value("ESTOQUE").toDouble();
    r.CodProFabrAnterior = d.value("CODPROFABR").toString();
    r.CodFabrAnterior = d.value("CODFABR").toString();
    return r;
}

void SalvaProduto(benchmark::State& st) {
    Conecta();
    int64_t n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const int c = Produto(++n);
        // Read with the clock stopped, so only the save is measured. The result is used without a
        // test, which relies on Produto giving codes that exist.
        TDadosProduto d = *CarregaProduto(c);
        // Changes a plain field, so the save has something to write that touches neither stock nor
        // reference.
        d["LOCAL"] = QStringLiteral("A-%1").arg(n);
        st.ResumeTiming();
        // The stock passed is the one just read, so old and new are equal and no reason text is
        // needed.
        AlteraProduto(Carregado(c, d), d, d.value("ESTOQUE").toDouble(), QString());
    }
}
BENCHMARK(SalvaProduto)->Unit(benchmark::kMillisecond)->MinTime(orvbench::TempoMinimo(2.0));

void SalvaProdutoComEstoque(benchmark::State& st) {
    Conecta();
    // Begins further along the sequence, so its first products are not the first ones the other
    // benchmarks pick.
    int64_t n = 1000;
    for (auto _ : st) {
        st.PauseTiming();
        const int c = Produto(++n);
        TDadosProduto d = *CarregaProduto(c);
        st.ResumeTiming();
        // One more than the stock read, which makes old and new differ. The catalogue file is kept
        // between runs and so are these increases, but every iteration reads the current stock
        // before adding to it.
        AlteraProduto(Carregado(c, d), d, d.value("ESTOQUE").toDouble() + 1, QStringLiteral("BENCH"));
    }
}
BENCHMARK(SalvaProdutoComEstoque)->Unit(benchmark::kMillisecond)->MinTime(orvbench::TempoMinimo(2.0));

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which loads the platform plugin when it is built. It lets the
    // window benchmark run on a machine with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The schema version is part of the default name, so a new version generates its own catalogue
    // instead of opening one with old tables.
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_CATALOGO_BD", QStringLiteral("/tmp/orvalis-bench-catalogo-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) GeraCatalogo();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        // Without a catalogue there is nothing to measure, so the program ends here with a failure
        // code. Only the generation is covered by this handler; the benchmarks run after it.
        return 1;
    }
    const int rc = orvbench::Executa(&argc, argv);
    // Closes the connection Conecta left open for all the benchmarks, while the application object
    // still exists.
    FechaConexao();
    return rc;
}
