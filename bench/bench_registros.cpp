// Receivables register and grouping, on the embedded engine and on a server on loopback
// (ORVALIS_BENCH_SERVIDOR):
//   - AbreDocumentoJanela: the register window's own load of a document of 120 instalments, the
//     call its document field makes (the document read, the header and grid filled, the names);
//   - AbreDocumento: the document read alone (CarregaDocumento);
//   - Agrupa500: grouping 500 open instalments of one customer into an "AG" document (one
//     transaction: header, group instalments, 500 conditional member updates, audit);
//   - RolaGradeContasPagar: the payables register's grid of a document of 10.000 instalments (each
//     with a place of payment) scrolled a screen at a time to its end and back, every screen
//     painted: the time of one screen, and the screens a second.
// p50 / p95 in milliseconds as counters. Goal for the window's load: p95 under 100 ms.
#include "finance/registros/Agrupamento.h"
#include "finance/registros/Documentos.h"
#include "finance/windows/untContasPagar.h"
#include "finance/windows/untContasReceber.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "shell/BancoNovo.h"
#include "ApoioBench.h"
#include "Escala.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace orv;
using namespace orv::financeiro;

namespace {

QString g_arquivo;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// A document of `n` open instalments for the customer, written in one block on the server side.
void Documento(int codCli, const QString& doc, int n, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (?, ?, Current_Date, ?)"),
               {codCli, doc, n * 10.0}, db);
    TTransacao t(db);
    QSqlQuery q(db);
    // The numbers come from this program; unprepared because the block's variables are not parameters.
    const QString sql = QStringLiteral("Execute Block As\n"
                                       "Declare Variable I Integer = 1;\n"
                                       "Begin\n"
                                       "  While (I <= %3) Do Begin\n"
                                       "    Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc)\n"
                                       "    values (%1, '%2', :I, '%2/' || :I, 10, Current_Date + :I);\n"
                                       "    I = I + 1;\n"
                                       "  End\n"
                                       "End")
                            .arg(codCli)
                            .arg(doc)
                            .arg(n);
    if (!q.exec(sql)) throw ErroBanco(q.lastError());
    t.Confirma();
}

void Conecta(benchmark::State& state, bool& ok) {
    ok = !(state.range(0) != 0 && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty());
    if (!ok) state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
}

void Percentis(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
}

void AbreDocumento(benchmark::State& state) {
    bool ok = false;
    Conecta(state, ok);
    if (!ok) return;
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        CarregaDocumento(TLado::Receber, 1, QStringLiteral("DOC120"), db);  // warms the statements
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            auto d = CarregaDocumento(TLado::Receber, 1, QStringLiteral("DOC120"), db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!d || d->Itens.size() != 120) throw std::runtime_error("documento de 120 parcelas");
        }
        Percentis(state, ms);
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// The register works on the program's connection: opened here on the engine asked for.
void AbreDocumentoJanela(benchmark::State& state) {
    bool ok = false;
    Conecta(state, ok);
    if (!ok) return;
    {
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0));
        cdsConfig().Carrega();
        auto j = std::make_unique<TfrmContasReceber>();
        j->btnAlterarClick();
        j->edtCodCli->setText(QStringLiteral("1"));
        j->dbleDocumento->setText(QStringLiteral("DOC120"));
        if (!j->CarregaDocumentoTela()) throw std::runtime_error("documento não carregado");  // warms the statements
        std::vector<double> ms;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            const bool lido = j->CarregaDocumentoTela();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!lido || j->cdsDetalhe->Linhas() != 120 || j->dbleNomeCli->text() != QLatin1String("JOSE DA SILVA"))
                throw std::runtime_error("janela com 120 parcelas");
        }
        Percentis(state, ms);
        j.reset();
        db = QSqlDatabase();
    }
    FechaConexao();
}

void Agrupa500(benchmark::State& state) {
    bool ok = false;
    Conecta(state, ok);
    if (!ok) return;
    const QString nome = QStringLiteral("bench");
    static int cliente = 100;
    {
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0), nome);
        for (auto _ : state) {
            state.PauseTiming();
            const int cod = ++cliente;
            ExecutaSQL(QStringLiteral("Insert into Clientes (CodCli, NomeCli) values (?, 'CLIENTE BENCH')"), {cod}, db);
            Documento(cod, QStringLiteral("D500"), 500, db);
            TFiltroAgrupamento f;
            f.CodParc = cod;
            TAgrupamento a;
            a.CodParc = cod;
            a.NomeParc = QStringLiteral("CLIENTE BENCH");
            a.Emissao = QDate::currentDate();
            a.CodFinal = 1;
            a.CodLocalPag = 1;
            a.CodCondPag = 3;
            a.Membros = ParcelasAgrupaveis(f, db);
            for (const auto& m : a.Membros) a.TotalDocumentos += m.Valor;
            a.Descontos = 7.5;
            state.ResumeTiming();
            benchmark::DoNotOptimize(Agrupa(a, db));
        }
    }
    FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

const int kParcelasPagar = orvbench::Tamanho(10000, 300);

// The grid asks nothing of the database while it paints: a screen costs what laying out its cells
// costs, wherever the scroll bar stands.
void RolaGradeContasPagar(benchmark::State& state) {
    bool ok = false;
    Conecta(state, ok);
    if (!ok) return;
    {
        QSqlDatabase db = AbreConexao(Parametros(state.range(0) != 0));
        cdsConfig().Carrega();
        auto j = std::make_unique<TfrmContasPagar>();
        j->resize(1000, 640);
        j->show();
        j->btnAlterarClick();
        if (!j->CarregaDocumentoTela(5, QStringLiteral("NF10000"))) throw std::runtime_error("documento não carregado");
        QTableView* g = j->dbgDetalhe();
        if (g->model()->rowCount() != kParcelasPagar) throw std::runtime_error("grade sem as parcelas");
        // The right-hand columns in view: "TR/Lanc.", "Agrupamento", "Local pagto.", "Espécie".
        g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
        QScrollBar* barra = g->verticalScrollBar();
        QPixmap quadro(g->viewport()->size());
        std::vector<double> ms;
        int64_t telas = 0;
        double total = 0;
        for (auto _ : state) {
            // To the end a screen at a time, and back to the start.
            for (int sentido : {1, -1}) {
                for (;;) {
                    const int antes = barra->value();
                    barra->setValue(antes + sentido * barra->pageStep());
                    QElapsedTimer t;
                    t.start();
                    g->viewport()->render(&quadro);
                    const double m = double(t.nsecsElapsed()) / 1e6;
                    ms.push_back(m);
                    total += m;
                    ++telas;
                    if (barra->value() == antes) break;
                }
            }
        }
        Percentis(state, ms);
        state.counters["telas_por_s"] = total > 0 ? double(telas) * 1000.0 / total : 0;
        j.reset();
        db = QSqlDatabase();
    }
    FechaConexao();
}

}  // namespace

BENCHMARK(RolaGradeContasPagar)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(3))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AbreDocumentoJanela)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(50))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AbreDocumento)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(50))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Agrupa500)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir pasta;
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
        ExecutaSQL(QStringLiteral("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (3, '30/60/90', 'N')"), {}, db);
        for (int i = 1; i <= 3; ++i)
            ExecutaSQL(QStringLiteral("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)"), {i, 30 * i}, db);
        Documento(1, QStringLiteral("DOC120"), 120, db);
        // The payables document of the grid: every instalment with its place of payment.
        ExecutaSQL(QStringLiteral("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS BRASIL')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into LocalPag (CodLocalPag, DesLocalPag) values (2, 'BANCO DO BRASIL')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (5, 'NF10000', Current_Date, ?)"),
                   {kParcelasPagar * 10.0}, db);
        {
            TTransacao t(db);
            QSqlQuery q(db);
            const QString sql = QStringLiteral("Execute Block As\n"
                                               "Declare Variable I Integer = 1;\n"
                                               "Begin\n"
                                               "  While (I <= %1) Do Begin\n"
                                               "    Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc, CodLocalPag)\n"
                                               "    values (5, 'NF10000', :I, 'NF/' || :I, 10, Current_Date + Mod(:I, 700), 1 + Mod(:I, 2));\n"
                                               "    I = I + 1;\n"
                                               "  End\n"
                                               "End")
                                    .arg(kParcelasPagar);
            if (!q.exec(sql)) throw ErroBanco(q.lastError());
            t.Confirma();
        }
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
