// A pre-sale of 20 orders and 300 product rows exported to each point-of-sale target, and the copy
// of a 200-line quote into another database, embedded and, when ORVALIS_BENCH_SERVIDOR is set, on
// the server (scripts/bench.sh).
//
//   bench_prevenda
//
// The databases are generated at every start into a temporary folder: the shop (300 products with
// internal references, 20 orders of one customer from a quote, a 200-line quote), the point-of-sale
// database and a branch with the same customer and products under other codes.
//
// Measured (p50/p95 in milliseconds as counters):
//   - PreVendaTabelasPDV, PreVendaKELD: the export of the list (checks, hold and comparison of the
//     20 orders, header, lines, marks); target < 500 ms each. The list is read again and the marks
//     cleared between runs, untimed;
//   - CopiaOrcamento: the copy of the 200-line quote into the branch; target < 300 ms.
#include "ApoioBench.h"
#include "Escala.h"
#include "exchange/CopiaMovimento.h"
#include "exchange/PreVendaPDV.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Conexao.h"
#include "foundation/Dialogos.h"
#include "sales/pedidos/BancoPDVTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orv;
using namespace orv::exportacao;

namespace {

// Builds three temporary databases and times exports and copies between them. main fills the shop,
// the branch and the point-of-sale file before any benchmark starts and leaves their paths in
// globals, which the benchmark bodies use to open connections. Both export benchmarks go through
// Lista, which undoes the marks of the previous run and reads the same 20 orders again, so that
// runs can be compared. The sizes depend on each other: 20 orders of 15 lines need 300 products,
// and the quote lines name products 1 to 200, so kLinhasOrcamento must not exceed kPedidos *
// kLinhas.
const int kPedidos = 20, kLinhas = 15, kLinhasOrcamento = 200;
QString g_arquivo, g_pdv, g_filial;

// Stands in for the user: messages are dropped and a question gets a yes, so code that asks
// through these dialogs goes on without waiting for anyone.
class TDialogosMudos : public IDialogos {
public:
    void Mensagem(const QString&, TTipoMensagem) override {}
    bool Pergunta(const QString&) override { return true; }
} g_mudos;

// The codes depend on the arguments, but CpfCli, CODPROFABR and REFERENCIAINTERNA do not. REF-1 is
// product 1 when primeiroProduto is 1 and product 1001 when it is 1001, so both databases hold the
// same items under different codes.
void Cadastros(QSqlDatabase db, int codCli, int primeiroProduto) {
    ExecutaSQL(QStringLiteral("Insert Into Clientes (CodCli, NomeCli, CpfCli, Inativo) Values (?, 'OFICINA', '12345678909', 'N')"),
               {codCli}, db);
    ExecutaSQL(QStringLiteral("Insert Into ClassFiscal (CodClass, ClassFiscal) Values (1, '87083090')"), {}, db);
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                       "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, REFERENCIAINTERNA, PREVENDA, ESTOQUE, CODFISCAL) "
                                       "VALUES (:I + %2, 'F-' || :I, 'REF-' || :I, 10 + MOD(:I, 90), 100, '87083090'); I = I + 1; END")
                            .arg(kPedidos * kLinhas)
                            .arg(primeiroProduto - 1));
}

// Rows are written before the rows that name them: quote 1 comes before the orders that carry it
// in CODORC, and quote 2 comes after them because it names order 1.
void Gera(QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Update Config Set HabEstoqueF = 'N', TipoPDV = 'S'"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal) Values (1, 'DINHEIRO')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Vendedores (CodVen, NomeVen, Ativo) Values (1, 'VENDEDOR', 'S')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                              "Values (1, 'A VISTA', 0, 0, 'S', 'N')"),
               {}, db);
    Cadastros(db, 1, 1);
    ExecutaSQL(QStringLiteral("Insert Into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) Values (1, 1, 1, 'O')"), {}, db);
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                       "INSERT INTO PEDIDOS (CODPED, CODCLI, CODVEN, CODFINAL, CODCONDPAG, DATA, HORA, CANCELADO, DESCONTO, "
                                       "VALFRETE, VALDESPACE, TOTALPED, CODORC) VALUES (:I, 1, 1, 1, 1, CURRENT_DATE, '10:00', 'N', 5, 2, 1, "
                                       "1000, 1); I = I + 1; END")
                            .arg(kPedidos));
    orvbench::Bloco(db, QStringLiteral("I = 0; WHILE (:I < %1) DO BEGIN "
                                       "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, PRECOINF, DESCONTO, PRECUS) "
                                       "VALUES (:I / %2 + 1, :I + 1, 3, 10.01 + MOD(:I, 90), 10.01 + MOD(:I, 90), 3, 5); I = I + 1; END")
                            .arg(kPedidos * kLinhas)
                            .arg(kLinhas));
    // The quote to copy belongs to order 1.
    ExecutaSQL(QStringLiteral("Insert Into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc, CodPed) Values (2, 1, 1, 'O', 1)"), {}, db);
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                       "INSERT INTO ORCAMENTOSITENS (CODORC, CODPRO, QTD, PREVENDA, PRECOINF) VALUES (2, :I, 2, 15, 15); "
                                       "I = I + 1; END")
                            .arg(kLinhasOrcamento));
}

// Returns the shop to its state before an export and builds the list from it. The marks must be
// cleared and committed first, or from the second run on the orders would be read as already
// exported.
TListaPV Lista(QSqlDatabase db) {
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Update Pedidos Set CodPedEcf = Null Where CodPedEcf Is Not Null"), {}, db);
    ExecutaSQL(QStringLiteral("Delete From PDVPedVenda"), {}, db);
    t.Confirma();
    TListaPV l;
    // Condition 1 is the one that Gera writes in the orders.
    l.CodCondPag = 1;
    for (int p = 1; p <= kPedidos; ++p) AdicionaPedido(l, p, false, nullptr, db);
    return l;
}

void PreVendaTabelasPDV(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        cdsConfig().Carrega(db);
        for (auto _ : st) {
            // Clearing the marks and reading the list stay outside both clocks: the benchmark's
            // own is paused here, and the QElapsedTimer starts after it resumes.
            st.PauseTiming();
            TListaPV l = Lista(db);
            st.ResumeTiming();
            QElapsedTimer t;
            t.start();
            const int n = ExportaPVTabelasPDV(l, db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            // A result of zero or less counts as a failed export. SkipWithError does not leave the
            // loop by itself, hence the break.
            if (n <= 0) {
                st.SkipWithError("pré-venda não gravada");
                break;
            }
        }
        cdsConfig().Fecha();
    });
}

// Here the export writes to a second database, so two sides are reset before each run: Lista
// clears the shop, and the two deletes empty the target.
void PreVendaKELD(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        cdsConfig().Carrega(db);
        {
            // The handle lives in an inner block so that it is gone before FechaConexao closes the
            // connection by name.
            QSqlDatabase pdv = AbreConexao(orvbench::ParametrosBench(g_pdv, st.range(0) != 0), QStringLiteral("benchpdv"));
            for (auto _ : st) {
                st.PauseTiming();
                TListaPV l = Lista(db);
                // The same 20 orders are exported in each run, so the rows of the last one must go
                // first; lines are deleted before their headers.
                ExecutaSQL(QStringLiteral("Delete From PedVendaItens"), {}, pdv);
                ExecutaSQL(QStringLiteral("Delete From PedVenda"), {}, pdv);
                st.ResumeTiming();
                QElapsedTimer t;
                t.start();
                const int n = ExportaPVKELD(l, pdv, db);
                ms.push_back(double(t.nsecsElapsed()) / 1e6);
                if (n <= 0) {
                    st.SkipWithError("pré-venda não gravada");
                    break;
                }
            }
        }
        FechaConexao(QStringLiteral("benchpdv"));
        cdsConfig().Fecha();
    });
}

// Nothing is reset between runs, so the whole loop body is timed. No statement here removes
// earlier copies from the branch.
void CopiaOrcamento(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        {
            QSqlDatabase filial = AbreConexao(orvbench::ParametrosBench(g_filial, st.range(0) != 0), QStringLiteral("benchfilial"));
            for (auto _ : st) {
                QElapsedTimer t;
                t.start();
                // The 1 is the order that quote 2, the one with 200 lines, carries in CodPed.
                CopiaOrcamentoPV(1, filial, db);
                ms.push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        FechaConexao(QStringLiteral("benchfilial"));
    });
}

}  // namespace

// Argument 0 runs on the embedded engine and 1 on the server. The number of iterations is fixed,
// and each iteration adds one sample to ms.
BENCHMARK(PreVendaTabelasPDV)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(20));
BENCHMARK(PreVendaKELD)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(20));
BENCHMARK(CopiaOrcamento)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(20));

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The folder is deleted with its databases when pasta is destroyed, so it must stay in main's
    // scope until Executa returns.
    QTemporaryDir pasta(QDir::temp().filePath(QStringLiteral("orvalis-bench-prevenda-XXXXXX")));
    g_arquivo = orvbench::CriaBancoBench(pasta);
    DefineDialogos(&g_mudos);
    try {
        {
            // This block ends the life of db, filial and pdv before the loop below removes their
            // connections; Qt requires that no QSqlDatabase object still refers to a connection
            // being removed.
            QSqlDatabase db = AbreConexao(orvbench::ParametrosBench(g_arquivo, false), QStringLiteral("prep"));
            Gera(db);
            // The branch: the same schema, customer and products (other codes, same references).
            g_filial = QDir(pasta.path()).filePath(QStringLiteral("filial.fdb"));
            TParametrosConexao f;
            f.PathBD = g_filial;
            orvbench::NovoBanco(f);
            // Read and write for everyone lets a server process running under another account open
            // a file created by this one.
            QFile::setPermissions(g_filial, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                                QFile::ReadOther | QFile::WriteOther);
            QSqlDatabase filial = AbreConexao(orvbench::ParametrosBench(g_filial, false), QStringLiteral("prepfilial"));
            // Customer 7 and products 1001 to 1300 share no code with the shop, so a copy that
            // kept the shop's codes would name rows that do not exist here.
            Cadastros(filial, 7, 1001);
            // The point-of-sale database with its tables.
            g_pdv = QDir(pasta.path()).filePath(QStringLiteral("pdv.fdb"));
            TParametrosConexao p = orvbench::ParametrosBench(g_pdv, false);
            CriaBancoDados(p);
            QFile::setPermissions(g_pdv, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                             QFile::ReadOther | QFile::WriteOther);
            QSqlDatabase pdv = AbreConexao(p, QStringLiteral("preppdv"));
            // CriaBancoDados is followed by these statements because the target needs its own
            // tables, not the shop's schema that NovoBanco gives the branch.
            for (const char* sql : orvteste::kTabelasKELD) ExecutaSQL(QString::fromLatin1(sql), {}, pdv);
        }
        for (const char* n : {"prep", "prepfilial", "preppdv"}) {
            FechaConexao(QString::fromLatin1(n));
            QSqlDatabase::removeDatabase(QString::fromLatin1(n));
        }
    } catch (const EOrvalis& e) {
        // A failure while generating ends the program with code 1 before any benchmark runs, so no
        // times are reported over incomplete data.
        std::fprintf(stderr, "Falha ao gerar: %s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    return orvbench::Executa(&argc, argv);
}
