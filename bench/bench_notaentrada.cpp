// Purchase invoice of 200 items: confirming one item, preparing the closing list (F8 up to the closing view) and the
// closing itself (summary, movements, products, payables), on the embedded engine and, with
// ORVALIS_BENCH_SERVIDOR, on a server on loopback. Each round closes a fresh copy of the invoice
// under a new number, so every closing does the whole work.
#include "ApoioBench.h"
#include "Escala.h"
#include "catalog/Produtos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "purchasing/invoices/AlteraNfFechada.h"
#include "purchasing/invoices/FechamentoNF.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

QString g_arquivo;
// Codes of the products created in main, in order. NovaNota uses positions 0 to Itens() - 1, so
// main must fill it with at least that many before any case runs.
QVector<int> g_produtos;
// Last invoice number handed out. It is never reset, because all the cases, embedded and server,
// write to the same file and a repeated number would collide with an earlier invoice.
int g_numero = 0;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// Sizes both the products created in main and the lines of each invoice, which keeps the two in
// step.
int Itens() { return orvbench::Tamanho(200, 20); }

// Writes an open invoice of supplier 1, with Status 'N', and returns its number. The header totals
// match the lines: each is worth 2 x 500 = 1,000, so 200 lines give 200,000. Payment condition 1
// has three instalments and condition 2 has twelve.
QString NovaNota(QSqlDatabase db, int codCondPag = 1) {
    const QString num = QString::number(++g_numero);
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, CodCondPag, TipoNF, TotalItens,"
                              " TotalNota, VFrete, FreteInc, Status) values (1, ?, '1', Current_Date, Current_Date, ?, 0,"
                              " ?, ?, 0, 'N', 'N')"),
               {num, codCondPag, Itens() * 1000.0, Itens() * 1000.0}, db);
    // Prepared once and executed for each line; only the invoice number, line number, product and
    // AltPreCusto change.
    QSqlQuery ins = Prepara(QStringLiteral("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerDesc,"
                                           " PerIPI, AltPreCusto, AltEstoque, TotalMerc) values (1, ?, ?, ?, 2, 1, 500, 0, 0,"
                                           " ?, 'S', 1000)"),
                            db);
    for (int i = 0; i < Itens(); ++i) {
        ins.bindValue(0, num);
        ins.bindValue(1, i + 1);
        ins.bindValue(2, g_produtos[i]);
        // Lines alternate between the two values, starting with "D", so every invoice exercises
        // both in equal parts.
        ins.bindValue(3, i % 2 ? QStringLiteral("M") : QStringLiteral("D"));
        Executa(ins);
    }
    // Header and lines are committed together, so a failure in between does not leave half an
    // invoice to be measured.
    t.Confirma();
    return num;
}

// Hands the open connection back through db. On false the case is already marked as skipped and db
// was not opened, so the caller just returns; on true the caller closes "bench".
bool Conecta(benchmark::State& state, QSqlDatabase& db) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return false;
    }
    db = AbreConexao(Parametros(servidor), QStringLiteral("bench"));
    return true;
}

void PreparaFechamento200(benchmark::State& state) {
    QSqlDatabase db;
    if (!Conecta(state, db)) return;
    const QString num = NovaNota(db);
    // The same invoice serves all the rounds, since preparing the list does not close it.
    // DoNotOptimize keeps the compiler from discarding a result nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(PreparaFechamento(1, num, false, db));
    FechaConexao(QStringLiteral("bench"));
}

// A closed invoice cannot serve twice, so each round creates and prepares its own with the clock
// stopped; only FechaNota is timed.
void FechaNota200(benchmark::State& state) {
    QSqlDatabase db;
    if (!Conecta(state, db)) return;
    TOpcoesFechamento op;
    // Makes the closing generate the payables as well, part of the work being measured.
    op.CriaContasPagar = true;
    for (auto _ : state) {
        state.PauseTiming();
        const auto lista = PreparaFechamento(1, NovaNota(db), false, db);
        state.ResumeTiming();
        FechaNota(lista, op, db);
    }
    FechaConexao(QStringLiteral("bench"));
}

// "Con&firmar" of one item of an open 200-item invoice: the header's guard, the next number and the insert.
void ConfirmaItem200(benchmark::State& state) {
    QSqlDatabase db;
    if (!Conecta(state, db)) return;
    const QString num = NovaNota(db);
    // The total agrees with the other values, 2 units at 1,000 making 2,000.
    const TCamposNF item{{"CODPRO", g_produtos[0]}, {"QTD", 2.0}, {"QTDEMB", 1.0}, {"VALUNIT", 1000.0},
                         {"ALTPRECUSTO", "D"}, {"ALTESTOQUE", "S"}, {"TOTALMERC", 2000.0}};
    // Each round adds one more line to the same invoice, so it grows slightly during the
    // measurement: 20 rounds take it from 200 to 220.
    for (auto _ : state) benchmark::DoNotOptimize(GravaItemNota(1, num, QStringLiteral("N"), 0, item, db));
    FechaConexao(QStringLiteral("bench"));
}

// "Alterar NF Fechada" to a new number on a closed 200-item invoice with 12 instalments: the guard,
// the re-key of the invoice, its items, its summary (renumbered) and its payable, and the audit.
void AlteraNumeroNotaFechada200(benchmark::State& state) {
    QSqlDatabase db;
    if (!Conecta(state, db)) return;
    TOpcoesFechamento op;
    op.CriaContasPagar = true;
    // Condition 2 is the one with twelve instalments, the number checked at the end.
    const QString num = NovaNota(db, 2);
    // Created and closed before the loop, so this is not timed; the rounds then only renumber the
    // invoice.
    FechaNota(PreparaFechamento(1, num, false, db), op, db);
    TCamposNfFechada c;
    // Must describe the invoice as NovaNota wrote it: supplier 1, series 1, today's dates and
    // condition 2. These fields are texts, hence the formatted dates.
    c.CodFor = QStringLiteral("1"), c.NumNF = num, c.Serie = QStringLiteral("1");
    c.DtEmissao = c.DtEntrada = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    c.CodCondPag = QStringLiteral("2");
    // The rounds form a chain in which the new number of one is the old number of the next:
    // invoice 1 becomes A2, then A3, and so on.
    for (auto _ : state) {
        TAlteracaoNfFechada a;
        a.Antigo = c;
        a.Novo = c;
        // The shared counter keeps the number unique, and the prefix sets it apart from the plain
        // numbers of NovaNota. Only the number differs between Antigo and Novo.
        a.Novo.NumNF = QStringLiteral("A%1").arg(++g_numero);
        a.Usuario = QStringLiteral("BENCH");
        AlteraNotaFechadaCompleta(a, db);
        // Without this step the next round would look for a number that no longer exists. After
        // the loop it also holds the final number, used by the check below.
        c = a.Novo;
    }
    // All twelve instalments must be found under the last number; any left under an earlier one
    // means the payables did not follow the invoice.
    if (ValorSQL(QStringLiteral("Select Count(*) from CtItPag Where Documento = ?"), {c.NumNF}, db).toInt() != 12)
        state.SkipWithError("o contas a pagar não acompanhou a nota");
    FechaConexao(QStringLiteral("bench"));
}

}  // namespace

// Fixed rounds keep the number of invoices written to the shared file known in advance, and real
// time includes what a server process does.
BENCHMARK(AlteraNumeroNotaFechada200)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(20))
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConfirmaItem200)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(20))
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PreparaFechamento200)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FechaNota200)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))
    ->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // Lets a server under another account enter the folder, which is created for its owner only.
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
        // Base records for the products and invoices below, all with the codes NovaNota and the
        // product data refer to. Condition 1 falls due at 30, 60 and 90 days.
        for (const char* sql :
             {"Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')", "Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')",
              "Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')",
              "Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)",
              "Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA')",
              "Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (1, '30/60/90', 'N')",
              "Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (1, 1, 30)",
              "Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (1, 2, 60)",
              "Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (1, 3, 90)",
              "Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (2, '12 MESES', 'N')"})
            ExecutaSQL(QString::fromUtf8(sql), {}, db);
        // The twelve instalments of condition 2, due every 30 days from 30 to 360.
        for (int k = 1; k <= 12; ++k)
            ExecutaSQL(QStringLiteral("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (2, ?, ?)"), {k, 30 * k}, db);
        for (int i = 0; i < Itens(); ++i) {
            TDadosProduto d;
            d["CODFABR"] = 1;
            // A different maker's reference for each product, BENCH-0 onwards, under the single
            // maker 1.
            d["CODPROFABR"] = QStringLiteral("BENCH-%1").arg(i);
            d["CODDESCPRO"] = 1;
            d["CODUN"] = QStringLiteral("PC");
            d["PERMITEDESC"] = QStringLiteral("N");
            d["TRAVAPRECO"] = QStringLiteral("S");
            d["PERMITENEG"] = QStringLiteral("N");
            d["INATIVO"] = QStringLiteral("N");
            d["PRECUS"] = 10.0;
            d["MARGLUC"] = 35.0;
            // Consistent with cost and margin: 10.00 plus 35% is 13.50.
            d["PREVENDA"] = 13.5;
            // The code is assigned on inclusion, so it is kept here instead of being assumed
            // sequential.
            g_produtos << IncluiProduto(d, 100, db);
        }
        FechaConexao(QStringLiteral("prep"));
    }
    // Runs after the block above has destroyed its handle, leaving no reference to "prep" when it
    // is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
