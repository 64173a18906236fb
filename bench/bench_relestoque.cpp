// Stock and purchase-entry reports over a catalogue of 1,000,000 products, a quarter of them sold
// at some time, and 200,000 items of 20,000 purchase invoices: the time from "&Imprimir" to page 1
// in the preview of the products without turnover (per-product last entry included), of the stock
// count sheet (plain and with movement) and of the product entries by invoice, and the entries by
// CFOP built whole.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/stock/RelContEst.h"
#include "reports/stock/RelEntProd.h"
#include "reports/stock/RelEntradas.h"
#include "reports/stock/RelInventario.h"
#include "reports/stock/RelProdSemGiro.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>
#include <stdexcept>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

namespace {

// Measures stock and purchase-entry reports on a generated Firebird catalogue, mostly as the wait
// until the preview shows page 1, and in a few cases as a bare query, a whole document or an
// exported workbook. main fixes the path in g_arquivo, has GeraCatalogo fill a new database if
// none is there, and runs the benchmarks. Each one connects through Conecta before its loop, once
// to the file and once through the server, and both share the program's single connection. The
// dates in the filters depend on the dates GeraCatalogo writes, so the two must change together.
const int kProdutos = orvbench::Tamanho(1000000, 5000);
const int kNotas = orvbench::Tamanho(20000, 200);   // ten items each
QString g_arquivo;

// The default declares only I, enough for the single loops; the invoice loop has an inner loop and
// passes its own declarations with J.
void Bloco(QSqlDatabase db, const QString& corpo, const QString& declaracoes = QStringLiteral("DECLARE I INTEGER;")) {
    orvbench::Bloco(db, corpo, declaracoes);
}

// The database is filled under a ".novo" name and takes its final name only after the last step,
// so an interrupted generation is never mistaken for a finished catalogue.
void GeraCatalogo() {
    std::fprintf(stderr, "Gerando o catálogo em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    // Called with only the path filled in; the user and password set next serve the connection
    // that loads the data.
    CriaBancoNovo(p, true);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Insert Into Unidades (CodUn, DesUn) Values ('UN', 'UNIDADE')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GERAL')"), {}, db);
        // Codes 1 and 2 are the ones the invoice items choose with MOD(:J, 2) + 1, so each invoice
        // has five items under CFOP 1102 and five under 2403.
        ExecutaSQL(QStringLiteral("Insert Into NatOper (CodNat, CodFiscal, DesNat) Values (1, 1102, 'COMPRA')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into NatOper (CodNat, CodFiscal, DesNat) Values (2, 2403, 'COMPRA ST')"), {}, db);
        Bloco(db, "I = 1; WHILE (:I <= 500) DO BEGIN INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (:I, 'FABRICANTE ' || :I); I = I + 1; END");
        Bloco(db, "I = 1; WHILE (:I <= 100) DO BEGIN INSERT INTO FORNECEDORES (CODFOR, NOMEFOR) VALUES (:I, 'FORNECEDOR ' || :I); I = I + 1; END");
        Bloco(db, "I = 1; WHILE (:I <= 5000) DO BEGIN INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU) "
                  "VALUES (:I, 'DESC ' || LPAD(:I, 5, '0'), 1, 1); I = I + 1; END");
        // In chunks: one transaction of a million rows holds too much of the engine's memory.
        const int kLote = 100000;
        // Stock is MOD(:I, 7), so one product in seven has none. Every fourth product gets one
        // movement of -1, dated from 2025-01-01 (product 700) to 2026-11-28 (product 696), which
        // puts movements on both sides of the 01/06/2026 that SemGiroPrimeiraPagina uses.
        for (int ini = 1; ini <= kProdutos; ini += kLote)
            Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                     "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, CODDESCPRO, CODUN, ESTOQUE, PREVENDA, PRECUS, "
                                     "INATIVO, LOCAL, DATACADASTRO) VALUES (:I, MOD(:I, 500) + 1, 'R' || :I, MOD(:I, 5000) + 1, 'UN', "
                                     "MOD(:I, 7), 1234.56 + MOD(:I, 100), 800, 'N', 'A' || MOD(:I, 50), '2020-01-01'); "
                                     "IF (MOD(:I, 4) = 0) THEN "
                                     "INSERT INTO PRODUTOSMOV (CODPRO, CODMOV, DATA, HISTORICO, QTDANTERIOR, QTDMOV, QTDATUAL) "
                                     "VALUES (:I, 1, DATEADD(MOD(:I, 700) DAY TO DATE '2025-01-01'), 'VENDA PEDIDO ' || :I, 1, -1, 0); "
                                     "I = I + 1; END")
                          .arg(ini)
                          .arg(qMin(ini + kLote - 1, kProdutos)));
        // A chunk of 2,000 invoices carries 20,000 items. The supplier expression is the same in
        // NF and ITEMNF, since an item finds its invoice by supplier and number: invoice 1 belongs
        // to supplier 2 in both. Its first item is product 7957 in a million, or 2957 in 5,000,
        // because %3 keeps the code within the catalogue. Entry dates run from 2026-01-01 to
        // 2026-12-31.
        for (int ini = 1; ini <= kNotas; ini += 2000)
            Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                     "INSERT INTO NF (CODFOR, NUMNF, DTEMISSAO, DTENTRADA, MODELO, TOTALNOTA, TOTALITENS, VICMS, VRETIDO, VIPI, STATUS) "
                                     "VALUES (MOD(:I, 100) + 1, :I, DATEADD(MOD(:I, 365) DAY TO DATE '2026-01-01'), "
                                     "DATEADD(MOD(:I, 365) DAY TO DATE '2026-01-01'), 1, 1000, 1000, 120, 0, 0, 'S'); "
                                     "J = 1; WHILE (:J <= 10) DO BEGIN "
                                     "INSERT INTO ITEMNF (CODFOR, NUMNF, NUMITEM, CODPRO, QTD, QTDEMB, VALUNIT, CODNAT, TOTALITEM) "
                                     "VALUES (MOD(:I, 100) + 1, :I, :J, MOD(:I * 37 + :J * 7919, %3) + 1, 1, 1, 100, MOD(:J, 2) + 1, 100); "
                                     "J = J + 1; END I = I + 1; END")
                          .arg(ini)
                          .arg(qMin(ini + 1999, kNotas))
                          .arg(kProdutos),
                  QStringLiteral("DECLARE I INTEGER; DECLARE J INTEGER;"));
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select RDB$INDEX_NAME From RDB$INDICES Where RDB$RELATION_NAME In "
                                                "('PRODUTOS', 'PRODUTOSMOV', 'NF', 'ITEMNF')"),
                                 {}, db);
        QStringList indices;
        while (q.next()) indices << q.value(0).toString().trimmed();
        // Ends the read of the system table before the index statements start; the loop below
        // works from the list alone.
        q.finish();
        // Selectivity is not kept up to date by inserts in Firebird, so it is recalculated after
        // the load; otherwise the plans, and with them the timings, would rest on stale figures.
        for (const QString& i : indices) ExecutaSQL(QStringLiteral("SET STATISTICS INDEX %1").arg(i), {}, db);
    }
    // The inner block has already destroyed db and q, so the named connection can be closed and
    // removed without a handle still holding it, and the file is free to be renamed.
    FechaConexao(QStringLiteral("gera"));
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    QFile::remove(g_arquivo);
    // Fails if something still stands at g_arquivo, as QFile::rename never replaces a file; the
    // exception reaches main, which prints it and returns 1.
    if (!QFile::rename(p.PathBD, g_arquivo)) throw std::runtime_error("não renomeou o banco gerado");
    std::fprintf(stderr, "Catálogo gerado em %lld s\n", tempo.elapsed() / 1000);
}

void Conecta(bool servidor = false) {
    // Remembers which way the open connection goes, 0 for the file and 1 for the server, so
    // benchmarks with the same argument reuse it and the other argument forces a new one.
    static int aberta = -1;
    if (zcnOrvalis().isOpen() && aberta == int(servidor)) return;
    if (zcnOrvalis().isOpen()) FechaConexao();
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    if (servidor) p.Servidor = qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR");
    AbreConexao(p);
    // Noted only after AbreConexao has returned, so a failed open does not record the new mode.
    aberta = int(servidor);
    UsuarioAtual = QStringLiteral("BENCH");
}

// Shared by the benchmarks that report a single figure: the counter holds the page 1 time of the
// last iteration, not a mean. A negative value from MsAtePrimeiraPagina marks a job that ended
// before its preview opened.
template <class F>
void PrimeiraPagina(benchmark::State& st, F imprime) {
    Conecta(st.range(0) == 1);
    double ms = 0;
    for (auto _ : st) {
        ms = orvbench::MsAtePrimeiraPagina(imprime);
        if (ms < 0) st.SkipWithError("a visualização não abriu antes do fim do trabalho");
    }
    st.counters["ms_pagina1"] = ms;
}

void SemGiroPrimeiraPagina(benchmark::State& st) {
    PrimeiraPagina(st, [] {
        TFiltroSemGiro f;
        f.Data = QStringLiteral("01/06/2026");
        f.TextoOrdem = QStringLiteral("&Código Interno");
        ImprimeSemGiro(f);
    });
}
BENCHMARK(SemGiroPrimeiraPagina)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(5));

void ContagemPrimeiraPagina(benchmark::State& st) {
    PrimeiraPagina(st, [] {
        TFiltroContEst f;
        f.Ordem = {QStringLiteral("Cód. Interno")};
        ImprimeContEst(f);
    });
}
BENCHMARK(ContagemPrimeiraPagina)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(5));

// The movement layout reads two sums per product of the range.
void ContagemMovimentoPrimeiraPagina(benchmark::State& st) {
    PrimeiraPagina(st, [] {
        TFiltroContEst f;
        f.Ordem = {QStringLiteral("Cód. Interno")};
        f.ComMovimentacao = true;
        f.ApenasComES = false;
        // The first day of the generated invoices; of the sale movements, those of 2025 fall
        // before it.
        f.DataIni = QStringLiteral("01/01/2026");
        ImprimeContEst(f);
    });
}
BENCHMARK(ContagemMovimentoPrimeiraPagina)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(5));

// Product entries by invoice, every closed invoice: page 1 in the preview (p50 and p95 of the
// runs), and beside it the bare statement of the invoices, its first 100 rows.
void EntradaProdutosPrimeiraPagina(benchmark::State& st) {
    Conecta(st.range(0) == 1);
    // Every run is kept, because percentiles need the whole set and not just the last value.
    std::vector<double> tempos;
    for (auto _ : st) {
        const double ms = orvbench::MsAtePrimeiraPagina([] { ImprimeEntProd(TFiltroEntProd{}); });
        if (ms < 0) st.SkipWithError("a visualização não abriu antes do fim do trabalho");
        tempos.push_back(ms);
    }
    orvbench::Percentis(st, tempos);
}
BENCHMARK(EntradaProdutosPrimeiraPagina)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(11));

void EntradaProdutosConsulta(benchmark::State& st) {
    Conecta(st.range(0) == 1);
    std::vector<double> tempos;
    int lidas = 0;
    for (auto _ : st) {
        QElapsedTimer relogio;
        relogio.start();
        // The clock covers building the statement, opening it and reading the rows. It is read
        // before q is destroyed, so closing the query is not in these times, though it is in the
        // library's own.
        TLeituraSQL q = ConsultaEntProd(TFiltroEntProd{}).Abre();
        // The limit is tested before Proxima, so a row 101 is never asked for; with fewer rows the
        // loop ends early and the counter shows how many came.
        for (lidas = 0; lidas < 100 && q.Proxima(); ++lidas) {
        }
        tempos.push_back(double(relogio.nsecsElapsed()) / 1e6);
    }
    st.counters["linhas"] = lidas;
    orvbench::Percentis(st, tempos);
}
BENCHMARK(EntradaProdutosConsulta)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(11));

// The whole document of a year of entries by CFOP: 20,000 invoices under two CFOPs.
void EntradasCFOPAno(benchmark::State& st) {
    Conecta(st.range(0) == 1);
    int paginas = 0;
    for (auto _ : st) {
        TImpressoraTexto rdp;
        ConfiguraEntradasCFOP(rdp);
        rdp.Abre();
        // The two dates span the whole year over which GeraCatalogo spreads the entries, so no
        // generated invoice falls outside them.
        MontaEntradasCFOP(rdp, {QStringLiteral("01/01/2026"), QStringLiteral("31/12/2026"), 3});
        paginas = rdp.Documento()->QuantidadePaginas();
        rdp.Aborta();
    }
    st.counters["paginas"] = paginas;
}
BENCHMARK(EntradasCFOPAno)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));

void InventarioPrimeiraPagina(benchmark::State& st) {
    PrimeiraPagina(st, [] {
        TFiltroInventario f;
        f.Ordem = {QStringLiteral("Cód. Interno")};
        ImprimeInventario(f);
    });
}
BENCHMARK(InventarioPrimeiraPagina)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(5));

// The workbook of one subgroup: about a tenth of the catalogue, 100,000 products in stock.
void InventarioPlanilha(benchmark::State& st) {
    Conecta(st.range(0) == 1);
    // Generation creates only group 1, so the second is added here. Update Or Insert lets the
    // statement run again, for the other argument or on a file kept from an earlier run, without a
    // duplicate key.
    ExecutaSQL(QStringLiteral("Update Or Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (2, 'S', 'SUBGRUPO') Matching (CodGru)"));
    // Descriptions 1 to 584 of 5,000 cover 116,800 of a million products, and about six in seven
    // of those have stock, which gives the 100,000. The test on CodSubGru leaves nothing to update
    // the second time.
    ExecutaSQL(QStringLiteral("Update DescProd Set CodSubGru = 2 Where CodDescPro <= 584 And CodSubGru <> 2"));
    QTemporaryDir dir;
    TFiltroInventario f;
    f.CodSubGru = QStringLiteral("2");
    f.Ordem = {QStringLiteral("Cód. Interno")};
    int linhas = 0;
    // Each iteration writes the same file name in the temporary directory, which is deleted when
    // dir goes out of scope. The callback keeps the total it was last given, and that becomes the
    // counter.
    for (auto _ : st) ExportaInventario(dir.filePath(QStringLiteral("inventario.xlsx")), f, [&](int, int total) { linhas = total; });
    st.counters["produtos"] = linhas;
}
BENCHMARK(InventarioPlanilha)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_RELESTOQUE_BD",
                                        QStringLiteral("/tmp/orvalis-bench-relestoque-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        // A file that exists is used as it is, so after a change to the generated data it has to
        // be deleted by hand.
        if (!QFileInfo::exists(g_arquivo)) GeraCatalogo();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const int rc = orvbench::Executa(&argc, argv);
    // Closed while the application object still exists, since app is destroyed only when main
    // returns.
    FechaConexao();
    return rc;
}
