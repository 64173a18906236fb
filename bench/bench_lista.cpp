// The generic list over 100,000 rows: first screen against the bare query's first rows, and
// find, order and totals over every row.
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/ListaSQL.h"
#include "foundation/ModeloLista.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untLista.h"
#include "support/BancoTeste.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const int kLinhas = orvbench::Tamanho(100000, 2000);
const QStringList kSQL = {"Select CODIGO, NOME, VALOR, GRUPO", "from BENCHLISTA", "order by CODIGO"};

// Made on first use and closed by main() while Qt's connection list is still there: a static one
// would outlive it, crash at exit and leave its folder behind.
std::unique_ptr<orvteste::TBancoTeste> banco;

orvteste::TBancoTeste* Banco() {
    if (!banco) {
        banco = std::make_unique<orvteste::TBancoTeste>();
        orv::ExecutaSQL("CREATE TABLE BENCHLISTA (CODIGO INTEGER NOT NULL, NOME VARCHAR(40), VALOR DOUBLE PRECISION, "
                        "GRUPO VARCHAR(5), CONSTRAINT PK_BENCHLISTA PRIMARY KEY (CODIGO))");
        orv::TTransacao t;
        QSqlQuery q = orv::Prepara("INSERT INTO BENCHLISTA VALUES (?, ?, ?, ?)");
        for (int i = 1; i <= kLinhas; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("CLIENTE %1").arg((i * 7919) % kLinhas, 6, 10, QLatin1Char('0')));
            q.bindValue(2, (i % 1000) / 10.0);
            q.bindValue(3, QStringLiteral("G%1").arg(i % 20));
            orv::Executa(q);
        }
        t.Confirma();
    }
    return banco.get();
}

// The bare statement and the first screenful of rows.
void BM_ConsultaPrimeirasLinhas(benchmark::State& st) {
    Banco();
    for (auto _ : st) {
        QSqlQuery q(orv::zcnOrvalis());
        q.exec(kSQL.join('\n'));
        for (int i = 0; i < 40 && q.next(); ++i) benchmark::DoNotOptimize(q.value(1));
    }
}
BENCHMARK(BM_ConsultaPrimeirasLinhas)->Unit(benchmark::kMillisecond);

// The rows of the list opened: statement plus the first page the model reads.
void BM_ModeloAbre(benchmark::State& st) {
    Banco();
    orv::TModeloLista m;
    for (auto _ : st) {
        m.Abre(kSQL);
        for (int i = 0; i < 40; ++i) benchmark::DoNotOptimize(m.data(m.index(i, 1)));
        st.PauseTiming();
        m.Fecha();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ModeloAbre)->Unit(benchmark::kMillisecond);

// The list window opened and painted once (its row count comes after the first screen).
void BM_ListaPrimeiraTela(benchmark::State& st) {
    Banco();
    TDBZList lista;
    lista.SQL = kSQL;
    lista.DisplayFormats = {"", "", "#0.00"};
    lista.WindowMaximized = false;
    for (auto _ : st) {
        auto* janela = new TfrmLista(&lista);
        janela->resize(800, 600);
        janela->show();
        janela->DBGrid1()->viewport()->repaint();
        benchmark::DoNotOptimize(janela->Dados()->rowCount());
        st.PauseTiming();
        delete janela;
        lista.Dados()->Fecha();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ListaPrimeiraTela)->Unit(benchmark::kMillisecond);

// The same window over a statement that returns nothing: what the window itself costs.
void BM_ListaJanelaSemLinhas(benchmark::State& st) {
    Banco();
    TDBZList lista;
    lista.SQL = {"Select CODIGO, NOME, VALOR, GRUPO", "from BENCHLISTA", "where CODIGO < 0"};
    lista.WindowMaximized = false;
    for (auto _ : st) {
        auto* janela = new TfrmLista(&lista);
        janela->resize(800, 600);
        janela->show();
        janela->DBGrid1()->viewport()->repaint();
        st.PauseTiming();
        delete janela;
        lista.Dados()->Fecha();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ListaJanelaSemLinhas)->Unit(benchmark::kMillisecond);

// Find a value in the last rows, after the first screen (the rows not yet read are fetched).
void BM_LocalizarEm100Mil(benchmark::State& st) {
    Banco();
    orv::TModeloLista m;
    for (auto _ : st) {
        st.PauseTiming();
        m.Abre(kSQL);
        st.ResumeTiming();
        // A name among the last rows of the code order, whatever the table's size.
        static const QString nome = QStringLiteral("cliente %1").arg((kLinhas - 8 + 0LL) * 7919 % kLinhas, 6, 10, QLatin1Char('0'));
        const int linha = m.Localiza({"NOME"}, {nome}, false, false);
        if (linha < 0) st.SkipWithError("not found");
    }
}
BENCHMARK(BM_LocalizarEm100Mil)->Unit(benchmark::kMillisecond);

// The order dialog's work: rewrite the statement by another column and show its first rows.
void BM_OrdenarEm100Mil(benchmark::State& st) {
    Banco();
    QStringList tokens, sel, from, gb, ob, wh;
    orv::SeparaCampos(kSQL, tokens);
    orv::SeparaClausulasSQL(tokens, sel, from, gb, ob, wh);
    orv::TModeloLista m;
    for (auto _ : st) {
        m.Abre(orv::MontaSQLOrdenado(sel, from, wh, gb, ob, {"NOME"}));
        benchmark::DoNotOptimize(m.data(m.index(0, 1)));
        st.PauseTiming();
        m.Fecha();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_OrdenarEm100Mil)->Unit(benchmark::kMillisecond);

// Sum of a column over every row (the rows not yet read are fetched).
void BM_TotaisEm100Mil(benchmark::State& st) {
    Banco();
    orv::TModeloLista m;
    for (auto _ : st) {
        st.PauseTiming();
        m.Abre(kSQL);
        st.ResumeTiming();
        const auto t = m.Totaliza({2}, orv::TOperacaoTotal::Soma);
        if (t.Linhas != kLinhas) st.SkipWithError("rows missing");
        benchmark::DoNotOptimize(t.Valores[0]);
    }
}
BENCHMARK(BM_TotaisEm100Mil)->Unit(benchmark::kMillisecond);

// The filter dialog's work over every row.
void BM_FiltroEm100Mil(benchmark::State& st) {
    Banco();
    orv::TModeloLista m;
    for (auto _ : st) {
        st.PauseTiming();
        m.Abre(kSQL);
        st.ResumeTiming();
        m.AplicaFiltro("GRUPO = 'G7' and VALOR > 50", true, true);
        benchmark::DoNotOptimize(m.rowCount());
    }
}
BENCHMARK(BM_FiltroEm100Mil)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ORVALIS_TEST_MODO")) qputenv("ORVALIS_TEST_MODO", "embarcado");
    QApplication app(argc, argv);
    const int rc = orvbench::Executa(&argc, argv);
    banco.reset();
    return rc;
}
