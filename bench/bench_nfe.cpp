// Invoicing a receivable group of 50 orders of 10 lines each (500 lines): the invoice loaded with
// every line's values and taxes, and the confirmation that writes it and marks the orders,
// embedded and, when ORVALIS_BENCH_SERVIDOR is set, on the server (scripts/bench.sh).
//
//   bench_nfe
//
// The database is generated at every start into a temporary folder (a few seconds): 500 products
// with their fiscal columns, 50 orders of one customer, their receivables grouped into "G1".
//
// Measured (p50/p95 in milliseconds as counters):
//   - CarregaGrupo: the opening of the invoice (customer check, operations, the 50 orders' lines
//     with their taxes, totals, instalments); target < 500 ms;
//   - ConfirmaGrupo: the confirmation (one transaction: header, 500 lines, instalments, 50 marks);
//     target < 1 s. Between runs the invoice is deleted and the marks cleared, untimed.
#include "ApoioBench.h"
#include "Escala.h"
#include "exchange/ExportacaoNFe.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Conexao.h"
#include "foundation/Dialogos.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace orv;
using namespace orv::exportacao;

namespace {

// 50 orders of 10 lines give 500 lines, and Gera creates that many products, so each product is
// sold in exactly one line.
const int kPedidos = 50, kLinhas = 10;
QString g_arquivo;

// Replaces the dialogs so that no case waits for a person: messages are dropped and every question
// is answered yes. The object is global because main hands over its address, which must stay valid
// while the cases run.
class TDialogosMudos : public IDialogos {
public:
    void Mensagem(const QString&, TTipoMensagem) override {}
    bool Pergunta(const QString&) override { return true; }
} g_mudos;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// Fills the new database with one customer, one seller and one payment condition, then the
// products, the orders with their receivables, the order lines, and last the group "G1" that ties
// the orders together. The cases ask for customer 1 and "G1", so those keys must stay in step with
// them.
void Gera(QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Update Config Set CodCidade = 4106902, HabEstoqueF = 'N', ExpNFAvulsa = 'N', TipoPV = 'N'"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal) Values (1, 'DINHEIRO')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Vendedores (CodVen, NomeVen, Ativo) Values (1, 'VENDEDOR', 'S')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                              "Values (1, 'A VISTA', 0, 0, 'S', 'N')"),
               {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Clientes (CodCli, NomeCli, CpfCli, EndCli, NumEndCli, BairroCli, CepCli, CodCidade, Tel1Cli, "
                              "Inativo) Values (1, 'OFICINA', '12345678909', 'RUA XV', '100', 'CENTRO', '80000000', 4106902, "
                              "'4133334444', 'N')"),
               {}, db);
    ExecutaSQL(QStringLiteral("Insert Into ClassFiscal (CodClass, ClassFiscal) Values (1, '87083090')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into NatOper (CodNat, CodFiscal, DesNat, Tributacao, Vendas) Values (1, 5102, 'VENDA', 0, 'S')"), {},
               db);
    // Registered under '8708', the first four digits of the 87083090 used by the products and the
    // fiscal class.
    ExecutaSQL(QStringLiteral("Insert Into ImpostoPorNcm (Ncm, Aliquota) Values ('8708', 31.5)"), {}, db);
    // Prices run from 10 to 99: product 1 costs 11, product 89 costs 99 and product 90 is back at
    // 10.
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                       "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, PREVENDA, ESTOQUE, CODFISCAL, ORIGEM, TRIBUTACAO, ICMS, IPI) "
                                       "VALUES (:I, 'REF-' || :I, 10 + MOD(:I, 90), 100, '87083090', 0, 0, 18, 5); I = I + 1; END")
                            .arg(kPedidos * kLinhas));
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                       "INSERT INTO PEDIDOS (CODPED, CODCLI, CODVEN, CODFINAL, CODCONDPAG, DATA, HORA, CANCELADO, DESCONTO, "
                                       "VALFRETE, VALDESPACE, TOTALPED) VALUES (:I, 1, 1, 1, 1, CURRENT_DATE, '10:00', 'N', 5, 2, 1, 1000); "
                                       "INSERT INTO CTRECEB (CODCLI, DOCUMENTO, DATAEMI, VALFAT, CODFINAL, CODPED) "
                                       "VALUES (1, :I, CURRENT_DATE, 1000, 1, :I); "
                                       "INSERT INTO CTITREC (CODCLI, DOCUMENTO, NPREST, VALPREST, DATAVENC, INATIVA, DOCGRUPO) "
                                       "VALUES (1, :I, 1, 1000, CURRENT_DATE + 30, 'N', 'G1'); I = I + 1; END")
                            .arg(kPedidos));
    orvbench::Bloco(db, QStringLiteral("I = 0; WHILE (:I < %1) DO BEGIN "
                                       "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, PRECOINF, DESCONTO) "
                                       "VALUES (:I / %2 + 1, :I + 1, 2, 10 + MOD(:I + 1, 90), 10 + MOD(:I + 1, 90), 3); I = I + 1; END")
                            .arg(kPedidos * kLinhas)
                            .arg(kLinhas));
    // The group's own receivable has no order of its own; its 50,000 is the sum of the 50 grouped
    // receivables of 1,000.
    ExecutaSQL(QStringLiteral("Insert Into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) Values (1, 'G1', Current_Date, 50000, 1)"),
               {}, db);
    // Three instalments due in 30, 60 and 90 days. They carry DocGrupo 'GRUPO', which tells them
    // apart from the orders' instalments marked 'G1'.
    for (int i = 1; i <= 3; ++i)
        ExecutaSQL(QStringLiteral("Insert Into CtItRec (CodCli, Documento, NPrest, ValPrest, Desconto, DataVenc, Inativa, DocGrupo) "
                                  "Values (1, 'G1', ?, 16000, 100, ?, 'N', 'GRUPO')"),
                   {i, QDate::currentDate().addDays(30 * i)}, db);
}

// Takes the samples by value because it sorts them.
void Percentis(benchmark::State& state, std::vector<double> ms) {
    // A case that fails before its first sample arrives here empty; indexing would then read
    // outside the vector.
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    // The position is truncated and held to the last element: 30 samples give 28.5, so index 28,
    // the second largest, while the median is index 15. A single sample serves as both.
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
}

// Common frame of the cases: skips the server variant when it is not configured, opens the
// connection, loads the configuration, runs the case and publishes the percentiles of the times it
// collected. The case receives an open connection and must not close it.
template <class F>
void Mede(benchmark::State& state, F caso) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const QString nome = QStringLiteral("bench");
    {
        // The block ends the life of this handle before the connection is removed below, as Qt
        // requires.
        QSqlDatabase db = AbreConexao(Parametros(servidor), nome);
        cdsConfig().Carrega(db);
        std::vector<double> ms;
        // An application error marks the case as skipped but still lets the configuration and the
        // connection be closed, so the next case can open "bench" again. Samples taken before the
        // error are still summarised.
        try {
            caso(state, db, ms);
        } catch (const EOrvalis& e) {
            state.SkipWithError(qPrintable(e.Mensagem()));
        }
        Percentis(state, ms);
        cdsConfig().Fecha();
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// Returns the database to the state before the confirmation, in one transaction. Orders are
// unmarked first, so none points to a deleted invoice, and invoice 1 is kept because ConfirmaGrupo
// relies on its being there.
void Desfaz(QSqlDatabase db) {
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Update Pedidos Set CodNF = Null Where CodNF Is Not Null"), {}, db);
    ExecutaSQL(QStringLiteral("Delete From NFVenda Where NumNF > 1"), {}, db);
    t.Confirma();
}

void CarregaGrupo(benchmark::State& state) {
    Mede(state, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            QElapsedTimer t;
            // Started before the object is built, so each sample covers construction and opening;
            // the check of the result falls outside it.
            t.start();
            TExportacaoNFe e(db);
            const bool ok = e.Abre(1, 0, QStringLiteral("G1"));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            // An opening that brings fewer than the 500 lines would look fast, so it invalidates
            // the case.
            if (!ok || e.Linhas().size() != kPedidos * kLinhas) {
                st.SkipWithError("nota incompleta");
                // SkipWithError does not leave the loop by itself.
                break;
            }
        }
    });
}

void ConfirmaGrupo(benchmark::State& state) {
    Mede(state, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        // The first invoice of the table: later runs follow it without the question.
        if (!ValorSQL(QStringLiteral("Select 1 From NFVenda Where NumNF = 1"), {}, db).isValid())
            ExecutaSQL(QStringLiteral("Insert Into NFVenda (NumNF, CodCli) Values (1, 1)"), {}, db);
        // Every round clears the previous invoice, loads the group again and times only the
        // confirmation, since an invoice can only be confirmed after Abre has loaded it.
        for (auto _ : st) {
            st.PauseTiming();
            // Comes before Abre so that the group is loaded with its orders unmarked, also in the
            // first round, whatever an earlier case left behind.
            Desfaz(db);
            TExportacaoNFe e(db);
            if (!e.Abre(1, 0, QStringLiteral("G1"))) {
                st.SkipWithError("nota não carregada");
                break;
            }
            st.ResumeTiming();
            QElapsedTimer t;
            t.start();
            const int n = e.Confirma({});
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            // A positive number means the invoice was written; anything else ends the case.
            if (n <= 0) {
                st.SkipWithError("nota não gravada");
                break;
            }
        }
        // Clears the last round too: the embedded and server variants share the same file.
        Desfaz(db);
    });
}

}  // namespace

// Runs once embedded (0) and once on the server (1). Real time is used because with a server much
// of the work happens in another process, which CPU time here would not show.
BENCHMARK(CarregaGrupo)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(30))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ConfirmaGrupo)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(30))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta(QDir::temp().filePath(QStringLiteral("orvalis-bench-nfe-XXXXXX")));
    // Opens the owner-only temporary folder to other accounts, so that a server process can reach
    // the database inside it.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("nfe.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    // The server must also be able to write to the file, hence the wider permissions before any
    // server connection.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    // Installed before any case runs, so that a question during a confirmation cannot stop the
    // run.
    DefineDialogos(&g_mudos);
    {
        // The preparation uses the embedded engine whatever the cases will use, so it needs no
        // server.
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        try {
            Gera(db);
        } catch (const EBancoDados& e) {
            // Caught ahead of EOrvalis so that the database's own text is printed along with the
            // message.
            std::fprintf(stderr, "Falha ao gerar: %s\n%s\n", qPrintable(e.Mensagem()), qPrintable(e.TextoServidor()));
            return 1;
        } catch (const EOrvalis& e) {
            std::fprintf(stderr, "Falha ao gerar: %s\n", qPrintable(e.Mensagem()));
            return 1;
        }
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    // The temporary folder lives until main returns, so the database outlasts all the cases and is
    // deleted with it.
    return orvbench::Executa(&argc, argv);
}
