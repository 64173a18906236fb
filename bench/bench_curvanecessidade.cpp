// The ABC curve and the purchase need over 1,000,000 order lines (200,000 orders of five lines over
// a year) and 100,000 products (one in five with two similar codes, purchase invoices for one in
// ten): from "&Imprimir" to page 1 in the preview of the ABC product curve (every row summed
// first), of the purchase need "Normal" and of its analytic layout with the similar codes and the
// twelve-month turnover, over the whole catalogue with a turnover period of 90 days, and the
// "Normal" layout of one manufacturer. Embedded
// engine and a server on loopback (ORVALIS_BENCH_SERVIDOR). Counters: p50/p95 in milliseconds.
#include "ApoioBench.h"
#include "Escala.h"
#include "reports/sales/RelCurvaABC.h"
#include "reports/sales/RelNecessidadeCompra.h"
#include "shell/AtualizaBanco.h"

#include <QCoreApplication>

using namespace orv;
using namespace orv::relatorios;

namespace {

QString g_arquivo;
// Used as the modulus for the products of both sales and purchase invoices, which keeps their
// codes between 1 and kProdutos.
const int kProdutos = orvbench::Tamanho(100000, 2000);
const int kPedidos = orvbench::Tamanho(200000, 4000);   // five lines each
// First day of the generated sales; orders fall on this date plus 0 to 364 days, up to 31/12/2026.
// The report filters and the invoice dates spell out the same year as text, so moving this means
// moving them too.
const QDate kBase(2026, 1, 1);

// Loads the lookup tables first, then products, purchase invoices and orders, and refreshes the
// index statistics last. The inner block ends the life of db before ConcluiBancoGerado receives
// the connection name, because Qt wants no handle alive when a connection is removed.
void Gera() {
    std::fprintf(stderr, "Gerando %d pedidos de 5 itens sobre %d produtos em %s ...\n", kPedidos, kProdutos, qPrintable(g_arquivo));
    QElapsedTimer relogio;
    relogio.start();
    const QString nome = QStringLiteral("gera");
    {
        QSqlDatabase db = orvbench::NovoBancoGerado(g_arquivo, nome);
        using orvbench::Bloco;
        ExecutaSQL(QStringLiteral("Insert Into Unidades (CodUn, DesUn) Values ('UN', 'UNIDADE')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, DescGru) Values (1, 'GERAL')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal, Inativa, GiroAuto) Values (100, 'DINHEIRO', 'N', 'S')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into Fornecedores (CodFor, NomeFor) Values (1, 'DISTRIBUIDORA')"), {}, db);
        // The 50 manufacturers here, and the 500 descriptions, 20 sellers and 1,000 customers
        // below, are the moduli used by the larger loads. Raising a modulus without adding rows
        // would leave codes that point to nothing.
        Bloco(db, "I = 1; WHILE (:I <= 50) DO BEGIN INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (:I, 'FABRICANTE ' || :I); I = I + 1; END");
        Bloco(db, "I = 1; WHILE (:I <= 500) DO BEGIN INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU) "
                  "VALUES (:I, 'DESCRICAO ' || LPAD(:I, 4, '0'), 1, 1); I = I + 1; END");
        Bloco(db, "I = 1; WHILE (:I <= 20) DO BEGIN INSERT INTO VENDEDORES (CODVEN, NOMEVEN, COMISSAO, COMISSAO2, ATIVO) "
                  "VALUES (:I, 'VENDEDOR ' || :I, 1, 1, 'S'); I = I + 1; END");
        Bloco(db, "I = 1; WHILE (:I <= 1000) DO BEGIN INSERT INTO CLIENTES (CODCLI, NOMECLI) VALUES (:I, 'CLIENTE ' || LPAD(:I, 5, '0')); "
                  "I = I + 1; END");
        const int lote = 20000;
        // Five blocks of 20,000 at full size, the last one cut to kProdutos. Stock is MOD(:I, 13)
        // - 2, from -2 to 10, so product 13 starts at -2 and negative stock is covered. Products
        // divisible by 5 get two similar codes from the next two manufacturers: product 5 belongs
        // to 6 and its similars to 7 and 8. The curve letter follows the remainder by 3: product 3
        // is A, 1 is B and 2 is C.
        for (int ini = 1; ini <= kProdutos; ini += lote)
            Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                     "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, REFERENCIAINTERNA, CODDESCPRO, CODUN, ESTOQUE, "
                                     "PRECUS, PREVENDA, CUSTOULTENTRADA, INATIVO, LOCAL, CURVA, INFCOMPL) VALUES (:I, MOD(:I, 50) + 1, "
                                     "'FB' || LPAD(:I, 7, '0'), 'R' || :I, MOD(:I, 500) + 1, 'UN', MOD(:I, 13) - 2, 40, 100, 38, 'N', "
                                     "'L' || MOD(:I, 90), SUBSTRING('ABC' FROM MOD(:I, 3) + 1 FOR 1), 'APLICACAO ' || :I); "
                                     "IF (MOD(:I, 5) = 0) THEN BEGIN "
                                     "INSERT INTO SIMILARES (CODPRO, CODSIM, CODFABR) VALUES (:I, 'S1-' || :I, MOD(:I + 1, 50) + 1); "
                                     "INSERT INTO SIMILARES (CODPRO, CODSIM, CODFABR) VALUES (:I, 'S2-' || :I, MOD(:I + 2, 50) + 1); END "
                                     "I = I + 1; END")
                          .arg(ini)
                          .arg(std::min(kProdutos, ini + lote - 1)));
        // Purchase invoices of ten products each, closed but every seventh.
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                 "INSERT INTO NF (CODFOR, NUMNF, DTENTRADA, STATUS) VALUES (1, :I, DATE '2026-01-01' + MOD(:I, 300), "
                                 "IIF(MOD(:I, 7) = 0, 'N', 'S')); "
                                 "J = 0; WHILE (:J < 10) DO BEGIN INSERT INTO ITEMNF (CODFOR, NUMNF, NUMITEM, CODPRO, QTD, VALUNIT) "
                                 "VALUES (1, :I, :J + 1, MOD(:I * 10 + :J, %2) + 1, 12, 38); J = J + 1; END I = I + 1; END")
                      .arg(kProdutos / 100)
                      .arg(kProdutos),
              QStringLiteral("DECLARE I INTEGER; DECLARE J INTEGER;"));
        // A reduced run with fewer than 10,000 orders becomes a single block of exactly that size.
        const int bloco = std::min(kPedidos, 10000);
        // The upper limit is exclusive here (first code plus count), unlike the product blocks;
        // QString::arg fills both %1 at once. The step of 20011 keeps the five products of an
        // order apart: with 100,000 products, order 1 sells 8, 20019, 40030, 60041 and 80052. With
        // 2,000 products the step amounts to 11, giving 8, 19, 30, 41 and 52, still distinct.
        // Every 50th order is cancelled.
        for (int p = 1; p <= kPedidos; p += bloco)
            Bloco(db, QStringLiteral("I = %1; WHILE (:I < %1 + %2) DO BEGIN "
                                     "INSERT INTO PEDIDOS (CODPED, CODVEN, CODCLI, DATA, CANCELADO, CODFINAL, DESCONTO, VLRDESCTR, TOTALPED) "
                                     "VALUES (:I, MOD(:I, 20) + 1, MOD(:I, 1000) + 1, DATE '%3' + MOD(:I, 365), "
                                     "IIF(MOD(:I, 50) = 0, 'S', 'N'), 100, MOD(:I, 3), MOD(:I, 7), 1000); "
                                     "J = 0; WHILE (:J < 5) DO BEGIN "
                                     "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO, PRECUS) "
                                     "VALUES (:I, MOD(:I * 7 + :J * 20011, %4) + 1, 1 + MOD(:J, 3), 100 + MOD(:I, 50), MOD(:J, 4), 40); "
                                     "J = J + 1; END I = I + 1; END")
                          .arg(p)
                          .arg(std::min(bloco, kPedidos - p + 1))
                          .arg(kBase.toString(QStringLiteral("yyyy-MM-dd")))
                          .arg(kProdutos),
                  QStringLiteral("DECLARE I INTEGER; DECLARE J INTEGER;"));
        // Firebird does not refresh index selectivity as rows are inserted, and its optimizer
        // relies on it to choose a plan, so this runs after all the loads. The names are trimmed
        // because the system table pads them with blanks, and EXECUTE STATEMENT is needed because
        // a block cannot hold this command directly.
        Bloco(db, QStringLiteral("FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN "
                                 "('PEDIDOS', 'PEDIDOSITENS', 'PRODUTOS', 'SIMILARES', 'ITEMNF', 'NF') INTO :N DO "
                                 "EXECUTE STATEMENT 'SET STATISTICS INDEX ' || :N;"),
              QStringLiteral("DECLARE N VARCHAR(63);"));
    }
    orvbench::ConcluiBancoGerado(g_arquivo, nome);
    std::fprintf(stderr, "Gerado em %.0f s\n", relogio.elapsed() / 1000.0);
}

// Shared body of the four benchmarks: imprime receives the connection that orvbench::Mede hands
// over, and each iteration adds one sample in milliseconds.
template <class F>
void PrimeiraPagina(benchmark::State& state, F imprime) {
    orvbench::Mede(state, g_arquivo, [&](benchmark::State& s, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : s) {
            // Started before the print call so that it spans the whole job, which is the value
            // used when no first-page time comes back (a negative t).
            QElapsedTimer total;
            total.start();
            const double t = orvbench::MsAtePrimeiraPagina([&] { imprime(db); });
            // A document of one page opens its preview when the job ends: the whole job then.
            ms.push_back(t >= 0 ? t : total.nsecsElapsed() / 1e6);
        }
    });
}

// The period covers all the generated order dates, so no sale is left out by date. The filters are
// built once, outside the measured time, and are held by reference until PrimeiraPagina returns.
void CurvaProdutos(benchmark::State& state) {
    curvaabc::TFiltrosCurva f;
    f.Tipo = curvaabc::TTipoCurva::Produtos;
    f.PorValor = true;
    f.DataIni = QStringLiteral("01/01/2026");
    f.DataFin = QStringLiteral("31/12/2026");
    PrimeiraPagina(state, [&](QSqlDatabase db) { curvaabc::ImprimeCurva(f, {}, db); });
}

// Filters common to the three purchase need benchmarks. The turnover period takes the orders whose
// MOD(:I, 365) is 274 (2 October) to 364 (31 December), about a quarter of them.
necessidade::TFiltrosNecessidade Necessidade(necessidade::TTipoNecessidade tipo) {
    necessidade::TFiltrosNecessidade f;
    f.Tipo = tipo;
    f.GiroIni = QStringLiteral("02/10/2026");
    f.GiroFin = QStringLiteral("31/12/2026");
    // Both flags are true for the analytic layout and false for Normal, which is then timed
    // without the similar codes and the turnover.
    f.MostraGiro = f.MostraSimilares = tipo == necessidade::TTipoNecessidade::Analitico;
    return f;
}

void NecessidadeNormal(benchmark::State& state) {
    const auto f = Necessidade(necessidade::TTipoNecessidade::Normal);
    // CodFabr is left as it is by default, so the run is over the whole catalogue.
    PrimeiraPagina(state, [&](QSqlDatabase db) { necessidade::ImprimeNecessidade(f, UsuarioAtual, db); });
}

// One manufacturer's 2,000 products, as the buyer orders them.
void NecessidadeNormalFabricante(benchmark::State& state) {
    auto f = Necessidade(necessidade::TTipoNecessidade::Normal);
    // Manufacturer 7 has the products with MOD(:I, 50) equal to 6: 6, 56, 106 and so on. That is
    // 2,000 at full size but 40 when the catalogue is reduced to 2,000.
    f.CodFabr = QStringLiteral("7");
    PrimeiraPagina(state, [&](QSqlDatabase db) { necessidade::ImprimeNecessidade(f, UsuarioAtual, db); });
}

void NecessidadeAnalitica(benchmark::State& state) {
    // Products divisible by 5 bring their two similar codes into this layout, so its work depends
    // on the SIMILARES rows as well.
    const auto f = Necessidade(necessidade::TTipoNecessidade::Analitico);
    PrimeiraPagina(state, [&](QSqlDatabase db) { necessidade::ImprimeNecessidade(f, UsuarioAtual, db); });
}

}  // namespace

// Wall-clock time is what counts: in the server run the database works in another process, whose
// CPU time the benchmark would not see. The macro leaves out the final semicolon, so each use
// supplies it.
#define ORV_BENCH(f) BENCHMARK(f)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime()
ORV_BENCH(CurvaProdutos);
ORV_BENCH(NecessidadeNormal);
ORV_BENCH(NecessidadeNormalFabricante);
ORV_BENCH(NecessidadeAnalitica);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Set before PrincipalComArquivo, which gets the path along with Gera, the function that can
    // create the file.
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_CURVANECESSIDADE_BD",
                                        QStringLiteral("/tmp/orvalis-bench-curvanecessidade-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    return orvbench::PrincipalComArquivo(&argc, argv, g_arquivo, Gera);
}
