// Inventory and movement over a catalogue of 1,000,000 products: half of them counted on the
// inventory date (every tenth on two shelves), 200,000 items of 20,000 purchase invoices, 100,000
// receipt items and 50,000 NF-e items in the period; the whole working set built.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "reports/stock/RelInventarioMov.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>

using namespace orv;
using namespace orv::relatorios::estoque;

namespace {

// Times the collection of the inventory-and-movement rows for one month over a generated Firebird
// database. main chooses the path and calls GeraBanco when the file is missing; GeraBanco loads
// the tables through EmLotes, parents before the rows that refer to them. The one benchmark then
// calls ColetaInventarioMov, once on the file and once through the server. Its three dates match
// the generated data: the count on 2026-11-30 and all documents in December.
const int kProdutos = orvbench::Tamanho(1000000, 5000);
const int kNotas = orvbench::Tamanho(20000, 200);      // ten items each
const int kCupons = orvbench::Tamanho(50000, 500);     // two items each
const int kNfe = orvbench::Tamanho(25000, 250);        // two items each
QString g_arquivo;

void Bloco(QSqlDatabase db, const QString& corpo, const QString& declaracoes = QStringLiteral("DECLARE I INTEGER; DECLARE J INTEGER;")) {
    orvbench::Bloco(db, corpo, declaracoes);
}

// A loop in chunks: one transaction of a million rows holds too much of the engine's memory.
void EmLotes(QSqlDatabase db, int total, int lote, const QString& corpo) {
    // Each pass is one block over an inclusive range: 25,000 rows in lots of 5,000 give five
    // blocks, the last from 20001 to 25000. The body goes in as %3 ahead of the increment of I, so
    // it must end its own last statement and must not change I. Any %1 of its own has to be filled
    // in by the caller beforehand.
    for (int ini = 1; ini <= total; ini += lote)
        Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN %3 I = I + 1; END").arg(ini).arg(qMin(ini + lote - 1, total)).arg(corpo));
}

// Works on a ".novo" file that gets the real name only when everything is loaded, so main never
// finds a half-filled database at g_arquivo.
void GeraBanco() {
    std::fprintf(stderr, "Gerando o banco em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    CriaBancoNovo(p, true);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Insert Into Unidades (CodUn, DesUn) Values ('UN', 'UNIDADE')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GERAL')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into NatOper (CodNat, CodFiscal, DesNat) Values (1, 1102, 'COMPRA')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into NatOper (CodNat, CodFiscal, DesNat) Values (2, 5102, 'VENDA')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into NatOper (CodNat, CodFiscal, DesNat) Values (3, 1202, 'DEVOLUCAO')"), {}, db);
        // The only client and, on the next line, the only ECF: every NF-e and every receipt below
        // refers to code 1.
        ExecutaSQL(QStringLiteral("Insert Into Clientes (CodCli, NomeCli) Values (1, 'CONSUMIDOR')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into ECF (CodECF, ModeloECF, Serie) Values (1, 'ECF', 'S1')"), {}, db);
        EmLotes(db, 500, 500, "INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (:I, 'FABRICANTE ' || :I);");
        EmLotes(db, 100, 100, "INSERT INTO FORNECEDORES (CODFOR, NOMEFOR) VALUES (:I, 'FORNECEDOR ' || :I);");
        EmLotes(db, 5000, 5000, "INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU) VALUES (:I, 'DESC ' || LPAD(:I, 5, '0'), 1, 1);");
        // Multiples of 10 are also even, so the second count row goes only to products that
        // already have one. Product 10 has counts of 1 and 1, product 18 is counted with 0, and
        // product 9 has no count at all. A million products give 600,000 count rows.
        EmLotes(db, kProdutos, 100000,
                "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, CODDESCPRO, CODUN, ESTOQUE, INATIVO) "
                "VALUES (:I, MOD(:I, 500) + 1, 'R' || :I, MOD(:I, 5000) + 1, 'UN', MOD(:I, 7), 'N'); "
                "IF (MOD(:I, 2) = 0) THEN INSERT INTO INVENTARIOESTOQUE (CODPRO, DATAINV, QUANTIDADE) VALUES (:I, '2026-11-30', MOD(:I, 9)); "
                "IF (MOD(:I, 10) = 0) THEN INSERT INTO INVENTARIOESTOQUE (CODPRO, DATAINV, QUANTIDADE) VALUES (:I, '2026-11-30', 1);");
        // MOD(:I, 31) gives 0 to 30, so entries cover 1 to 31 December and none falls outside the
        // period asked for. J starts again at 1 for each invoice, and the supplier expression must
        // stay the same in both inserts for the items to match their invoice.
        EmLotes(db, kNotas, 2000,
                QStringLiteral("INSERT INTO NF (CODFOR, NUMNF, DTEMISSAO, DTENTRADA, MODELO, TOTALNOTA, TOTALITENS, STATUS) "
                               "VALUES (MOD(:I, 100) + 1, :I, DATEADD(MOD(:I, 31) DAY TO DATE '2026-12-01'), "
                               "DATEADD(MOD(:I, 31) DAY TO DATE '2026-12-01'), 1, 1000, 1000, 'S'); "
                               "J = 1; WHILE (:J <= 10) DO BEGIN "
                               "INSERT INTO ITEMNF (CODFOR, NUMNF, NUMITEM, CODPRO, QTD, QTDEMB, VALUNIT, CODNAT, TOTALITEM) "
                               "VALUES (MOD(:I, 100) + 1, :I, :J, MOD(:I * 37 + :J * 7919, %1) + 1, 2, 6, 100, 1, 200); J = J + 1; END")
                    .arg(kProdutos));
        // Receipts carry a time of day: receipt 30 is from 31 December at 10:00, later than
        // midnight of the period's last date. Item 1 of receipt 1 is product 104783 in a million,
        // or 4783 in 5,000, as MOD wraps the code into the catalogue.
        EmLotes(db, kCupons, 10000,
                QStringLiteral("INSERT INTO CUPOMFISCAL (CODCUPOM, CODECF, DATA, COO, CANCELADO) "
                               "VALUES (:I, 1, DATEADD(MOD(:I, 31) DAY TO TIMESTAMP '2026-12-01 10:00:00'), :I, 'N'); "
                               "J = 1; WHILE (:J <= 2) DO BEGIN INSERT INTO CUPOMFISCALITENS (CODCUPOM, ITEM, CODPRO, QTD) "
                               "VALUES (:I, :J, MOD(:I * 53 + :J * 104729, %1) + 1, 1); J = J + 1; END")
                    .arg(kProdutos));
        // Every tenth NF-e uses nature 3, the return, and the others nature 2, the sale: 2,500 of
        // 25,000 documents. The large factor on J sets the two items of a document far apart in
        // the catalogue; for document 1 they are products 485935 and 971798.
        EmLotes(db, kNfe, 5000,
                QStringLiteral("INSERT INTO NFVENDA (NUMNF, CODCLI, STATUS, DATAEMI) "
                               "VALUES (:I, 1, -1, DATEADD(MOD(:I, 31) DAY TO TIMESTAMP '2026-12-01 11:00:00')); "
                               "J = 1; WHILE (:J <= 2) DO BEGIN INSERT INTO NFVENDAITENS (NUMNF, ITEM, CODPRO, QTD, CODNAT) "
                               "VALUES (:I, :J, MOD(:I * 71 + :J * 15485863, %1) + 1, 1, IIF(MOD(:I, 10) = 0, 3, 2)); J = J + 1; END")
                    .arg(kProdutos));
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select RDB$INDEX_NAME From RDB$INDICES Where RDB$RELATION_NAME In "
                                                "('PRODUTOS', 'INVENTARIOESTOQUE', 'NF', 'ITEMNF', 'CUPOMFISCAL', 'CUPOMFISCALITENS', "
                                                "'NFVENDA', 'NFVENDAITENS')"),
                                 {}, db);
        QStringList indices;
        while (q.next()) indices << q.value(0).toString().trimmed();
        q.finish();
        // Run after all the loads, since Firebird leaves index selectivity as it was while rows go
        // in, and the joins measured here depend on the plans chosen from it.
        for (const QString& i : indices) ExecutaSQL(QStringLiteral("SET STATISTICS INDEX %1").arg(i), {}, db);
    }
    // Possible only after the block above, where the last objects using the "gera" connection were
    // destroyed.
    FechaConexao(QStringLiteral("gera"));
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    QFile::remove(g_arquivo);
    // The old file is removed just before because QFile::rename refuses an existing target; a
    // failure ends the program through the catch in main.
    if (!QFile::rename(p.PathBD, g_arquivo)) throw std::runtime_error("não renomeou o banco gerado");
    std::fprintf(stderr, "Banco gerado em %lld s\n", tempo.elapsed() / 1000);
}

void Conecta(bool servidor) {
    // Starts at -1, which equals neither mode, and afterwards tells whether the open connection is
    // the direct one (0) or the server's (1), so a second call in the same mode costs nothing.
    static int aberta = -1;
    if (zcnOrvalis().isOpen() && aberta == int(servidor)) return;
    if (zcnOrvalis().isOpen()) FechaConexao();
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    if (servidor) p.Servidor = qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR");
    AbreConexao(p);
    aberta = int(servidor);
    UsuarioAtual = QStringLiteral("BENCH");
}

// "&Filtrar" for December after the count of 30/11: the five reads and the set of every product.
void ConjuntoInventarioMov(benchmark::State& st) {
    Conecta(st.range(0) == 1);
    qsizetype linhas = 0;
    for (auto _ : st) {
        // In order: the date of the count, then the first and last day of the period. The result
        // lives for one iteration, so freeing it is part of the measured time.
        const auto r = ColetaInventarioMov({QDate(2026, 11, 30), QDate(2026, 12, 1), QDate(2026, 12, 31)});
        linhas = r.size();
    }
    st.counters["linhas"] = double(linhas);
}
BENCHMARK(ConjuntoInventarioMov)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    // The path carries the program version from the embedded script, so another version looks for
    // another file and does not reuse a database with an older structure.
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_RELINVENTARIOMOV_BD",
                                        QStringLiteral("/tmp/orvalis-bench-relinventariomov-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        // Generation runs before the benchmarks start, so its time is in none of their results.
        if (!QFileInfo::exists(g_arquivo)) GeraBanco();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const int rc = orvbench::Executa(&argc, argv);
    FechaConexao();
    return rc;
}
