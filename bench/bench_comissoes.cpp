// The commission and profitability reports over 1,000,000 order lines (200,000 orders of five
// lines over two years, 20,000 customers, 20 sellers) and 20,000 returns: the direct commission
// layout and the profitability per order for one month, and the summaries (by seller, by customer,
// by the customer's seller, by manufacturer) for the same month, each from its statement to the
// whole document. Embedded engine and a server on loopback (ORVALIS_BENCH_SERVIDOR). Counters:
// p50/p95 in milliseconds.
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/sales/RelComissoes.h"
#include "reports/sales/RelLucratividade.h"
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

// main sets this path before the first connection is opened; Parametros reads it at every call, so
// embedded and server runs point at the same database.
QString g_arquivo;
const int kClientes = orvbench::Tamanho(20000, 200);
const int kPedidos = orvbench::Tamanho(200000, 1000);   // five lines each
// A tenth of kPedidos at either size, matching the Mod(CodPed, 10) = 0 filter that picks the
// returned orders, so the First clause cuts nothing off. Change both sizes together.
const int kDevolucoes = orvbench::Tamanho(20000, 100);
const int kProdutos = 1000;
// Orders get this date plus Mod(P, 730), so they run from 2025-01-01 to 2026-12-31. June 2026 is
// offsets 516 to 545. With 200,000 orders each of those 30 days gets 274, so the month measured
// holds 8,220 orders and 41,100 lines; with 1,000 orders it holds 30.
const QDate kBase(2025, 1, 1);

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Executa(const QString& sql, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q(db);
    if (!q.exec(sql)) throw ErroBanco(q.lastError());
    t.Confirma();
}

// Orders `primeiro` to `primeiro + n - 1`, spread over two years, five lines each.
void Pedidos(int primeiro, int n, QSqlDatabase db) {
    // Everything derives from P, so each run has the same data. Order 1 goes to seller 2 and
    // customer 2, dated 2025-01-02, with products 8, 139, 270, 401 and 532. The steps of 131 stay
    // below kProdutos, so the five products of an order always differ, and the returns' join on
    // the first product finds exactly one line.
    Executa(QStringLiteral("Execute Block As\n"
                           "Declare Variable P Integer = %1;\n"
                           "Declare Variable I Integer;\n"
                           "Begin\n"
                           "  While (P < %1 + %2) Do Begin\n"
                           "    Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, VlrDescTR, TotalPed)\n"
                           "    values (:P, Mod(:P, 20) + 1, Mod(:P, %3) + 1, Date '%4' + Mod(:P, 730), 'N', 99, Mod(:P, 3), Mod(:P, 7), 1000);\n"
                           "    I = 0;\n"
                           "    While (I < 5) Do Begin\n"
                           "      Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus)\n"
                           "      values (:P, Mod(:P * 7 + :I * 131, %5) + 1, 1 + Mod(:I, 3), 100 + Mod(:P, 50), Mod(:I, 4), 60);\n"
                           "      I = I + 1;\n"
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

// Times one report per iteration. `monta` must configure, open and fill the printer it is given;
// each lap gets a new one, so no pages carry over. The lap ends before the page count and Aborta,
// which therefore stay out of the percentiles.
template <class F>
void Documento(benchmark::State& state, F monta) {
    // Argument 1 means the server. Without its variable this run is marked as skipped with an
    // error and returns before opening anything, while the other benchmarks still run.
    if (state.range(0) != 0 && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const QString nome = QStringLiteral("bench");
    {
        // The inner block destroys this handle before removeDatabase is called below; Qt complains
        // of a connection still in use when a copy is alive.
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            TImpressoraTexto rdp;
            monta(rdp, db);
            ms.push_back(t.nsecsElapsed() / 1e6);
            // Overwritten at each iteration, so the counter shows the last document's pages.
            state.counters["paginas"] = rdp.Documento()->QuantidadePaginas();
            rdp.Aborta();
        }
        orvbench::Percentis(state, ms);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// The layout is configured for the same type that the filter carries, then the document is opened,
// then filled; all three steps count in the lap. The dates are day/month/year text.
void Comissao(benchmark::State& state, comissoes::TTipoComissao tipo) {
    comissoes::TFiltrosComissao f;
    f.Tipo = tipo;
    f.DataIni = QStringLiteral("01/06/2026");
    f.DataFin = QStringLiteral("30/06/2026");
    Documento(state, [&](TImpressoraTexto& rdp, QSqlDatabase db) {
        comissoes::ConfiguraComissoes(rdp, tipo);
        rdp.Abre();
        comissoes::MontaComissoes(rdp, f, db);
    });
}

void Lucratividade(benchmark::State& state, lucratividade::TTipoLucratividade tipo) {
    lucratividade::TFiltrosLucratividade f;
    f.Tipo = tipo;
    f.DataIni = QStringLiteral("01/06/2026");
    f.DataFin = QStringLiteral("30/06/2026");
    f.Devolucoes = true;
    Documento(state, [&](TImpressoraTexto& rdp, QSqlDatabase db) {
        lucratividade::ConfiguraLucratividade(rdp);
        rdp.Abre();
        lucratividade::MontaLucratividade(rdp, f, db);
    });
}

// BENCHMARK registers a function taking only the state and names the result after it, so each
// report type needs its own wrapper.
void ComissaoDireta(benchmark::State& s) { Comissao(s, comissoes::TTipoComissao::Direta); }
void ComissaoSintetico(benchmark::State& s) { Comissao(s, comissoes::TTipoComissao::Sintetico); }
void ComissaoCliente(benchmark::State& s) { Comissao(s, comissoes::TTipoComissao::Cliente); }
void ComissaoClienteVendedor(benchmark::State& s) { Comissao(s, comissoes::TTipoComissao::ClienteVendedor); }
void LucratividadePorPV(benchmark::State& s) { Lucratividade(s, lucratividade::TTipoLucratividade::PorPV); }
void LucratividadePorFabricante(benchmark::State& s) { Lucratividade(s, lucratividade::TTipoLucratividade::PorFabricante); }

}  // namespace

// Registers the embedded run (0) and the server run (1) with a fixed number of iterations. Real
// time is used because the server works in another process, whose time this process's CPU clock
// would miss.
#define ORV_BENCH(f) BENCHMARK(f)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(5))->Unit(benchmark::kMillisecond)->UseRealTime()
ORV_BENCH(ComissaoDireta);
ORV_BENCH(ComissaoSintetico);
ORV_BENCH(ComissaoCliente);
ORV_BENCH(ComissaoClienteVendedor);
ORV_BENCH(LucratividadePorPV);
ORV_BENCH(LucratividadePorFabricante);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Deleted with the database inside it when main returns, so it has to outlive the benchmark
    // run.
    QTemporaryDir pasta;
    // A temporary folder is created for its owner alone. A server running as another user needs to
    // read and traverse it to reach the file, which is opened for writing further down.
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
        // The load always uses the embedded engine, even when the server is measured later.
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        // The products below use only makes 1 and 2 and description 1, so these rows come first.
        ExecutaSQL(QStringLiteral("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'FABRICANTE UM')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'FABRICANTE DOIS')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into GrupoProd (CodGru, DescGru) values (1, 'GERAL')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into DescProd (CodDescPro, DescDescPro, CodGru) values (1, 'PECA', 1)"), {}, db);
        // Orders and customers pick their seller with Mod(..., 20) + 1; the 20 has to change in
        // all of them together.
        Executa(QStringLiteral("Execute Block As Declare Variable C Integer = 1; Begin While (C <= 20) Do Begin "
                               "Insert into Vendedores (CodVen, NomeVen, Comissao, Comissao2, Ativo) values (:C, 'VENDEDOR ' || :C, 3, 1, 'S'); "
                               "C = C + 1; End End"),
                db);
        // Codes 1 to kProdutos cover every product an order line can name. Product 6, for example,
        // gets make 1 and 'C'; product 7 gets make 2 and 'I'.
        Executa(QStringLiteral("Execute Block As Declare Variable C Integer = 1; Begin While (C <= %1) Do Begin "
                               "Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, Comissionado, Comissao, PreCus, PreVenda) "
                               "values (:C, Mod(:C, 2) + 1, 'REF' || :C, 1, Iif(Mod(:C, 3) = 0, 'C', 'I'), 5, 60, 100); C = C + 1; End End")
                    .arg(kProdutos),
                db);
        // The customer's seller is never the order's: order 1 has seller 2, but its customer 2
        // belongs to seller 3. The summaries by seller and by customer's seller therefore group
        // differently. Every fourth customer also has an external seller, such as 8 for customer
        // 4.
        Executa(QStringLiteral("Execute Block As Declare Variable C Integer = 1; Begin While (C <= %1) Do Begin "
                               "Insert into Clientes (CodCli, NomeCli, CodVen, CodVenExterno, Comissao) values (:C, 'CLIENTE ' || Lpad(:C, 6, '0'), "
                               "Mod(:C, 20) + 1, Iif(Mod(:C, 4) = 0, Mod(:C + 3, 20) + 1, Null), 1); C = C + 1; End End")
                    .arg(kClientes),
                db);
        // One transaction per block: 20 of 10,000 orders, or a single one of 1,000. Pedidos always
        // inserts the full n, so kPedidos must be a multiple of the block.
        const int bloco = std::min(kPedidos, 10000);
        for (int d = 1; d <= kPedidos; d += bloco) Pedidos(d, bloco, db);
        // Returns of the first line of every tenth order, made 40 days after the sale.
        Executa(QStringLiteral("Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev) "
                               "Select First %1 i.CodPed, 1, i.CodPro, 1, i.PreVenda, i.Desconto, p.Data + 40 From Pedidos p "
                               "Inner Join PedidosItens i On i.CodPed = p.CodPed And i.CodPro = Mod(p.CodPed * 7, %2) + 1 Where Mod(p.CodPed, 10) = 0")
                    .arg(kDevolucoes)
                    .arg(kProdutos),
                db);
        // The indexes' statistics as a shop's database has them after its first backup and restore,
        // not those of the empty tables they were made on.
        Executa(QStringLiteral("Execute Block As Declare Variable N VarChar(63); Begin For Select Trim(RDB$Index_Name) From RDB$Indices "
                               "Where RDB$Relation_Name In ('PEDIDOS', 'PEDIDOSITENS', 'DEVOLUCOES', 'PRODUTOS', 'CLIENTES') Into :N Do "
                               "Execute Statement 'Set Statistics Index ' || :N; End"),
                db);
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
