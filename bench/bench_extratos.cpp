// The sales statements over 1,000,000 order lines (200,000 orders of five lines over two years,
// 100,000 products of 50 makers in 20 groups, 20,000 customers, 20 sellers), 20,000 services of
// every tenth order and 2,000 purchase invoices: products sold and services for one month, sales
// by product and by group for the same month (every row read before the first line), each from
// "&Imprimir" to page 1 in the preview; and the .xlsx export of the 100,000 products of the two
// years. Embedded engine and a server on loopback (ORVALIS_BENCH_SERVIDOR). Counters: p50/p95 in
// milliseconds.
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/ModeloRelatorio.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/RelSaidaProdutos.h"
#include "reports/sales/RelServicos.h"
#include "reports/sales/RelVendasPorGrupo.h"
#include "reports/sales/RelVendasPorProduto.h"
#include "shell/BancoNovo.h"
#include "ApoioBench.h"
#include "Escala.h"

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
using namespace orv::relatorios;

namespace {

// main seeds a temporary database in dependency order, from makers, groups and sellers through
// products and customers to orders and invoices, then starts the runner. The four report cases go
// through PrimeiraPagina, which times a print until its first page appears, while the export case
// gathers its rows once and times the file alone. The cases read the seeded tables without
// changing them, so their order does not matter. The generators derive each row from its number by
// modulo, which makes the data the same on every run.
QString g_arquivo;
QString g_pasta;
// The customer and product counts are also the moduli used by the order and invoice generators, so
// generated rows refer only to codes that were inserted. Change a count here, not in the SQL.
const int kClientes = orvbench::Tamanho(20000, 200);
const int kPedidos = orvbench::Tamanho(200000, 1000);   // five lines each
const int kProdutos = orvbench::Tamanho(100000, 2000);
const int kNotas = orvbench::Tamanho(2000, 20);   // ten items each
// First day of the data. Orders and invoices add 0 to 729 days to it, which ends on 31/12/2026.
const QDate kBase(2025, 1, 1);
// The month measured, as the text the filters take. It covers day offsets 516 to 545 from kBase;
// with 200,000 orders each of those 30 days receives 274, so the reports face 8,220 orders,
// cancelled ones included. VendasPorProduto states the same month as QDate values, so the two must
// change together.
const QString kIni = QStringLiteral("01/06/2026"), kFin = QStringLiteral("30/06/2026");

// Runs the text directly, without preparing it, because the blocks use ":P" and the like for their
// own variables and a prepare step could take those for parameters. Each call is its own
// transaction; a failing statement throws before Confirma, so that block is not committed.
void Executa(const QString& sql, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q(db);
    if (!q.exec(sql)) throw ErroBanco(q.lastError());
    t.Confirma();
}

// Orders `primeiro` to `primeiro + n - 1`, spread over two years, five lines each; every tenth with
// two services by installers in the first and third places.
void Pedidos(int primeiro, int n, QSqlDatabase db) {
    // Order 516, for example, gets seller 17, customer 517 and the date 01/06/2026, and is not
    // cancelled because 516 is no multiple of 50. With 100,000 products its lines start at
    // products 3613, 23624 and 43635, in quantities 1, 2 and 3. The stride of 20011 keeps the five
    // lines of an order on different products, with 100,000 products as with 2,000. The %1 marker
    // appears several times, and one arg call fills all of them.
    Executa(QStringLiteral("Execute Block As\n"
                           "Declare Variable P Integer = %1;\n"
                           "Declare Variable I Integer;\n"
                           "Begin\n"
                           "  While (P < %1 + %2) Do Begin\n"
                           "    Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, VlrDescTR, VlrAcrescTR, "
                           "TotalPed, CodVeiculo)\n"
                           "    values (:P, Mod(:P, 20) + 1, Mod(:P, %3) + 1, Date '%4' + Mod(:P, 730), Iif(Mod(:P, 50) = 0, 'S', 'N'), 99, "
                           "Mod(:P, 3), Mod(:P, 7), Mod(:P, 5), 1000, 1);\n"
                           "    I = 0;\n"
                           "    While (I < 5) Do Begin\n"
                           "      Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus)\n"
                           "      values (:P, Mod(:P * 7 + :I * 20011, %5) + 1, 1 + Mod(:I, 3), 100 + Mod(:P, 50), Mod(:I, 4), 60);\n"
                           "      I = I + 1;\n"
                           "    End\n"
                           "    If (Mod(:P, 10) = 0) Then Begin\n"
                           "      Insert into PedidosServicos (CodPed, Item, CodAplic, CodAplic3, CodServico, DescServ, Valor, Qtd, Desconto, "
                           "PreCus, Cancelado) values (:P, 1, 1, Mod(:P, 3) + 1, 1, 'ALINHAMENTO', 150, 1, 5, 0, 'N');\n"
                           "      Insert into PedidosServicos (CodPed, Item, CodAplic, CodServico, DescServ, Valor, Qtd, Desconto, PreCus, "
                           "Cancelado) values (:P, 2, 2, 1, 'BALANCEAMENTO', 1200, 1, 0, 0, 'N');\n"
                           "    End\n"
                           "    P = P + 1;\n"
                           "  End\n"
                           "End")
                .arg(primeiro)
                .arg(n)
                .arg(kClientes)
                .arg(kBase.toString(QStringLiteral("yyyy-MM-dd")))
                .arg(kProdutos),
            db);
}

// "&Imprimir" to page 1 in the preview: the report's own print, its statements and page 1.
template <class F>
void PrimeiraPagina(benchmark::State& state, F imprime) {
    // Mede supplies the connection and the vector that collects one sample per iteration; this
    // function adds the loop and the failure check, so a report passes only its print call.
    orvbench::Mede(state, g_arquivo, [&](benchmark::State& s, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : s) {
            const double t = orvbench::MsAtePrimeiraPagina([&] { imprime(db); });
            // A negative time means the work ended without a preview opening. The case stops there
            // and the value is kept out of the samples.
            if (t < 0) {
                s.SkipWithError("a visualização não abriu antes do fim do trabalho");
                return;
            }
            ms.push_back(t);
        }
    });
}

void SaidaProdutos(benchmark::State& state) {
    // The filter is built once, outside the measured call. Fields other than the two dates keep
    // their defaults.
    saidaprodutos::TFiltrosSaida f;
    f.DataIni = kIni;
    f.DataFin = kFin;
    PrimeiraPagina(state, [&](QSqlDatabase db) { saidaprodutos::ImprimeSaida(f, db); });
}

void Servicos(benchmark::State& state) {
    servicos::TFiltrosServicos f;
    f.DataIni = kIni;
    f.DataFin = kFin;
    PrimeiraPagina(state, [&](QSqlDatabase db) { servicos::ImprimeServicos(f, db); });
}

// These two read every row before the first line, as their windows do.
void VendasPorProduto(benchmark::State& state) {
    PrimeiraPagina(state, [&](QSqlDatabase db) {
        // The gathering sits inside the measured lambda on purpose: the user waits for it before
        // page 1, so its cost belongs to the sample.
        const auto v = vendasproduto::ColetaVendasPorProduto(QDate(2026, 6, 1), QDate(2026, 6, 30), {}, db);
        TImpressoraTexto rdp;
        // The printer is configured before ExecutaImpressao, whose callback then only writes the
        // lines from the rows already in memory.
        vendasproduto::ConfiguraVendasPorProduto(rdp);
        ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { vendasproduto::MontaVendasPorProduto(r, v); });
    });
}

void VendasPorGrupo(benchmark::State& state) {
    PrimeiraPagina(state, [&](QSqlDatabase db) {
        // Takes the month as text, unlike the report by product, and asks for the margin as
        // markup.
        const auto v = vendasgrupo::ColetaVendasGrupo({kIni, kFin, vendasgrupo::TMargem::Markup, {}}, db);
        TImpressoraTexto rdp;
        vendasgrupo::ConfiguraVendasGrupo(rdp);
        ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { vendasgrupo::MontaVendasGrupo(r, v); });
    });
}

// The products of the two years gathered once; the export alone is timed.
void ExportaProdutos(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [&](benchmark::State& s, QSqlDatabase db, std::vector<double>& ms) {
        // Day 730 is 01/01/2027, one day past the last order, so the range takes in the whole data
        // set. This runs before the loop and stays out of the samples.
        const auto v = vendasproduto::ColetaVendasPorProduto(kBase, kBase.addDays(730), {}, db);
        // Shows how many products the export really writes, which is needed to compare times
        // between data sizes.
        s.counters["produtos"] = double(v.Produtos.size());
        const QString arquivo = QDir(g_pasta).filePath(QStringLiteral("produtos.xlsx"));
        for (auto _ : s) {
            QElapsedTimer t;
            t.start();
            // The sample includes turning the rows into a table as well as writing the file. Later
            // iterations write to the same path.
            ExportaTabela(arquivo, vendasproduto::TabelaVendasPorProduto(v));
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        QFile::remove(arquivo);
    });
}

}  // namespace

// Registers a report for both engines, 0 embedded and 1 server. Real time is used because, with a
// server, much of the work happens in another process and would not show in this one's CPU time.
#define ORV_BENCH(f) BENCHMARK(f)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime()
ORV_BENCH(SaidaProdutos);
ORV_BENCH(Servicos);
ORV_BENCH(VendasPorProduto);
ORV_BENCH(VendasPorGrupo);
// Registered apart from the macro because it runs on the embedded engine alone and with fewer
// rounds: the query is not measured, so the engine would make no difference to the samples.
BENCHMARK(ExportaProdutos)->ArgNames({"servidor"})->Arg(0)->Iterations(orvbench::Rodadas(3))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // Lets a server under another account enter the folder, which QTemporaryDir creates for its
    // owner only.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    // ExportaProdutos writes its workbook here, so it goes away with the temporary folder even if
    // the case does not reach its own removal.
    g_pasta = pasta.path();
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
        // One block fills four tables, setting C back to 1 before each new loop. The 200
        // descriptions spread over 20 groups, ten to a group, and a product gets its group through
        // its description.
        Executa(QStringLiteral("Execute Block As Declare Variable C Integer = 1; Begin While (C <= 50) Do Begin "
                               "Insert into Fabricantes (CodFabr, DesFabr) values (:C, 'FABRICANTE ' || :C); C = C + 1; End "
                               "C = 1; While (C <= 20) Do Begin Insert into GrupoProd (CodGru, DescGru) values (:C, 'GRUPO ' || :C); "
                               "Insert into Vendedores (CodVen, NomeVen, Comissao, Comissao2, Ativo) values (:C, 'VENDEDOR ' || :C, 3, 1, 'S'); "
                               "C = C + 1; End "
                               "C = 1; While (C <= 200) Do Begin Insert into DescProd (CodDescPro, DescDescPro, CodGru) "
                               "values (:C, 'PECA ' || :C, Mod(:C, 20) + 1); C = C + 1; End End"),
                db);
        // Product 100 gets maker 1, description 101 (hence group 2) and a stock of 1. Stock runs
        // from -1 to 5, so about one product in seven is negative and one in seven is zero.
        Executa(QStringLiteral("Execute Block As Declare Variable C Integer = 1; Begin While (C <= %1) Do Begin "
                               "Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, Estoque, PreCus, PreVenda) "
                               "values (:C, Mod(:C, 50) + 1, 'REF' || :C, Mod(:C, 200) + 1, Mod(:C, 7) - 1, 60, 100); C = C + 1; End End")
                    .arg(kProdutos),
                db);
        // The number is padded to six digits so that sorting by name gives the same order as
        // sorting by code.
        Executa(QStringLiteral("Execute Block As Declare Variable C Integer = 1; Begin While (C <= %1) Do Begin "
                               "Insert into Clientes (CodCli, NomeCli, CodVen) values (:C, 'CLIENTE ' || Lpad(:C, 6, '0'), Mod(:C, 20) + 1); "
                               "C = C + 1; End End")
                    .arg(kClientes),
                db);
        // Pedidos writes vehicle 1, service 1 and installers 1 to 3 as fixed codes, so these rows
        // must keep those numbers.
        ExecutaSQL(QStringLiteral("Insert into Modelos (CodMod, DesMod) values (1, 'GOL 1.0')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (1, 'ABC1D23', 1, "
                                  "'CURITIBA', 'PR')"),
                   {}, db);
        for (int a = 1; a <= 3; ++a)
            ExecutaSQL(QStringLiteral("Insert into Aplicadores (CodAplic, NomeAplic) values (?, ?)"), {a, QStringLiteral("APLICADOR %1").arg(a)}, db);
        ExecutaSQL(QStringLiteral("Insert into Servicos (CodServico, CodDesc, Valor) values (1, 1, 150)"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA')"), {}, db);
        // Orders go in blocks of 10,000, one transaction each, which makes 20 blocks for 200,000;
        // a smaller total fits in a single block. The total must be below 10,000 or a multiple of
        // it, since the last block is always full: 25,000 would produce 30,000 orders.
        const int bloco = std::min(kPedidos, 10000);
        for (int d = 1; d <= kPedidos; d += bloco) Pedidos(d, bloco, db);
        // Invoices spread over the two years, one in ten still open.
        Executa(QStringLiteral("Execute Block As Declare Variable N Integer = 1; Declare Variable I Integer; Begin While (N <= %1) Do Begin "
                               "Insert into NF (CodFor, NumNF, DtEntrada, Status) values (1, :N, Date '%2' + Mod(:N * 37, 730), "
                               "Iif(Mod(:N, 10) = 0, 'N', 'S')); I = 1; While (I <= 10) Do Begin "
                               "Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit) values (1, :N, :I, Mod(:N * 101 + :I * 7, %3) + 1, 5, 60); "
                               "I = I + 1; End N = N + 1; End End")
                    .arg(kNotas)
                    .arg(kBase.toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(kProdutos),
                db);
        // The indexes' statistics as a shop's database has them after its first backup and restore.
        Executa(QStringLiteral("Execute Block As Declare Variable N VarChar(63); Begin For Select Trim(RDB$Index_Name) From RDB$Indices "
                               "Where RDB$Relation_Name In ('PEDIDOS', 'PEDIDOSITENS', 'PEDIDOSSERVICOS', 'PRODUTOS', 'CLIENTES', 'NF', 'ITEMNF') "
                               "Into :N Do Execute Statement 'Set Statistics Index ' || :N; End"),
                db);
        FechaConexao(QStringLiteral("prep"));
    }
    // Runs after the block above has destroyed the handle, as Qt requires before a connection name
    // is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
